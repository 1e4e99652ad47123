#pragma once
// What a storage collects and finalize hands on: five point arrays and the path and group records.
#include <cstdint>
#include <vector>

struct PathRecord
{
    std::int64_t start;       // index of the path's first point
    std::int64_t paddedCount; // points reserved for the path, a whole number of blocks
    std::int64_t count;       // real points
};
static_assert(sizeof(PathRecord) == 24);

template <typename PointArray> struct StoredPaths
{
    PointArray position; // the point's position
    PointArray second;   // kept, not evaluated
    PointArray up;       // the bead's up vector (the tool axis)
    PointArray fourth;   // kept, not evaluated
    PointArray bead;     // bead width, bead height and ctwDist of the point's path
    std::vector<PathRecord> paths;
    std::vector<std::int64_t> groupEnds;
};
