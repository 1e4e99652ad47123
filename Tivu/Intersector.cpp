/*
 * Sorts a pair of entities by kind and solves it with shared members as both input and output:
 * m_bounded and m_xyOnly steer the solvers, m_points and m_type receive the answer. Two lines fall
 * through a cascade in which the first test that applies ends the query: equality, shared ends, a
 * line of no length, then a flat query or a 3-D closest approach, with overlaps passed to
 * IntersectCollinear. A line and an arc are solved about the arc's centre by SolveLineArc, and its
 * points are then filtered against the ends. The order of the cascade matters, since later steps
 * rely on earlier ones having removed their special cases.
 */
#include "Tivu/Intersector.h"

#include "platform/mathkit/DistLine3Line3.h"
#include "platform/mathkit/IntrLine2Line2.h"
#include "platform/mathkit/IntrSegment2Segment2.h"

#include <algorithm>

using TivuNum::PointTolSquared;

namespace
{

// Both ends count and there is no tolerance, so 1.0 passes and 1.0000001 does not; NaN fails as
// well.
bool InUnitInterval(double t)
{
    return t >= 0.0 && t <= 1.0;
}

// The parameter of p projected on the line from start to end; 0 for a line of no length.
double ProjectionParameter(VectorEnt const& p, VectorEnt const& start, VectorEnt const& end)
{
    VectorEnt d = end - start;
    double dd = d.LengthSquared();
    // For a line from (0,0) to (4,0) and p = (1,3) this is 4 / 16 = 0.25. The height of p above
    // the line has no effect.
    return dd > 0.0 ? (p - start).Dot(d) / dd : 0.0;
}

} // namespace

Intersector::~Intersector() = default;

mathkit::Segment2<double> ToSegment2(LineEnt const& line)
{
    VectorEnt const& s = line.StartPt();
    VectorEnt const& e = line.EndPt();
    return mathkit::Segment2<double>(mathkit::Vector2d{s.x, s.y}, mathkit::Vector2d{e.x, e.y});
}

mathkit::Line2<double> ToLine2(LineEnt const& line)
{
    VectorEnt const& s = line.StartPt();
    VectorEnt const& e = line.EndPt();
    return mathkit::Line2<double>(mathkit::Vector2d{s.x, s.y}, mathkit::Vector2d{e.x - s.x, e.y - s.y});
}

mathkit::Line3<double> ToLine3(LineEnt const& line)
{
    // With a unit direction the kit's own parameters are lengths, not fractions of the line, so
    // callers take the closest points and ask ParameterOf instead.
    return mathkit::Line3<double>(line.StartPt().ToVector3(), line.StartDirection().ToVector3());
}

void Intersector::Intersect(ProfileEnt const& a, ProfileEnt const& b, bool bounded, bool xyOnly)
{
    // The reset comes before the kind tests, so an unsupported pair leaves an empty list and Unset
    // rather than the previous answer.
    m_points.m_points.clear();
    m_xyOnly = xyOnly;
    m_type = Unset;
    m_bounded = bounded;
    if (a.Type() != EntType::Line)
        return;
    auto const* line = dynamic_cast<LineEnt const*>(&a);
    if (line == nullptr)
        return;
    if (b.Type() == EntType::Line)
    {
        if (auto const* other = dynamic_cast<LineEnt const*>(&b))
            IntersectLines(*line, *other);
    }
    else if (b.Type() == EntType::Arc)
    {
        if (auto const* arc = dynamic_cast<ArcEnt const*>(&b))
            IntersectLineArc(*line, *arc);
    }
}

bool Intersector::WithinEnds(VectorEnt const& p, double t, VectorEnt const& start, VectorEnt const& end) const
{
    if (t < 0.0)
        return p.DistanceSquared(start) < PointTolSquared;
    if (t > 1.0)
        return p.DistanceSquared(end) < PointTolSquared;
    return true;
}

// True means the pair is settled, with or without a point; false means both lines have length and
// the caller must go on. When no point is found m_type keeps the Disjoint set by IntersectLines.
bool Intersector::IntersectDegenerate(LineEnt const& a, LineEnt const& b)
{
    auto lengthSquared = [this](LineEnt const& l)
    {
        VectorEnt d = l.EndPt() - l.StartPt();
        // Without z a vertical line, such as (1,1,0) to (1,1,5), has length 0 and is treated as a
        // point.
        if (m_xyOnly)
            d.z = 0.0;
        return d.LengthSquared();
    };
    bool const pointA = lengthSquared(a) == 0.0;
    bool const pointB = lengthSquared(b) == 0.0;
    if (!pointA && !pointB)
        return false;
    if (pointA && pointB)
        return true; // two points apart: the equality and shared end tests have had them
    LineEnt const& line = pointA ? b : a;
    VectorEnt const& p = pointA ? a.StartPt() : b.StartPt();
    VectorEnt s = line.StartPt(), e = line.EndPt(), q = p;
    if (m_xyOnly)
    {
        s.z = e.z = q.z = 0.0;
    }
    double t = ProjectionParameter(q, s, e);
    // Clamping turns the foot on the infinite line into the nearest point of the segment: t = 1.3
    // becomes 1, and the point must then lie within tolerance of the end itself.
    if (m_bounded)
        t = std::clamp(t, 0.0, 1.0);
    VectorEnt foot = s + (e - s) * t;
    if (q.DistanceSquared(foot) >= PointTolSquared)
        return true;
    m_type = Crossing;
    // A point has no direction to measure along, so its own parameter is recorded as 0. In both
    // branches the reported place is taken from a, not from b.
    if (pointA)
        m_points.Add(a.StartPt(), 0.0, b.ParameterOf(a.StartPt()), Crossing);
    else
    {
        double ta = a.ParameterOf(b.StartPt());
        m_points.Add(a.PointAtParameter(ta), ta, 0.0, Crossing);
    }
    return true;
}

void Intersector::IntersectLines(LineEnt const& a, LineEnt const& b)
{
    // Every later return that finds nothing relies on this value.
    m_type = Disjoint;
    m_points.m_points.clear();

    if (a.IsEqual(b))
    {
        // The parameters on b are computed rather than assumed to be 0 and 1, so they follow b's
        // own direction.
        double t = b.ParameterOf(a.StartPt());
        m_points.Add(b.PointAtParameter(t), 0.0, t, Coincident);
        t = b.ParameterOf(a.EndPt());
        m_points.Add(b.PointAtParameter(t), 1.0, t, Coincident);
        m_type = Coincident;
        return;
    }

    // Shared end points win over everything else, so touching chains report the stored end exactly.
    VectorEnt as = a.StartPt(), ae = a.EndPt(), bs = b.StartPt(), be = b.EndPt();
    // Only these copies are flattened: (2,3,0) and (2,3,7) then match, while the point reported
    // below keeps a's height.
    if (m_xyOnly)
    {
        as.z = ae.z = bs.z = be.z = 0.0;
    }
    struct Shared
    {
        bool hit;
        bool aEnd;
        double p1, p2;
    };
    Shared const shared[] = {{as == bs, false, 0.0, 0.0},
                             {as == be, false, 0.0, 1.0},
                             {ae == bs, true, 1.0, 0.0},
                             {ae == be, true, 1.0, 1.0}};
    for (Shared const& s : shared)
    {
        if (s.hit)
        {
            // One point is reported even if the lines also overlap: (0,0)-(10,0) and (0,0)-(5,0)
            // give a Crossing at the common start, not an overlap.
            m_points.Add(s.aEnd ? a.EndPt() : a.StartPt(), s.p1, s.p2, Crossing);
            m_type = Crossing;
            return;
        }
    }

    // This must come before the queries below, which need a direction; IsParallel answers false
    // for a zero vector, so such a line would go on to the closest approach.
    if (IntersectDegenerate(a, b))
        return;

    if (m_xyOnly)
    {
        if (m_bounded)
        {
            mathkit::FIQuery<double, mathkit::Segment2<double>, mathkit::Segment2<double>> query(1e-8);
            auto result = query(ToSegment2(a), ToSegment2(b));
            if (result.numIntersections == 1)
            {
                // The flat query has no height, so the point takes that of a's start.
                VectorEnt p(result.point[0][0], result.point[0][1], a.StartPt().z);
                m_points.Add(p, a.ParameterOf(p), b.ParameterOf(p), Crossing);
                m_type = Crossing;
                return;
            }
            // Two points are the ends of a common stretch. They are dropped here, as
            // IntersectCollinear finds them again together with their parameters and the class of
            // overlap.
            if (result.numIntersections == 2)
                IntersectCollinear(a, b);
            return;
        }
        mathkit::FIQuery<double, mathkit::Line2<double>, mathkit::Line2<double>> query;
        auto result = query(ToLine2(a), ToLine2(b));
        if (result.numIntersections == 1)
        {
            VectorEnt p(result.point[0], result.point[1], a.StartPt().z);
            // ToLine2 keeps the full direction, so these parameters are already fractions of each
            // line: (0,0)-(4,0) crossed at x = 6 gives 1.5, which is valid because this query is
            // unbounded.
            m_points.Add(p, result.line0Parameter[0], result.line1Parameter[0], Crossing);
            m_type = Crossing;
            return;
        }
        if (result.numIntersections > 1)
            IntersectCollinear(a, b);
        return;
    }

    m_dir1 = a.EndPt() - a.StartPt();
    m_dir2 = b.EndPt() - b.StartPt();
    if (!IsParallel(m_dir1, m_dir2, 1e-5))
    {
        m_line1 = ToLine3(a);
        m_line2 = ToLine3(b);
        auto result =
            mathkit::DCPQuery<double, mathkit::Line3<double>, mathkit::Line3<double>>()(m_line1, m_line2);
        // Written as a negation so that a NaN distance also counts as no meeting.
        if (!(result.distance < m_tolerance))
            return;
        // p lies on a and q on b, and they may be apart by up to the tolerance. Each parameter is
        // taken from the point on its own line, but only p is reported.
        VectorEnt p(result.closestPoint[0][0], result.closestPoint[0][1], result.closestPoint[0][2]);
        VectorEnt q(result.closestPoint[1][0], result.closestPoint[1][1], result.closestPoint[1][2]);
        double m = a.ParameterOf(p);
        double n = b.ParameterOf(q);
        if (m_bounded &&
            !(WithinEnds(p, m, a.StartPt(), a.EndPt()) && WithinEnds(p, n, b.StartPt(), b.EndPt())))
            return;
        m_type = Crossing;
        m_points.Add(p, m, n, Crossing);
        return;
    }
    // Measures the gap between the parallel lines from the start of the shorter to the axis of the
    // longer, since the squared axis length is a divisor and a short axis magnifies rounding. At
    // equal lengths a is the axis.
    double s = a.LengthSquared() < b.LengthSquared()
                   ? SquaredDistanceFromAxis(a.StartPt() - b.StartPt(), b.EndPt() - b.StartPt())
                   : SquaredDistanceFromAxis(b.StartPt() - a.StartPt(), a.EndPt() - a.StartPt());
    if (!(s < PointTolSquared))
    {
        m_type = Disjoint;
        return;
    }
    IntersectCollinear(a, b);
}

// Expects both lines on one carrier and an empty m_points. Tests each end against the other line:
// for a from 0 to 10 and b from 4 to 20, a's end gives (1, 0.375) and b's start gives (0.4, 0),
// while the other two ends fall outside. Neither pair of parameters runs from 0 to 1, so the
// result is OverlapPartial.
void Intersector::IntersectCollinear(LineEnt const& a, LineEnt const& b)
{
    m_type = Collinear;
    double t = b.ParameterOf(a.StartPt());
    if (InUnitInterval(t))
        m_points.Add(b.PointAtParameter(t), 0.0, t, m_type);
    t = b.ParameterOf(a.EndPt());
    if (InUnitInterval(t))
        m_points.Add(b.PointAtParameter(t), 1.0, t, m_type);
    t = a.ParameterOf(b.StartPt());
    if (InUnitInterval(t))
        m_points.Add(a.PointAtParameter(t), t, 0.0, m_type);
    t = a.ParameterOf(b.EndPt());
    if (InUnitInterval(t))
        m_points.Add(a.PointAtParameter(t), t, 1.0, m_type);

    // The ends are held to [0, 1] whatever m_bounded says, so collinear lines with a gap between
    // them are Disjoint even in an unbounded query.
    if (m_points.size() == 0)
    {
        m_type = Disjoint;
        return;
    }
    // A single point means the lines only touch, and the class stays Collinear.
    if (m_points.size() != 2)
        return;
    IntersectionPoint const& p = m_points.m_points[0];
    IntersectionPoint const& q = m_points.m_points[1];
    // True when one value is 0 and the other 1, in either order; 0.5 and 0.5 also add up to 1 but
    // fail the test for a zero.
    auto spans = [](double u, double v)
    { return (std::fabs(u) < 1e-8 || std::fabs(v) < 1e-8) && std::fabs(u + v - 1.0) < 1e-8; };
    // For a from 2 to 4 inside b from 0 to 10 the points are (0, 0.2) and (1, 0.4): a is covered
    // from end to end. This is tested first, so it wins if both lines are covered.
    if (spans(p.m_param1, q.m_param1))
        m_type = OverlapContainsFirst;
    else if (spans(p.m_param2, q.m_param2))
        m_type = OverlapContainsSecond;
    else
        m_type = OverlapPartial;
    // The points were added as Collinear before the class was known.
    for (IntersectionPoint& point : m_points)
        point.m_type = m_type;
}

void Intersector::IntersectLineArc(LineEnt const& line, ArcEnt const& arc)
{
    m_type = ArcDisjoint;
    m_points.m_points.clear();

    VectorEnt const& centre = arc.Center();
    VectorEnt u = arc.StartPt() - centre;
    // A point a tenth of the way along is used instead of the arc's end, because the end of a half
    // or full circle is in line with the start and the cross product would vanish.
    VectorEnt v = arc.PointAtParameter(0.1) - centre;
    VectorEnt w = line.EndPt() - line.StartPt();
    // The cross product is normal to the arc's plane, so a zero triple product means the line runs
    // parallel to it. This replaces the flag the caller passed; for other directions no solving is
    // done and the class stays ArcDisjoint.
    m_xyOnly = std::fabs(u.Cross(v).Dot(w)) < 1e-8;
    if (m_xyOnly)
        SolveLineArc(line, arc, m_points, 1e-8);

    // The solver recomputes the parameters after its own sort, so the order along the line is set
    // again here.
    std::sort(m_points.begin(), m_points.end(),
              [](IntersectionPoint const& x, IntersectionPoint const& y) { return x.m_param1 < y.m_param1; });

    // The solver's points are distinct already, so filtering in place keeps what a fresh list would.
    std::size_t kept = 0;
    std::vector<IntersectionPoint>& points = m_points.m_points;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        IntersectionPoint const& p = points[i];
        if (m_bounded)
        {
            VectorEnt const& pt = p.m_point;
            // A parameter outside [0, 1] is forgiven when the point is within tolerance of that
            // same end.
            if ((p.m_param1 < 0.0 && pt.DistanceSquared(line.StartPt()) >= PointTolSquared) ||
                (p.m_param1 > 1.0 && pt.DistanceSquared(line.EndPt()) >= PointTolSquared) ||
                (p.m_param2 < 0.0 && pt.DistanceSquared(arc.StartPt()) >= PointTolSquared) ||
                (p.m_param2 > 1.0 && pt.DistanceSquared(arc.EndPt()) >= PointTolSquared))
                continue;
        }
        // The first survivor turns the query's class into Crossing, while the points keep the
        // finer arc types given by the solver.
        m_type = Crossing;
        // kept never passes i, so no unread point is overwritten. The copy is made first because
        // points[kept] may be the very element p refers to.
        IntersectionPoint copy(p.m_point, p.m_param1, p.m_param2, p.m_type);
        points[kept++] = copy;
    }
    points.resize(kept);
}

// Appends to out and leaves m_type alone. It classifies the line by its distance from the centre,
// collects candidates, then moves those on the circle back. Circle points are held to [0, 1] on
// both entities here without reading m_bounded.
void Intersector::SolveLineArc(LineEnt const& lineIn, ArcEnt const& arcIn, IntersectionPointList& out,
                               double tol) const
{
    // Both moved so the arc's centre is the origin.
    VectorEnt const centre = arcIn.Center();
    LineEnt line(lineIn.StartPt(), lineIn.EndPt(), lineIn.GetColor(), lineIn.GetLevel());
    line.Translate(centre * -1.0);
    ArcEnt arc(arcIn);
    arc.Translate(centre * -1.0);
    double const r = arc.Radius();
    VectorEnt const& s = line.StartPt();
    VectorEnt const& e = line.EndPt();

    double squared = 0.0;
    line.ClosestPoint(VectorEnt(), squared);
    double const b = std::sqrt(squared);
    double const ds = s.Length(), de = e.Length();
    bool const startOn = std::fabs(ds - r) < tol;
    bool const endOn = std::fabs(de - r) < tol;

    // At most six candidates (two on the diameter, two end contacts, two circle points): kept on the stack,
    // with the list's rule of one point per place.
    IntersectionPoint work[6];
    int count = 0;
    int type = ArcDisjoint;
    // Stamps each candidate with the current type and drops it while that is ArcDisjoint, so the
    // type must be settled before the first call.
    auto collect = [&](VectorEnt const& p, double p1, double p2)
    {
        if (type == ArcDisjoint)
            return;
        IntersectionPoint candidate(p, p1, p2, type);
        for (int i = 0; i < count; ++i)
        {
            if (work[i] == candidate)
                return;
        }
        work[count++] = candidate;
    };

    // Compares the line's distance b and its end distances with the radius. With r = 5, b = 3 and
    // ends at 4 and 13 from the centre, one end is inside and one outside, which gives
    // ArcSingleCrossing.
    if (b != 0.0)
    {
        if (b > r)
            type = ArcDisjoint;
        else if (std::fabs(b - r) < tol && de > r && ds > r && !startOn && !endOn)
            type = ArcTangent;
        else if (b >= r)
            type = ArcSingleCrossing;
        else if ((de > r || endOn) && (ds > r || startOn))
            type = ArcDoubleCrossing;
        else if (de < r && ds < r && !startOn && !endOn)
            type = ArcDisjoint;
        else
            type = ArcSingleCrossing;
    }
    else
    {
        // Through the centre: the two points of the circle along the line's direction.
        VectorEnt dir = e - s;
        dir.z = 0.0;
        dir.Normalize();
        VectorEnt p1 = dir * r, p2 = dir * -r;
        double pb = ProjectionParameter(p1, s, e), pd = ProjectionParameter(p2, s, e);
        double pf = arc.ParameterOf(p1), pl = arc.ParameterOf(p2);
        bool const valid1 = InUnitInterval(pb) && InUnitInterval(pf);
        bool const valid2 = InUnitInterval(pd) && InUnitInterval(pl);
        type = valid1 && valid2 ? ArcDoubleCrossing : (valid1 || valid2 ? ArcSingleCrossing : ArcDisjoint);
        if (valid1)
            collect(p1, pb, pf);
        if (valid2)
            collect(p2, pd, pl);
    }

    VectorEnt const& arcStart = arc.StartPt();
    VectorEnt const& arcEnd = arc.EndPt();
    // End contacts skip the interval test, so rounding to a parameter such as -1e-12 cannot lose
    // them. The else allows one contact for each end of the arc.
    if (s.Distance(arcStart) < tol)
        collect(s, 0.0, 0.0);
    else if (e.Distance(arcStart) < tol)
        collect(e, 1.0, 0.0);
    if (s.Distance(arcEnd) < tol)
        collect(s, 0.0, 1.0);
    else if (e.Distance(arcEnd) < tol)
        collect(e, 1.0, 1.0);

    if (b != 0.0)
    {
        // The determinant form of line against circle, valid because the centre is the origin. For
        // r = 5 and (-10,3)-(10,3): dr = 20, det = -60, disc = 10000 - 3600 = 6400, root = 80,
        // giving (4,3) and (-4,3).
        double const dx = e.x - s.x, dy = e.y - s.y;
        double const dr = std::sqrt(dx * dx + dy * dy);
        double const det = s.x * e.y - e.x * s.y;
        double const disc = r * r * dr * dr - det * det;
        // A negative disc means the line misses the circle; a zero dr means it has no extent in x
        // and y and would divide by zero.
        if (disc >= 0.0 && dr != 0.0)
        {
            double const sgn = dy < 0.0 ? -1.0 : 1.0;
            double const root = std::sqrt(disc);
            double const dr2 = dr * dr;
            VectorEnt pa((det * dy + sgn * dx * root) / dr2, (std::fabs(dy) * root - det * dx) / dr2, s.z);
            VectorEnt pb((det * dy - sgn * dx * root) / dr2, (-det * dx - std::fabs(dy) * root) / dr2, s.z);
            double ta = ProjectionParameter(pa, s, e), ka = arc.ParameterOf(pa);
            double tb = ta, kb = ka;
            // At a tangent both roots fall together, so the second point reuses the parameters of
            // the first and collect drops it as a repeat.
            if (pb.Distance(pa) > tol)
            {
                tb = ProjectionParameter(pb, s, e);
                kb = arc.ParameterOf(pb);
            }
            if (InUnitInterval(ta) && InUnitInterval(ka))
                collect(pa, ta, ka);
            if (InUnitInterval(tb) && InUnitInterval(kb))
                collect(pb, tb, kb);
        }
    }

    // Insertion sort by the line parameter: a handful of points.
    for (int i = 1; i < count; ++i)
    {
        for (int j = i; j > 0 && work[j].m_param1 < work[j - 1].m_param1; --j)
            std::swap(work[j], work[j - 1]);
    }

    // Only the points of this call are moved back and retyped, whatever the list held before.
    std::size_t const first = out.m_points.size();
    for (int i = 0; i < count; ++i)
    {
        IntersectionPoint const& p = work[i];
        // Height 0 is the centre's own height here, so adding the centre back puts the point at
        // that height. The parameters are recomputed below to match the flattened place.
        VectorEnt moved(p.m_point.x, p.m_point.y, 0.0);
        double xy = std::sqrt(moved.x * moved.x + moved.y * moved.y);
        if (!(std::fabs(xy - r) < 1e-5))
            continue;
        out.Add(IntersectionPoint(moved, ProjectionParameter(moved, s, e), arc.ParameterOf(moved), type),
                false);
    }
    for (std::size_t i = first; i < out.m_points.size(); ++i)
    {
        IntersectionPoint& p = out.m_points[i];
        p.m_point += centre;
        p.m_index1 = -1;
        p.m_index2 = -1;
    }
    // The count found overrides the earlier classification, which looked only at the line and not
    // at the arc's extent.
    if (out.m_points.size() - first >= 2)
    {
        for (std::size_t i = first; i < out.m_points.size(); ++i)
            out.m_points[i].m_type = ArcDoubleCrossing;
    }
}

// On failure the three outputs are left untouched. The point lies on a, while paramB belongs to
// the nearest point on b; either parameter may fall outside [0, 1]. m_points and m_type are not
// changed.
bool Intersector::ClosestApproach(LineEnt const& a, LineEnt const& b, VectorEnt& point, double& paramA,
                                  double& paramB)
{
    m_line1 = ToLine3(a);
    m_line2 = ToLine3(b);
    auto result =
        mathkit::DCPQuery<double, mathkit::Line3<double>, mathkit::Line3<double>>()(m_line1, m_line2);
    if (!(m_tolerance > result.distance))
        return false;
    point = VectorEnt(result.closestPoint[0][0], result.closestPoint[0][1], result.closestPoint[0][2]);
    VectorEnt q(result.closestPoint[1][0], result.closestPoint[1][1], result.closestPoint[1][2]);
    paramA = a.ParameterOf(point);
    paramB = b.ParameterOf(q);
    return true;
}
