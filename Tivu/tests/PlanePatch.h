#pragma once
// A small analytic surface for the surface tests: the tilted plane P(u, v) = (u, v, u / 2) over a square of
// parameters, with an optional square hole, built the way the host binding builds its surfaces.
#include "Tivu/ISurface.h"
#include "Tivu/ISurfaces.h"
#include "Tivu/tests/NoProjectionSurfaces.h"

#include <cmath>
#include <vector>

class PlanePatch : public ISurface
{
public:
    // Parameters u in [u0, u0 + size], v in [0, size]; boundaries sampled every spacing.
    // setView false stops before the host view is set, as a surface is between construction and its view.
    PlanePatch(double u0, double size, bool withHole, bool setView = true, double spacing = 1.0)
        : ISurface(0.01)
    {
        m_minUV = UVPoint(u0, 0.0);
        m_maxUV = UVPoint(u0 + size, size);
        for (uint64_t i = 0; i < m_cloudResolution; ++i)
        {
            for (uint64_t j = 0; j < m_cloudResolution; ++j)
            {
                double s = static_cast<double>(m_cloudResolution - 1);
                m_pointCloud.push_back(
                    Make(u0 + size * static_cast<double>(i) / s, size * static_cast<double>(j) / s));
            }
        }
        m_viewPointCloud = m_pointCloud;

        // Outer loop counter-clockwise, the hole clockwise.
        m_edges.push_back(Loop({{u0, 0}, {u0 + size, 0}, {u0 + size, size}, {u0, size}}, 0, spacing));
        if (withHole)
        {
            double a = u0 + 0.4 * size, b = u0 + 0.6 * size;
            m_edges.push_back(
                Loop({{a, 0.4 * size}, {a, 0.6 * size}, {b, 0.6 * size}, {b, 0.4 * size}}, 1, spacing / 2.0));
        }
        for (SurfacePointList& list : m_edges)
        {
            list.SetPointListInPoints();
            list.FindMinMaxPts();
        }
        m_viewEdges = m_edges;
        InitParaBoundaryProfileList();
        if (setView)
            UpdateViewMatrix(Matrix3::Identity());
    }

    static VectorEnt Position(double u, double v) { return VectorEnt(u, v, 0.5 * u); }
    static VectorEnt Normal() { return VectorEnt(-0.5, 0.0, 1.0).Normalized(); }

    SurfacePoint Make(double u, double v)
    {
        SurfacePoint p(this);
        p.m_uv = UVPoint(u, v);
        p.m_point = Position(u, v);
        p.m_normal = Normal();
        return p;
    }

    bool Defined() const override { return true; }
    bool Trimmed() const override { return m_edges.size() > 1; }
    bool OuterTrimmed() const override { return false; }
    bool Flat() const override { return true; }
    bool CalcPoint(double u, double v, VectorEnt& point) const override
    {
        ++m_evaluations;
        if (!std::isfinite(u) || !std::isfinite(v))
            return false;
        point = Position(u, v);
        return true;
    }
    bool CalcNormal(double, double, VectorEnt& normal) const override
    {
        normal = Normal();
        return true;
    }
    void CalcBoundingBox() override
    {
        ++m_boundingBoxes;
        bool world = IsInWorldCoordinates();
        SurfacePoint(&lo)[3] = world ? m_minPts : m_viewMinPts;
        SurfacePoint(&hi)[3] = world ? m_maxPts : m_viewMaxPts;
        for (SurfacePointList const& list : world ? m_edges : m_viewEdges)
        {
            for (int i = 0; i < 3; ++i)
            {
                if (list.m_minPts[i].m_point.ToVector3()[i] < lo[i].m_point.ToVector3()[i] ||
                    list.Index() == 0)
                    lo[i] = list.m_minPts[i];
                if (list.m_maxPts[i].m_point.ToVector3()[i] > hi[i].m_point.ToVector3()[i] ||
                    list.Index() == 0)
                    hi[i] = list.m_maxPts[i];
            }
        }
    }
    void GetUVConstSurfaceEdges(std::vector<SurfacePointList>& edges) const override
    {
        edges.insert(edges.end(), m_edges.begin(), m_edges.end());
    }
    // The foot of the perpendicular, when it lies on the trimmed surface within searchDistance.
    ProjectionStatus CalcProjectedPoint(VectorEnt const& point, UVPoint const&, bool, bool, bool, bool,
                                        double searchDistance, double, SurfacePoint& result) const override
    {
        double u = (point.x + 0.5 * point.z) / 1.25;
        double v = point.y;
        SurfacePoint found;
        if (!EvaluateAtUV(u, v, true, found) || found.m_point.Distance(point) > searchDistance)
            return NoProjection;
        result = found;
        return static_cast<ProjectionStatus>(1);
    }

    mutable int m_evaluations = 0;
    int m_boundingBoxes = 0;

private:
    // A closed loop through the corners, a point every spacing along each side.
    SurfacePointList Loop(std::vector<UVPoint> const& corners, int index, double spacing)
    {
        SurfacePointList list(this, index);
        for (std::size_t c = 0; c < corners.size(); ++c)
        {
            UVPoint a = corners[c], b = corners[(c + 1) % corners.size()];
            double length = std::hypot(b.u - a.u, b.v - a.v);
            int steps = static_cast<int>(std::lround(length / spacing));
            for (int s = 0; s < steps; ++s)
            {
                double t = static_cast<double>(s) / steps;
                list.push_back(Make(a.u + t * (b.u - a.u), a.v + t * (b.v - a.v)));
            }
        }
        list.push_back(Make(corners[0].u, corners[0].v));
        return list;
    }
};

// A set of patches; the projections are not used by the geometry library.
class PatchSet : public NoProjectionSurfaces<PatchSet>
{
};
