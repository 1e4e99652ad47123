#pragma once
// What the point layouts share: the owned aligned buffer, its sizing, moving and growth. Derived supplies
// at(point, component) and copyInto(fresh, freshCapacity), the two steps where the layouts differ.
#include "Glorin/Grelm/GrelmMemory.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace Grelm
{
template <typename Derived, typename T, std::size_t Alignment, std::int64_t BlockSize, std::size_t Components>
class PointStorage
{
public:
    static constexpr std::int64_t blockSize = BlockSize;
    static constexpr std::size_t components = Components;
    static constexpr std::size_t alignment = Alignment;

    std::int64_t capacity = 0;
    std::int64_t count = 0;
    std::uint64_t growCount = 0;
    T* data = nullptr;

    PointStorage() = default;

    // Reserves room for pointCount points rounded up to a block; throws Grelm::BadAllocation.
    explicit PointStorage(std::int64_t pointCount)
    {
        if (pointCount < 0 || pointCount > std::numeric_limits<std::int64_t>::max() - BlockSize)
            throw BadAllocation();
        std::int64_t rounded = roundUpTo(pointCount, BlockSize);
        data = allocate(rounded);
        if (rounded != 0 && data == nullptr)
            throw BadAllocation();
        capacity = rounded;
    }

    PointStorage(PointStorage&& other) noexcept
        : capacity(std::exchange(other.capacity, 0)), count(std::exchange(other.count, 0)),
          growCount(std::exchange(other.growCount, 0)), data(std::exchange(other.data, nullptr))
    {
    }

    PointStorage& operator=(PointStorage&& other) noexcept
    {
        if (this != &other)
        {
            freeAligned(data, Alignment);
            capacity = std::exchange(other.capacity, 0);
            count = std::exchange(other.count, 0);
            growCount = std::exchange(other.growCount, 0);
            data = std::exchange(other.data, nullptr);
        }
        return *this;
    }

    PointStorage(PointStorage const&) = delete;
    PointStorage& operator=(PointStorage const&) = delete;

    ~PointStorage() { freeAligned(data, Alignment); }

    // Makes room for n more points, zeroes the padding up to the next block and answers the first index.
    std::int64_t reserve(std::int64_t n)
    {
        if (capacity < count + n)
            grow(count + n);
        std::int64_t start = count;
        std::int64_t padded = roundUpTo(n, BlockSize);
        for (std::int64_t i = start + n; i < start + padded; ++i)
        {
            for (std::size_t c = 0; c < Components; ++c)
                self().at(i, c) = T(0);
        }
        count += padded;
        return start;
    }

    // Doubles the capacity until it is above the need; the layout moves its points into the new buffer.
    void grow(std::int64_t need)
    {
        std::int64_t const next = grownCapacity(capacity, need, BlockSize);
        T* fresh = allocate(next);
        if (fresh == nullptr)
            throw std::runtime_error("Grelm: out of memory");
        if (count > 0)
            self().copyInto(fresh, next);
        freeAligned(data, Alignment);
        data = fresh;
        capacity = next;
        ++growCount;
    }

protected:
    static T* allocate(std::int64_t points)
    {
        return static_cast<T*>(allocateAligned(checkedBytes(points, Components * sizeof(T)), Alignment));
    }

private:
    Derived& self() { return static_cast<Derived&>(*this); }
};
} // namespace Grelm
