/*
 * Copies one working archive to and from named files in a folder, whole files at a time and
 * without merging. The current name is the shared state: SetName or LoadActive sets it, both copy
 * directions build their path from it, and the destructor records it for the next run.
 * SaveToLibrary does not create the folder, so EnsureFolder has to come before the first save.
 */
#include "Dravin/DravinGeneric/library/StrategyLibrary.h"

#include "platform/host/sdk/Globals.h"
#include "platform/win/FileNameCleanup.h"
#include "platform/win/FileSystem.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

StrategyLibrary::StrategyLibrary(CString archivePath, CString folder)
    : m_archivePath(std::move(archivePath)), m_folder(std::move(folder)), m_extension(L".Strategy")
{
}

StrategyLibrary::~StrategyLibrary()
{
    SaveActive();
}

CString StrategyLibrary::ActiveFilePath()
{
    return CString(GetMastercamApp()->GetDirectory(3) + L"Orvex/Temp/ActiveStrategy.prm");
}

CString StrategyLibrary::Trimmed(CString const& text)
{
    std::wstring value = text.GetString();
    auto const blank = [](wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; };
    // The front goes first, then the reverse search's base() points just past the last character
    // to keep: "  ab " becomes "ab ", then "ab". Text of blanks only is already empty after the
    // first step, and the second erases an empty range.
    value.erase(value.begin(), std::find_if_not(value.begin(), value.end(), blank));
    value.erase(std::find_if_not(value.rbegin(), value.rend(), blank).base(), value.end());
    return CString(value);
}

void StrategyLibrary::SaveActive()
{
    m_name = Trimmed(m_name);
    std::filesystem::path const active = winstub::ToPath(ActiveFilePath().GetString());
    // The empty test is needed since LibraryPath would turn an empty name into ".Strategy" in the
    // folder, which could exist as a file.
    if (!m_name.IsEmpty() && winstub::PathFileExists(LibraryPath(m_name).GetString()))
    {
        std::ofstream out(active, std::ios::binary | std::ios::trunc);
        if (out)
            out << winstub::ToPath(m_name.GetString()).string();
        return;
    }
    // With an error code a missing file raises no exception, which matters as this also runs from
    // the destructor.
    std::error_code ignored;
    std::filesystem::remove(active, ignored);
}

void StrategyLibrary::LoadActive()
{
    // Emptied first, so every early return below leaves no library active.
    m_name.Empty();
    std::ifstream in(winstub::ToPath(ActiveFilePath().GetString()), std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line))
        return;
    CString const name(winstub::FromPath(std::filesystem::path(line)));
    // The line is a library's name, never a path: with a separator in it ("..\\Orvex Operations") it would
    // name a file outside the folder, which choosing a library would then copy over the archive.
    if (std::wstring_view(name.GetString()).find_first_of(L"/\\") != std::wstring_view::npos)
        return;
    // The whole path is trimmed, so blanks inside it (after the folder) still count.
    if (winstub::PathFileExists(Trimmed(LibraryPath(name)).GetString()))
        m_name = name;
}

void StrategyLibrary::EnsureFolder()
{
    if (!winstub::PathIsDirectory(m_folder.GetString()))
        winstub::CreateDirectory(m_folder.GetString());
}

void StrategyLibrary::SaveToLibrary()
{
    // A name of 259 characters passes and one of 260 returns with the name unchanged and nothing
    // copied. The length is taken after trimming but before cleaning.
    CString const trimmed = Trimmed(m_name);
    if (trimmed.GetLength() > MaxNameLength)
        return;
    // The cleaned name replaces the typed one, so that Name, LoadFromLibrary and SaveActive
    // afterwards refer to the file really written.
    m_name = CString(winstub::CleanFileName(trimmed.GetString()));
    if (!m_name.IsEmpty() && winstub::PathFileExists(m_archivePath.GetString()))
        winstub::CopyFile(m_archivePath.GetString(), LibraryPath(m_name).GetString(), false);
}

void StrategyLibrary::LoadFromLibrary()
{
    CString const library = LibraryPath(m_name);
    if (winstub::PathFileExists(library.GetString()))
        winstub::CopyFile(library.GetString(), m_archivePath.GetString(), false);
}

void StrategyLibrary::ListLibraries(std::vector<CString>& names) const
{
    names.clear();
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // The error code makes a missing folder yield an empty list instead of an exception.
    for (std::filesystem::directory_iterator it(winstub::ToPath(m_folder.GetString()), ec), end; !ec && it != end;
         it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == winstub::ToPath(m_extension.GetString()))
            files.push_back(it->path());
    // The file system's order is arbitrary; names give a stable one.
    std::sort(files.begin(), files.end());
    // stem() drops only the last extension: "Mill.v2.Strategy" is listed as "Mill.v2", from which
    // LibraryPath builds the same file name again.
    for (std::filesystem::path const& file : files)
        names.emplace_back(winstub::FromPath(file.stem()));
}
