/*
 * Turns an arc's centre, radius, start angle and signed sweep into points, directions, extents,
 * nearest points and chords, and edits the arc. CirclePoint leads from an angle to a point and
 * ParameterOf back from a point to a fraction of the sweep; extents and nearest points rest on
 * both. Edits that give a point go through SetFromPoints, which derives radius and angles anew. An
 * edit must also move or drop the ends held in m_ends, or StartPt and EndPt would answer for the
 * arc as it was.
 */
#include "Tivu/ArcEnt.h"

#include "Tivu/AngleWalk.h"
#include "Tivu/LineEnt.h"

#include <limits>

using TivuNum::HalfPi;
using TivuNum::Pi;
using TivuNum::PointTolSquared;
using TivuNum::TwoPi;

ArcEnt::~ArcEnt() = default;

VectorEnt ArcEnt::CirclePoint(double angle) const
{
    VectorEnt p(0.0, 0.0, m_center.z);
    m_center.PointOnCircle(m_radius, angle, p.x, p.y);
    return p;
}

void ArcEnt::Scale(double factor)
{
    if (factor * m_radius > 1e-5)
    {
        m_radius *= factor;
        InvalidateCaches();
        return;
    }
    m_ends.ScaleXY(factor);
}

void ArcEnt::Translate(VectorEnt const& offset)
{
    m_center += offset;
    // The ends move with the arc instead of being dropped, so exact points stored earlier are not
    // replaced by ones worked out from the angles.
    m_ends.Translate(offset);
}

void ArcEnt::RotateXY(double angle, VectorEnt const& centre)
{
    m_center.RotateXY(angle, centre);
    m_startAngle = NormalizeAngle(m_startAngle + angle, false, false);
    m_ends.RotateXY(angle, centre);
}

// Rounds the centre alone; the ends are dropped so that they follow it, while radius and angles
// keep their full precision.
void ArcEnt::Round(int digits)
{
    m_center.Round(digits);
    InvalidateCaches();
}

// Compares direction as well as shape, so an arc and its reverse differ. Level, colour and stored
// ends play no part.
bool ArcEnt::operator==(ArcEnt const& o) const
{
    return EqualWithinTol(m_radius, o.m_radius, 1e-8) && EqualWithinTol(m_startAngle, o.m_startAngle, 1e-8) &&
           EqualWithinTol(m_sweepAngle, o.m_sweepAngle, 1e-8) && m_center == o.m_center;
}

bool ArcEnt::IsEqual(ProfileEnt const& other) const
{
    if (other.Type() != EntType::Arc)
        return false;
    auto const* arc = dynamic_cast<ArcEnt const*>(&other);
    return arc != nullptr && *this == *arc;
}

std::shared_ptr<ProfileEnt> ArcEnt::Clone() const
{
    auto arc = std::make_shared<ArcEnt>();
    arc->CopyFrom(*this);
    return arc;
}

std::wstring ArcEnt::DebugString() const
{
    return L"Arc:\n\tS: " + StartPt().ToString() + L"\n\tE: " + EndPt().ToString() + L"\n\tD: C" +
           m_center.ToString() + L", R(" + std::to_wstring(m_radius) + L"), StA(" +
           std::to_wstring(m_startAngle) + L"), SwA(" + std::to_wstring(m_sweepAngle) + L")";
}

bool ArcEnt::CopyFrom(ProfileEnt const& other)
{
    if (other.Type() != EntType::Arc)
        return false;
    SetLevel(other.GetLevel());
    SetColor(other.GetColor());
    if (auto const* arc = dynamic_cast<ArcEnt const*>(&other); arc != nullptr && arc != this)
    {
        m_center = arc->m_center;
        // A radius of 1e-5 or less is not taken over; this arc then keeps its own.
        if (arc->m_radius > 1e-5)
            m_radius = arc->m_radius;
        m_startAngle = NormalizeAngle(arc->m_startAngle, false, false);
        m_sweepAngle = arc->m_sweepAngle;
        m_ends = arc->m_ends;
    }
    return true;
}

VectorEnt const& ArcEnt::StartPt() const
{
    return m_ends.Start([this] { return CirclePoint(m_startAngle); });
}

VectorEnt const& ArcEnt::EndPt() const
{
    return m_ends.End([this] { return CirclePoint(m_startAngle + m_sweepAngle); });
}

// Keeps the centre and the direction of travel. The result of SetFromPoints is dropped, so a point
// off the circle leaves the shape as it was: about the origin with radius 5, (3, 4, 0) is taken
// and (3, 5, 0) is not.
void ArcEnt::SetStartPt(VectorEnt const& point)
{
    SetFromPoints(point, EndPt(), m_center, m_sweepAngle < 0.0);
}

void ArcEnt::SetEndPt(VectorEnt const& point)
{
    SetFromPoints(StartPt(), point, m_center, m_sweepAngle < 0.0);
}

// Adds to the two ends each quadrant point strictly inside the sweep, so at most 2 + 4 = 6. From
// 45° with a sweep of 90°, only the point at 90° has a parameter between 0 and 1 (0.5), and the
// count is 3.
int ArcEnt::ExtremeCandidates(VectorEnt (&out)[6]) const
{
    int count = 0;
    out[count++] = StartPt();
    out[count++] = EndPt();
    for (double angle : {0.0, HalfPi, Pi, 3.0 * HalfPi})
    {
        VectorEnt q = CirclePoint(angle);
        double t = ParameterOf(q);
        if (t > 0.0 && t < 1.0)
            out[count++] = q;
    }
    return count;
}

void ArcEnt::ExtremePoints(PointList& candidates) const
{
    VectorEnt points[6];
    CurveExtents::ToList(points, ExtremeCandidates(points), candidates);
}

double ArcEnt::XMin() const
{
    VectorEnt points[6];
    return CurveExtents::Least(points, ExtremeCandidates(points), &VectorEnt::x);
}

double ArcEnt::YMin() const
{
    VectorEnt points[6];
    return CurveExtents::Least(points, ExtremeCandidates(points), &VectorEnt::y);
}

double ArcEnt::XMax() const
{
    VectorEnt points[6];
    return CurveExtents::Greatest(points, ExtremeCandidates(points), &VectorEnt::x);
}

double ArcEnt::YMax() const
{
    VectorEnt points[6];
    return CurveExtents::Greatest(points, ExtremeCandidates(points), &VectorEnt::y);
}

VectorEnt ArcEnt::MinPt() const
{
    return VectorEnt(XMin(), YMin(), ZMin());
}

VectorEnt ArcEnt::MaxPt() const
{
    return VectorEnt(XMax(), YMax(), ZMax());
}

void ArcEnt::SetZHeight(double z)
{
    m_center.z = z;
    m_ends.SetZ(z);
}

double ArcEnt::LengthSquared() const
{
    double length = Length();
    return length * length;
}

// Travel points a quarter turn ahead of the radius when counterclockwise and a quarter turn behind
// it otherwise: from 0° an arc sets off towards 90° or 270°. A zero sweep counts as clockwise.
double ArcEnt::StartTangentAngle() const
{
    return NormalizeAngle(m_sweepAngle > 0.0 ? m_startAngle + HalfPi : m_startAngle - HalfPi, false, false);
}

double ArcEnt::EndTangentAngle() const
{
    double end = NormalizeAngle(m_startAngle + m_sweepAngle, false, false);
    return NormalizeAngle(m_sweepAngle > 0.0 ? end + HalfPi : end - HalfPi, false, false);
}

VectorEnt ArcEnt::StartDirection() const
{
    double theta = StartTangentAngle();
    return VectorEnt(std::cos(theta), std::sin(theta), 0.0);
}

VectorEnt ArcEnt::EndDirection() const
{
    double theta = EndTangentAngle();
    return VectorEnt(std::cos(theta), std::sin(theta), 0.0);
}

VectorEnt ArcEnt::PointAtParameter(double t) const
{
    return CirclePoint(NormalizeAngle(t * m_sweepAngle + m_startAngle, false, false));
}

// Gives the fraction of the sweep at which the direction from the centre to p lies. A point at the
// centre has no direction and a zero sweep cannot be divided by, so both give 0.
double ArcEnt::ParameterOf(VectorEnt const& p) const
{
    VectorEnt v = p - m_center;
    double const sweep = std::fabs(m_sweepAngle);
    if (v.LengthSquared() < PointTolSquared || sweep < 1e-8)
        return 0.0;
    double phi = std::atan2(v.y, v.x);
    // Measured along the direction of travel and folded into one turn, because atan2 jumps at ±π
    // and fmod keeps the sign. From 350° with a sweep of 40°, a point at 10° gives −340°, then
    // 20°, so 0.5.
    double delta = std::fmod(m_sweepAngle > 0.0 ? phi - m_startAngle : m_startAngle - phi, TwoPi);
    if (delta < 0.0)
        delta += TwoPi;
    if (delta <= sweep)
        return delta / sweep;
    // Outside the arc: measured from the nearer end, negative beyond the start.
    double toStart = (StartPt() - m_center).AngleBetween(v);
    double toEnd = (EndPt() - m_center).AngleBetween(v);
    // From 0° with a sweep of 90°, a point at 120° is 30° past the end and gives 1.33; one at 300°
    // is 60° before the start and gives −0.67.
    if (toEnd < toStart)
        return 1.0 + toEnd / sweep;
    return -toStart / sweep;
}

VectorEnt ArcEnt::ClosestPoint(VectorEnt const& p, double& squaredDistance) const
{
    if (p.DistanceSquared(m_center) < PointTolSquared)
    {
        squaredDistance = m_radius * m_radius;
        return StartPt();
    }
    double t = ParameterOf(p);
    VectorEnt point;
    // Beyond the arc the nearer end is picked by distance, the start winning a tie.
    if (t < 0.0 || t > 1.0)
    {
        VectorEnt const& s = StartPt();
        VectorEnt const& e = EndPt();
        point = p.DistanceSquared(e) < p.DistanceSquared(s) ? e : s;
    }
    else
    {
        point = PointAtParameter(t);
    }
    squaredDistance = p.DistanceSquared(point);
    return point;
}

double ArcEnt::DistanceTo(VectorEnt const& p) const
{
    double squared = 0.0;
    ClosestPoint(p, squared);
    return std::sqrt(squared);
}

void ArcEnt::Reverse()
{
    // Must come before the sign change, as the sum needs the old sweep: start 30° with sweep 60°
    // becomes start 90° with sweep −60°.
    m_startAngle = NormalizeAngle(m_startAngle + m_sweepAngle, false, false);
    m_sweepAngle = -m_sweepAngle;
    InvalidateCaches();
}

std::vector<std::shared_ptr<ProfileEnt>> ArcEnt::Divide(int64_t n) const
{
    int64_t const count = n < 1 ? 1 : n;
    std::vector<std::shared_ptr<ProfileEnt>> pieces;
    pieces.reserve(static_cast<std::size_t>(count));
    double const step = 1.0 / static_cast<double>(count);
    double t0 = 0.0;
    ArcEnt working;
    for (int64_t i = 0; i < count; ++i)
    {
        double t1 = t0 + step;
        // For a full circle in one piece the two points coincide, which SetFromPoints reads as a
        // whole turn again.
        working.SetFromPoints(PointAtParameter(t0), PointAtParameter(t1), m_center, m_sweepAngle < 0.0);
        pieces.push_back(std::make_shared<ArcEnt>(working));
        t0 = t1;
    }
    return pieces;
}

// Replaces the start only when the end has the greater x; with equal x the end is replaced, as in
// SetMaxXEnd.
bool ArcEnt::SetMinXEnd(VectorEnt const& p)
{
    bool const clockwise = m_sweepAngle <= 0.0;
    if (EndPt().x > StartPt().x)
        return SetFromPoints(p, EndPt(), m_center, clockwise);
    return SetFromPoints(StartPt(), p, m_center, clockwise);
}

bool ArcEnt::SetMaxXEnd(VectorEnt const& p)
{
    bool const clockwise = m_sweepAngle <= 0.0;
    if (StartPt().x > EndPt().x)
        return SetFromPoints(p, EndPt(), m_center, clockwise);
    return SetFromPoints(StartPt(), p, m_center, clockwise);
}

void ArcEnt::SetCenter(VectorEnt const& centre)
{
    m_center = centre;
    InvalidateCaches();
}

void ArcEnt::SetRadius(double radius)
{
    if (radius > 1e-5)
    {
        m_radius = radius;
        InvalidateCaches();
    }
}

void ArcEnt::SetStartAngle(double angle)
{
    m_startAngle = NormalizeAngle(angle, false, false);
    InvalidateCaches();
}

void ArcEnt::SetSweepAngle(double angle)
{
    m_sweepAngle = angle;
    // The start does not depend on the sweep, so a start stored as an exact point survives.
    m_ends.InvalidateEnd();
}

ArcEnt::ArcEnt(double radius, VectorEnt const& centre, double startAngle, double sweepAngle)
    : ProfileEnt(6, 1), m_center(centre), m_radius(radius),
      m_startAngle(NormalizeAngle(startAngle, false, false)), m_sweepAngle(sweepAngle)
{
}

void ArcEnt::Set(double radius, VectorEnt const& centre, double startAngle, double sweepAngle)
{
    if (radius > 1e-5)
        m_radius = radius;
    m_center = centre;
    m_startAngle = NormalizeAngle(startAngle, false, false);
    m_sweepAngle = sweepAngle;
    InvalidateCaches();
}

bool ArcEnt::SetFromPoints(VectorEnt const& startIn, VectorEnt const& endIn, VectorEnt const& centreIn,
                           bool clockwise)
{
    // Copies: the arguments may be this arc's own cached points or centre.
    VectorEnt const start = startIn, end = endIn, centre = centreIn;
    if (start.z != end.z || start.z != centre.z)
        return false;
    double const r1 = start.Distance(centre);
    double const r2 = end.Distance(centre);
    // The negated comparison also refuses distances that are NaN.
    if (!(std::fabs(r1 - r2) < 1e-8) || r1 < 1e-5)
    {
        InvalidateCaches();
        return false;
    }
    m_ends.Set(start, end);
    m_center = centre;
    m_radius = r1;
    m_startAngle = NormalizeAngle(std::atan2(start.y - centre.y, start.x - centre.x), false, false);
    double const endAngle = NormalizeAngle(std::atan2(end.y - centre.y, end.x - centre.x), false, false);
    // The difference may have the wrong sign for the direction asked. From 350° to 10° it is
    // −340°, kept when clockwise and turned into 20° when counterclockwise. Equal angles become a
    // whole turn of the direction's sign.
    double sweep = endAngle - m_startAngle;
    if (clockwise)
    {
        if (std::fabs(sweep) < 1e-8)
            sweep = -TwoPi;
        else if (sweep > 0.0)
            sweep -= TwoPi;
    }
    else
    {
        if (std::fabs(sweep) < 1e-8)
            sweep = TwoPi;
        else if (sweep < 0.0)
            sweep += TwoPi;
    }
    m_sweepAngle = sweep;
    return true;
}

// HalfChordAngle gives half the angle of the widest chord allowed, and floor plus one makes enough
// chords that none is wider. With radius 10 and tolerance 1 it is about 25.8°, so a 90° sweep
// gives floor(1.74) + 1 = 2, while a 40° sweep gives 1, returned as 0.
double ArcEnt::SegmentCount(double chordTol) const
{
    if (std::fabs(chordTol - m_radius) < 1e-8 || chordTol > m_radius)
        return 0.0;
    double const a = TivuWalk::HalfChordAngle(m_radius, chordTol);
    double const n = std::floor(std::fabs(m_sweepAngle / (2.0 * a))) + 1.0;
    return n >= 2.0 && std::isfinite(n) ? n : 0.0;
}

bool ArcEnt::Linearise(double chordTol, PointList& points) const
{
    points.Clear();
    if (chordTol < 1e-8)
        return false;
    double const n = SegmentCount(chordTol);
    if (n == 0.0)
    {
        points.Add(StartPt());
        points.Add(EndPt());
        return true;
    }
    double const step = m_sweepAngle / n;
    double const end = TivuWalk::EndAngle(m_startAngle, m_sweepAngle, step, false);
    TivuWalk::Walk(m_startAngle, end, step, [&](double theta) { points.Add(CirclePoint(theta)); });
    // Walk visits nothing when an angle is not finite, so the two ends stand in.
    if (points.Size() < 2)
    {
        points.Clear();
        points.Add(StartPt());
        points.Add(EndPt());
    }
    return true;
}

bool ArcEnt::LineariseToLines(double tol, std::vector<std::shared_ptr<ProfileEnt>>& lines, bool tolIsAngle,
                              bool keepFullTurn)
{
    lines.clear();
    if (tolIsAngle)
    {
        double h = (Pi - tol) * 0.5;
        if (std::fabs(h) < 1e-8)
            return false;
        // Turns the angle per chord into a sagitta: sin((π − tol)/2) equals cos(tol/2), so 60°
        // gives 0.134 of the radius.
        tol = (1.0 - std::sin(h)) * m_radius;
    }
    if (tol < 1e-8)
        return false;
    VectorEnt const start = StartPt();
    auto single = [&]
    {
        lines.clear();
        lines.push_back(std::make_shared<LineEnt>(start, EndPt(), m_color, m_level));
    };
    double const n = SegmentCount(tol);
    if (n == 0.0)
    {
        single();
        return true;
    }
    double const step = m_sweepAngle / n;
    double const end = TivuWalk::EndAngle(m_startAngle, m_sweepAngle, step, keepFullTurn);
    VectorEnt prev = start;
    TivuWalk::Walk(m_startAngle, end, step,
                   [&](double theta)
                   {
                       VectorEnt p = CirclePoint(theta);
                       // The first visit is at the start angle itself, so it adds no line of zero
                       // length when the stored start agrees with the angles.
                       if (prev.DistanceSquared(p) >= PointTolSquared)
                           lines.push_back(std::make_shared<LineEnt>(prev, p, m_color, m_level));
                       prev = p;
                   });
    // Fewer than two lines are replaced by the single chord. Otherwise, when chords skipped as too
    // short leave the first line clear of the start, a line from the start closes the gap.
    if (lines.size() < 2)
        single();
    else if (start.DistanceSquared(lines.front()->StartPt()) >= PointTolSquared)
        lines.insert(lines.begin(),
                     std::make_shared<LineEnt>(start, lines.front()->StartPt(), m_color, m_level));
    return true;
}
