#pragma once
// The environment setting that raises the C allocator's per-thread cache of freed blocks (see
// RestartWithAllocatorCache in Tivu/Parallel.h). glibc reads it only as a process starts, so it is set before
// the program starts; header-only, so that the host's launcher sets it without loading any library.
#include <cstring>
#include <string>

namespace tivu
{
inline constexpr char AllocatorCacheTunable[] = "glibc.malloc.tcache_count";

// The GLIBC_TUNABLES value (null when unset) with the larger cache added, or empty when it names the cache
// already.
inline std::string TunablesWithAllocatorCache(char const* tunables)
{
    std::string value = tunables ? tunables : "";
    if (value.find(AllocatorCacheTunable) != std::string::npos)
        return std::string();
    value += value.empty() ? "" : ":";
    value += std::string(AllocatorCacheTunable) + "=1000";
    return value;
}
} // namespace tivu
