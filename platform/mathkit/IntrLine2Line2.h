#pragma once
// Intersection of two 2-D lines. Parallelism is decided exactly, by a zero perpendicular dot product, so the
// answer never depends on a threshold; the parameters are in the units of each line's own direction.
#include "platform/mathkit/Line.h"

#include <limits>

namespace mathkit
{

template <typename Real> class FIQuery<Real, Line2<Real>, Line2<Real>>
{
public:
    struct Result
    {
        bool intersect = false;
        // 0: parallel and distinct; 1: one point; the largest int: the same line.
        int numIntersections = 0;
        std::array<Real, 2> line0Parameter{};
        std::array<Real, 2> line1Parameter{};
        Vector<2, Real> point{};
    };

    Result operator()(Line2<Real> const& line0, Line2<Real> const& line1) const
    {
        Result result;
        Vector<2, Real> diff = line1.origin - line0.origin;
        Real dotD0PerpD1 = DotPerp(line0.direction, line1.direction);
        if (dotD0PerpD1 != Real(0))
        {
            Real s0 = DotPerp(diff, line1.direction) / dotD0PerpD1;
            Real s1 = DotPerp(diff, line0.direction) / dotD0PerpD1;
            result.intersect = true;
            result.numIntersections = 1;
            result.line0Parameter = {s0, s0};
            result.line1Parameter = {s1, s1};
            result.point = line0.origin + line0.direction * s0;
            return result;
        }
        // Parallel: the same line when the origins' offset is parallel to the directions too.
        Normalize(diff);
        if (DotPerp(diff, line1.direction) == Real(0))
        {
            Real const inf = std::numeric_limits<Real>::infinity();
            result.intersect = true;
            result.numIntersections = std::numeric_limits<int>::max();
            result.line0Parameter = {-inf, inf};
            result.line1Parameter = {-inf, inf};
        }
        return result;
    }
};

} // namespace mathkit
