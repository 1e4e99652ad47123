#include "platform/zip/ZipUpdateArchive.h"

#include <unzip.h>
#include <zip.h>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace zipstub
{
namespace
{
std::atomic<bool> g_refuseOpen{false};

bool ReadCurrentEntry(unzFile unzip, std::vector<char>& bytes, uint64_t size)
{
    if (unzOpenCurrentFile(unzip) != UNZ_OK)
        return false;
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size())
    {
        int const n = unzReadCurrentFile(unzip, bytes.data() + done,
                                         static_cast<unsigned>(std::min<std::size_t>(bytes.size() - done, 1u << 30)));
        ok = n > 0;
        done += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    // The checksum is checked on close.
    return unzCloseCurrentFile(unzip) == UNZ_OK && ok;
}
} // namespace

void RefuseArchiveOpen(bool refuse)
{
    g_refuseOpen = refuse;
}

bool ZipUpdateArchive::Open(std::filesystem::path const& path)
{
    Close();
    if (g_refuseOpen)
        return false;
    int const fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    m_path = path;
    if (!ReadEntries())
    {
        m_entries.clear();
        return false;
    }
    m_open = true;
    return true;
}

bool ZipUpdateArchive::ReadEntries()
{
    std::error_code ec;
    if (std::filesystem::file_size(m_path, ec) == 0 && !ec)
        return true;
    unzFile unzip = unzOpen64(m_path.c_str());
    if (!unzip)
        return false;
    unz_global_info64 global{};
    bool ok = unzGetGlobalInfo64(unzip, &global) == UNZ_OK;
    // An archive of no entries has no first entry to go to.
    int status = ok && global.number_entry == 0 ? UNZ_END_OF_LIST_OF_FILE : unzGoToFirstFile(unzip);
    for (; ok && status == UNZ_OK; status = unzGoToNextFile(unzip))
    {
        unz_file_info64 info{};
        std::vector<char> name(4096);
        ok = unzGetCurrentFileInfo64(unzip, &info, name.data(), static_cast<uLong>(name.size() - 1), nullptr, 0,
                                     nullptr, 0) == UNZ_OK &&
             info.size_filename < name.size();
        Entry entry;
        entry.name.assign(name.data(), ok ? info.size_filename : 0);
        entry.deflated = info.compression_method == Z_DEFLATED;
        entry.dosDate = info.dosDate;
        ok = ok && ReadCurrentEntry(unzip, entry.bytes, info.uncompressed_size);
        m_entries.push_back(std::move(entry));
    }
    unzClose(unzip);
    return ok && status == UNZ_END_OF_LIST_OF_FILE;
}

void ZipUpdateArchive::Close()
{
    m_entries.clear();
    m_open = false;
}

long ZipUpdateArchive::Find(std::string const& name) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name == name)
            return static_cast<long>(i);
    return -1;
}

void ZipUpdateArchive::Delete(std::size_t index)
{
    if (index < m_entries.size())
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
}

void ZipUpdateArchive::AddStored(std::string const& name, std::vector<char> bytes)
{
    m_entries.push_back({name, std::move(bytes), false, 0});
}

bool ZipUpdateArchive::WriteBack()
{
    if (!m_open)
        return false;
    // minizip's reader cannot find the end record of an archive of no entries: an empty file stands for it.
    if (m_entries.empty())
    {
        std::error_code ec;
        std::filesystem::resize_file(m_path, 0, ec);
        return !ec;
    }
    // Written beside the archive and moved over it, so a failure leaves the old archive.
    std::filesystem::path const temporary = m_path.string() + ".rebuild";
    zipFile zip = zipOpen64(temporary.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (Entry const& entry : m_entries)
    {
        zip_fileinfo info{};
        info.dosDate = entry.dosDate;
        ok = zipOpenNewFileInZip64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   entry.deflated ? Z_DEFLATED : 0, entry.deflated ? 9 : 0,
                                   entry.bytes.size() >= 0xffffffffull ? 1 : 0) == ZIP_OK;
        std::size_t done = 0;
        while (ok && done < entry.bytes.size())
        {
            unsigned const chunk = static_cast<unsigned>(std::min<std::size_t>(entry.bytes.size() - done, 1u << 30));
            ok = zipWriteInFileInZip(zip, entry.bytes.data() + done, chunk) == ZIP_OK;
            done += chunk;
        }
        ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
        if (!ok)
            break;
    }
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    std::error_code ec;
    if (ok)
        std::filesystem::rename(temporary, m_path, ec);
    if (!ok || ec)
    {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}
} // namespace zipstub
