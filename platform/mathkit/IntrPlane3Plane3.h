#pragma once
// Find-intersection query of two planes: a line, the whole plane when they coincide, or nothing when they are
// parallel and apart.
#include "platform/mathkit/Hyperplane.h"
#include "platform/mathkit/Line.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mathkit
{

template <typename Real, typename Type0, typename Type1> class FIQuery;

template <typename Real> class FIQuery<Real, Plane3<Real>, Plane3<Real>>
{
public:
    struct Result
    {
        bool intersect = false;
        // True for a line of intersection, false for coincident planes (and for no intersection).
        bool isLine = false;
        // The line: its direction is unit length and along Cross(normal0, normal1).
        Line3<Real> line;
        // The common plane when the planes coincide (the first plane as given).
        Plane3<Real> plane;
    };

    // The normals need not be unit length; a zero normal makes no plane and gives no intersection. Normals
    // whose directions differ by no more than rounding (sine of the angle within a few ulps) count as
    // parallel, so that rounding noise never produces a line at an absurd distance.
    Result operator()(Plane3<Real> const& plane0, Plane3<Real> const& plane1) const
    {
        Result result;
        Vector<3, Real> const& n0 = plane0.normal;
        Vector<3, Real> const& n1 = plane1.normal;
        Real const len0 = Length(n0);
        Real const len1 = Length(n1);
        if (!(len0 > Real(0)) || !(len1 > Real(0)))
            return result;

        Vector<3, Real> const dir = Cross(n0, n1);
        Real const dirLength = Length(dir);
        Real const parallelTol = Real(8) * std::numeric_limits<Real>::epsilon() * len0 * len1;
        if (dirLength <= parallelTol)
        {
            // Parallel: they coincide when their signed distances from the origin agree.
            Real const d0 = plane0.constant / len0;
            Real const d1 = (Dot(n0, n1) >= Real(0) ? plane1.constant : -plane1.constant) / len1;
            Real const scale = std::max({Real(1), std::fabs(d0), std::fabs(d1)});
            if (std::fabs(d0 - d1) <= Real(8) * std::numeric_limits<Real>::epsilon() * scale)
            {
                result.intersect = true;
                result.plane = plane0;
            }
            return result;
        }

        // The point of the line nearest the origin lies in the span of the normals:
        // p = (c0 (n1 x d) + c1 (d x n0)) / |d|^2 with d = n0 x n1.
        Real const invSq = Real(1) / Dot(dir, dir);
        result.line.origin =
            (plane0.constant * invSq) * Cross(n1, dir) + (plane1.constant * invSq) * Cross(dir, n0);
        result.line.direction = dir;
        Normalize(result.line.direction);
        result.intersect = true;
        result.isLine = true;
        return result;
    }
};

} // namespace mathkit
