#pragma once
// The slicer's mesh point; z is the slicing axis once a facet is in slice coordinates. Its file form is the
// binary STL point: three little-endian 32-bit floats.
#include "Slicer/SlicerExport.h"

#include <iosfwd>

class Point2D;

class SLICER_EXPORT Point3D
{
public:
    Point3D() = default;
    Point3D(double x, double y, double z) : m_x(x), m_y(y), m_z(z) {}
    Point3D(Point2D const& p, double z);
    Point3D(Point3D const&) = default;
    Point3D& operator=(Point3D const&);
    ~Point3D() = default;

    double getX() const { return m_x; }
    double getY() const { return m_y; }
    double getZ() const { return m_z; }
    void setX(double x) { m_x = x; }
    void setY(double y) { m_y = y; }
    void setZ(double z) { m_z = z; }

    // Exact: no tolerance.
    bool operator==(Point3D const& other) const
    {
        return m_x == other.m_x && m_y == other.m_y && m_z == other.m_z;
    }

    // The 12-byte record; true when the stream is neither failed nor bad afterwards.
    bool saveToFile(std::ostream& out) const;
    // A coordinate whose read failed becomes 0; true when all three were read.
    bool buildFromFile(std::istream& in);

private:
    double m_x = 0.0;
    double m_y = 0.0;
    double m_z = 0.0;
};
