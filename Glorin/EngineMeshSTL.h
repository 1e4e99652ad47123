#pragma once
// The engine's extracted mesh as a binary STL file, streamed into a temporary renamed over the file when whole.
#include "Glorin/Grelm/IsosurfaceMesh.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// False with `error` set (the file and the reason) when the file cannot be written whole, and when
// `stop(written, total)` answers true (asked every 64 Ki facets with the facets written so far); the
// previous file then stays.
bool WriteEngineMeshSTL(IsosurfaceMesh const& mesh, std::filesystem::path const& path, std::string* error = nullptr,
                        std::function<bool(std::uint64_t written, std::uint64_t total)> const& stop = {});
