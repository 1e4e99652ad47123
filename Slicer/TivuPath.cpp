/*
 * Builds a polyline point by point, adding each new segment to a running length.
 */
#include "Slicer/TivuPath.h"

#include <algorithm>

void TivuPath::addToPath(Point2D const& p)
{
    if (m_points.empty())
    {
        m_points.push_back(p);
        return;
    }
    double d = p.distance(m_points.back());
    // Drops a point that repeats the last one, unless it equals the first: a second copy of a lone
    // starting point is kept and makes a cycle.
    if (d == 0.0 && !(p == m_points.front()))
        return;
    m_points.push_back(p);
    m_length += d;
}

void TivuPath::recalculateLength()
{
    m_length = 0.0;
    for (std::size_t i = 1; i < m_points.size(); ++i)
        m_length += m_points[i].distance(m_points[i - 1]);
}

void TivuPath::erase(std::size_t index)
{
    if (index < m_points.size())
        m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(index));
}

void TivuPath::reverse()
{
    std::reverse(m_points.begin(), m_points.end());
}
