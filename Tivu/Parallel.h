#pragma once
// Work spread over the processors this process may use: a plain parallel for-each, and a run of layer
// steps whose results are handed over in layer order.
#include "Tivu/TivuExport.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tivu
{
// The processors this process may run on (its affinity mask; at least 1).
TIVU_EXPORT unsigned ThreadCount();

// Sets the C allocator up for many threads; called once at the start of a program, before its first thread.
// Each thread's heap then starts with room to grow (grown a page at a time, the heaps of eight threads made
// thousands of calls to change the memory map, each one stopping every other thread's page faults), and the
// heaps ask for huge pages (a fault for each 4 kB page first touched cost more than the work on it).
TIVU_EXPORT void PrepareAllocatorForThreads();

// The C allocator's per-thread cache of freed blocks keeps 7 of a size by default; a layer's strategies free
// and take back thousands of small blocks of one size, and past those 7 each goes through the allocator's
// bins (a sixth of the dense fill's time on one processor). Its size is read only when a process starts,
// from the environment: this starts the program again (argv as given) with a larger cache, once; it returns
// only when the cache is set already, was set otherwise by the caller's environment, or the restart failed.
// The cache is a thousand blocks on one processor, shared out among the threads on more
// (AllocatorCacheBlocks in Tivu/AllocatorCache.h).
TIVU_EXPORT void RestartWithAllocatorCache(char** argv);

// Runs fn on `count` threads, the caller's among them, and returns when every run has ended; the first
// exception of a run is raised again. fn shares its work out among whoever runs it: it may run on fewer
// threads than asked for (only the caller's when every thread is busy), never on more. The threads are kept
// between calls and run on the caller's processors.
TIVU_EXPORT void OnThreads(std::size_t count, std::function<void()> const& fn);

// Runs fn(i) for every i below count on a pool of ThreadCount threads, the caller's among them; the first
// exception of a worker is raised again after all have ended.
TIVU_EXPORT void ParallelForEach(std::size_t count, std::function<void(std::size_t)> const& fn);

// A run of n layer steps on all processors whose results are taken in layer order, as a serial loop would
// take them. A step may depend on how the layers before it came out; it then runs ahead on a guess:
//   plan(k): the guess layer k would run on now (called under the run's lock, so it may read what commit
//            wrote); a result whose plan no longer equals plan(k) when its turn comes is run again.
//   begin(k, plan): optional, under the lock as layer k is handed to a thread: takes what the step reads of
//            the results committed so far.
//   work(k, plan): the step itself, outside the lock, on any thread; it keeps its result for layer k.
//   commit(k): takes layer k's result, under the lock, strictly in order 0, 1, ..., n - 1.
//   stop(): polled before each step and after each commit; once true no further step starts and no further
//           layer is committed: the run ends with the layers a serial loop testing it before each layer
//           takes.
// Steps run at most `ahead` layers beyond the last one committed (0: no limit). Steps that never depend on
// earlier layers answer a constant plan. The first exception of a step stops the run and is raised again.
struct OrderedLayerRun
{
    std::function<std::uint64_t(std::size_t)> plan;
    std::function<void(std::size_t, std::uint64_t)> begin;
    std::function<void(std::size_t, std::uint64_t)> work;
    std::function<void(std::size_t)> commit;
    std::function<bool()> stop;
    std::size_t ahead = 0;
};
// Answers the number of layers committed.
TIVU_EXPORT std::size_t RunLayersInOrder(std::size_t n, OrderedLayerRun const& run);
} // namespace tivu
