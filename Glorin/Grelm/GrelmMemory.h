#pragma once
// Aligned allocation of the engine's arrays, with the failures the callers expect.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>

namespace Grelm
{
// std::bad_alloc with the text callers show to the user.
class BadAllocation : public std::bad_alloc
{
public:
    char const* what() const noexcept override { return "bad allocation"; }
};

// Bytes of count elements of elementBytes each; a size that does not fit 64 bits is a bad allocation.
inline std::size_t checkedBytes(std::int64_t count, std::size_t elementBytes)
{
    if (count < 0 ||
        static_cast<std::uint64_t>(count) > std::numeric_limits<std::size_t>::max() / elementBytes)
        throw BadAllocation();
    return static_cast<std::size_t>(count) * elementBytes;
}

// Null for 0 bytes and when memory is exhausted.
inline void* allocateAligned(std::size_t bytes, std::size_t alignment) noexcept
{
    if (bytes == 0)
        return nullptr;
    return ::operator new(bytes, std::align_val_t(alignment), std::nothrow);
}

inline void freeAligned(void* p, std::size_t alignment) noexcept
{
    if (p != nullptr)
        ::operator delete(p, std::align_val_t(alignment));
}

inline std::int64_t roundUpTo(std::int64_t n, std::int64_t block)
{
    return (n + block - 1) / block * block;
}

// Capacity of an array grown to hold need points: the old capacity doubled until it is above the need. An
// empty array would double forever: it takes the need rounded up to a block.
inline std::int64_t grownCapacity(std::int64_t capacity, std::int64_t need, std::int64_t block)
{
    if (capacity <= 0)
        return roundUpTo(need, block);
    std::int64_t next = capacity;
    do
    {
        if (next > std::numeric_limits<std::int64_t>::max() / 2)
            throw BadAllocation();
        next *= 2;
    } while (next <= need);
    return next;
}
} // namespace Grelm
