#include "Baskel/Strategies/ThinWall/ThinWallGraph.h"
#include "Baskel/Strategies/ThinWall/ThinWallLineGrid.h"
#include "Baskel/Strategies/ThinWall/ThinWallSegments.h"

#include "Baskel/tests/PathOrderScan.h"
#include "Baskel/tests/StrategyTestSupport.h"
#include "Tivu/ArcEnt.h"
#include "Tivu/Intersector.h"
#include "platform/win/DebugOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

using strategytest::Polyline;
using strategytest::Rectangle;

namespace
{
using NodePtr = std::shared_ptr<ThinWallGraphNode>;
using EdgePtr = std::shared_ptr<ThinWallGraphEdge>;
using Edges = ThinWallGraph::Edges;

// An edge along the points with fresh nodes at both ends.
EdgePtr Edge(std::initializer_list<VectorEnt> points, double width = 0.8)
{
    auto e = std::make_shared<ThinWallGraphEdge>(std::make_shared<Profile>(Polyline(points)), true, width);
    ThinWallGraphEdge::SetStartNode(e, std::make_shared<ThinWallGraphNode>(e->m_profile->StartPt()), true);
    ThinWallGraphEdge::SetEndNode(e, std::make_shared<ThinWallGraphNode>(e->m_profile->EndPt()), true);
    return e;
}

class ThinWallGraphTest : public ::testing::Test
{
protected:
    ThinWallGraphArena m_arena;
};
} // namespace

TEST_F(ThinWallGraphTest, TopologyPasses)
{
    struct Case
    {
        char const* name;
        std::function<void()> check;
    };
    Case const cases[] = {
        {"nodes 0.9e-5 apart merge onto the first, which keeps its place",
         []
         {
             Edges edges{Edge({{0, 0, 0}, {5, 0, 0}}), Edge({{5.000009, 0, 0}, {5, 5, 0}}),
                         Edge({{5, 0.000009, 0}, {10, 0, 0}})};
             ThinWallGraph::MergeCoincidentNodes(edges);
             NodePtr const joint = edges[0]->GetEndNode();
             EXPECT_EQ(edges[1]->GetStartNode(), joint);
             EXPECT_EQ(edges[2]->GetStartNode(), joint);
             EXPECT_EQ(joint->Degree(), 3);
             EXPECT_EQ(joint->GetPoint().x, 5.0);
             EXPECT_EQ(joint->GetPoint().y, 0.0);
             EXPECT_EQ(edges[1]->GetProfile()->StartPt().x, 5.0);
         }},
        {"nodes 1.1e-5 apart stay apart",
         []
         {
             Edges edges{Edge({{0, 0, 0}, {5, 0, 0}}), Edge({{5.000011, 0, 0}, {5, 5, 0}})};
             ThinWallGraph::MergeCoincidentNodes(edges);
             EXPECT_NE(edges[1]->GetStartNode(), edges[0]->GetEndNode());
             EXPECT_EQ(ThinWallGraph::GetNodes(edges)->size(), 4u);
         }},
        {"an X of two edges becomes four pieces at one node",
         []
         {
             Edges const edges{Edge({{-5, 0, 0}, {5, 0, 0}}), Edge({{0, -5, 0}, {0, 5, 0}})};
             Edges const split = ThinWallGraph::SplitAllCrossingEdges(edges);
             ASSERT_EQ(split.size(), 4u);
             NodePtr const centre = split[0]->GetEndNode();
             EXPECT_EQ(centre->Degree(), 4);
             EXPECT_LT(centre->GetPoint().Distance(VectorEnt(0, 0, 0)), 1e-9);
             for (auto const& e : split)
                 EXPECT_TRUE(e->GetStartNode() == centre || e->GetEndNode() == centre);
             // The replaced edges left their nodes.
             EXPECT_EQ(edges[0]->GetStartNode()->Degree(), 1);
         }},
        {"a T splits only the crossed edge and moves the touching end onto the new node",
         []
         {
             Edges const edges{Edge({{-5, 0, 0}, {5, 0, 0}}), Edge({{1, 0, 0}, {1, 5, 0}})};
             Edges const split = ThinWallGraph::SplitAllCrossingEdges(edges);
             ASSERT_EQ(split.size(), 3u);
             EXPECT_EQ(split[2], edges[1]);
             EXPECT_EQ(edges[1]->GetStartNode()->Degree(), 3);
         }},
        {"edges without crossings come back in their order",
         []
         {
             Edges const edges{Edge({{0, 0, 0}, {5, 0, 0}}), Edge({{0, 1, 0}, {5, 1, 0}})};
             EXPECT_EQ(ThinWallGraph::SplitAllCrossingEdges(edges), edges);
         }},
        {"a chain through two nodes of degree two becomes one edge",
         []
         {
             Edges edges{Edge({{0, 0, 0}, {1, 0, 0}}), Edge({{2, 0, 0}, {1, 0, 0}}, 1.0),
                         Edge({{2, 0, 0}, {3, 0, 0}, {3, 1, 0}})};
             ThinWallGraph::MergeCoincidentNodes(edges);
             Edges const joined = ThinWallGraph::JoinEdgesThroughNodes(edges);
             ASSERT_EQ(joined.size(), 1u);
             EXPECT_EQ(joined[0]->GetProfile()->Size(), 4);
             EXPECT_TRUE(joined[0]->GetProfile()->IsContinuous(1e-9, false));
             EXPECT_EQ(joined[0]->GetStartNode()->Degree(), 1);
             EXPECT_EQ(joined[0]->GetEndNode()->Degree(), 1);
         }},
        {"a loop's two entries at one node are left alone",
         []
         {
             auto loop = Edge({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}});
             Edges edges{loop};
             ThinWallGraph::MergeCoincidentNodes(edges);
             EXPECT_EQ(ThinWallGraph::JoinEdgesThroughNodes(edges), edges);
         }},
        {"a short edge between two junctions goes; one with a dead end stays",
         []
         {
             Edges edges{Edge({{0, 0, 0}, {0.5, 0, 0}}),  Edge({{0, 0, 0}, {-5, 3, 0}}),
                         Edge({{0, 0, 0}, {-5, -3, 0}}),  Edge({{0.5, 0, 0}, {5, 3, 0}}),
                         Edge({{0.5, 0, 0}, {5, -3, 0}}), Edge({{5, 3, 0}, {5.5, 3, 0}})};
             ThinWallGraph::MergeCoincidentNodes(edges);
             EXPECT_TRUE(ThinWallGraph::RemoveShortJunctionEdges(edges, 1.0));
             EXPECT_EQ(edges.size(), 5u);
             EXPECT_EQ(edges[0]->GetStartNode()->Degree(), 2);
             EXPECT_FALSE(ThinWallGraph::RemoveShortJunctionEdges(edges, 1.0));
         }},
        {"zero-length ends are stripped; an edge of nothing else is dropped",
         []
         {
             auto e = Edge({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {4, 0, 0}, {4, 0.9e-8, 0}});
             e->GetProfile()->Add(
                 std::make_shared<LineEnt>(VectorEnt(4, 0, 0), VectorEnt(4, 1e-8, 0), 6, 1111));
             auto nothing = Edge({{1, 1, 0}, {1, 1, 0}});
             Edges const kept = ThinWallGraph::RemoveZeroLengthEnds({e, nothing});
             ASSERT_EQ(kept, (Edges{e}));
             // The two leading empty lines go, the trailing 1e-8 line stays and so does the inner 0.9e-8 one.
             EXPECT_EQ(e->GetProfile()->Size(), 3);
             EXPECT_EQ(nothing->GetStartNode()->Degree(), 1);
         }},
        {"an open edge starting on another edge's entity end is turned round",
         []
         {
             auto a = Edge({{0, 0, 0}, {5, 0, 0}});
             auto b = Edge({{5, 0, 0}, {5, 5, 0}});
             auto c = Edge({{5, 5, 0}, {9, 9, 0}});
             NodePtr const bStart = b->GetStartNode();
             Edges const open = ThinWallGraph::OrientOpenEdges({a, b, c});
             EXPECT_EQ(open.size(), 3u);
             EXPECT_EQ(b->GetEndNode(), bStart);
             EXPECT_EQ(b->GetProfile()->StartPt(), VectorEnt(5, 5, 0));
             EXPECT_EQ(a->GetProfile()->StartPt(), VectorEnt(0, 0, 0));
         }},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.check();
    }
}

namespace
{
// Orientation by the plain scan of every other edge's entities, in list order, each time.
Edges OrientByScan(Edges const& edges)
{
    auto coincide = [](VectorEnt const& a, VectorEnt const& b) { return a.DistanceSquared(b) < 1e-10; };
    Edges result;
    for (auto const& e : edges)
    {
        if (!e->m_profile || e->m_profile->Size() == 0)
            continue;
        Profile& p = *e->m_profile;
        if (coincide(p.GetAt(0)->StartPt(), p.EndPt()))
            continue;
        for (auto const& f : edges)
        {
            if (f == e || !f->m_profile)
                continue;
            for (auto const& x : f->m_profile->Entities())
            {
                if (!coincide(p.GetAt(0)->StartPt(), x->EndPt()))
                    continue;
                p.Reverse();
                NodePtr const a = e->m_startNode, b = e->m_endNode;
                ThinWallGraphEdge::SetStartNode(e, b, false);
                ThinWallGraphEdge::SetEndNode(e, a, false);
            }
        }
        result.push_back(e);
    }
    return result;
}

// Each edge's points and end nodes, and each node's edge list, by position in the list.
std::vector<std::vector<double>> GraphShape(Edges const& edges)
{
    std::vector<std::vector<double>> shape;
    auto const nodes = ThinWallGraph::GetNodes(edges);
    auto indexOf = [&](auto const& list, auto const& item)
    { return static_cast<double>(std::find(list.begin(), list.end(), item) - list.begin()); };
    for (auto const& e : edges)
    {
        std::vector<double> row{indexOf(*nodes, e->m_startNode), indexOf(*nodes, e->m_endNode)};
        for (auto const& x : e->m_profile->Entities())
            row.insert(row.end(), {x->StartPt().x, x->StartPt().y, x->EndPt().x, x->EndPt().y});
        shape.push_back(row);
    }
    for (auto const& n : *nodes)
    {
        std::vector<double> row;
        for (auto const& e : *n->m_edges)
            row.push_back(indexOf(edges, e));
        shape.push_back(row);
    }
    return shape;
}
} // namespace

// The indexed orientation against the plain scan on graphs where reversals chain: an edge turned twice, a
// later edge meeting an end an earlier reversal moved, entities ending mid-edge, and edges sharing a profile
// or an entity, so that turning one turns the other's geometry with it.
TEST_F(ThinWallGraphTest, OrientationMatchesThePlainScan)
{
    struct Case
    {
        char const* name;
        std::function<Edges()> make;
    };
    Case const cases[] = {
        {"turned twice, then met by a later edge",
         []
         {
             return Edges{Edge({{0, 0, 0}, {5, 0, 0}}), Edge({{-5, 0, 0}, {0, 0, 0}}),
                          Edge({{5, 5, 0}, {5, 0, 0}}), Edge({{0, 0, 0}, {0, 5, 0}}),
                          Edge({{9, 9, 0}, {9, 9, 0}, {9, 9, 0}})};
         }},
        {"ends inside other edges, within the coincidence distance, and a closed edge",
         []
         {
             return Edges{Edge({{1, 1, 0}, {2, 1, 0}}), Edge({{0, 0, 0}, {1, 1.000001, 0}, {3, 3, 0}}),
                          Edge({{3, 3, 0}, {2, 1, 0}, {4, 0, 0}}), Edge({{2, 1, 0}, {6, 6, 0}, {2, 1, 0}}),
                          Edge({{4, 0, 0}, {1, 1, 0}})};
         }},
        {"a profile and an entity shared",
         []
         {
             Edges edges{Edge({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}}), Edge({{-5, 0, 0}, {0, 0, 0}}),
                         Edge({{0, 5, 0}, {5, 5, 0}})};
             auto twin = std::make_shared<ThinWallGraphEdge>(edges[0]->m_profile, true, 0.8);
             ThinWallGraphEdge::SetStartNode(twin, edges[1]->m_endNode, false);
             ThinWallGraphEdge::SetEndNode(twin, edges[2]->m_startNode, false);
             auto borrower = std::make_shared<ThinWallGraphEdge>(std::make_shared<Profile>(), true, 0.8);
             borrower->m_profile->Add(edges[0]->m_profile->GetAt(1));
             borrower->m_profile->Add(
                 std::make_shared<LineEnt>(VectorEnt(5, 5, 0), VectorEnt(9, 5, 0), 6, 1111));
             ThinWallGraphEdge::SetStartNode(borrower,
                                             std::make_shared<ThinWallGraphNode>(VectorEnt(5, 0, 0)), false);
             ThinWallGraphEdge::SetEndNode(borrower, std::make_shared<ThinWallGraphNode>(VectorEnt(9, 5, 0)),
                                           false);
             edges.push_back(twin);
             edges.push_back(borrower);
             edges.push_back(Edge({{9, 5, 0}, {12, 5, 0}}));
             return edges;
         }},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Edges const plain = c.make();
        Edges const indexed = c.make();
        Edges const plainOpen = OrientByScan(plain);
        Edges const indexedOpen = ThinWallGraph::OrientOpenEdges(indexed);
        ASSERT_EQ(plainOpen.size(), indexedOpen.size());
        for (std::size_t i = 0; i < plainOpen.size(); ++i)
            EXPECT_EQ(std::find(plain.begin(), plain.end(), plainOpen[i]) - plain.begin(),
                      std::find(indexed.begin(), indexed.end(), indexedOpen[i]) - indexed.begin());
        EXPECT_EQ(GraphShape(plain), GraphShape(indexed));
    }
}

TEST_F(ThinWallGraphTest, WallCrossingsAndJoinedEdges)
{
    ThinWallGraph::Profiles const walls{std::make_shared<Profile>(Rectangle(0, 0, 10, 10))};
    LineEnt const touching(VectorEnt(0, 5, 0), VectorEnt(5, 5, 0), 6, 1111);
    EXPECT_TRUE(ThinWallGraph::IsCrossedBy(walls, touching, false));
    EXPECT_FALSE(ThinWallGraph::IsCrossedBy(walls, touching, true));
    EXPECT_FALSE(ThinWallGraph::IsCrossedBy({}, touching, false));
    EXPECT_TRUE(
        ThinWallGraph::IsCrossedBy(walls, LineEnt(VectorEnt(5, 5, 0), VectorEnt(15, 5, 0), 6, 1111), true));

    // Joining two edges that start at one node reverses the first and runs end to end.
    auto e1 = Edge({{0, 0, 0}, {1, 0, 0}}, 1.0);
    auto e2 = Edge({{0, 0, 0}, {0, 1, 0}}, 0.5);
    Edges edges{e1, e2};
    ThinWallGraph::MergeCoincidentNodes(edges);
    NodePtr const far1 = e1->GetEndNode();
    NodePtr const far2 = e2->GetEndNode();
    auto const j = ThinWallGraph::JoinEdges(e1, e2);
    ASSERT_TRUE(j);
    EXPECT_EQ(j->GetStartNode(), far1);
    EXPECT_EQ(j->GetEndNode(), far2);
    EXPECT_EQ(j->GetProfile()->Size(), 2);
    EXPECT_DOUBLE_EQ(j->m_width, 0.75);
    EXPECT_FALSE(ThinWallGraph::JoinEdges(Edge({{5, 5, 0}, {6, 5, 0}}), Edge({{7, 5, 0}, {8, 5, 0}})));
}

TEST_F(ThinWallGraphTest, DeadEndsMeetBelowTheStitchLimit)
{
    // Rays from (5, 0) along +x and from (8, 3) along -y cross at (8, 0): 3 + 3 from the two dead ends.
    for (double limit : {6.0, 6.001})
    {
        SCOPED_TRACE(limit);
        auto a = Edge({{0, 0, 0}, {5, 0, 0}});
        auto b = Edge({{8, 5, 0}, {8, 3, 0}});
        Edges const edges{a, b};
        ThinWallGraph::ExtendDeadEndsToMeet({}, a, edges, limit);
        bool const joined = a->GetEndNode() == b->GetEndNode();
        EXPECT_EQ(joined, limit > 6.0);
        if (joined)
        {
            EXPECT_LT(a->GetProfile()->EndPt().Distance(VectorEnt(8, 0, 0)), 1e-9);
            EXPECT_LT(b->GetProfile()->EndPt().Distance(VectorEnt(8, 0, 0)), 1e-9);
        }
    }
    // A wall between them keeps them apart.
    auto a = Edge({{0, 0, 0}, {5, 0, 0}});
    auto b = Edge({{8, 5, 0}, {8, 3, 0}});
    ThinWallGraph::Profiles const wall{std::make_shared<Profile>(Polyline({{6, -1, 0}, {6, 1, 0}}))};
    ThinWallGraph::ExtendDeadEndsToMeet(wall, a, {a, b}, 10.0);
    EXPECT_NE(a->GetEndNode(), b->GetEndNode());
}

TEST_F(ThinWallGraphTest, DeadEndsArePlacedHalfABeadFromTheWall)
{
    auto walls = std::make_shared<ThinWallGraph::Profiles>();
    walls->push_back(std::make_shared<Profile>(Rectangle(0, 0, 10, 10)));
    ThinWallGraph graph(walls, false, false, 0.001);
    double widest = 0.0;
    // No thin wall in the square; the build only takes the bead width.
    graph.BuildGraph(1.25, 1.0, 0.25, 6.0, 6.0, 1.0, 0.5, false, widest);
    struct Case
    {
        char const* name;
        double endX;
        bool sameProfile;
        double expectedX;
        bool onWall;
    };
    for (Case c : {Case{"beyond the wall by 0.3", 10.3, true, 9.5, true},
                   Case{"in front of the wall by 0.2", 9.8, true, 9.5, true},
                   Case{"exactly half a bead in front", 9.5, true, 9.5, true},
                   Case{"in front by 0.6", 9.4, true, 9.4, false},
                   Case{"sides on two profiles", 10.3, false, 10.3, false}})
    {
        SCOPED_TRACE(c.name);
        auto e = Edge({{5, 5, 0}, {c.endX, 5, 0}});
        e->m_sidesOnSameProfile = c.sameProfile;
        Edges edges{e};
        graph.PlaceDeadEndsAtWalls(*walls, edges);
        EXPECT_NEAR(e->GetProfile()->EndPt().x, c.expectedX, 1e-9);
        EXPECT_NEAR(e->GetEndNode()->GetPoint().x, c.expectedX, 1e-9);
        EXPECT_EQ(e->GetEndNode()->m_onWall, c.onWall);
        // The start, far from every wall, stays.
        EXPECT_EQ(e->GetProfile()->StartPt(), VectorEnt(5, 5, 0));
        EXPECT_FALSE(e->GetStartNode()->m_onWall);
    }
}

TEST_F(ThinWallGraphTest, ZigZagSwingsAcrossTheWallOnePitchAtATime)
{
    Profile const midline = Polyline({{0, 0, 0}, {10, 0, 0}});
    auto outline = std::make_shared<ThinWallGraph::Profiles>();
    outline->push_back(std::make_shared<Profile>(Rectangle(-20, -20, 30, 20)));
    auto const z = ThinWallGraph::MakeZigZagPath(midline, 1.0, 2.0, 0.0, false, 0.001, outline);
    ASSERT_TRUE(z);
    ASSERT_GE(z->Size(), 4);
    // Half a unit to the right, a swing of one to the left, an advance of one, a swing back.
    std::vector<VectorEnt> const expected{{0, -0.5, 0}, {0, 0.5, 0}, {1, 0.5, 0}, {1, -0.5, 0}, {2, -0.5, 0}};
    for (std::size_t i = 0; i + 1 < expected.size(); ++i)
    {
        EXPECT_LT(z->GetAt(static_cast<int64_t>(i))->StartPt().Distance(expected[i]), 1e-9) << i;
        EXPECT_LT(z->GetAt(static_cast<int64_t>(i))->EndPt().Distance(expected[i + 1]), 1e-9) << i;
    }
    for (auto const& e : z->Entities())
        EXPECT_LE(std::fabs(e->EndPt().y), 0.5 + 1e-9);

    // Without walls the first swing is all; without width nothing.
    auto const lone = ThinWallGraph::MakeZigZagPath(midline, 1.0, 2.0, 0.0, false, 0.001, {});
    EXPECT_EQ(lone->Size(), 1);
    EXPECT_EQ(ThinWallGraph::MakeZigZagPath(midline, 1.0, 0.0, 0.0, false, 0.001, outline)->Size(), 0);

    // Walls 0.8 to the left and 1.2 to the right: every side point stops half a bead before its wall.
    auto narrow = std::make_shared<ThinWallGraph::Profiles>();
    narrow->push_back(std::make_shared<Profile>(Rectangle(-20, -1.2, 30, 0.8)));
    auto const pulled = ThinWallGraph::MakeZigZagPath(midline, 1.0, 2.0, 0.0, false, 0.001, narrow);
    ASSERT_GE(pulled->Size(), 3);
    EXPECT_NEAR(pulled->StartPt().y, -0.7, 1e-9);
    EXPECT_NEAR(pulled->GetAt(0)->EndPt().y, 0.3, 1e-9);
    EXPECT_NEAR(pulled->GetAt(2)->EndPt().y, -0.7, 1e-9);

    // Fillets round the right-angled corners.
    auto const round = ThinWallGraph::MakeZigZagPath(midline, 1.0, 2.0, 0.0, true, 0.001, outline);
    EXPECT_GT(round->Size(), z->Size());
}

TEST_F(ThinWallGraphTest, ZigZagAtAPitchOfNothingOrNearlyNothingEndsWithNoPath)
{
    // Each step of the zig-zag swings across the wall and advances by the pitch (bead width less overlap),
    // ending when it passes the midline's end. Taken as it stands, a pitch of 0 never gets there: the loop
    // appends two lines a step until the memory runs out. A pitch a hair above 0 ends, but only after
    // length / pitch swings (10^12 here), with the same result. No zig-zag is made then.
    Profile const midline = Polyline({{0, 0, 0}, {10, 0, 0}});
    auto outline = std::make_shared<ThinWallGraph::Profiles>();
    outline->push_back(std::make_shared<Profile>(Rectangle(-20, -20, 30, 20)));
    // The pitch at which the ten units of midline take as many swings as the limit allows.
    double const pitchAtTheLimit = 10.0 / ThinWallGraph::MaxZigZagSwings;
    struct Case
    {
        char const* what;
        double beadWidth, overlap;
        bool made;
    } const cases[] = {
        {"a bead of no width", 0.0, 0.0, false},
        {"an overlap of a whole bead", 1.0, 1.0, false},
        {"an overlap beyond the bead", 1.0, 1.5, false},
        {"an overlap a hair below a whole bead", 1.0, 1.0 - 1e-11, false},
        {"a pitch that needs more swings than the limit", 1.0, 1.0 - pitchAtTheLimit / 2.0, false},
        {"a pitch of half the swings of the limit", 1.0, 1.0 - 2.0 * pitchAtTheLimit, true},
        {"an ordinary pitch", 1.0, 0.5, true},
    };
    for (Case const& c : cases)
    {
        auto const z = ThinWallGraph::MakeZigZagPath(midline, c.beadWidth, 2.0, c.overlap, false, 0.001, outline);
        ASSERT_TRUE(z) << c.what;
        EXPECT_EQ(z->Size() > 0, c.made) << c.what;
        if (c.made)
        {
            EXPECT_NEAR(z->EndPt().x, 10.0, 1.0) << c.what;
        }
    }
}

namespace
{
// A polyline of the points, as line entities.
Profile LinesThrough(std::vector<VectorEnt> const& points)
{
    Profile p;
    for (std::size_t k = 1; k < points.size(); ++k)
        p.Add(std::make_shared<LineEnt>(points[k - 1], points[k], 6, 1111));
    return p;
}

double LongestLine(Profile const& profile)
{
    double longest = 0.0;
    for (auto const& e : profile.Entities())
        longest = std::max(longest, e->Length());
    return longest;
}
} // namespace

// A meander wall 2 wider than the bead: eight legs 20 long and 20 apart joined by right-angled bends, its
// midline in pieces of 0.1 (3,000 of them), a pitch of 0.4. Round each inner corner the bead goes on one
// pitch from where it stands along the midline. Taken from the first line whose span holds the bead's foot,
// not the line the foot lies on, that is a piece of an earlier leg lying across from it: the bead would jump
// back there and lay that leg again, and again at the next corner, some 250,000 steps for a wall of 300, cut
// off by the step limit short of the wall's end. The zig-zag lays each stretch once, to the end.
TEST_F(ThinWallGraphTest, ZigZagAlongAMeanderLaysEachStretchOnce)
{
    std::vector<VectorEnt> points{{0, 0, 0}};
    double y = 0.0;
    for (int leg = 0; leg < 8; ++leg)
    {
        bool const right = leg % 2 == 0;
        for (int k = 1; k <= 200; ++k)
            points.push_back({right ? 0.1 * k : 20.0 - 0.1 * k, y, 0});
        if (leg == 7)
            break;
        for (int k = 1; k <= 200; ++k)
            points.push_back({points.back().x, y + 0.1 * k, 0});
        y += 20.0;
    }
    Profile const midline = LinesThrough(points);
    ASSERT_EQ(midline.Size(), 3000);
    auto outline = std::make_shared<ThinWallGraph::Profiles>();
    outline->push_back(std::make_shared<Profile>(Rectangle(-100, -100, 100, 300)));
    double const b = 1.0, w = 3.0, overlap = 0.6, pitch = b - overlap;
    auto const z = ThinWallGraph::MakeZigZagPath(midline, b, w, overlap, false, 0.001, outline);
    ASSERT_TRUE(z);
    EXPECT_LT(z->EndPt().Distance(midline.EndPt()), (w - b) + pitch);
    // Two lines a swing, about one swing a pitch or a piece.
    EXPECT_LT(z->Size(), 3 * static_cast<int64_t>(midline.GetLength() / pitch + 3000.0));
    // No line jumps between legs.
    EXPECT_LT(LongestLine(*z), (w - b) + b + pitch);
}

// A straight wall 4 wider than the bead whose midline is finely serrated: 400 pieces of 0.1, each turning
// 120 degrees from the one before, at a pitch of 0.25. Each piece takes its swings and advances and a turn,
// from a foot up to a swing behind its start: some 5,000 steps, past the 1,938 that twice the length in
// pitches and four a piece would allow. The zig-zag lays the wall to its end.
TEST_F(ThinWallGraphTest, ZigZagAlongAFinelySerratedWallLaysItWhole)
{
    std::vector<VectorEnt> points{{0, 0, 0}};
    double const h = 60.0 * std::acos(-1.0) / 180.0;
    for (int k = 0; k < 400; ++k)
    {
        double const a = k % 2 == 0 ? h : -h;
        points.push_back(points.back() + VectorEnt(std::cos(a), std::sin(a), 0) * 0.1);
    }
    Profile const midline = LinesThrough(points);
    auto outline = std::make_shared<ThinWallGraph::Profiles>();
    outline->push_back(std::make_shared<Profile>(Rectangle(-100, -100, 100, 100)));
    double const b = 1.0, w = 5.0, overlap = 0.75, pitch = b - overlap;
    auto const z = ThinWallGraph::MakeZigZagPath(midline, b, w, overlap, false, 0.001, outline);
    ASSERT_TRUE(z);
    EXPECT_LT(z->EndPt().Distance(midline.EndPt()), (w - b) + b + pitch);
}

TEST_F(ThinWallGraphTest, CollinearDeadEndsJoinBelowTheStitchLimit)
{
    struct Case
    {
        double gap;
        double offset;
        bool joined;
    };
    for (Case c : {Case{6.0, 0.0, false}, Case{5.999, 0.0, true}, Case{3.0, 0.5, false}})
    {
        SCOPED_TRACE(c.gap);
        auto a = Edge({{-10, 0, 0}, {0, 0, 0}});
        auto b = Edge({{c.gap, c.offset, 0}, {c.gap + 10, c.offset, 0}});
        Edges edges{a, b};
        Edges const result = ThinWallGraph::JoinCollinearDeadEnds({}, edges, 6.0);
        if (c.joined)
        {
            // Joined at the midpoint, and the chain through the new node became one edge.
            ASSERT_EQ(result.size(), 1u);
            EXPECT_LT(result[0]->GetProfile()->GetAt(0)->EndPt().Distance(VectorEnt(c.gap / 2, 0, 0)), 1e-9);
        }
        else
        {
            EXPECT_EQ(result.size(), 2u);
            EXPECT_EQ(a->GetProfile()->EndPt(), VectorEnt(0, 0, 0));
        }
    }
}

TEST_F(ThinWallGraphTest, DeadEndsJoinNearbyNodesBelowTheStitchLimit)
{
    // The dead end at (5, 0) runs along +x; the edge at the node (8, 2) runs up from it, so its extension
    // beyond the node crosses the dead end's at (8, 0): a corner of 3 + 2. The dead end's edge starts at a
    // node of degree two, so only its end is a dead end.
    struct Case
    {
        char const* name;
        double limit;
        bool withWall;
        bool joined;
    };
    for (Case c : {Case{"corner exactly at the limit", 5.0, false, false},
                   Case{"corner just below the limit", 5.001, false, true},
                   Case{"a leg touching a wall", 10.0, true, false}})
    {
        SCOPED_TRACE(c.name);
        auto e = Edge({{0, 0, 0}, {5, 0, 0}});
        auto anchor = Edge({{0, 5, 0}, {0, 0, 0}});
        auto o = Edge({{8, 2, 0}, {8, 6, 0}});
        Edges edges{e, anchor, o};
        ThinWallGraph::MergeCoincidentNodes(edges);
        NodePtr const deadEnd = e->GetEndNode();
        ThinWallGraph::Profiles walls;
        if (c.withWall)
            walls.push_back(std::make_shared<Profile>(Polyline({{6.5, -1, 0}, {6.5, 1, 0}})));
        ThinWallGraph::IntersectDeadEndsWithMinNodeEdges(walls, edges, c.limit);
        ASSERT_EQ(edges.size(), 3u);
        if (c.joined)
        {
            // The edge goes on through the crossing to the node; the old dead end is left without edges. The
            // far dead end of the node's edge, whose ray now runs along the new corner's extension, is not
            // joined back to the node along its own edge.
            EXPECT_EQ(e->GetEndNode(), o->GetStartNode());
            EXPECT_EQ(o->GetStartNode()->Degree(), 2);
            EXPECT_EQ(o->GetEndNode()->Degree(), 1);
            EXPECT_EQ(o->GetProfile()->Size(), 1);
            EXPECT_EQ(deadEnd->Degree(), 0);
            Profile& p = *e->GetProfile();
            ASSERT_EQ(p.Size(), 3);
            EXPECT_LT(p.GetAt(1)->StartPt().Distance(VectorEnt(5, 0, 0)), 1e-9);
            EXPECT_LT(p.GetAt(1)->EndPt().Distance(VectorEnt(8, 0, 0)), 1e-9);
            EXPECT_LT(p.GetAt(2)->EndPt().Distance(VectorEnt(8, 2, 0)), 1e-9);
        }
        else
        {
            EXPECT_EQ(e->GetEndNode(), deadEnd);
            EXPECT_EQ(e->GetProfile()->Size(), 1);
            EXPECT_EQ(o->GetStartNode()->Degree(), 1);
        }
    }

    // Of two nodes the shorter corner wins, though its crossing lies farther along the dead end's line:
    // (6, 3.5) gives 1 + 3.5, (9, -0.2) gives 4 + 0.2.
    {
        auto e = Edge({{0, 0, 0}, {5, 0, 0}});
        auto anchor = Edge({{0, 5, 0}, {0, 0, 0}});
        auto nearer = Edge({{6, 3.5, 0}, {6, 6, 0}});
        auto shorter = Edge({{9, -0.2, 0}, {9, -5, 0}});
        Edges edges{e, anchor, nearer, shorter};
        ThinWallGraph::MergeCoincidentNodes(edges);
        ThinWallGraph::IntersectDeadEndsWithMinNodeEdges({}, edges, 6.0);
        EXPECT_EQ(e->GetEndNode(), shorter->GetStartNode());
        EXPECT_LT(e->GetProfile()->GetAt(1)->EndPt().Distance(VectorEnt(9, 0, 0)), 1e-9);
    }

    // At the start end the corner comes first, from the node; it is refused when a leg meets another edge of
    // the graph (here one crossing the first leg at (3.5, 0)), which does not matter at the end end.
    for (bool const crossed : {false, true})
    {
        SCOPED_TRACE(crossed ? "start corner crossing an edge" : "start corner");
        auto e = Edge({{5, 0, 0}, {10, 0, 0}});
        auto anchor = Edge({{10, 0, 0}, {10, 5, 0}});
        auto o = Edge({{2, 2, 0}, {2, 6, 0}});
        Edges edges{e, anchor, o};
        if (crossed)
            edges.push_back(Edge({{3.5, -3, 0}, {3.5, 0.5, 0}}));
        ThinWallGraph::MergeCoincidentNodes(edges);
        ThinWallGraph::IntersectDeadEndsWithMinNodeEdges({}, edges, 6.0);
        Profile& p = *e->GetProfile();
        if (crossed)
        {
            EXPECT_EQ(p.Size(), 1);
            EXPECT_EQ(e->GetStartNode()->Degree(), 1);
            continue;
        }
        EXPECT_EQ(e->GetStartNode(), o->GetStartNode());
        ASSERT_EQ(p.Size(), 3);
        EXPECT_LT(p.GetAt(0)->StartPt().Distance(VectorEnt(2, 2, 0)), 1e-9);
        EXPECT_LT(p.GetAt(0)->EndPt().Distance(VectorEnt(2, 0, 0)), 1e-9);
        EXPECT_LT(p.GetAt(1)->EndPt().Distance(VectorEnt(5, 0, 0)), 1e-9);
        EXPECT_TRUE(p.IsContinuous(1e-9, false));
    }
    {
        SCOPED_TRACE("end corner crossing an edge");
        auto e = Edge({{0, 0, 0}, {5, 0, 0}});
        auto anchor = Edge({{0, 5, 0}, {0, 0, 0}});
        auto o = Edge({{8, 2, 0}, {8, 6, 0}});
        Edges edges{e, anchor, o, Edge({{6.5, -3, 0}, {6.5, 0.5, 0}})};
        ThinWallGraph::MergeCoincidentNodes(edges);
        ThinWallGraph::IntersectDeadEndsWithMinNodeEdges({}, edges, 6.0);
        EXPECT_EQ(e->GetEndNode(), o->GetStartNode());
    }

    // An edge with two dead ends is looked at from its start only, so its end, though near the node, keeps
    // its place; the other edge's own dead end then takes the corner onto it.
    {
        auto e = Edge({{0, 0, 0}, {5, 0, 0}});
        auto o = Edge({{8, 2, 0}, {8, 6, 0}});
        NodePtr const eEnd = e->GetEndNode();
        NodePtr const eStart = e->GetStartNode();
        Edges edges{e, o};
        ThinWallGraph::IntersectDeadEndsWithMinNodeEdges({}, edges, 6.0);
        // Seen from its end node, the edge's start finds itself: an empty corner, stripped by the clean-up.
        edges = ThinWallGraph::RemoveZeroLengthEnds(edges);
        EXPECT_EQ(e->GetStartNode(), eStart);
        EXPECT_EQ(e->GetProfile()->Size(), 1);
        EXPECT_EQ(o->GetStartNode(), eEnd);
        EXPECT_LT(o->GetProfile()->StartPt().Distance(VectorEnt(5, 0, 0)), 1e-9);
    }

    // A zero-length end entity at a candidate node is reported and gives no corner.
    {
        auto e = Edge({{0, 0, 0}, {5, 0, 0}});
        auto anchor = Edge({{0, 5, 0}, {0, 0, 0}});
        auto o = Edge({{8, 2, 0}, {8, 2, 0}, {8, 6, 0}});
        Edges edges{e, anchor, o};
        ThinWallGraph::MergeCoincidentNodes(edges);
        winstub::DebugOutputCapture capture;
        ThinWallGraph::IntersectDeadEndsWithMinNodeEdges({}, edges, 6.0);
        EXPECT_NE(capture.Text().find(L"Warning: vector is zero length"), std::wstring::npos);
        EXPECT_EQ(e->GetProfile()->Size(), 1);
    }
}

TEST_F(ThinWallGraphTest, CollinearDeadEndsJoinOnlyFacingEachOther)
{
    // Two pieces of one straight wall, both running upwards. The top of the lower piece also lies behind the
    // upper piece's top, along the upper piece itself, and nearer than the limit: only the two ends facing
    // each other are joined, which leaves one straight edge rather than a fold. Ends that overlap a little
    // meet between them.
    struct Case
    {
        char const* name;
        double upperEnd;
        double joint;
    };
    for (Case c : {Case{"a gap", 6.0, 5.0}, Case{"a small overlap", 3.96, 3.98}})
    {
        SCOPED_TRACE(c.name);
        auto upper = Edge({{0, 10, 0}, {0, c.upperEnd, 0}});
        auto lower = Edge({{0, 0, 0}, {0, 4, 0}});
        Edges edges{upper, lower};
        Edges const result = ThinWallGraph::JoinCollinearDeadEnds({}, edges, 8.0);
        ASSERT_EQ(result.size(), 1u);
        Profile& p = *result[0]->GetProfile();
        ASSERT_EQ(p.Size(), 2);
        VectorEnt lo = p.StartPt(), hi = p.EndPt();
        if (lo.y > hi.y)
            std::swap(lo, hi);
        EXPECT_LT(lo.Distance(VectorEnt(0, 0, 0)), 1e-9);
        EXPECT_LT(hi.Distance(VectorEnt(0, 10, 0)), 1e-9);
        EXPECT_NEAR(p.GetAt(0)->EndPt().y, c.joint, 1e-9);
        EXPECT_NEAR(p.GetLength(), 10.0, 1e-9);
        EXPECT_NE(result[0]->GetStartNode(), result[0]->GetEndNode());
    }
}

TEST_F(ThinWallGraphTest, RepairStepsStartFromTheEdgesAsMade)
{
    // Two pieces of one straight wall 5 apart, limits 6. A dead end is stitched halfway by the collinear
    // step; one whose last entity has no length has no direction there, so the zero-length end goes only
    // after that step, and the extension step carries the dead end straight on to the other piece.
    struct Case
    {
        char const* name;
        bool zeroLengthEnd;
        double joint;
    };
    for (Case c : {Case{"plain end", false, 2.5}, Case{"zero-length end", true, 5.0}})
    {
        SCOPED_TRACE(c.name);
        auto a = c.zeroLengthEnd ? Edge({{-10, 0, 0}, {0, 0, 0}, {0, 0, 0}}) : Edge({{-10, 0, 0}, {0, 0, 0}});
        auto b = Edge({{5, 0, 0}, {15, 0, 0}});
        Edges const result = ThinWallGraph::RepairEdges({}, {a, b}, 6.0, 6.0, 0.8);
        ASSERT_EQ(result.size(), 1u);
        Profile& p = *result[0]->GetProfile();
        ASSERT_EQ(p.Size(), 2);
        EXPECT_LT(p.StartPt().Distance(VectorEnt(-10, 0, 0)), 1e-9);
        EXPECT_LT(p.GetAt(0)->EndPt().Distance(VectorEnt(c.joint, 0, 0)), 1e-9);
        EXPECT_LT(p.EndPt().Distance(VectorEnt(15, 0, 0)), 1e-9);
    }
}

TEST_F(ThinWallGraphTest, DeadEndsAreCarriedOntoEdgesWithinTheDistance)
{
    // The dead end at (5, 0) points along +x at a wall piece across its way; the limit is 2.
    struct Case
    {
        char const* name;
        std::vector<std::pair<VectorEnt, VectorEnt>> others;
        ThinWallGraph::Profiles walls;
        std::size_t edgeCount;
        VectorEnt end;
        int64_t endDegree;
    };
    auto const wall = std::make_shared<Profile>(Polyline({{6.5, -1, 0}, {6.5, 1, 0}}));
    Case const cases[] = {
        {"an edge exactly at the limit is split there", {{{7, -3, 0}, {7, 3, 0}}}, {}, 3, {7, 0, 0}, 3},
        {"an edge just beyond the limit is not reached",
         {{{7.001, -3, 0}, {7.001, 3, 0}}},
         {},
         2,
         {5, 0, 0},
         1},
        {"an end node on the way is taken as it is", {{{7, -3, 0}, {7, 0, 0}}}, {}, 2, {7, 0, 0}, 2},
        {"of two edges the nearer is taken",
         {{{6.5, -3, 0}, {6.5, 3, 0}}, {{6, -3, 0}, {6, 3, 0}}},
         {},
         4,
         {6, 0, 0},
         3},
        {"a wall between them keeps them apart", {{{7, -3, 0}, {7, 3, 0}}}, {wall}, 2, {5, 0, 0}, 1},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto e = Edge({{0, 0, 0}, {5, 0, 0}});
        Edges edges{e};
        for (auto const& [from, to] : c.others)
            edges.push_back(Edge({from, to}));
        Edges const result = ThinWallGraph::ExtendDeadEndsToEdges(c.walls, edges, 2.0);
        EXPECT_EQ(result.size(), c.edgeCount);
        EXPECT_LT(e->GetProfile()->EndPt().Distance(c.end), 1e-9);
        EXPECT_LT(e->GetEndNode()->GetPoint().Distance(c.end), 1e-9);
        EXPECT_EQ(e->GetEndNode()->Degree(), c.endDegree);
        // Whatever was split left the graph: every edge of the result is attached at both ends.
        for (auto const& x : result)
        {
            auto const& at = *x->GetStartNode()->GetEdges();
            EXPECT_NE(std::find(at.begin(), at.end(), x), at.end());
        }
    }
}

// The splits through the candidate grid against trying every pair, on graphs with many crossings: random
// strokes on a coarse lattice (crossings at shared points and at entity joints, ends on other edges, strokes
// along one another, and lines on one carrier whose directions differ in the last bit, which the segment
// query may find meeting far apart), strokes anywhere in one small area, edges sharing nodes after the merge,
// and an edge that is not finite; each list long enough for the indexed form. Same edges in the same order, same nodes and the same edges at every node.
TEST_F(ThinWallGraphTest, CrossingSplitsMatchThePairwiseScan)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        char const* name;
        std::function<Edges()> make;
    };
    // Integer corners for span > 0, corners anywhere in [0, -span] otherwise.
    auto strokes = [](unsigned seed, int count, int span, int corners)
    {
        std::mt19937 random(seed);
        auto at = [&]
        {
            return span > 0 ? static_cast<double>(std::uniform_int_distribution<int>(0, span)(random))
                            : std::uniform_real_distribution<double>(0.0, -span)(random);
        };
        Edges edges;
        for (int i = 0; i < count; ++i)
        {
            std::vector<VectorEnt> points{{at(), at(), 0}};
            for (int c = 0; c < corners; ++c)
                points.push_back({at(), at(), 0});
            auto profile = std::make_shared<Profile>();
            for (std::size_t k = 1; k < points.size(); ++k)
                profile->Add(std::make_shared<LineEnt>(points[k - 1], points[k], 6, 1111));
            auto e = std::make_shared<ThinWallGraphEdge>(profile, true, 0.8);
            ThinWallGraphEdge::SetStartNode(e, std::make_shared<ThinWallGraphNode>(profile->StartPt()), true);
            ThinWallGraphEdge::SetEndNode(e, std::make_shared<ThinWallGraphNode>(profile->EndPt()), true);
            edges.push_back(e);
        }
        return edges;
    };
    Case const cases[] = {
        {"strokes on a coarse lattice", [&] { return strokes(1, 60, 8, 1); }},
        {"strokes anywhere in one small area", [&] { return strokes(2, 48, -5, 1); }},
        {"strokes far apart and a few crossing many", [&]
         {
             Edges edges = strokes(3, 80, 400, 1);
             Edges const across = strokes(4, 3, 400, 1);
             edges.insert(edges.begin() + 30, across.begin(), across.end());
             return edges;
         }},
        {"strokes sharing nodes", [&]
         {
             Edges edges = strokes(5, 50, 6, 1);
             ThinWallGraph::MergeCoincidentNodes(edges);
             return edges;
         }},
        {"an edge that is not finite", [&]
         {
             Edges edges = strokes(6, 48, 6, 1);
             edges.insert(edges.begin() + 7, Edge({{nan, 1, 0}, {3, 3, 0}}));
             return edges;
         }},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Edges const pairwise = ThinWallGraph::SplitAllCrossingEdgesByPairs(c.make());
        Edges const grid = ThinWallGraph::SplitAllCrossingEdges(c.make());
        EXPECT_GT(pairwise.size(), 0u);
        ASSERT_EQ(pairwise.size(), grid.size());
        auto const a = GraphShape(pairwise), b = GraphShape(grid);
        auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_TRUE(std::equal(a[i].begin(), a[i].end(), b[i].begin(), b[i].end(), same)) << "row " << i;
    }
}

// The quick test that lets the graph steps skip the segment query never skips a pair the query would meet:
// random segments, segments through shared and nearby ends, nearly parallel and nearly collinear ones, one
// end just off the other's carrier, tiny and long ones; and it does skip pairs that are clearly apart.
TEST(ThinWallSegments, ApartOnlyWhereTheQueryFindsNothing)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> place(-5.0, 5.0), unit(-1.0, 1.0), tiny(-1e-4, 1e-4);
    std::uniform_int_distribution<int> kind(0, 6);
    Intersector intersector(1e-5);
    int apart = 0, met = 0;
    for (int i = 0; i < 200000; ++i)
    {
        VectorEnt const a0(place(random), place(random), 0.0);
        VectorEnt a1(place(random), place(random), 0.0);
        VectorEnt b0(place(random), place(random), 0.0);
        VectorEnt b1(place(random), place(random), 0.0);
        VectorEnt const u = a1 - a0;
        switch (kind(random))
        {
        case 0: // sharing an end, or nearly
            b0 = a1 + VectorEnt(tiny(random), tiny(random), 0.0) * (i % 2);
            break;
        case 1: // nearly parallel, nearby
            b0 = a0 + VectorEnt(-u.y, u.x, 0.0) * (1e-3 * unit(random)) + u * unit(random);
            b1 = b0 + u * (1.0 + 1e-6 * unit(random)) + VectorEnt(-u.y, u.x, 0.0) * (1e-7 * unit(random));
            break;
        case 2: // an end on or just off the other's carrier
            b0 = a0 + u * (1.5 * unit(random)) + VectorEnt(-u.y, u.x, 0.0).Normalized() * (2e-4 * unit(random));
            break;
        case 3: // tiny
            a1 = a0 + VectorEnt(tiny(random), tiny(random), 0.0);
            b1 = b0 + VectorEnt(tiny(random), tiny(random), 0.0) * 1e-2;
            break;
        case 4: // long, far out
            a1 = a0 + VectorEnt(90.0 * unit(random), 90.0 * unit(random), 0.0);
            b0 = b0 + VectorEnt(9000.0, -9000.0, 0.0);
            b1 = b1 + VectorEnt(9000.0, -9000.0, 0.0);
            break;
        default:
            break;
        }
        bool const skip = SegmentsApartXY(a0, a1, b0, b1);
        LineEnt const a(a0, a1, 6, 1111), b(b0, b1, 6, 1111);
        intersector.Intersect(a, b, true, true);
        bool const meets = !intersector.m_points.m_points.empty();
        intersector.Intersect(b, a, true, true);
        bool const meetsBack = !intersector.m_points.m_points.empty();
        ASSERT_FALSE(skip && (meets || meetsBack)) << i;
        apart += skip ? 1 : 0;
        met += meets ? 1 : 0;
    }
    EXPECT_GT(apart, 50000);
    EXPECT_GT(met, 20000);
    VectorEnt const nan(std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0);
    EXPECT_FALSE(SegmentsApartXY(nan, {1, 1, 0}, {5, 5, 0}, {6, 5, 0}));
    EXPECT_TRUE(SegmentsApartXY({0, 0, 0}, {1, 1, 0}, {5, 5, 0}, {6, 5, 0}));
}

// The walls a path crosses, from the grid of wall lines, against asking Profile::Intersect of every wall:
// paths and walls of random lines on a coarse lattice (shared ends, lines along one another, lines on one
// carrier with directions a bit apart), walls with arcs and a path through them, ends a hair apart, and lines
// that are not finite.
TEST(ThinWallLineGrid, CrossedWallsMatchTheProfileIntersection)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    std::mt19937 random(7);
    auto at = [&](int span) { return static_cast<double>(std::uniform_int_distribution<int>(0, span)(random)); };
    auto polyline = [&](int span, int lines)
    {
        auto p = std::make_shared<Profile>();
        VectorEnt from(at(span), at(span), 0);
        for (int i = 0; i < lines; ++i)
        {
            VectorEnt const to(at(span), at(span), 0);
            p->Add(std::make_shared<LineEnt>(from, to, 6, 1111));
            from = to;
        }
        return p;
    };
    struct Case
    {
        char const* name;
        ThinWallGraph::Profiles walls, paths;
    };
    std::vector<Case> cases;
    {
        Case c{"lines on a coarse lattice", {}, {}};
        for (int i = 0; i < 60; ++i)
            c.walls.push_back(polyline(12, 4));
        for (int i = 0; i < 80; ++i)
            c.paths.push_back(polyline(12, 3));
        cases.push_back(c);
    }
    {
        Case c{"rectangles and arcs, ends a hair apart", {}, {}};
        for (int i = 0; i < 20; ++i)
        {
            double const x = 3.0 * (i % 5), y = 3.0 * (i / 5);
            c.walls.push_back(std::make_shared<Profile>(Rectangle(x, y, x + 2, y + 2)));
        }
        auto arcs = std::make_shared<Profile>();
        arcs->Add(std::make_shared<ArcEnt>(2.0, VectorEnt(7, 7, 0), 0.0, 3.0));
        arcs->Add(std::make_shared<LineEnt>(VectorEnt(5, 7, 0), VectorEnt(9, 7, 0), 6, 1111));
        c.walls.push_back(arcs);
        for (int i = 0; i < 30; ++i)
        {
            double const y = 0.5 + 0.4 * i, e = (i % 3 - 1) * 0.9e-4;
            c.paths.push_back(std::make_shared<Profile>(Polyline({{-1, y, 0}, {2 + e, y, 0}, {16, y + 0.01, 0}})));
            c.paths.push_back(std::make_shared<Profile>(Polyline({{5 + e, y, 0}, {5 + e, y + 0.3, 0}})));
        }
        cases.push_back(c);
    }
    {
        Case c{"lines that are not finite", {}, {}};
        for (int i = 0; i < 30; ++i)
            c.walls.push_back(polyline(8, 3));
        c.walls.push_back(std::make_shared<Profile>(Polyline({{nan, 1, 0}, {3, 3, 0}})));
        for (int i = 0; i < 30; ++i)
            c.paths.push_back(polyline(8, 2));
        c.paths.push_back(std::make_shared<Profile>(Polyline({{1, 1, 0}, {1, nan, 0}, {4, 4, 0}})));
        cases.push_back(c);
    }
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        ThinWallLineGrid const grid(c.walls);
        std::size_t crossings = 0;
        for (auto const& path : c.paths)
        {
            std::vector<uint32_t> expected, crossed;
            for (uint32_t w = 0; w < c.walls.size(); ++w)
            {
                IntersectionPointList list;
                path->Intersect(*c.walls[w], list, false);
                if (list.size() > 0)
                    expected.push_back(w);
            }
            grid.Crossed(*path, crossed);
            EXPECT_EQ(crossed, expected);
            crossings += expected.size();
        }
        EXPECT_GT(crossings, 0u);
    }
}

TEST(ThinWallPathOrder, NearestStartOrderMatchesThePlainScan)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    std::mt19937 random(69);
    auto coarse = [&](int span)
    { return static_cast<double>(std::uniform_int_distribution<int>(0, span)(random)); };
    auto fine = [&](double span) { return std::uniform_real_distribution<double>(0.0, span)(random); };
    // Paths from start to end: a line, or a point where both are one.
    auto paths = [](std::vector<std::pair<VectorEnt, VectorEnt>> const& ends)
    {
        ThinWallGraph::Profiles result;
        for (auto const& [from, to] : ends)
            result.push_back(std::make_shared<Profile>(Polyline({from, to})));
        return result;
    };
    struct Case
    {
        char const* name;
        std::vector<std::pair<VectorEnt, VectorEnt>> ends;
    };
    std::vector<Case> cases;
    {
        Case c{"a coarse lattice: equal distances and equal starts everywhere", {}};
        for (int i = 0; i < 700; ++i)
            c.ends.push_back({{coarse(12), coarse(12), 0}, {coarse(12), coarse(12), 0}});
        cases.push_back(c);
    }
    {
        Case c{"equal in the plane, apart in height", {}};
        for (int i = 0; i < 400; ++i)
            c.ends.push_back(
                {{coarse(6), coarse(6), coarse(3) * 0.5}, {coarse(6), coarse(6), coarse(3) * 0.5}});
        cases.push_back(c);
    }
    {
        Case c{"clusters far apart and a stray path", {}};
        for (int i = 0; i < 1500; ++i)
        {
            double const ox = (i % 3) * 500.0, oy = (i % 5) * 300.0;
            c.ends.push_back({{ox + fine(4), oy + fine(4), 0}, {ox + fine(4), oy + fine(4), 0}});
        }
        c.ends.push_back({{-7000, 9000, 0}, {-7000, 9001, 0}});
        cases.push_back(c);
    }
    {
        Case c{"on one line, and all on one point", {}};
        for (int i = 0; i < 300; ++i)
            c.ends.push_back({{coarse(40) * 0.25, 3, 0}, {coarse(40) * 0.25, 3, 0}});
        for (int i = 0; i < 50; ++i)
            c.ends.push_back({{-2, -2, 0}, {-2, -2, 0}});
        cases.push_back(c);
    }
    {
        Case c{"far from the origin, and an end far beyond the starts", {}};
        for (int i = 0; i < 300; ++i)
            c.ends.push_back({{1e9 + coarse(20) * 0.1, -1e9 + coarse(20) * 0.1, 0},
                              {1e9 + coarse(20) * 0.1, -1e9 + coarse(20) * 0.1, 0}});
        c.ends.insert(c.ends.begin() + 100, {{1e9, -1e9, 0}, {1e22, 5, 0}});
        cases.push_back(c);
    }
    {
        Case c{"starts and ends that are not finite", {}};
        for (int i = 0; i < 200; ++i)
            c.ends.push_back({{coarse(8), coarse(8), 0}, {coarse(8), coarse(8), 0}});
        c.ends[10].first = {nan, 1, 0};
        c.ends[30].first = {inf, 1, 0};
        c.ends[50].second = {nan, 0, 0};
        c.ends[70].second = {2, -inf, 0};
        c.ends[90].first = {3, 3, nan};
        cases.push_back(c);
    }
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        ThinWallGraph::Profiles const input = paths(c.ends);
        ThinWallGraph::Profiles const expected = pathorderscan::OrderPathsByScan(input);
        auto const ordered = OrderPathsByNearestStart(input);
        ASSERT_EQ(ordered->size(), expected.size());
        std::size_t firstDifference = expected.size();
        for (std::size_t i = 0; i < expected.size() && firstDifference == expected.size(); ++i)
        {
            if ((*ordered)[i] != expected[i])
                firstDifference = i;
        }
        EXPECT_EQ(firstDifference, expected.size());
    }
}
