/*
 * Checks thinning and 3x3 pattern matching on small boolean grids whose results can be worked out
 * by hand. Inputs come mostly from Block, pass through Thinned, and are compared either as whole
 * grids or as the set of {column, row} pairs that SetCells collects. The later tests call
 * HitAndMiss and StructuringElement directly, covering mismatched sizes, grids too narrow for a
 * 3x3 window, and rotation of the pattern.
 */
#include "Tivu/Morphology.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace
{

using Cells = std::set<std::pair<size_t, size_t>>;

// Both ranges include their ends, so i1 must stay below w and j1 below h. Block(9, 7, 1, 7, 1, 5)
// sets 7 by 5 cells and leaves a clear rim one cell wide.
TivuGrid<bool> Block(size_t w, size_t h, size_t i0, size_t i1, size_t j0, size_t j1)
{
    TivuGrid<bool> grid(w, h);
    for (size_t i = i0; i <= i1; ++i)
        for (size_t j = j0; j <= j1; ++j)
            grid(i, j) = true;
    return grid;
}

Cells SetCells(TivuGrid<bool> const& grid)
{
    Cells cells;
    for (size_t i = 0; i < grid.Width(); ++i)
        for (size_t j = 0; j < grid.Height(); ++j)
            if (grid(i, j))
                cells.insert({i, j});
    return cells;
}

// Copying the input gives the output the same size, without which Thin would leave it untouched.
TivuGrid<bool> Thinned(TivuGrid<bool> const& in)
{
    TivuGrid<bool> out = in;
    Morphology::Thin(in, out);
    return out;
}

} // namespace

TEST(Morphology, ThinsBlocksToTheirSkeletons)
{
    // The 35 set cells shrink to 13. The skeleton is not a mirror image of itself: row 2 keeps
    // columns 1 and 6, not 1 and 7, so the exact list also pins down which side gives way.
    EXPECT_EQ(SetCells(Thinned(Block(9, 7, 1, 7, 1, 5))), (Cells{{1, 1},
                                                                 {7, 1},
                                                                 {1, 2},
                                                                 {6, 2},
                                                                 {2, 3},
                                                                 {3, 3},
                                                                 {4, 3},
                                                                 {5, 3},
                                                                 {6, 3},
                                                                 {2, 4},
                                                                 {6, 4},
                                                                 {1, 5},
                                                                 {7, 5}}));
    EXPECT_EQ(SetCells(Thinned(Block(4, 4, 1, 2, 1, 2))), (Cells{{1, 1}, {2, 2}}));
}

TEST(Morphology, ThinLinesStayAndBordersClear)
{
    TivuGrid<bool> line = Block(8, 5, 1, 6, 2, 2);
    EXPECT_TRUE(Thinned(line).Equals(line));

    TivuGrid<bool> diagonal(7, 7);
    // Stopping at 5 keeps the diagonal off the border, which thinning clears.
    for (size_t k = 1; k < 6; ++k)
        diagonal(k, k) = true;
    EXPECT_TRUE(Thinned(diagonal).Equals(diagonal));

    // A fully set image: its first and last columns and rows come out clear.
    TivuGrid<bool> full(6, 5, true);
    TivuGrid<bool> out = Thinned(full);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_FALSE(out(i, 0) || out(i, 4)) << i;
    for (size_t j = 0; j < 5; ++j)
        EXPECT_FALSE(out(0, j) || out(5, j)) << j;
    EXPECT_FALSE(SetCells(out).empty());
}

TEST(Morphology, SizeMismatchesLeaveOutAlone)
{
    TivuGrid<bool> in = Block(5, 5, 1, 3, 1, 3);
    TivuGrid<bool> other(4, 5, true);
    Morphology::Thin(in, other);
    EXPECT_TRUE(other.Equals(TivuGrid<bool>(4, 5, true)));

    StructuringElement any({{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}});
    EXPECT_FALSE(Morphology::HitAndMiss(any, in, other));
    // Two columns leave no interior cell, yet equal sizes still make the call succeed with nothing
    // set.
    TivuGrid<bool> narrow(2, 5), narrowOut(2, 5);
    EXPECT_TRUE(Morphology::HitAndMiss(any, narrow, narrowOut));
    EXPECT_TRUE(SetCells(narrowOut).empty());
    // The pattern that looks at nothing hits every interior cell and writes no border cell.
    TivuGrid<bool> hits(5, 5);
    EXPECT_TRUE(Morphology::HitAndMiss(any, in, hits));
    // The interior of a 5 by 5 grid is 3 by 3.
    EXPECT_EQ(SetCells(hits).size(), 9u);
    EXPECT_FALSE(hits(0, 0));
}

TEST(StructuringElement, QuarterTurnsAndHits)
{
    std::vector<std::vector<int>> const edge{{0, -1, 1}, {0, 1, 1}, {0, -1, 1}};
    StructuringElement element(edge);
    std::vector<std::vector<int>> values(3, std::vector<int>(3));
    ASSERT_TRUE(element.GetValues(values));
    EXPECT_EQ(values, edge);
    element.Rotate();
    ASSERT_TRUE(element.GetValues(values));
    // The last column becomes the first row: edge turns into {1, 1, 1}, {-1, 1, -1}, {0, 0, 0}.
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < 3; ++j)
            EXPECT_EQ(values[i][j], edge[j][2 - i]) << i << "," << j;
    // With the turn above these make four, a full circle, so the later hits test the unrotated
    // pattern.
    element.Rotate();
    element.Rotate();
    element.Rotate();
    EXPECT_EQ(element.Rotation(), 0);
    ASSERT_TRUE(element.GetValues(values));
    EXPECT_EQ(values, edge);

    std::vector<std::vector<int>> twoRows(2, std::vector<int>(3));
    EXPECT_FALSE(element.GetValues(twoRows));
    StructuringElement any({{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}});
    EXPECT_FALSE(any.Hit(twoRows));
    EXPECT_TRUE(any.Hit({{1, 0, 1}, {0, 0, 0}, {1, 1, 1}}));
    // The middle column's -1 entries accept the 1 above the centre and the 0 below it.
    EXPECT_TRUE(element.Hit({{0, 1, 1}, {0, 1, 1}, {0, 0, 1}}));
    // Only the top left cell differs from the hit above: the pattern demands 0 there.
    EXPECT_FALSE(element.Hit({{1, 1, 1}, {0, 1, 1}, {0, 0, 1}}));
}
