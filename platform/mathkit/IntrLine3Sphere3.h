#pragma once
// Find-intersection query of a line and a sphere: none, one (tangent) or two points, in increasing line
// parameter.
#include "platform/mathkit/Hypersphere.h"
#include "platform/mathkit/Line.h"

#include <array>
#include <cmath>

namespace mathkit
{

template <typename Real, typename Type0, typename Type1> class FIQuery;

template <typename Real> class FIQuery<Real, Line3<Real>, Sphere3<Real>>
{
public:
    struct Result
    {
        bool intersect = false;
        int numIntersections = 0;
        // Line parameters and points, ascending; with one intersection both entries hold it.
        std::array<Real, 2> parameter{};
        std::array<Vector<3, Real>, 2> point{};
    };

    // The direction need not be unit length (parameters are in its units); a zero direction is no line and
    // gives no intersection. Tangency is exact: a line that misses by rounding may report none.
    Result operator()(Line3<Real> const& line, Sphere3<Real> const& sphere) const
    {
        Result result;
        Vector<3, Real> const& dir = line.direction;
        Real const a = Dot(dir, dir);
        if (!(a > Real(0)))
            return result;

        // Foot of the perpendicular from the centre, and the squared half chord from there. Working with the
        // perpendicular offset rather than b^2 - ac keeps the discriminant accurate far from the origin.
        Vector<3, Real> const diff = line.origin - sphere.center;
        Real const tMid = -Dot(dir, diff) / a;
        Vector<3, Real> const offset = diff + tMid * dir;
        Real const halfChordSq = sphere.radius * sphere.radius - Dot(offset, offset);
        if (!(halfChordSq >= Real(0)))
            return result;

        result.intersect = true;
        if (halfChordSq == Real(0))
        {
            result.numIntersections = 1;
            result.parameter = {tMid, tMid};
        }
        else
        {
            Real const dt = std::sqrt(halfChordSq / a);
            result.numIntersections = 2;
            result.parameter = {tMid - dt, tMid + dt};
        }
        for (int i = 0; i < 2; ++i)
            result.point[static_cast<std::size_t>(i)] =
                line.origin + result.parameter[static_cast<std::size_t>(i)] * dir;
        return result;
    }
};

} // namespace mathkit
