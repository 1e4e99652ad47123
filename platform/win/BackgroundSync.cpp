/*
 * Keeps a list of descriptors and syncs them one at a time on a single thread, started from Ask.
 * m_mutex guards the list and the stop flag, and Run lets go of it while the disk works, so that
 * Ask does not wait for a sync.
 */
#include "platform/win/BackgroundSync.h"

#include "platform/win/ThreadStart.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace winstub
{
BackgroundSync::~BackgroundSync()
{
    Stop();
}

void BackgroundSync::Ask(int fd)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopped)
        return;
    if (std::find(m_asked.begin(), m_asked.end(), fd) == m_asked.end())
        m_asked.push_back(fd);
    // Without a thread the syncs at the end do it all, as they did before this one.
    if (!m_thread.joinable())
        m_thread = TryStartThread([this] { Run(); });
    m_wake.notify_one();
}

void BackgroundSync::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
        m_asked.clear();
    }
    m_wake.notify_one();
    // Joined without the mutex held, as Run takes it again after a sync. A second Stop finds
    // nothing to join.
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundSync::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        m_wake.wait(lock, [this] { return m_stopped || !m_asked.empty(); });
        if (m_stopped)
            return;
        int const fd = m_asked.front();
        // Taken off before the sync, so that an Ask during it is queued again.
        m_asked.erase(m_asked.begin());
        lock.unlock();
        std::string const self = "/proc/self/fd/" + std::to_string(fd);
        int const own = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
        if (own >= 0)
        {
            ::fdatasync(own);
            ::close(own);
            ++m_done;
        }
        lock.lock();
    }
}
} // namespace winstub
