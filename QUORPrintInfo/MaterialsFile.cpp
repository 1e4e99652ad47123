#include "QUORPrintInfo/MaterialsFile.h"

#include "platform/host/sdk/Globals.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/FileSystem.h"
#include "platform/win/RegularFile.h"
#include "platform/win/WideText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <set>
#include <string_view>
#include <utility>

namespace
{
// The largest materials file read: a list of names and densities, a few lines a material.
constexpr std::streamoff kMaxMaterialsFileBytes = 16 << 20;

// The file's lines without their line ends; false when it cannot be opened, is no regular file (a FIFO
// would wait for a writer for ever) or holds more than kMaxMaterialsFileBytes (a sparse file of gigabytes
// was one line held whole, four times over).
bool MaterialLines(std::filesystem::path const& path, std::vector<std::wstring>& lines)
{
    std::ifstream file;
    if (!winstub::OpenRegularFile(path, file))
        return false;
    file.seekg(0, std::ios::end);
    std::streamoff const size = file.tellg();
    file.seekg(0, std::ios::beg);
    if (size < 0 || size > kMaxMaterialsFileBytes)
        return false;
    std::string line;
    while (std::getline(file, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(winstub::Utf8ToWide(line));
    }
    return true;
}

bool WriteText(std::filesystem::path const& path, std::string const& text)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    std::string out;
    for (char c : text)
    {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    file << out;
    return static_cast<bool>(file);
}
} // namespace

std::filesystem::path MaterialsFilePath()
{
    return winstub::ToPath(GetMastercamApp()->GetDirectory(3)) / "Orvex" / "QUORMaterialsInfo.prm";
}

bool ReadMaterialsForEstimate(std::filesystem::path const& path, MaterialList& list)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        WriteText(path, "DefaultMaterial\n1.0\n");
    std::vector<std::wstring> lines;
    if (!MaterialLines(path, lines))
        return false;
    list = MaterialList{};
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
    {
        std::wstring const& name = lines[i];
        double const read = std::wcstod(lines[i + 1].c_str(), nullptr);
        float const density = static_cast<float>(read);
        // A mass of "nan" or "inf" kg, or of -0.29 kg, is no estimate: such a material is not offered.
        if (!(density > 0.0f) || !std::isfinite(density))
        {
            list.refused.push_back(L"The density \"" + lines[i + 1] + L"\" of the material \"" + name +
                                   L"\" (line " + std::to_wstring(i + 2) + L" of " +
                                   winstub::Utf8ToWide(path.string()) +
                                   L") is not a positive number; the material is left out.");
            continue;
        }
        list.densities[name] = density;
        list.names.push_back(name);
        std::wstring const debug = L"\nInformation : Added Material to QUORPrintInfoDlg : " + name;
        OutputDebugStringW(debug.c_str());
    }
    if (list.names.empty() && list.refused.empty())
    {
        list.densities[L"DefaultMaterial"] = 0.0f;
        list.names.push_back(L"DefaultMaterial");
    }
    return true;
}

bool IsMaterialNumber(std::wstring const& line)
{
    return line.find_first_not_of(L"0123456789.") == std::wstring::npos;
}

std::vector<MaterialEntry> ReadMaterialsForEditor(std::filesystem::path const& path,
                                                  std::function<void()> const& refuse)
{
    std::vector<std::wstring> lines;
    if (!MaterialLines(path, lines))
        return {};
    std::vector<MaterialEntry> read;
    std::wstring name;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        bool const numeric = IsMaterialNumber(lines[i]);
        if (i % 2 == 0)
        {
            if (numeric)
            {
                if (refuse)
                    refuse();
            }
            else
                name = lines[i];
        }
        else if (double const density = numeric ? std::wcstod(lines[i].c_str(), nullptr) : 0.0;
                 !(density > 0.0) || !std::isfinite(density))
        {
            // Digits only may still be 0 or more than a double holds.
            if (refuse)
                refuse();
        }
        else
            read.push_back({name, density});
    }
    // A density line holds digits and points only, so no density is NaN and the pairs order strictly.
    std::vector<MaterialEntry> entries;
    std::set<std::pair<std::wstring_view, double>> kept;
    for (MaterialEntry const& entry : read)
        if (kept.emplace(entry.name, entry.density).second)
            entries.push_back(entry);
    return entries;
}

bool WriteMaterials(std::filesystem::path const& path, std::vector<MaterialEntry> const& entries)
{
    std::string text;
    for (MaterialEntry const& entry : entries)
    {
        // "%.6f" of the largest double takes 316 characters: a shorter buffer cut the line end off.
        char density[400];
        std::snprintf(density, sizeof density, "%.6f", entry.density);
        // A density below half a millionth is "0.000000" so, which the editor refuses when it reads the file
        // again: the material would be lost. Such a density is written with the digits it needs, still digits
        // and a point alone (the least double takes 326 characters).
        if (entry.density > 0.0 && !(std::strtod(density, nullptr) > 0.0))
        {
            char* const end =
                std::to_chars(density, density + sizeof density - 1, entry.density, std::chars_format::fixed).ptr;
            *end = '\0';
        }
        text += winstub::WideToUtf8(entry.name) + "\n" + density + "\n";
    }
    return WriteText(path, text);
}
