#pragma once
// Flat rectangular surfaces and a set of them for the kernel tests, standing in for the host binding's
// surfaces: P(u, v) = origin + u du + v dv over [0, uSize] x [0, vSize], normal du x dv.
#include "Tivu/ISurfaces.h"
#include "Tivu/tests/NoProjectionSurfaces.h"

#include <memory>

namespace surftest
{
class FlatPatch : public ISurface
{
public:
    FlatPatch(VectorEnt const& origin, VectorEnt const& du, VectorEnt const& dv, double uSize, double vSize)
        : ISurface(0.01), m_origin(origin), m_du(du.Normalized()), m_dv(dv.Normalized()), m_uSize(uSize),
          m_vSize(vSize)
    {
        m_minUV = UVPoint(0.0, 0.0);
        m_maxUV = UVPoint(uSize, vSize);
    }

    bool Defined() const override { return true; }
    bool Trimmed() const override { return false; }
    bool OuterTrimmed() const override { return false; }
    bool Flat() const override { return true; }
    bool CalcPoint(double u, double v, VectorEnt& point) const override
    {
        point = m_origin + m_du * u + m_dv * v;
        return true;
    }
    bool CalcNormal(double, double, VectorEnt& normal) const override
    {
        normal = m_zeroNormal ? VectorEnt() : m_du.Cross(m_dv).Normalized();
        return true;
    }
    void CalcBoundingBox() override {}
    void GetUVConstSurfaceEdges(std::vector<SurfacePointList>&) const override {}
    // The foot of the perpendicular, when it lies on the patch within searchDistance. Records its arguments.
    ProjectionStatus CalcProjectedPoint(VectorEnt const& point, UVPoint const& startUV, bool flag1,
                                        bool flag2, bool flag3, bool flag4, double searchDistance,
                                        double edgeTolerance, SurfacePoint& result) const override
    {
        m_seen = Call{true, startUV.u, startUV.v, flag1, flag2, flag3, flag4, searchDistance, edgeTolerance};
        double const u = (point - m_origin).Dot(m_du);
        double const v = (point - m_origin).Dot(m_dv);
        if (u < 0.0 || u > m_uSize || v < 0.0 || v > m_vSize)
            return NoProjection;
        VectorEnt foot;
        CalcPoint(u, v, foot);
        if (foot.Distance(point) > searchDistance)
            return NoProjection;
        SurfacePoint found(const_cast<FlatPatch*>(this));
        found.m_uv = UVPoint(u, v);
        found.m_point = foot;
        result = found;
        return static_cast<ProjectionStatus>(1);
    }

    struct Call
    {
        bool made = false;
        double seedU = 0.0, seedV = 0.0;
        bool flag1 = false, flag2 = false, flag3 = false, flag4 = false;
        double searchDistance = 0.0, edgeTolerance = 0.0;
    };
    mutable Call m_seen;
    // A binding that reports a hit but no normal.
    bool m_zeroNormal = false;

private:
    VectorEnt m_origin, m_du, m_dv;
    double m_uSize, m_vSize;
};

class PatchSet : public NoProjectionSurfaces<PatchSet>
{
public:
    std::shared_ptr<FlatPatch> Add(VectorEnt const& origin, VectorEnt const& du, VectorEnt const& dv,
                                   double uSize, double vSize)
    {
        auto patch = std::make_shared<FlatPatch>(origin, du, dv, uSize, vSize);
        push_back(patch);
        return patch;
    }
};
} // namespace surftest
