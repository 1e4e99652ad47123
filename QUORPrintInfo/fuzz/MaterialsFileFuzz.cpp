// The materials file on arbitrary bytes, read by the estimate and by the editor: neither crashes, hangs or
// takes time beyond linear; the estimate always has a material and a density for each name; the editor keeps
// no repeated pair, and what it writes of named, finite entries it reads again without a refusal.
#include "QUORPrintInfo/MaterialsFile.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>

namespace
{
void Check(bool condition, char const* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    // In the scratch folder the fuzz script gives, never at a fixed name in the shared temporary folder.
    static std::filesystem::path const path =
        std::filesystem::temp_directory_path() / ("orvex-materials-fuzz-" + std::to_string(::getpid()) + ".prm");
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<char const*>(data), static_cast<std::streamsize>(size));

    MaterialList list;
    Check(ReadMaterialsForEstimate(path, list), "ReadMaterialsForEstimate(path, list)");
    Check(!list.names.empty() && !list.densities.empty(), "!list.names.empty() && !list.densities.empty()");
    for (std::wstring const& name : list.names)
        Check(list.densities.count(name) == 1, "list.densities.count(name) == 1");

    int refused = 0;
    std::vector<MaterialEntry> const entries = ReadMaterialsForEditor(path, [&] { ++refused; });
    std::set<std::pair<std::wstring, double>> pairs;
    bool plain = true;
    for (MaterialEntry const& entry : entries)
    {
        // A refused first name leaves the name before it, which is none.
        Check(entry.name.empty() || !IsMaterialNumber(entry.name), "entry.name.empty() || !IsMaterialNumber(entry.name)");
        Check(pairs.emplace(entry.name, entry.density).second, "pairs.emplace(entry.name, entry.density).second");
        // A density of hundreds of digits is infinite, and written as "inf" it is no number to the editor;
        // an empty name written out is a line the editor refuses.
        plain = plain && std::isfinite(entry.density) && !entry.name.empty();
    }
    if (!plain)
        return 0;
    Check(WriteMaterials(path, entries), "WriteMaterials(path, entries)");
    refused = 0;
    std::vector<MaterialEntry> const again = ReadMaterialsForEditor(path, [&] { ++refused; });
    Check(refused == 0, "refused == 0");
    // Densities are written to six decimals, so pairs that differed below that become one.
    Check(again.size() <= entries.size() && (entries.empty() || !again.empty()), "again.size() <= entries.size() && (entries.empty() || !again.empty())");
    return 0;
}
