/*
 * Checks the free functions that rework fill paths: cutting bridge arcs into chords, putting the
 * lines of one profile in place of an entity of another, and straightening nearly level lines. The
 * functions change the profile or list they are given, so the tests build an input, make the call
 * and then inspect that same object. Joins matter throughout, because an entity that is cut,
 * inserted, moved or dropped must still meet its neighbours.
 */
#include "Baskel/QUORCore/Strategies/QUORFillPaths.h"
#include "Baskel/Strategies/Fill/FillLineEnt.h"
#include "Baskel/tests/StrategyTestSupport.h"
#include "Baskel/tests/ToolpathTestSupport.h"

#include <gtest/gtest.h>

#include <numbers>

namespace
{
using strategytest::Polyline;
constexpr double Pi = std::numbers::pi;

// One shared instance, so comparing pointers shows that a chord holds this very controller and not
// an equal copy.
std::shared_ptr<ControllerParams> const g_bridgeController = std::make_shared<strategytest::TestController>();

// An arc of radius 1 with non-zero values, so one lost in the conversion would not pass for zero.
// With centre (10, 1), start -Pi/2 and sweep Pi/2 it runs from (10, 0) to (11, 1).
std::shared_ptr<BridgeArcEnt> BridgeArc(VectorEnt const& centre, double startAngle, double sweep)
{
    auto arc = std::make_shared<BridgeArcEnt>(ArcEnt(1.0, centre, startAngle, sweep));
    arc->SetPassNumber(7);
    arc->SetTag(3);
    arc->SetBridgeValue(0.25);
    arc->SetController(g_bridgeController);
    return arc;
}

// Compares neighbours only; the seam from the last entity back to the first is not looked at.
void ExpectEndsMeet(Profile const& profile)
{
    for (int64_t i = 1; i < profile.Size(); ++i)
        EXPECT_LT(profile.Entities()[i - 1]->EndPt().Distance(profile.Entities()[i]->StartPt()), 1e-9)
            << "between entities " << i - 1 << " and " << i;
}

// A U-turn of two bridge arcs between two fill lines.
std::shared_ptr<Profile> BridgedPath()
{
    auto path = std::make_shared<Profile>();
    path->Add(std::make_shared<LineEnt>(VectorEnt(0, 0, 0), VectorEnt(10, 0, 0), 6, 1111));
    path->Add(BridgeArc(VectorEnt(10, 1, 0), -Pi / 2.0, Pi / 2.0));
    path->Add(BridgeArc(VectorEnt(10, 1, 0), 0.0, Pi / 2.0));
    path->Add(std::make_shared<LineEnt>(VectorEnt(10, 2, 0), VectorEnt(0, 2, 0), 6, 1111));
    return path;
}
} // namespace

TEST(BridgeArcChords, BridgeArcsInARowBecomeConnectedChordsThatKeepTheBridgeValues)
{
    auto const path = BridgedPath();
    LinearizeBridgeArcs(path, 0.01);

    ASSERT_GT(path->Size(), 4);
    for (auto const& ent : path->Entities())
        EXPECT_EQ(ent->Type(), EntType::Line);
    ExpectEndsMeet(*path);
    tptest::ExpectNear(path->StartPt(), VectorEnt(0, 0, 0));
    tptest::ExpectNear(path->EndPt(), VectorEnt(0, 2, 0));
    for (int64_t i = 1; i + 1 < path->Size(); ++i)
    {
        // Type() reports Line for fill lines and chords alike; the cast is what tells a chord
        // apart.
        auto const* chord = dynamic_cast<BridgeLineEnt const*>(path->Entities()[i].get());
        ASSERT_NE(chord, nullptr) << "entity " << i;
        EXPECT_EQ(chord->PassNumber(), 7);
        EXPECT_EQ(chord->Tag(), 3);
        EXPECT_EQ(chord->Kind(), 0);
        EXPECT_EQ(chord->BridgeValue(), 0.25);
        EXPECT_EQ(chord->Controller(), g_bridgeController);
        // BridgeArc sets neither level nor colour; the expected 1111 and 6 are the values
        // BridgedPath gives its fill lines.
        EXPECT_EQ(chord->GetLevel(), 1111);
        EXPECT_EQ(chord->GetColor(), 6);
        // Every chord lies on the unit circle about the turn's centre at both ends.
        EXPECT_NEAR(chord->StartPt().Distance(VectorEnt(10, 1, 0)), 1.0, 1e-9);
        EXPECT_NEAR(chord->EndPt().Distance(VectorEnt(10, 1, 0)), 1.0, 1e-9);
    }
}

TEST(BridgeArcChords, PlainArcsAndUnlinearisableBridgeArcsStay)
{
    auto path = std::make_shared<Profile>();
    path->Add(std::make_shared<ArcEnt>(1.0, VectorEnt(0, 0, 0), 0.0, Pi / 2.0));
    LinearizeBridgeArcs(path, 0.01);
    ASSERT_EQ(path->Size(), 1);
    EXPECT_EQ(path->Entities()[0]->Type(), EntType::Arc);

    // A tolerance the arc cannot be cut at keeps the bridge instead of dropping it.
    auto const bridged = BridgedPath();
    LinearizeBridgeArcs(bridged, 1e-9);
    EXPECT_EQ(bridged->Size(), 4);
    // A null path must simply be accepted; the test passes here if the call returns.
    LinearizeBridgeArcs(nullptr, 0.01);
}

TEST(BridgeArcChords, TooFineATolerancePutsNothingInTheList)
{
    // Starts with a line already in the list, so finding it empty afterwards shows that a failed
    // call also clears earlier contents.
    std::vector<std::shared_ptr<ProfileEnt>> lines{std::make_shared<LineEnt>()};
    EXPECT_FALSE(LinearizeBridgeArc(*BridgeArc(VectorEnt(0, 0, 0), 0.0, Pi), 1e-9, lines));
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(LinearizeBridgeArc(*BridgeArc(VectorEnt(0, 0, 0), 0.0, Pi), 0.01, lines));
    EXPECT_GT(lines.size(), 1u);
}

TEST(EntityReplacement, IndexDecidesWhereTheEntitiesGo)
{
    // result is the expected return value; starts lists the start points of the target's entities
    // after the call, so its length is also the expected count.
    struct Case
    {
        char const* name;
        int64_t index;
        bool emptyTarget;
        int result;
        std::vector<VectorEnt> starts;
    };
    // Target: (0,0)-(1,0)-(2,0)-(3,0); replacement: two lines from (5,5).
    std::vector<Case> const cases{
        {"negative index", -2, false, -1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}},
        {"inside", 1, false, 1, {{0, 0, 0}, {1, 0, 0}, {6, 5, 0}, {7, 5, 0}}},
        {"past the end", 9, false, 1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {6, 5, 0}}},
        {"empty target", 0, true, 1, {{5, 5, 0}, {6, 5, 0}}},
    };
    for (auto const& c : cases)
    {
        Profile target = c.emptyTarget ? Profile() : Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
        // Built anew for each case, since inserted entities are shared with the target and joining
        // moves them. Index 1 replaces (1,0)-(2,0): the first inserted line then starts at (1,0)
        // instead of (5,5), and the line after the pair starts at (7,5) instead of (2,0).
        Profile const replacement = Polyline({{5, 5, 0}, {6, 5, 0}, {7, 5, 0}});
        EXPECT_EQ(ReplaceEntityWithProfile(target, c.index, replacement), c.result) << c.name;
        ASSERT_EQ(target.Size(), static_cast<int64_t>(c.starts.size())) << c.name;
        // Every entity after the first starts where the previous one ends.
        for (size_t i = 0; i < c.starts.size(); ++i)
            tptest::ExpectNear(target.Entities()[i]->StartPt(), c.starts[i]);
        ExpectEndsMeet(target);
    }
}

TEST(EntityReplacement, InsertedEntitiesAreSharedNotCloned)
{
    Profile target = Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    Profile const replacement = Polyline({{1, 0, 0}, {1.5, 1, 0}, {2, 0, 0}});
    ReplaceEntityWithProfile(target, 1, replacement);
    ASSERT_EQ(target.Size(), 3);
    EXPECT_EQ(target.Entities()[1], replacement.Entities()[0]);
    EXPECT_EQ(target.Entities()[2], replacement.Entities()[1]);
}

namespace
{
// A closed quadrilateral whose bottom edge rises 0.05 over 10; counter-clockwise unless reversed.
Profile SlopedBottom(bool clockwise)
{
    Profile p = Polyline({{0, 0, 0}, {10, 0.05, 0}, {10, 5, 0}, {0, 5, 0}}, true);
    if (clockwise)
        p.Reverse();
    return p;
}

// Finds the edge by height, because reversing changes its index; the other edges reach y = 5. Null
// if no edge lies wholly below y = 1.
std::shared_ptr<ProfileEnt> BottomEdge(Profile const& p)
{
    for (auto const& e : p.Entities())
        if (std::max(e->StartPt().y, e->EndPt().y) < 1.0)
            return e;
    return nullptr;
}
} // namespace

TEST(FillLineStraightening, NearlyLevelLineTakesTheHeightItsSenseAndTheFlagChoose)
{
    // The bottom edge is eligible: it is longer than ten steps (10 against 1.0) and slopes about
    // 0.29 degrees, under the 2 degrees allowed.
    double const step = 0.1, angle = 2.0 * Pi / 180.0;
    struct Case
    {
        bool clockwise;
        bool flag;
        // Height expected at both ends: the higher one, 0.05, without the flag and the lower one,
        // 0.0, with it, whichever way the edge runs.
        double level;
    };
    // Counter-clockwise the bottom edge runs towards +x, clockwise towards -x.
    std::vector<Case> const cases{
        {false, false, 0.05}, {false, true, 0.0}, {true, false, 0.05}, {true, true, 0.0}};
    for (auto const& c : cases)
    {
        Profile p = SlopedBottom(c.clockwise);
        EXPECT_EQ(StraightenFillLines(p, step, angle, c.flag), 1);
        ASSERT_EQ(p.Size(), 4);
        auto const bottom = BottomEdge(p);
        ASSERT_TRUE(bottom);
        EXPECT_NEAR(bottom->StartPt().y, c.level, 1e-12) << "clockwise " << c.clockwise << " flag " << c.flag;
        EXPECT_NEAR(bottom->EndPt().y, c.level, 1e-12);
        // The neighbours followed, so the boundary stays closed and continuous.
        EXPECT_TRUE(p.IsContinuous(1e-9, true));
    }
}

TEST(FillLineStraightening, ShortOrSteepLinesKeepTheirSlope)
{
    double const step = 0.1, angle = 2.0 * Pi / 180.0;
    // Not longer than ten steps along x, and steeper than the angle tolerance.
    for (VectorEnt const end : {VectorEnt(0.5, 0.05, 0), VectorEnt(2.0, 0.09, 0)})
    {
        // The first end lies 0.5 along x, under the ten steps of 1.0; the second lies 2.0 along x
        // but rises at about 2.6 degrees.
        Profile p = Polyline({{0, 0, 0}, end, {end.x, 3, 0}});
        StraightenFillLines(p, step, angle, false);
        ASSERT_EQ(p.Size(), 2);
        tptest::ExpectNear(p.Entities()[0]->EndPt(), end);
    }
}

TEST(FillLineStraightening, LinesShorterThanTheStepAreDroppedAndTheGapClosed)
{
    // The middle line is 0.05 long, half the step. Once it is gone the last line is drawn back to
    // start at (0, 5) while its end stays.
    Profile p = Polyline({{0, 0, 0}, {0, 5, 0}, {0.03, 5.04, 0}, {3, 8, 0}});
    StraightenFillLines(p, 0.1, 2.0 * Pi / 180.0, false);
    ASSERT_EQ(p.Size(), 2);
    tptest::ExpectNear(p.Entities()[1]->StartPt(), VectorEnt(0, 5, 0));
    tptest::ExpectNear(p.Entities()[1]->EndPt(), VectorEnt(3, 8, 0));
}

TEST(FillLineStraightening, LevelNeighboursMerge)
{
    Profile open = Polyline({{0, 0, 0}, {5, 0, 0}, {9, 0, 0}});
    StraightenFillLines(open, 0.1, 2.0 * Pi / 180.0, false);
    ASSERT_EQ(open.Size(), 1);
    tptest::ExpectNear(open.StartPt(), VectorEnt(0, 0, 0));
    tptest::ExpectNear(open.EndPt(), VectorEnt(9, 0, 0));

    // Across the seam of a closed boundary: the last line and the first join.
    Profile closed = Polyline({{5, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}, true);
    // The last line (0,0)-(5,0) and the first, (5,0)-(10,0), become one, so five lines turn into
    // four and the joined one stands at the back of the list.
    StraightenFillLines(closed, 0.1, 2.0 * Pi / 180.0, false);
    ASSERT_EQ(closed.Size(), 4);
    EXPECT_TRUE(closed.IsContinuous(1e-9, true));
    tptest::ExpectNear(closed.Entities().back()->StartPt(), VectorEnt(0, 0, 0));
    tptest::ExpectNear(closed.Entities().back()->EndPt(), VectorEnt(10, 0, 0));
}
