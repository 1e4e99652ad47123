// The rows' pieces by their crossings with the area: rows through holes, along horizontal edges, through
// vertices and outside, and rows asked for in any order.
#include "Baskel/Strategies/Fill/FillRowCrossings.h"

#include "Baskel/tests/StrategyTestSupport.h"

#include <gtest/gtest.h>

using strategytest::Polyline;
using strategytest::Rectangle;

namespace
{
using RowPieces = std::vector<std::pair<double, double>>;

// An L: a wide foot (0..10 x 0..4) under a narrow upright (0..3 x 4..10), with a square hole (5..7 x 1..3)
// in the foot and a diamond hole (1.5 +- 0.5 x 7 +- 1) in the upright.
ProfileList LWithHoles()
{
    ProfileList area;
    area.Add(Polyline({{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {3, 4, 0}, {3, 10, 0}, {0, 10, 0}}, true));
    area.Add(Rectangle(5, 1, 7, 3));
    area.Add(Polyline({{1.5, 6, 0}, {2, 7, 0}, {1.5, 8, 0}, {1, 7, 0}}, true));
    return area;
}

struct RowCase
{
    char const* what;
    double y;
    RowPieces expected;
};

RowCase const kLRows[] = {
    {"through the foot and its hole", 2.0, {{0, 5}, {7, 10}}},
    {"along the hole's lower edge: not along the edge", 1.0, {{0, 5}, {7, 10}}},
    {"along the hole's upper edge: not along the edge", 3.0, {{0, 5}, {7, 10}}},
    {"along the step: the upright only", 4.0, {{0, 3}}},
    {"through the upright", 5.0, {{0, 3}}},
    {"through the diamond's lower corner: the pieces on either side are one", 6.0, {{0, 3}}},
    {"through the diamond's side corners", 7.0, {{0, 1}, {2, 3}}},
    {"through the diamond", 6.5, {{0, 1.25}, {1.75, 3}}},
    {"through the diamond's upper corner", 8.0, {{0, 3}}},
    {"along the top edge", 10.0, {}},
    {"along the bottom edge", 0.0, {}},
    {"above the area", 10.5, {}},
    {"below the area", -0.5, {}},
};

void ExpectPieces(RowPieces const& expected, RowPieces const& pieces, std::string const& what)
{
    ASSERT_EQ(expected.size(), pieces.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(expected[i].first, pieces[i].first, 1e-9) << what << ", piece " << i;
        EXPECT_NEAR(expected[i].second, pieces[i].second, 1e-9) << what << ", piece " << i;
    }
}
} // namespace

TEST(FillRowCrossings, RowsTakeTheInsideOfTheAreaThroughHolesAndVerticesButNotAlongEdges)
{
    FillRowCrossings rows(LWithHoles());
    RowPieces pieces;
    // Upwards, as the fill asks, then downwards and at random: the sweep starts again where it must.
    std::vector<std::size_t> up;
    for (std::size_t i = 0; i < std::size(kLRows); ++i)
        up.push_back(i);
    std::sort(up.begin(), up.end(), [](std::size_t a, std::size_t b) { return kLRows[a].y < kLRows[b].y; });
    std::vector<std::size_t> down(up.rbegin(), up.rend());
    std::vector<std::size_t> listed;
    for (std::size_t i = 0; i < std::size(kLRows); ++i)
        listed.push_back(i);
    for (auto const& order : {up, down, listed})
    {
        for (std::size_t i : order)
        {
            rows.Pieces(kLRows[i].y, -1.0, 11.0, pieces);
            ExpectPieces(kLRows[i].expected, pieces, kLRows[i].what);
        }
    }
}

TEST(FillRowCrossings, PiecesStayWithinTheRowsEndsAndOpenProfilesTakeNoPart)
{
    ProfileList area = LWithHoles();
    // An open profile crossing the foot would split its rows if it counted.
    area.Add(Polyline({{4, -1, 0}, {4, 5, 0}}));
    FillRowCrossings rows(area);
    RowPieces pieces;
    rows.Pieces(2.0, 1.0, 9.0, pieces);
    ExpectPieces({{1, 5}, {7, 9}}, pieces, "cut to 1..9");
    rows.Pieces(2.0, 5.5, 6.5, pieces);
    ExpectPieces({}, pieces, "inside the hole only");
    EXPECT_TRUE(FillRowCrossings(ProfileList()).Empty());
}

TEST(FillRowCrossings, CrossingsLieOnTheClippingGrid)
{
    // A slanted edge: the crossing is rounded to the grid of 2^-32 as clipping rounds it.
    ProfileList area;
    area.Add(Polyline({{0, 0, 0}, {3, 0, 0}, {1, 7, 0}, {0, 7, 0}}, true));
    FillRowCrossings rows(area);
    RowPieces pieces;
    rows.Pieces(1.0 / 3.0, -1.0, 4.0, pieces);
    ASSERT_EQ(1u, pieces.size());
    double const scaled = pieces[0].second * 4294967296.0;
    EXPECT_EQ(scaled, std::round(scaled));
    EXPECT_NEAR(3.0 - 2.0 / 21.0, pieces[0].second, 1e-9);
}
