#pragma once
// A sphere (in N dimensions a hypersphere): the points at distance radius from center.
#include "platform/mathkit/Vector.h"

namespace mathkit
{

template <int N, typename Real> struct Hypersphere
{
    Hypersphere() = default;
    Hypersphere(Vector<N, Real> const& inCenter, Real inRadius) : center(inCenter), radius(inRadius) {}

    Vector<N, Real> center;
    Real radius = Real(0);
};

template <typename Real> using Sphere3 = Hypersphere<3, Real>;

} // namespace mathkit
