#pragma once
// Intersection of two 2-D segments in their centred form. A crossing of the carrier lines counts when it lies
// within each segment's half length plus a small allowance, so a crossing a rounding error beyond an end is
// still found; collinear segments that overlap along a stretch report both ends of the overlap.
#include "platform/mathkit/Line.h"

namespace mathkit
{

template <typename Real> class FIQuery<Real, Segment2<Real>, Segment2<Real>>
{
public:
    struct Result
    {
        bool intersect = false;
        // 0, 1, or 2 for a collinear overlap along a stretch.
        int numIntersections = 0;
        std::array<Vector<2, Real>, 2> point{};
    };

    explicit FIQuery(Real endAllowance = Real(1e-8)) : m_endAllowance(endAllowance) {}

    Result operator()(Segment2<Real> const& segment0, Segment2<Real> const& segment1) const
    {
        Vector<2, Real> c0, d0, c1, d1;
        Real e0, e1;
        segment0.GetCenteredForm(c0, d0, e0);
        segment1.GetCenteredForm(c1, d1, e1);
        if (e0 == Real(0))
            return PointOnSegment(c0, c1, d1, e1);
        if (e1 == Real(0))
            return PointOnSegment(c1, c0, d0, e0);

        Result result;
        Vector<2, Real> diff = c1 - c0;
        Real dotD0PerpD1 = DotPerp(d0, d1);
        if (dotD0PerpD1 != Real(0))
        {
            Real s0 = DotPerp(diff, d1) / dotD0PerpD1;
            Real s1 = DotPerp(diff, d0) / dotD0PerpD1;
            if (std::fabs(s0) <= e0 + m_endAllowance && std::fabs(s1) <= e1 + m_endAllowance)
            {
                result.intersect = true;
                result.numIntersections = 1;
                result.point[0] = c0 + d0 * s0;
            }
            return result;
        }
        if (DotPerp(diff, d0) != Real(0))
            return result; // parallel, distinct
        // Collinear: segment 1 as an interval on segment 0's line, clipped to [-e0, e0].
        Real centre = Dot(d0, diff);
        Real reach = e1 * std::fabs(Dot(d0, d1));
        Real lo = std::max(-e0, centre - reach);
        Real hi = std::min(e0, centre + reach);
        if (lo > hi + m_endAllowance)
            return result;
        result.intersect = true;
        if (hi - lo > m_endAllowance)
        {
            result.numIntersections = 2;
            result.point[0] = c0 + d0 * lo;
            result.point[1] = c0 + d0 * hi;
        }
        else
        {
            result.numIntersections = 1;
            result.point[0] = c0 + d0 * (Real(0.5) * (lo + hi));
        }
        return result;
    }

private:
    // A segment that has shrunk to the point p meets the other where p lies on it.
    Result PointOnSegment(Vector<2, Real> const& p, Vector<2, Real> const& c, Vector<2, Real> const& d,
                          Real e) const
    {
        Result result;
        Vector<2, Real> diff = p - c;
        Real s = Dot(diff, d);
        Vector<2, Real> off = diff - d * s;
        if (std::fabs(s) <= e + m_endAllowance && Length(off) <= m_endAllowance)
        {
            result.intersect = true;
            result.numIntersections = 1;
            result.point[0] = p;
        }
        return result;
    }

    Real m_endAllowance;
};

} // namespace mathkit
