/*
 * Splits an index range into pieces of grain indices and runs them on worker threads and the
 * caller together. Run publishes the job under m_mutex and wakes the workers; all then draw pieces
 * from the shared counter m_next in Take until it reaches the count. Run returns once each worker
 * has checked out through m_busy, and rethrows the first exception a body threw.
 */
#include "Pyravue/ParallelFor.h"

#include "platform/win/ThreadStart.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
class Pool
{
public:
    Pool()
    {
        // Workers the system would not start leave the work to the others and the caller.
        unsigned const workers = std::max(1u, std::thread::hardware_concurrency()) - 1;
        for (unsigned w = 0; w < workers; ++w)
            if (std::thread worker = winstub::TryStartThread([this] { Work(); }); worker.joinable())
                m_threads.push_back(std::move(worker));
    }
    ~Pool()
    {
        {
            // Set under the lock, or a worker between its test and its wait could miss the wake-up
            // and the join would hang.
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (auto& t : m_threads)
            t.join();
    }

    void Run(std::size_t count, std::size_t grain, std::function<void(std::size_t, std::size_t)> const& body)
    {
        // One job at a time; a nested or concurrent call runs on its caller alone.
        std::unique_lock runLock(m_runMutex, std::try_to_lock);
        if (!runLock.owns_lock() || m_threads.empty())
        {
            body(0, count);
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            m_body = &body;
            m_count = count;
            m_grain = std::max<std::size_t>(1, grain);
            m_next.store(0);
            // Counts the workers that will find no piece left too: Run must not return while one
            // could still read m_body, which points at the caller's function.
            m_busy = m_threads.size();
            m_error = nullptr;
            ++m_generation;
        }
        m_wake.notify_all();
        Take();
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_busy == 0; });
        m_body = nullptr;
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    void Take()
    {
        for (;;)
        {
            // Gives each thread its own start: count 10 and grain 4 yield [0, 4), [4, 8) and [8,
            // 10), and the next start, 12, ends the loop.
            std::size_t const begin = m_next.fetch_add(m_grain);
            if (begin >= m_count)
                return;
            try
            {
                (*m_body)(begin, std::min(m_count, begin + m_grain));
            }
            catch (...)
            {
                // Only the first exception is kept, and the remaining pieces still run.
                std::lock_guard lock(m_mutex);
                if (!m_error)
                    m_error = std::current_exception();
            }
        }
    }

    void Work()
    {
        // Equals the initial m_generation, so a worker that gets going only after the first job
        // was published still sees 1 against 0 and takes part, as m_busy expects.
        std::uint64_t seen = 0;
        for (;;)
        {
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
                if (m_stop)
                    return;
                seen = m_generation;
            }
            Take();
            std::lock_guard lock(m_mutex);
            if (--m_busy == 0)
                m_done.notify_one();
        }
    }

    std::vector<std::thread> m_threads;
    std::mutex m_runMutex;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::function<void(std::size_t, std::size_t)> const* m_body = nullptr;
    std::size_t m_count = 0;
    std::size_t m_grain = 1;
    std::atomic<std::size_t> m_next{0};
    std::size_t m_busy = 0;
    std::uint64_t m_generation = 0;
    bool m_stop = false;
    std::exception_ptr m_error;
};
} // namespace

void ParallelForRanges(std::size_t count, std::size_t grain,
                       std::function<void(std::size_t begin, std::size_t end)> const& body)
{
    static Pool pool;
    pool.Run(count, grain, body);
}
