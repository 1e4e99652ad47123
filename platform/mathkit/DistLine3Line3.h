#pragma once
// Distance and closest points of two 3-D lines with unit directions.
#include "platform/mathkit/Line.h"

namespace mathkit
{

template <typename Real> class DCPQuery<Real, Line3<Real>, Line3<Real>>
{
public:
    struct Result
    {
        Real distance = Real(0);
        Real sqrDistance = Real(0);
        std::array<Real, 2> parameter{};
        std::array<Vector<3, Real>, 2> closestPoint{};
    };

    Result operator()(Line3<Real> const& line0, Line3<Real> const& line1) const
    {
        Result result;
        Vector<3, Real> diff = line0.origin - line1.origin;
        Real a01 = -Dot(line0.direction, line1.direction);
        Real b0 = Dot(diff, line0.direction);
        // 1 − a01² formed as the squared sine, which keeps its accuracy for nearly parallel lines.
        Vector<3, Real> cross = Cross(line0.direction, line1.direction);
        Real det = Dot(cross, cross);
        Real s0, s1;
        if (det > Real(0))
        {
            Real b1 = -Dot(diff, line1.direction);
            s0 = (a01 * b1 - b0) / det;
            s1 = (a01 * b0 - b1) / det;
        }
        else
        {
            // Parallel: any pair of opposite points; take the foot of line 1's origin on line 0.
            s0 = -b0;
            s1 = Real(0);
        }
        result.parameter = {s0, s1};
        result.closestPoint[0] = line0.origin + line0.direction * s0;
        result.closestPoint[1] = line1.origin + line1.direction * s1;
        diff = result.closestPoint[0] - result.closestPoint[1];
        result.sqrDistance = Dot(diff, diff);
        result.distance = Length(diff);
        return result;
    }
};

} // namespace mathkit
