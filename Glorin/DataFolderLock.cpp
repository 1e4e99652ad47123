/*
 * Takes an exclusive flock on a file in the data folder, polling while another run holds it, and
 * on destruction removes the file and lets the lock go. Because a holder deletes the file, a lock
 * counts only if the file is still the one under that name; otherwise the file is opened again.
 */
#include "Glorin/DataFolderLock.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
std::wstring Reason(int code)
{
    std::string const text = std::strerror(code);
    return std::wstring(text.begin(), text.end());
}
} // namespace

DataFolderLock::~DataFolderLock()
{
    // Without the lock the file may belong to another run and must stay. A holder removes the name
    // before closing, while the lock still keeps others out.
    if (m_fd < 0)
        return;
    ::unlink(m_path.c_str());
    ::close(m_fd);
}

bool DataFolderLock::Take(std::filesystem::path const& folder, std::function<void()> const& waiting,
                          std::function<bool()> const& stop, std::wstring& error)
{
    error.clear();
    m_path = folder / fileName;
    bool said = false;
    for (;;)
    {
        // A symbolic link under the name is refused, and the descriptor closes on exec, so a
        // started program does not keep the lock.
        int const fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0)
        {
            error = L"cannot lock the data folder " + folder.wstring() + L": " + Reason(errno);
            return false;
        }
        // The attempt does not block, so a waiting run can still ask whether to stop.
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            if (errno != EWOULDBLOCK && errno != EINTR)
            {
                error = L"cannot lock the data folder " + folder.wstring() + L": " + Reason(errno);
                ::close(fd);
                return false;
            }
            if (!said && waiting)
                waiting();
            // Set outside the inner loop's scope, so the notice is not repeated after a reopen.
            said = true;
            if (stop && stop())
            {
                ::close(fd);
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The holder before may have removed the file we waited on: only the file under the name counts.
        struct stat held = {}, now = {};
        if (::fstat(fd, &held) == 0 && ::lstat(m_path.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
            held.st_ino == now.st_ino)
        {
            m_fd = fd;
            return true;
        }
        ::close(fd);
    }
}
