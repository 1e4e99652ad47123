/*
 * Unpacks a zip archive into a folder, deletes one entry from it or adds one file to it. Every
 * call opens the archive afresh and keeps nothing for the next one; the two that change it report
 * success only after WriteBack has succeeded. Failures, standard exceptions among them, come back
 * as false, with a text for callers that passed a reason.
 */
#include "Dravin/DravinGeneric/library/TemplateArchive.h"

#include "platform/win/FileSystem.h"
#include "platform/win/WideText.h"
#include "platform/zip/ZipUpdateArchive.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Callers may pass the archive under another extension: "lib/set.dat" opens "lib/set.zip". Only
// the part from the last dot on is replaced, so "set.v2.dat" gives "set.v2.zip".
std::filesystem::path ZipPathOf(wchar_t const* archive)
{
    std::wstring path(archive);
    std::size_t const dot = path.rfind(L'.');
    if (dot != std::wstring::npos)
        path.erase(dot);
    return winstub::ToPath(path + L".zip");
}

// Takes either separator: "mill/rough.xml" gives "rough.xml". A name that ends in a separator, as
// folder entries do, gives an empty text, which the extraction skips.
std::wstring EntryFileName(std::wstring const& name)
{
    std::size_t const cut = name.find_last_of(L"/\\");
    return cut == std::wstring::npos ? name : name.substr(cut + 1);
}

// False, with why for a caller that asked.
bool RefusedBecause(std::wstring* reason, std::wstring const& why)
{
    if (reason)
        *reason = why;
    return false;
}

bool ArchiveRefused(std::wstring* reason, zipstub::ZipUpdateArchive const& zip)
{
    return RefusedBecause(reason, winstub::Utf8ToWide(zip.Error()));
}

// The reason is touched only when writing fails, since the right side of the || is not evaluated
// after a success.
bool WrittenBack(std::wstring* reason, zipstub::ZipUpdateArchive& zip, std::filesystem::path const& path)
{
    return zip.WriteBack() || RefusedBecause(reason, winstub::FromPath(path) + L" cannot be written");
}
} // namespace

bool ExtractFilesFromZip(wchar_t const*& archive, wchar_t const*& folder, std::wstring* reason)
{
    if (!archive || !folder)
        return RefusedBecause(reason, L"no archive or folder was given");
    try
    {
        zipstub::ZipUpdateArchive zip;
        if (!zip.Open(ZipPathOf(archive)))
            return ArchiveRefused(reason, zip);
        std::filesystem::path const base = winstub::ToPath(folder);
        // Entries are unpacked flat, without their folders, so of "a/x.xml" and "b/x.xml" the
        // later one remains. A failure stops the loop, and files written before it stay in the
        // folder.
        for (std::size_t i = 0; i < zip.EntryCount(); ++i)
        {
            std::wstring const name = EntryFileName(winstub::Utf8ToWide(zip.EntryName(i)));
            // Names that stand for folders would write outside the folder or over it.
            if (name.empty() || name == L"." || name == L"..")
                continue;
            std::filesystem::path const target = base / winstub::ToPath(name);
            // An existing file is replaced, but a missing folder is not created; opening then
            // fails and the call returns false.
            std::ofstream out(target, std::ios::binary | std::ios::trunc);
            std::vector<char> const& bytes = zip.EntryBytes(i);
            if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
                return RefusedBecause(reason, winstub::FromPath(target) + L" cannot be written");
        }
        zip.Close();
        return true;
    }
    catch (std::exception const& fault)
    {
        return RefusedBecause(reason, winstub::Utf8ToWide(fault.what()));
    }
}

bool RemoveFileFromZip(wchar_t const*& entryName, wchar_t const*& archive, std::wstring* reason)
{
    if (!entryName || !archive)
        return RefusedBecause(reason, L"no entry or archive was given");
    try
    {
        zipstub::ZipUpdateArchive zip;
        std::filesystem::path const path = ZipPathOf(archive);
        if (!zip.Open(path))
            return ArchiveRefused(reason, zip);
        // The entry is looked up by its whole name, with any prefix or folder in it, unlike the
        // shortened names of the extraction. A negative index means there is no such entry; the
        // archive is then written back without a deletion, and the call still succeeds if that
        // works.
        long const index = zip.Find(winstub::WideToUtf8(entryName));
        if (index >= 0)
            zip.Delete(static_cast<std::size_t>(index));
        return WrittenBack(reason, zip, path);
    }
    catch (std::exception const& fault)
    {
        return RefusedBecause(reason, winstub::Utf8ToWide(fault.what()));
    }
}

bool AddFileToZip(wchar_t const*& filePath, wchar_t const*& archive, std::wstring* reason)
{
    if (!filePath || !archive)
        return RefusedBecause(reason, L"no file or archive was given");
    try
    {
        // The file is read completely before the archive is opened, so an unreadable file leaves
        // the archive untouched.
        std::ifstream in(winstub::ToPath(filePath), std::ios::binary);
        if (!in)
            return RefusedBecause(reason, std::wstring(filePath) + L" cannot be read: " +
                                              winstub::Utf8ToWide(std::strerror(errno)));
        // The empty braces stand for the end-of-stream iterator, so this reads to the end; an
        // empty file gives an entry without bytes.
        std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
        if (in.bad())
            return RefusedBecause(reason, std::wstring(filePath) + L" cannot be read");
        zipstub::ZipUpdateArchive zip;
        std::filesystem::path const path = ZipPathOf(archive);
        if (!zip.Open(path))
            return ArchiveRefused(reason, zip);
        // Only the file name becomes the entry name: "C:/t/rough.xml" is stored as "rough.xml". A
        // prefix the entry is to carry has to be part of the file's name already.
        zip.AddStored(winstub::WideToUtf8(EntryFileName(filePath)), std::move(bytes));
        return WrittenBack(reason, zip, path);
    }
    catch (std::exception const& fault)
    {
        return RefusedBecause(reason, winstub::Utf8ToWide(fault.what()));
    }
}
