#pragma once
// Lines and segments of the math kit. A line is an origin and a direction (unit length where a query asks for
// it); a segment is its two end points.
#include "platform/mathkit/Vector.h"

namespace mathkit
{

template <int N, typename Real> class Line
{
public:
    // The x axis through the origin.
    Line() : origin{}, direction{} { direction[0] = Real(1); }
    Line(Vector<N, Real> const& inOrigin, Vector<N, Real> const& inDirection)
        : origin(inOrigin), direction(inDirection)
    {
    }

    Vector<N, Real> origin;
    Vector<N, Real> direction;
};

template <int N, typename Real> class Segment
{
public:
    Segment() : p{} {}
    Segment(Vector<N, Real> const& p0, Vector<N, Real> const& p1) : p{p0, p1} {}

    // Centre, unit direction from p[0] to p[1] and half length; a zero-length segment has the zero direction.
    void GetCenteredForm(Vector<N, Real>& center, Vector<N, Real>& direction, Real& extent) const
    {
        center = (p[0] + p[1]) * Real(0.5);
        direction = p[1] - p[0];
        extent = Real(0.5) * Normalize(direction);
    }

    std::array<Vector<N, Real>, 2> p;
};

template <typename Real> using Line2 = Line<2, Real>;
template <typename Real> using Line3 = Line<3, Real>;
template <typename Real> using Segment2 = Segment<2, Real>;
template <typename Real> using Segment3 = Segment<3, Real>;

// Queries between two objects, specialised per pair of types: find-intersection and distance/closest-point.
template <typename Real, typename Type0, typename Type1> class FIQuery;
template <typename Real, typename Type0, typename Type1> class DCPQuery;

} // namespace mathkit
