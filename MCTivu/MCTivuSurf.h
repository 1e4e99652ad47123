#pragma once
// A host surface entity (trimmed or not) as the geometry library's abstract surface: the host's kernel
// evaluates and projects; the point cloud, boundaries, extreme points and bounding data are computed here
// once per construction or move and kept in the base. The object never owns the host entity.
#include "MCTivu/MCTivuExport.h"
#include "Tivu/ISurface.h"
#include "platform/host/sdk/Entities.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The binding's answers of a projection beside the geometry library's NoProjection.
inline constexpr ProjectionStatus Projected = static_cast<ProjectionStatus>(1);
// The closest boundary point was taken instead of a projection.
inline constexpr ProjectionStatus EdgePoint = static_cast<ProjectionStatus>(2);

enum MinMax : int32_t
{
    Min = 0,
    Max = 1,
};

// One edge of the parameter rectangle by its starting corner and direction: v min with u rising, u max with
// v rising, v max with u falling, u min with v falling.
enum UVStart : int32_t
{
    UMinVMin = 0,
    UMaxVMin = 1,
    UMaxVMax = 2,
    UMinVMax = 3,
};

class MCTIVU_EXPORT MCTivuSurf : public ISurface
{
public:
    enum CADProjectionStatus : int32_t
    {
        CADFailed = 0,
        CADOnSurface = 1,
        CADOnBaseSurface = 2,
    };

    // Once a boundary list holds this many points its intervals are no longer split: each further interval
    // adds its end point alone.
    static constexpr std::size_t kMaxSplitBoundaryPoints = std::size_t{1} << 16;

    // An entity of another kind than a surface gives an undefined surface. A tolerance that is not a positive
    // number throws std::invalid_argument.
    MCTivuSurf(ent const& entity, double tolerance, short view);
    // The copy's cloud and boundaries name the copy, so it may outlive the original.
    MCTivuSurf(MCTivuSurf const& other);
    MCTivuSurf& operator=(MCTivuSurf const&) = delete;
    ~MCTivuSurf() override;

    bool Defined() const override;
    bool Trimmed() const override;
    bool OuterTrimmed() const override;
    bool Flat() const override;
    // Parameters are not limited to the range.
    bool CalcPoint(double u, double v, VectorEnt& point) const override;
    bool CalcNormal(double u, double v, VectorEnt& normal) const override;
    void CalcBoundingBox() override;
    // The four edges of the parameter rectangle (each walked as the untrimmed boundary is), appended; a
    // degenerate edge gives an empty list.
    void GetUVConstSurfaceEdges(std::vector<SurfacePointList>& edges) const override;
    // Projects by the host kernel when the point lies within the box (widened by a margin, more when loose);
    // otherwise, or when the kernel fails, takes the closest boundary point within the edge distance.
    ProjectionStatus CalcProjectedPoint(VectorEnt const& point, UVPoint const& start, bool useStart, bool loose,
                                        bool kernel, bool useBase, double maxDistance, double edgeDistance,
                                        SurfacePoint& result) const override;

    // 0 without entity.
    int32_t EntId() const;
    DB_LIST_ENT* EntPtr() const { return m_entity; }
    short ViewNumber() const { return m_viewNumber; }
    // The untrimmed base surface (tolerance curve_chord_dev, view 1); throws the text "Cannot find base
    // surface" for an untrimmed surface or one without base, std::invalid_argument when curve_chord_dev is not
    // a positive number.
    MCTivuSurf GetBaseSurf() const;

    // A host line between every two consecutive boundary points.
    void DrawPolyLine(uint8_t color, int level) const;
    // The extreme point along the axis (0 to 2) into the world or view extremes, as the surface stands.
    void FindMinMaxPoint(int axis, MinMax kind);

    void ClearSelBit();
    void ClearEntitySelBit() const;
    void SetEntitySelBit();
    // Blanks the entity, or deletes it and forgets it.
    void DeleteOrBlankSurfaceEnt(bool blank);
    // A view above 0 and other than the current one becomes the surface's, with its matrix.
    void UpdateViewNumber(short view);
    // Moves the entity by the points (each in its view) and rebuilds the cloud and boundaries.
    bool AsTransformed(MCPoint const& from, MCPoint const& to, short fromView, short toView);
    // A moved copy of the entity with the colour and level (status bit 0, and bit 8 with `extra`), as a new
    // surface in the to view; undefined when no copy was made.
    MCTivuSurf Transform(MCPoint const& from, MCPoint const& to, long fromView, long toView, uint8_t color, int level,
                         bool extra, bool& ok) const;
    MCTivuSurf Copy() const;

protected:
    void InitPointCloud();
    void InitTrimBoundaries();
    void GetTrimBoundariesFromSurface();
    void MakeUntrimmedOuterBdry();
    void AddUntrimmedBdry(UVStart start, double tolerance, SurfacePointList& list) const;
    // Appends the interval [a, b] of the walked parameter (the other held at c), split where the chord
    // deviates by more than the tolerance; an interval is halved at most 20 times, and not at all once the list
    // holds kMaxSplitBoundaryPoints.
    void AddBdrySegment(double a, double b, double c, UVStart start, double tolerance, SurfacePointList& list) const;
    void FindMinMaxPoint(int axis, MinMax kind, SurfacePoint& result, UVPoint low, UVPoint high) const;
    // (a, b) is (u, v) for the edges that walk u, (v, u) for the others.
    void EvalSurf(double a, double b, UVStart start, SurfacePoint& point) const;
    CADProjectionStatus GetProjectedPointFromCADKernel(VectorEnt const& point, bool anyView, bool kernel, bool useBase,
                                                       double maxDistance, UVPoint const& start,
                                                       SurfacePoint& result) const;

private:
    surf_type const* Record() const;
    void SplitBdrySegment(double a, double b, double c, UVStart start, double tolerance, SurfacePointList& list,
                          int depth) const;
    void RelinkToThis();

    DB_LIST_ENT* m_entity = nullptr;
    DB_LIST_ENT* m_base = nullptr;
    short m_viewNumber = 0;
};
