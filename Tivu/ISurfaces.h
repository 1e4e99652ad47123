#pragma once
// The abstract set of surfaces a multi-axis toolpath runs over. The host binding supplies the projections;
// the base hands view changes and seam marking to its members and intersects lines with all their edges.
#include "Tivu/ISurface.h"
#include "Tivu/TivuExport.h"

#include <cstdint>
#include <memory>
#include <vector>

class TIVU_EXPORT ISurfaces
{
public:
    using Matrix3 = VectorEnt::Matrix3;
    using SurfaceVector = std::vector<std::shared_ptr<ISurface>>;

    ISurfaces();
    ISurfaces(ISurfaces const& other) = default;
    ISurfaces& operator=(ISurfaces const& other) = default;
    virtual ~ISurfaces();

    // Supplied by the binding.
    virtual std::unique_ptr<ISurfaces> CopySurfaces() = 0;
    virtual std::unique_ptr<ISurfaces> CopySurfaces(std::vector<uint64_t> const& indices) = 0;
    virtual ProjectionStatus CalcProjectedPoint(VectorEnt const& point, bool flag, double distance1,
                                                double distance2, SurfacePoint& result) const = 0;
    virtual ProjectionStatus CalcProjectedPoint(VectorEnt const& point, bool flag, double distance1,
                                                double distance2, SurfacePoint& result, bool& useLast) = 0;
    virtual ProjectionStatus CalcViewProjectedPoint(VectorEnt const& point, SurfacePoint& result,
                                                    bool& useLast) = 0;
    virtual ProjectionStatus CalcClosestPoint(VectorEnt const& point, bool flag, double distance1,
                                              double distance2, SurfacePoint& result) const = 0;

    // No range check.
    std::shared_ptr<ISurface> operator[](uint64_t i) const { return m_surfaces[i]; }
    std::shared_ptr<ISurface> operator[](uint64_t i) { return m_surfaces[i]; }
    std::shared_ptr<ISurface> operator[](int i) { return m_surfaces[static_cast<std::size_t>(i)]; }
    SurfaceVector::iterator begin() { return m_surfaces.begin(); }
    SurfaceVector::iterator end() { return m_surfaces.end(); }
    SurfaceVector::const_iterator begin() const { return m_surfaces.begin(); }
    SurfaceVector::const_iterator end() const { return m_surfaces.end(); }
    uint64_t size() const { return m_surfaces.size(); }
    void push_back(std::shared_ptr<ISurface> surface) { m_surfaces.push_back(std::move(surface)); }
    void clear() { m_surfaces.clear(); }

    // Every member's view; the set's own matrix stays.
    void UpdateViewMatrix(Matrix3 const& m);
    void FlagEdgeSeamPoints(double tolerance);
    // The least distance of any member's edges in view; the largest double for an empty set.
    double MinDistToEdges(VectorEnt const& point) const;
    // The crossings of line with every member's view edges, sorted along line. removeDuplicates drops
    // coinciding pairs entirely: a crossing of an edge shared by two members is no boundary of the set.
    void IntersectLineBdry(LineEnt const& line, IntersectionPointList& result, bool removeDuplicates) const;
    // The first member's crossing.
    bool IntersectLineBdry3D(LineEnt const& line, EdgePointStatus status, double tolerance, bool outerOnly,
                             SurfacePoint& result) const;

    SurfaceVector m_surfaces;
    // For the binding's projections.
    uint64_t m_lastSurface = 0;
    UVPoint m_lastUV;
    Matrix3 m_viewMatrix;
    double m_tolerance = 0.001;

private:
    void RemoveDuplicateIntPts(IntersectionPointList& points) const;
};
