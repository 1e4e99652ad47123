#include "Tivu/LargeBuffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace tivu
{
void AdviseLargePages(void const* data, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    std::uintptr_t const large = std::uintptr_t(2) << 20;
    std::uintptr_t const start = reinterpret_cast<std::uintptr_t>(data);
    std::uintptr_t const first = (start + large - 1) & ~(large - 1);
    std::uintptr_t const end = (start + bytes) & ~(large - 1);
    if (data && end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}
} // namespace tivu
