/*
 * Trims a buffer to the whole 2 MiB blocks inside it for the system's advice, then touches it from
 * several threads in chunks of that size. The advice goes first so that it is in force at the
 * first write.
 */
#include "Tivu/LargeBuffer.h"

#include "Tivu/Parallel.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

namespace tivu
{
void AdviseLargePages(void const* data, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    std::uintptr_t const large = std::uintptr_t(2) << 20;
    std::uintptr_t const start = reinterpret_cast<std::uintptr_t>(data);
    // The start rounds up and the end down, so memory outside the buffer is never advised: a
    // buffer from 3 to 9 MiB gives 4 to 8.
    std::uintptr_t const first = (start + large - 1) & ~(large - 1);
    std::uintptr_t const end = (start + bytes) & ~(large - 1);
    if (data && end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

void PrepareLargeBuffer(void* data, std::size_t bytes)
{
    AdviseLargePages(data, bytes);
    std::size_t const chunk = std::size_t(2) << 20;
    // Below a few chunks the threads cost more than the pages.
    if (!data || bytes < 4 * chunk)
        return;
    // Volatile keeps the compiler from dropping the stores.
    volatile unsigned char* const first = static_cast<unsigned char*>(data);
    ParallelForEach((bytes + chunk - 1) / chunk,
                    [&](std::size_t c)
                    {
                        std::size_t const end = std::min(bytes, (c + 1) * chunk);
                        for (std::size_t at = c * chunk; at < end; at += 4096)
                            first[at] = 0;
                    });
}
} // namespace tivu
