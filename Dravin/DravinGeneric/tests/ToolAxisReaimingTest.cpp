#include "Dravin/DravinGeneric/tests/ToolAxisFixtures.h"

#include <cmath>

using namespace toolaxistest;

namespace
{
using ApproachReaimingTest = ToolAxisFixture;

double const kDeg = std::numbers::pi / 180.0;

// The tool vector at the angle from +x towards +z.
VectorEnt Leaning(double degrees)
{
    return VectorEnt(std::cos(degrees * kDeg), 0.0, std::sin(degrees * kDeg));
}

std::shared_ptr<TpSegment> DepositionSegment(VectorEnt const& from, VectorEnt const& to, VectorEnt const& tool)
{
    auto segment = std::make_shared<TpSegment>(nullptr, PassTypeFlag::fillPass);
    segment->contourMoves.push_back(toolpathtest::Move(from, to, nullptr, true, tool));
    return segment;
}

std::shared_ptr<TpMovement> Rapid(VectorEnt const& from, VectorEnt const& to, bool feed = false)
{
    return toolpathtest::Move(from, to, nullptr, feed, VectorEnt(0.0, 0.0, 1.0));
}

double TotalLength(TpMovementList const& moves)
{
    double length = 0.0;
    for (auto const& move : moves)
        length += move->Geometry().Length();
    return length;
}
} // namespace

TEST_F(ApproachReaimingTest, ASingleApproachComesDownAlongTheTiltedVectorKeepingItsLength)
{
    Settings(ToolpathType::fill);
    VectorEnt const tv = Leaning(60.0); // 30 degrees off the vertical
    auto segment = DepositionSegment(VectorEnt(0, 0, 0), VectorEnt(10, 0, 0), tv);
    segment->approachMoves.push_back(Rapid(VectorEnt(0, 0, 5), VectorEnt(0, 0, 0)));
    Controller()->AdjustToolVectors(kOperation, {toolpathtest::Layer({segment})});

    TpMovement const& approach = *segment->approachMoves[0];
    ExpectVectorNear(approach.toolVector, tv, 0.0);
    ExpectVectorNear(approach.Geometry().StartPt(), tv * 5.0);
    ExpectVectorNear(approach.Geometry().EndPt(), VectorEnt(0, 0, 0), 0.0);
    EXPECT_NEAR(approach.Geometry().Length(), 5.0, 1e-12);
}

TEST_F(ApproachReaimingTest, ALevelMoveThenAPlungeMeetTheTiltedVectorAtTheLevelHeight)
{
    Settings(ToolpathType::fill);
    double const h = 4.0;
    for (double beta : {90.0, 60.0, 35.0})
    {
        SCOPED_TRACE(beta);
        VectorEnt const tv = Leaning(beta);
        auto earlier = DepositionSegment(VectorEnt(-20, 0, 0), VectorEnt(-10, 0, 0), tv);
        auto later = DepositionSegment(VectorEnt(0, 0, 0), VectorEnt(0, 10, 0), tv);
        later->approachMoves = {Rapid(VectorEnt(-10, 0, h), VectorEnt(0, 0, h)), Rapid(VectorEnt(0, 0, h), VectorEnt(0, 0, 0))};
        Controller()->AdjustToolVectors(kOperation, {toolpathtest::Layer({earlier, later})});

        TpMovementList const& a = later->approachMoves;
        ASSERT_EQ(a.size(), 2u);
        EXPECT_NEAR(a[1]->Geometry().Length(), h / std::sin(beta * kDeg), 1e-9);
        ExpectVectorNear(a[1]->Geometry().StartPt(), tv * (h / std::sin(beta * kDeg)));
        EXPECT_NEAR(a[1]->Geometry().StartPt().z, h, 1e-9);
        ExpectVectorNear(a[0]->Geometry().EndPt(), a[1]->Geometry().StartPt(), 0.0);
        // The level move starts where the previous segment ended, with its vector.
        ExpectVectorNear(a[0]->Geometry().StartPt(), VectorEnt(-10, 0, 0), 0.0);
        ExpectVectorNear(a[0]->toolVector, tv, 0.0);
        ExpectVectorNear(a[1]->toolVector, tv, 0.0);
    }
}

TEST_F(ApproachReaimingTest, AFeedPlungeAfterTwoLevelMovesReaimsTheLastTwo)
{
    Settings(ToolpathType::fill);
    double const h = 3.0;
    VectorEnt const tv = Leaning(45.0);
    for (bool feed : {true, false})
    {
        SCOPED_TRACE(feed);
        // The first segment of a run: the level test looks at the second approach move.
        auto segment = DepositionSegment(VectorEnt(0, 0, 0), VectorEnt(0, 10, 0), tv);
        segment->approachMoves = {Rapid(VectorEnt(-9, 0, h + 2), VectorEnt(-6, 0, h)), Rapid(VectorEnt(-6, 0, h), VectorEnt(-3, 0, h)),
                                  Rapid(VectorEnt(-3, 0, h), VectorEnt(0, 0, 0), feed)};
        Controller()->AdjustToolVectors(kOperation, {toolpathtest::Layer({segment})});

        TpMovementList const& a = segment->approachMoves;
        ASSERT_EQ(a.size(), 3u);
        VectorEnt const up(0, 0, 1);
        ExpectVectorNear(a[0]->toolVector, up, 0.0);
        ExpectVectorNear(a[1]->toolVector, feed ? tv : up, 0.0);
        ExpectVectorNear(a[2]->toolVector, tv, 0.0);
        // The plunge: sine of the level-to-plunge angle 1/sqrt(2) times that of the level-to-vector angle.
        double const plunge = std::hypot(3.0, h) / (std::sin(45.0 * kDeg) * std::sin(45.0 * kDeg));
        EXPECT_NEAR(a[2]->Geometry().Length(), plunge, 1e-9);
        ExpectVectorNear(a[2]->Geometry().StartPt(), tv * plunge);
        ExpectVectorNear(a[1]->Geometry().EndPt(), a[2]->Geometry().StartPt(), 0.0);
        if (feed)
        {
            // Re-aimed along the vector with the length it had once joined to the plunge.
            VectorEnt const direction = a[1]->Geometry().StartPt() - a[1]->Geometry().EndPt();
            EXPECT_NEAR(direction.Normalized().Dot(tv), 1.0, 1e-12);
        }
        else
            ExpectVectorNear(a[1]->Geometry().StartPt(), VectorEnt(-6, 0, h), 0.0);
        ExpectVectorNear(a[0]->Geometry().EndPt(), a[1]->Geometry().StartPt(), 0.0);
        ExpectVectorNear(a[0]->Geometry().StartPt(), VectorEnt(-9, 0, h + 2), 0.0);
    }
}

TEST_F(ApproachReaimingTest, ARisingApproachLeavesAlongThePreviousVectorAndDropsItsTemporaryCopy)
{
    VectorEnt const previous = Leaning(60.0);
    VectorEnt const tv = Leaning(80.0);
    for (int mode : {1, 3})
    {
        SCOPED_TRACE(mode);
        Settings(ToolpathType::fill).toolVectorMode = mode;
        // No fanning step small enough to split a move: what is left is the moves themselves.
        ASSERT_TRUE(five.SetIncAngle(180.0, false));
        auto earlier = DepositionSegment(VectorEnt(20, 0, 0), VectorEnt(30, 0, 0), previous);
        auto later = DepositionSegment(VectorEnt(32, 0, 5), VectorEnt(32, 10, 5), tv);
        later->approachMoves = {Rapid(VectorEnt(30, 0, 0), VectorEnt(30, 0, 5)), Rapid(VectorEnt(30, 0, 5), VectorEnt(32, 0, 5))};
        Controller()->AdjustToolVectors(kOperation, {toolpathtest::Layer({earlier, later})});

        TpMovementList const& a = later->approachMoves;
        ASSERT_EQ(a.size(), 2u);
        ExpectVectorNear(a[0]->toolVector, previous, 0.0);
        // Only outside radial work does the second move take the previous vector for the fanning.
        ExpectVectorNear(a[1]->toolVector, mode == 1 ? previous : tv, 0.0);
        ExpectVectorNear(a[0]->Geometry().StartPt(), VectorEnt(30, 0, 0), 0.0);
        // Mode 1 rises by the height along the vector's z, the radial mode by the radial distance of the rise
        // measured along the vector's length (here the move has no XY change: its rise is its height).
        double const scale = mode == 1 ? 5.0 / previous.z : 5.0 / previous.Length();
        ExpectVectorNear(a[0]->Geometry().EndPt(), VectorEnt(30, 0, 0) + previous * scale);
        ExpectVectorNear(a[1]->Geometry().StartPt(), a[0]->Geometry().EndPt(), 0.0);
        ExpectVectorNear(a[1]->Geometry().EndPt(), VectorEnt(32, 0, 5), 0.0);
    }
}

TEST_F(ApproachReaimingTest, RapidFanningTurnsTheApproachTowardsTheDepositionVectorAfterTheFirstSegment)
{
    Settings(ToolpathType::fill);
    ASSERT_TRUE(five.SetIncAngle(10.0, false));
    VectorEnt const previous(0, 0, 1);
    VectorEnt const tv = Leaning(50.0);
    auto earlier = DepositionSegment(VectorEnt(20, 0, 0), VectorEnt(30, 0, 0), previous);
    auto later = DepositionSegment(VectorEnt(32, 0, 5), VectorEnt(32, 10, 5), tv);
    later->approachMoves = {Rapid(VectorEnt(30, 0, 0), VectorEnt(30, 0, 5)), Rapid(VectorEnt(30, 0, 5), VectorEnt(32, 0, 5))};
    double const before = 5.0 + 2.0;
    Controller()->AdjustToolVectors(kOperation, {toolpathtest::Layer({earlier, later})});

    TpMovementList const& a = later->approachMoves;
    ASSERT_GT(a.size(), 2u);
    ExpectVectorNear(a.front()->toolVector, previous, 1e-12);
    // The pieces turn in steps of at most the increment, and nothing of the copy is left.
    for (std::size_t i = 1; i < a.size(); ++i)
        EXPECT_LE(a[i - 1]->toolVector.AngleBetween(a[i]->toolVector), 10.0 * kDeg + 1e-9);
    EXPECT_LT(a.back()->toolVector.AngleBetween(tv), 10.0 * kDeg + 1e-9);
    EXPECT_NEAR(TotalLength(a), before, 1e-9);
    ExpectVectorNear(a.back()->Geometry().EndPt(), VectorEnt(32, 0, 5), 1e-12);

    // The same approach in the first segment of a run is not fanned.
    auto first = DepositionSegment(VectorEnt(32, 0, 5), VectorEnt(32, 10, 5), tv);
    first->approachMoves = {Rapid(VectorEnt(30, 0, 0), VectorEnt(30, 0, 5)), Rapid(VectorEnt(30, 0, 5), VectorEnt(32, 0, 5))};
    Controller()->AdjustToolVectors(kOperation, {toolpathtest::Layer({first})});
    EXPECT_EQ(first->approachMoves.size(), 2u);
}

TEST_F(ApproachReaimingTest, TheRetractLeavesAlongTheLastVectorRisingAsMuchAsBefore)
{
    struct
    {
        int mode;
        VectorEnt from;
        VectorEnt to;
        double rise;
    } const cases[] = {
        {1, VectorEnt(10, 0, 0), VectorEnt(10, 0, 4), 4.0},
        {3, VectorEnt(10, 0, 0), VectorEnt(10, 0, 4), 4.0},  // no XY change: still the height
        {3, VectorEnt(10, 0, 0), VectorEnt(15, 0, 1), 5.0},  // radial
        {1, VectorEnt(10, 0, 0), VectorEnt(15, 0, 0), 0.0},
        {1, VectorEnt(10, 0, 3), VectorEnt(10, 0, 0), 3.0},  // a falling retract rises by its size
    };
    VectorEnt const tv = VectorEnt(1, 0, 1); // not a unit vector
    for (auto const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.rise);
        Settings(ToolpathType::fill).toolVectorMode = c.mode;
        auto segment = DepositionSegment(VectorEnt(0, 0, 0), VectorEnt(10, 0, 0), tv);
        segment->retractMove = Rapid(c.from, c.to);
        Controller()->AdjustToolVectors(kOperation, {toolpathtest::Layer({segment})});
        ExpectVectorNear(segment->retractMove->toolVector, tv, 0.0);
        ExpectVectorNear(segment->retractMove->Geometry().StartPt(), c.from, 0.0);
        ExpectVectorNear(segment->retractMove->Geometry().EndPt(), VectorEnt(10, 0, 0) + tv * (c.rise / tv.Length()));
    }
}

TEST_F(ApproachReaimingTest, ADownwardApproachFollowsTheVectorAndTheReversedSenseFlipsTheTest)
{
    VectorEnt const tv = Leaning(80.0);
    for (bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed);
        Settings(ToolpathType::fill).rotaryReversed = reversed;
        auto earlier = DepositionSegment(VectorEnt(-20, 0, 0), VectorEnt(-10, 0, 0), tv);
        auto later = DepositionSegment(VectorEnt(0, 0, 0), VectorEnt(10, 0, 0), tv);
        later->approachMoves = {Rapid(VectorEnt(0, 0, 9), VectorEnt(0, 0, 4)), Rapid(VectorEnt(0, 0, 4), VectorEnt(0, 0, 0))};
        Controller()->AdjustToolVectors(kOperation, {toolpathtest::Layer({earlier, later})});
        TpMovementList const& a = later->approachMoves;
        ASSERT_EQ(a.size(), 2u);
        if (!reversed)
        {
            // Each move along the vector, the first of the vector's own length.
            ExpectVectorNear(a[1]->Geometry().StartPt(), tv * 4.0);
            ExpectVectorNear(a[0]->Geometry().EndPt(), tv * 4.0);
            ExpectVectorNear(a[0]->Geometry().StartPt(), tv * 5.0);
            ExpectVectorNear(a[0]->toolVector, tv, 0.0);
        }
        else
        {
            // Falling counts as rising: the first move is lengthened along the vector by its 5 of height and
            // then starts where the previous segment ended.
            ExpectVectorNear(a[0]->Geometry().EndPt(), VectorEnt(0, 0, 9) + tv * (5.0 / tv.z));
            ExpectVectorNear(a[0]->Geometry().StartPt(), VectorEnt(-10, 0, 0), 0.0);
        }
        ExpectVectorNear(a[1]->toolVector, tv, 0.0);
    }
}
