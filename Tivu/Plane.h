#pragma once
// A plane by a point and a normal, built from three points, that a line entity can be intersected with.
#include "Tivu/LineEnt.h"
#include "Tivu/TivuExport.h"
#include "Tivu/VectorEnt.h"

namespace Tivu
{

class TIVU_EXPORT Plane
{
public:
    // No normal: an invalid plane.
    Plane() = default;
    // Through p1 with p2 as the corner: the normal points to where p1, p2, p3 appear counter-clockwise.
    // Collinear points give the zero normal.
    Plane(VectorEnt p1, VectorEnt p2, VectorEnt p3);
    Plane(Plane const&) = default;
    Plane& operator=(Plane const&) = default;
    virtual ~Plane();

    // Taken as given, not normalised.
    void SetNormal(VectorEnt const& n) { m_normal = n; }
    VectorEnt const& Normal() const { return m_normal; }
    VectorEnt const& Origin() const { return m_origin; }
    bool IsValid() const { return m_normal.Length() > 1e-8; }
    // Exactly on the plane; no tolerance.
    bool OnPlane(VectorEnt p) const { return (p - m_origin).Dot(m_normal) == 0.0; }
    // Writes where the infinite line through the segment meets the plane; true when that point lies within
    // 1e-5 of the segment. A line parallel to the plane writes nothing.
    bool Intersection(LineEnt line, VectorEnt& point) const;

private:
    double m_a = 0.0;
    double m_b = 0.0;
    double m_c = 0.0;
    double m_d = 0.0;
    VectorEnt m_normal;
    VectorEnt m_origin;
};

} // namespace Tivu
