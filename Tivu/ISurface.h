#pragma once
// The abstract parametric surface. The host binding supplies evaluation, boundary sampling and projection;
// the base keeps what follows from the samples (parameter limits, point cloud, boundary edges, extreme
// points, parameter-space boundaries), the same data in the current view frame, and the queries on them.
#include "Tivu/IntersectionPoint.h"
#include "Tivu/LineEnt.h"
#include "Tivu/ProfileList.h"
#include "Tivu/SurfacePointList.h"
#include "Tivu/TivuExport.h"
#include "Tivu/UVPoint.h"
#include "Tivu/VectorEnt.h"

#include <memory>
#include <utility>
#include <vector>

class ISurfaces;

// The answer of a projection onto a surface: NoProjection when no point was found; every other value (the
// binding's own) means the result point was filled in.
enum ProjectionStatus : int32_t
{
    NoProjection = 0,
};

class TIVU_EXPORT ISurface
{
public:
    using Matrix3 = VectorEnt::Matrix3;

    // tolerance: the distance of the surface's own edge searches.
    explicit ISurface(double tolerance);
    ISurface(ISurface const& other);
    explicit ISurface(ISurface const* other);
    virtual ~ISurface();

    // Supplied by the implementation.
    virtual bool Defined() const = 0;
    virtual bool Trimmed() const = 0;
    virtual bool OuterTrimmed() const = 0;
    virtual bool Flat() const = 0;
    virtual bool CalcPoint(double u, double v, VectorEnt& point) const = 0;
    // The unit normal.
    virtual bool CalcNormal(double u, double v, VectorEnt& normal) const = 0;
    // Recomputes m_minPts/m_maxPts, or the view twins when the surface is not in world coordinates.
    virtual void CalcBoundingBox() = 0;
    virtual void GetUVConstSurfaceEdges(std::vector<SurfacePointList>& edges) const = 0;
    virtual ProjectionStatus CalcProjectedPoint(VectorEnt const& point, UVPoint const& startUV, bool flag1,
                                                bool flag2, bool flag3, bool flag4, double searchDistance,
                                                double edgeTolerance, SurfacePoint& result) const = 0;

    double MinU() const { return m_minUV.u; }
    double MinV() const { return m_minUV.v; }
    double MaxU() const { return m_maxUV.u; }
    double MaxV() const { return m_maxUV.v; }
    // The diagonal of the view matrix is (1, 1, 1) within 1e-8; the off-diagonal entries are not looked at.
    bool IsInWorldCoordinates() const;
    // A new list sharing the boundary profiles.
    ProfileList GetParametricBoundaries() const;
    // The world members when world is set or the surface is in world coordinates, else the view members.
    std::vector<SurfacePointList> const& GetSurfaceEdges(bool world) const;
    SurfacePointList const& GetPointCloud(bool world) const;
    // The least (greatest) x, y and z, each from its own extreme point.
    SurfacePoint MinPt(bool world) const;
    SurfacePoint MaxPt(bool world) const;

    // The point at (u, v); with checkInside the parameters must lie within the limits (1e-8), inside the
    // outer boundary and outside every hole (a hole's boundary counts as outside the hole). Throws
    // std::out_of_range with checkInside on a surface without parametric boundaries.
    bool EvaluateAtUV(double u, double v, bool checkInside, SurfacePoint& result) const;
    // Holes are not tested.
    bool UVIsInsideOuterBoundary(double u, double v) const;
    bool CalcNormalAtCenter(VectorEnt& normal) const;
    // Extremes of the world edge points taken through the columns of m.
    VectorEnt CalcMinXY(Matrix3 const& m) const;
    VectorEnt CalcMaxXY(Matrix3 const& m) const;
    std::pair<double, double> CalcMinMaxZ(Matrix3 const& m) const;
    // inView asks for the view cloud (used unless the surface is in world coordinates).
    SurfacePoint FindClosestCloudPointTo(VectorEnt const& point, bool inView) const;
    // The hit of the first edge list that has one within tolerance of the point taken from the view.
    bool CalcClosestEdgePoint2D(VectorEnt const& point, SurfacePoint& result, double tolerance) const;
    // The nearest edge point over all world edge lists, nearer than tolerance.
    bool CalcClosestEdgePoint3D(VectorEnt const& point, EdgePointStatus status, SurfacePoint& result,
                                double& distance, double tolerance) const;
    // The distance to the nearest edge within m_tolerance, the largest double when there is none.
    double Min2DDistToBdrysInView(VectorEnt const& point, VectorEnt& closest);
    // Crossings of the line with the view edges in XY; each point's first parameter lies along line.
    void IntersectLineBdrys2D(LineEnt const& line, IntersectionPointList& result) const;
    bool IntersectLineBdry3D(LineEnt const& line, EdgePointStatus status, double tolerance, bool outerOnly,
                             SurfacePoint& result) const;
    // The crossings of the profile's lines with the view edges, in the order of the lines.
    void IntersectProfileBdry2D(std::shared_ptr<Profile> profile, IntersectionPointList& result) const;
    // The point along the parameter-space ray from start whose 3-D distance from start is offset, stopping
    // at the outer boundary; answers the distance reached.
    double SolveForOffsetPoint(SurfacePoint const& start, UVPoint const& direction, double offset,
                               SurfacePoint& result) const;

    // Sets the view and refreshes the view data; the stored matrix again costs nothing.
    void UpdateViewMatrix(Matrix3 const& m);
    // Records on every world edge point the first other surface of the set whose edge passes within
    // tolerance; repeated calls record again.
    void FlagEdgeSeamPoints(ISurfaces const& surfaces, double tolerance);

    UVPoint m_minUV;
    UVPoint m_maxUV;
    double m_tolerance;
    // Zero until a view is set, so a new surface is not in world coordinates.
    Matrix3 m_viewMatrix;
    uint64_t m_cloudResolution = 25;
    // The first list is the outer boundary.
    std::vector<SurfacePointList> m_edges;
    std::vector<SurfacePointList> m_viewEdges;
    SurfacePointList m_pointCloud;
    SurfacePointList m_viewPointCloud;
    SurfacePoint m_minPts[3];
    SurfacePoint m_maxPts[3];
    SurfacePoint m_viewMinPts[3];
    SurfacePoint m_viewMaxPts[3];
    // In parameter space (x = u, y = v); the first is the outer boundary, the others holes.
    ProfileList m_paraBoundaries;

protected:
    void LimitU(double& u) const;
    void LimitV(double& v) const;
    // Appends one profile of lines per edge list of at least two points.
    void InitParaBoundaryProfileList();
};
