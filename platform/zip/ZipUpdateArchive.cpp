/*
 * Loads a zip archive whole into memory, lets callers edit the list of entries there, and writes
 * it back by building a new archive beside the old one. Open first probes the file with a writable
 * descriptor, then ReadEntries walks it with minizip, and CheckZipClaims must pass before an entry
 * is unpacked. Each failure of Open goes through Refuse, which sets the text that Error returns.
 * WriteBack needs a successful Open before it and leaves the list in memory as it was.
 */
#include "platform/zip/ZipUpdateArchive.h"

#include "platform/zip/ZipLimits.h"

#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zipstub
{
namespace
{
// Shared by all archive objects of the process; atomic, so it can be set while another thread
// opens an archive.
std::atomic<bool> g_refuseOpen{false};

// An archive of no entries is its end record alone (and its comment), which minizip's reader cannot open.
bool IsEmptyArchive(std::filesystem::path const& path, std::uint64_t size)
{
    // The end record takes 22 bytes and its comment length is a 16-bit field, so only sizes from
    // 22 to 65557 can match; other files are settled without being opened.
    if (size < 22 || size > 22 + 0xffff)
        return false;
    unsigned char record[22] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    bool const read = std::fread(record, 1, sizeof record, file) == sizeof record;
    std::fclose(file);
    // Zip numbers are little-endian: going from the last byte down builds the value on any host,
    // so the bytes 50 4b 05 06 give 0x06054b50.
    auto const field = [&](int at, int bytes)
    {
        std::uint64_t value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = value << 8 | record[at + i];
        return value;
    };
    // Signature, no disks, no entries, a directory of 0 bytes at 0, and the comment filling the rest.
    return read && field(0, 4) == 0x06054b50 && field(4, 4) == 0 && field(8, 4) == 0 && field(12, 4) == 0 &&
           field(16, 4) == 0 && 22 + field(20, 2) == size;
}

// Reads the current entry in chunks: it never holds more than the size claimed (and checked) for it.
bool ReadCurrentEntry(unzFile unzip, std::vector<char>& bytes, std::uint64_t size)
{
    if (unzOpenCurrentFile(unzip) != UNZ_OK)
        return false;
    bytes.clear();
    // The claimed size is only a hint here, capped at 1 MiB; a larger entry grows as its data
    // really arrives.
    bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(size, 1u << 20)));
    char chunk[1 << 16];
    bool ok = true;
    for (int n; ok && (n = unzReadCurrentFile(unzip, chunk, sizeof chunk)) != 0;)
    {
        // A negative count is a read error. The size is tested before the insert: if 12 bytes came
        // for a claim of 10, none of them would be stored.
        ok = n > 0 && bytes.size() + static_cast<std::size_t>(n) <= size;
        if (ok)
            bytes.insert(bytes.end(), chunk, chunk + n);
    }
    // The checksum is checked on close; a short entry fails it.
    return unzCloseCurrentFile(unzip) == UNZ_OK && ok && bytes.size() == size;
}
} // namespace

void RefuseArchiveOpen(bool refuse)
{
    g_refuseOpen = refuse;
}

bool ZipUpdateArchive::Open(std::filesystem::path const& path)
{
    // The old state goes first, so a failed Open leaves a closed, empty archive and not the
    // previous one.
    Close();
    m_error.clear();
    m_path = path;
    if (g_refuseOpen)
        return Refuse("cannot be opened for writing");
    // O_CREAT makes a missing file, which ReadEntries then takes as an empty archive. O_NONBLOCK
    // keeps a special file from holding up the open before fstat can turn it down.
    int const fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0)
        return Refuse(std::string("cannot be opened for writing: ") + std::strerror(errno));
    struct stat info{};
    bool const regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    if (!regular)
        return Refuse("is not a regular file");
    if (!ReadEntries())
    {
        // Entries read before the fault are dropped too; m_open is still false from Close.
        m_entries.clear();
        return false;
    }
    m_open = true;
    return true;
}

bool ZipUpdateArchive::ReadEntries()
{
    std::error_code ec;
    std::uint64_t const archiveBytes = std::filesystem::file_size(m_path, ec);
    if (ec)
        return Refuse("cannot be read: " + ec.message());
    if (archiveBytes == 0 || IsEmptyArchive(m_path, archiveBytes))
        return true;
    unzFile unzip = unzOpen64(m_path.c_str());
    if (!unzip)
        return Refuse("is not a zip archive");
    unz_global_info64 global{};
    bool ok = unzGetGlobalInfo64(unzip, &global) == UNZ_OK;
    if (!ok)
        Refuse("has no readable directory");
    std::string why;
    // Refuse returns false, so this one assignment notes the reason and also keeps the loop below
    // from running.
    if (ok && !CheckZipClaims(unzip, archiveBytes, why))
        ok = Refuse(why);
    // An archive of no entries has no first entry to go to.
    int status = ok && global.number_entry == 0 ? UNZ_END_OF_LIST_OF_FILE : unzGoToFirstFile(unzip);
    for (; ok && status == UNZ_OK; status = unzGoToNextFile(unzip))
    {
        unz_file_info64 info{};
        // minizip gets room for 4095 bytes, so a size_filename of 4096 or more means the name was
        // cut, and the entry fails.
        std::vector<char> name(4096);
        ok = unzGetCurrentFileInfo64(unzip, &info, name.data(), static_cast<uLong>(name.size() - 1), nullptr, 0,
                                     nullptr, 0) == UNZ_OK &&
             info.size_filename < name.size();
        if (!ok)
        {
            Refuse("has a damaged directory entry");
            break;
        }
        Entry entry;
        // Assigned by length, so a NUL inside the name does not end it here.
        entry.name.assign(name.data(), info.size_filename);
        entry.deflated = info.compression_method == Z_DEFLATED;
        entry.dosDate = info.dosDate;
        ok = ReadCurrentEntry(unzip, entry.bytes, info.uncompressed_size);
        if (!ok)
        {
            Refuse("entry \"" + entry.name + "\" is damaged");
            break;
        }
        m_entries.push_back(std::move(entry));
    }
    unzClose(unzip);
    // With ok still true, any status but the end of the list means the walk broke off early, and
    // the entries read so far are not the whole archive.
    if (ok && status != UNZ_END_OF_LIST_OF_FILE)
        return Refuse("has a damaged directory");
    return ok;
}

bool ZipUpdateArchive::Refuse(std::string why)
{
    // The path leads the text, as in "/tmp/t.zip is not a zip archive".
    m_error = m_path.string() + " " + why;
    return false;
}

void ZipUpdateArchive::Close()
{
    m_entries.clear();
    m_open = false;
}

long ZipUpdateArchive::Find(std::string const& name) const
{
    // Case counts, and of several entries with the same name the first is found.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name == name)
            return static_cast<long>(i);
    return -1;
}

void ZipUpdateArchive::Delete(std::size_t index)
{
    // An index past the end is ignored, as is Find's -1 once cast to size_t. Later entries move
    // down by one, so indexes taken earlier no longer fit.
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
    // Created afresh, so a leftover temporary file is overwritten and not appended to.
    zipFile zip = zipOpen64(temporary.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (Entry const& entry : m_entries)
    {
        zip_fileinfo info{};
        info.dosDate = entry.dosDate;
        // The entry keeps its date and stays deflated or stored as it was read. The last argument
        // turns on zip64 sizes from 0xffffffff bytes up, which a 32-bit field cannot hold.
        ok = zipOpenNewFileInZip64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   entry.deflated ? Z_DEFLATED : 0, entry.deflated ? 9 : 0,
                                   entry.bytes.size() >= 0xffffffffull ? 1 : 0) == ZIP_OK;
        std::size_t done = 0;
        while (ok && done < entry.bytes.size())
        {
            // The write call takes an unsigned length, so the bytes go in pieces of at most 1 GiB:
            // 2.5 GiB takes three calls.
            unsigned const chunk = static_cast<unsigned>(std::min<std::size_t>(entry.bytes.size() - done, 1u << 30));
            ok = zipWriteInFileInZip(zip, entry.bytes.data() + done, chunk) == ZIP_OK;
            done += chunk;
        }
        // The call stands left of the &&, so the entry is closed even after a failed write.
        ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
        if (!ok)
            break;
    }
    // Closing writes the directory and frees the handle, so it has to run on failure too, and
    // before the rename.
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
