/*
 * Evaluates an elliptic arc from its centre, semi-axes, turn and signed sweep. Points are found by
 * polar angle in the ellipse's own frame and then turned about the centre; a parameter from 0 to 1
 * runs linearly over the sweep, and ParameterOf takes a world point back to it. Extents, closest
 * points, division and linearising all build on that pair. The end points live in a lazily filled
 * cache, so a change of shape must either carry the cached ends along or drop them before they are
 * next read.
 */
#include "Tivu/EllipseEnt.h"

#include "Tivu/AngleWalk.h"

#include <limits>

using TivuNum::HalfPi;
using TivuNum::Pi;
using TivuNum::PointTolSquared;
using TivuNum::TwoPi;

EllipseEnt::~EllipseEnt() = default;

// Changes the semi-axes alone; the centre and the angles stay. Each axis is tested by itself, and
// a product of 1e-5 or less leaves it as it was: a radius of 2 with factor -3 becomes 6, with
// factor 0 it stays 2.
void EllipseEnt::Scale(double factor)
{
    if (std::fabs(factor * m_majorRadius) > 1e-5)
        m_majorRadius = std::fabs(factor * m_majorRadius);
    if (std::fabs(factor * m_minorRadius) > 1e-5)
        m_minorRadius = std::fabs(factor * m_minorRadius);
    InvalidateCaches();
}

void EllipseEnt::Translate(VectorEnt const& offset)
{
    m_center += offset;
    m_ends.Translate(offset);
}

void EllipseEnt::RotateXY(double angle, VectorEnt const& centre)
{
    m_center.RotateXY(angle, centre);
    // The start angle is measured from the major axis, so the turn goes into m_angle alone and
    // start and sweep stay valid.
    m_angle = NormalizeAngle(angle + m_angle, false, false);
    m_ends.RotateXY(angle, centre);
}

void EllipseEnt::Round(int digits)
{
    m_center.Round(digits);
    // Rounding shifts the centre by an amount not known here, so the ends cannot be carried along
    // and are computed again.
    InvalidateCaches();
}

// Compares the defining values, not the cached ends, level or colour. The same arc run the other
// way has another sweep sign and is not equal.
bool EllipseEnt::operator==(EllipseEnt const& o) const
{
    return EqualWithinTol(m_majorRadius, o.m_majorRadius, 1e-8) &&
           EqualWithinTol(m_minorRadius, o.m_minorRadius, 1e-8) && EqualWithinTol(m_angle, o.m_angle, 1e-8) &&
           EqualWithinTol(m_startAngle, o.m_startAngle, 1e-8) &&
           EqualWithinTol(m_sweepAngle, o.m_sweepAngle, 1e-8) && m_center == o.m_center;
}

bool EllipseEnt::IsEqual(ProfileEnt const& other) const
{
    if (other.Type() != EntType::Ellipse)
        return false;
    auto const* ellipse = dynamic_cast<EllipseEnt const*>(&other);
    return ellipse != nullptr && *this == *ellipse;
}

// Goes through CopyFrom into a default entity, so the clone gets the same treatment of radii and
// angles as any other copy. A radius of 1e-5 or less is not taken over and stays 0 in the clone.
std::shared_ptr<ProfileEnt> EllipseEnt::Clone() const
{
    auto ellipse = std::make_shared<EllipseEnt>();
    ellipse->CopyFrom(*this);
    return ellipse;
}

std::wstring EllipseEnt::DebugString() const
{
    return L"Ellipse:\n\tS: " + StartPt().ToString() + L"\n\tE: " + EndPt().ToString() + L"\n\tD: C" +
           m_center.ToString() + L", MaR(" + std::to_wstring(m_majorRadius) + L"), MiR(" +
           std::to_wstring(m_minorRadius) + L"), Ang(" + std::to_wstring(m_angle) + L"), StA(" +
           std::to_wstring(m_startAngle) + L"), SwA(" + std::to_wstring(m_sweepAngle) + L")";
}

// Returns false only for another kind of entity, before anything is written. Copying from itself
// is a success that leaves the shape alone.
bool EllipseEnt::CopyFrom(ProfileEnt const& other)
{
    if (other.Type() != EntType::Ellipse)
        return false;
    SetLevel(other.GetLevel());
    SetColor(other.GetColor());
    if (auto const* e = dynamic_cast<EllipseEnt const*>(&other); e != nullptr && e != this)
    {
        m_center = e->m_center;
        if (std::fabs(e->m_majorRadius) > 1e-5)
            m_majorRadius = std::fabs(e->m_majorRadius);
        if (std::fabs(e->m_minorRadius) > 1e-5)
            m_minorRadius = std::fabs(e->m_minorRadius);
        m_startAngle = NormalizeAngle(e->m_startAngle, false, false);
        // The sweep is normalised with the same flags as in SetSweepAngle, so a reversed arc or a
        // full turn survives the copy.
        m_sweepAngle = NormalizeAngle(e->m_sweepAngle, true, true);
        m_angle = NormalizeAngle(e->m_angle, false, false);
        m_ends = e->m_ends;
    }
    return true;
}

// The reference is bound to the cache inside m_ends: it reads differently once the arc is moved or
// the end is computed again, so take a copy before changing the arc. The first call fills the
// cache although the method is const.
VectorEnt const& EllipseEnt::StartPt() const
{
    return m_ends.Start([this] { return PointAtParameter(0.0); });
}

VectorEnt const& EllipseEnt::EndPt() const
{
    return m_ends.End([this] { return PointAtParameter(1.0); });
}

// Gives the point where the ray at this angle meets the unturned ellipse, from x = ab / sqrt(b² +
// a² tan²) and y = x tan. With a = 2, b = 1 and 45 degrees, q is about 2.236 and both offsets are
// 0.894, which satisfies x²/4 + y² = 1.
void EllipseEnt::PolarPoint(double angle, double& x, double& y) const
{
    double const a = m_majorRadius, b = m_minorRadius;
    double const theta = NormalizeAngle(angle, false, false);
    // The tangent grows without bound near the vertical, so both vertical directions are answered
    // directly from b.
    if (std::fabs(theta - HalfPi) < 1e-8)
    {
        x = m_center.x;
        y = m_center.y + b;
        return;
    }
    if (std::fabs(theta - 3.0 * HalfPi) < 1e-8)
    {
        x = m_center.x;
        y = m_center.y - b;
        return;
    }
    // The root is positive and the tangent repeats after half a turn, so the sign for the left
    // half has to be put back by hand.
    double const s = (theta > HalfPi && theta < 3.0 * HalfPi) ? -1.0 : 1.0;
    double const tanTheta = std::tan(theta);
    double const q = std::sqrt(b * b + (a * tanTheta) * (a * tanTheta));
    if (!(q > 0.0))
    {
        // A collapsed ellipse has only its centre.
        x = m_center.x;
        y = m_center.y;
        return;
    }
    x = SnapToInteger(m_center.x + s * a * b / q, 1e-8);
    y = SnapToInteger(m_center.y + s * a * b * tanTheta / q, 1e-8);
}

double EllipseEnt::PolarX(double angle) const
{
    double x = 0.0, y = 0.0;
    PolarPoint(angle, x, y);
    return x;
}

double EllipseEnt::PolarY(double angle) const
{
    double x = 0.0, y = 0.0;
    PolarPoint(angle, x, y);
    return y;
}

VectorEnt EllipseEnt::PointAtAngle(double angle) const
{
    VectorEnt p(0.0, 0.0, m_center.z);
    PolarPoint(angle, p.x, p.y);
    if (m_angle != 0.0)
        p.RotateXY(m_angle, m_center);
    return p;
}

// Undoes PointAtAngle: the offset from the centre is turned back by m_angle before its direction
// is taken. With centre (1, 1), a turn of 90 degrees and p = (1, 3), the offset (0, 2) turns to
// (2, 0), giving 0.
double EllipseEnt::PolarAngleOf(VectorEnt const& p) const
{
    VectorEnt d = p - m_center;
    d.RotateXY(-m_angle, VectorEnt());
    return NormalizeAngle(std::atan2(d.y, d.x), false, false);
}

// Changes the sweep by the angle between the old end and p. For an arc from 0 to 90 degrees, an
// end moved to 120 lies beyond the curve and the sweep grows by 30; a start moved to 30 lies on it
// and the sweep shrinks to 60.
void EllipseEnt::MoveEnd(VectorEnt const& p, bool start)
{
    double const t = ParameterOf(p);
    VectorEnt const q = PointAtParameter(t);
    if (p.DistanceSquared(q) < PointTolSquared)
    {
        double const lambda = PolarAngleOf(p);
        double const o = InUnitIntervalWithinTol(t, 1e-8) ? -1.0 : 1.0; // on the curve it shrinks
        double const g = m_sweepAngle >= 0.0 ? 1.0 : -1.0;
        double const r =
            std::fabs((start ? NormalizeAngle(m_startAngle, false, false) : EndAngle()) - lambda);
        // The plain difference can span the zero direction: a start at 0 moved to 350 degrees
        // gives r = 350, but the end travels only 10.
        double const d = std::min(r, TwoPi - r);
        m_sweepAngle = o * g * d + m_sweepAngle;
        if (start)
            m_startAngle = lambda;
    }
    // The start point does not depend on the sweep, so moving the end leaves a cached start valid.
    if (start)
        InvalidateCaches();
    else
        m_ends.InvalidateEnd();
}

void EllipseEnt::SetStartPt(VectorEnt const& point)
{
    MoveEnd(point, true);
}

void EllipseEnt::SetEndPt(VectorEnt const& point)
{
    MoveEnd(point, false);
}

// Fills out with both ends and those of the four extremes that lie on the arc, at most six, and
// returns how many. An unturned arc from 0 to 90 degrees leaves out the extremes at 180 and 270,
// whose parameters are 2 and 3.
int EllipseEnt::ExtremeCandidates(VectorEnt (&out)[6]) const
{
    int count = 0;
    out[count++] = StartPt();
    out[count++] = EndPt();
    double const a = m_majorRadius, b = m_minorRadius;
    double const tanPhi = std::tan(m_angle);
    // Eccentric angles of the x and y extremes of the turned ellipse, taken to the polar angles the curve is
    // evaluated at, so the box holds the whole curve also when the ellipse is turned.
    double const alpha1 = std::atan(-b * tanPhi / a);
    // For an unturned ellipse the divisor is 0 and the quotient infinite, which atan takes to a
    // quarter turn, the right place for the y extremes.
    double const alpha2 = std::atan(b / (a * tanPhi));
    for (double alpha : {alpha1, alpha2, alpha1 + Pi, alpha2 + Pi})
    {
        // With a = 2 and b = 1 an eccentric angle of 45 degrees is a polar angle of about 26.6.
        double polar = std::atan2(b * std::sin(alpha), a * std::cos(alpha));
        VectorEnt q = PointAtAngle(polar);
        if (InUnitIntervalWithinTol(ParameterOf(q), 1e-8))
            out[count++] = q;
    }
    return count;
}

void EllipseEnt::ExtremePoints(PointList& candidates) const
{
    VectorEnt points[6];
    CurveExtents::ToList(points, ExtremeCandidates(points), candidates);
}

double EllipseEnt::XMin() const
{
    VectorEnt points[6];
    // The array passes as a pointer and all arguments are evaluated before Least runs, so points
    // is filled in time. The same holds for the other extents.
    return CurveExtents::Least(points, ExtremeCandidates(points), &VectorEnt::x);
}

double EllipseEnt::YMin() const
{
    VectorEnt points[6];
    return CurveExtents::Least(points, ExtremeCandidates(points), &VectorEnt::y);
}

double EllipseEnt::XMax() const
{
    VectorEnt points[6];
    return CurveExtents::Greatest(points, ExtremeCandidates(points), &VectorEnt::x);
}

double EllipseEnt::YMax() const
{
    VectorEnt points[6];
    return CurveExtents::Greatest(points, ExtremeCandidates(points), &VectorEnt::y);
}

// Each coordinate is found by itself, so the corner need not lie on the curve.
VectorEnt EllipseEnt::MinPt() const
{
    return VectorEnt(XMin(), YMin(), ZMin());
}

VectorEnt EllipseEnt::MaxPt() const
{
    return VectorEnt(XMax(), YMax(), ZMax());
}

void EllipseEnt::SetZHeight(double z)
{
    m_center.z = z;
    m_ends.SetZ(z);
}

// Sums the chords of a fine polyline, so the result approaches the arc length from below.
double EllipseEnt::Length() const
{
    PointList points;
    Linearise(1e-4, points);
    return points.Length();
}

double EllipseEnt::LengthSquared() const
{
    double length = Length();
    return length * length;
}

// Turns the polar angle into the eccentric one, differentiates there, and turns the result by
// m_angle. With a = 2, b = 1 at angle 0, a positive sweep gives (0, 1) and a negative one (0, -1).
VectorEnt EllipseEnt::TangentAt(double polarAngle) const
{
    double const a = m_majorRadius, b = m_minorRadius;
    double const t = std::atan2(a * std::sin(polarAngle), b * std::cos(polarAngle));
    double const sense = m_sweepAngle > 0.0 ? 1.0 : -1.0;
    double const tx = -a * std::sin(t) * sense, ty = b * std::cos(t) * sense;
    double const c = std::cos(m_angle), s = std::sin(m_angle);
    return VectorEnt(c * tx - s * ty, s * tx + c * ty, 0.0).Normalized();
}

VectorEnt EllipseEnt::StartDirection() const
{
    return TangentAt(m_startAngle);
}

VectorEnt EllipseEnt::EndDirection() const
{
    return TangentAt(m_startAngle + m_sweepAngle);
}

// Equal steps of t are equal polar angles, not equal lengths. A t outside 0 to 1 runs on along the
// same ellipse.
VectorEnt EllipseEnt::PointAtParameter(double t) const
{
    return PointAtAngle(t * m_sweepAngle + m_startAngle);
}

// Uses only the direction of p from the centre, measured from the start in the sense of the sweep.
// With the start direction at 350 degrees, a sweep of 40 and p at 10, the difference -340 becomes
// 20 and the result 0.5. A point just before the start therefore gets a large parameter, not a
// small negative one.
double EllipseEnt::ParameterOf(VectorEnt const& p) const
{
    VectorEnt v = p - m_center;
    double const sweep = std::fabs(m_sweepAngle);
    // A point at the centre has no direction, and a vanishing sweep cannot be divided by.
    if (v.LengthSquared() < PointTolSquared || sweep < 1e-8)
        return 0.0;
    double const phi = std::atan2(v.y, v.x);
    double const ref = m_startAngle + m_angle;
    double delta = std::fmod(m_sweepAngle > 0.0 ? phi - ref : ref - phi, TwoPi);
    if (delta < 0.0)
        delta += TwoPi;
    return delta / sweep;
}

VectorEnt EllipseEnt::ClosestPoint(VectorEnt const& p, double& squaredDistance) const
{
    // From the centre there is no direction to follow, so the two ends of the minor axis are tried
    // in turn and the first one on the arc is returned.
    if (p.DistanceSquared(m_center) < PointTolSquared)
    {
        for (double polar : {HalfPi, 3.0 * HalfPi})
        {
            VectorEnt q = PointAtAngle(polar);
            if (InUnitIntervalWithinTol(ParameterOf(q), 1e-8))
            {
                squaredDistance = std::min(m_minorRadius * m_minorRadius, m_majorRadius * m_majorRadius);
                return q;
            }
        }
    }
    else
    {
        double t = ParameterOf(p);
        if (InUnitIntervalWithinTol(t, 1e-8))
        {
            // The answer is the curve point in the same direction from the centre as p.
            VectorEnt q = PointAtParameter(t);
            squaredDistance = p.DistanceSquared(q);
            return q;
        }
    }
    // Reached when the direction misses the arc, or when neither minor-axis end lies on it. The
    // nearer end is returned, the start on a tie.
    VectorEnt point = StartPt();
    squaredDistance = p.DistanceSquared(point);
    double toEnd = p.DistanceSquared(EndPt());
    if (toEnd < squaredDistance)
    {
        point = EndPt();
        squaredDistance = toEnd;
    }
    return point;
}

double EllipseEnt::DistanceTo(VectorEnt const& p) const
{
    double squared = 0.0;
    ClosestPoint(p, squared);
    return std::sqrt(squared);
}

// The old end becomes the start, which must be computed before the sweep changes sign: start 30
// with sweep 60 becomes start 90 with sweep -60.
void EllipseEnt::Reverse()
{
    m_startAngle = NormalizeAngle(m_startAngle + m_sweepAngle, false, false);
    m_sweepAngle = -m_sweepAngle;
    InvalidateCaches();
}

// The pieces follow one another in the direction of travel; a sweep of 90 from 0 in three gives
// starts at 0, 30 and 60. Counts below 1 give one piece.
std::vector<std::shared_ptr<ProfileEnt>> EllipseEnt::Divide(int64_t n) const
{
    int64_t const count = n < 1 ? 1 : n;
    std::vector<std::shared_ptr<ProfileEnt>> pieces;
    pieces.reserve(static_cast<std::size_t>(count));
    double const step = 1.0 / static_cast<double>(count);
    double t0 = 0.0;
    for (int64_t i = 0; i < count; ++i)
    {
        double t1 = t0 + step;
        auto piece = std::make_shared<EllipseEnt>(*this);
        piece->m_startAngle = NormalizeAngle(m_startAngle + t0 * m_sweepAngle, false, false);
        piece->m_sweepAngle = (t1 - t0) * m_sweepAngle;
        // The copy brought the cached ends of the whole arc with it.
        piece->InvalidateCaches();
        pieces.push_back(std::move(piece));
        t0 = t1;
    }
    return pieces;
}

void EllipseEnt::SetCenter(VectorEnt const& centre)
{
    m_center = centre;
    InvalidateCaches();
}

void EllipseEnt::SetMajorRadius(double r)
{
    if (std::fabs(r) > 1e-5)
        m_majorRadius = std::fabs(r);
    InvalidateCaches();
}

void EllipseEnt::SetMinorRadius(double r)
{
    if (std::fabs(r) > 1e-5)
        m_minorRadius = std::fabs(r);
    InvalidateCaches();
}

void EllipseEnt::SetAngle(double angle)
{
    m_angle = NormalizeAngle(angle, false, false);
    InvalidateCaches();
}

void EllipseEnt::SetStartAngle(double angle)
{
    m_startAngle = NormalizeAngle(angle, false, false);
    // The sweep is kept, so a new start angle moves both ends.
    InvalidateCaches();
}

void EllipseEnt::SetSweepAngle(double angle)
{
    m_sweepAngle = NormalizeAngle(angle, true, true);
    m_ends.InvalidateEnd();
}

// Takes the step from the minor radius and walks the polar angles. A tolerance below 1e-8 is
// refused and leaves the list empty.
bool EllipseEnt::Linearise(double chordTol, PointList& points) const
{
    points.Clear();
    if (chordTol < 1e-8)
        return false;
    double const b = m_minorRadius;
    double n = 0.0;
    // A tolerance as large as the minor radius leaves n at 0, and the arc becomes the single chord
    // between its ends.
    if (!(std::fabs(chordTol - b) < 1e-8 || chordTol > b))
    {
        double const a = TivuWalk::HalfChordAngle(b, chordTol);
        // Rounding down and adding one keeps each step within the full chord angle: a sweep of 90
        // with 20 allowed gives 4.5, so 5 steps of 18.
        n = std::floor(std::fabs(m_sweepAngle / (2.0 * a))) + 1.0;
    }
    // The finite test covers a chord angle of zero, which would make the count infinite.
    if (n >= 2.0 && std::isfinite(n))
    {
        double const step = m_sweepAngle / n;
        double const end = TivuWalk::EndAngle(m_startAngle, m_sweepAngle, step, false);
        TivuWalk::Walk(m_startAngle, end, step, [&](double theta) { points.Add(PointAtAngle(theta)); });
    }
    if (points.Size() < 2)
    {
        points.Clear();
        points.Add(StartPt());
        points.Add(EndPt());
    }
    return true;
}
