/*
 * Edits a point sequence, with a fallback instead of an error for an index out of range, and
 * measures it by its straight steps, which also give the chord parameters.
 */
#include "Tivu/PointList.h"

VectorEnt PointList::GetAt(int index) const
{
    if (index < 0 || static_cast<int64_t>(index) >= Size())
        return VectorEnt();
    return m_points[static_cast<std::size_t>(index)];
}

void PointList::Insert(int64_t index, VectorEnt const& point)
{
    if (index < 0 || index >= Size())
        m_points.push_back(point);
    else
        m_points.insert(m_points.begin() + index, point);
}

void PointList::Append(PointList const& other)
{
    m_points.insert(m_points.end(), other.m_points.begin(), other.m_points.end());
}

double PointList::Length() const
{
    double length = 0.0;
    for (std::size_t i = 1; i < m_points.size(); ++i)
        length += m_points[i].Distance(m_points[i - 1]);
    return length;
}

double PointList::SignedArea() const
{
    std::size_t const n = m_points.size();
    if (n < 3)
        return 0.0;
    // Shoelace sum: the square (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1, its closing edge adds
    // 0, and half of 2 is the area 1.
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < n; ++i)
        sum += m_points[i].x * m_points[i + 1].y - m_points[i + 1].x * m_points[i].y;
    VectorEnt const& first = m_points.front();
    VectorEnt const& last = m_points.back();
    if (first.Distance(last) > 1e-8)
        sum += last.x * first.y - first.x * last.y;
    return 0.5 * sum;
}

std::vector<double> PointList::ChordLengthParameters() const
{
    std::vector<double> params;
    if (m_points.empty())
        return params;
    params.reserve(m_points.size());
    double const length = Length();
    params.push_back(0.0);
    for (std::size_t i = 1; i < m_points.size(); ++i)
    {
        // Points that all coincide have no chord length to share out: they stay at 0 rather than 0/0.
        double step = length > 0.0 ? m_points[i].Distance(m_points[i - 1]) / length : 0.0;
        params.push_back(params.back() + step);
    }
    // Rounding in the running sum could end just off 1, so the last value is set outright; a
    // single point gets 1 as well. Points at x = 0, 1 and 4 give 0, 0.25 and 1.
    params.back() = 1.0;
    return params;
}
