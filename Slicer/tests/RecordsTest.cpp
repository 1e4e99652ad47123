/*
 * Pins down the small records that slicing works on: points, facets, height bands, contours and
 * cloned slices. Points and facets are written to string streams and read back, whole and cut
 * short, to fix their binary size and what a failed read leaves behind. The facet tests also cover
 * slope, mapping between frames, unrolling about an axis and splitting. Values that must be
 * carried over unchanged are compared exactly, computed ones mostly within a small tolerance. Each
 * test builds its own objects, so the tests don't depend on their order.
 */
#include "MeshUtil.h"
#include "Slicer/Point2D.h"
#include "Slicer/Point3D.h"
#include "Slicer/Region.h"
#include "Slicer/STLFacet.h"
#include "Slicer/Slice.h"
#include "Slicer/TivuPath.h"
#include "Tivu/LineEnt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <stdexcept>

using meshutil::Facet;

namespace
{
// A facet whose normal leans from +Z by the given angle (degrees), spanning heights 0 to 1.
STLFacet Leaning(double degrees)
{
    // Only the normal follows the angle. The corners stay the same and by themselves slope at 45
    // degrees, so a result that varies with the angle must come from the stored normal.
    double a = degrees * M_PI / 180.0;
    return STLFacet(Point3D(std::sin(a), 0.0, std::cos(a)), Point3D(0, 0, 0), Point3D(1, 0, 0),
                    Point3D(0, 1, 1), 0);
}
} // namespace

TEST(Point2DTest, EqualityIsExactAndDistancesAgree)
{
    EXPECT_TRUE(Point2D(1, 2) == Point2D(1, 2));
    // No tolerance: a difference of 1e-12 already makes two points unequal.
    EXPECT_FALSE(Point2D(1, 2) == Point2D(1, 2 + 1e-12));
    EXPECT_DOUBLE_EQ(Point2D(0, 0).distance(Point2D(3, 4)), 5.0);
    // fastDistance leaves out the square root, 9 + 16 = 25, so a limit compared with it must be
    // squared too.
    EXPECT_DOUBLE_EQ(Point2D(0, 0).fastDistance(Point2D(3, 4)), 25.0);
    EXPECT_TRUE(Point2D(Point3D(1, 2, 3)) == Point2D(1, 2));
    EXPECT_TRUE(Point3D(Point2D(1, 2), 3) == Point3D(1, 2, 3));
}

TEST(Point3DTest, FileFormIsThreeFloats)
{
    std::stringstream s;
    ASSERT_TRUE(Point3D(0.1, 0.2, 0.3).saveToFile(s));
    EXPECT_EQ(s.str().size(), 12u);
    Point3D back(9, 9, 9);
    ASSERT_TRUE(back.buildFromFile(s));
    // Coordinates are doubles in memory but 4-byte floats in the file, so a round trip returns the
    // nearest float, not the original 0.1.
    EXPECT_EQ(back.getX(), static_cast<double>(0.1f));
    EXPECT_EQ(back.getY(), static_cast<double>(0.2f));
    EXPECT_EQ(back.getZ(), static_cast<double>(0.3f));
    EXPECT_NE(back.getX(), 0.1);

    // A short record: what was read stays, the rest is zero.
    std::stringstream shortRecord(s.str().substr(0, 5));
    // Five bytes hold the first float and one byte of the second. Starting from 9 shows that the
    // failed read itself sets y and z to zero.
    Point3D partial(9, 9, 9);
    EXPECT_FALSE(partial.buildFromFile(shortRecord));
    EXPECT_EQ(partial.getX(), static_cast<double>(0.1f));
    EXPECT_EQ(partial.getY(), 0.0);
    EXPECT_EQ(partial.getZ(), 0.0);
}

TEST(STLFacetTest, AngleIsTheSlopeWhicheverWayTheFacetFaces)
{
    struct Case
    {
        Point3D normal;
        // In radians, from 0 for a level facet to pi/2 for a wall. Neither the normal's length nor
        // the sign of its z matters: (1, 0, -1) gives pi/4 just as (1, 0, 1) does. A zero normal
        // counts as a wall.
        double angle;
    } const cases[] = {
        {Point3D(0, 0, 1), 0.0},       {Point3D(0, 0, -1), 0.0},     {Point3D(1, 0, 0), M_PI / 2},
        {Point3D(0, -3, 0), M_PI / 2}, {Point3D(1, 0, 1), M_PI / 4}, {Point3D(1, 0, -1), M_PI / 4},
        {Point3D(0, 0, 5), 0.0},       {Point3D(0, 0, 0), M_PI / 2},
    };
    for (Case const& c : cases)
    {
        // The corners are level in every case, so the expected angles can only come from the
        // normal.
        STLFacet f(c.normal, Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(0, 1, 0), 7);
        EXPECT_NEAR(f.getAngle(), c.angle, 1e-12)
            << c.normal.getX() << " " << c.normal.getY() << " " << c.normal.getZ();
        EXPECT_EQ(f.getAttribute(), 7);
    }
}

TEST(STLFacetTest, CornerAccessAndEdgesRefuseBadIndices)
{
    STLFacet f = Facet(Point3D(0, 0, 1), Point3D(3, 0, 2), Point3D(0, 4, -1));
    EXPECT_TRUE(f.getV(0) == f.getV1());
    EXPECT_TRUE(f.getV(2) == f.getV3());
    EXPECT_EQ(f.getZMin(), -1.0);
    EXPECT_EQ(f.getZMax(), 2.0);
    // Edge indices wrap round past the last corner, unlike those of getV, but negative ones are
    // refused. Edge 0 runs from corner 1 to corner 2: (3, 0, 1), length sqrt(10).
    EXPECT_DOUBLE_EQ(f.LengthOfEdge(3), f.LengthOfEdge(0));
    EXPECT_DOUBLE_EQ(f.LengthOfEdge(0), std::sqrt(10.0));
    // Caught by hand because the message is compared as well as the type.
    try
    {
        f.getV(3);
        FAIL() << "no exception";
    }
    catch (std::out_of_range const& e)
    {
        EXPECT_STREQ(e.what(), "facet index less than 0 or greater than 2");
    }
    EXPECT_THROW(f.getV(-1), std::out_of_range);
    EXPECT_THROW(f.LengthOfEdge(-1), std::out_of_range);
}

TEST(STLFacetTest, RecordRoundTripKeepsAttributeAndRecomputesAngle)
{
    STLFacet f(Point3D(1, 0, 0), Point3D(1, 2, 3), Point3D(4, 5, 6), Point3D(7, 8, 9), 0xBEEF);
    std::stringstream s;
    ASSERT_TRUE(f.saveToFile(s));
    // Twelve 4-byte floats for the normal and three corners, then a 2-byte attribute. The angle
    // has no place in the record, so reading has to derive it from the normal.
    ASSERT_EQ(s.str().size(), 50u);
    STLFacet back;
    ASSERT_TRUE(back.buildFromFile(s));
    EXPECT_TRUE(back.getV3() == Point3D(7, 8, 9));
    EXPECT_EQ(back.getAttribute(), 0xBEEF);
    EXPECT_NEAR(back.getAngle(), M_PI / 2, 1e-12);

    // One byte short cuts into the attribute: the corners are kept, the attribute stays 0 and the
    // read reports failure.
    std::stringstream truncated(s.str().substr(0, 49));
    STLFacet partial;
    EXPECT_FALSE(partial.buildFromFile(truncated));
    EXPECT_TRUE(partial.getV3() == Point3D(7, 8, 9));
    EXPECT_EQ(partial.getAttribute(), 0);
}

TEST(STLFacetTest, ViewMappingMovesCornersAndTurnsTheNormal)
{
    // The frame whose z axis is world x: rows x' = world y, y' = world z, z' = world x.
    VectorEnt::Matrix3 frame{0, 1, 0, 0, 0, 1, 1, 0, 0};
    STLFacet f(Point3D(1, 0, 0), Point3D(5, 1, 2), Point3D(5, 3, 2), Point3D(5, 1, 4), 0);
    double angle = f.getAngle();
    // Corner 1 less the new origin is (4, 1, 2), which the rows turn into (1, 2, 4). The normal is
    // turned but not shifted.
    ASSERT_TRUE(f.mapBetweenViews(VectorEnt::Matrix3::Identity(), VectorEnt(), frame, VectorEnt(1, 0, 0)));
    EXPECT_TRUE(f.getV1() == Point3D(1, 2, 4));
    EXPECT_TRUE(f.getV3() == Point3D(1, 4, 4));
    EXPECT_TRUE(f.getNormal() == Point3D(0, 0, 1));
    // The angle keeps its value from before the mapping, pi/2 here, although the new normal points
    // along z.
    EXPECT_EQ(f.getAngle(), angle);
}

TEST(STLFacetTest, CylindricalUnrollingKeepsSeamFacetsContinuous)
{
    double r = 10.0;
    auto at = [r](double degrees, double z)
    { return Point3D(r * std::cos(degrees * M_PI / 180), r * std::sin(degrees * M_PI / 180), z); };
    STLFacet plain = Facet(at(30, 0), at(60, 0), at(30, 5));
    // After unrolling, x is the position along the axis, y the arc length and z the radius: 30
    // degrees at radius 10 gives y = 10 * pi / 6, about 5.24.
    plain.mapToCylindricalCoords(false, false);
    EXPECT_NEAR(plain.getV1().getX(), 0.0, 1e-12);
    EXPECT_NEAR(plain.getV1().getY(), r * M_PI / 6, 1e-9);
    EXPECT_NEAR(plain.getV1().getZ(), r, 1e-12);
    EXPECT_NEAR(plain.getV3().getX(), 5.0, 1e-12);

    // This facet straddles 0 degrees. Its corner at 10 degrees is carried on to 370, so it spans
    // 20 degrees of arc instead of stretching 340 back across the unrolled plane.
    STLFacet seam = Facet(at(350, 0), at(10, 0), at(350, 5));
    seam.mapToCylindricalCoords(true, true);
    EXPECT_NEAR(seam.getV1().getY(), r * 350 * M_PI / 180, 1e-9);
    EXPECT_NEAR(seam.getV2().getY(), r * 370 * M_PI / 180, 1e-9);
    EXPECT_NEAR(seam.getV3().getY(), r * 350 * M_PI / 180, 1e-9);
}

TEST(STLFacetTest, BreakUpSplitsUntilEveryEdgeFits)
{
    STLFacet f(Point3D(0, 0, 1), Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(0.5, std::sqrt(3.0) / 2, 0), 9);
    // An empty result means that nothing was split, whether the edges already fit or the limit is
    // not positive.
    EXPECT_TRUE(f.AttemptToBreakUpFacet(1.0).empty());
    EXPECT_TRUE(f.AttemptToBreakUpFacet(0.0).empty());
    EXPECT_TRUE(f.AttemptToBreakUpFacet(-1.0).empty());
    std::vector<STLFacet> pieces = f.AttemptToBreakUpFacet(0.4);
    // Each split halves the edges and makes four pieces: 1 to 0.5 to 0.25, the first length within
    // 0.4, so 4 * 4 = 16.
    ASSERT_EQ(pieces.size(), 16u);
    double area = 0.0;
    for (STLFacet const& p : pieces)
    {
        for (int e = 0; e < 3; ++e)
            EXPECT_NEAR(p.LengthOfEdge(e), 0.25, 1e-12);
        // Pieces take over the normal but not the attribute 9.
        EXPECT_EQ(p.getAttribute(), 0);
        EXPECT_TRUE(p.getNormal() == f.getNormal());
        area +=
            0.5 * std::fabs((p.getV2().getX() - p.getV1().getX()) * (p.getV3().getY() - p.getV1().getY()) -
                            (p.getV3().getX() - p.getV1().getX()) * (p.getV2().getY() - p.getV1().getY()));
    }
    // The quarters together cover the original triangle of side 1, whose area is sqrt(3) / 4.
    EXPECT_NEAR(area, std::sqrt(3.0) / 4, 1e-12);
    // Depth first: the first quarter's own quarters come first, starting at corner 1.
    EXPECT_TRUE(pieces[0].getV1() == f.getV1());

    // Halving never shortens an infinite edge: no endless splitting.
    STLFacet wild(Point3D(0, 0, 1), Point3D(0, 0, 0), Point3D(INFINITY, 0, 0), Point3D(0, 1, 0), 0);
    EXPECT_TRUE(wild.AttemptToBreakUpFacet(0.5).empty());
}

TEST(RegionTest, StepFollowsTheFacetSlope)
{
    struct Case
    {
        double degrees;
        double step;
    } const cases[] = {{0, 0.1},  {10, 0.1}, {20, 0.4 / 3}, {30, 0.4 / 3},
                       {45, 0.2}, {60, 0.2}, {80, 0.4},     {90, 0.4}};
    for (Case const& c : cases)
    {
        // The step is the layer height 0.4 divided by 4, 3, 2 or 1 as the facet steepens: 0.1 at
        // 10 degrees, 0.2 at 45, 0.4 at 80. The angles where it changes lie between the tested
        // ones.
        Region r(Leaning(c.degrees), 0.4);
        EXPECT_DOUBLE_EQ(r.step, c.step) << c.degrees;
        EXPECT_EQ(r.zMin(), 0.0);
        EXPECT_EQ(r.zMax(), 1.0);
    }
    Region plain(1.0, 2.0, 0.5);
    EXPECT_EQ(plain.band.getX(), 1.0);
    EXPECT_EQ(plain.band.getY(), 2.0);
}

TEST(TivuPathTest, RepeatedPointsOnlyCloseThePath)
{
    TivuPath p;
    p.addToPath(0, 0);
    p.addToPath(1, 0);
    // A point equal to the one before it is dropped, while the return to the start is kept: four
    // calls leave three points.
    p.addToPath(1, 0);
    p.addToPath(Point2D(0, 0));
    ASSERT_EQ(p.size(), 3u);
    EXPECT_DOUBLE_EQ(p.length(), 2.0);
    EXPECT_TRUE(p.isCycle());

    TivuPath open;
    open.addToPath(0, 0);
    open.addToPath(3, 0);
    open.addToPath(3, 4);
    EXPECT_FALSE(open.isCycle());
    EXPECT_DOUBLE_EQ(open.length(), 7.0);
    // Erasing leaves the stored length at 3 + 4 = 7 until it is recalculated; then the straight
    // line from (0, 0) to (3, 4) gives 5.
    open.erase(1);
    EXPECT_DOUBLE_EQ(open.length(), 7.0);
    open.recalculateLength();
    EXPECT_DOUBLE_EQ(open.length(), 5.0);
    open.reverse();
    EXPECT_TRUE(open.front() == Point2D(3, 4));
    TivuPath single;
    single.addToPath(1, 1);
    // The first and last point coincide here, yet a lone point is no closed path.
    EXPECT_FALSE(single.isCycle());
}

TEST(SliceTest, CloneRebuildsContoursFromNewEntities)
{
    Slice source;
    source.m_layerIndex = 4;
    source.m_z = 2.5;
    source.m_origin = VectorEnt(1, 2, 3);
    source.m_failed = true;
    auto square = std::make_shared<Profile>();
    square->Add(std::make_shared<LineEnt>(VectorEnt(0, 0, 2.5), VectorEnt(1, 0, 2.5), 6, 1111));
    square->Add(std::make_shared<LineEnt>(VectorEnt(1, 0, 2.5), VectorEnt(1, 1, 2.5), 6, 1111));
    auto point = std::make_shared<Profile>();
    point->Add(std::make_shared<LineEnt>(VectorEnt(5, 5, 2.5), VectorEnt(5, 5, 2.5), 6, 1111));
    source.m_profiles.Add(square);
    source.m_profiles.Add(std::make_shared<Profile>());
    source.m_profiles.Add(point);

    Slice const copy = CloneSlice(source);
    EXPECT_EQ(copy.m_layerIndex, 4);
    EXPECT_EQ(copy.m_z, 2.5);
    EXPECT_EQ(copy.m_origin, VectorEnt(1, 2, 3));
    EXPECT_TRUE(copy.m_failed);
    // The empty contour is left out; the zero-length entity is not shorter than a new profile's tolerance.
    ASSERT_EQ(copy.m_profiles.Size(), 2);
    EXPECT_EQ(copy.m_profiles[0]->Size(), 2);
    // The source's third contour is the copy's second, so indices do not carry over once an empty
    // contour is dropped.
    EXPECT_EQ(copy.m_profiles[1]->Size(), 1);
    EXPECT_NE(copy.m_profiles[0], square);
    EXPECT_NE(copy.m_profiles[0]->Entities()[0], square->Entities()[0]);

    // Moving an entity of the copy must leave the source where it was, which shared entities would
    // not allow.
    copy.m_profiles[0]->Entities()[0]->Translate(VectorEnt(0, 0, 1));
    EXPECT_EQ(square->StartPt(), VectorEnt(0, 0, 2.5));
    EXPECT_EQ(source.m_profiles.Size(), 3);
}
