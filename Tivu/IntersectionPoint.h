#pragma once
// Intersection results: one point with its parameters on both entities, and the list that collects the
// genuine, distinct points of any number of queries.
#include "Tivu/TivuExport.h"
#include "Tivu/VectorEnt.h"

#include <cstdint>
#include <vector>

namespace cereal
{
class access;
}

// The code of one intersection result; the values are stored and compared as plain 32-bit integers.
enum IntersectionType : int32_t
{
    Unset = 0,
    Coincident = 2,
    Collinear = 3,
    OverlapContainsSecond = 4,
    OverlapContainsFirst = 5,
    OverlapPartial = 6,
    Crossing = 7,
    Disjoint = 8,
    ArcTangent = 11,
    ArcSingleCrossing = 12,
    ArcDoubleCrossing = 13,
    ArcDisjoint = 14,
};

// The codes that mean "no intersection" (0, 8, 14) and the reserved ones (1, 9, 10).
inline bool IsRefusedIntersectionType(int type)
{
    return type >= 0 && type <= 14 && ((0x4703u >> type) & 1u) != 0;
}

class TIVU_EXPORT IntersectionPoint
{
public:
    // Every field zero: type Unset, indices 0.
    IntersectionPoint() = default;
    IntersectionPoint(VectorEnt const& point, double param1, double param2, int type)
        : m_point(point), m_type(type), m_param1(param1), m_param2(param2), m_index1(-1), m_index2(-1)
    {
    }

    VectorEnt const& Point() const { return m_point; }
    double Param1() const { return m_param1; }
    double Param2() const { return m_param2; }
    int Type() const { return m_type; }
    void SetType(int type) { m_type = type; }
    bool SetIndex1(int64_t index)
    {
        m_index1 = index;
        return true;
    }
    // Same place within 1e-5; types and parameters are not compared.
    bool operator==(IntersectionPoint const& other) const
    {
        return m_point.DistanceSquared(other.m_point) < TivuNum::PointTolSquared;
    }

    VectorEnt m_point;
    int32_t m_type = Unset;
    double m_param1 = 0.0;
    double m_param2 = 0.0;
    // Entity indices within their profiles, written by profile queries; -1 when not set.
    int64_t m_index1 = 0;
    int64_t m_index2 = 0;
};

class TIVU_EXPORT IntersectionPointList
{
public:
    IntersectionPointList() = default;
    IntersectionPointList(IntersectionPointList const&) = default;
    IntersectionPointList& operator=(IntersectionPointList const&) = default;
    virtual ~IntersectionPointList();

    int64_t size() const { return static_cast<int64_t>(m_points.size()); }
    // A zero point for an index outside the list.
    IntersectionPoint& operator[](int64_t index);
    IntersectionPoint const& operator[](int64_t index) const;

    // Refuses the "no intersection" codes always, and a point within 1e-5 of a stored one unless
    // keepDuplicates.
    bool Add(IntersectionPoint const& pt, bool keepDuplicates);
    bool Add(VectorEnt const& point, double param1, double param2, int type);
    void Append(IntersectionPointList const& other, bool keepDuplicates);
    void SetType(int index, int type);
    void Delete(int64_t index);

    std::vector<IntersectionPoint>::iterator begin() { return m_points.begin(); }
    std::vector<IntersectionPoint>::iterator end() { return m_points.end(); }
    std::vector<IntersectionPoint>::const_iterator begin() const { return m_points.begin(); }
    std::vector<IntersectionPoint>::const_iterator end() const { return m_points.end(); }

    std::vector<IntersectionPoint> m_points;

private:
    friend class cereal::access;
    IntersectionPoint m_empty;
};
