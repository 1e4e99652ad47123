/*
 * Runs work on threads and carries the first exception back to the thread that joins. Start wraps
 * the work so that an exception goes to Fail, which keeps the first and raises the stop flag.
 * Nothing breaks running work off: it has to look at Stopped() itself. Join waits for every thread
 * before it rethrows.
 */
#include "Glorin/STLGen/Workers.h"

#include "platform/win/ThreadStart.h"

namespace STLGen
{
WorkerGroup::~WorkerGroup()
{
    // Raised before joining, so that work which looks at Stopped() ends early.
    m_stop = true;
    JoinAll();
}

void WorkerGroup::Fail(std::exception_ptr error)
{
    std::lock_guard lock(m_mutex);
    if (!m_error)
        m_error = error;
    m_stop = true;
}

void WorkerGroup::Start(std::function<void()> work)
{
    try
    {
        m_threads.push_back(winstub::StartThread("for the part model's sweep",
                                                 [this, work = std::move(work)]
                                                 {
                                                     try
                                                     {
                                                         work();
                                                     }
                                                     catch (...)
                                                     {
                                                         // An exception leaving a thread's function would
                                                         // terminate the program.
                                                         Fail(std::current_exception());
                                                     }
                                                 }));
    }
    catch (...)
    {
        m_stop = true;
        JoinAll();
        throw;
    }
}

void WorkerGroup::RunHere(std::function<void()> const& work)
{
    try
    {
        work();
    }
    catch (...)
    {
        Fail(std::current_exception());
    }
}

void WorkerGroup::JoinAll()
{
    for (std::thread& t : m_threads)
    {
        if (t.joinable())
            t.join();
    }
    m_threads.clear();
}

void WorkerGroup::Join()
{
    JoinAll();
    std::exception_ptr error;
    {
        std::lock_guard lock(m_mutex);
        // Taken out of the member so that a second Join does not raise it again; the stop flag
        // stays set.
        error = std::exchange(m_error, nullptr);
    }
    if (error)
        std::rethrow_exception(error);
}

unsigned WorkerThreads(unsigned threads)
{
    // hardware_concurrency may return 0 when the number is unknown, hence the second test.
    if (threads == 0)
        threads = std::thread::hardware_concurrency();
    return threads == 0 ? 1 : threads;
}
} // namespace STLGen
