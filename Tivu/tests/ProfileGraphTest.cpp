#include "Tivu/ProfileGraph.h"
#include "Tivu/Morphology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

// A grid from rows of text, the first string the top row; '#' marks a set cell.
TivuGrid<bool> Picture(std::vector<std::string> const& rows)
{
    size_t const h = rows.size(), w = rows.front().size();
    TivuGrid<bool> grid(w, h);
    for (size_t r = 0; r < h; ++r)
        for (size_t i = 0; i < w; ++i)
            grid(i, h - 1 - r) = rows[r][i] == '#';
    return grid;
}

ProfileGraph GraphOf(TivuGrid<bool> const& grid)
{
    ProfileGraph graph;
    EXPECT_TRUE(graph.FromGrid(grid, 0.0, 0.0, 1.0));
    return graph;
}

size_t NodeCount(ProfileGraph const& graph)
{
    std::vector<ProfileGraphNode const*> nodes;
    for (auto const& e : graph.Edges())
        for (auto const* n : {e->m_start.get(), e->m_end.get()})
            if (std::find(nodes.begin(), nodes.end(), n) == nodes.end())
                nodes.push_back(n);
    return nodes.size();
}

} // namespace

TEST(ProfileGraph, StraightBarIsOneEdge)
{
    ProfileGraph graph = GraphOf(Picture({"..........", ".########.", ".........."}));
    ASSERT_EQ(graph.Edges().size(), 1u);
    EXPECT_EQ(NodeCount(graph), 2u);
    Profile const& p = graph.Edges()[0]->m_profile;
    EXPECT_EQ(p.Size(), 7);
    EXPECT_DOUBLE_EQ(p.GetLength(), 7.0);
    EXPECT_DOUBLE_EQ(std::min(p.StartPt().x, p.EndPt().x), 1.5);
    EXPECT_DOUBLE_EQ(std::max(p.StartPt().x, p.EndPt().x), 8.5);
    EXPECT_DOUBLE_EQ(p.StartPt().y, 1.5);
    EXPECT_EQ(p.Entities()[0]->GetLevel(), 1111);
    EXPECT_EQ(p.Entities()[0]->GetColor(), 6);

    auto const paths = graph.GenerateGreedyLongestPaths(2.0);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_DOUBLE_EQ(paths[0]->GetLength(), 7.0);
    EXPECT_TRUE(graph.GenerateGreedyLongestPaths(2.0).empty());

    // Not longer than the length asked for: no path.
    ProfileGraph again = GraphOf(Picture({"..........", ".########.", ".........."}));
    EXPECT_TRUE(again.GenerateGreedyLongestPaths(7.0).empty());
}

TEST(ProfileGraph, TeeGivesThreeEdgesAndTwoPaths)
{
    ProfileGraph graph = GraphOf(Picture({
        "...........",
        ".#########.",
        ".....#.....",
        ".....#.....",
        ".....#.....",
        ".....#.....",
        "...........",
    }));
    ASSERT_EQ(graph.Edges().size(), 3u);
    EXPECT_EQ(NodeCount(graph), 4u);
    auto const paths = graph.GenerateGreedyLongestPaths(1.0);
    ASSERT_EQ(paths.size(), 2u);
    // The first path runs from a loose end through the junction into a second arm; the third arm ends at the
    // junction, which the first path reached, and gives up the length there.
    EXPECT_DOUBLE_EQ(paths[0]->GetLength(), 8.0);
    EXPECT_DOUBLE_EQ(paths[1]->GetLength(), 4.0 - 1.0);
    VectorEnt const junction(5.5, 5.5, 0.0);
    EXPECT_FALSE(paths[1]->StartPt() == junction);
    EXPECT_FALSE(paths[1]->EndPt() == junction);
}

TEST(ProfileGraph, LShapeThinsToTwoArmsMeetingAtAJunction)
{
    TivuGrid<bool> const l = Picture({
        "........",
        ".###....",
        ".###....",
        ".###....",
        ".######.",
        ".######.",
        ".######.",
        "........",
    });
    TivuGrid<bool> skeleton = l;
    Morphology::Thin(l, skeleton);
    EXPECT_TRUE(skeleton.Equals(Picture({
        "........",
        "...#....",
        "..#.....",
        "..#.....",
        "..#.....",
        "..####..",
        ".#....#.",
        "........",
    })));
    // The arms end at the junction (2, 2); the corner cell (1, 1) is a node beside it, joined by no edge.
    ProfileGraph graph = GraphOf(l);
    ASSERT_EQ(graph.Edges().size(), 2u);
    VectorEnt const junction(2.5, 2.5, 0.0);
    for (auto const& e : graph.Edges())
    {
        EXPECT_TRUE(e->m_end->m_position == junction);
        EXPECT_NEAR(e->m_profile.GetLength(), 3.0 + std::sqrt(2.0), 1e-12);
        EXPECT_TRUE(e->m_profile.EndPt() == junction);
    }
    EXPECT_TRUE(graph.Edges()[0]->m_start->m_position == VectorEnt(6.5, 1.5, 0.0));
    EXPECT_TRUE(graph.Edges()[1]->m_start->m_position == VectorEnt(3.5, 6.5, 0.0));
}

TEST(ProfileGraph, RingAndAdjacentNodesGiveNoEdge)
{
    EXPECT_TRUE(GraphOf(Picture({".....", ".###.", ".#.#.", ".###.", "....."})).Edges().empty());
    // Two set cells side by side are both end nodes, with nothing between them to trace.
    EXPECT_TRUE(GraphOf(Picture({"....", ".##.", "...."})).Edges().empty());
}

TEST(ProfileGraph, LongSerpentineWallIsOneEdge)
{
    // One wall winding through a 13 by 11 grid: its chain has far more cells than width plus height. A trace
    // bounded by width plus height (24 steps) would stop half way along it and give no edge at all: the wall
    // would get no bead. Bounded by the cell count, every chain runs to its end.
    ProfileGraph graph = GraphOf(Picture({
        ".............",
        ".###########.",
        "...........#.",
        ".###########.",
        ".#...........",
        ".###########.",
        "...........#.",
        ".###########.",
        ".............",
        ".............",
        ".............",
    }));
    ASSERT_EQ(graph.Edges().size(), 1u);
    Profile const& p = graph.Edges()[0]->m_profile;
    EXPECT_GT(p.Size(), 24);
    EXPECT_GT(p.GetLength(), 40.0);
    VectorEnt const top(1.5, 9.5, 0.0), bottom(1.5, 3.5, 0.0);
    EXPECT_TRUE((p.StartPt() == top && p.EndPt() == bottom) || (p.StartPt() == bottom && p.EndPt() == top));
}

TEST(ProfileGraph, RemoveShortEdgesKeepsAnEqualLength)
{
    ProfileGraph graph = GraphOf(Picture({
        ".............",
        ".###########.",
        ".....#.......",
        ".....#.......",
        ".....#.......",
        ".....#.......",
        ".............",
    }));
    ASSERT_EQ(graph.Edges().size(), 3u);
    graph.RemoveShortEdges(4.0);
    ASSERT_EQ(graph.Edges().size(), 3u);
    graph.RemoveShortEdges(5.0);
    ASSERT_EQ(graph.Edges().size(), 1u);
    auto const& kept = graph.Edges()[0];
    EXPECT_DOUBLE_EQ(kept->m_profile.GetLength(), 6.0);
    EXPECT_EQ(kept->m_start->m_edges.size(), 1u);
    EXPECT_EQ(kept->m_end->m_edges.size(), 1u);
}
