#include "MeshUtil.h"
#include "Slicer/TivuRadialSlice.h"
#include "Slicer/TivuSlice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using meshutil::Box;
using meshutil::Facet;

namespace
{
TivuSlice Contour(std::vector<STLFacet> const& facets, double z, bool allowOpen)
{
    TivuSlice slice(z, allowOpen);
    for (STLFacet const& f : facets)
        slice.addFacet(f);
    slice.generateContour();
    return slice;
}

// A flat strip of vertical walls whose top edges run through the given XY points, cut at z = 0.5.
std::vector<STLFacet> Walls(std::vector<Point2D> const& points)
{
    std::vector<STLFacet> f;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
    {
        Point2D a = points[i], b = points[i + 1];
        meshutil::Quad(f, Point3D(a, 0), Point3D(b, 0), Point3D(b, 1), Point3D(a, 1));
    }
    return f;
}

std::set<std::pair<double, double>> PointSet(TivuPath const& p)
{
    std::set<std::pair<double, double>> s;
    for (Point2D const& q : p)
        s.insert({q.getX(), q.getY()});
    return s;
}
} // namespace

TEST(TivuSliceTest, BoxCutBetweenItsFacesGivesOneClosedOutline)
{
    std::vector<STLFacet> box = Box(0, 0, 0, 10, 10, 10);
    TivuSlice slice = Contour(box, 5.0, false);
    ASSERT_EQ(slice.getPaths().size(), 1u);
    TivuPath const& path = slice.getPaths()[0];
    EXPECT_TRUE(path.isCycle());
    EXPECT_TRUE(slice.allPathsAreCycles());
    EXPECT_NEAR(path.length(), 40.0, 1e-9);
    std::set<std::pair<double, double>> corners{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (Point2D const& p : path)
    {
        bool onEdge = std::fabs(p.getX()) < 1e-12 || std::fabs(p.getX() - 10) < 1e-12 ||
                      std::fabs(p.getY()) < 1e-12 || std::fabs(p.getY() - 10) < 1e-12;
        EXPECT_TRUE(onEdge);
    }
    EXPECT_EQ(slice.getMinMaxX().first, 0.0);
    EXPECT_EQ(slice.getMinMaxX().second, 10.0);
    EXPECT_EQ(slice.getMinMaxY().second, 10.0);
    EXPECT_EQ(slice.facetCount(), 12u);
    EXPECT_EQ(slice.getAngle(), M_PI / 2);
}

TEST(TivuSliceTest, BoxCutAtItsTopFaceGivesTheSquare)
{
    // The top facets lie in the plane; the side faces give their top edges once.
    std::vector<STLFacet> box = Box(0, 0, 0, 10, 10, 10);
    TivuSlice slice = Contour(box, 10.0, false);
    ASSERT_EQ(slice.getPaths().size(), 1u);
    TivuPath const& path = slice.getPaths()[0];
    EXPECT_TRUE(path.isCycle());
    EXPECT_NEAR(path.length(), 40.0, 1e-12);
    std::set<std::pair<double, double>> corners{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(PointSet(path), corners);
}

TEST(TivuSliceTest, GapsAreClosedOnlyBelowTheLastTolerance)
{
    struct Case
    {
        double gap;
        bool closed;
    } const cases[] = {{0.0002, true}, {0.0003, true}, {0.0009, false}, {0.002, false}};
    for (Case const& c : cases)
    {
        // A square ring of walls whose last corner misses the first by the gap.
        std::vector<STLFacet> walls = Walls({{0, 0}, {5, 0}, {5, 5}, {0, 5}, {0, c.gap}});
        TivuSlice slice = Contour(walls, 0.5, false);
        EXPECT_EQ(slice.allPathsAreCycles() && !slice.getPaths().empty(), c.closed) << c.gap;
        if (c.closed)
        {
            ASSERT_EQ(slice.getPaths().size(), 1u);
            // Five corners, a node where each wall's diagonal is cut, and the closing point.
            EXPECT_EQ(slice.getPaths()[0].size(), 10u);
        }
    }
}

TEST(TivuSliceTest, OpenStripsAndJunctions)
{
    std::vector<STLFacet> strip = Walls({{0, 0}, {1, 0}, {2, 1}, {3, 1}});
    // Closed contours only: the open ends never form a chain of two-neighbour nodes to close.
    TivuSlice solid = Contour(strip, 0.5, false);
    EXPECT_FALSE(solid.allPathsAreCycles());

    TivuSlice open = Contour(strip, 0.5, true);
    ASSERT_EQ(open.getPaths().size(), 1u);
    TivuPath const& path = open.getPaths()[0];
    // Four corners and the cut of each wall's diagonal.
    EXPECT_EQ(path.size(), 7u);
    bool startsAtAnEnd = path.front() == Point2D(0, 0) || path.front() == Point2D(3, 1);
    EXPECT_TRUE(startsAtAnEnd);
    EXPECT_NEAR(path.length(), 2.0 + std::sqrt(2.0), 1e-12);

    // A T: three walls meet at (1, 0); that node is in no path.
    std::vector<STLFacet> tee = Walls({{0, 0}, {1, 0}, {2, 0}});
    std::vector<STLFacet> stem = Walls({{1, 0}, {1, 1}});
    tee.insert(tee.end(), stem.begin(), stem.end());
    TivuSlice t = Contour(tee, 0.5, true);
    for (TivuPath const& p : t.getPaths())
    {
        for (Point2D const& q : p)
            EXPECT_FALSE(q == Point2D(1, 0));
    }
}

TEST(TivuSliceTest, DegenerateFacetsAddNothing)
{
    std::vector<STLFacet> f;
    f.push_back(Facet(Point3D(0, 0, 1), Point3D(1, 0, 1), Point3D(0, 1, 1)));     // in the plane
    f.push_back(Facet(Point3D(0, 0, 1), Point3D(1, 0, 2), Point3D(0, 1, 2)));     // touches at a corner
    f.push_back(Facet(Point3D(0, 0, 0), Point3D(1e-12, 0, 2), Point3D(0, 0, 2))); // a point-thin sliver
    TivuSlice slice = Contour(f, 1.0, true);
    EXPECT_TRUE(slice.getPaths().empty());
    EXPECT_TRUE(slice.allPathsAreCycles());
}

TEST(TivuSliceTest, RebuildStartsOverAndCopiesKeepTheFacets)
{
    std::vector<STLFacet> box = Box(0, 0, 0, 2, 2, 2);
    TivuSlice slice(1.0, false);
    slice.manualRebuild(1.0, box);
    ASSERT_EQ(slice.getPaths().size(), 1u);
    EXPECT_EQ(slice.facetCount(), 8u);
    slice.manualRebuild(3.0, box);
    EXPECT_TRUE(slice.getPaths().empty());
    EXPECT_EQ(slice.getZ(), 3.0);
    slice.manualRebuild(0.5, box);
    TivuSlice copy(slice);
    EXPECT_EQ(copy.getFacets(), slice.getFacets());
    EXPECT_EQ(copy.getPaths().size(), 1u);
    copy.clearAll();
    EXPECT_EQ(copy.getZ(), 0.0);
    EXPECT_EQ(copy.facetCount(), 0u);
    EXPECT_EQ(copy.getMinMaxX().first, DBL_MAX);
}

namespace
{
// A facet given directly in unrolled coordinates (axial x, arc y, radius z).
STLFacet Unrolled(Point3D a, Point3D b, Point3D c)
{
    return STLFacet(Point3D(0, 0, 1), a, b, c, 0);
}

TivuRadialSlice RadialContour(std::vector<STLFacet> const& facets, double thickness, double radius, bool open)
{
    TivuRadialSlice slice(thickness, radius, open);
    for (STLFacet const& f : facets)
        slice.addFacet(f);
    slice.generateContour();
    return slice;
}
} // namespace

TEST(TivuRadialSliceTest, ShortRadialSpansAreCutAsWholeEdges)
{
    // A facet spanning radii 9.5 to 10.5 over a small arc: cut like a plane at radius 10.
    std::vector<STLFacet> f{Unrolled(Point3D(0, 1, 9.5), Point3D(2, 1.05, 10.5), Point3D(0, 1.1, 10.5))};
    TivuRadialSlice slice = RadialContour(f, 2.0, 10.0, true);
    ASSERT_EQ(slice.getPaths().size(), 1u);
    TivuPath const& path = slice.getPaths()[0];
    ASSERT_EQ(path.size(), 2u);
    std::set<std::pair<double, double>> ends;
    for (Point2D const& p : path)
        ends.insert({std::round(p.getX() * 1e9) / 1e9, std::round(p.getY() * 1e9) / 1e9});
    std::set<std::pair<double, double>> expected{{1.0, 1.025}, {0.0, 1.05}};
    EXPECT_EQ(ends, expected);
    EXPECT_EQ(slice.getLayerThickness(), 2.0);
}

TEST(TivuRadialSliceTest, EdgesDippingTowardsTheAxisAreSplitAtTheirLowestPoint)
{
    // A flat facet seen unrolled: its edge from 60 to 120 degrees at radius 10 passes the axis at 10 cos 30,
    // so it is split there and the cylinder of radius 9 meets both halves; the other edges stay outside it.
    double const r = 10.0;
    auto unroll = [r](double degrees, double axial) { return Point3D(axial, degrees * M_PI / 180.0 * r, r); };
    std::vector<STLFacet> f{Unrolled(unroll(60, 0.0), unroll(120, 0.0), unroll(90, 1.0))};
    TivuRadialSlice slice = RadialContour(f, 0.1, 9.0, true);
    ASSERT_EQ(slice.getPaths().size(), 1u);
    TivuPath const& path = slice.getPaths()[0];
    ASSERT_EQ(path.size(), 2u);
    for (Point2D const& p : path)
        EXPECT_NEAR(p.getX(), 0.0, 1e-12);
    double const lowest = r * std::cos(M_PI / 6);
    double const splitArc = M_PI / 2 * lowest;
    double lowY = std::min(path.front().getY(), path.back().getY());
    double highY = std::max(path.front().getY(), path.back().getY());
    // Each half is cut linearly between its end (radius 10) and the split point (radius 8.66).
    double t = (9.0 - r) / (lowest - r);
    EXPECT_NEAR(lowY, r * M_PI / 3 + t * (splitArc - r * M_PI / 3), 1e-9);
    EXPECT_NEAR(highY, splitArc + (1 - t) * (r * 2 * M_PI / 3 - splitArc), 1e-9);

    // Within the layer thickness the edge is cut whole, and a radius below its closest approach misses it.
    TivuRadialSlice thick = RadialContour(f, 2.0, 9.0, true);
    EXPECT_TRUE(thick.getPaths().empty());
    EXPECT_TRUE(RadialContour(f, 0.1, 8.0, true).getPaths().empty());
}

// The last wall of a square ring ends a hair from where the first begins: within 1e-10 it ends on that node
// and the ring closes on its own corners; farther, even inside the square around that circle, it ends on a
// node of its own, which the gap closing then links. Near the origin and far from it.
TEST(TivuSliceTest, AnEndWithinTheSameNodeDistanceIsThatNode)
{
    struct Case
    {
        double dx, dy;
        bool same;
    } const cases[] = {
        {0, 0, true},        {0.9e-10, 0, true},         {0, -0.9e-10, true}, {0.6e-10, 0.6e-10, true},
        {1.1e-10, 0, false}, {0.8e-10, -0.8e-10, false}, {0, 3e-10, false},   {-2.1e-10, 0, false}};
    for (Point2D const& at : {Point2D(0, 0), Point2D(123.456, -78.9)})
        for (Case const& c : cases)
        {
            double const x = at.getX(), y = at.getY();
            std::vector<STLFacet> walls =
                Walls({{x, y}, {x + 5, y}, {x + 5, y + 5}, {x, y + 5}, {x + c.dx, y + c.dy}});
            TivuSlice slice = Contour(walls, 0.5, false);
            ASSERT_EQ(slice.getPaths().size(), 1u) << x << ": " << c.dx << ", " << c.dy;
            EXPECT_TRUE(slice.allPathsAreCycles());
            // Four corners and the cut of each wall's diagonal, a fifth corner where the ends stay apart, and
            // the closing point.
            EXPECT_EQ(slice.getPaths()[0].size(), c.same ? 9u : 10u) << x << ": " << c.dx << ", " << c.dy;
        }
}
