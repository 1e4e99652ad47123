#include "Tivu/AllocatorCache.h"
#include "Tivu/Parallel.h"
#include "Tivu/tests/ProcessorLimit.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Run only by the restart below: what the restarted program was started with.
TEST(AllocatorCache, DISABLED_ReportsItsTunables)
{
    char const* const tunables = std::getenv("GLIBC_TUNABLES");
    std::printf("tunables: %s\n", tunables ? tunables : "(none)");
}

// Runs the disabled test `name` of this program in a child process and answers its exit status (-1 when it did
// not exit), its standard output in `seen`. `start(argv)` starts the program in the child; should it return,
// the child exits with 42.
int DisabledTestInChild(char const* name, std::function<void(char** argv)> const& start, std::string* seen)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    pid_t const child = fork();
    if (child == 0)
    {
        dup2(pipeEnds[1], 1);
        close(pipeEnds[0]);
        char program[] = "TivuTests";
        char disabled[] = "--gtest_also_run_disabled_tests";
        std::string filter = std::string("--gtest_filter=") + name;
        char* argv[] = {program, disabled, filter.data(), nullptr};
        start(argv);
        _exit(42);
    }
    close(pipeEnds[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        seen->append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The restart with the allocator's cache, in a child process: the program starts again (here the test
// program, running only the report above) with the cache in its environment, beside what the environment held, and a
// program whose environment names the cache already goes on without a restart, so that it never restarts
// again and again.
int RestartInChild(char const* tunables, std::string* seen)
{
    return DisabledTestInChild("AllocatorCache.DISABLED_ReportsItsTunables",
                               [tunables](char** argv)
                               {
                                   if (tunables)
                                       setenv("GLIBC_TUNABLES", tunables, 1);
                                   else
                                       unsetenv("GLIBC_TUNABLES");
                                   // Not restarted: the child exits with 42.
                                   tivu::RestartWithAllocatorCache(argv);
                               },
                               seen);
}

TEST(AllocatorCache, RestartsOnceWithTheCacheAndOnlyWhereTheEnvironmentLacksIt)
{
    struct Case
    {
        char const* tunables;
        int status;
        char const* seen;
    };
    // On one processor: the whole cache.
    ProcessorLimit const one(1);
    for (Case const& c : {Case{nullptr, 0, "tunables: glibc.malloc.tcache_count=1000"},
                          Case{"glibc.malloc.mxfast=64", 0,
                               "tunables: glibc.malloc.mxfast=64:glibc.malloc.tcache_count=1000"},
                          Case{"glibc.malloc.tcache_count=7", 42, ""}})
    {
        std::string seen;
        EXPECT_EQ(RestartInChild(c.tunables, &seen), c.status) << (c.tunables ? c.tunables : "(none)");
        if (*c.seen)
            EXPECT_NE(seen.find(c.seen), std::string::npos) << seen;
        else
            EXPECT_EQ(seen.find("tunables:"), std::string::npos) << seen;
    }
}

TEST(AllocatorCache, IsSharedOutAmongTheThreadsOfManyProcessors)
{
    // A thread's cache keeps blocks other threads made; on many processors the caches of all threads hold
    // about what one thread's held alone, and never fewer blocks than the allocator's own.
    for (auto const& [processors, blocks] : {std::pair{0u, 1000u}, std::pair{1u, 1000u}, std::pair{2u, 500u},
                                             std::pair{8u, 125u}, std::pair{15u, 66u}, std::pair{1000u, 7u}})
        EXPECT_EQ(tivu::AllocatorCacheBlocks(processors), blocks) << processors;
    EXPECT_EQ(tivu::TunablesWithAllocatorCache("glibc.malloc.mxfast=64", 8),
              "glibc.malloc.mxfast=64:glibc.malloc.tcache_count=125");
    // The restart counts the processors the process may use, as the thread pool does.
    if (tivu::ThreadCount() < 2)
        GTEST_SKIP() << "one processor";
    ProcessorLimit const two(2);
    std::string seen;
    EXPECT_EQ(RestartInChild(nullptr, &seen), 0);
    EXPECT_NE(seen.find("tunables: glibc.malloc.tcache_count=500"), std::string::npos) << seen;
}
// Whether the mapping holding `at` in this process is asked for huge pages (`hg` among its flags).
bool AskedForHugePages(std::uintptr_t at)
{
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);)
    {
        unsigned long from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2)
            inside = from <= at && at < to;
        else if (inside && line.rfind("VmFlags:", 0) == 0)
            return (line + ' ').find(" hg ") != std::string::npos;
    }
    return false;
}

// Run only in a fresh process (below), whose kept threads all start after the allocator is prepared: the main
// heap's advice 1 and 16 MB into what it grows by, then each thread makes a small working set, and each block
// on a thread's heap is reported with the heap's advice there and 16 MB on.
TEST(ThreadHeaps, DISABLED_ReportWhereHugePagesAreAsked)
{
    // The main thread's heap grows from here as it is prepared.
    auto const mainHeapGrowsFrom = reinterpret_cast<std::uintptr_t>(sbrk(0));
    tivu::PrepareAllocatorForThreads();
    std::printf("main heap hg=%d beyond hg=%d\n", AskedForHugePages(mainHeapGrowsFrom + (1u << 20)) ? 1 : 0,
                AskedForHugePages(mainHeapGrowsFrom + (16u << 20)) ? 1 : 0);
    std::uintptr_t const programEnd = reinterpret_cast<std::uintptr_t>(sbrk(0));
    std::mutex mutex;
    std::vector<std::uintptr_t> onThreadHeaps;
    std::atomic<int> arrived{0};
    int const threads = 4;
    tivu::OnThreads(threads, [&] {
        // Below the size the allocator maps alone, so the blocks lie in the thread's heap.
        for (int i = 0; i < 16; ++i)
        {
            auto* const block = static_cast<char*>(std::malloc(64 * 1024));
            std::memset(block, 1, 64 * 1024);
            auto const at = reinterpret_cast<std::uintptr_t>(block);
            std::lock_guard<std::mutex> lock(mutex);
            if (at > programEnd)
                onThreadHeaps.push_back(at);
        }
        // Held until every run has begun, so that the kept threads take part.
        ++arrived;
        auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (arrived.load() < threads && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
    });
    std::size_t const heapSize = std::size_t{2} * 4 * 1024 * 1024 * sizeof(long);
    for (std::uintptr_t at : onThreadHeaps)
        std::printf("block hg=%d beyond hg=%d\n", AskedForHugePages(at) ? 1 : 0,
                    AskedForHugePages((at & ~(heapSize - 1)) + (16u << 20)) ? 1 : 0);
}

TEST(ThreadHeaps, ASmallWorkingSetStaysInSmallPagesAndTheRestOfEachHeapIsAskedForHugePages)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator has no thread heaps";
#endif
    if (access("/sys/kernel/mm/transparent_hugepage/enabled", F_OK) != 0)
        GTEST_SKIP() << "no huge pages on this system";
    std::string seen;
    int const status = DisabledTestInChild("ThreadHeaps.DISABLED_ReportWhereHugePagesAreAsked",
                                           [](char** argv) { execv("/proc/self/exe", argv); }, &seen);
    ASSERT_EQ(status, 0) << seen;
    std::size_t blocks = 0;
    for (std::size_t at = seen.find("block "); at != std::string::npos; at = seen.find("block ", at + 1))
    {
        ++blocks;
        std::string const expected = "block hg=0 beyond hg=1\n";
        EXPECT_EQ(seen.substr(at, expected.size()), expected);
    }
    EXPECT_GT(blocks, 0u) << seen;
    EXPECT_NE(seen.find("main heap hg=0 beyond hg=1\n"), std::string::npos) << seen;
}

TEST(Parallel, ThreadCountFollowsTheAffinityMask)
{
    ProcessorLimit one(1);
    EXPECT_EQ(1u, tivu::ThreadCount());
}

TEST(Parallel, ForEachRunsEveryIndexOnceAndRaisesAWorkersFailure)
{
    std::vector<std::atomic<int>> runs(1000);
    tivu::ParallelForEach(runs.size(), [&](std::size_t i) { ++runs[i]; });
    for (auto const& r : runs)
        ASSERT_EQ(1, r.load());
    EXPECT_THROW(tivu::ParallelForEach(100,
                                       [](std::size_t i)
                                       {
                                           if (i == 37)
                                               throw std::runtime_error("layer 37");
                                       }),
                 std::runtime_error);
}

// The serial loop this run stands in for: layer k "stores" unless it is in `empty`; each layer's value is
// the number of layers stored before it, which a layer can only know once those are done.
struct SpeculativeChain
{
    std::vector<bool> empty;
    std::vector<std::uint64_t> result;
    std::vector<std::uint64_t> committedValues;
    std::vector<std::size_t> commitOrder;
    std::size_t committed = 0;
    std::uint64_t stored = 0;
    std::atomic<int> work{0};

    explicit SpeculativeChain(std::vector<bool> e) : empty(std::move(e)), result(empty.size()) {}

    tivu::OrderedLayerRun Run(std::size_t ahead)
    {
        tivu::OrderedLayerRun run;
        run.ahead = ahead;
        run.plan = [this](std::size_t k) -> std::uint64_t { return stored + (k - committed); };
        run.work = [this](std::size_t k, std::uint64_t plan)
        {
            ++work;
            // Uneven step times mix up the order in which layers finish.
            std::this_thread::sleep_for(std::chrono::microseconds((k * 7919) % 500));
            result[k] = plan;
        };
        run.commit = [this](std::size_t k)
        {
            commitOrder.push_back(k);
            committedValues.push_back(result[k]);
            if (!empty[k])
                ++stored;
            committed = k + 1;
        };
        return run;
    }
    std::vector<std::uint64_t> Serial() const
    {
        std::vector<std::uint64_t> values;
        std::uint64_t before = 0;
        for (bool e : empty)
        {
            values.push_back(before);
            before += e ? 0 : 1;
        }
        return values;
    }
};

TEST(Parallel, LayersRunAheadOnAGuessAndAreTakenInOrderWithTheSerialValues)
{
    struct Case
    {
        char const* name;
        std::vector<bool> empty;
        std::size_t ahead;
    };
    std::vector<bool> none(60, false), every(60, false), alternate(60, false), first(60, false);
    for (std::size_t k = 0; k < 60; ++k)
    {
        every[k] = k % 5 == 3;
        alternate[k] = k % 2 == 0;
    }
    first[0] = true;
    Case const cases[] = {
        {"all store", none, 8},         {"every fifth empty", every, 8}, {"every other empty", alternate, 4},
        {"the first empty", first, 16}, {"no limit ahead", every, 0},
    };
    for (Case const& c : cases)
    {
        SpeculativeChain chain(c.empty);
        EXPECT_EQ(c.empty.size(), tivu::RunLayersInOrder(c.empty.size(), chain.Run(c.ahead))) << c.name;
        std::vector<std::size_t> order(c.empty.size());
        for (std::size_t k = 0; k < order.size(); ++k)
            order[k] = k;
        EXPECT_EQ(order, chain.commitOrder) << c.name;
        EXPECT_EQ(chain.Serial(), chain.committedValues) << c.name;
    }
}

TEST(Parallel, OnOneProcessorEveryLayerRunsOnceOnTheRightGuess)
{
    ProcessorLimit one(1);
    std::vector<bool> empty(30, false);
    for (std::size_t k = 0; k < empty.size(); k += 3)
        empty[k] = true;
    SpeculativeChain chain(empty);
    tivu::RunLayersInOrder(empty.size(), chain.Run(4));
    EXPECT_EQ(30, chain.work.load());
    EXPECT_EQ(chain.Serial(), chain.committedValues);
}

TEST(Parallel, StopEndsTheRunWithThePrefixCommitted)
{
    std::atomic<bool> stop{false};
    std::vector<std::size_t> committed;
    std::atomic<int> started{0};
    tivu::OrderedLayerRun run;
    run.plan = [](std::size_t) -> std::uint64_t { return 0; };
    run.stop = [&] { return stop.load(); };
    std::atomic<bool> tenthStarted{false};
    // Holds the layer after the stop under way until the stop is set, so that it ends after the run has
    // ended.
    auto waitFor = [](std::atomic<bool> const& flag)
    {
        auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!flag.load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    };
    run.work = [&](std::size_t k, std::uint64_t)
    {
        ++started;
        if (k == 9 && tivu::ThreadCount() > 1)
            waitFor(tenthStarted);
        if (k == 10)
        {
            tenthStarted = true;
            waitFor(stop);
        }
    };
    run.commit = [&](std::size_t k)
    {
        committed.push_back(k);
        if (k == 9)
            stop = true;
    };
    run.ahead = 8;
    std::size_t const done = tivu::RunLayersInOrder(1000, run);
    // As a serial loop: the layer that set the stop is the last one taken; only steps within reach started.
    EXPECT_EQ(10u, done);
    EXPECT_EQ(done, committed.size());
    EXPECT_LE(started.load(), 18);
    for (std::size_t k = 0; k < committed.size(); ++k)
        EXPECT_EQ(k, committed[k]);
}

TEST(Parallel, AFailingStepStopsTheRunAndIsRaised)
{
    std::atomic<int> started{0};
    tivu::OrderedLayerRun run;
    run.plan = [](std::size_t) -> std::uint64_t { return 0; };
    run.work = [&](std::size_t k, std::uint64_t)
    {
        ++started;
        if (k == 5)
            throw std::runtime_error("layer 5");
    };
    run.commit = [](std::size_t) {};
    run.ahead = 16;
    EXPECT_THROW(tivu::RunLayersInOrder(100000, run), std::runtime_error);
    // Steps within reach may still start while the failure is on its way; nothing beyond them.
    EXPECT_LE(started.load(), 6 + 16);
}
} // namespace

namespace
{
// Waits until `want` threads have arrived or the time is up; answers how many arrived.
struct Gathering
{
    std::mutex mutex;
    std::condition_variable arrived;
    std::size_t count = 0;

    std::size_t Arrive(std::size_t want)
    {
        std::unique_lock<std::mutex> lock(mutex);
        ++count;
        arrived.notify_all();
        arrived.wait_for(lock, std::chrono::seconds(5), [&] { return count >= want; });
        return count;
    }
};
} // namespace

TEST(Parallel, CallsNestedOnEveryThreadEndAndRunEachIndexOnce)
{
    // Every thread of the outer call makes calls of its own: none may wait on a thread the others hold.
    std::vector<std::atomic<int>> runs(64 * 64);
    tivu::ParallelForEach(64,
                          [&](std::size_t i)
                          {
                              tivu::ParallelForEach(64,
                                                    [&](std::size_t j)
                                                    {
                                                        tivu::OnThreads(3, [] {});
                                                        ++runs[i * 64 + j];
                                                    });
                          });
    for (auto const& r : runs)
        ASSERT_EQ(1, r.load());
}

TEST(Parallel, AFailureOnAnotherThreadIsRaisedToTheCaller)
{
    if (tivu::ThreadCount() < 2)
        GTEST_SKIP() << "one processor";
    for (int round = 0; round < 20; ++round)
    {
        Gathering gathering;
        std::thread::id const caller = std::this_thread::get_id();
        EXPECT_THROW(tivu::OnThreads(2,
                                     [&]
                                     {
                                         gathering.Arrive(2);
                                         if (std::this_thread::get_id() != caller)
                                             throw std::runtime_error("helper");
                                     }),
                     std::runtime_error);
    }
    // The pool is whole after its threads failed.
    std::atomic<int> ran{0};
    tivu::OnThreads(2, [&] { ++ran; });
    EXPECT_LE(1, ran.load());
}

TEST(Parallel, ThreadsKeptFromAWiderCallRunOnTheCallersProcessors)
{
    if (tivu::ThreadCount() < 3)
        GTEST_SKIP() << "fewer than three processors";
    {
        Gathering wide;
        tivu::OnThreads(tivu::ThreadCount(), [&] { wide.Arrive(tivu::ThreadCount()); });
    }
    ProcessorLimit two(2);
    cpu_set_t allowed;
    sched_getaffinity(0, sizeof(allowed), &allowed);
    Gathering gathering;
    std::mutex mutex;
    std::vector<bool> within;
    tivu::OnThreads(2,
                    [&]
                    {
                        gathering.Arrive(2);
                        cpu_set_t mine;
                        sched_getaffinity(0, sizeof(mine), &mine);
                        std::lock_guard<std::mutex> lock(mutex);
                        within.push_back(CPU_EQUAL(&mine, &allowed));
                    });
    ASSERT_EQ(2u, within.size());
    EXPECT_TRUE(within[0] && within[1]);
}
