/*
 * Opens and reads a path after checking, on the open descriptor, that it is a regular file.
 * ReadRegularFile goes through OpenRegularFile, then measures the stream and reads it in one
 * piece. Failures come back as false, with the reason passed through SayWhy when the caller gave a
 * string for it.
 */
#include "platform/win/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace winstub
{
namespace
{
void SayWhy(std::string* why, std::string text)
{
    if (why)
        *why = std::move(text);
}

char const* KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder, not a file";
    if (S_ISFIFO(mode))
        return "a pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device, not a regular file";
    if (S_ISSOCK(mode))
        return "a socket, not a regular file";
    return "not a regular file";
}
} // namespace

bool OpenRegularFile(std::filesystem::path const& path, std::ifstream& stream, std::string* why)
{
    // Opening a stream that is already open fails, so a reused one is closed first.
    stream.close();
    // Without O_NONBLOCK opening a FIFO would wait here for a writer.
    int const fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
    {
        // strerror words the other causes, such as a missing permission.
        SayWhy(why, errno == ENOENT ? "no such file" : std::strerror(errno));
        return false;
    }
    // Zeroed so that a failed fstat leaves mode 0, which KindOf words as "not a regular file".
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        SayWhy(why, KindOf(info.st_mode));
        ::close(fd);
        return false;
    }
    // The descriptor's own file, opened again for the stream: not whatever the path names by now.
    stream.open("/proc/self/fd/" + std::to_string(fd), std::ios::binary);
    if (!stream.is_open())
        stream.open(path, std::ios::binary);
    // The second descriptor may be the one the process has no room for (ulimit -n): the reason is the
    // system's.
    int const opened = stream.is_open() ? 0 : errno;
    ::close(fd);
    if (!stream.is_open())
    {
        // The error number was saved before close(), which may overwrite errno; 0 means the system
        // gave no cause.
        SayWhy(why, opened ? std::strerror(opened) : "cannot be opened");
        return false;
    }
    return true;
}

bool ReadRegularFile(std::filesystem::path const& path, std::uintmax_t maxBytes, std::string& bytes,
                     std::string* why)
{
    // Emptied first, so a false return never leaves the caller's earlier contents behind.
    bytes.clear();
    std::ifstream stream;
    if (!OpenRegularFile(path, stream, why))
        return false;
    // The size comes from the opened stream, not from a second look at the path, so it belongs to
    // the file that is read.
    stream.seekg(0, std::ios::end);
    std::streamoff const end = stream.tellg();
    stream.seekg(0, std::ios::beg);
    // tellg answers -1 when the seek failed; cast to unsigned it would pass for a huge size.
    if (end < 0)
    {
        SayWhy(why, "cannot be read");
        return false;
    }
    auto const size = static_cast<std::uintmax_t>(end);
    // Checked before the resize, so an oversized file costs no memory. A file of exactly maxBytes
    // is accepted.
    if (size > maxBytes)
    {
        SayWhy(why, "holds " + std::to_string(size) + " bytes; at most " + std::to_string(maxBytes) +
                        " are read");
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    stream.read(bytes.data(), static_cast<std::streamsize>(size));
    // A file that shrank since it was measured yields fewer bytes and fails here; bytes added
    // meanwhile are not read. An empty file passes with 0 equal to 0.
    if (static_cast<std::uintmax_t>(stream.gcount()) != size || stream.bad())
    {
        bytes.clear();
        SayWhy(why, "cannot be read");
        return false;
    }
    return true;
}
} // namespace winstub
