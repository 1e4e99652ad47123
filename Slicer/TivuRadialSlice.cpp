/*
 * Cuts facets with a cylinder and turns the cuts into contour paths. Corners are taken as unrolled
 * points: x along the axis, y the arc length and z the radius, so y / z is the angle. Each edge is
 * tested against the radius in m_z and cut once or, if its chord dips far enough towards the axis,
 * in two pieces. The resulting segments collect in a graph, which fills m_paths once the facets
 * are done.
 */
#include "Slicer/TivuRadialSlice.h"

#include "Slicer/ContourGraph.h"
#include "Tivu/LineEnt.h"
#include "Tivu/MadeEntities.h"

#include <algorithm>
#include <cmath>

namespace
{
struct CylPoint
{
    double x, y, z;
};

CylPoint FromPoint(Point3D const& p)
{
    return CylPoint{p.getX(), p.getY(), p.getZ()};
}

// The point of the cross-section plane an unrolled point stands for.
VectorEnt Project(CylPoint const& p)
{
    // A point on the axis has no angle, so zero avoids the division.
    double angle = p.z == 0.0 ? 0.0 : p.y / p.z;
    return VectorEnt(p.z * std::cos(angle), p.z * std::sin(angle), 0.0);
}

// Takes the bounds in either order and accepts values within 1e-8 outside them.
bool Between(double u, double lo, double hi)
{
    if (!(lo < hi))
        std::swap(lo, hi);
    return (u > lo || std::fabs(u - lo) < 1e-8) && (u < hi || std::fabs(u - hi) < 1e-8);
}

// The cut of one candidate piece by the cylinder of radius u.
void Cut(CylPoint const& a, CylPoint const& b, double u, Point2D* points, int& count)
{
    // Linear in the radius: from 10 to 14, a cut at 11 gives t = 0.25. An edge of constant radius
    // divides by zero, and the NaN or infinity is rejected below.
    double t = (u - a.z) / (b.z - a.z);
    if (std::isnan(t) || t < 0.0 || t > 1.0)
        return;
    Point2D p(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
    // Only the first point is compared, which catches a corner on the cylinder being cut again by
    // the facet's last edge.
    if (count >= 1 && std::fabs(p.getX() - points[0].getX()) < 1e-8 &&
        std::fabs(p.getY() - points[0].getY()) < 1e-8)
        return;
    if (count < 6)
        points[count] = p;
    ++count;
}
} // namespace

TivuRadialSlice::TivuRadialSlice(double layerThickness, double radius, bool allowOpen)
    : TivuSlice(radius, allowOpen), m_layerThickness(layerThickness)
{
}

TivuRadialSlice::TivuRadialSlice(TivuRadialSlice const&) = default;
TivuRadialSlice& TivuRadialSlice::operator=(TivuRadialSlice const&) = default;
TivuRadialSlice::TivuRadialSlice(TivuRadialSlice&&) noexcept = default;
TivuRadialSlice& TivuRadialSlice::operator=(TivuRadialSlice&&) noexcept = default;
TivuRadialSlice::~TivuRadialSlice() = default;

void TivuRadialSlice::generateContour()
{
    ContourGraph graph;
    double const u = m_z;
    double const thickness = m_layerThickness;
    for (STLFacet const* facet : m_facets)
    {
        CylPoint const corners[3] = {FromPoint(facet->getV1()), FromPoint(facet->getV2()),
                                     FromPoint(facet->getV3())};
        Point2D points[6];
        int count = 0;
        for (int e = 0; e < 3 && count <= 3; ++e)
        {
            CylPoint const& a = corners[e];
            CylPoint const& b = corners[(e + 1) % 3];
            VectorEnt const pa = Project(a), pb = Project(b);
            double squared = 0.0;
            VectorEnt const c2 =
                LineEnt(pa, pb, MadeEntityColor, MadeEntityLevel).ClosestPoint(VectorEnt(), squared);
            // The smallest radius the straight chord reaches, which can be less than that of both
            // ends.
            double const v = c2.Length();
            double const w = std::max(a.z, b.z);
            if (!Between(u, v, w))
                continue;
            double const span = w - v;
            // An edge whose radii span no more than one layer, within 1e-5, is cut as a straight
            // unrolled line.
            if (thickness > span || std::fabs(span - thickness) < 1e-5)
            {
                Cut(a, b, u, points, count);
                continue;
            }
            // The chord dips towards the axis: split the edge at its point of smallest radius.
            CylPoint c{0.0, 0.0, v};
            double theta = std::atan2(c2.y, c2.x);
            if (theta < 0.0)
                theta += TivuNum::TwoPi;
            c.y = theta * v;
            // theta lies within one turn from zero, so a split point lying below both ends is
            // moved up a full turn to join them.
            if (c.y < a.y && c.y < b.y && std::fabs(c.y - a.y) >= 1e-8 && std::fabs(c.y - b.y) >= 1e-8)
                c.y += TivuNum::TwoPi * v;
            double const da = c2.Distance(pa), db = c2.Distance(pb);
            if (std::fabs(a.x - b.x) < 1e-5)
                c.x = a.x;
            else if (da > 1e-5 && db > 1e-5)
                c.x = (db * a.x + da * b.x) / (da + db);
            else
                c.x = da < 1e-5 ? a.x : b.x;
            Cut(a, c, u, points, count);
            Cut(c, b, u, points, count);
        }
        // Only two or four cuts make segments; facets with any other count add nothing.
        if (count == 2)
        {
            if (graph.AddSegment(points[0], points[1]))
            {
                extendExtent(points[0]);
                extendExtent(points[1]);
            }
        }
        else if (count == 4)
        {
            // Sorting by arc length pairs neighbouring cuts, lowest two and highest two.
            std::sort(points, points + 4,
                      [](Point2D const& p, Point2D const& q) { return p.getY() < q.getY(); });
            for (int s = 0; s < 4; s += 2)
            {
                if (graph.AddSegment(points[s], points[s + 1]))
                {
                    extendExtent(points[s]);
                    extendExtent(points[s + 1]);
                }
            }
        }
    }
    graph.CloseGaps();
    graph.Walk(m_allowOpen, m_paths);
}
