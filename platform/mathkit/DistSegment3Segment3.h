#pragma once
// Distance and closest points of two 3-D segments; degenerate (point) segments are allowed.
#include "platform/mathkit/Line.h"

#include <algorithm>

namespace mathkit
{

template <typename Real> class DCPQuery<Real, Segment3<Real>, Segment3<Real>>
{
public:
    struct Result
    {
        Real distance = Real(0);
        Real sqrDistance = Real(0);
        // 0 at p[0], 1 at p[1] of each segment.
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
        if (a <= Real(0) && e <= Real(0))
        {
            // Both are points.
        }
        else if (a <= Real(0))
        {
            t = std::clamp(f / e, Real(0), Real(1));
        }
        else
        {
            Real const c = Dot(d0, r);
            if (e <= Real(0))
            {
                s = std::clamp(-c / a, Real(0), Real(1));
            }
            else
            {
                Real const b = Dot(d0, d1);
                // a·e − b², formed as the squared cross product for accuracy with nearly parallel segments.
                Vector<3, Real> const cross = Cross(d0, d1);
                Real const denom = Dot(cross, cross);
                s = denom > Real(0) ? std::clamp((b * f - c * e) / denom, Real(0), Real(1)) : Real(0);
                t = (b * s + f) / e;
                if (t < Real(0))
                {
                    t = Real(0);
                    s = std::clamp(-c / a, Real(0), Real(1));
                }
                else if (t > Real(1))
                {
                    t = Real(1);
                    s = std::clamp((b - c) / a, Real(0), Real(1));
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
};

} // namespace mathkit
