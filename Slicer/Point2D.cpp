/*
 * Converts a mesh point to a plane point, and takes distances from the squared form.
 */
#include "Slicer/Point2D.h"

#include "Slicer/Point3D.h"

#include <cmath>

Point2D::Point2D(Point3D const& p) : m_x(p.getX()), m_y(p.getY()) {}

Point2D& Point2D::operator=(Point2D const&) = default;

double Point2D::distance(Point2D const& other) const
{
    return std::sqrt(fastDistance(other));
}
