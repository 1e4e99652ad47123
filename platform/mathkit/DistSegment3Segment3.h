/*
 * Finds the closest points of two segments by minimising the squared distance over both
 * parameters, each held to 0 .. 1. Segments of no length are split off first, so the divisions
 * that follow have positive divisors.
 */
#pragma once
// Distance and closest points of two 3-D segments. Parameters run from 0 at p[0] to 1 at p[1]; a segment of
// no length is its one point.
#include "platform/mathkit/Line.h"

namespace mathkit
{

template <typename Real> class DCPQuery<Real, Segment3<Real>, Segment3<Real>>
{
public:
    struct Result
    {
        Real distance = Real(0);
        Real sqrDistance = Real(0);
        std::array<Real, 2> parameter{};
        std::array<Vector<3, Real>, 2> closestPoint{};
    };

    Result operator()(Segment3<Real> const& segment0, Segment3<Real> const& segment1) const
    {
        Vector<3, Real> const d0 = segment0.p[1] - segment0.p[0];
        Vector<3, Real> const d1 = segment1.p[1] - segment1.p[0];
        Vector<3, Real> const r = segment0.p[0] - segment1.p[0];
        Real const a = Dot(d0, d0);
        Real const e = Dot(d1, d1);
        Real const f = Dot(d1, r);
        Real s = Real(0), t = Real(0);
        // Segment 0 is a point, so s stays 0 and the point is projected onto segment 1. If both
        // are points, t stays 0 too.
        if (a == Real(0))
        {
            if (e > Real(0))
                t = Clamp(f / e);
        }
        else
        {
            Real const c = Dot(d0, r);
            if (e == Real(0))
            {
                s = Clamp(-c / a);
            }
            else
            {
                Real const b = Dot(d0, d1);
                Real const denom = a * e - b * b;
                // Parallel segments: any s serves, the clamped t below then finds the nearest partner.
                s = denom > Real(0) ? Clamp((b * f - c * e) / denom) : Real(0);
                // The best t for the clamped s. If it falls outside the segment, t moves to that
                // end and s is solved again for it. For (0,0,0)-(4,0,0) and (1,3,0)-(1,1,0), s is
                // 0.25 and t is 1.5, so t becomes 1, s stays 0.25 and the distance is 1.
                t = (b * s + f) / e;
                if (t < Real(0))
                {
                    t = Real(0);
                    s = Clamp(-c / a);
                }
                else if (t > Real(1))
                {
                    t = Real(1);
                    s = Clamp((b - c) / a);
                }
            }
        }
        Result result;
        result.parameter = {s, t};
        result.closestPoint[0] = segment0.p[0] + d0 * s;
        result.closestPoint[1] = segment1.p[0] + d1 * t;
        Vector<3, Real> const diff = result.closestPoint[0] - result.closestPoint[1];
        result.sqrDistance = Dot(diff, diff);
        result.distance = Length(diff);
        return result;
    }

private:
    static Real Clamp(Real v) { return v < Real(0) ? Real(0) : (v > Real(1) ? Real(1) : v); }
};

} // namespace mathkit
