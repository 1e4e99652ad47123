/*
 * Checks how lines and arcs are intersected, by a table of cases and by direct calls to the steps
 * beneath. Intersect takes two profiles, a flag that keeps hits to the segments and a flag that
 * ignores height; it leaves a verdict in m_type and the hits in m_points. The table reuses one
 * Intersector, so a call must not carry over earlier results. IntersectLineArc, called directly,
 * relies on the caller to reset them.
 */
#include "Tivu/Intersector.h"
#include "Tivu/EllipseEnt.h"

#include <gtest/gtest.h>

using TivuNum::HalfPi;
using TivuNum::Pi;
using TivuNum::TwoPi;

namespace
{

std::shared_ptr<ProfileEnt> L(double x1, double y1, double z1, double x2, double y2, double z2)
{
    return std::make_shared<LineEnt>(VectorEnt(x1, y1, z1), VectorEnt(x2, y2, z2), 10, 1);
}

std::shared_ptr<ProfileEnt> A(double radius, double cx, double cy, double start, double sweep)
{
    // The centre lies at height 0. Angles are in radians, and a positive sweep runs
    // counter-clockwise.
    auto arc = std::make_shared<ArcEnt>();
    arc->Set(radius, VectorEnt(cx, cy, 0), start, sweep);
    return arc;
}

// One hit as it should be reported: the place, then its parameter along the first and the second
// profile, 0 at the start and 1 at the end. Unbounded lines can give values outside that range,
// such as 3 and -1.
struct Expected
{
    VectorEnt point;
    double param1, param2;
    int type;
};

// The type is the verdict on the pair, which can differ from that of its points: a line cutting an
// arc gives Crossing for the pair but ArcDoubleCrossing for the points. The order of the points
// counts, as they are compared by index.
struct Case
{
    char const* name;
    std::shared_ptr<ProfileEnt> a, b;
    bool bounded, xyOnly;
    int type;
    std::vector<Expected> points;
};

} // namespace

TEST(Intersector, CasesTable)
{
    // These x values stand just past the segment's end at 10, on either side of the slack that a
    // bounded XY query allows: 0.5e-8 beyond is still a hit, 2e-8 is not. That is far finer than
    // the 1e-5 given to the Intersector.
    double const e = 10 + 0.5e-8;
    double const far = 10 + 2e-8;
    // The angle is about 0.6435, so k is about 0.205; the mirrored point (-4, 3) sits at 1 - k,
    // about 0.795.
    double const k =
        std::atan2(3.0, 4.0) / Pi; // arc parameter of (4, 3) on the upper half circle of radius 5
    // Parameters follow from plain ratios. In the partial overlap, the first line's end at x = 6
    // lies (6 - 4) / 6 = 1/3 along the second, and the second's start at x = 4 lies 4/6 = 2/3
    // along the first. For the line through the centre (1, 1), y = -4 is 5/20 = 0.25 along the
    // line and at 270 degrees, 0.75 of the full circle. An arc given first, two arcs or an ellipse
    // leave Unset and no points.
    Case const cases[] = {
        {"same segment reversed",
         L(0, 0, 0, 10, 0, 0),
         L(10, 0, 0, 0, 0, 0),
         true,
         true,
         Coincident,
         {{{0, 0, 0}, 0, 1, Coincident}, {{10, 0, 0}, 1, 0, Coincident}}},
        {"shared end point, other heights in XY",
         L(0, 0, 0, 5, 5, 1),
         L(5, 5, 3, 10, 0, 3),
         true,
         true,
         Crossing,
         {{{5, 5, 1}, 1, 0, Crossing}}},
        {"crossing 0.5e-8 beyond an end",
         L(0, 0, 0, 10, 0, 0),
         L(e, -5, 0, e, 5, 0),
         true,
         true,
         Crossing,
         {{{e, 0, 0}, 1.0 + 0.5e-9, 0.5, Crossing}}},
        {"crossing 2e-8 beyond an end",
         L(0, 0, 0, 10, 0, 0),
         L(far, -5, 0, far, 5, 0),
         true,
         true,
         Disjoint,
         {}},
        {"unbounded lines crossing outside both",
         L(0, 0, 0, 1, 0, 0),
         L(3, 1, 0, 3, 2, 0),
         false,
         true,
         Crossing,
         {{{3, 0, 0}, 3, -1, Crossing}}},
        {"parallel in XY", L(0, 0, 0, 1, 0, 0), L(0, 1, 0, 1, 1, 0), false, true, Disjoint, {}},
        {"first inside second",
         L(2, 0, 0, 4, 0, 0),
         L(0, 0, 0, 10, 0, 0),
         true,
         true,
         OverlapContainsFirst,
         {{{2, 0, 0}, 0, 0.2, OverlapContainsFirst}, {{4, 0, 0}, 1, 0.4, OverlapContainsFirst}}},
        {"second inside first",
         L(0, 0, 0, 10, 0, 0),
         L(2, 0, 0, 4, 0, 0),
         true,
         true,
         OverlapContainsSecond,
         {{{2, 0, 0}, 0.2, 0, OverlapContainsSecond}, {{4, 0, 0}, 0.4, 1, OverlapContainsSecond}}},
        {"partial overlap",
         L(0, 0, 0, 6, 0, 0),
         L(4, 0, 0, 10, 0, 0),
         true,
         true,
         OverlapPartial,
         {{{6, 0, 0}, 1, 1.0 / 3, OverlapPartial}, {{4, 0, 0}, 2.0 / 3, 0, OverlapPartial}}},
        {"partial overlap in 3D",
         L(0, 0, 1, 6, 0, 1),
         L(4, 0, 1, 10, 0, 1),
         true,
         false,
         OverlapPartial,
         {{{6, 0, 1}, 1, 1.0 / 3, OverlapPartial}, {{4, 0, 1}, 2.0 / 3, 0, OverlapPartial}}},
        {"collinear, end to end",
         L(0, 0, 0, 5, 0, 0),
         L(5, 0, 0, 9, 0, 0),
         true,
         true,
         Crossing,
         {{{5, 0, 0}, 1, 0, Crossing}}},
        {"collinear from one start",
         L(0, 0, 0, 5, 0, 0),
         L(0, 0, 0, 9, 0, 0),
         true,
         true,
         Crossing,
         {{{0, 0, 0}, 0, 0, Crossing}}},
        {"3D parallels 2e-5 apart",
         L(0, 0, 0, 10, 0, 0),
         L(0, 2e-5, 0, 10, 2e-5, 0),
         true,
         false,
         Disjoint,
         {}},
        {"skew 3D lines within the tolerance",
         L(0, 0, 0, 10, 0, 0),
         L(5, -5, 0.5e-5, 5, 5, 0.5e-5),
         true,
         false,
         Crossing,
         {{{5, 0, 0}, 0.5, 0.5, Crossing}}},
        {"skew 3D lines beyond the tolerance",
         L(0, 0, 0, 10, 0, 0),
         L(5, -5, 2e-5, 5, 5, 2e-5),
         true,
         false,
         Disjoint,
         {}},
        {"3D crossing off the first segment",
         L(0, 0, 0, 10, 0, 0),
         L(15, -5, 0, 15, 5, 0),
         true,
         false,
         Disjoint,
         {}},
        {"3D crossing off the segment, unbounded",
         L(0, 0, 0, 10, 0, 0),
         L(15, -5, 0, 15, 5, 0),
         false,
         false,
         Crossing,
         {{{15, 0, 0}, 1.5, 0.5, Crossing}}},
        {"point line on the other's carrier",
         L(20, 0, 0, 20, 0, 0),
         L(0, 0, 0, 10, 0, 0),
         false,
         true,
         Crossing,
         {{{20, 0, 0}, 0, 2, Crossing}}},
        {"point line beyond the segment",
         L(20, 0, 0, 20, 0, 0),
         L(0, 0, 0, 10, 0, 0),
         true,
         true,
         Disjoint,
         {}},
        {"two point lines apart", L(20, 0, 0, 20, 0, 0), L(0, 0, 0, 0, 0, 0), false, true, Disjoint, {}},
        {"line through an arc's centre",
         L(1, -9, 0, 1, 11, 0),
         A(5, 1, 1, 0, TwoPi),
         true,
         true,
         Crossing,
         {{{1, -4, 0}, 0.25, 0.75, ArcDoubleCrossing}, {{1, 6, 0}, 0.75, 0.25, ArcDoubleCrossing}}},
        {"line through an arc",
         L(-10, 3, 0, 10, 3, 0),
         A(5, 0, 0, 0, Pi),
         true,
         true,
         Crossing,
         {{{-4, 3, 0}, 0.3, 1 - k, ArcDoubleCrossing}, {{4, 3, 0}, 0.7, k, ArcDoubleCrossing}}},
        // The type tells how the line meets the circle, not how many points lie on the arc.
        {"line crossing the circle, one point on the arc",
         L(-10, -3, 0, 10, -3, 0),
         A(5, 0, 0, 3 * HalfPi, HalfPi),
         true,
         true,
         Crossing,
         {{{4, -3, 0}, 0.7, 1 - std::atan2(3.0, 4.0) / HalfPi, ArcDoubleCrossing}}},
        {"line touching an arc",
         L(-10, 5, 0, 10, 5, 0),
         A(5, 0, 0, 0, Pi),
         true,
         true,
         Crossing,
         {{{0, 5, 0}, 0.5, 0.5, ArcTangent}}},
        {"line ending on the arc's start",
         L(10, -5, 0, 5, 0, 0),
         A(5, 0, 0, 0, HalfPi),
         true,
         true,
         Crossing,
         {{{5, 0, 0}, 1, 0, ArcSingleCrossing}}},
        {"line inside the circle", L(-1, 1, 0, 1, 1, 0), A(5, 0, 0, 0, Pi), true, true, ArcDisjoint, {}},
        {"line across the arc's plane", L(0, 0, -1, 3, 0, 1), A(5, 0, 0, 0, Pi), true, true, ArcDisjoint, {}},
        {"arc first", A(5, 0, 0, 0, Pi), L(-10, 3, 0, 10, 3, 0), true, true, Unset, {}},
        {"two arcs", A(5, 0, 0, 0, Pi), A(5, 3, 0, 0, Pi), true, true, Unset, {}},
        {"line and ellipse", L(-10, 0, 0, 10, 0, 0), std::make_shared<EllipseEnt>(), true, true, Unset, {}},
    };

    Intersector intersector(1e-5);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        intersector.Intersect(*c.a, *c.b, c.bounded, c.xyOnly);
        EXPECT_EQ(intersector.m_type, c.type);
        // A wrong count ends the whole test, so later cases do not run. Going on would compare
        // against the zero point that an index past the end gives.
        ASSERT_EQ(intersector.m_points.size(), static_cast<int64_t>(c.points.size()));
        for (std::size_t i = 0; i < c.points.size(); ++i)
        {
            IntersectionPoint const& got = intersector.m_points[static_cast<int64_t>(i)];
            Expected const& want = c.points[i];
            EXPECT_NEAR(got.Point().x, want.point.x, 1e-9) << i;
            EXPECT_NEAR(got.Point().y, want.point.y, 1e-9) << i;
            EXPECT_NEAR(got.Point().z, want.point.z, 1e-9) << i;
            EXPECT_NEAR(got.Param1(), want.param1, 1e-9) << i;
            EXPECT_NEAR(got.Param2(), want.param2, 1e-9) << i;
            EXPECT_EQ(got.Type(), want.type) << i;
            EXPECT_EQ(got.m_index1, -1) << i;
        }
    }
}

// The first line climbs in z while the arc is flat, so the query turns m_xyOnly off although true
// was passed in; a flat line turns it on again. After such a query the flag holds the plane test's
// answer, not the argument.
TEST(Intersector, LineArcQueryLeavesThePlaneTestInTheFlag)
{
    Intersector intersector(1e-5);
    auto arc = A(5, 0, 0, 0, Pi);
    intersector.Intersect(*L(0, 0, -1, 3, 0, 1), *arc, true, true);
    EXPECT_FALSE(intersector.m_xyOnly);
    // Callers reset the results themselves and run a query directly.
    intersector.m_type = Unset;
    intersector.m_points.m_points.clear();
    intersector.IntersectLineArc(static_cast<LineEnt const&>(*L(-10, 3, 0, 10, 3, 0)),
                                 static_cast<ArcEnt const&>(*arc));
    EXPECT_TRUE(intersector.m_xyOnly);
    EXPECT_EQ(intersector.m_points.size(), 2);
    // The solver keeps to the segment whatever the bounded flag says.
    for (bool bounded : {true, false})
    {
        // The segment stops at x = 0, so of the circle's crossings at y = 3 it reaches the one at
        // x = -4 and not the one at x = 4.
        intersector.Intersect(*L(-10, 3, 0, 0, 3, 0), *arc, bounded, true);
        ASSERT_EQ(intersector.m_points.size(), 1);
        EXPECT_NEAR(intersector.m_points[0].Point().x, -4.0, 1e-12);
    }
}

TEST(Intersector, ClosestApproachOfSkewLines)
{
    Intersector intersector(1e-3);
    LineEnt a(VectorEnt(0, 0, 0), VectorEnt(2, 0, 0), 10, 1);
    // b passes 5e-4 above the x axis at x = 3, within the tolerance of 1e-3. That is beyond the
    // end of a at x = 2, so ta is 3/2: the approach is sought on the endless lines.
    LineEnt b(VectorEnt(3, -1, 5e-4), VectorEnt(3, 1, 5e-4), 10, 1);
    VectorEnt p;
    double ta = 0, tb = 0;
    ASSERT_TRUE(intersector.ClosestApproach(a, b, p, ta, tb));
    EXPECT_NEAR(p.x, 3.0, 1e-12);
    EXPECT_NEAR(ta, 1.5, 1e-12);
    EXPECT_NEAR(tb, 0.5, 1e-12);
    LineEnt c(VectorEnt(3, -1, 2e-3), VectorEnt(3, 1, 2e-3), 10, 1);
    // A marker value: c passes 2e-3 above, beyond the tolerance, and the failed call must leave ta
    // as it was.
    ta = 7;
    EXPECT_FALSE(intersector.ClosestApproach(a, c, p, ta, tb));
    EXPECT_EQ(ta, 7.0);
}

TEST(Intersector, FreeVectorHelpers)
{
    VectorEnt x(2, 0, 0), y(0, 3, 0);
    EXPECT_DOUBLE_EQ(CrossProductSquaredLength(x, y), 36.0);
    EXPECT_DOUBLE_EQ(CrossProductSquaredLength(x, y, 9.0), 36.0);
    // Opposite directions count as parallel. The slopes, 2e-7 here and 2e-5 in the next check, lie
    // on either side of 1e-5, and a zero vector is not parallel to x.
    EXPECT_TRUE(IsParallel(x, VectorEnt(-5, 1e-6, 0), 1e-5));
    EXPECT_FALSE(IsParallel(x, VectorEnt(5, 1e-4, 0), 1e-5));
    EXPECT_FALSE(IsParallel(x, VectorEnt(), 1e-5));
    EXPECT_DOUBLE_EQ(SquaredDistanceFromAxis(VectorEnt(3, 4, 0), x), 16.0);
    // The foot at x = 9 is beyond the line's end at x = 3, yet the answer is 3 * 3 = 9: the
    // distance is to the endless line.
    EXPECT_DOUBLE_EQ(
        SquaredDistanceToLine(LineEnt(VectorEnt(1, 1, 0), VectorEnt(3, 1, 0), 10, 1), VectorEnt(9, 4, 0)),
        9.0);
    EXPECT_TRUE(IsGreater(1.0, 0.5, 0.1));
    EXPECT_FALSE(IsGreater(1.0, 0.95, 0.1));
    EXPECT_TRUE(IsLess(0.5, 1.0, 0.1));
    EXPECT_FALSE(IsLess(0.95, 1.0, 0.1));
    // The 2D direction is the plain difference, 6 - 2 = 4, while the 3D one has unit length: (3,
    // 4, 0) / 5 starts with 0.6. Parameters along the two therefore differ in scale.
    mathkit::Line2<double> l2 = ToLine2(LineEnt(VectorEnt(1, 2, 3), VectorEnt(4, 6, 9), 10, 1));
    EXPECT_EQ(l2.direction[1], 4.0);
    mathkit::Line3<double> l3 = ToLine3(LineEnt(VectorEnt(1, 2, 3), VectorEnt(4, 6, 3), 10, 1));
    EXPECT_DOUBLE_EQ(l3.direction[0], 0.6);
}
