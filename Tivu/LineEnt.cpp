/*
 * Moves, measures, compares and divides a straight segment held as two points. A place along it is
 * a parameter t, 0 at the start and 1 at the end, which may also lie outside that range.
 * ParameterOf turns a point into t and PointAtParameter turns t back into a point. The
 * nearest-point and distance queries join the two with t held to the segment, while ProjectPoint
 * takes t as it comes.
 */
#include "Tivu/LineEnt.h"

LineEnt::~LineEnt() = default;

void LineEnt::Scale(double factor)
{
    m_startPt *= factor;
    m_endPt *= factor;
}

void LineEnt::Translate(VectorEnt const& offset)
{
    m_startPt += offset;
    m_endPt += offset;
}

void LineEnt::RotateXY(double angle, VectorEnt const& centre)
{
    XYRotation const rotation(angle, centre);
    rotation.Apply(m_startPt);
    rotation.Apply(m_endPt);
}

void LineEnt::Round(int digits)
{
    m_startPt.Round(digits);
    m_endPt.Round(digits);
}

// The same test as IsEqual without the type check; level and colour play no part in either.
bool LineEnt::operator==(LineEnt const& other) const
{
    return (m_startPt == other.m_startPt && m_endPt == other.m_endPt) ||
           (m_startPt == other.m_endPt && m_endPt == other.m_startPt);
}

bool LineEnt::IsEqual(ProfileEnt const& other) const
{
    if (other.Type() != EntType::Line)
        return false;
    VectorEnt const& s = other.StartPt();
    VectorEnt const& e = other.EndPt();
    return (m_startPt == s && m_endPt == e) || (m_startPt == e && m_endPt == s);
}

LineBlock::LineBlock(std::size_t count) : m_lines(std::make_shared<LineEnt[]>(count)) {}

std::shared_ptr<ProfileEnt> LineEnt::Clone() const
{
    return std::make_shared<LineEnt>(*this);
}

std::wstring LineEnt::DebugString() const
{
    return L"Line:\n\tS: " + m_startPt.ToString() + L"\n\tE: " + m_endPt.ToString();
}

// Another entity type is refused before anything changes.
bool LineEnt::CopyFrom(ProfileEnt const& other)
{
    if (other.Type() != EntType::Line)
        return false;
    SetLevel(other.GetLevel());
    SetColor(other.GetColor());
    if (auto const* line = dynamic_cast<LineEnt const*>(&other))
    {
        // Copies first: the other may be this line.
        VectorEnt start = line->m_startPt, end = line->m_endPt;
        SetStartPt(start);
        SetEndPt(end);
    }
    return true;
}

VectorEnt LineEnt::MinPt() const
{
    return VectorEnt(XMin(), YMin(), ZMin());
}

VectorEnt LineEnt::MaxPt() const
{
    return VectorEnt(XMax(), YMax(), ZMax());
}

void LineEnt::SetZHeight(double z)
{
    m_startPt.z = z;
    m_endPt.z = z;
}

VectorEnt LineEnt::PointAtParameter(double t) const
{
    return VectorEnt(m_startPt.x + t * (m_endPt.x - m_startPt.x), m_startPt.y + t * (m_endPt.y - m_startPt.y),
                     m_startPt.z + t * (m_endPt.z - m_startPt.z));
}

double LineEnt::ParameterOf(VectorEnt const& p) const
{
    VectorEnt d = m_endPt - m_startPt;
    double lengthSquared = d.LengthSquared();
    // An exact zero would make the division below yield NaN.
    if (lengthSquared == 0.0)
        return 0.0;
    // For the line (0,0,0) to (10,0,0), the point (4,3,0) gives 40 / 100 = 0.4.
    return (p - m_startPt).Dot(d) / lengthSquared;
}

// Past either end the stored point itself is returned, with no interpolation rounding. On the line
// (0,0,0) to (10,0,0), the point (13,4,0) has t = 1.3 and so gets the end point, 5 away.
VectorEnt LineEnt::ClampedPoint(double t) const
{
    if (t < 0.0)
        return StartPt();
    if (t > 1.0)
        return EndPt();
    return PointAtParameter(t);
}

VectorEnt LineEnt::ClosestPoint(VectorEnt const& p, double& squaredDistance) const
{
    VectorEnt point = ClampedPoint(ParameterOf(p));
    squaredDistance = p.DistanceSquared(point);
    return point;
}

double LineEnt::DistanceTo(VectorEnt const& p) const
{
    return p.Distance(ClampedPoint(ParameterOf(p)));
}

std::vector<std::shared_ptr<ProfileEnt>> LineEnt::Divide(int64_t n) const
{
    int64_t const count = n < 1 ? 1 : n;
    std::vector<std::shared_ptr<ProfileEnt>> pieces;
    pieces.reserve(static_cast<std::size_t>(count));
    double const step = 1.0 / static_cast<double>(count);
    double t0 = 0.0;
    for (int64_t i = 0; i < count; ++i)
    {
        // Carried over as the next piece's start, so neighbours are cut at the same t and meet
        // exactly; 4 pieces start at 0, 0.25, 0.5 and 0.75.
        double t1 = t0 + step;
        pieces.push_back(std::make_shared<LineEnt>(PointAtParameter(t0), PointAtParameter(t1), 10, 1));
        t0 = t1;
    }
    return pieces;
}

VectorEnt LineEnt::ClosestPointTo(VectorEnt const& p) const
{
    double squared = 0.0;
    return ClosestPoint(p, squared);
}

double LineEnt::DistanceSquaredTo(VectorEnt const& p) const
{
    double const t = ParameterOf(p);
    VectorEnt const foot = t < 0.0 ? m_startPt : (t > 1.0 ? m_endPt : PointAtParameter(t));
    return p.DistanceSquared(foot);
}

VectorEnt LineEnt::ProjectPoint(VectorEnt const& p, double& t) const
{
    t = ParameterOf(p);
    return PointAtParameter(t);
}

double LineEnt::DistanceToPoint(VectorEnt const& p) const
{
    return p.Distance(ClampedPoint(ParameterOf(p)));
}
