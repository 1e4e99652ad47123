#pragma once
// The plain point sequence of linearised curves, areas and sampled splines.
#include "Tivu/TivuExport.h"
#include "Tivu/VectorEnt.h"

#include <cstdint>
#include <vector>

class TIVU_EXPORT PointList
{
public:
    PointList() = default;

    std::vector<VectorEnt>& Points() { return m_points; }
    std::vector<VectorEnt> const& Points() const { return m_points; }
    std::vector<VectorEnt>::iterator begin() { return m_points.begin(); }
    std::vector<VectorEnt>::iterator end() { return m_points.end(); }
    std::vector<VectorEnt>::const_iterator begin() const { return m_points.begin(); }
    std::vector<VectorEnt>::const_iterator end() const { return m_points.end(); }

    int64_t Size() const { return static_cast<int64_t>(m_points.size()); }
    void Add(VectorEnt const& point) { m_points.push_back(point); }
    // Keeps the capacity, so a list refilled in a loop does not allocate again.
    void Clear() { m_points.clear(); }
    // The zero vector for an index outside the list.
    VectorEnt GetAt(int index) const;
    // Before index; appended for an index outside the list.
    void Insert(int64_t index, VectorEnt const& point);
    void Append(PointList const& other);

    double Length() const;
    // Signed XY area, positive for counter-clockwise chains; the closing edge counts unless the chain is
    // closed.
    double SignedArea() const;
    // Cumulative chord length over the whole length, the last value exactly 1.
    std::vector<double> ChordLengthParameters() const;

private:
    // Part of the list's value (copied with it); nothing in the geometry library sets or reads it yet.
    [[maybe_unused]] bool m_flag = false;
    std::vector<VectorEnt> m_points;
};
