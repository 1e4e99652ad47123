/*
 * Builds one zip archive through minizip, which stays open from construction until Close or
 * destruction. AddPath reduces a file or a folder tree to single files and opens each as a stream;
 * AddStream turns one stream into one entry, so the content of the archive passes through it. The
 * flag m_open guards the minizip handle: it is set once the archive has opened, AddStream refuses
 * without it, and Close clears it. A stream is measured, read once more for its checksum when
 * there is a password, and then read from the start, so it must be seekable.
 */
#include "Dravin/DravinGeneric/library/ZipArchiveWriter.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <vector>

namespace
{
constexpr std::size_t kZipChunk = 8192;
constexpr char kEntrySeparator = '\\';

bool ZipPathExists(std::string const& path)
{
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode));
}

bool ZipPathIsDirectory(std::string const& path)
{
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A slash is looked for only when the path holds no backslash: "C:\T\a.nc" gives "a.nc" and
// "/tmp/T" gives "T". A path without separators is returned whole.
std::string ZipFileNameOfPath(std::string const& path)
{
    std::size_t cut = path.find_last_of('\\');
    if (cut == std::string::npos)
        cut = path.find_last_of('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The files below the folder as paths relative to it, each folder's entries in name order (the directory
// order of the file system is arbitrary), a subfolder's files at its place. Links to folders are not
// followed: one to a folder above would walk without end, one to a folder elsewhere would pull in its files.
void ZipListFilesRecursive(std::filesystem::path const& folder, std::filesystem::path const& relative,
                           std::vector<std::filesystem::path>& files)
{
    std::error_code ec;
    std::vector<std::filesystem::directory_entry> entries;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    std::sort(entries.begin(), entries.end(), [](auto const& a, auto const& b) {
        return a.path().filename().string() < b.path().filename().string();
    });
    for (auto const& entry : entries)
    {
        std::filesystem::path const name = entry.path().filename();
        // is_directory follows links, so a link to a folder gets past this test and is dropped by
        // the next one, while a link to a file is listed like a file.
        if (!entry.is_directory(ec))
            files.push_back(relative / name);
        else if (!entry.is_symlink(ec))
            ZipListFilesRecursive(entry.path(), relative / name, files);
    }
}

// For the folder "T" and the relative path "sub/a.nc" the result is "T\sub\a.nc", whichever
// separator the platform uses.
std::string ZipEntryName(std::string const& folderName, std::filesystem::path const& relative)
{
    std::string name = folderName;
    for (auto const& part : relative)
        name += kEntrySeparator + part.string();
    return name;
}
} // namespace

struct ZipArchiveWriter::Handle
{
    ZipArchiveWriter* owner = nullptr;
    zipFile zip = nullptr;
};

ZipArchiveWriter::ZipArchiveWriter(std::string archivePath, std::string password)
    : m_archivePath(std::move(archivePath)), m_password(std::move(password)), m_handle(std::make_unique<Handle>())
{
    m_handle->owner = this;
    zlib_filefunc64_def functions{};
    fill_fopen64_filefunc(&functions);
    // Creating over an existing archive would discard its entries, so the mode depends on what is
    // at the path.
    int const mode = ZipPathExists(m_archivePath) ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE;
    m_handle->zip = zipOpen2_64(m_archivePath.c_str(), mode, nullptr, &functions);
    // After a throw here the destructor does not run; m_open is still false and only the Handle
    // object is freed.
    if (!m_handle->zip)
        throw std::runtime_error("Error creating zip in file!");
    m_open = true;
}

ZipArchiveWriter::~ZipArchiveWriter()
{
    Close();
}

void ZipArchiveWriter::Close()
{
    if (!m_open)
        return;
    // zipClose writes the central directory, without which readers cannot find the entries.
    zipClose(m_handle->zip, nullptr);
    m_handle->zip = nullptr;
    m_open = false;
}

bool ZipArchiveWriter::AddPath(std::string const& path)
{
    // "T/" names the folder T: without this its name would be empty and entries of subfolders would collide.
    std::string trimmed = path;
    while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\'))
        trimmed.pop_back();
    ZipDateTime const zero{};
    // A missing path also takes this branch: its stream does not open, and AddStream answers
    // false.
    if (!ZipPathIsDirectory(trimmed))
    {
        std::ifstream in(trimmed, std::ios::binary);
        return AddStream(in, zero, ZipFileNameOfPath(trimmed), m_password);
    }
    std::string const folderName = ZipFileNameOfPath(trimmed);
    std::vector<std::filesystem::path> files;
    ZipListFilesRecursive(trimmed, {}, files);
    // AddStream stands to the left of the && below, so it still runs for the remaining files once
    // this is false. A folder without files leaves it true.
    bool all = true;
    for (std::filesystem::path const& file : files)
    {
        std::ifstream in(std::filesystem::path(trimmed) / file, std::ios::binary);
        // One failed file does not stop the walk; the answer tells.
        all = AddStream(in, zero, ZipEntryName(folderName, file), m_password) && all;
    }
    return all;
}

bool ZipArchiveWriter::AddStream(std::istream& stream, ZipDateTime const& time, std::string const& name,
                                 std::string const& password)
{
    if (!m_open || name.empty())
        return false;
    std::vector<char> buffer(kZipChunk);
    // The size must be known before the entry is opened, because the choice of 64-bit size fields
    // is made there.
    stream.seekg(0, std::ios::end);
    std::streamoff const end = stream.tellg();
    stream.seekg(0, std::ios::beg);
    // An unopened or unseekable stream would start an entry of no known size.
    if (!stream || end < 0)
        return false;
    uint64_t const size = static_cast<uint64_t>(end);

    unsigned long crc = 0;
    // The encryption header holds check bytes taken from the CRC of the plain data, so the CRC is
    // needed before the first byte is written. Without a password minizip works it out while
    // writing.
    if (!password.empty())
    {
        crc = crc32(0L, Z_NULL, 0);
        while (stream.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || stream.gcount() > 0)
            crc = crc32(crc, reinterpret_cast<Bytef const*>(buffer.data()), static_cast<uInt>(stream.gcount()));
        // The pass ended with the end and fail flags set; while the fail flag stands, seekg does
        // nothing.
        stream.clear();
        stream.seekg(0, std::ios::beg);
    }

    zip_fileinfo info{};
    info.tmz_date.tm_sec = time.second;
    info.tmz_date.tm_min = time.minute;
    info.tmz_date.tm_hour = time.hour;
    info.tmz_date.tm_mday = time.day;
    info.tmz_date.tm_mon = time.month;
    info.tmz_date.tm_year = time.year;
    // The window size of -15 selects raw deflate, the form a zip entry holds, without a zlib
    // header.
    int const opened = zipOpenNewFileInZip4_64(m_handle->zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                               Z_DEFLATED, 9, 0, -15, 8, Z_DEFAULT_STRATEGY,
                                               password.empty() ? nullptr : password.c_str(), crc, 0, 0,
                                               NeedsZip64(size) ? 1 : 0);
    // The compressor's state is the one allocation the call makes: its failure is said as memory.
    if (opened != ZIP_OK)
        throw std::runtime_error("Error adding '" + name + "' to zip" +
                                 (opened == Z_MEM_ERROR ? ": not enough memory" : ""));

    // A stream of 10000 bytes gives chunks of 8192 and 1808 and then 0, which closes the entry. An
    // empty stream closes it at once and leaves a valid empty entry.
    for (;;)
    {
        stream.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        std::streamsize const got = stream.gcount();
        // A short chunk is normal at the end of the data; only the bad flag tells a read error
        // from it.
        if (got < static_cast<std::streamsize>(buffer.size()) && stream.bad())
            return false;
        if (got > 0 && zipWriteInFileInZip(m_handle->zip, buffer.data(), static_cast<unsigned>(got)) != ZIP_OK)
            return false;
        if (got == 0)
            return zipCloseFileInZip(m_handle->zip) == ZIP_OK;
    }
}
