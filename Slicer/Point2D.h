#pragma once
// The slicer's point of a slice plane; kept apart from the geometry library's VectorEnt.
#include "Slicer/SlicerExport.h"

class Point3D;

class SLICER_EXPORT Point2D
{
public:
    Point2D() = default;
    Point2D(double x, double y) : m_x(x), m_y(y) {}
    // The z coordinate is dropped.
    explicit Point2D(Point3D const& p);
    Point2D(Point2D const&) = default;
    Point2D& operator=(Point2D const&);
    ~Point2D() = default;

    double getX() const { return m_x; }
    double getY() const { return m_y; }
    void setX(double x) { m_x = x; }
    void setY(double y) { m_y = y; }

    double distance(Point2D const& other) const;
    // The squared distance.
    double fastDistance(Point2D const& other) const
    {
        double dx = m_x - other.m_x, dy = m_y - other.m_y;
        return dx * dx + dy * dy;
    }
    // Exact: no tolerance.
    bool operator==(Point2D const& other) const { return m_x == other.m_x && m_y == other.m_y; }

private:
    double m_x = 0.0;
    double m_y = 0.0;
};
