/*
 * Cuts triangles with a horizontal plane and joins the pieces into paths. Facets come in as
 * borrowed pointers, ready-cut segments as a borrowed array; generateContour feeds both to a local
 * ContourGraph, which closes gaps and walks out the paths. Paths, extent and mend counts add up
 * from one contouring to the next, so a fresh start has to reset them first, as manualRebuild
 * does.
 */
#include "Slicer/TivuSlice.h"

#include "Slicer/ContourGraph.h"
#include "Slicer/StlFile.h"

#include <cfloat>
#include <cmath>

namespace
{
double const SamePointTolerance = 1e-8;
} // namespace

TivuSlice::TivuSlice(double z, bool allowOpen) : m_allowOpen(allowOpen), m_z(z)
{
    resetExtent();
}

TivuSlice::TivuSlice(TivuSlice const&) = default;
TivuSlice& TivuSlice::operator=(TivuSlice const&) = default;
TivuSlice::TivuSlice(TivuSlice&&) noexcept = default;
TivuSlice& TivuSlice::operator=(TivuSlice&&) noexcept = default;
TivuSlice::~TivuSlice() = default;

void TivuSlice::resetExtent()
{
    // Inverted bounds mark an empty extent: the first point replaces both, and a slice without
    // points keeps min above max.
    m_minX = m_minY = DBL_MAX;
    m_maxX = m_maxY = -DBL_MAX;
}

void TivuSlice::forgetMends()
{
    m_widerGapsClosed = 0;
    m_widestGapClosed = 0.0;
    m_junctionsParted = 0;
}

void TivuSlice::addFacet(STLFacet const& facet)
{
    m_facets.push_back(&facet);
    if (facet.getAngle() > m_angle)
        m_angle = facet.getAngle();
}

void TivuSlice::setFacets(std::vector<STLFacet const*> facets)
{
    // The steepest angle only rises here; replacing the list does not lower it.
    m_facets = std::move(facets);
    for (STLFacet const* facet : m_facets)
        if (facet->getAngle() > m_angle)
            m_angle = facet->getAngle();
}

void TivuSlice::releaseFacets()
{
    // Swapping with a temporary frees the capacity, which clear() would keep.
    std::vector<STLFacet const*>().swap(m_facets);
    setSegments(nullptr, 0);
}

bool TivuSlice::CrossingSegment(Point3D const& v1, Point3D const& v2, Point3D const& v3, double z,
                                SliceSegment& segment)
{
    Point3D const* const corners[3] = {&v1, &v2, &v3};
    Point2D* const points[2] = {&segment.a, &segment.b};
    int held = 0;
    for (int i = 0; i < 3 && held < 2; ++i)
    {
        Point3D const& a = *corners[i];
        Point3D const& b = *corners[(i + 1) % 3];
        // Corners at z 0 and 10 cut at 4 give t = 0.4. An edge lying in the plane gives 0/0, a
        // NaN, and is skipped; its ends still come from the other two edges, at t = 0 and t = 1. A
        // level edge off the plane gives an infinity, which the range test rejects.
        double t = (z - a.getZ()) / (b.getZ() - a.getZ());
        if (std::isnan(t) || t < 0.0 || t > 1.0)
            continue;
        Point2D p(b.getX() * t + (1.0 - t) * a.getX(), b.getY() * t + (1.0 - t) * a.getY());
        // A corner on the plane is met by both of its edges.
        if (held == 1 && std::fabs(p.getX() - segment.a.getX()) < SamePointTolerance &&
            std::fabs(p.getY() - segment.a.getY()) < SamePointTolerance)
            continue;
        *points[held++] = p;
    }
    if (held != 2)
        return false;
    // The facet's normal by its winding, in the plane: the material lies on the left of a -> b when the
    // segment turns counter-clockwise into the normal's opposite.
    double const ux = v2.getX() - v1.getX(), uy = v2.getY() - v1.getY(), uz = v2.getZ() - v1.getZ();
    double const wx = v3.getX() - v1.getX(), wy = v3.getY() - v1.getY(), wz = v3.getZ() - v1.getZ();
    double const nx = uy * wz - uz * wy, ny = uz * wx - ux * wz;
    // Positive when the normal points to the right of a -> b: from (0,0) to (1,0) with normal
    // (0,-1), turn is 1 and the material lies left.
    double const turn =
        (segment.b.getY() - segment.a.getY()) * nx - (segment.b.getX() - segment.a.getX()) * ny;
    segment.side = static_cast<int8_t>(turn > 0.0 ? 1 : turn < 0.0 ? -1 : 0);
    return true;
}

void TivuSlice::generateContour()
{
    ContourGraph graph;
    auto const add = [&](SliceSegment const& s)
    {
        if (graph.AddSegment(s.a, s.b, s.side))
        {
            // Only segments the graph accepts widen the extent.
            extendExtent(s.a);
            extendExtent(s.b);
        }
    };
    for (STLFacet const* facet : m_facets)
    {
        SliceSegment segment;
        if (CrossingSegment(facet->getV1(), facet->getV2(), facet->getV3(), m_z, segment))
            add(segment);
    }
    for (std::size_t i = 0; i < m_segmentCount; ++i)
        add(m_segments[i]);
    graph.CloseGaps();
    // A solid's outlines are closed by nature: where they meet or stop short, the graph mends them. Open
    // contours are taken as they come.
    if (!m_allowOpen)
    {
        m_junctionsParted += graph.SeparateJunctions();
        m_widerGapsClosed += graph.CloseWideGaps(m_closingDistance, m_widestGapClosed);
    }
    graph.Walk(m_allowOpen, m_paths);
}

bool TivuSlice::allPathsAreCycles() const
{
    // Paths of fewer than two points are passed over, and a slice without paths counts as closed,
    // so callers must test for emptiness themselves.
    for (TivuPath const& path : m_paths)
    {
        if (path.size() >= 2 && !path.isCycle())
            return false;
    }
    return true;
}

void TivuSlice::extendExtent(Point2D const& p)
{
    // fmin and fmax ignore a NaN operand, so a NaN coordinate leaves the bounds as they were.
    m_minX = std::fmin(m_minX, p.getX());
    m_maxX = std::fmax(m_maxX, p.getX());
    m_minY = std::fmin(m_minY, p.getY());
    m_maxY = std::fmax(m_maxY, p.getY());
}

void TivuSlice::findMinMaxXY()
{
    for (TivuPath const& path : m_paths)
    {
        for (Point2D const& p : path)
            extendExtent(p);
    }
}

void TivuSlice::clearAll()
{
    // The closing distance and the open flag stay, and govern the next contouring.
    m_paths.clear();
    m_facets.clear();
    setSegments(nullptr, 0);
    resetExtent();
    forgetMends();
    m_z = 0.0;
    m_merged = false;
}

void TivuSlice::manualRebuild(double z, std::vector<STLFacet> const& facets)
{
    m_paths.clear();
    m_facets.clear();
    setSegments(nullptr, 0);
    resetExtent();
    forgetMends();
    m_z = z;
    m_merged = false;
    for (STLFacet const& f : facets)
    {
        // Both ends are inclusive, so facets that only touch the plane are held too, though they
        // may give no segment. The slice keeps pointers into the caller's vector, which must not
        // reallocate while they are used.
        if (f.getZMin() <= z && f.getZMax() >= z)
            addFacet(f);
    }
    generateContour();
}

void TivuSlice::saveToFile(std::wstring const& path) const
{
    std::ofstream out;
    // Only held facets count: after releaseFacets, or with segments alone, the count is 0.
    if (!OpenStlForWriting(path, out, static_cast<uint32_t>(m_facets.size())))
        return;
    for (STLFacet const* f : m_facets)
    {
        if (!f->saveToFile(out))
            return;
    }
}
