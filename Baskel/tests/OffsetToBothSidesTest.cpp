/*
 * Checks the paths that OffsetToBothSides lays to the left and right of a profile, as seen along
 * its direction. The call replaces the contents of both lists and returns 1 or 0, and 1 does not
 * promise that there are any paths. Open profiles give open paths and closed ones give loops that
 * keep the direction of the source. The tests compare extents, end points, area and direction
 * instead of full vertex lists, so they do not depend on where a loop starts.
 */
#include "Baskel/Strategies/OffsetToBothSides.h"

#include "Baskel/tests/StrategyTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using strategytest::Polyline;
using strategytest::Rectangle;

namespace
{
struct OffsetExtent
{
    double xMin, yMin, xMax, yMax;
};

OffsetExtent OffsetExtentOf(Profile const& p)
{
    return {p.XMin(), p.YMin(), p.XMax(), p.YMax()};
}

// Every vertex of the profile lies at the given y.
bool AllAtY(Profile const& p, double y)
{
    // Only end points are compared, which is enough for straight lines but would miss an arc
    // bulging between them. A profile without entities gives true.
    for (auto const& e : p.Entities())
    {
        if (std::fabs(e->StartPt().y - y) > 1e-6 || std::fabs(e->EndPt().y - y) > 1e-6)
            return false;
    }
    return true;
}
} // namespace

TEST(OffsetToBothSides, TrivialOffsets)
{
    Profile const line = Polyline({{0, 0, 0}, {10, 0, 0}});
    ProfileList left, right;
    // Starts with an old entry, so the refused call below also shows that the lists are emptied on
    // failure.
    left.Add(line.Clone());

    EXPECT_EQ(OffsetToBothSides(line, -1.0, left, right), 0);
    EXPECT_EQ(left.Size(), 0);
    EXPECT_EQ(right.Size(), 0);

    // An offset of zero is valid and puts a copy of the profile on each side.
    EXPECT_EQ(OffsetToBothSides(line, 0.0, left, right), 1);
    ASSERT_EQ(left.Size(), 1);
    ASSERT_EQ(right.Size(), 1);
    EXPECT_NE(left[0]->Entities()[0], line.Entities()[0]) << "a copy, not the profile's own entity";
    EXPECT_EQ(left[0]->EndPt(), VectorEnt(10, 0, 0));

    // An empty profile counts as success but yields no paths, so a caller must check the sizes
    // before using left[0].
    EXPECT_EQ(OffsetToBothSides(Profile(), 1.0, left, right), 1);
    EXPECT_EQ(left.Size(), 0);
    EXPECT_EQ(right.Size(), 0);
}

TEST(OffsetToBothSides, OpenLineGivesOneTrimmedPathOnEachSideInItsDirection)
{
    struct Case
    {
        VectorEnt from, to;
        // Heading towards +x the left side is y = 1, heading towards -x it is y = -1; the right
        // side is always the negative of this.
        double leftY;
    } const cases[] = {
        {{0, 0, 2}, {10, 0, 2}, 1.0},
        {{10, 0, 2}, {0, 0, 2}, -1.0},
    };
    for (auto const& c : cases)
    {
        Profile const line = Polyline({c.from, c.to});
        ProfileList left, right;
        ASSERT_EQ(OffsetToBothSides(line, 1.0, left, right), 1);
        ASSERT_EQ(left.Size(), 1);
        ASSERT_EQ(right.Size(), 1);
        EXPECT_TRUE(AllAtY(*left[0], c.leftY));
        EXPECT_TRUE(AllAtY(*right[0], -c.leftY));
        for (auto const* side : {&left, &right})
        {
            Profile const& p = *(*side)[0];
            // The paths end square to the ends of the line, neither longer nor shorter, and keep
            // its height of 2.
            EXPECT_NEAR(p.StartPt().x, c.from.x, 1e-6);
            EXPECT_NEAR(p.EndPt().x, c.to.x, 1e-6);
            EXPECT_NEAR(p.StartPt().z, 2.0, 1e-9);
        }
    }
}

TEST(OffsetToBothSides, ClosedSquareGivesInnerLoopLeftAndMitredOuterLoopRight)
{
    Profile const square = Rectangle(0, 0, 10, 10);
    ASSERT_EQ(square.GetDirection(), ProfileDirection::CounterClockwise);
    ProfileList left, right;
    ASSERT_EQ(OffsetToBothSides(square, 1.0, left, right), 1);
    ASSERT_EQ(left.Size(), 1);
    ASSERT_EQ(right.Size(), 1);
    OffsetExtent const inner = OffsetExtentOf(*left[0]);
    OffsetExtent const outer = OffsetExtentOf(*right[0]);
    EXPECT_NEAR(inner.xMin, 1.0, 1e-6);
    EXPECT_NEAR(inner.yMax, 9.0, 1e-6);
    EXPECT_NEAR(outer.xMin, -1.0, 1e-6);
    EXPECT_NEAR(outer.yMax, 11.0, 1e-6);
    // Mitred corners give 12 x 12 = 144; rounded ones would give 100 + 40 + pi, about 143.14.
    EXPECT_NEAR(right[0]->GetXYArea(1e-4), 144.0, 1e-6) << "sharp mitred corners";
    EXPECT_EQ(left[0]->GetDirection(), ProfileDirection::CounterClockwise);
    EXPECT_EQ(right[0]->GetDirection(), ProfileDirection::CounterClockwise);

    // The same square turning the other way keeps its sides: the left of a clockwise loop is its outside.
    Profile reversed(*square.Clone());
    // Only the direction changes, so the outer loop with xMin = -1 moves from the right list to
    // the left one.
    reversed.Reverse();
    ASSERT_EQ(OffsetToBothSides(reversed, 1.0, left, right), 1);
    ASSERT_EQ(left.Size(), 1);
    ASSERT_EQ(right.Size(), 1);
    EXPECT_NEAR(OffsetExtentOf(*left[0]).xMin, -1.0, 1e-6);
    EXPECT_NEAR(OffsetExtentOf(*right[0]).xMin, 1.0, 1e-6);
    EXPECT_EQ(left[0]->GetDirection(), ProfileDirection::Clockwise);
}

TEST(OffsetToBothSides, SmallClosingGapCountsAsClosed)
{
    // A square missing the last 0.05 of its closing side is closed for an offset of 1, not with a gap of 0.2.
    for (double gap : {0.05, 0.2})
    {
        Profile const almost = Polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, gap, 0}});
        ProfileList left, right;
        ASSERT_EQ(OffsetToBothSides(almost, 1.0, left, right), 1);
        ASSERT_GE(left.Size(), 1);
        bool const closedLoops = left[0]->IsClosed(1e-5);
        // The 0.1 only separates the two cases: 0.05 must give a closed loop and 0.2 an open path.
        EXPECT_EQ(closedLoops, gap < 0.1) << gap;
    }
}

TEST(OffsetToBothSides, PathTurningBackNearItsStartLosesWhatLiesWithinTheOffset)
{
    // Up, right and back down beside the start: the right side runs inside the U, the left side around it.
    Profile const u = Polyline({{0, 0, 0}, {0, 10, 0}, {3, 10, 0}, {3, 0, 0}});
    ProfileList left, right;
    ASSERT_EQ(OffsetToBothSides(u, 1.0, left, right), 1);
    ASSERT_EQ(left.Size(), 1);
    ASSERT_EQ(right.Size(), 1);
    VectorEnt const p0(0, 0, 0), pN(3, 0, 0);
    for (auto const* side : {&left, &right})
    {
        Profile const& p = *(*side)[0];
        ASSERT_GT(p.Size(), 0);
        // Each end is held at least the offset away from the matching end of the profile, with
        // 1e-6 allowed for rounding.
        EXPECT_GE(p.StartPt().Distance(p0), 1.0 - 1e-6);
        EXPECT_GE(p.EndPt().Distance(pN), 1.0 - 1e-6);
    }
    // Inside the U: x = 1 up, y = 9 across, x = 2 down.
    EXPECT_NEAR(right[0]->XMin(), 1.0, 1e-6);
    // The legs are 3 apart and each loses 1, which leaves a channel from x = 1 to x = 2, so the
    // inner path survives.
    EXPECT_NEAR(right[0]->XMax(), 2.0, 1e-6);
    EXPECT_NEAR(right[0]->YMax(), 9.0, 1e-6);
    EXPECT_NEAR(left[0]->XMin(), -1.0, 1e-6);
    EXPECT_NEAR(left[0]->YMax(), 11.0, 1e-6);
}

TEST(OffsetToBothSides, SegmentDistanceAndCrossXY)
{
    LineEnt const a({0, 0, 0}, {10, 0, 0}, 6, 1111);
    LineEnt const b({2, 3, 0}, {8, 3, 4}, 6, 1111);
    // The shortest gap is at the start of b, from (2, 3, 0) to (2, 0, 0).
    EXPECT_NEAR(SegmentDistance(a, b), 3.0, 1e-12);
    // The sign tells on which side of the line from the first to the second point the third one
    // lies: positive on the left, negative on the right, zero on the line, even beyond its end as
    // with x = 5.
    EXPECT_GT(CrossXY({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), 0.0);
    EXPECT_LT(CrossXY({0, 0, 0}, {1, 0, 0}, {0, -1, 0}), 0.0);
    EXPECT_DOUBLE_EQ(CrossXY({0, 0, 0}, {1, 0, 0}, {5, 0, 0}), 0.0);
}
