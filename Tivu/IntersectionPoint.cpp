/*
 * Collects intersection points and filters them on entry: both Append and the Add that takes
 * separate values go through the Add that takes a point. Indexed access tolerates a bad index,
 * with a zero point for reads and no effect for SetType and Delete.
 */
#include "Tivu/IntersectionPoint.h"

IntersectionPointList::~IntersectionPointList() = default;

IntersectionPoint& IntersectionPointList::operator[](int64_t index)
{
    if (index < 0 || index >= size())
    {
        // Handed out writable: cleared each time so an earlier caller's write never shows.
        m_empty = IntersectionPoint();
        return m_empty;
    }
    return m_points[static_cast<std::size_t>(index)];
}

IntersectionPoint const& IntersectionPointList::operator[](int64_t index) const
{
    // One shared constant serves all lists; it can't be written through, so it needs no reset.
    static IntersectionPoint const zero;
    if (index < 0 || index >= size())
        return zero;
    return m_points[static_cast<std::size_t>(index)];
}

bool IntersectionPointList::Add(IntersectionPoint const& pt, bool keepDuplicates)
{
    if (IsRefusedIntersectionType(pt.m_type))
        return false;
    if (!keepDuplicates)
    {
        // The first stored point wins; a later one at the same place is dropped along with its
        // parameters.
        for (IntersectionPoint const& stored : m_points)
        {
            if (stored == pt)
                return false;
        }
    }
    m_points.push_back(pt);
    return true;
}

bool IntersectionPointList::Add(VectorEnt const& point, double param1, double param2, int type)
{
    return Add(IntersectionPoint(point, param1, param2, type), false);
}

void IntersectionPointList::Append(IntersectionPointList const& other, bool keepDuplicates)
{
    // Adding to m_points while looping over it would invalidate the iterators, so a self-append
    // reads from a copy.
    if (&other == this)
    {
        IntersectionPointList copy(other);
        Append(copy, keepDuplicates);
        return;
    }
    for (IntersectionPoint const& pt : other.m_points)
        Add(pt, keepDuplicates);
}

// Skips the type check of Add, so a stored point can end up with a refused code.
void IntersectionPointList::SetType(int index, int type)
{
    if (index >= 0 && index < size())
        m_points[static_cast<std::size_t>(index)].m_type = type;
}

void IntersectionPointList::Delete(int64_t index)
{
    if (index >= 0 && index < size())
        m_points.erase(m_points.begin() + index);
}
