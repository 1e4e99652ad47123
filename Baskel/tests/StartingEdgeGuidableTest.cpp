/*
 * Lets edge curves decide where passes and layers begin. An edge is cut at a layer's height into a
 * crossing point; a group of passes is turned round when its first pass ends close enough to the
 * nearest crossing, and seeds that lie near a crossing are gathered before the order of the layer
 * is reversed. Passes and layers are changed in place, so the tests look at the same objects after
 * the call. Without a crossing no group is turned, but the seed order is still reversed.
 */
#include "Baskel/Features/StartingEdgeGuidable.h"
#include "Baskel/Strategies/LayerGeometry.h"
#include "Baskel/Strategies/SeedGeometry.h"

#include "Baskel/tests/StrategyTestSupport.h"

#include <gtest/gtest.h>

using strategytest::Polyline;

namespace
{
// A region at a height with one group of given passes.
class PassSeed : public SeedGeometry
{
public:
    // The height is stored as given and not taken from the pass, so the caller has to pass the z
    // at which the pass lies.
    PassSeed(Profile const& pass, double z)
    {
        auto group = std::make_shared<ProfileList>();
        group->Add(std::make_shared<Profile>(pass));
        m_groups.push_back(group);
        m_surfaceZHeight = z;
    }
    Geometries GetToolpathGeometry() override { return m_groups; }
    // Copies the list of groups but not the groups themselves: the clone points to the same
    // ProfileList, and a pass changed through one shows in the other.
    std::shared_ptr<SeedGeometry> Clone() const override { return std::make_shared<PassSeed>(*this); }

private:
    Geometries m_groups;
};

// Each edge is copied, so turning edges in the list leaves the caller's profiles as they were.
ProfileList EdgeList(std::initializer_list<Profile> edges)
{
    ProfileList list;
    for (Profile const& e : edges)
        list.Add(std::make_shared<Profile>(e));
    return list;
}

void ExpectEdgePoint(VectorEnt const& p, double x, double y, double z, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

// Passes grouped per layer: one group of the given passes.
StartingEdgeGuidable::LayerPasses OneGroup(std::initializer_list<Profile> passes)
{
    StartingEdgeGuidable::Passes group;
    for (Profile const& p : passes)
        group.push_back(std::make_shared<Profile>(p));
    // One layer with one group, so passes[0][0][k] is the pass with index k.
    return {{group}};
}
} // namespace

TEST(StartingEdgeGuidable, NegativePassEndDistanceIsTwiceTheSeedDistance)
{
    EXPECT_EQ(StartingEdgeGuidable(1.5, -1.0).PassEndDistance(), 3.0);
    // Zero is not negative, so it is kept as a distance and not replaced by twice the seed
    // distance.
    EXPECT_EQ(StartingEdgeGuidable(1.5, 0.0).PassEndDistance(), 0.0);
    EXPECT_EQ(StartingEdgeGuidable(1.5, 4.0).SeedDistance(), 1.5);
}

TEST(StartingEdgeGuidable, CrossingsOfEdgesDrawnEitherWay)
{
    // A slanted edge of two pieces, drawn upwards and downwards.
    Profile const up = Polyline({{0, 0, 0}, {1, 0, 1}, {1, 2, 3}});
    Profile down = *up.Clone();
    down.Reverse();
    for (bool reverseEdges : {false, true})
    {
        // Made anew in each round, because EdgeCrossings turns entities of the list it is given
        // and the second round needs the downward edge again.
        ProfileList edges = EdgeList({up, down});
        auto const crossings = StartingEdgeGuidable::EdgeCrossings(edges, 2.0, reverseEdges);
        ASSERT_EQ(crossings.size(), 2u);
        // Height 2 is halfway up the second piece, which climbs from 1 to 3, so y is halfway
        // between 0 and 2.
        ExpectEdgePoint(crossings[0], 1, 1, 2);
        ExpectEdgePoint(crossings[1], 1, 1, 2);
        // The entities walked over run upwards afterwards; with reverseEdges the edge itself does too.
        Profile const& turned = *edges.GetAt(1);
        if (reverseEdges)
        {
            ExpectEdgePoint(turned.StartPt(), 0, 0, 0);
            for (auto const& ent : turned.Entities())
                EXPECT_LT(ent->StartPt().z, ent->EndPt().z);
        }
        else
        {
            // Only the entity is turned and it stays first in the list, so the edge still begins
            // with its upper piece. Code that needs the pieces to follow one another must ask for
            // reverseEdges.
            ExpectEdgePoint(turned.Entities().front()->StartPt(), 1, 0, 1);
            ExpectEdgePoint(turned.Entities().front()->EndPt(), 1, 2, 3);
        }
    }
    // Above and below every edge: no crossing.
    ProfileList edges = EdgeList({up});
    EXPECT_TRUE(StartingEdgeGuidable::EdgeCrossings(edges, 3.5, true).empty());
    EXPECT_TRUE(StartingEdgeGuidable::EdgeCrossings(edges, -0.5, false).empty());
}

TEST(StartingEdgeGuidable, GroupIsReversedWhenItsFirstPassEndsNearACrossing)
{
    struct Case
    {
        double passEndDistance;
        bool reversed;
    };
    // The first pass starts 3 from the crossing at (0, 0, 1) and ends 0.5 from it.
    for (Case c : {Case{2.0, true}, Case{0.4, false}})
    {
        // The end of the first pass is 0.5 from the crossing: within 2.0, so the group turns, but
        // beyond 0.4, so it stays.
        StartingEdgeGuidable guide(1.0, c.passEndDistance);
        auto passes = OneGroup({Polyline({{3, 0, 1}, {0.5, 0, 1}}), Polyline({{3, 1, 1}, {0.5, 1, 1}})});
        ProfileList const edges = EdgeList({Polyline({{0, 0, 0}, {0, 0, 5}})});
        guide.ApplyStartingEdgeGuidance(passes, edges);
        // The group turns as one, so the second pass must show the same result as the first.
        for (auto const& pass : passes[0][0])
            EXPECT_EQ(pass->StartPt().x, c.reversed ? 0.5 : 3.0) << c.passEndDistance;
    }

    // The nearest crossing decides: one near the start beats a farther one near the end.
    StartingEdgeGuidable guide(1.0, 2.0);
    auto passes = OneGroup({Polyline({{3, 0, 1}, {0, 0, 1}})});
    // At height 1 the edges cross at x = 1 and x = 3.2. The end of the pass is 1 from the first,
    // within the distance of 2, but its start is only 0.2 from the second, so the pass keeps its
    // direction.
    ProfileList const edges = EdgeList({Polyline({{1, 0, 0}, {1, 0, 5}}), Polyline({{3.2, 0, 0}, {3.2, 0, 5}})});
    guide.ApplyStartingEdgeGuidance(passes, edges);
    EXPECT_EQ(passes[0][0][0]->StartPt().x, 3.0);

    // Without edges nothing changes.
    auto untouched = OneGroup({Polyline({{3, 0, 1}, {0.5, 0, 1}})});
    guide.ApplyStartingEdgeGuidance(untouched, ProfileList());
    EXPECT_EQ(untouched[0][0][0]->StartPt().x, 3.0);
}

TEST(StartingEdgeGuidable, OrderBeadsBringsSeedsNearACrossingTogetherThenReversesTheLayer)
{
    ProfileList const edges = EdgeList({Polyline({{20, 0, 0}, {20, 0, 5}})});
    auto a = std::make_shared<PassSeed>(Polyline({{0, 0, 1}, {5, 0, 1}}), 1.0);
    auto b = std::make_shared<PassSeed>(Polyline({{10, 0, 1}, {15, 0, 1}}), 1.0);
    auto c = std::make_shared<PassSeed>(Polyline({{20.5, 0, 1}, {25, 0, 1}}), 1.0);
    auto layer = std::make_shared<LayerGeometry>();
    for (auto const& s : {a, b, c})
        layer->AddSeedGeometry(s);
    // Above every edge: only the reversal.
    auto high = std::make_shared<LayerGeometry>();
    auto d = std::make_shared<PassSeed>(Polyline({{20, 0, 9}, {25, 0, 9}}), 9.0);
    auto e = std::make_shared<PassSeed>(Polyline({{0, 0, 9}, {5, 0, 9}}), 9.0);
    high->AddSeedGeometry(d);
    high->AddSeedGeometry(e);
    // The empty layer in the middle has no seed to order and must not stop the layers after it
    // from being handled.
    std::vector<std::shared_ptr<LayerGeometry>> layers{layer, std::make_shared<LayerGeometry>(), high};

    StartingEdgeGuidable guide(1.0, 2.0);
    guide.OrderBeads(layers, edges);
    // The crossing is at x = 20. Only c comes within the seed distance of 1, starting 0.5 away, so
    // a, b, c first becomes c, a, b and the reversal then gives b, a, c.
    EXPECT_EQ(layer->GetSeedGeometries(), (LayerGeometry::SeedGeometries{b, a, c}));
    EXPECT_EQ(high->GetSeedGeometries(), (LayerGeometry::SeedGeometries{e, d}));

    // No edges: the seed order of every layer is still reversed.
    guide.OrderBeads(layers, ProfileList());
    // The call works on the order left by the one before, so b, a, c turns into c, a, b. Calling
    // it twice is therefore not the same as calling it once.
    EXPECT_EQ(layer->GetSeedGeometries(), (LayerGeometry::SeedGeometries{c, a, b}));
}
