#pragma once
// Points in blocks of B for streaming with vector instructions: a block holds B values of the first
// component, then B of the second, and so on, so one vector load takes consecutive points of one component.
#include "Glorin/Grelm/PointStorage.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

template <typename T, std::size_t Alignment, std::size_t VectorsPerBlock, std::size_t Components = 3>
class StorageAoSoA
    : public Grelm::PointStorage<StorageAoSoA<T, Alignment, VectorsPerBlock, Components>, T, Alignment,
                                 static_cast<std::int64_t>(Alignment / sizeof(T) * VectorsPerBlock), Components>
{
    using Base = Grelm::PointStorage<StorageAoSoA, T, Alignment,
                                     static_cast<std::int64_t>(Alignment / sizeof(T) * VectorsPerBlock), Components>;
    friend Base;

public:
    static constexpr std::size_t lanes = Alignment / sizeof(T);
    using Base::blockSize;
    using Base::capacity;
    using Base::count;
    using Base::data;

    template <std::size_t C> using WithComponents = StorageAoSoA<T, Alignment, VectorsPerBlock, C>;

    StorageAoSoA() = default;
    using Base::Base;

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

private:
    // Blocks do not depend on the capacity: the points move in one copy.
    void copyInto(T* fresh, std::int64_t) const
    {
        std::memcpy(fresh, data, static_cast<std::size_t>(count) * Components * sizeof(T));
    }
};
