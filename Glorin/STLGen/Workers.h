#pragma once
// Worker threads of the sweep generator: an error raised on any of them stops the others at their next item
// and is raised again on the calling thread once every worker has ended.
#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace STLGen
{
class WorkerGroup
{
public:
    WorkerGroup() = default;
    WorkerGroup(WorkerGroup const&) = delete;
    WorkerGroup& operator=(WorkerGroup const&) = delete;
    // Joins what is still running; a pending error is dropped only when the group dies by another error.
    ~WorkerGroup();

    // Starts `work` on a new thread; a failure to start stops and joins the others before it leaves.
    void Start(std::function<void()> work);
    // Runs `work` on the calling thread under the same error rule.
    void RunHere(std::function<void()> const& work);
    // Joins every worker in the order started, then raises the first error.
    void Join();

    bool Stopped() const { return m_stop.load(std::memory_order_relaxed); }
    void Fail(std::exception_ptr error);

private:
    void JoinAll();

    std::vector<std::thread> m_threads;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::exception_ptr m_error;
};

// The platform's hardware threads when `threads` is 0, at least 1.
unsigned WorkerThreads(unsigned threads);
} // namespace STLGen
