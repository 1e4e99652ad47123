/*
 * Packs one document into a new archive and unpacks an archive into a folder, through minizip.
 * Unpacking takes two passes: the first turns the entry names into relative paths and has the
 * claimed sizes checked, the second walks the entries in the same order and writes them. Folders
 * and files are opened step by step from a descriptor of the target folder and not by full path,
 * so links below it are not followed. The reason for a failure goes into a text kept per thread,
 * which the last function returns.
 */
#include "platform/zip/ZipBridge.h"

#include "platform/win/FileSystem.h"
#include "platform/win/WholeFile.h"
#include "platform/zip/ZipLimits.h"

#include <unzip.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Both public calls clear it first, so it is empty after a success, and one thread does not see
// another's reason.
thread_local std::string tLastError;

// Keeps the reason, with the system's for the errno given (0: none), and answers false.
bool Refused(std::string what, int error = 0)
{
    tLastError = error ? what + ": " + std::strerror(error) : std::move(what);
    return false;
}

// Deflate at level 9 with raw window bits, memory level 8 and the default strategy.
constexpr int kZipLevel = 9;
// The negative value makes zlib write a raw deflate stream with a 32 KB window and no zlib header,
// which is what a zip entry holds.
constexpr int kZipWindowBits = -15;
constexpr int kZipMemLevel = 8;

bool ReadWholeFile(std::filesystem::path const& path, std::vector<char>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

// The entry name as a relative path inside the folder; false for an absolute name, a drive letter or "..".
bool SafeEntryPath(std::string name, std::filesystem::path& relative)
{
    for (char& c : name)
        if (c == '\\')
            c = '/';
    // Backslashes are already slashes here, so a name with a leading backslash counts as absolute
    // too. A colon is refused anywhere in the name, not just after a drive letter.
    if (name.empty() || name.front() == '/' || name.find(':') != std::string::npos)
        return false;
    relative.clear();
    std::size_t start = 0;
    // Empty and "." parts are dropped: "docs//./a.xml" gives docs/a.xml. When no slash is left,
    // npos is cut to the name's length, so the last part moves start past the end and stops the
    // loop.
    while (start <= name.size())
    {
        std::size_t const end = std::min(name.find('/', start), name.size());
        std::string const part = name.substr(start, end - start);
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            relative /= part;
        start = end + 1;
    }
    return !relative.empty();
}

struct UnzipEntry
{
    std::filesystem::path relative;
    bool folder = false;
};

// The folder at the relative path below the base folder's descriptor, made where missing, reached one part
// at a time without following a link; -1 when a part is a link or no folder.
int OpenEntryFolder(int base, std::filesystem::path const& relative)
{
    // A duplicate, so the loop can close the descriptor it leaves at each step without closing the
    // caller's base. With an empty path, as for a file at the top, this duplicate is the result,
    // and the caller has to close it.
    int at = ::fcntl(base, F_DUPFD_CLOEXEC, 0);
    for (auto const& part : relative)
    {
        if (at < 0)
            break;
        // EEXIST says only that something has the name; the open below decides whether it is a
        // real folder, as its flags make it fail on a link or a file.
        if (::mkdirat(at, part.c_str(), 0755) != 0 && errno != EEXIST)
        {
            ::close(at);
            return -1;
        }
        int const next = ::openat(at, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(at);
        at = next;
    }
    return at;
}

// True when written; false with the reason kept.
bool WriteUnzippedBytes(int fd, char const* data, std::size_t size, std::string const& name)
{
    int const error = winstub::WriteFully(fd, data, size);
    return error == 0 || Refused("cannot write " + name, error);
}
} // namespace

bool RunZipperFnc(std::wstring archive, std::wstring document, std::wstring entryName)
{
    tLastError.clear();
    std::vector<char> bytes;
    if (!ReadWholeFile(winstub::ToPath(document), bytes))
        return Refused("cannot read " + winstub::ToPath(document).string(), errno);
    std::string const archivePath = winstub::ToPath(archive).string();
    std::string const entry = winstub::ToPath(entryName).string();
    zipFile zip = zipOpen64(archivePath.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return Refused("cannot make the archive " + archivePath, errno);
    zip_fileinfo info{};
    // From 0xffffffff bytes on, the size no longer fits the plain 32-bit fields and the entry
    // needs the zip64 form.
    bool const large = bytes.size() >= 0xffffffffull;
    bool ok = zipOpenNewFileInZip4_64(zip, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      kZipLevel, 0, kZipWindowBits, kZipMemLevel, Z_DEFAULT_STRATEGY, nullptr, 0,
                                      0, 0, large ? 1 : 0) == ZIP_OK;
    std::size_t done = 0;
    while (ok && done < bytes.size())
    {
        // minizip takes the length as an unsigned int, so the data goes in pieces of at most 1
        // GiB.
        unsigned const chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        ok = zipWriteInFileInZip(zip, bytes.data() + done, chunk) == ZIP_OK;
        done += chunk;
    }
    // The call stands before "&& ok" so that both closes run after an earlier failure too.
    ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    if (!ok)
    {
        Refused("cannot write the archive " + archivePath, errno);
        std::error_code ignored;
        std::filesystem::remove(winstub::ToPath(archive), ignored);
    }
    return ok;
}

bool RunUnzipperFnc(std::wstring archive, std::wstring folder, std::wstring document)
{
    tLastError.clear();
    std::filesystem::path const archivePath = winstub::ToPath(archive);
    std::error_code sizeError;
    std::uint64_t const archiveBytes = std::filesystem::file_size(archivePath, sizeError);
    if (sizeError)
        return Refused("cannot read the archive " + archivePath.string() + ": " + sizeError.message());
    unzFile unzip = unzOpen64(archivePath.string().c_str());
    if (!unzip)
        return Refused("cannot open the archive " + archivePath.string(), errno);
    // Every name and claimed size is checked before anything is written.
    std::vector<UnzipEntry> entries;
    bool ok = true;
    for (int status = unzGoToFirstFile(unzip); ok && status == UNZ_OK; status = unzGoToNextFile(unzip))
    {
        unz_file_info64 info{};
        char name[1024] = {};
        // The buffer is zeroed and its last byte held back, so the name stays terminated. A name
        // of 1024 bytes or more would be cut, and is refused instead.
        ok = unzGetCurrentFileInfo64(unzip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) == UNZ_OK &&
             info.size_filename < sizeof name;
        UnzipEntry entry;
        std::string const text(name);
        entry.folder = !text.empty() && (text.back() == '/' || text.back() == '\\');
        ok = ok && SafeEntryPath(text, entry.relative);
        if (!ok)
            Refused("the archive " + archivePath.string() +
                    " holds an entry that cannot be unpacked: " + text);
        entries.push_back(entry);
    }
    std::string why;
    if (ok && !zipstub::CheckZipClaims(unzip, archiveBytes, why))
        ok = Refused(why);
    // Written below the folder through descriptors: a link planted under an entry's folder name, or in the
    // place of its file, is not followed.
    int const base = ok ? ::open(winstub::ToPath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (ok && base < 0)
        ok = Refused("cannot open the folder " + winstub::ToPath(folder).string(), errno);
    std::vector<char> buffer(1 << 16);
    std::size_t index = 0;
    // The index pairs each entry with the path checked in the first pass; it must advance together
    // with the reader, also on continue.
    for (int status = ok ? unzGoToFirstFile(unzip) : UNZ_END_OF_LIST_OF_FILE; ok && status == UNZ_OK;
         status = unzGoToNextFile(unzip), ++index)
    {
        UnzipEntry const& entry = entries[index];
        std::string const name = (winstub::ToPath(folder) / entry.relative).string();
        int const parent = OpenEntryFolder(base, entry.folder ? entry.relative : entry.relative.parent_path());
        if (parent < 0 || entry.folder)
        {
            ok = parent >= 0 || Refused("cannot open the folder of " + name, errno);
            if (parent >= 0)
                ::close(parent);
            continue;
        }
        // O_NONBLOCK keeps the open from hanging on a FIFO that has no reader; the fstat below
        // then refuses whatever is not a regular file.
        int const out = ::openat(parent, entry.relative.filename().c_str(),
                                 O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
        // Saved before the close, which may overwrite errno.
        int const opened = errno;
        ::close(parent);
        struct stat target{};
        ok = out >= 0 && ::fstat(out, &target) == 0 && S_ISREG(target.st_mode);
        if (!ok)
            Refused("cannot write " + name, out < 0 ? opened : 0);
        ok = ok &&
             (unzOpenCurrentFile(unzip) == UNZ_OK || Refused("cannot unpack " + name + " from the archive"));
        if (!ok)
        {
            if (out >= 0)
                ::close(out);
            break;
        }
        // Zero ends the entry and a negative count is an error. The sign is tested before the
        // write, so the cast to size_t only sees positive counts.
        for (int n = 0; ok && (n = unzReadCurrentFile(unzip, buffer.data(), static_cast<unsigned>(buffer.size()))) != 0;)
            ok = (n > 0 || Refused("cannot unpack " + name + " from the archive")) &&
                 WriteUnzippedBytes(out, buffer.data(), static_cast<std::size_t>(n), name);
        ok = (::close(out) == 0 || Refused("cannot write " + name, errno)) && ok;
        // A damaged entry fails its checksum here.
        ok = (unzCloseCurrentFile(unzip) == UNZ_OK ||
              Refused("the archive's entry " + name + " is damaged")) &&
             ok;
    }
    if (base >= 0)
        ::close(base);
    unzClose(unzip);
    // The document is looked up by its own path after unpacking, not matched against the entry
    // names.
    if (ok && !winstub::PathFileExists(document))
        ok = Refused("the archive " + archivePath.string() + " holds no " +
                     winstub::ToPath(document).string());
    return ok;
}

std::string LastZipBridgeError()
{
    return tLastError;
}
