/*
 * Fills points with the tool positions lying strictly between start and end, along a spiral about
 * a pivot or along a straight line. The pivot search also chooses frame, the sampling runs in that
 * frame, and the samples are mapped back with it, so frame must not change between those steps.
 * UpdateAngularStep overwrites angularStep with a fitted value before the final sampling, and the
 * same step then turns the tool vectors, which keeps positions and directions in pace.
 */
#include "Baskel/Kernel/PathGenerator.h"

#include "Baskel/Kernel/OrvexKernel.h"
#include "Tivu/Intersector.h"
#include "Tivu/MadeEntities.h"

#include <cmath>

namespace
{
using Matrix3 = PathGenerator::Matrix3;

// About 179.1 degrees. Beyond it the cross product of the tool vectors is too short to define
// their common plane reliably.
constexpr double NearlyOpposite = 3.1258846903218442;
VectorEnt const PathOrigin;

// Row 2 of a frame is its Z axis in the outer coordinates, which is the axis the tool vectors turn
// about.
VectorEnt Row(Matrix3 const& m, int r)
{
    return VectorEnt(m(r, 0), m(r, 1), m(r, 2));
}

VectorEnt Flat(VectorEnt v)
{
    v.z = 0.0;
    return v;
}

// Where the two tool axes (position to position + tool vector, flattened) cross, with their parameters.
bool CrossAxes(ToolPosition const& s, ToolPosition const& e, VectorEnt& point, double& t1, double& t2)
{
    LineEnt const a(Flat(s.position), Flat(s.position + s.toolVector), MadeEntityColor, MadeEntityLevel);
    LineEnt const b(Flat(e.position), Flat(e.position + e.toolVector), MadeEntityColor, MadeEntityLevel);
    Intersector intersector(1e-5);
    intersector.m_xyOnly = true;
    // Unbounded lines let the crossing lie behind a tool position, where its parameter is
    // negative; the pivot search depends on that sign.
    intersector.m_bounded = false;
    intersector.IntersectLines(a, b);
    if (intersector.m_type != Crossing || intersector.m_points.size() != 1)
        return false;
    point = intersector.m_points[0].Point();
    t1 = intersector.m_points[0].Param1();
    t2 = intersector.m_points[0].Param2();
    return true;
}

VectorEnt FlatMidpoint(VectorEnt const& a, VectorEnt const& b)
{
    return Flat((a + b) * 0.5);
}

// One sampling of the spiral about pivot in the frame's XY plane. Ends after the first point when the step
// gives no whole number of steps, so a zero or infinite step never loops.
PointList SampleSpiral(VectorEnt const& s, VectorEnt const& e, VectorEnt const& p, double step,
                       VectorEnt const& zdir, bool rotary, double& sign)
{
    // Angle, radius and height each change linearly, so the path meets the end even when the two
    // radii differ: from 10 to 14 in four steps the radii are 10, 11, 12, 13 and 14.
    VectorEnt const vs = Flat(s - p);
    VectorEnt const ve = Flat(e - p);
    double const r0 = vs.Length(), r1 = ve.Length();
    double total = vs.AngleBetween(ve);
    if (vs.Cross(ve).z < 0.0)
        total = -total;
    // At half a turn the cross product no longer tells which way to go. The sweep is then chosen
    // to pass the side dir points to: with vs along +X and dir along -Y, b is negative and the
    // turn runs clockwise. If dir lies along vs it cannot decide either, and zdir is tried
    // instead.
    if (std::fabs(std::fabs(total) - TivuNum::Pi) < 1e-8)
    {
        total = TivuNum::Pi;
        VectorEnt dir = rotary ? VectorEnt(1.0, 0.0, 0.0) : zdir;
        if (dir.LengthSquared() > 1e-10)
        {
            VectorEnt const up(0.0, 0.0, 1.0);
            double b = vs.SignedAngle(dir, up);
            if (std::fabs(b) < 1e-6 || std::fabs(std::fabs(b) - TivuNum::Pi) < 1e-6)
            {
                dir = zdir;
                b = vs.SignedAngle(dir, up);
            }
            if (std::fabs(b) >= 1e-6 && std::fabs(std::fabs(b) - TivuNum::Pi) >= 1e-6 && b < 0.0)
                total = -TivuNum::Pi;
        }
    }
    sign = total > 0.0 ? 1.0 : -1.0;

    PointList path;
    // The step is adjusted to a whole number of steps: 90 degrees at 25 gives 3.6, rounded to 4
    // steps of 22.5.
    double const ratio = std::fabs(total / step);
    long const n = std::isfinite(ratio) ? std::lround(ratio) : 0;
    double const theta0 = NormalizeAngle(std::atan2(vs.y, vs.x), false, false);
    double theta = theta0, r = r0, z = s.z;
    path.Add(VectorEnt(p.x + r * std::cos(theta), p.y + r * std::sin(theta), z));
    if (n < 1)
        return path;
    double const dTheta = total / static_cast<double>(n);
    double const dr = (r1 - r0) / static_cast<double>(n);
    double const dz = (e.z - s.z) / static_cast<double>(n);
    // n steps reach the end; the bound only guards against a stop test that rounding never meets.
    for (long i = 0; i < n + 1; ++i)
    {
        if (std::fabs(theta - (theta0 + total)) < std::fabs(dTheta) / 10.0)
            break;
        theta += dTheta;
        r += dr;
        z += dz;
        path.Add(VectorEnt(p.x + r * std::cos(theta), p.y + r * std::sin(theta), z));
    }
    return path;
}
} // namespace

// The frame starts as the identity, so a linear path generated without a pivot is sampled in the
// caller's own coordinates.
PathGenerator::PathGenerator(ToolPosition const& start_, ToolPosition const& end_, double angularStep_,
                             Matrix3 const& view_, bool rotary_, bool preferLinear_, bool metric)
    : start(start_), end(end_), requestedAngularStep(angularStep_), angularStep(angularStep_), view(view_),
      rotary(rotary_), preferLinear(preferLinear_), minStepLength(metric ? 0.02 : 0.001),
      frame(Matrix3::Identity())
{
}

PathGenerator::~PathGenerator() = default;

// Position and tool vector are both mapped about the origin, so MapFromView with the same frame
// undoes the mapping.
ToolPosition PathGenerator::MapIntoFrame(ToolPosition const& p) const
{
    return ToolPosition{p.position.MapToView(frame, PathOrigin), p.toolVector.MapToView(frame, PathOrigin)};
}

// Positions that nearly coincide, or a tool vector without length, leave points empty. The old
// results and overrides are cleared before that check, so nothing from an earlier call survives
// it.
void PathGenerator::GeneratePathBetweenPoints()
{
    points.clear();
    startOverride.reset();
    endOverride.reset();
    if (start.position.Distance(end.position) < minStepLength || start.toolVector.Length() < 1e-5 ||
        end.toolVector.Length() < 1e-5)
        return;
    double const ang = start.toolVector.AngleBetween(end.toolVector);
    if (ang > minFanningAngle)
    {
        VectorEnt pivot;
        // The pivot search must run first because it sets both pivot and frame. Exactly opposite
        // tool vectors take the spiral even when a linear path is preferred. If a pivot is found
        // but the linear path is taken, frame stays set, and that path is sampled in it and mapped
        // back.
        if (IntersectToolVectorsAndComputeToolVectorPlane(pivot) &&
            (std::fabs(ang - TivuNum::Pi) < 1e-8 || !preferLinear))
        {
            GeneratePathFromPathPoints(GenerateSpiralPathBetweenPoints(pivot));
            return;
        }
    }
    GeneratePathFromPathPoints(GenerateLinearPathBetweenPoints());
}

// Looks for a point behind the tools about which both positions can swing. On success pivot is
// given in the coordinates of frame, which is set to match.
bool PathGenerator::IntersectToolVectorsAndComputeToolVectorPlane(VectorEnt& pivot)
{
    ToolPosition const& s0 = StartPt();
    ToolPosition const& e0 = EndPt();
    if (s0.toolVector.LengthSquared() < 1e-10 || e0.toolVector.LengthSquared() < 1e-10)
        return false;
    double const a = s0.toolVector.AngleBetween(e0.toolVector);
    VectorEnt point;
    double t1 = 0.0, t2 = 0.0;
    if (!rotary && a <= NearlyOpposite)
    {
        VectorEnt const u = s0.toolVector.Normalized();
        VectorEnt const w = e0.toolVector.Normalized();
        VectorEnt const n = u.Cross(w).Normalized();
        VectorEnt const c = n.Cross(u).Normalized();
        // The frame's XY plane is spanned by the two tool vectors, so flattening loses only the
        // offset along their common normal. It is stored before the test because MapIntoFrame
        // reads it, hence the reset on failure.
        frame = Matrix3::FromRows({u.ToVector3(), c.ToVector3(), n.ToVector3()});
        ToolPosition const s = MapIntoFrame(s0);
        ToolPosition const e = MapIntoFrame(e0);
        if (!CrossAxes(s, e, point, t1, t2) || (t1 >= 0.0 && t2 >= 0.0))
        {
            frame = Matrix3::Identity();
            return false;
        }
        // Both parameters negative means the axes meet behind both tools: from (0, 0) along (-1,
        // 1) and from (10, 0) along (1, 1) they meet at (5, -5), which becomes the pivot. If only
        // one is negative the midpoint serves, and if neither is, the axes converge ahead and no
        // swing is made.
        pivot = (t1 < 0.0 && t2 < 0.0) ? point : FlatMidpoint(s.position, e.position);
        return true;
    }
    if (a <= NearlyOpposite)
    {
        // A rotary path swings in the view's XY plane whatever plane the tool vectors span. The
        // frame is assigned only on success, so failure has nothing to undo.
        ToolPosition const s{s0.position.MapToView(view, PathOrigin), s0.toolVector.MapToView(view, PathOrigin)};
        ToolPosition const e{e0.position.MapToView(view, PathOrigin), e0.toolVector.MapToView(view, PathOrigin)};
        if (!CrossAxes(s, e, point, t1, t2) || (t1 >= 0.0 && t2 >= 0.0))
            return false;
        pivot = (t1 < 0.0 && t2 < 0.0) ? point : FlatMidpoint(s.position, e.position);
        frame = view;
        return true;
    }
    // Nearly opposite tool vectors: swing about the midpoint when they diverge.
    VectorEnt const startTip = s0.position + s0.toolVector;
    VectorEnt const endTip = e0.position + e0.toolVector;
    // Tips farther apart than the positions mean that the tool vectors point away from each other.
    if (s0.position.DistanceSquared(e0.position) < startTip.DistanceSquared(endTip))
    {
        VectorEnt const mid = (s0.position + e0.position) * 0.5;
        VectorEnt const viewZ = Row(view, 2);
        if (viewZ.LengthSquared() > 1e-10)
        {
            double const b = viewZ.AngleBetween(s0.toolVector);
            // The swing turns about the view's Z axis, so a tool vector lying along that axis
            // would not turn at all and is refused.
            if (std::fabs(b) >= minFanningAngle && std::fabs(b - TivuNum::Pi) >= minFanningAngle)
            {
                frame = view;
                pivot = Flat(mid.MapToView(view, PathOrigin));
                return true;
            }
        }
    }
    return false;
}

void PathGenerator::CalcLinearRetractPoint()
{
    // A frame of its own: the path is sampled in the generator's frame and mapped back with it.
    VectorEnt const e = end.toolVector;
    VectorEnt const d = end.position - start.position;
    VectorEnt const u = e.Cross(d).Cross(e).Normalized();
    VectorEnt const w = e.Cross(d).Normalized();
    Matrix3 const local = Matrix3::FromRows({u.ToVector3(), w.ToVector3(), e.Normalized().ToVector3()});
    // Height of the end above the start, measured along the end tool vector.
    double const h = end.position.MapToView(local, PathOrigin).z - start.position.MapToView(local, PathOrigin).z;
    if (std::fabs(h) < minStepLength)
        return;
    if (h > 0.0)
    {
        double const angle = start.toolVector.AngleBetween(end.toolVector);
        // Moving along a start vector that leans from the end vector gains height only by the
        // cosine, so h = 10 at 60 degrees needs 20. Above 85 degrees the cosine is too near zero
        // to divide by, and h is used as it is.
        double const along = angle > 1.4835298641951802 ? h : h / std::cos(angle);
        startOverride = std::make_unique<ToolPosition>(
            ToolPosition{start.position + start.toolVector.Normalized() * along, start.toolVector});
    }
    else
    {
        // No cosine is needed here, because the height is measured along this very vector.
        endOverride = std::make_unique<ToolPosition>(
            ToolPosition{end.position + end.toolVector.Normalized() * -h, end.toolVector});
    }
}

// Samples the straight line in equal pieces, one for each whole angular step. The line runs
// between start and end themselves, also when a retract point is set.
PointList PathGenerator::GenerateLinearPathBetweenPoints()
{
    ToolPosition const s = MapIntoFrame(start);
    ToolPosition const e = MapIntoFrame(end);
    double const a = s.toolVector.AngleBetween(e.toolVector);
    if (a < minFanningAngle)
        CalcLinearRetractPoint();
    double const len = s.position.Distance(e.position);
    UpdateAngularStep(len, true);

    PointList path;
    path.Add(s.position);
    if (len < minStepLength)
    {
        path.Add(e.position);
        return path;
    }
    // One piece over the whole length is the default. It stands when the fitted step is 0 or a
    // full turn, and then no intermediate position results.
    double step = len;
    if (std::fabs(angularStep) >= 1e-6)
    {
        double const k = std::trunc(a / angularStep);
        if (k != 0.0 && std::isfinite(k))
            step = len / k;
    }
    VectorEnt const inc = (e.position - s.position) * (step / len);
    VectorEnt cur = s.position;
    // The whole length takes len / step increments; the bound guards against a stop test never met.
    double const limit = std::ceil(len / step) + 2.0;
    for (double i = 0.0; i < limit; i += 1.0)
    {
        // In the first round cur is still the start, which the path already holds, so nothing is
        // added.
        if (cur.DistanceSquared(path.Points().back()) > 1e-5)
            path.Add(cur);
        cur += inc;
        if (cur.DistanceSquared(e.position) < step / 10.0)
            break;
    }
    // The path has to finish with the end position, because GeneratePathFromPathPoints drops the
    // last point as the end.
    if (e.position.DistanceSquared(path.Points().back()) > 1e-5)
        path.Add(e.position);
    return path;
}

PointList PathGenerator::GenerateSpiralPathBetweenPoints(VectorEnt const& pivot)
{
    ToolPosition const s = MapIntoFrame(StartPt());
    ToolPosition const e = MapIntoFrame(EndPt());
    VectorEnt const zdir = Flat(VectorEnt(0.0, 0.0, 1.0).MapToView(frame, PathOrigin));
    // The arc length is not known beforehand, so a first pass at one degree measures it, the step
    // is fitted to that length, and a second pass samples with the fitted step. SampleSpiral sets
    // rotationSign itself, which is why the fitting is told not to.
    PointList const first =
        SampleSpiral(s.position, e.position, pivot, 0.017453292519943295, zdir, rotary, rotationSign);
    UpdateAngularStep(first.Length(), false);
    return SampleSpiral(s.position, e.position, pivot, angularStep, zdir, rotary, rotationSign);
}

// Fits the step so that a whole number of steps covers the angle: 90 degrees at 25 becomes 4 steps
// of 22.5. An angle under half a step gives step 0, which the samplers treat as no division.
void PathGenerator::UpdateAngularStep(double length, bool setSign)
{
    VectorEnt const axis = Row(frame, 2);
    double ang = StartPt().toolVector.SignedAngle(EndPt().toolVector, axis);
    if (std::fabs(std::fabs(ang) - TivuNum::Pi) < 1e-8)
        ang = TivuNum::Pi;
    double const ratio = std::fabs(ang / angularStep);
    long k = std::isfinite(ratio) ? std::lround(ratio) : 0;
    if (k == 0)
    {
        angularStep = 0.0;
        rotationSign = 1.0;
        return;
    }
    // Fewer steps are taken when the pieces would be too short: 4 steps over 0.05 with a minimum
    // of 0.02 become 2. If not even one piece fits, the step becomes a full turn, more than the
    // angle between two vectors can be.
    if (length / static_cast<double>(k) < minStepLength)
        k = static_cast<long>(length / minStepLength);
    angularStep = k == 0 ? TivuNum::TwoPi : std::fabs(ang) / static_cast<double>(k);
    if (setSign)
        rotationSign = ang < 0.0 ? -1.0 : 1.0;
}

void PathGenerator::GeneratePathFromPathPoints(PointList const& path)
{
    VectorEnt const axis = Row(frame, 2);
    VectorEnt const t = StartPt().toolVector;
    auto const& pts = path.Points();
    // The first and last samples are the start and end and are left out; k + 1 < size also holds
    // off an empty path without unsigned wrap-around. Five samples at 22.5 degrees give three
    // positions, turned by 22.5, 45 and 67.5.
    for (std::size_t k = 1; k + 1 < pts.size(); ++k)
    {
        ToolPosition position;
        position.position = pts[k].MapFromView(frame, PathOrigin);
        // Each vector is turned from the start vector, not from the previous one, so rounding does
        // not build up. The sample's index sets the angle, which requires evenly spaced samples.
        position.toolVector =
            OrvexKernel::RotateVectorAboutAxis(t, axis, static_cast<double>(k) * angularStep * rotationSign);
        AddPoint(position);
    }
}

// Drops a position within 1e-5 of the last one kept. The caller's index keeps counting, so a
// dropped sample does not shift the tool vectors of later ones.
bool PathGenerator::AddPoint(ToolPosition const& position)
{
    if (!points.empty() && points.back().position.DistanceSquared(position.position) <= 1e-10)
        return false;
    points.push_back(position);
    return true;
}
