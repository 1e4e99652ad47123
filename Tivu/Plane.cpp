/*
 * Gets a plane's normal as the cross product of two edges and meets a line with it by solving for
 * the line's parameter.
 */
#include "Tivu/Plane.h"

#include <cmath>

namespace Tivu
{

Plane::Plane(VectorEnt p1, VectorEnt p2, VectorEnt p3) : m_origin(p1)
{
    VectorEnt n = (p1 - p2).Cross(p3 - p2);
    if (n.Length() != 0.0)
        n.Normalize();
    m_normal = n;
    m_a = n.x;
    m_b = n.y;
    m_c = n.z;
    m_d = m_a * p2.x + m_b * p2.y + m_c * p2.z;
}

Plane::~Plane() = default;

bool Plane::Intersection(LineEnt line, VectorEnt& point) const
{
    VectorEnt const& start = line.StartPt();
    VectorEnt dir = line.EndPt() - start;
    double l = m_normal.Dot(dir);
    if (l == 0.0)
        return false;
    // t is 0 at the start and 1 at the end: from z = 2 to z = -2 against z = 0 it is 0.5.
    double t = (m_normal.Dot(m_origin) - m_normal.Dot(start)) / l;
    point = start + dir * t;
    double squared = 0.0;
    line.ClosestPoint(point, squared);
    return std::sqrt(squared) <= 1e-5;
}

} // namespace Tivu
