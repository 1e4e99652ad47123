#include "Tivu/Parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tivu
{
namespace
{
// Runs fn on `count` threads, the caller's among them; fewer threads than asked for still run it.
void OnThreads(std::size_t count, std::function<void()> const& fn)
{
    std::vector<std::thread> threads;
    threads.reserve(count > 0 ? count - 1 : 0);
    try
    {
        for (std::size_t t = 1; t < count; ++t)
            threads.emplace_back(fn);
    }
    catch (std::system_error const&)
    {
    }
    fn();
    for (std::thread& t : threads)
        t.join();
}
} // namespace

unsigned ThreadCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
    {
        int const n = CPU_COUNT(&set);
        if (n > 0)
            return static_cast<unsigned>(n);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

void ParallelForEach(std::size_t count, std::function<void(std::size_t)> const& fn)
{
    if (count == 0)
        return;
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    OnThreads(std::min<std::size_t>(ThreadCount(), count),
              [&]
              {
                  for (;;)
                  {
                      std::size_t const i = next.fetch_add(1, std::memory_order_relaxed);
                      if (i >= count)
                          return;
                      try
                      {
                          fn(i);
                      }
                      catch (...)
                      {
                          std::lock_guard<std::mutex> lock(failureMutex);
                          if (!failure)
                              failure = std::current_exception();
                          next.store(count);
                      }
                  }
              });
    if (failure)
        std::rethrow_exception(failure);
}

std::size_t RunLayersInOrder(std::size_t n, OrderedLayerRun const& run)
{
    enum class State : unsigned char
    {
        waiting,
        running,
        done,
    };
    std::vector<State> state(n, State::waiting);
    std::vector<std::uint64_t> planned(n, 0);
    std::size_t committed = 0;
    bool ended = n == 0;
    std::exception_ptr failure;
    std::mutex mutex;
    std::condition_variable changed;

    // Under the lock: hands over every result whose turn has come and whose guess still holds; a result
    // on an outdated guess goes back to be run again.
    auto commitReady = [&]
    {
        while (committed < n && state[committed] == State::done)
        {
            if (planned[committed] != run.plan(committed))
            {
                state[committed] = State::waiting;
                return;
            }
            run.commit(committed);
            ++committed;
            // A serial loop tests the stop before each layer: nothing after a stop is taken.
            if (committed < n && run.stop && run.stop())
            {
                ended = true;
                return;
            }
        }
        if (committed == n)
            ended = true;
    };
    // Under the lock: the first layer within reach that has no result on the current guess.
    auto nextStep = [&]() -> std::size_t
    {
        std::size_t const end = run.ahead > 0 ? std::min(n, committed + run.ahead) : n;
        for (std::size_t k = committed; k < end; ++k)
        {
            if (state[k] == State::waiting || (state[k] == State::done && planned[k] != run.plan(k)))
                return k;
        }
        return n;
    };
    auto worker = [&]
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;)
        {
            if (!ended && run.stop && run.stop())
                ended = true;
            if (ended)
            {
                changed.notify_all();
                return;
            }
            std::size_t const k = nextStep();
            if (k == n)
            {
                changed.wait(lock);
                continue;
            }
            std::uint64_t const plan = run.plan(k);
            state[k] = State::running;
            planned[k] = plan;
            try
            {
                if (run.begin)
                    run.begin(k, plan);
                lock.unlock();
                run.work(k, plan);
                lock.lock();
                state[k] = State::done;
                commitReady();
            }
            catch (...)
            {
                if (!lock.owns_lock())
                    lock.lock();
                if (!failure)
                    failure = std::current_exception();
                ended = true;
            }
            changed.notify_all();
        }
    };
    // Every thread may wait for a layer under way, so no more threads than layers within reach.
    std::size_t const reach = run.ahead > 0 ? std::min(n, run.ahead) : n;
    OnThreads(std::max<std::size_t>(1, std::min<std::size_t>(ThreadCount(), reach)), worker);
    if (failure)
        std::rethrow_exception(failure);
    return committed;
}
} // namespace tivu
