/*
 * Holds an exclusive advisory lock on one file per data folder and shares it among all holders in
 * the process. The constructor either raises the count of a lock already in the map or opens and
 * locks the file; the destructor lowers the count and gives the file up at zero. Both work under
 * one mutex, so count, descriptor and file change together.
 */
#include "Dravin/DravinGeneric/binding/DocumentFolderLock.h"

#include "MCTivu/ExceptionHandler.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct HeldDocumentLock
{
    int fd = -1;
    int holders = 0;
};

// The locks this process holds, by lock file: a second hold in the process must not lock against the first
// (an advisory lock is held by an open file, not by the process).
std::mutex g_documentLocksMutex;
// Created on first use, so a lock taken during static initialisation still finds a constructed
// map.
std::map<std::string, HeldDocumentLock>& HeldDocumentLocks()
{
    static std::map<std::string, HeldDocumentLock> held;
    return held;
}
} // namespace

DocumentFolderLock::DocumentFolderLock(std::filesystem::path const& dataFolder)
{
    std::filesystem::path const path = dataFolder / fileName;
    std::lock_guard<std::mutex> const guard(g_documentLocksMutex);
    auto& held = HeldDocumentLocks();
    if (auto found = held.find(path.string()); found != held.end())
    {
        ++found->second.holders;
        m_key = path.string();
        return;
    }
    auto cannot = [&](int code)
    {
        return std::runtime_error("cannot lock the data folder " + dataFolder.string() + " (" +
                                  path.string() + "): " + std::strerror(code));
    };
    // A failure here is not examined, as the open below then fails and reports the reason.
    std::error_code made;
    std::filesystem::create_directories(path.parent_path(), made);
    for (;;)
    {
        // The descriptor is closed on exec, because a child program inheriting it would keep the
        // lock alive. A symbolic link under the name is refused.
        int const fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0)
            throw cannot(errno);
        int locked = 0;
        while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR)
        {
        }
        if (locked != 0)
        {
            // Saved first, since close may overwrite errno.
            int const code = errno;
            ::close(fd);
            if (code != EWOULDBLOCK)
                throw cannot(code);
            // A path ending in a separator has no file name; its parent is the same folder without
            // the separator.
            std::filesystem::path const folder =
                dataFolder.has_filename() ? dataFolder : dataFolder.parent_path();
            throw EntryRefused("The data folder " + folder.string() +
                               " is in use by another build (it holds " + path.string() +
                               "); run this again once that build is done");
        }
        // The holder before may have removed the file just opened: only the file under the name counts.
        struct stat opened = {}, named = {};
        if (::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
        {
            held[path.string()] = {fd, 1};
            m_key = path.string();
            return;
        }
        ::close(fd);
    }
}

DocumentFolderLock::~DocumentFolderLock()
{
    std::lock_guard<std::mutex> const guard(g_documentLocksMutex);
    auto& held = HeldDocumentLocks();
    auto const found = held.find(m_key);
    // The file is removed while the lock is still held; after the close, another process could
    // already have locked it.
    if (found == held.end() || --found->second.holders > 0)
        return;
    ::unlink(m_key.c_str());
    ::close(found->second.fd);
    held.erase(found);
}
