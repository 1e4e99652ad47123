#pragma once
// A plane (in N dimensions a hyperplane): the points x with Dot(normal, x) == constant.
#include "platform/mathkit/Vector.h"

namespace mathkit
{

template <int N, typename Real> struct Hyperplane
{
    Hyperplane() = default;
    Hyperplane(Vector<N, Real> const& inNormal, Real inConstant) : normal(inNormal), constant(inConstant) {}
    // The plane with this normal through the point.
    Hyperplane(Vector<N, Real> const& inNormal, Vector<N, Real> const& point)
        : normal(inNormal), constant(Dot(inNormal, point))
    {
    }

    Vector<N, Real> normal;
    Real constant = Real(0);
};

template <typename Real> using Plane3 = Hyperplane<3, Real>;

} // namespace mathkit
