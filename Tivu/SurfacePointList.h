#pragma once
// An ordered list of points on one surface: a boundary loop, a point cloud or a path being built. Keeps its
// points of least and greatest x, y and z (refreshed only by FindMinMaxPts) and answers closest-point,
// line-crossing and self-crossing queries in 3-D, projecting every answer back onto the surface.
#include "Tivu/LineEnt.h"
#include "Tivu/SurfacePoint.h"
#include "Tivu/TivuExport.h"

#include <cstdint>
#include <vector>

class TIVU_EXPORT SurfacePointList
{
public:
    using iterator = std::vector<SurfacePoint>::iterator;
    using const_iterator = std::vector<SurfacePoint>::const_iterator;
    using reverse_iterator = std::vector<SurfacePoint>::reverse_iterator;
    using const_reverse_iterator = std::vector<SurfacePoint>::const_reverse_iterator;

    SurfacePointList() = default;
    // index: the number of the list among its surface's boundaries.
    SurfacePointList(ISurface* surface, int index) : m_surface(surface), m_index(index) {}
    SurfacePointList(SurfacePointList const&) = default;
    void operator=(SurfacePointList const& other);
    ~SurfacePointList() = default;

    // Container operations; indices and front/back need a valid position or a non-empty list.
    SurfacePoint& operator[](uint64_t i) { return m_points[i]; }
    SurfacePoint const& operator[](uint64_t i) const { return m_points[i]; }
    int Index() const { return m_index; }
    ISurface* Surface() const { return m_surface; }
    iterator begin() { return m_points.begin(); }
    iterator end() { return m_points.end(); }
    const_iterator begin() const { return m_points.begin(); }
    const_iterator end() const { return m_points.end(); }
    const_iterator cbegin() const { return m_points.cbegin(); }
    const_iterator cend() const { return m_points.cend(); }
    reverse_iterator rbegin() { return m_points.rbegin(); }
    reverse_iterator rend() { return m_points.rend(); }
    const_reverse_iterator rbegin() const { return m_points.rbegin(); }
    const_reverse_iterator rend() const { return m_points.rend(); }
    uint64_t size() const { return m_points.size(); }
    void clear() { m_points.clear(); }
    SurfacePoint& back() { return m_points.back(); }
    SurfacePoint& front() { return m_points.front(); }
    void resize(uint64_t n) { m_points.resize(n); }
    void push_back(SurfacePoint const& point) { m_points.push_back(point); }
    iterator insert(const_iterator position, SurfacePoint const& point)
    {
        return m_points.insert(position, point);
    }
    iterator insert(const_iterator position, const_iterator first, const_iterator last)
    {
        return m_points.insert(position, first, last);
    }
    iterator erase(const_iterator position) { return m_points.erase(position); }
    void pop_back() { m_points.pop_back(); }

    // Every point's list becomes this list; needed again after the list is copied or moved.
    void SetPointListInPoints();
    // Refreshes the three least and three greatest points; the first of equal points wins.
    void FindMinMaxPts();
    // The point nearest to point; a default point for an empty list.
    SurfacePoint FindClosestCloudPointTo(VectorEnt const& point) const;
    // The nearest point of the segments qualifying for status, refined on the surface. distance receives the
    // distance found (the largest double when no segment qualifies).
    bool CalcClosestEdgePoint3D(VectorEnt const& point, EdgePointStatus status, double tolerance,
                                SurfacePoint& result, double& distance) const;
    bool CalcClosestEdgePoint3D(VectorEnt const& point, EdgePointStatus status, double tolerance,
                                SurfacePoint& result) const;
    // The first segment crossed by line, projected onto the surface into result: the segment's number, or -1.
    int64_t LineIntersect(LineEnt const& line, EdgePointStatus status, double tolerance,
                          SurfacePoint& result) const;
    bool IntersectWithLineSegment(LineEnt const& line, EdgePointStatus status, double tolerance,
                                  SurfacePoint& result) const
    {
        return LineIntersect(line, status, tolerance, result) >= 0;
    }
    // Appends point to a path, cutting off a loop that the new segment would close.
    void AddNonSelfIntersectingPoint(double tolerance, double minSpacing, SurfacePoint const& point);
    // Removes the inner points of runs within tolerance of their chord, between positions first and last (a
    // last below first means the end of the list).
    void SimplifyCollinear(double tolerance, int64_t first, int64_t last);
    // Drops toolpath points (code 21, sub-code 0) whose travel turns back against their direction.
    void FilterToolpathReversals();

    ISurface* m_surface = nullptr;
    int32_t m_index = -1;
    std::vector<SurfacePoint> m_points;
    SurfacePoint m_minPts[3];
    SurfacePoint m_maxPts[3];

private:
    bool SolveForClosestPoint(VectorEnt const& point, int64_t segment, double t, double tolerance,
                              SurfacePoint& result, double& distance) const;
    int64_t CheckSelfIntersection(int64_t index, SurfacePoint const& point, double tolerance,
                                  SurfacePoint& result) const;
};
