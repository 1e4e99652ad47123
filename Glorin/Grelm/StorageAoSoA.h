#pragma once
// Points in blocks of B for streaming with vector instructions: a block holds B values of the first
// component, then B of the second, and so on, so one vector load takes consecutive points of one component.
#include "Glorin/Grelm/GrelmMemory.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

template <typename T, std::size_t Alignment, std::size_t VectorsPerBlock, std::size_t Components = 3>
class StorageAoSoA
{
public:
    static constexpr std::size_t lanes = Alignment / sizeof(T);
    static constexpr std::int64_t blockSize = static_cast<std::int64_t>(lanes * VectorsPerBlock);
    static constexpr std::size_t components = Components;
    static constexpr std::size_t alignment = Alignment;

    template <std::size_t C> using WithComponents = StorageAoSoA<T, Alignment, VectorsPerBlock, C>;

    std::int64_t capacity = 0;
    std::int64_t count = 0;
    std::uint64_t growCount = 0;
    T* data = nullptr;

    StorageAoSoA() = default;

    // Reserves room for pointCount points rounded up to a block; throws Grelm::BadAllocation.
    explicit StorageAoSoA(std::int64_t pointCount)
    {
        if (pointCount < 0 || pointCount > std::numeric_limits<std::int64_t>::max() - blockSize)
            throw Grelm::BadAllocation();
        std::int64_t rounded = Grelm::roundUpTo(pointCount, blockSize);
        data = allocate(rounded);
        if (rounded != 0 && data == nullptr)
            throw Grelm::BadAllocation();
        capacity = rounded;
    }

    StorageAoSoA(StorageAoSoA&& other) noexcept
        : capacity(std::exchange(other.capacity, 0)), count(std::exchange(other.count, 0)),
          growCount(std::exchange(other.growCount, 0)), data(std::exchange(other.data, nullptr))
    {
    }

    StorageAoSoA& operator=(StorageAoSoA&& other) noexcept
    {
        if (this != &other)
        {
            Grelm::freeAligned(data, Alignment);
            capacity = std::exchange(other.capacity, 0);
            count = std::exchange(other.count, 0);
            growCount = std::exchange(other.growCount, 0);
            data = std::exchange(other.data, nullptr);
        }
        return *this;
    }

    StorageAoSoA(StorageAoSoA const&) = delete;
    StorageAoSoA& operator=(StorageAoSoA const&) = delete;

    ~StorageAoSoA() { Grelm::freeAligned(data, Alignment); }

    // An array of pointCount points (rounded up to a block), all in use and all 0.
    static StorageAoSoA zeroed(std::int64_t pointCount)
    {
        StorageAoSoA array(pointCount);
        array.count = array.capacity;
        if (array.data != nullptr)
            std::memset(array.data, 0, static_cast<std::size_t>(array.capacity) * Components * sizeof(T));
        return array;
    }

    static std::size_t indexOf(std::int64_t point, std::size_t component)
    {
        return static_cast<std::size_t>(point / blockSize) * (blockSize * Components) +
               component * blockSize + static_cast<std::size_t>(point % blockSize);
    }

    T& at(std::int64_t point, std::size_t component) { return data[indexOf(point, component)]; }
    T at(std::int64_t point, std::size_t component) const { return data[indexOf(point, component)]; }

    // First value of component c in block b; lanes follow consecutively.
    T const* block(std::int64_t b, std::size_t component) const
    {
        return data + static_cast<std::size_t>(b) * (blockSize * Components) + component * blockSize;
    }

    // Makes room for n more points, zeroes the padding up to the next block and answers the first index.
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

    // Doubles the capacity until it is above the need.
    void grow(std::int64_t need)
    {
        std::int64_t const next = Grelm::grownCapacity(capacity, need, blockSize);
        T* fresh = allocate(next);
        if (fresh == nullptr)
            throw std::runtime_error("Grelm: out of memory");
        if (count > 0)
            std::memcpy(fresh, data, static_cast<std::size_t>(count) * Components * sizeof(T));
        Grelm::freeAligned(data, Alignment);
        data = fresh;
        capacity = next;
        ++growCount;
    }

private:
    static T* allocate(std::int64_t points)
    {
        return static_cast<T*>(
            Grelm::allocateAligned(Grelm::checkedBytes(points, Components * sizeof(T)), Alignment));
    }
};
