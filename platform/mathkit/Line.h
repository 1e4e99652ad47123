#pragma once
// A line of the math kit: the points origin + t * direction for every real t.
#include "platform/mathkit/Vector.h"

namespace mathkit
{

template <int N, typename Real> struct Line
{
    Line() = default;
    Line(Vector<N, Real> const& inOrigin, Vector<N, Real> const& inDirection)
        : origin(inOrigin), direction(inDirection)
    {
    }

    Vector<N, Real> origin;
    Vector<N, Real> direction;
};

template <typename Real> using Line2 = Line<2, Real>;
template <typename Real> using Line3 = Line<3, Real>;

} // namespace mathkit
