#pragma once
// The part model's files in its output folder, one spelling for the writers and the display that reads them
// back: the engine's mesh and the sweep generator's full model share the full model's name.
#include <cstdint>
#include <filesystem>
#include <string>

inline std::filesystem::path FullStockFile(std::filesystem::path const& folder)
{
    return folder / L"Stock_full.stl";
}

inline std::filesystem::path LayerStockFile(std::filesystem::path const& folder, std::int64_t layer)
{
    return folder / (L"Stock_layer_" + std::to_wstring(layer) + L".stl");
}

inline std::filesystem::path ReducedStockFile(std::filesystem::path const& folder)
{
    return folder / L"Stock_reduced.stl";
}
