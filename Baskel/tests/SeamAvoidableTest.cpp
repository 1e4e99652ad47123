/*
 * Checks how the start points of closed passes are moved so that seams do not line up. The helpers
 * wrap hand-made rectangles in layers, and ApplySeamAvoidance changes those passes in place,
 * working through the layers from first to last. A first pass is placed relative to the seam
 * below; further passes avoid starts in their own layer and in recent ones. A rotating counter of
 * thirds decides where a pass goes when there is no better guide. The tests read back the new
 * starts, the recorded history and, at times, that counter.
 */
#include "Baskel/Features/SeamAvoidable.h"
#include "Baskel/Strategies/LayerGeometry.h"
#include "Baskel/Strategies/SeedGeometry.h"

#include "Baskel/tests/StrategyTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using strategytest::Rectangle;

namespace
{
// A region whose toolpath groups are given, all of one toolpath type.
class GroupsSeed : public SeedGeometry
{
public:
    GroupsSeed(Geometries groups, ToolpathType type) : m_groups(std::move(groups)), m_type(type) {}
    // Hands out the shared lists themselves, so changes made by ApplySeamAvoidance are seen when
    // the layer is read again.
    Geometries GetToolpathGeometry() override { return m_groups; }
    // For another type the answer is an empty list, which makes the layer look as if it had
    // nothing to place.
    Geometries GetSomeToolpathGeometry(ToolpathType type) override
    {
        return type == m_type ? m_groups : Geometries{};
    }
    std::shared_ptr<SeedGeometry> Clone() const override { return std::make_shared<GroupsSeed>(*this); }

private:
    Geometries m_groups;
    ToolpathType m_type;
};

// Opens up the counter of thirds, so that tests can see whether a pass used the fallback.
class TestSeamAvoidable : public SeamAvoidable
{
public:
    using SeamAvoidable::m_fallbackThirds;
    using SeamAvoidable::SeamAvoidable;
};

using Group = std::vector<Profile>;

std::shared_ptr<LayerGeometry> SeamLayer(std::vector<Group> const& groups,
                                     ToolpathType type = ToolpathType::boundary)
{
    SeedGeometry::Geometries lists;
    for (Group const& g : groups)
    {
        auto list = std::make_shared<ProfileList>();
        // Each profile is copied into the layer, so the caller's groups stay as they were and can
        // be used to build further layers.
        for (Profile const& p : g)
            list->Add(std::make_shared<Profile>(p));
        lists.push_back(list);
    }
    auto layer = std::make_shared<LayerGeometry>();
    layer->AddSeedGeometry(std::make_shared<GroupsSeed>(lists, type));
    return layer;
}

// The reference stays valid while the layer lives, as its seed owns the lists; the vector of
// groups returned on the way is temporary.
Profile& SeamPass(LayerGeometry const& layer, std::size_t group, int64_t pass)
{
    return *layer.GetToolpathGeometry()[group]->GetAt(pass);
}

void ExpectSeamPoint(VectorEnt const& p, double x, double y, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

// The offset is set after the seam object has been built from the parameters. This works because
// that object refers to them, and it needs params to be declared first.
struct SeamFixture
{
    SeamAvoidableParams params;
    TestSeamAvoidable seams{params, 1.0, false, false};
    explicit SeamFixture(double offset) { params.SetSeamAvoidanceOffset(offset); }
};
} // namespace

TEST(SeamAvoidable, NoOffsetMovesNothing)
{
    // An offset as small as 5e-6 counts as none. In that case the starts are not moved and not
    // recorded either.
    for (double offset : {0.0, 5e-6})
    {
        SeamFixture f(offset);
        SeamAvoidable::Layers layers{SeamLayer({{Rectangle(0, 0, 10, 10), Rectangle(1, 1, 9, 9)}}),
                                     SeamLayer({{Rectangle(0, 0, 10, 10, 1), Rectangle(1, 1, 9, 9, 1)}})};
        f.seams.ApplySeamAvoidance(layers, ToolpathType::boundary);
        ExpectSeamPoint(SeamPass(*layers[1], 0, 0).StartPt(), 0, 0);
        ExpectSeamPoint(SeamPass(*layers[1], 0, 1).StartPt(), 1, 1);
        EXPECT_TRUE(f.seams.StartHistory().empty());
    }
}

TEST(SeamAvoidable, FurtherPassesOfAGroupStartAwayFromEarlierStarts)
{
    SeamFixture f(2.0);
    // Unmoved, the four starts would be (0, 0), (1, 1), (2, 2) and (3, 3), each within the offset
    // of 2 from its neighbours on both axes.
    SeamAvoidable::Layers layers{SeamLayer({{Rectangle(0, 0, 20, 20), Rectangle(1, 1, 19, 19),
                                         Rectangle(2, 2, 18, 18), Rectangle(3, 3, 17, 17)}})};
    f.seams.ApplySeamAvoidance(layers, ToolpathType::boundary);
    ProfileList const& group = *layers[0]->GetToolpathGeometry()[0];
    ExpectSeamPoint(group.GetAt(0)->StartPt(), 0, 0);
    for (int64_t i = 1; i < group.Size(); ++i)
    {
        VectorEnt const s = group.GetAt(i)->StartPt();
        // Moving the start must cut the pass open and join it again, so it still has to end where
        // it begins.
        EXPECT_TRUE(group.GetAt(i)->IsClosed(1e-5)) << i;
        for (int64_t j = 0; j < i; ++j)
        {
            VectorEnt const q = group.GetAt(j)->StartPt();
            // Two starts are far enough apart when they differ by more than the offset in x or in
            // y. This is a test against a square, not against a distance.
            EXPECT_TRUE(std::fabs(q.x - s.x) > 2.0 || std::fabs(q.y - s.y) > 2.0) << i << " near " << j;
        }
    }
    // The layer's starts are recorded.
    ASSERT_EQ(f.seams.StartHistory().size(), 1u);
    EXPECT_EQ(f.seams.StartHistory().front().Size(), 4);
}

TEST(SeamAvoidable, ShortClosedPassMovesAThirdClockwiseAtEveryCall)
{
    SeamFixture f(2.0);
    // Length 4, below five bead widths; counter-clockwise from (5, 5), so clockwise runs up its left side.
    SeamAvoidable::Layers layers{SeamLayer({{Rectangle(0, 0, 20, 20), Rectangle(5, 5, 6, 6)}})};
    f.seams.ApplySeamAvoidance(layers, ToolpathType::boundary);
    // A third of the length is 4/3: 1 up the left side to (5, 6), then 1/3 along the top.
    ExpectSeamPoint(SeamPass(*layers[0], 0, 1).StartPt(), 5 + 1.0 / 3.0, 6);
    f.seams.ApplySeamAvoidance(layers, ToolpathType::boundary);
    // From there another 4/3 runs 2/3 to the corner (6, 6) and 2/3 down the right side.
    ExpectSeamPoint(SeamPass(*layers[0], 0, 1).StartPt(), 6, 6 - 2.0 / 3.0);
    // The long first pass stays put on both calls, so the second call does not take the starts of
    // the first for a seam below.
    ExpectSeamPoint(SeamPass(*layers[0], 0, 0).StartPt(), 0, 0);
}

TEST(SeamAvoidable, FirstPassStartsOneOffsetClockwiseFromTheSeamBelow)
{
    SeamFixture f(2.0);
    SeamAvoidable::Layers layers{SeamLayer({{Rectangle(0, 0, 10, 10, 0)}}),
                                 SeamLayer({{Rectangle(0, 0, 10, 10, 1)}})};
    f.seams.ApplySeamAvoidance(layers, ToolpathType::boundary);
    VectorEnt const start = SeamPass(*layers[1], 0, 0).StartPt();
    // Distance is measured from the seam below after lifting it to this layer's height. The
    // tolerance allows for a start set slightly beyond the offset.
    EXPECT_NEAR(start.Distance(VectorEnt(0, 0, 1)), 2.0, 2e-5);
    EXPECT_NEAR(start.x, 0.0, 1e-9);
    EXPECT_GT(start.y, 0.0); // clockwise from the corner
    EXPECT_NEAR(start.z, 1.0, 1e-12);
    // The length is unchanged, since the pass is begun elsewhere and not reshaped.
    EXPECT_NEAR(SeamPass(*layers[1], 0, 0).GetLength(), 40.0, 1e-9);
    // The second layer takes its place from the seam below and so leaves the counter alone.
    EXPECT_EQ(f.seams.m_fallbackThirds, 1);
}

TEST(SeamAvoidable, OpenGroupsAdvanceTheFallbackAndAreRecorded)
{
    SeamFixture f(2.0);
    Profile const open = strategytest::Polyline({{0, 0, 1}, {10, 0, 1}, {10, 10, 1}});
    Profile const other = strategytest::Polyline({{20, 0, 1}, {30, 0, 1}});
    SeamAvoidable::Layers layers{SeamLayer({{Rectangle(0, 0, 10, 10, 0)}}), SeamLayer({{open}, {other}}),
                                 SeamLayer({{Rectangle(0, 0, 10, 10, 2)}})};
    f.seams.ApplySeamAvoidance(layers, ToolpathType::boundary);
    // Open passes have fixed ends, so their starts stay where they are.
    ExpectSeamPoint(SeamPass(*layers[1], 0, 0).StartPt(), 0, 0);
    ExpectSeamPoint(SeamPass(*layers[1], 1, 0).StartPt(), 20, 0);
    // 1 -> 2 -> 0 over the two open groups; the closed pass of the third layer has no closed seam below, so
    // it falls back by 0 thirds and the counter goes on to 1.
    ExpectSeamPoint(SeamPass(*layers[2], 0, 0).StartPt(), 0, 0);
    EXPECT_EQ(f.seams.m_fallbackThirds, 1);
    ASSERT_EQ(f.seams.StartHistory().size(), 3u);
    // Open starts are recorded too, one for each group in the order of the groups.
    ExpectSeamPoint(f.seams.StartHistory()[1].GetAt(1), 20, 0);
}

TEST(SeamAvoidable, EmptyLayerIsSkipped)
{
    SeamFixture f(2.0);
    auto empty = std::make_shared<LayerGeometry>();
    // An empty layer, a null pointer and a layer of fill type stand between the two boundary
    // layers. They must neither stop the run nor break the link between those two.
    SeamAvoidable::Layers layers{SeamLayer({{Rectangle(0, 0, 10, 10, 0)}}), empty, nullptr,
                                 SeamLayer({{Rectangle(0, 0, 10, 10, 3)}}, ToolpathType::fill),
                                 SeamLayer({{Rectangle(0, 0, 10, 10, 4)}})};
    f.seams.ApplySeamAvoidance(layers, ToolpathType::boundary);
    // Placed against the first layer; the layer of another type is left alone.
    EXPECT_NEAR(SeamPass(*layers[4], 0, 0).StartPt().Distance(VectorEnt(0, 0, 4)), 2.0, 2e-5);
    ExpectSeamPoint(SeamPass(*layers[3], 0, 0).StartPt(), 0, 0);
    // Two of the five layers took part, and skipped ones leave no entry behind.
    EXPECT_EQ(f.seams.StartHistory().size(), 2u);
}

TEST(SeamAvoidable, InnerPassesAvoidTheStartsOfTheLastThreeLayersOnly)
{
    // The inner pass of the last layer starts where the first layer's inner pass started; the other layers'
    // inner passes lie elsewhere. Only while the first layer is within the window does it move.
    for (int layerCount : {4, 5})
    {
        SeamFixture f(2.0);
        SeamAvoidable::Layers layers;
        for (int i = 0; i < layerCount; ++i)
        {
            double const z = i;
            bool const atTheSpot = i == 0 || i == layerCount - 1;
            Profile const inner = atTheSpot ? Rectangle(20, 20, 30, 30, z) : Rectangle(5, 25, 15, 35, z);
            layers.push_back(SeamLayer({{Rectangle(0, 0, 40, 40, z), inner}}));
        }
        f.seams.ApplySeamAvoidance(layers, ToolpathType::boundary);
        VectorEnt const start = SeamPass(*layers.back(), 0, 1).StartPt();
        bool const moved = start.Distance(VectorEnt(20, 20, layerCount - 1)) > 1e-6;
        EXPECT_EQ(moved, layerCount == 4) << layerCount;
        // Entries older than three layers are dropped, so the history does not grow with the part.
        EXPECT_EQ(f.seams.StartHistory().size(), 3u);
    }
}

TEST(SeamAvoidable, CornerCheckRejectsAStartAtACorner)
{
    for (bool check : {false, true})
    {
        SeamAvoidableParams params;
        // With an offset of 1, the start at (10, 10) is far from the outer one at (0, 0). If it
        // moves, the corner check is the reason.
        params.SetSeamAvoidanceOffset(1.0);
        SeamAvoidable seams(params, 1.0, false, false);
        if (check)
            seams.EnableCornerStartCheck();
        // Clockwise, so the corner at its start turns the way the check looks for.
        Profile inner = Rectangle(10, 10, 18, 18);
        inner.Reverse();
        SeamAvoidable::Layers layers{SeamLayer({{Rectangle(0, 0, 40, 40), inner}})};
        seams.ApplySeamAvoidance(layers, ToolpathType::boundary);
        // The inner pass is 32 long, so a third is 32/3: 8 up the left side to (10, 18) and 8/3
        // along the top.
        VectorEnt const start = SeamPass(*layers[0], 0, 1).StartPt();
        if (check)
            ExpectSeamPoint(start, 10 + 8.0 / 3.0, 18); // the fallback third, clockwise
        else
            ExpectSeamPoint(start, 10, 10);
    }
}

TEST(SeamAvoidable, RadialLayersAreComparedAsAnglesAndRestored)
{
    SeamAvoidableParams params;
    params.SetSeamAvoidanceOffset(2.0);
    // The third constructor argument switches on the radial mode, in which z acts as the radius
    // and y is divided by it. At z 2 the height of 20 becomes 10, the same as in the first layer.
    SeamAvoidable seams(params, 1.0, true, false);
    // The second layer lies at twice the radius: its y runs twice as far per angle.
    SeamAvoidable::Layers layers{SeamLayer({{Rectangle(0, 0, 10, 10, 1)}}),
                                 SeamLayer({{Rectangle(0, 0, 10, 20, 2)}})};
    seams.ApplySeamAvoidance(layers, ToolpathType::boundary);
    Profile const& pass = SeamPass(*layers[1], 0, 0);
    // Two units along the normalised y are four along the real one; the corners are back where they were.
    ExpectSeamPoint(pass.StartPt(), 0, 4.00002, 1e-6);
    // The scaling for the comparison has to be undone afterwards, or the pass would come back with
    // half its height.
    EXPECT_NEAR(pass.MaxPt().y, 20.0, 1e-9);
    EXPECT_NEAR(pass.MinPt().y, 0.0, 1e-9);
    EXPECT_TRUE(pass.IsClosed(1e-5));
}
