#pragma once
// What a merged operation keeps: the operations in merge order and the optional Z limits of the merge.
#include <cstdint>
#include <vector>

struct ConcurrentOpParams
{
    std::vector<int32_t> opIds;
    double lowerZ = 0.0;
    double upperZ = 0.0;
    bool applyZLimits = false;

    bool operator==(ConcurrentOpParams const&) const = default;
};
