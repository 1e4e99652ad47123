#include "Tivu/Parallel.h"

#include "Tivu/AllocatorCache.h"

#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace tivu
{
namespace
{
std::atomic<bool> g_hugeHeaps{false};
constexpr std::size_t kSmallPagedHeapStart = std::size_t{8} << 20;

// Asks for huge pages on the heap the C allocator gave this thread: a thread's heap is a block of its own,
// aligned to its largest size, and each of its pages was otherwise a fault of its own on the first touch
// (thousands a run on each thread, each one slower the more threads share the memory map). The main thread's
// heap is not one of these and is left alone. A heap's first megabytes stay in small pages: a thread whose
// work needs little would otherwise hold every 2 MB page it touched once (on eight threads a bunny run's
// peak was 8 MB higher, and no faster).
void AskHugePagesForThisThreadsHeap()
{
#if !defined(__SANITIZE_ADDRESS__)
    std::size_t const heapSize = std::size_t{2} * 4 * 1024 * 1024 * sizeof(long);
    void* const probe = std::malloc(1);
    auto const at = reinterpret_cast<std::uintptr_t>(probe);
    auto const programEnd = reinterpret_cast<std::uintptr_t>(sbrk(0));
    std::free(probe);
    if (!probe || at < programEnd)
        return;
    // A hint: where the guess of the heap's bounds were wrong, a mapping is only asked to use huge pages.
    madvise(reinterpret_cast<void*>((at & ~(heapSize - 1)) + kSmallPagedHeapStart), heapSize - kSmallPagedHeapStart,
            MADV_HUGEPAGE);
#endif
}

// Threads kept for the parallel calls of the whole process: starting threads anew for each call cost a clone,
// a fresh stack and its page faults each time, and the pages a thread's allocations sit on went cold with it.
// A call hands out tickets to run its function; the caller runs it too, and takes back the tickets no thread
// has picked up once its own run has ended. The functions handed here share their work out among whoever
// runs them, so a call never waits for a ticket to be picked up: nested calls, or a pool whose threads are all
// busy, still end, as they did when a thread could not be started.
class ThreadPool
{
public:
    static ThreadPool& Instance()
    {
        // Never destroyed: a thread may still run a call while the process exits.
        static ThreadPool* const pool = new ThreadPool;
        return *pool;
    }

    void Run(std::size_t count, std::function<void()> const& fn)
    {
        Call call;
        call.fn = &fn;
        // A thread started for the call would have inherited the caller's processors.
        CPU_ZERO(&call.processors);
        call.pinned = sched_getaffinity(0, sizeof(call.processors), &call.processors) == 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            call.unclaimed = count - 1;
            m_calls.push_back(&call);
            m_unclaimed += call.unclaimed;
            while (m_waiting < m_unclaimed)
            {
                try
                {
                    std::thread(&ThreadPool::Serve, this).detach();
                }
                catch (std::system_error const&)
                {
                    break;
                }
                ++m_waiting;
            }
        }
        m_work.notify_all();
        std::exception_ptr failure;
        try
        {
            fn();
        }
        catch (...)
        {
            failure = std::current_exception();
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        if (call.unclaimed > 0)
        {
            m_unclaimed -= call.unclaimed;
            call.unclaimed = 0;
            m_calls.erase(std::find(m_calls.begin(), m_calls.end(), &call));
        }
        call.finished.wait(lock, [&] { return call.running == 0; });
        if (!failure)
            failure = call.failure;
        lock.unlock();
        if (failure)
            std::rethrow_exception(failure);
    }

private:
    struct Call
    {
        std::function<void()> const* fn = nullptr;
        cpu_set_t processors;
        bool pinned = false;
        std::size_t unclaimed = 0;
        std::size_t running = 0;
        std::exception_ptr failure;
        std::condition_variable finished;
    };

    void Serve()
    {
        cpu_set_t current;
        CPU_ZERO(&current);
        bool currentKnown = sched_getaffinity(0, sizeof(current), &current) == 0;
        if (g_hugeHeaps.load(std::memory_order_relaxed))
            AskHugePagesForThisThreadsHeap();
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;)
        {
            m_work.wait(lock, [&] { return !m_calls.empty(); });
            Call& call = *m_calls.front();
            if (--call.unclaimed == 0)
                m_calls.pop_front();
            --m_unclaimed;
            --m_waiting;
            ++call.running;
            lock.unlock();
            if (call.pinned && (!currentKnown || !CPU_EQUAL(&current, &call.processors)))
            {
                currentKnown = pthread_setaffinity_np(pthread_self(), sizeof(call.processors), &call.processors) == 0;
                if (currentKnown)
                    current = call.processors;
            }
            std::exception_ptr failure;
            try
            {
                (*call.fn)();
            }
            catch (...)
            {
                failure = std::current_exception();
            }
            lock.lock();
            if (failure && !call.failure)
                call.failure = failure;
            ++m_waiting;
            // Under the lock: the caller cannot leave (and take the call with it) before this ends.
            if (--call.running == 0 && call.unclaimed == 0)
                call.finished.notify_one();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::deque<Call*> m_calls;
    // Tickets handed out but not picked up, and threads free to pick them up (or starting).
    std::size_t m_unclaimed = 0;
    std::size_t m_waiting = 0;
};
// The same for the main thread's heap, which grows at its end by the pad at a time: small blocks until it has
// grown, then the grown part past its first megabytes is asked for huge pages (what it grows by later is not).
// A run on one processor works on this heap: the ring torus's peak was 14.3 against 13.1 MB with its first
// megabytes in huge pages too.
void AskHugePagesForTheMainHeap()
{
#if !defined(__SANITIZE_ADDRESS__)
    auto const end = [] { return reinterpret_cast<std::uintptr_t>(sbrk(0)); };
    std::uintptr_t const before = end();
    std::vector<void*> blocks;
    while (end() == before && blocks.size() < 1024)
    {
        void* const block = std::malloc(64 * 1024);
        if (!block)
            break;
        blocks.push_back(block);
    }
    std::uintptr_t const page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    std::uintptr_t const from = ((before + page - 1) & ~(page - 1)) + kSmallPagedHeapStart;
    if (end() > from)
        madvise(reinterpret_cast<void*>(from), end() - from, MADV_HUGEPAGE);
    for (void* block : blocks)
        std::free(block);
#endif
}
} // namespace

void PrepareAllocatorForThreads()
{
    // The pad a new thread heap is made writable with at once (and that a trim of the heaps keeps). It also
    // fixes the threshold above which blocks are mapped alone at its default rather than letting it rise:
    // the engines' large blocks are few.
    // Under an address-space limit (ulimit -v) a 32 MB stride is a large share of it, and a heap that could
    // not grow by it failed an allocation the limit had room for: there the pad is a 64th of the limit.
    std::size_t pad = std::size_t{32} << 20;
    rlimit space{};
    if (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY)
        pad = std::clamp<std::size_t>(static_cast<std::size_t>(space.rlim_cur / 64), 128 << 10, pad);
    mallopt(M_TOP_PAD, static_cast<int>(pad));
    g_hugeHeaps.store(true, std::memory_order_relaxed);
    AskHugePagesForTheMainHeap();
}

void RestartWithAllocatorCache(char** argv)
{
    std::string const value = TunablesWithAllocatorCache(std::getenv("GLIBC_TUNABLES"), ThreadCount());
    // A program run with raised privileges reads no tunables: its restart would not end.
    if (value.empty() || getauxval(AT_SECURE) != 0 || !argv || !argv[0])
        return;
    if (setenv("GLIBC_TUNABLES", value.c_str(), 1) != 0)
        return;
    execv("/proc/self/exe", argv);
    // Not restarted: the run goes on with the default cache.
}

void OnThreads(std::size_t count, std::function<void()> const& fn)
{
    if (count <= 1)
    {
        fn();
        return;
    }
    ThreadPool::Instance().Run(count, fn);
}

unsigned ThreadCount()
{
    if (unsigned const n = AffinityProcessors(); n > 0)
        return n;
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
    // Set when a result went back to be run again: a waiting thread may take it.
    bool requeued = false;

    // Under the lock: hands over every result whose turn has come and whose guess still holds; a result
    // on an outdated guess goes back to be run again.
    auto commitReady = [&]
    {
        // A layer that ends after a stop or a failure is not taken.
        if (ended)
            return;
        while (committed < n && state[committed] == State::done)
        {
            if (planned[committed] != run.plan(committed))
            {
                state[committed] = State::waiting;
                requeued = true;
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
                std::size_t const before = committed;
                requeued = false;
                commitReady();
                // A waiting thread waits for a layer within reach: only a commit, which moves the reach, or a
                // result sent back or outdated already makes one (this thread takes the next one itself).
                // Waking them all for every layer done kept them taking the lock.
                if (!ended && committed == before && !requeued && planned[k] == run.plan(k))
                    continue;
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
