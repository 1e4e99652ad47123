#pragma once
// A polyline of slice points with its running length. A repeated point is only kept when it closes the path
// on its first point, so a cycle is a path whose first and last points are exactly equal.
#include "Slicer/Point2D.h"
#include "Slicer/SlicerExport.h"

#include <cstddef>
#include <vector>

class SLICER_EXPORT TivuPath
{
public:
    using const_iterator = std::vector<Point2D>::const_iterator;

    TivuPath() = default;
    TivuPath(TivuPath const&) = default;
    TivuPath& operator=(TivuPath const&) = default;
    TivuPath(TivuPath&&) = default;
    TivuPath& operator=(TivuPath&&) = default;
    ~TivuPath() = default;

    void addToPath(Point2D const& p);
    void addToPath(double x, double y) { addToPath(Point2D(x, y)); }

    std::size_t size() const { return m_points.size(); }
    bool empty() const { return m_points.empty(); }
    Point2D const& front() const { return m_points.front(); }
    Point2D const& back() const { return m_points.back(); }
    Point2D const& operator[](std::size_t i) const { return m_points[i]; }
    const_iterator begin() const { return m_points.begin(); }
    const_iterator end() const { return m_points.end(); }
    bool isCycle() const { return m_points.size() >= 2 && m_points.front() == m_points.back(); }
    double length() const { return m_length; }

    void recalculateLength();
    // The length is left as it was.
    void erase(std::size_t index);
    void reverse();

private:
    std::vector<Point2D> m_points;
    double m_length = 0.0;
};
