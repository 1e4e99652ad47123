// The materials file on arbitrary bytes, read by the estimate and by the editor: neither crashes, hangs or
// takes time beyond linear; the estimate always has a material and a density for each name; the editor keeps
// no repeated pair, and what it writes it reads again without a refusal.
#include "QUORPrintInfo/MaterialsFile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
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
    Check(ReadMaterialsForEstimate(path, list));
    Check(!list.names.empty() && !list.densities.empty());
    for (std::wstring const& name : list.names)
        Check(list.densities.count(name) == 1);

    int refused = 0;
    std::vector<MaterialEntry> const entries = ReadMaterialsForEditor(path, [&] { ++refused; });
    std::set<std::pair<std::wstring, double>> pairs;
    bool finite = true;
    for (MaterialEntry const& entry : entries)
    {
        Check(!IsMaterialNumber(entry.name));
        Check(pairs.emplace(entry.name, entry.density).second);
        finite = finite && std::isfinite(entry.density);
    }
    // A density of hundreds of digits is infinite, and written as "inf" it is no number to the editor.
    if (!finite)
        return 0;
    Check(WriteMaterials(path, entries));
    refused = 0;
    std::vector<MaterialEntry> const again = ReadMaterialsForEditor(path, [&] { ++refused; });
    Check(refused == 0);
    // Densities are written to six decimals, so pairs that differed below that become one.
    Check(again.size() <= entries.size() && (entries.empty() || !again.empty()));
    return 0;
}
