/*
 * Builds small graphs by hand and checks that edges, their end nodes, the nodes' edge lists and
 * the profiles' end points agree after each change. The helpers make loose nodes and edges;
 * SetStartNode and SetEndNode tie them together, and with the move flag they also pull the
 * profile's end onto the node. Nodes and edges own each other through shared pointers, so a graph
 * does not go away by itself: an arena has to outlive the local pointers and break the cycles. The
 * last test watches that happen.
 */
#include "Baskel/Strategies/ThinWall/ParallelSection.h"
#include "Baskel/Strategies/ThinWall/ThinWallGraph.h"

#include "Baskel/tests/StrategyTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using strategytest::Polyline;

namespace
{
using NodePtr = std::shared_ptr<ThinWallGraphNode>;
using EdgePtr = std::shared_ptr<ThinWallGraphEdge>;

NodePtr MakeNode(double x, double y)
{
    return std::make_shared<ThinWallGraphNode>(VectorEnt(x, y, 0.0));
}

// The profile is copied into one of the edge's own, so moving an end of this edge leaves the
// profiles of the others alone. No node is attached yet.
EdgePtr MakeEdge(Profile const& p, double width = 1.0)
{
    return std::make_shared<ThinWallGraphEdge>(std::make_shared<Profile>(p), false, width);
}

// Counts list entries, not distinct edges, comparing by pointer: a loop attached at both ends
// gives 2.
int Count(NodePtr const& node, EdgePtr const& edge)
{
    int n = 0;
    for (auto const& e : *node->GetEdges())
        n += e == edge;
    return n;
}

// Every test builds its graph inside an arena, as the graph driver does, so that the suite also shows that
// dropped graphs leave nothing behind.
class ThinWallGraphNodeTest : public ::testing::Test
{
protected:
    // Made before the test body and destroyed after it, when the body's own pointers are already
    // gone. The cases of one table share it.
    ThinWallGraphArena m_arena;
};
} // namespace

TEST_F(ThinWallGraphNodeTest, AttachingKeepsListsAndGeometryInStep)
{
    struct Case
    {
        char const* name;
        std::function<void()> check;
    };
    Case const cases[] = {
        {"attaching a start moves the first point and lists the edge once",
         []
         {
             auto e = MakeEdge(Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
             auto a = MakeNode(-1, 1);
             ThinWallGraphEdge::SetStartNode(e, a, true);
             EXPECT_EQ(e->GetStartNode(), a);
             EXPECT_EQ(Count(a, e), 1);
             EXPECT_EQ(e->GetProfile()->StartPt(), VectorEnt(-1, 1, 0));
             // Three points make two lines. Only the first line's start follows the node; the
             // second still starts at (1, 0).
             EXPECT_EQ(e->GetProfile()->GetAt(1)->StartPt(), VectorEnt(1, 0, 0));
         }},
        {"re-attaching the same node with move only moves the point",
         []
         {
             auto e = MakeEdge(Polyline({{0, 0, 0}, {1, 0, 0}}));
             auto a = MakeNode(0, 0);
             ThinWallGraphEdge::SetStartNode(e, a, true);
             // Writing the point directly leaves the profile behind at (0, 0); attaching again is
             // what brings it along, without a second list entry.
             a->m_point = VectorEnt(0, 2, 0);
             ThinWallGraphEdge::SetStartNode(e, a, true);
             EXPECT_EQ(a->Degree(), 1);
             EXPECT_EQ(e->GetProfile()->StartPt(), VectorEnt(0, 2, 0));
         }},
        {"moving an end to another node leaves the old node",
         []
         {
             auto e = MakeEdge(Polyline({{0, 0, 0}, {1, 0, 0}}));
             auto a = MakeNode(0, 0), b = MakeNode(3, 0);
             // Without move the profile keeps its end at (1, 0), although the node lies at (0, 0).
             ThinWallGraphEdge::SetEndNode(e, a, false);
             ThinWallGraphEdge::SetEndNode(e, b, true);
             EXPECT_EQ(a->Degree(), 0);
             EXPECT_EQ(Count(b, e), 1);
             EXPECT_EQ(e->GetProfile()->EndPt(), VectorEnt(3, 0, 0));
         }},
        {"a loop is listed twice and removing it removes one entry",
         []
         {
             auto e = MakeEdge(Polyline({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
             auto a = MakeNode(0, 0);
             ThinWallGraphEdge::SetStartNode(e, a, true);
             // The profile ended at (0, 1); the move closes it. The list takes one entry for each
             // end, unlike attaching the same end again, which adds none.
             ThinWallGraphEdge::SetEndNode(e, a, true);
             EXPECT_EQ(Count(a, e), 2);
             EXPECT_EQ(ThinWallGraph::GetNodes({e})->size(), 1u);
             EXPECT_TRUE(a->RemoveEdge(e));
             EXPECT_EQ(Count(a, e), 1);
             a->RemoveEdge(e);
             // Both entries are gone by now, so there is nothing left to remove and the answer is
             // false.
             EXPECT_FALSE(a->RemoveEdge(e));
         }},
        {"an edge without a profile attaches with move",
         []
         {
             auto e = std::make_shared<ThinWallGraphEdge>();
             auto a = MakeNode(0, 0);
             // Move is asked for with no profile to move, so attaching must set the node and leave
             // the geometry step out.
             ThinWallGraphEdge::SetStartNode(e, a, true);
             EXPECT_EQ(e->GetStartNode(), a);
             EXPECT_EQ(e->m_width, 0.0);
             EXPECT_FALSE(e->m_used);
         }},
        {"reversing swaps nodes and profile, lists stay",
         []
         {
             auto e = MakeEdge(Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
             auto a = MakeNode(0, 0), b = MakeNode(1, 1);
             ThinWallGraphEdge::SetStartNode(e, a, true);
             ThinWallGraphEdge::SetEndNode(e, b, true);
             e->Reverse();
             EXPECT_EQ(e->GetStartNode(), b);
             EXPECT_EQ(e->GetEndNode(), a);
             EXPECT_EQ(e->GetProfile()->StartPt(), VectorEnt(1, 1, 0));
             // A node's list does not say which end of the edge it holds, so swapping the ends
             // needs no change there.
             EXPECT_EQ(Count(a, e), 1);
             EXPECT_EQ(Count(b, e), 1);
         }},
        {"moving a node drags the ends of its edges; a loop only its start",
         []
         {
             auto e1 = MakeEdge(Polyline({{0, 0, 0}, {1, 0, 0}}));
             auto e2 = MakeEdge(Polyline({{2, 2, 0}, {0, 0, 0}}));
             auto loop = MakeEdge(Polyline({{0, 0, 0}, {0, -1, 0}, {0, 0, 0}}));
             auto a = MakeNode(0, 0);
             ThinWallGraphEdge::SetStartNode(e1, a, true);
             ThinWallGraphEdge::SetEndNode(e2, a, true);
             ThinWallGraphEdge::SetStartNode(loop, a, true);
             ThinWallGraphEdge::SetEndNode(loop, a, true);
             ThinWallGraphNode::SetPoint(a, VectorEnt(0.5, 0.5, 0));
             EXPECT_EQ(e1->GetProfile()->StartPt(), VectorEnt(0.5, 0.5, 0));
             EXPECT_EQ(e2->GetProfile()->EndPt(), VectorEnt(0.5, 0.5, 0));
             EXPECT_EQ(loop->GetProfile()->StartPt(), VectorEnt(0.5, 0.5, 0));
             // The loop's profile is open from here on, from (0.5, 0.5) to (0, 0), though both its
             // ends are still attached to the one node.
             EXPECT_EQ(loop->GetProfile()->EndPt(), VectorEnt(0, 0, 0));
             // One entry each for e1 and e2 and two for the loop.
             EXPECT_EQ(a->Degree(), 4);
         }},
        {"free-edge queries skip used edges and answer a new list",
         []
         {
             auto a = MakeNode(0, 0), b = MakeNode(1, 0), c = MakeNode(0, 1);
             auto e1 = MakeEdge(Polyline({{0, 0, 0}, {1, 0, 0}}));
             auto e2 = MakeEdge(Polyline({{0, 1, 0}, {0, 0, 0}}));
             ThinWallGraphEdge::SetStartNode(e1, a, true);
             ThinWallGraphEdge::SetEndNode(e1, b, true);
             ThinWallGraphEdge::SetStartNode(e2, c, true);
             ThinWallGraphEdge::SetEndNode(e2, a, true);
             ThinWallGraph::Edges const edges{e1, e2};
             EXPECT_EQ(*ThinWallGraph::GetFreeEdgesAt(a, edges), edges);
             e1->m_used = true;
             // The only edge at b is e1, now used; c still has e2, which is free.
             EXPECT_FALSE(ThinWallGraph::HasFreeEdgeAt(b, edges));
             EXPECT_TRUE(ThinWallGraph::HasFreeEdgeAt(c, edges));
             auto const none = ThinWallGraph::GetFreeEdgesAt(b, edges);
             ASSERT_NE(none, nullptr);
             EXPECT_TRUE(none->empty());
             // Nodes in order of first appearance, start before end.
             EXPECT_EQ(*ThinWallGraph::GetNodes(edges), (ThinWallGraph::Nodes{a, b, c}));
             EXPECT_TRUE(ThinWallGraph::GetNodes({})->empty());
         }},
        {"the index answers a node's free list edges in list order: a loop once, an edge listed twice twice, "
         "edges off the list and used ones never",
         []
         {
             auto a = MakeNode(0, 0), b = MakeNode(1, 0), c = MakeNode(0, 1);
             auto e1 = MakeEdge(Polyline({{0, 0, 0}, {1, 0, 0}}));
             auto e2 = MakeEdge(Polyline({{0, 1, 0}, {0, 0, 0}}));
             auto loop = MakeEdge(Polyline({{0, 0, 0}, {0, -1, 0}, {0, 0, 0}}));
             auto dropped = MakeEdge(Polyline({{0, 0, 0}, {-1, 0, 0}}));
             // Attached in another order than the list's.
             ThinWallGraphEdge::SetStartNode(dropped, a, true);
             ThinWallGraphEdge::SetEndNode(e2, a, true);
             ThinWallGraphEdge::SetStartNode(e2, c, true);
             ThinWallGraphEdge::SetStartNode(loop, a, true);
             ThinWallGraphEdge::SetEndNode(loop, a, true);
             ThinWallGraphEdge::SetStartNode(e1, a, true);
             ThinWallGraphEdge::SetEndNode(e1, b, true);
             // The node's own list runs dropped, e2, loop, loop, e1, so an answer in that order,
             // or one giving the loop twice, would differ from this one.
             ThinWallGraph::Edges const edges{e1, loop, e2, e1};
             ThinWallEdgeIndex const index(edges);
             ThinWallGraph::Edges free;
             index.FreeEdgesAt(*a, free);
             EXPECT_EQ(free, (ThinWallGraph::Edges{e1, loop, e2, e1}));
             EXPECT_EQ(*ThinWallGraph::GetFreeEdgesAt(a, edges), free);
             // One edge touches b, but it stands twice in the indexed list and counts twice.
             EXPECT_EQ(index.FreeEdgeCountAt(*b), 2u);
             e1->m_used = true;
             loop->m_used = true;
             // The index was built before the flags changed, so it has to read them at each query.
             // The output list is replaced, not added to: it held four edges and now holds one.
             index.FreeEdgesAt(*a, free);
             EXPECT_EQ(free, (ThinWallGraph::Edges{e2}));
             EXPECT_FALSE(index.HasFreeEdgeAt(*b));
             e2->m_used = true;
             // Only the edge off the list is left at the node.
             EXPECT_EQ(a->Degree(), 5);
             EXPECT_FALSE(index.HasFreeEdgeAt(*a));
             EXPECT_EQ(index.FreeEdgeCountAt(*a), 0u);
         }},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.check();
    }
}

TEST_F(ThinWallGraphNodeTest, NodesFromRungsAndCoincidentNodesStayApart)
{
    auto side = std::make_shared<Profile>(Polyline({{0, 0, 0}, {4, 0, 0}}));
    // The rung runs from (1, 0) to (1, 0.8), and the node made from it lies at its middle, (1,
    // 0.4).
    auto line = std::make_shared<ParallelLine>(side, true, 0, VectorEnt(1, 0, 0), 0.25, side, false, side, 0,
                                               VectorEnt(1, 0.8, 0), 0.25);
    auto a = std::make_shared<ThinWallGraphNode>(line);
    EXPECT_EQ(a->GetPoint().x, 1.0);
    EXPECT_EQ(a->GetPoint().y, 0.4);
    EXPECT_EQ(a->Degree(), 0);
    EXPECT_FALSE(a->m_onWall);
    EXPECT_FALSE(a->m_visited);
    // Same position, but a node and an edge list of its own: nodes are told apart by pointer, and
    // being at one point does not join them.
    auto b = std::make_shared<ThinWallGraphNode>(a->GetPoint());
    EXPECT_NE(a->GetEdges(), b->GetEdges());
    auto e1 = MakeEdge(Polyline({{1, 0.4, 0}, {3, 0.4, 0}}));
    auto e2 = MakeEdge(Polyline({{1, 0.4, 0}, {1, 3, 0}}));
    ThinWallGraphEdge::SetStartNode(e1, a, true);
    ThinWallGraphEdge::SetStartNode(e2, b, true);
    // Only the starts are attached. The far ends have no node and add nothing to the count.
    EXPECT_EQ(ThinWallGraph::GetNodes({e1, e2})->size(), 2u);
}

// A graph of mutual owners is freed when its arena goes, but a node held elsewhere (a recorded path end)
// outlives it with its position.
TEST(ThinWallGraphArena, FreesCyclesAndKeepsHeldNodes)
{
    // Weak pointers, so that watching the edge and the node does not keep them alive.
    std::weak_ptr<ThinWallGraphEdge> edgeWatch;
    std::weak_ptr<ThinWallGraphNode> nodeWatch;
    NodePtr held;
    {
        // Declared first in the block and so destroyed last: the local pointers go before it, and
        // only the cycles and the held node are left for it to deal with.
        ThinWallGraphArena arena;
        EXPECT_EQ(ThinWallGraphArena::Current(), &arena);
        auto a = MakeNode(0, 0), b = MakeNode(2, 0);
        auto e = MakeEdge(Polyline({{0, 0, 0}, {2, 0, 0}}));
        ThinWallGraphEdge::SetStartNode(e, a, true);
        ThinWallGraphEdge::SetEndNode(e, b, true);
        // An edge dropped from every list but still attached: only the cycle holds it.
        auto dropped = MakeEdge(Polyline({{2, 0, 0}, {0, 0, 0}}));
        ThinWallGraphEdge::SetStartNode(dropped, b, true);
        ThinWallGraphEdge::SetEndNode(dropped, a, true);
        edgeWatch = dropped;
        nodeWatch = a;
        held = b;
        EXPECT_EQ(arena.LiveNodeCount(), 2u);
    }
    EXPECT_EQ(ThinWallGraphArena::Current(), nullptr);
    // The held node was attached to this edge, so the edge can only go if the arena also empties
    // the lists of nodes that live on. Otherwise b would keep the edge, and the edge would keep a.
    EXPECT_TRUE(edgeWatch.expired());
    EXPECT_TRUE(nodeWatch.expired());
    ASSERT_TRUE(held);
    EXPECT_EQ(held->GetPoint(), VectorEnt(2, 0, 0));
    EXPECT_EQ(held->Degree(), 0);
}
