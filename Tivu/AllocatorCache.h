#pragma once
// The environment setting that raises the C allocator's per-thread cache of freed blocks (see
// RestartWithAllocatorCache in Tivu/Parallel.h). glibc reads it only as a process starts, so it is set before
// the program starts; header-only, so that the host's launcher sets it without loading any library.
#include <sched.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace tivu
{
inline constexpr char AllocatorCacheTunable[] = "glibc.malloc.tcache_count";

// The blocks of a size each thread's cache keeps on `processors` processors (a thread a processor): a
// thousand on one, and on more the thousand shared out among the threads, never fewer than the allocator's
// own 7. A thread's cache also keeps blocks other threads made, which only its own later requests take back:
// on eight processors a thousand in each cache held 2 MB more at the bunny's peak in the same time, where on
// one processor a smaller cache costs the dense fill 8 % of its time.
inline unsigned AllocatorCacheBlocks(unsigned processors)
{
    return std::max(7u, 1000u / std::max(1u, processors));
}

// The processors this process may run on (its affinity mask), or 0 when that cannot be read. The thread pool
// counts its threads by it (ThreadCount in Tivu/Parallel.h), the launcher the cache's share of each.
inline unsigned AffinityProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return 0;
    return static_cast<unsigned>(std::max(0, CPU_COUNT(&set)));
}

// The GLIBC_TUNABLES value (null when unset) with the cache for `processors` added, or empty when it names
// the cache already.
inline std::string TunablesWithAllocatorCache(char const* tunables, unsigned processors)
{
    std::string value = tunables ? tunables : "";
    if (value.find(AllocatorCacheTunable) != std::string::npos)
        return std::string();
    value += value.empty() ? "" : ":";
    value += std::string(AllocatorCacheTunable) + "=" + std::to_string(AllocatorCacheBlocks(processors));
    return value;
}
} // namespace tivu
