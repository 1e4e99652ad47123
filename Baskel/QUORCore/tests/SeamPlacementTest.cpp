#include "Baskel/QUORCore/Engines/QUORSeamPlacement.h"
#include "Baskel/Strategies/TpLineEntity.h"

#include "Baskel/tests/StrategyTestSupport.h"

#include <gtest/gtest.h>

using strategytest::Polyline;
using namespace QUORSeamPlacement;

namespace
{
// The 100 x 50 rectangle at z, entities bottom, right, top, left, as toolpath lines.
std::shared_ptr<Profile> Rectangle100x50(double z)
{
    std::vector<VectorEnt> const p{{0, 0, z}, {100, 0, z}, {100, 50, z}, {0, 50, z}, {0, 0, z}};
    auto profile = std::make_shared<Profile>();
    for (std::size_t i = 1; i < p.size(); ++i)
        profile->Add(std::make_shared<TpLineEntity>(p[i - 1], p[i], 6, 1111, 1));
    return profile;
}

LayerGeometries TenLayers(std::vector<std::shared_ptr<Profile>>& profiles)
{
    LayerGeometries layers(10);
    for (int i = 0; i < 10; ++i)
    {
        auto list = std::make_shared<ProfileList>();
        profiles.push_back(Rectangle100x50(i));
        list->Add(profiles.back());
        layers[static_cast<std::size_t>(i)].push_back(list);
    }
    return layers;
}

void ExpectClosedAt(Profile const& profile, VectorEnt const& at)
{
    EXPECT_NEAR(profile.StartPt().x, at.x, 1e-9);
    EXPECT_NEAR(profile.StartPt().y, at.y, 1e-9);
    EXPECT_NEAR(profile.EndPt().x, at.x, 1e-9);
    EXPECT_NEAR(profile.EndPt().y, at.y, 1e-9);
    EXPECT_NEAR(profile.GetLength(), 300.0, 1e-9);
}
} // namespace

TEST(QUORSeamPlacement, StartGoesToTheMiddleOfTheLastLongestRun)
{
    auto profile = Rectangle100x50(0);
    StartMove const move = MoveStartToLongestStraightRun(*profile, SeamTolerance(true));
    EXPECT_TRUE(move.moved);
    EXPECT_NEAR(move.runLength, 100.0, 1e-9);
    // Of the two 100 long sides the top one is met last.
    ExpectClosedAt(*profile, {50, 50, 0});
    EXPECT_EQ(profile->Size(), 5);
    // The pieces keep their toolpath data.
    for (auto const& ent : profile->Entities())
        EXPECT_NE(dynamic_cast<TpLineEntity const*>(ent.get()), nullptr);
}

TEST(QUORSeamPlacement, RunsCrossTheClosingPointAndTheOldStartHeals)
{
    // A house shape starting in the middle of its 70 long bottom, which is one run across the closing point:
    // the middle of that run is at x = 35, and the two bottom pieces meeting at the old start are joined.
    Profile profile =
        Polyline({{30, 0, 0}, {70, 0, 0}, {70, 20, 0}, {35, 40, 0}, {0, 20, 0}, {0, 0, 0}}, true);
    StartMove const move = MoveStartToLongestStraightRun(profile, SeamTolerance(true));
    EXPECT_TRUE(move.moved);
    EXPECT_NEAR(move.runLength, 70.0, 1e-9);
    EXPECT_NEAR(profile.StartPt().x, 35.0, 1e-9);
    EXPECT_NEAR(profile.StartPt().y, 0.0, 1e-9);
    EXPECT_NEAR(profile.EndPt().x, 35.0, 1e-9);
    // One piece appended, one joined away.
    EXPECT_EQ(profile.Size(), 6);
    EXPECT_NEAR(profile.GetLength(), 70.0 + 20.0 + 2.0 * std::hypot(35.0, 20.0) + 20.0, 1e-9);
}

TEST(QUORSeamPlacement, AMiddleOnAJointOrJustPastItSplitsThereAndCloses)
{
    // A trapezoid whose 200 long bottom, its longest run, is two lines meeting at (100, 0), or a hair past
    // it; the start is on the bottom's first line.
    struct Case
    {
        char const* name;
        double joint;
        double firstLength, lastLength;
    } const cases[] = {
        // The first line ends on the middle: it is left as an empty piece at the start and the whole line
        // closes the profile.
        {"middle on the joint", 100.0, 0.0, 100.0},
        // The joint two hundred-millionths short of the middle: the second line is cut at the middle and its
        // piece of that length closes the profile.
        {"middle just past the joint", 100.0 - 2e-8, 100.0, 2e-8},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Profile profile =
            Polyline({{0, 0, 0}, {c.joint, 0, 0}, {200, 0, 0}, {180, 100, 0}, {20, 100, 0}}, true);
        double const length = profile.GetLength();
        StartMove const move = MoveStartToLongestStraightRun(profile, SeamTolerance(true));
        EXPECT_TRUE(move.moved);
        EXPECT_NEAR(move.runLength, 200.0, 1e-9);
        ASSERT_EQ(profile.Size(), 6);
        EXPECT_NEAR(profile.StartPt().x, 100.0, 1e-9);
        EXPECT_EQ(profile.StartPt().y, 0.0);
        EXPECT_EQ(profile.StartPt(), profile.EndPt());
        EXPECT_NEAR(profile.Entities().front()->Length(), c.firstLength, 1e-6);
        EXPECT_NEAR(profile.Entities().back()->Length(), c.lastLength, 1e-12);
        EXPECT_NEAR(profile.GetLength(), length, 1e-9);
    }
}

TEST(QUORSeamPlacement, TheOldStartHealsOnlyWherePiecesRunOnTheSameWay)
{
    // A 100 square with a spike 30 high on its top, the profile starting at the spike's tip: the pieces that
    // ended and began at the old start run up and back down the spike. Their sine is 0, so joining them
    // whenever it is small would make the spike one line of no length and drop 60 of the path; the spike
    // stays.
    Profile profile = Polyline({{50, 130, 0},
                                {50, 100, 0},
                                {0, 100, 0},
                                {0, 0, 0},
                                {100, 0, 0},
                                {100, 100, 0},
                                {50, 100, 0},
                                {50, 130, 0}});
    ASSERT_EQ(profile.Size(), 7);
    StartMove const move = MoveStartToLongestStraightRun(profile, SeamTolerance(true));
    ASSERT_TRUE(move.moved);
    // Of the three sides of 100 the right one is met last.
    EXPECT_NEAR(profile.StartPt().x, 100.0, 1e-9);
    EXPECT_NEAR(profile.StartPt().y, 50.0, 1e-9);
    EXPECT_EQ(profile.Size(), 8);
    EXPECT_NEAR(profile.GetLength(), 460.0, 1e-9);
    bool tip = false;
    for (auto const& ent : profile.Entities())
        tip = tip || ent->EndPt().Distance(VectorEnt(50, 130, 0)) < 1e-9;
    EXPECT_TRUE(tip);

    // Pieces running on the same way at the old start are one line again.
    Profile straight = Polyline({{30, 0, 0}, {70, 0, 0}, {70, 20, 0}, {0, 20, 0}, {0, 0, 0}}, true);
    ASSERT_TRUE(MoveStartToLongestStraightRun(straight, SeamTolerance(true)).moved);
    EXPECT_EQ(straight.Size(), 5);
}

TEST(QUORSeamPlacement, AProfileOfNoLengthKeepsItsPoint)
{
    // Three lines of no length: the longest run has length 0, and its middle taken as 0 / 0 along a line of
    // no length would be a point that is not a number.
    Profile point = Polyline({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}});
    ASSERT_EQ(point.Size(), 3);
    StartMove const move = MoveStartToLongestStraightRun(point, SeamTolerance(true));
    EXPECT_TRUE(move.moved);
    EXPECT_EQ(move.start, VectorEnt(1, 2, 3));
    for (auto const& ent : point.Entities())
    {
        EXPECT_EQ(ent->StartPt(), VectorEnt(1, 2, 3));
        EXPECT_EQ(ent->EndPt(), VectorEnt(1, 2, 3));
    }
}

TEST(QUORSeamPlacement, OnlyClosedProfilesOfThreeOrMoreEntities)
{
    Profile open = Polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    EXPECT_FALSE(MoveStartToLongestStraightRun(open, 0.004).moved);
    Profile two = Polyline({{0, 0, 0}, {10, 0, 0}, {0, 0, 0}});
    EXPECT_FALSE(MoveStartToLongestStraightRun(two, 0.004).moved);
    EXPECT_EQ(open.StartPt().x, 0.0);
}

TEST(QUORSeamPlacement, SeamsAreReusedLayerAfterLayerWhileTheyFit)
{
    struct Case
    {
        char const* name;
        double offset;
    };
    // Offset 0: the record of the layer below qualifies (50 to both run ends, needed 0 + 0.5 x 100) and the
    // seam is reused; offset 1: it does not (50 < 51) and every layer chooses the middle of its longest run
    // anew, which is the same point.
    for (Case const& c : std::vector<Case>{{"reused", 0.0}, {"chosen anew", 1.0}})
    {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<Profile>> profiles;
        LayerGeometries layers = TenLayers(profiles);
        AvoidCornerStartsForLayers(layers, c.offset, true, SeamTolerance(true));
        for (int i = 0; i < 10; ++i)
        {
            Profile const& p = *profiles[static_cast<std::size_t>(i)];
            ExpectClosedAt(p, {50, 50, 0});
            EXPECT_NEAR(p.StartPt().z, i, 1e-12);
            // The reused seam rotates the top side to the front and closes with a piece of it.
            EXPECT_EQ(p.Size(), 5) << i;
        }
    }
}

TEST(QUORSeamPlacement, ASeamOffThePathIsNotReused)
{
    // Layer 2 is narrower: the seam of layer 1 at (50, 50) is not on it, so it gets its own at (40, 40).
    std::vector<std::shared_ptr<Profile>> profiles;
    LayerGeometries layers(2);
    profiles.push_back(Rectangle100x50(0));
    profiles.push_back(
        std::make_shared<Profile>(Polyline({{0, 0, 1}, {80, 0, 1}, {80, 40, 1}, {0, 40, 1}}, true)));
    for (std::size_t i = 0; i < 2; ++i)
    {
        auto list = std::make_shared<ProfileList>();
        list->Add(profiles[i]);
        layers[i].push_back(list);
    }
    AvoidCornerStartsForLayers(layers, 0.0, true, SeamTolerance(true));
    EXPECT_NEAR(profiles[1]->StartPt().x, 40.0, 1e-9);
    EXPECT_NEAR(profiles[1]->StartPt().y, 40.0, 1e-9);
}

TEST(QUORSeamPlacement, ASeamReusedOnTheStartClosesWithAPieceOfNoLength)
{
    // Layer 2 already starts at the seam of layer 1, the middle of its top side, which is two lines there:
    // the seam is reused, and the closing line from the last entity's end to the new start has no length. It
    // is appended all the same, so every profile that takes a reused seam ends with its closing line.
    std::vector<std::shared_ptr<Profile>> profiles;
    LayerGeometries layers(2);
    profiles.push_back(Rectangle100x50(0));
    profiles.push_back(std::make_shared<Profile>(
        Polyline({{50, 50, 1}, {0, 50, 1}, {0, 0, 1}, {100, 0, 1}, {100, 50, 1}, {50, 50, 1}})));
    for (std::size_t i = 0; i < 2; ++i)
    {
        auto list = std::make_shared<ProfileList>();
        list->Add(profiles[i]);
        layers[i].push_back(list);
    }
    AvoidCornerStartsForLayers(layers, 0.0, true, SeamTolerance(true));
    Profile const& second = *profiles[1];
    ASSERT_EQ(second.Size(), 6);
    EXPECT_EQ(second.StartPt(), VectorEnt(50, 50, 1));
    EXPECT_EQ(second.Entities().back()->Length(), 0.0);
    EXPECT_EQ(second.Entities().back()->GetLevel(), 1111);
    EXPECT_EQ(second.Entities().back()->GetColor(), 6);
}
