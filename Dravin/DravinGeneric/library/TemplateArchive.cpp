#include "Dravin/DravinGeneric/library/TemplateArchive.h"

#include "platform/win/FileSystem.h"
#include "platform/win/WideText.h"
#include "platform/zip/ZipUpdateArchive.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
std::filesystem::path ZipPathOf(wchar_t const* archive)
{
    std::wstring path(archive);
    std::size_t const dot = path.rfind(L'.');
    if (dot != std::wstring::npos)
        path.erase(dot);
    return winstub::ToPath(path + L".zip");
}

std::wstring EntryFileName(std::wstring const& name)
{
    std::size_t const cut = name.find_last_of(L"/\\");
    return cut == std::wstring::npos ? name : name.substr(cut + 1);
}
} // namespace

bool ExtractFilesFromZip(wchar_t const*& archive, wchar_t const*& folder)
{
    if (!archive || !folder)
        return false;
    try
    {
        zipstub::ZipUpdateArchive zip;
        if (!zip.Open(ZipPathOf(archive)))
            return false;
        std::filesystem::path const base = winstub::ToPath(folder);
        for (std::size_t i = 0; i < zip.EntryCount(); ++i)
        {
            std::wstring const name = EntryFileName(winstub::Utf8ToWide(zip.EntryName(i)));
            // Names that stand for folders would write outside the folder or over it.
            if (name.empty() || name == L"." || name == L"..")
                continue;
            std::ofstream out(base / winstub::ToPath(name), std::ios::binary | std::ios::trunc);
            std::vector<char> const& bytes = zip.EntryBytes(i);
            if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
                return false;
        }
        zip.Close();
        return true;
    }
    catch (std::exception const&)
    {
        return false;
    }
}

bool RemoveFileFromZip(wchar_t const*& entryName, wchar_t const*& archive)
{
    if (!entryName || !archive)
        return false;
    try
    {
        zipstub::ZipUpdateArchive zip;
        if (!zip.Open(ZipPathOf(archive)))
            return false;
        long const index = zip.Find(winstub::WideToUtf8(entryName));
        if (index >= 0)
            zip.Delete(static_cast<std::size_t>(index));
        return zip.WriteBack();
    }
    catch (std::exception const&)
    {
        return false;
    }
}

bool AddFileToZip(wchar_t const*& filePath, wchar_t const*& archive)
{
    if (!filePath || !archive)
        return false;
    try
    {
        std::ifstream in(winstub::ToPath(filePath), std::ios::binary);
        if (!in)
            return false;
        std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
        if (in.bad())
            return false;
        zipstub::ZipUpdateArchive zip;
        if (!zip.Open(ZipPathOf(archive)))
            return false;
        zip.AddStored(winstub::WideToUtf8(EntryFileName(filePath)), std::move(bytes));
        return zip.WriteBack();
    }
    catch (std::exception const&)
    {
        return false;
    }
}
