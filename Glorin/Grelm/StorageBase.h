/*
 * Gathers paths point by point into five parallel arrays, so one index means the same point in
 * each, and notes beside them where every path and group ends. Paths are added first, a group is
 * closed after its paths, and finalize moves the whole collection out and leaves the storage
 * empty.
 */
#pragma once
// The storage object: collects the points of every deposition path in the back end's layout until finalize
// hands them to a parameters object.
#include "Glorin/Grelm/GrelmInterfaces.h"
#include "Glorin/Grelm/StoredPaths.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>

template <typename Parameters> class StorageBase : public Implements<IGrelmStorage, IGrelmStorageFinalizable>
{
public:
    using PointArray = typename Parameters::PointArray;

    // pointCount is room per array, not points in use: the counts stay 0, and reserve grows an
    // array that runs out.
    explicit StorageBase(std::int64_t pointCount)
        : stored{PointArray(pointCount),
                 PointArray(pointCount),
                 PointArray(pointCount),
                 PointArray(pointCount),
                 PointArray(pointCount),
                 {},
                 {}}
    {
    }

    void addPath(PathBatch const& batch) override
    {
        std::int64_t const n = static_cast<std::int64_t>(batch.points.size());
        // An empty batch may lack a context, since the loop that reads it never runs; it still
        // leaves a record with count 0, so isEmpty turns false.
        if (n > 0 && batch.context == nullptr)
            throw std::invalid_argument("Grelm: a path without a bead");
        std::int64_t const start = stored.position.count;
        PointArray* arrays[] = {&stored.position, &stored.second, &stored.up, &stored.fourth, &stored.bead};
        std::int64_t padded = 0;
        // All reserving comes before the writing, as growth replaces the buffer. With blocks of
        // 16, a path of 20 points advances count by 32, so padded is 32 and the next path starts
        // on a block boundary.
        for (PointArray* array : arrays)
        {
            array->reserve(n);
            padded = array->count - start;
        }
        for (std::int64_t j = 0; j < n; ++j)
        {
            PathPoint const& p = batch.points[static_cast<std::size_t>(j)];
            for (std::size_t c = 0; c < 3; ++c)
            {
                stored.position.at(start + j, c) = static_cast<float>(p[0][c]);
                stored.second.at(start + j, c) = static_cast<float>(p[1][c]);
                stored.up.at(start + j, c) = static_cast<float>(p[2][c]);
                stored.fourth.at(start + j, c) = static_cast<float>(p[3][c]);
            }
            stored.bead.at(start + j, 0) = static_cast<float>(batch.context->width);
            stored.bead.at(start + j, 1) = static_cast<float>(batch.context->height);
            stored.bead.at(start + j, 2) = static_cast<float>(batch.context->ctwDist);
        }
        stored.paths.push_back({start, padded, n});
    }

    bool isEmpty() const override { return stored.paths.empty(); }

    // Stores an exclusive end index into paths: groups of 3 and then 2 paths give 3 and 5.
    void endGroup() override { stored.groupEnds.push_back(static_cast<std::int64_t>(stored.paths.size())); }

    // The storage keeps nothing afterwards, also when making the parameters object fails.
    std::unique_ptr<ITivuUnknown> finalize() override
    {
        StoredPaths<PointArray> moved = std::move(stored);
        // A moved-from vector need not be empty, so the reset is what makes isEmpty true again.
        stored = StoredPaths<PointArray>{};
        return Parameters::make(std::move(moved));
    }

private:
    StoredPaths<PointArray> stored;
};
