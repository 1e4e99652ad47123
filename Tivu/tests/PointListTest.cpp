/*
 * Builds short point lists and compares the area, element access, length and chord parameters they
 * report with values worked out by hand. Make feeds the points through Add in the order written,
 * which is therefore the order of the chain. The edge cases are lists too short to enclose or
 * measure anything, and indices outside the list.
 */
#include "Tivu/PointList.h"

#include <gtest/gtest.h>

namespace
{
PointList Make(std::initializer_list<VectorEnt> points)
{
    PointList list;
    for (VectorEnt const& p : points)
        list.Add(p);
    return list;
}
} // namespace

TEST(PointList, SignedAreaClosesOpenChainsOnly)
{
    // Counter-clockwise gives +1. The side from (0, 1) back to (0, 0) counts although the list
    // lacks it, and repeating the start adds nothing.
    PointList square = Make({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    EXPECT_DOUBLE_EQ(square.SignedArea(), 1.0);
    square.Add(VectorEnt(0, 0, 0));
    EXPECT_DOUBLE_EQ(square.SignedArea(), 1.0);
    EXPECT_DOUBLE_EQ(Make({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}).SignedArea(), -1.0);
    EXPECT_EQ(Make({{0, 0, 0}, {1, 0, 0}}).SignedArea(), 0.0);
}

TEST(PointList, AccessOutsideTheListIsSafe)
{
    PointList list = Make({{1, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(list.GetAt(-1).LengthSquared(), 0.0);
    EXPECT_EQ(list.GetAt(2).LengthSquared(), 0.0);
    EXPECT_EQ(list.GetAt(1).x, 4.0);
    // An index below 0 or past the end appends, so x then reads 9, 1, 4, 8, 7.
    list.Insert(0, VectorEnt(9, 0, 0));
    list.Insert(-5, VectorEnt(8, 0, 0));
    list.Insert(99, VectorEnt(7, 0, 0));
    ASSERT_EQ(list.Size(), 5);
    EXPECT_EQ(list.GetAt(0).x, 9.0);
    EXPECT_EQ(list.GetAt(3).x, 8.0);
    EXPECT_EQ(list.GetAt(4).x, 7.0);
    PointList other = Make({{0, 0, 1}});
    list.Append(other);
    EXPECT_EQ(list.Size(), 6);
    list.Clear();
    EXPECT_EQ(list.Size(), 0);
}

TEST(PointList, LengthAndChordParameters)
{
    EXPECT_EQ(Make({{1, 1, 1}}).Length(), 0.0);
    PointList line = Make({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}});
    EXPECT_DOUBLE_EQ(line.Length(), 3.0);
    std::vector<double> t = line.ChordLengthParameters();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0], 0.0);
    EXPECT_DOUBLE_EQ(t[1], 1.0 / 3.0);
    EXPECT_EQ(t[2], 1.0);
    EXPECT_EQ(Make({{1, 1, 1}}).ChordLengthParameters(), std::vector<double>{1.0});
    EXPECT_TRUE(PointList().ChordLengthParameters().empty());
    // Coinciding points have no length to share out: finite parameters, not 0/0.
    EXPECT_EQ(Make({{2, 2, 0}, {2, 2, 0}, {2, 2, 0}}).ChordLengthParameters(),
              (std::vector<double>{0.0, 0.0, 1.0}));
}
