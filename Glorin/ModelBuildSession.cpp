// The options of the last build, kept in a small text file between builds.
#include "Glorin/GlorinResources.h"
#include "Glorin/ModelBuild.h"

#include "platform/host/sdk/Globals.h"
#include "platform/win/FileSystem.h"
#include "platform/win/RegularFile.h"
#include "platform/win/WideText.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <set>
#include <string>

namespace
{
std::filesystem::path SessionFolder()
{
    return winstub::ToPath(GetMastercamApp()->GetDirectory(3)) / "Orvex" / "Temp";
}

// The text's lines, each without its line end. Only a regular file of a session's size is read, as if
// missing otherwise: a FIFO in its place waited for a writer for ever, a sparse file was one line held whole.
std::vector<std::wstring> SessionLines(std::filesystem::path const& path, bool& opened)
{
    std::ifstream file;
    opened = winstub::OpenRegularFile(path, file);
    if (opened)
    {
        file.seekg(0, std::ios::end);
        std::streamoff const size = file.tellg();
        file.seekg(0, std::ios::beg);
        opened = size >= 0 && size <= (1 << 20);
    }
    std::vector<std::wstring> lines;
    std::string line;
    while (opened && std::getline(file, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(winstub::Utf8ToWide(line));
    }
    return lines;
}

bool SessionFlag(std::wstring const& line)
{
    return std::wcstol(line.c_str(), nullptr, 10) != 0;
}
} // namespace

std::filesystem::path ModelBuild::SessionFile()
{
    return SessionFolder() / "X3DNCISession.prm";
}

void ModelBuild::LoadSession()
{
    bool opened = false;
    std::vector<std::wstring> const lines = SessionLines(SessionFile(), opened);
    if (!opened)
        return;
    auto const integer = [&](std::size_t i) { return static_cast<int>(std::wcstol(lines[i].c_str(), nullptr, 10)); };
    auto const real = [&](std::size_t i) { return std::wcstod(lines[i].c_str(), nullptr); };
    std::size_t const n = lines.size();
    if (n > 0)
        colour = static_cast<std::uint8_t>(integer(0));
    if (n > 1)
        level = integer(1);
    if (n > 2)
        creaseAngleIndex = integer(2);
    if (n > 3)
        keepMeshes = SessionFlag(lines[3]) ? 1 : 0;
    if (n > 4)
        saveAsOperation = SessionFlag(lines[4]) ? 1 : 0;
    if (n > 5)
        operationName = lines[5];
    if (n > 6)
        layerMeshes = SessionFlag(lines[6]);
    if (n > 7)
        levelPerLayer = SessionFlag(lines[7]);
    if (n > 8)
        zRangeOn = SessionFlag(lines[8]);
    if (n > 9)
        zLow = real(9);
    if (n > 10)
        zHigh = real(10);
    if (n > 11)
        reduced = SessionFlag(lines[11]);
    if (n > 12)
        simplifyOn = SessionFlag(lines[12]);
    if (n > 13)
        simplifyTolerance = real(13);

    std::vector<int> crease;
    for (std::size_t i = 14; i < std::min<std::size_t>(n, 19); ++i)
        crease.push_back(integer(i));
    std::set<int> const distinct(crease.begin(), crease.end());
    // Every value is a number of segments of a half bead section: below 2 the section has no width to
    // round, and a bad file must not make the sections fail or grow without bound.
    if (crease.size() == 5 && distinct.size() == 5 && *distinct.begin() < 30 && *distinct.rbegin() > 2 &&
        *distinct.begin() >= 2)
        creaseAngles.assign(distinct.begin(), distinct.end());
    if (n > 19)
        useEngine = SessionFlag(lines[19]);
}

void ModelBuild::SaveSession() const
{
    std::filesystem::path const folder = SessionFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error))
    {
        PostGlorinWarning(GlorinText::FolderNotMade);
        return;
    }
    std::ofstream file(SessionFile(), std::ios::binary | std::ios::trunc);
    if (!file)
        return;
    std::string const name = winstub::WideToUtf8(operationName);
    char text[4096 + 512];
    int const length = std::snprintf(
        text, sizeof text, "%d\n%d\n%d\n%d\n%d\n%s\n%d\n%d\n%d\n%7.6f\n%7.6f\n%d\n%d\n%7.6f\n%d\n%d\n%d\n%d\n%d\n%d\n",
        static_cast<int>(colour), level, creaseAngleIndex, keepMeshes, saveAsOperation, name.substr(0, 4096).c_str(),
        layerMeshes ? 1 : 0, levelPerLayer ? 1 : 0, zRangeOn ? 1 : 0, zLow, zHigh, reduced ? 1 : 0,
        simplifyOn ? 1 : 0, simplifyTolerance, creaseAngles.size() > 0 ? creaseAngles[0] : 0,
        creaseAngles.size() > 1 ? creaseAngles[1] : 0, creaseAngles.size() > 2 ? creaseAngles[2] : 0,
        creaseAngles.size() > 3 ? creaseAngles[3] : 0, creaseAngles.size() > 4 ? creaseAngles[4] : 0,
        useEngine ? 1 : 0);
    // The text mode of the platform: every line ends in CR LF.
    std::string out;
    for (int i = 0; i < std::min<int>(length, static_cast<int>(sizeof text) - 1); ++i)
    {
        if (text[i] == '\n')
            out += '\r';
        out += text[i];
    }
    file << out;
}
