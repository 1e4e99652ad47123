#pragma once
// Syncs a growing file's data on a thread of its own while the rest of the file is made. On a disk with a
// write cache a sync costs in proportion to what was written since the last one, whether or not the bytes
// were already handed to the disk: a file synced only at its end pays for all of it there (the bunny's 29 MB
// of toolpath took 27-40 ms). Synced behind the writes, the sync at the end is left with the last bytes.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace winstub
{
class BackgroundSync
{
public:
    BackgroundSync() = default;
    ~BackgroundSync();
    BackgroundSync(BackgroundSync const&) = delete;
    BackgroundSync& operator=(BackgroundSync const&) = delete;

    // Asks for the data of the open file to be synced; asked again while that runs, it is synced once more
    // after. Each sync goes through a description of the file of its own, so that an error it meets stays
    // for the writer's own sync at the end to report. The thread starts with the first request.
    void Ask(int fd);
    // Waits for the sync under way, if any; what was asked and not begun is left to the syncs at the end.
    // Called before the file is closed. No request is taken after.
    void Stop();
    // The syncs made (for tests and measurements).
    std::size_t Done() const { return m_done.load(); }

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<int> m_asked;
    bool m_stopped = false;
    std::atomic<std::size_t> m_done{0};
    std::thread m_thread;
};
} // namespace winstub
