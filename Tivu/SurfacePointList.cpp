/*
 * Answers nearest-point and crossing queries on a chain of surface points by treating neighbouring
 * pairs as straight 3-D segments and then carrying the answer onto the surface. The nearest-edge
 * search picks a segment by chord distance and leaves the refinement in parameter space to
 * SolveForClosestPoint. AddNonSelfIntersectingPoint grows a path and relies on
 * CheckSelfIntersection to find the loop it has to cut. The edits here refresh neither the extreme
 * points nor the points' list pointers, so FindMinMaxPts and SetPointListInPoints have to be run
 * again before those are relied on.
 */
#include "Tivu/SurfacePointList.h"

#include "Tivu/ISurface.h"
#include "Tivu/Intersector.h"
#include "Tivu/MadeEntities.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace
{

// Stands both for "no distance found yet" and for a surface evaluation that failed.
constexpr double kPointListLargest = std::numeric_limits<double>::max();
// Segments within 5 degrees of parallel or of opposite to a query line are left to their neighbours.
constexpr double kMaxSegmentAngle = 3.0543261909900767;
constexpr double kMinSegmentAngle = 0.08726646259971647;

// Seam and free are complements: a segment from a shared edge to an unshared one counts as free,
// so each segment matches exactly one of the two.
bool SegmentQualifies(SurfacePoint const& p, SurfacePoint const& q, EdgePointStatus status)
{
    switch (status)
    {
    case AnyEdgePoint:
        return true;
    case SeamEdgePoint:
        return p.HasSeamSurface() && q.HasSeamSurface();
    case FreeEdgePoint:
        return !p.HasSeamSurface() || !q.HasSeamSurface();
    }
    // Reached only by a value outside the enumeration, which then matches no segment.
    return false;
}

bool NearlyParallel(VectorEnt const& a, VectorEnt const& b)
{
    double angle = a.AngleBetween(b);
    return angle > kMaxSegmentAngle || angle < kMinSegmentAngle;
}

// Within [0, 1] widened by 1e-5 at both ends.
bool OnSegment(double c)
{
    return (c > 0.0 || std::fabs(c) < 1e-5) && (c < 1.0 || std::fabs(c - 1.0) < 1e-5);
}

} // namespace

int SurfacePoint::GetBdryIndex() const
{
    return m_pointList != nullptr ? m_pointList->Index() : -1;
}

void SurfacePoint::UpdateNormalFromSurface()
{
    if (m_surface != nullptr)
        m_surface->CalcNormal(m_uv.u, m_uv.v, m_normal);
}

// The copied points still name the list they had in the other object, so their GetBdryIndex does
// not follow this list until SetPointListInPoints is run on it.
void SurfacePointList::operator=(SurfacePointList const& other)
{
    if (&other == this)
        return;
    m_surface = other.m_surface;
    m_index = other.m_index;
    m_points = other.m_points;
    std::copy(std::begin(other.m_minPts), std::end(other.m_minPts), std::begin(m_minPts));
    std::copy(std::begin(other.m_maxPts), std::end(other.m_maxPts), std::begin(m_maxPts));
}

void SurfacePointList::SetPointListInPoints()
{
    for (SurfacePoint& p : m_points)
        p.m_pointList = this;
}

// Entry i of either array is a whole copy of the point that is extreme in coordinate i; its other
// coordinates are not extremes. Starting from (2, 5, 1), which fills all six entries, a second
// point (3, 4, 1) replaces only the least-y and greatest-x entries.
void SurfacePointList::FindMinMaxPts()
{
    for (int i = 0; i < 3; ++i)
    {
        // Only the position is reset. For an empty list the least values therefore stay above the
        // greatest ones, and the other fields keep what an earlier run left in them.
        m_minPts[i].m_point = VectorEnt(kPointListLargest, kPointListLargest, kPointListLargest);
        m_maxPts[i].m_point = VectorEnt(-kPointListLargest, -kPointListLargest, -kPointListLargest);
    }
    for (SurfacePoint const& p : m_points)
    {
        double const c[3] = {p.m_point.x, p.m_point.y, p.m_point.z};
        double const lo[3] = {m_minPts[0].m_point.x, m_minPts[1].m_point.y, m_minPts[2].m_point.z};
        double const hi[3] = {m_maxPts[0].m_point.x, m_maxPts[1].m_point.y, m_maxPts[2].m_point.z};
        for (int i = 0; i < 3; ++i)
        {
            if (c[i] < lo[i])
                m_minPts[i] = p;
            if (c[i] > hi[i])
                m_maxPts[i] = p;
        }
    }
}

SurfacePoint SurfacePointList::FindClosestCloudPointTo(VectorEnt const& point) const
{
    SurfacePoint const* best = nullptr;
    double bestDistance = kPointListLargest;
    for (SurfacePoint const& p : m_points)
    {
        double d = p.m_point.DistanceSquared(point);
        // The null test accepts the first point whatever its distance, so a non-empty list answers
        // with one of its own points; among equals the earliest wins.
        if (best == nullptr || d < bestDistance)
        {
            best = &p;
            bestDistance = d;
        }
    }
    return best != nullptr ? *best : SurfacePoint();
}

bool SurfacePointList::CalcClosestEdgePoint3D(VectorEnt const& point, EdgePointStatus status,
                                              double tolerance, SurfacePoint& result, double& distance) const
{
    // Set before the first return, so a caller reading distance after a failure finds a defined
    // value.
    distance = kPointListLargest;
    if (m_points.size() < 2 || m_surface == nullptr)
        return false;
    int64_t segment = -1;
    double parameter = 0.0;
    for (std::size_t i = 1; i < m_points.size(); ++i)
    {
        if (!SegmentQualifies(m_points[i - 1], m_points[i], status))
            continue;
        LineEnt line(m_points[i - 1].m_point, m_points[i].m_point, MadeEntityColor, MadeEntityLevel);
        double c = line.ParameterOf(point);
        double e = (point - line.PointAtParameter(c)).Length();
        // A segment competes only if the point's parameter on it falls between its ends; otherwise
        // the distance would be measured to the line's extension.
        if (e < distance && OnSegment(c))
        {
            distance = e;
            segment = static_cast<int64_t>(i);
            parameter = c;
        }
    }
    // The tolerance is applied here to the distance from the straight chord, before the surface is
    // consulted.
    if (segment < 0 || distance > tolerance)
        return false;
    return SolveForClosestPoint(point, segment, parameter, tolerance, result, distance);
}

bool SurfacePointList::CalcClosestEdgePoint3D(VectorEnt const& point, EdgePointStatus status,
                                              double tolerance, SurfacePoint& result) const
{
    double distance = 0.0;
    return CalcClosestEdgePoint3D(point, status, tolerance, result, distance);
}

// Descends along the segment in small parameter steps, starting at t, the parameter found on the
// chord. segment is the position of the segment's end point, hence at least 1.
bool SurfacePointList::SolveForClosestPoint(VectorEnt const& point, int64_t segment, double t,
                                            double tolerance, SurfacePoint& result, double& distance) const
{
    if (segment <= 0 || segment >= static_cast<int64_t>(m_points.size()) || m_surface == nullptr)
        return false;
    SurfacePoint const& p0 = m_points[static_cast<std::size_t>(segment - 1)];
    SurfacePoint const& p1 = m_points[static_cast<std::size_t>(segment)];

    // The surface point at segment parameter s, interpolated in parameter space.
    auto evaluate = [&](double s, SurfacePoint& out)
    {
        // Starting from the end point's data gives the fields that the evaluation leaves alone a
        // defined content, whatever out held before.
        out = p1;
        s = std::clamp(s, 0.0, 1.0);
        double u = p0.m_uv.u + s * (p1.m_uv.u - p0.m_uv.u);
        double v = p0.m_uv.v + s * (p1.m_uv.v - p0.m_uv.v);
        u = std::min(std::max(u, m_surface->MinU()), m_surface->MaxU());
        v = std::min(std::max(v, m_surface->MinV()), m_surface->MaxV());
        return m_surface->EvaluateAtUV(u, v, false, out);
    };
    // How the squared distance changes by a step d from s.
    SurfacePoint scratch;
    // Negative means that the step leads closer. A failed evaluation reports a huge growth, so the
    // search turns back from that place.
    auto change = [&](double s, double d)
    {
        if (!evaluate(s + d, scratch))
            return kPointListLargest;
        double ahead = scratch.m_point.DistanceSquared(point);
        if (!evaluate(s, scratch))
            return kPointListLargest;
        return ahead - scratch.m_point.DistanceSquared(point);
    };
    auto answerAt = [&](double s)
    {
        if (!evaluate(s, result))
            return false;
        distance = (result.m_point - point).Length();
        return true;
    };

    // The first step is shortened to stop at the segment's end: t = 0.9996 gives 0.0004, since
    // 1.0006 would overshoot.
    double d = t + 0.001 > 1.0 ? 1.0 - t : 0.001;
    // At the segment's end, with the distance growing backwards: the end is the answer.
    if (std::fabs(d) < 1e-8 && change(t, -0.001) > 0.0 && answerAt(t))
        return tolerance > distance;
    // Moving forward leads away from the point, so the search goes backwards.
    if (change(t, d) > 0.0)
        d = -d;
    if (d < 0.0)
    {
        // The same shortening at the start: t = 0.0004 turns a step of -0.001 into -0.0004. If no
        // room is left and moving forward also increases the distance, the start is the answer.
        if (t + d < 0.0)
            d = -t;
        if (std::fabs(d) < 1e-8 && change(t, 0.001) > 0.0 && answerAt(t))
            return tolerance > distance;
    }

    int reversals = 0;
    // Each pass evaluates at t first and moves t last, so on every break result belongs to the t
    // just tested and the distance computed after the loop agrees with it.
    for (;;)
    {
        if (!evaluate(t, result))
            return false;
        // The comparison is between squares: the search ends once the point is closer than 0.001.
        if (result.m_point.DistanceSquared(point) < 1e-6)
            break;
        double g = change(t, d);
        // This also stops a walk that has run past an end: evaluate clamps both parameters to the
        // same end, and the change becomes 0.
        if (std::fabs(g) < 1e-6)
            break;
        if (g > 0.0)
        {
            // An overshoot turns the step round at half its size, 0.001 to -0.0005 to 0.00025,
            // closing in on the minimum. The eleventh reversal ends the search.
            d = -d / 2.0;
            ++reversals;
        }
        if (reversals > 10)
            break;
        t += d;
    }
    distance = (result.m_point - point).Length();
    return true;
}

// The number returned is the position of the segment's first point, unlike the segment number
// given to SolveForClosestPoint, which is that of its second.
int64_t SurfacePointList::LineIntersect(LineEnt const& line, EdgePointStatus status, double tolerance,
                                        SurfacePoint& result) const
{
    if (m_surface == nullptr || line.Type() != EntType::Line)
        return -1;
    VectorEnt const direction = line.EndPt() - line.StartPt();
    for (std::size_t i = 0; i + 1 < m_points.size(); ++i)
    {
        SurfacePoint const& p = m_points[i];
        SurfacePoint const& q = m_points[i + 1];
        if (!SegmentQualifies(p, q, status))
            continue;
        if (NearlyParallel(direction, q.m_point - p.m_point))
            continue;
        LineEnt segment(p.m_point, q.m_point, MadeEntityColor, MadeEntityLevel);
        Intersector intersector(tolerance);
        intersector.Intersect(segment, line, true, false);
        if (intersector.m_type != Crossing)
            continue;
        VectorEnt crossing = intersector.m_points.size() > 0 ? intersector.m_points[0].Point() : VectorEnt();
        if (line.DistanceTo(crossing) > tolerance)
            continue;
        // A crossing that cannot be projected does not end the search; later segments are still
        // tried.
        if (m_surface->CalcProjectedPoint(crossing, UVPoint(0.0, 0.0), false, true, false, false, tolerance,
                                          tolerance, result) != NoProjection)
            return static_cast<int64_t>(i);
    }
    return -1;
}

// Tests the segment from the point at index to the new point against the path and returns the
// first point's position of the earliest segment crossed, or -1. With five points and index 4, the
// segments starting at 0, 1 and 2 are tested.
int64_t SurfacePointList::CheckSelfIntersection(int64_t index, SurfacePoint const& point, double tolerance,
                                                SurfacePoint& result) const
{
    int64_t const n = static_cast<int64_t>(m_points.size());
    if (index < 0 || index > n - 1)
        return -1;
    SurfacePoint const& from = m_points[static_cast<std::size_t>(index)];
    if (from.m_surface == nullptr || point.m_surface == nullptr)
        return -1;
    LineEnt added(from.m_point, point.m_point, MadeEntityColor, MadeEntityLevel);
    VectorEnt const direction = point.m_point - from.m_point;
    // The last segment ends where the new one starts: it is not a crossing.
    for (int64_t k = 0; k <= n - 3; ++k)
    {
        SurfacePoint const& p = m_points[static_cast<std::size_t>(k)];
        SurfacePoint const& q = m_points[static_cast<std::size_t>(k + 1)];
        if (NearlyParallel(direction, q.m_point - p.m_point))
            continue;
        LineEnt segment(p.m_point, q.m_point, MadeEntityColor, MadeEntityLevel);
        Intersector intersector(tolerance);
        intersector.Intersect(segment, added, true, false);
        if (intersector.m_type != Crossing)
            continue;
        VectorEnt x = intersector.m_points.size() > 0 ? intersector.m_points[0].Point() : VectorEnt();
        double c = added.ParameterOf(x);
        // Distance from the crossing to the new segment, measured to the nearer end when the
        // crossing lies beyond it, so a crossing just past an end still counts within the
        // tolerance.
        double gap = c < 0.0   ? (x - added.StartPt()).Length()
                     : c > 1.0 ? (x - added.EndPt()).Length()
                               : (x - added.PointAtParameter(c)).Length();
        if (gap > tolerance)
            continue;
        ProjectionStatus status = from.m_surface->CalcProjectedPoint(
            x, UVPoint(0.0, 0.0), false, true, false, false, 2.0 * tolerance, 2.0 * tolerance, result);
        // The two points may lie on different surfaces; the new point's surface is tried only when
        // the first one gives no projection.
        if (status == NoProjection && point.m_surface != from.m_surface)
            status = point.m_surface->CalcProjectedPoint(x, UVPoint(0.0, 0.0), false, true, false, false,
                                                         2.0 * tolerance, 2.0 * tolerance, result);
        if (status != NoProjection)
        {
            result.UpdateNormalFromSurface();
            return k;
        }
    }
    return -1;
}

void SurfacePointList::AddNonSelfIntersectingPoint(double tolerance, double minSpacing,
                                                   SurfacePoint const& point)
{
    int64_t const n = static_cast<int64_t>(m_points.size());
    // With fewer than three points there is no earlier segment apart from the one that the new
    // segment continues.
    if (n < 3)
    {
        m_points.push_back(point);
        return;
    }
    double const spacing2 = minSpacing * minSpacing;
    auto far = [spacing2](SurfacePoint const& a, SurfacePoint const& b)
    { return a.m_point.DistanceSquared(b.m_point) > spacing2; };
    SurfacePoint x;
    int64_t const k = CheckSelfIntersection(n - 1, point, tolerance, x);
    // This includes the case where the last point or the new one has no surface: the point is then
    // appended without a crossing test.
    if (k < 0)
    {
        m_points.push_back(point);
        return;
    }
    if (k == 0 && x.m_point.DistanceSquared(m_points.front().m_point) < spacing2)
    {
        // The path closes on its start.
        SurfacePoint first = m_points.front();
        m_points.push_back(first);
        return;
    }
    // Counts the segments from the crossed one to the end of the path. With 10 points, k = 4 gives
    // 5 and the loop is cut off; k = 3 gives 6 and the loop is kept as the path.
    if (n - 1 - k < 6)
    {
        // A short loop: cut it off behind the crossed segment.
        m_points.erase(m_points.begin() + k + 1, m_points.end());
        // Points 0 to k remain, so back() is valid. The spacing tests keep the crossing and the
        // new point from crowding the point before them.
        if (far(x, m_points.back()))
            m_points.push_back(x);
        if (far(point, m_points.back()))
            m_points.push_back(point);
        return;
    }
    // A long loop: it becomes the path, beginning at the crossed segment.
    if (k > 0)
        m_points.erase(m_points.begin(), m_points.begin() + k);
    if (!m_points.empty() && far(m_points.front(), point))
        m_points.insert(m_points.begin(), x);
    // The new point itself is not stored in this branch. The path ends at the crossing or, if its
    // ends are already within minSpacing, on an exact copy of its first point.
    if (m_points.size() >= 2 && far(m_points.front(), m_points.back()))
        m_points.push_back(x);
    else if (!m_points.empty())
        m_points.back() = SurfacePoint(m_points.front());
}

// Takes the point before b as an anchor and looks for the farthest j whose chord from the anchor
// passes close to all points between. Of five points on a straight line, positions 1 to 3 are
// removed and 0 and 4 stay.
void SurfacePointList::SimplifyCollinear(double tolerance, int64_t first, int64_t last)
{
    int64_t const n = static_cast<int64_t>(m_points.size());
    if (last < first || last > n - 1)
        last = n - 1;
    double const tol2 = tolerance * tolerance;
    std::vector<std::pair<int64_t, int64_t>> runs;
    int64_t b = first < 0 ? 1 : first + 1;
    while (b < n)
    {
        VectorEnt const& a = m_points[static_cast<std::size_t>(b - 1)].m_point;
        int64_t next = b + 1;
        for (int64_t j = last; j >= b + 1; --j)
        {
            VectorEnt c = m_points[static_cast<std::size_t>(j)].m_point - a;
            double cc = c.LengthSquared();
            // Coinciding ends, as in a closed loop, give a chord without direction.
            if (c.Length() < 1e-8)
                continue;
            bool straight = true;
            for (int64_t k = b; k < j && straight; ++k)
            {
                VectorEnt w = m_points[static_cast<std::size_t>(k)].m_point - a;
                double cw = c.Dot(w);
                // The squared distance from the chord's line, w.w - (c.w)^2 / c.c, is compared
                // after multiplying by c.c, which avoids the division. For c = (10, 0), w = (5,
                // 0.1) and tolerance 0.2 this is 4 >= 1, so the point may go. Requiring cw > 0
                // keeps points that lie level with or behind the anchor.
                straight = cc * tol2 >= w.LengthSquared() * cc - cw * cw && cw > 0.0;
            }
            if (straight)
            {
                runs.emplace_back(b, j);
                // Point j is kept and becomes the next anchor.
                next = j + 1;
                break;
            }
        }
        b = next;
    }
    // Last run first, so the positions of the earlier runs stay valid.
    for (auto it = runs.rbegin(); it != runs.rend(); ++it)
        m_points.erase(m_points.begin() + it->first, m_points.begin() + it->second);
}

void SurfacePointList::FilterToolpathReversals()
{
    if (m_points.size() <= 2)
        return;
    // After an erase i stays put, so the following point is measured from the same kept
    // predecessor. The first point is never dropped.
    for (std::size_t i = 1; i < m_points.size();)
    {
        SurfacePoint const& p = m_points[i];
        VectorEnt a = p.m_direction.Normalized();
        VectorEnt b = (p.m_pathPoint - m_points[i - 1].m_pathPoint).Normalized();
        // For unit vectors this form stays accurate near 0 and 180 degrees, where an arc cosine
        // loses digits. Opposite vectors give lengths 2 and 0, hence pi.
        double angle = 2.0 * std::atan2((a - b).Length(), (a + b).Length());
        double const quarter = std::numbers::pi / 2.0;
        // A right angle, within 1e-8, already counts as turning back.
        if ((angle > quarter || std::fabs(angle - quarter) < 1e-8) && p.m_code == 21 && p.m_subCode == 0)
            m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}
