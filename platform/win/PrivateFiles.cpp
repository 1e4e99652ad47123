/*
 * Keeps a per-user folder under the system's temporary folder and opens files so that a link at
 * their own name is refused. An open takes two steps: a no-follow open yields a descriptor, then
 * the stream is opened through that descriptor's /proc entry. The copy is built on those opens.
 * The base folder is shared state behind a mutex, read afresh on each UserTempFolder() call.
 */
#include "platform/win/PrivateFiles.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

namespace winstub
{
namespace
{
std::mutex g_tempMutex;
std::filesystem::path g_systemTemp;

std::filesystem::path SystemTemp()
{
    std::lock_guard lock(g_tempMutex);
    return g_systemTemp.empty() ? std::filesystem::path("/tmp") : g_systemTemp;
}

// The user's login name, with anything but letters, digits, '.', '_' and '-' replaced, or "uid<n>".
std::string UserName()
{
    // The effective user, the same identity UserTempFolder compares with the folder's owner.
    uid_t const uid = ::geteuid();
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    std::string name;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        name = found->pw_name;
    // Works byte by byte, so "a b" becomes "a_b" and a two-byte UTF-8 letter becomes "__". A '/'
    // cannot survive to add a path level.
    for (char& c : name)
    {
        bool const plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '_' || c == '-';
        if (!plain)
            c = '_';
    }
    return name.empty() || name == "." || name == ".." ? "uid" + std::to_string(uid) : name;
}

// The stream reopened through the descriptor's own entry, which names the very file the no-follow open
// found, whatever its name points to by now.
template <class Stream> bool OpenThrough(Stream& stream, int fd, std::ios::openmode mode)
{
    // Takes over fd: from here on the descriptor is closed whether or not the stream opens.
    if (fd < 0)
        return false;
    stream.open("/proc/self/fd/" + std::to_string(fd), mode);
    ::close(fd);
    if (!stream.is_open())
    {
        // Drops the failure flag of the failed open, so the caller gets the stream back closed but
        // reusable.
        stream.clear();
        return false;
    }
    return true;
}
} // namespace

bool OpenNoFollow(std::ofstream& stream, std::filesystem::path const& path, std::ios::openmode mode)
{
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
    if (mode & std::ios::app)
        flags |= O_APPEND;
    int const fd = ::open(path.c_str(), flags, 0600);
    // The descriptor's entry is opened with the caller's mode, truncation included.
    return OpenThrough(stream, fd, mode | std::ios::out);
}

bool OpenNoFollow(std::ifstream& stream, std::filesystem::path const& path, std::ios::openmode mode)
{
    int const fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    return OpenThrough(stream, fd, mode | std::ios::in);
}

bool CopyFileNoFollow(std::filesystem::path const& from, std::filesystem::path const& to)
{
    std::ifstream in;
    std::ofstream out;
    // The source is opened first, so a refused source leaves the target neither created nor
    // truncated.
    if (!OpenNoFollow(in, from, std::ios::binary) ||
        !OpenNoFollow(out, to, std::ios::binary | std::ios::trunc))
        return false;
    out << in.rdbuf();
    // Closing flushes the last buffered bytes, so a full disk shows up in the fail() test below.
    out.close();
    return !out.fail() && !in.bad();
}

std::filesystem::path UserTempFolder()
{
    return UserTempFolder(SystemTemp());
}

std::filesystem::path UserTempFolder(std::filesystem::path const& base)
{
    std::filesystem::path const folder = base / ("orvex-" + UserName());
    // An existing entry is accepted here and judged below. A missing base folder makes mkdir fail,
    // which gives the empty path.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat info
    {
    };
    // With lstat a link is seen as a link, not as the folder it points to, and so fails the folder
    // test.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return {};
    return folder;
}

void SetSystemTempFolder(std::filesystem::path const& folder)
{
    std::lock_guard lock(g_tempMutex);
    g_systemTemp = folder;
}
} // namespace winstub
