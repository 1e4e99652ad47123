#pragma once
// A point on a surface: position, parameters, normal, the boundary list it belongs to and the neighbouring
// surfaces sharing its edge, plus values the toolpath code fills in and the geometry library only carries.
#include "Tivu/TivuExport.h"
#include "Tivu/UVPoint.h"
#include "Tivu/VectorEnt.h"

#include <cstdint>
#include <string>
#include <vector>

class ISurface;
class SurfacePointList;

// Which boundary segments take part in a query; the values are passed between libraries.
enum EdgePointStatus : int32_t
{
    // Every segment.
    AnyEdgePoint = 0,
    // Both ends lie on an edge shared with another surface.
    SeamEdgePoint = 1,
    // At least one end lies on an unshared edge.
    FreeEdgePoint = 2,
};

class TIVU_EXPORT SurfacePoint
{
public:
    SurfacePoint() = default;
    explicit SurfacePoint(ISurface* surface) : m_surface(surface) {}

    // m_index of the owning boundary list; -1 for a point of no list (a cloud or path point).
    int GetBdryIndex() const;
    // The normal of the surface at the point's parameters; nothing without a surface.
    void UpdateNormalFromSurface();
    bool HasSeamSurface() const { return !m_seamSurfaces.empty(); }

    VectorEnt m_point;
    // Non-owning; may be null.
    ISurface* m_surface = nullptr;
    // Non-owning; valid while that list is neither moved nor copied.
    SurfacePointList* m_pointList = nullptr;
    UVPoint m_uv;
    bool m_onBaseSurface = false;
    bool m_auxFlag1 = false;
    bool m_auxFlag2 = false;
    int64_t m_auxValue1 = 0;
    int16_t m_code = 0;
    int32_t m_subCode = 0;
    int64_t m_auxValue2 = 0;
    bool m_auxFlag3 = false;
    // Non-owning pointers into the surface set that marked the seams.
    std::vector<ISurface*> m_seamSurfaces;
    VectorEnt m_direction;
    VectorEnt m_pathPoint;
    VectorEnt m_auxVector1;
    std::wstring m_text;
    VectorEnt m_normal;
    VectorEnt m_toolVector;
    VectorEnt m_auxVector2;
    VectorEnt m_auxVector3;
};
