/*
 * Keeps one mesh triangle with its normal, attribute and slope angle, and reads, writes, remaps
 * and splits it. The angle is derived from the normal when a facet is built or read. Unrolling
 * measures radius and arc about the Z axis, so a facet has to be mapped into the wanted frame
 * before it is unrolled. After that its Y is an arc length and its Z a radius, and getZMin and
 * getZMax give the radial span.
 */
#include "Slicer/STLFacet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <istream>
#include <ostream>
#include <stdexcept>

namespace
{
char const* const IndexError = "facet index less than 0 or greater than 2";

VectorEnt ToVector(Point3D const& p)
{
    return VectorEnt(p.getX(), p.getY(), p.getZ());
}

Point3D ToPoint(VectorEnt const& v)
{
    return Point3D(v.x, v.y, v.z);
}

Point3D Midpoint(Point3D const& a, Point3D const& b)
{
    return Point3D((a.getX() + b.getX()) / 2.0, (a.getY() + b.getY()) / 2.0, (a.getZ() + b.getZ()) / 2.0);
}

double Distance(Point3D const& a, Point3D const& b)
{
    double dx = a.getX() - b.getX(), dy = a.getY() - b.getY(), dz = a.getZ() - b.getZ();
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Corner (x, y, z) to (z, arc length, radius).
void Unroll(Point3D& p)
{
    double r = std::sqrt(p.getX() * p.getX() + p.getY() * p.getY());
    // atan2 is negative below the X axis, so a turn is added to keep arcs from 0 up. Corner (0,
    // -2, 5) has r = 2 and t = 3 pi / 2, giving (5, 9.42, 2).
    double t = std::atan2(p.getY(), p.getX());
    if (t < 0.0)
        t += TivuNum::TwoPi;
    p = Point3D(p.getZ(), t * r, r);
}
} // namespace

STLFacet::STLFacet(Point3D const& normal, Point3D const& v1, Point3D const& v2, Point3D const& v3,
                   uint16_t attribute)
    : m_normal(normal), m_v1(v1), m_v2(v2), m_v3(v3), m_attribute(attribute)
{
    computeAngle();
}

STLFacet& STLFacet::operator=(STLFacet const&) = default;

void STLFacet::computeAngle()
{
    m_angle = AngleOfNormal(m_normal);
}

// Taking the absolute Z makes facets facing up and down alike, so the angle runs from 0 for level
// to pi / 2 for upright. For (1, 0, 0) both lengths are equal, and twice atan2 gives pi / 2.
double STLFacet::AngleOfNormal(Point3D const& normal)
{
    // VectorEnt::AngleBetween against +Z, whose unit vector needs no normalising: the same value for a third
    // less work, which counts at a million facets a model.
    VectorEnt const n = VectorEnt(normal.getX(), normal.getY(), std::fabs(normal.getZ())).Normalized();
    VectorEnt const diff(n.x, n.y, n.z - 1.0);
    VectorEnt const sum(n.x, n.y, n.z + 1.0);
    double a = NormalizeAngle(2.0 * std::atan2(diff.Length(), sum.Length()), false, false);
    return std::min(a, TivuNum::TwoPi - a);
}

Point3D STLFacet::getV(int i) const
{
    switch (i)
    {
    case 0:
        return m_v1;
    case 1:
        return m_v2;
    case 2:
        return m_v3;
    default:
        throw std::out_of_range(IndexError);
    }
}

double STLFacet::getZMin() const
{
    return std::min({m_v1.getZ(), m_v2.getZ(), m_v3.getZ()});
}

double STLFacet::getZMax() const
{
    return std::max({m_v1.getZ(), m_v2.getZ(), m_v3.getZ()});
}

double STLFacet::LengthOfEdge(int i) const
{
    // Indices above 2 wrap, so 4 means edge 1. Negative ones are stopped here because -3 % 3 is 0
    // and would pass as an edge.
    if (i < 0)
        throw std::out_of_range(IndexError);
    return Distance(getV(i % 3), getV((i + 1) % 3));
}

bool STLFacet::saveToFile(std::ostream& out) const
{
    bool ok = m_normal.saveToFile(out);
    // The call stands left of && so that later fields are still written after an earlier failure.
    ok = m_v1.saveToFile(out) && ok;
    ok = m_v2.saveToFile(out) && ok;
    ok = m_v3.saveToFile(out) && ok;
    char bytes[2];
    std::memcpy(bytes, &m_attribute, 2);
    out.write(bytes, 2);
    return ok && !out.fail() && !out.bad();
}

bool STLFacet::buildFromFile(std::istream& in)
{
    bool ok = m_normal.buildFromFile(in);
    ok = m_v1.buildFromFile(in) && ok;
    ok = m_v2.buildFromFile(in) && ok;
    ok = m_v3.buildFromFile(in) && ok;
    char bytes[2] = {0, 0};
    if (in.read(bytes, 2))
        std::memcpy(&m_attribute, bytes, 2);
    else
    {
        m_attribute = 0;
        ok = false;
    }
    // The angle is not part of the record, so it is worked out from the normal just read.
    computeAngle();
    return ok;
}

bool STLFacet::mapBetweenViews(Matrix3 const& fromView, VectorEnt const& fromOrigin, Matrix3 const& toView,
                               VectorEnt const& toOrigin)
{
    for (Point3D* p : {&m_v1, &m_v2, &m_v3})
        *p = MapCorner(*p, fromView, fromOrigin, toView, toOrigin);
    // The normal is a direction, so it is mapped with zero origins to take the rotation without
    // the shift.
    VectorEnt const zero;
    m_normal = ToPoint(ToVector(m_normal).MapFromView(fromView, zero).MapToView(toView, zero));
    return true;
}

Point3D STLFacet::MapCorner(Point3D const& corner, Matrix3 const& fromView, VectorEnt const& fromOrigin,
                            Matrix3 const& toView, VectorEnt const& toOrigin)
{
    return ToPoint(ToVector(corner).MapFromView(fromView, fromOrigin).MapToView(toView, toOrigin));
}

void STLFacet::mapToCylindricalCoords(bool, bool)
{
    Point3D* corners[3] = {&m_v1, &m_v2, &m_v3};
    for (Point3D* p : corners)
        Unroll(*p);
    bool straddles = false;
    for (int i = 0; i < 3; ++i)
    {
        Point3D const& a = *corners[i];
        Point3D const& b = *corners[(i + 1) % 3];
        // Arc difference over radius is an angle, and more than half a turn means the edge crosses
        // the seam. At radius 10, corners at 350 and 10 degrees have arcs 61.09 and 1.75, which
        // gives 5.93.
        if (std::fabs(a.getY() - b.getY()) / a.getZ() > TivuNum::Pi)
            straddles = true;
    }
    if (!straddles)
        return;
    for (Point3D* p : corners)
    {
        // Corners in the first half turn move up by a turn at their own radius, so 1.75 becomes
        // 64.58 beside 61.09. Arcs may therefore exceed one turn.
        if (p->getY() < p->getZ() * TivuNum::Pi)
            p->setY(p->getY() + TivuNum::TwoPi * p->getZ());
    }
}

// An empty result means the facet needs no splitting or cannot be split, and the caller keeps the
// original; the recursion relies on this too.
std::vector<STLFacet> STLFacet::AttemptToBreakUpFacet(double maxEdgeLength) const
{
    std::vector<STLFacet> pieces;
    if (!(maxEdgeLength > 0.0))
        return pieces;
    double longest = std::max({LengthOfEdge(0), LengthOfEdge(1), LengthOfEdge(2)});
    // An edge of infinite or undefined length never gets shorter by halving.
    if (!std::isfinite(longest) || !(longest > maxEdgeLength))
        return pieces;
    // Each quarter has edges half as long. With a limit of 2, a longest edge of 5 goes to 2.5 and
    // then 1.25, making 16 pieces.
    Point3D m12 = Midpoint(m_v1, m_v2), m23 = Midpoint(m_v2, m_v3), m31 = Midpoint(m_v3, m_v1);
    // The corner order keeps the winding of the parent in all four quarters. They share its
    // normal, but their attribute is 0.
    STLFacet const quarters[4] = {
        STLFacet(m_normal, m_v1, m12, m31, 0), STLFacet(m_normal, m12, m_v2, m23, 0),
        STLFacet(m_normal, m31, m23, m_v3, 0), STLFacet(m_normal, m12, m23, m31, 0)};
    for (STLFacet const& q : quarters)
    {
        std::vector<STLFacet> finer = q.AttemptToBreakUpFacet(maxEdgeLength);
        if (finer.empty())
            pieces.push_back(q);
        else
            pieces.insert(pieces.end(), finer.begin(), finer.end());
    }
    return pieces;
}
