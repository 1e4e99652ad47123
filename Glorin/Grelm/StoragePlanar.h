#pragma once
// Points of the OpenCL back end's storage: all x-values, then all y-values, then all z-values (stride =
// capacity), in blocks of 16 points.
#include "Glorin/Grelm/GrelmMemory.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

template <typename T, std::size_t Components = 3> class StoragePlanar
{
public:
    static constexpr std::int64_t blockSize = 16;
    static constexpr std::size_t components = Components;
    static constexpr std::size_t alignment = 64;

    std::int64_t capacity = 0;
    std::int64_t count = 0;
    std::uint64_t growCount = 0;
    T* data = nullptr;

    StoragePlanar() = default;

    explicit StoragePlanar(std::int64_t pointCount)
    {
        if (pointCount < 0 || pointCount > std::numeric_limits<std::int64_t>::max() - blockSize)
            throw Grelm::BadAllocation();
        std::int64_t rounded = Grelm::roundUpTo(pointCount, blockSize);
        data = allocate(rounded);
        if (rounded != 0 && data == nullptr)
            throw Grelm::BadAllocation();
        capacity = rounded;
    }

    StoragePlanar(StoragePlanar&& other) noexcept
        : capacity(std::exchange(other.capacity, 0)), count(std::exchange(other.count, 0)),
          growCount(std::exchange(other.growCount, 0)), data(std::exchange(other.data, nullptr))
    {
    }

    StoragePlanar& operator=(StoragePlanar&& other) noexcept
    {
        if (this != &other)
        {
            Grelm::freeAligned(data, alignment);
            capacity = std::exchange(other.capacity, 0);
            count = std::exchange(other.count, 0);
            growCount = std::exchange(other.growCount, 0);
            data = std::exchange(other.data, nullptr);
        }
        return *this;
    }

    StoragePlanar(StoragePlanar const&) = delete;
    StoragePlanar& operator=(StoragePlanar const&) = delete;
    ~StoragePlanar() { Grelm::freeAligned(data, alignment); }

    T& at(std::int64_t point, std::size_t component)
    {
        return data[component * static_cast<std::size_t>(capacity) + static_cast<std::size_t>(point)];
    }

    std::int64_t reserve(std::int64_t n)
    {
        if (capacity < count + n)
            grow(count + n);
        std::int64_t start = count;
        std::int64_t padded = Grelm::roundUpTo(n, blockSize);
        for (std::int64_t i = start + n; i < start + padded; ++i)
        {
            for (std::size_t c = 0; c < Components; ++c)
                at(i, c) = T(0);
        }
        count += padded;
        return start;
    }

    // Same growth rule as the block layout; the planes move to their new stride.
    void grow(std::int64_t need)
    {
        std::int64_t const next = Grelm::grownCapacity(capacity, need, blockSize);
        T* fresh = allocate(next);
        if (fresh == nullptr)
            throw std::runtime_error("Grelm: out of memory");
        for (std::size_t c = 0; c < Components && count > 0; ++c)
        {
            std::memcpy(fresh + c * static_cast<std::size_t>(next),
                        data + c * static_cast<std::size_t>(capacity),
                        static_cast<std::size_t>(count) * sizeof(T));
        }
        Grelm::freeAligned(data, alignment);
        data = fresh;
        capacity = next;
        ++growCount;
    }

private:
    static T* allocate(std::int64_t points)
    {
        return static_cast<T*>(
            Grelm::allocateAligned(Grelm::checkedBytes(points, Components * sizeof(T)), alignment));
    }
};
