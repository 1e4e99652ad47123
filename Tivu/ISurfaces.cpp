/*
 * Answers queries for a group of surfaces by looping over m_surfaces and combining the members'
 * results: a least distance, a first 3-D hit, or merged and sorted line crossings. The view edges
 * belong to the members, so UpdateViewMatrix must run before the queries that use them. For seam
 * marking each member receives the whole set to compare its edges with.
 */
#include "Tivu/ISurfaces.h"

#include <algorithm>
#include <limits>

ISurfaces::ISurfaces() : m_viewMatrix(Matrix3::Identity()) {}

ISurfaces::~ISurfaces() = default;

void ISurfaces::UpdateViewMatrix(Matrix3 const& m)
{
    for (std::shared_ptr<ISurface> const& surface : m_surfaces)
        surface->UpdateViewMatrix(m);
}

void ISurfaces::FlagEdgeSeamPoints(double tolerance)
{
    for (std::shared_ptr<ISurface> const& surface : m_surfaces)
        surface->FlagEdgeSeamPoints(*this, tolerance);
}

double ISurfaces::MinDistToEdges(VectorEnt const& point) const
{
    double best = std::numeric_limits<double>::max();
    for (std::shared_ptr<ISurface> const& surface : m_surfaces)
    {
        VectorEnt closest;
        best = std::min(best, surface->Min2DDistToBdrysInView(point, closest));
    }
    return best;
}

void ISurfaces::IntersectLineBdry(LineEnt const& line, IntersectionPointList& result,
                                  bool removeDuplicates) const
{
    result.m_points.clear();
    for (std::shared_ptr<ISurface> const& surface : m_surfaces)
    {
        IntersectionPointList own;
        surface->IntersectLineBdrys2D(line, own);
        // Duplicates must be kept here: if Add dropped the second point of a shared edge,
        // RemoveDuplicateIntPts could no longer see the pair.
        for (IntersectionPoint const& p : own)
            result.Add(p, true);
    }
    if (removeDuplicates)
        RemoveDuplicateIntPts(result);
    std::stable_sort(result.m_points.begin(), result.m_points.end(),
                     [](IntersectionPoint const& a, IntersectionPoint const& b)
                     { return a.m_param1 < b.m_param1; });
}

bool ISurfaces::IntersectLineBdry3D(LineEnt const& line, EdgePointStatus status, double tolerance,
                                    bool outerOnly, SurfacePoint& result) const
{
    for (std::shared_ptr<ISurface> const& surface : m_surfaces)
    {
        // A local takes the member's answer, so result changes only on a hit.
        SurfacePoint scratch;
        if (surface->IntersectLineBdry3D(line, status, tolerance, outerOnly, scratch))
        {
            result = scratch;
            return true;
        }
    }
    return false;
}

void ISurfaces::RemoveDuplicateIntPts(IntersectionPointList& points) const
{
    std::vector<IntersectionPoint>& v = points.m_points;
    // After an erase i stays, because the next point has moved into its place. With A, B, A, C
    // both A go, the later index first so that i stays valid, and the loop goes on at B; of three
    // equal points one remains.
    for (std::size_t i = 0; i < v.size();)
    {
        std::size_t j = i + 1;
        while (j < v.size() && !((v[j].m_point - v[i].m_point).Length() < 1e-5))
            ++j;
        if (j < v.size())
        {
            // Both go: a crossing shared by two members lies on a seam, not on the set's boundary.
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(j));
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
        }
        else
        {
            ++i;
        }
    }
}
