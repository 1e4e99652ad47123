// The materials file on arbitrary bytes, read by the estimate and by the editor: neither crashes, hangs or
// takes time beyond linear; each reads the pairs as it promises: the estimate offers every material whose
// density is a positive number a float holds, in file order, and names each other one with its line (with no
// whole pair, "DefaultMaterial" at 0), the editor takes the pairs it can use, refuses each line it cannot and
// keeps no repeated pair; and what the editor writes of named, finite entries it reads again without a refusal.
#include "QUORPrintInfo/MaterialsFile.h"
#include "platform/win/WideText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
// The file's lines as a line-by-line reader gives them: ended by LF, a CR before it taken off, as UTF-8.
std::vector<std::wstring> FileLines(std::uint8_t const* data, std::size_t size)
{
    std::vector<std::wstring> lines;
    std::string_view text(reinterpret_cast<char const*>(data), size);
    while (!text.empty())
    {
        std::size_t const end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(winstub::Utf8ToWide(std::string(line)));
    }
    return lines;
}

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
    std::vector<std::wstring> const lines = FileLines(data, size);
    std::vector<std::wstring> names;
    std::map<std::wstring, float> densities;
    std::size_t leftOut = 0;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
    {
        float const density = static_cast<float>(std::wcstod(lines[i + 1].c_str(), nullptr));
        if (density > 0.0f && std::isfinite(density))
        {
            names.push_back(lines[i]);
            densities[lines[i]] = density;
            continue;
        }
        Check(leftOut < list.refused.size() &&
                  list.refused[leftOut].find(L"\"" + lines[i] + L"\" (line " + std::to_wstring(i + 2) + L" of ") !=
                      std::wstring::npos,
              "a material left out of the estimate is named with its density's line");
        ++leftOut;
    }
    if (lines.size() < 2)
    {
        names = {L"DefaultMaterial"};
        densities = {{L"DefaultMaterial", 0.0f}};
    }
    Check(list.refused.size() == leftOut, "the estimate names each material it leaves out, once");
    Check(list.names == names && list.densities == densities,
          "the estimate offers the materials of positive densities in file order, the last density of a name");

    int refused = 0;
    std::vector<MaterialEntry> const entries = ReadMaterialsForEditor(path, [&] { ++refused; });
    int refusals = 0;
    std::vector<MaterialEntry> expected;
    std::set<std::pair<std::wstring, double>> pairs;
    std::wstring name;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        bool const numeric = IsMaterialNumber(lines[i]);
        double const density = numeric ? std::wcstod(lines[i].c_str(), nullptr) : 0.0;
        if (i % 2 == 0 ? numeric : !(density > 0.0 && std::isfinite(density)))
            ++refusals;
        else if (i % 2 == 0)
            name = lines[i];
        else if (pairs.emplace(name, density).second)
            expected.push_back({name, density});
    }
    Check(refused == refusals, "the editor refuses each line it cannot use, once");
    Check(std::equal(entries.begin(), entries.end(), expected.begin(), expected.end(),
                     [](MaterialEntry const& a, MaterialEntry const& b)
                     { return a.name == b.name && a.density == b.density; }),
          "the editor keeps the first of each name and density, in file order");
    bool plain = true;
    for (MaterialEntry const& entry : entries)
    {
        // A density of hundreds of digits is infinite, and written as "inf" it is no number to the editor;
        // an empty name (a refused first name leaves the none before it) written out is a line the editor
        // refuses.
        plain = plain && std::isfinite(entry.density) && !entry.name.empty();
    }
    if (!plain)
        return 0;
    Check(WriteMaterials(path, entries), "WriteMaterials(path, entries)");
    refused = 0;
    std::vector<MaterialEntry> const again = ReadMaterialsForEditor(path, [&] { ++refused; });
    Check(refused == 0, "the editor reads what it wrote without a refusal");
    // Densities are written to six decimals, so pairs that differed below that become one.
    Check(again.size() <= entries.size() && (entries.empty() || !again.empty()),
          "the editor reads again what it wrote, repeated pairs but once");
    return 0;
}
