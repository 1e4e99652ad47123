#include "MCTivu/CurveSampling.h"

#include "Tivu/ArcEnt.h"
#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Planes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// n = L / d truncated; n segments when they cover the length within 1e-5, else n + 1.
int64_t SampleSegmentCount(double length, double step)
{
    double const n = std::trunc(length / step);
    return static_cast<int64_t>(std::fabs(n * step - length) < 1e-5 ? n : n + 1.0);
}

VectorEnt ToVector(P3D const& p)
{
    return VectorEnt(p.x, p.y, p.z);
}

VectorEnt SplinePointAt(ent const& spline, double t)
{
    P3D p;
    pt_on_ent_from_t(spline, t, p);
    return ToVector(p);
}

// A span is halved at most this often: past it the span's end point is taken as it is.
constexpr int kMaxSpanHalvings = 20;

// The span refined while its chord height exceeds the tolerance; `depth` halvings made it.
void SplitSpan(ent const& spline, double tolerance, PointList& points, double ta, double tb, int depth)
{
    for (;;)
    {
        if (depth >= kMaxSpanHalvings)
            break;
        double const tm = 0.5 * (ta + tb);
        VectorEnt const pa = SplinePointAt(spline, ta), pb = SplinePointAt(spline, tb);
        VectorEnt const pm = SplinePointAt(spline, tm);
        VectorEnt const chordMiddle((pa.x + pb.x) * 0.5, (pa.y + pb.y) * 0.5, (pa.z + pb.z) * 0.5);
        if (!((chordMiddle - pm).Length() > tolerance))
            break;
        // The first half at one halving more; the second half, also halved once more, continues here.
        ++depth;
        SplitSpan(spline, tolerance, points, ta, tm, depth);
        ta = tm;
    }
    points.Add(SplinePointAt(spline, tb));
}
} // namespace

PointList MCLineEntToPoints(ent const& line, double maxStep)
{
    VectorEnt const p1 = ToVector(line.u.li.e1), p2 = ToVector(line.u.li.e2);
    double const length = (p2 - p1).Length();
    PointList points;
    if (!(maxStep > 0.0) || maxStep > length || std::fabs(maxStep - length) < 1e-8)
    {
        points.Add(p1);
        points.Add(p2);
        return points;
    }
    int64_t const n = SampleSegmentCount(length, maxStep);
    for (int64_t k = 0; k < n; ++k)
        points.Add(p1 + (p2 - p1) * (static_cast<double>(k) / static_cast<double>(n)));
    points.Add(p2);
    return points;
}

PointList MCArcEntToPoints(ent const& arc, double chordTolerance, double maxStep)
{
    arc_geom const& a = arc.u.ar;
    double const r = a.r, h = chordTolerance, sweep = a.sw;
    double const start = NormalizeAngle(a.sa);
    VectorEnt const centre = ToVector(a.c);
    double const chord = 2.0 * std::sqrt(r * r - (r - h) * (r - h));
    double const length = std::fabs(sweep * r);
    double step = maxStep;
    if (step > length || std::fabs(step - length) < 1e-5)
        step = length;

    PointList points;
    if (maxStep > 0.0 && chord > step)
    {
        int64_t const n = SampleSegmentCount(length, step);
        for (int64_t k = 0; k <= n; ++k)
        {
            double x = 0.0, y = 0.0;
            centre.PointOnCircle(r, NormalizeAngle(start + sweep * static_cast<double>(k) / static_cast<double>(n)),
                                 x, y);
            points.Add(VectorEnt(x, y, centre.z));
        }
    }
    else
    {
        ArcEnt(r, centre, start, sweep).Linearise(h, points);
    }
    if (a.view != 1)
        for (VectorEnt& p : points.Points())
        {
            P3D world;
            view_to_world(P3D{p.x, p.y, p.z}, a.view, world);
            p = ToVector(world);
        }
    return points;
}

PointList MCSplineEntToPoints(ent const& spline, double chordTolerance, double maxStep)
{
    double t0 = 0.0, t1 = 1.0;
    if (spline.kind == EntKind::Spline || spline.kind == EntKind::Nurbs)
    {
        t0 = spline.u.sp.t0;
        t1 = spline.u.sp.t1;
    }
    double const length = length_ent(spline);
    double step = maxStep > 0.0 ? maxStep : length;
    double const n = step > 0.0 ? std::trunc(length / step) : 0.0;
    if (length > (IsMetric() ? 0.01 : 0.001) && n < 10.0)
        step = length / 10.0;
    int64_t const spans = step > 0.0 ? SampleSegmentCount(length, step) : 0;
    PointList points;
    points.Add(SplinePointAt(spline, t0));
    if (spans <= 0)
        return points;
    double const delta = (t1 - t0) / static_cast<double>(spans);
    for (int64_t k = 1; k <= spans; ++k)
        SplitSplineSpan(spline, chordTolerance, points, t0 + static_cast<double>(k - 1) * delta,
                        t0 + static_cast<double>(k) * delta);
    return points;
}

void SplitSplineSpan(ent const& spline, double chordTolerance, PointList& points, double spanStart, double spanEnd)
{
    SplitSpan(spline, chordTolerance, points, spanStart, spanEnd, 0);
}
