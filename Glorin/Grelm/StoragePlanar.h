#pragma once
// Points of the OpenCL back end's storage: all x-values, then all y-values, then all z-values (stride =
// capacity), in blocks of 16 points.
#include "Glorin/Grelm/PointStorage.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

template <typename T, std::size_t Components = 3>
class StoragePlanar : public Grelm::PointStorage<StoragePlanar<T, Components>, T, 64, 16, Components>
{
    using Base = Grelm::PointStorage<StoragePlanar, T, 64, 16, Components>;
    friend Base;

public:
    using Base::capacity;
    using Base::count;
    using Base::data;

    StoragePlanar() = default;
    using Base::Base;

    T& at(std::int64_t point, std::size_t component)
    {
        return data[component * static_cast<std::size_t>(capacity) + static_cast<std::size_t>(point)];
    }

private:
    // Same growth rule as the block layout; the planes move to their new stride.
    void copyInto(T* fresh, std::int64_t freshCapacity) const
    {
        for (std::size_t c = 0; c < Components; ++c)
        {
            std::memcpy(fresh + c * static_cast<std::size_t>(freshCapacity),
                        data + c * static_cast<std::size_t>(capacity),
                        static_cast<std::size_t>(count) * sizeof(T));
        }
    }
};
