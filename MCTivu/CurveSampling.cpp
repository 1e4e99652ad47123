#include "MCTivu/CurveSampling.h"

#include "Tivu/ArcEnt.h"
#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Planes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace
{
// n = L / d truncated; n segments when they cover the length within 1e-5, else n + 1.
int64_t SampleSegmentCount(double length, double step)
{
    double const n = std::trunc(length / step);
    double const count = std::fabs(n * step - length) < 1e-5 ? n : n + 1.0;
    // Beyond the range of the integer (or not a number) the cast would be undefined.
    return count < 0x1p62 ? static_cast<int64_t>(count) : int64_t{1} << 62;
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

void RequireUsableChordTolerance(double tolerance)
{
    if (!(tolerance > 0.0) || !std::isfinite(tolerance))
        throw std::invalid_argument("The chord tolerance of a spline's sampling must be a positive number.");
}

// The span refined while its chord height exceeds the tolerance; `depth` halvings made it. The list is not
// to hold more than `room` points once the span is done: a halving is made only while the end points owed
// (this call's and at most one for each call it runs within) still fit.
void SplitSpan(ent const& spline, double tolerance, PointList& points, double ta, double tb, int depth,
               int64_t room)
{
    for (;;)
    {
        if (depth >= kMaxSpanHalvings || points.Size() + depth + 2 > room)
            break;
        double const tm = 0.5 * (ta + tb);
        VectorEnt const pa = SplinePointAt(spline, ta), pb = SplinePointAt(spline, tb);
        VectorEnt const pm = SplinePointAt(spline, tm);
        VectorEnt const chordMiddle((pa.x + pb.x) * 0.5, (pa.y + pb.y) * 0.5, (pa.z + pb.z) * 0.5);
        if (!((chordMiddle - pm).Length() > tolerance))
            break;
        // The first half at one halving more; the second half, also halved once more, continues here.
        ++depth;
        SplitSpan(spline, tolerance, points, ta, tm, depth, room);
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
    // An arc of no length (sweep 0) has no segment count: it gives its two ends.
    int64_t const n = length > 0.0 && step > 0.0 ? SampleSegmentCount(length, step) : 1;
    if (!(length > 0.0) || (maxStep > 0.0 && chord > step))
    {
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
    RequireUsableChordTolerance(chordTolerance);
    double const length = length_ent(spline);
    double step = maxStep > 0.0 ? maxStep : length;
    double const n = step > 0.0 ? std::trunc(length / step) : 0.0;
    if (length > (IsMetric() ? 0.01 : 0.001) && n < 10.0)
        step = length / 10.0;
    // A step far below the length is no reason for more points than any span refinement may make.
    int64_t const spans =
        step > 0.0 ? std::min<int64_t>(SampleSegmentCount(length, step), kMaxSplineSamplingPoints - 1) : 0;
    PointList points;
    points.Add(SplinePointAt(spline, t0));
    if (spans <= 0)
        return points;
    double const delta = (t1 - t0) / static_cast<double>(spans);
    // Each span leaves room for the end points of the spans after it.
    for (int64_t k = 1; k <= spans; ++k)
        SplitSpan(spline, chordTolerance, points, t0 + static_cast<double>(k - 1) * delta,
                  t0 + static_cast<double>(k) * delta, 0, kMaxSplineSamplingPoints - (spans - k));
    return points;
}

void SplitSplineSpan(ent const& spline, double chordTolerance, PointList& points, double spanStart, double spanEnd)
{
    RequireUsableChordTolerance(chordTolerance);
    SplitSpan(spline, chordTolerance, points, spanStart, spanEnd, 0, points.Size() + kMaxSplineSamplingPoints);
}
