#pragma once
// What arcs and ellipses share about their end points and extents: the end points are computed from the
// shape on demand and kept until it changes, and moves that carry the curve along exactly (translation,
// turning, scaling about the origin) carry known ends along instead of dropping them; the extents come from
// a handful of candidate points (the ends and the extremes the curve passes).
#include "Tivu/PointList.h"
#include "Tivu/VectorEnt.h"

#include <algorithm>
#include <limits>

class CurveEnds
{
public:
    template <class Compute> VectorEnt const& Start(Compute&& compute) const
    {
        if (!m_startValid)
        {
            m_start = compute();
            m_startValid = true;
        }
        return m_start;
    }
    template <class Compute> VectorEnt const& End(Compute&& compute) const
    {
        if (!m_endValid)
        {
            m_end = compute();
            m_endValid = true;
        }
        return m_end;
    }
    // Ends known exactly, kept as given.
    void Set(VectorEnt const& start, VectorEnt const& end)
    {
        m_start = start;
        m_end = end;
        m_startValid = true;
        m_endValid = true;
    }
    void Invalidate()
    {
        m_startValid = false;
        m_endValid = false;
    }
    void InvalidateEnd() { m_endValid = false; }

    void Translate(VectorEnt const& offset)
    {
        if (m_startValid)
            m_start += offset;
        if (m_endValid)
            m_end += offset;
    }
    void RotateXY(double angle, VectorEnt const& centre)
    {
        if (m_startValid)
            m_start.RotateXY(angle, centre);
        if (m_endValid)
            m_end.RotateXY(angle, centre);
    }
    void ScaleXY(double factor)
    {
        if (m_startValid)
        {
            m_start.x *= factor;
            m_start.y *= factor;
        }
        if (m_endValid)
        {
            m_end.x *= factor;
            m_end.y *= factor;
        }
    }
    // The height of a planar curve changes its ends' height alone.
    void SetZ(double z)
    {
        m_start.z = z;
        m_end.z = z;
    }

private:
    mutable VectorEnt m_start;
    mutable VectorEnt m_end;
    mutable bool m_startValid = false;
    mutable bool m_endValid = false;
};

namespace CurveExtents
{
// The least (or greatest) coordinate along axis of the candidates.
inline double Least(VectorEnt const* points, int count, double VectorEnt::*axis)
{
    double v = std::numeric_limits<double>::max();
    for (int i = 0; i < count; ++i)
        v = std::min(v, points[i].*axis);
    return v;
}
inline double Greatest(VectorEnt const* points, int count, double VectorEnt::*axis)
{
    double v = -std::numeric_limits<double>::max();
    for (int i = 0; i < count; ++i)
        v = std::max(v, points[i].*axis);
    return v;
}
inline void ToList(VectorEnt const* points, int count, PointList& list)
{
    list.Clear();
    for (int i = 0; i < count; ++i)
        list.Add(points[i]);
}
} // namespace CurveExtents
