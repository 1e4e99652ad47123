#include "Baskel/Strategies/Fill/ContouredBridgingStrategy.h"
#include "Baskel/Strategies/Fill/ExtensionFillBridgingStrategy.h"
#include "Baskel/Strategies/Fill/FillLineEnt.h"
#include "Baskel/Strategies/Fill/StraightBridgingStrategy.h"

#include "Baskel/tests/StrategyTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using strategytest::Rectangle;

namespace
{
double const pi = std::numbers::pi;

Profile Row(double x0, double x1, double y)
{
    Profile p;
    p.Add(std::shared_ptr<ProfileEnt>(
        std::make_shared<FillLineEnt>(LineEnt(VectorEnt(x0, y, 0), VectorEnt(x1, y, 0), 6, 1111))));
    return p;
}

// Straight bridges as the fill makes them for bead 1 and overlap 0.5 of 0.75: rows 0.2375 to 0.75 apart.
StraightBridgingStrategy Straight(BridgeableParams const& params, double radiusRatio = 0.0,
                                  double minAngleDeg = 44.0, ProfileList const& coverage = ProfileList())
{
    return StraightBridgingStrategy(params, coverage, 1.0, 0.25, 0.75, radiusRatio, minAngleDeg * pi / 180.0);
}
} // namespace

TEST(FillBridgingStrategy, ChoosesTheBridgeLine)
{
    BridgeableParams params(true);
    StraightBridgingStrategy strategy(params, ProfileList(), 1.0, 0.5, 1.5, 0.0, 44.0 * pi / 180.0);
    EXPECT_DOUBLE_EQ(strategy.MinRowGap(), 0.475);
    EXPECT_DOUBLE_EQ(strategy.GetMaximumBridgeDistance(), 1.515);

    Profile current = Row(0, 10, 0);
    Profile next = Row(10, 0, 1);
    bool currentRight = false, nextRight = false, same = false;
    double angle = 0.0;
    LineEnt bridge;
    LineEnt const reversedCandidate(current.EndPt(), next.EndPt(), 6, 1111);
    LineEnt const asIs(current.EndPt(), next.StartPt(), 6, 1111);
    ASSERT_TRUE(strategy.InitializeBridgeVariables(currentRight, current, nextRight, next, same,
                                                   reversedCandidate, asIs, angle, bridge));
    EXPECT_NEAR(angle, pi / 2.0, 1e-12);
    EXPECT_EQ(bridge.EndPt(), VectorEnt(10, 1, 0));
    EXPECT_FALSE(same);
    EXPECT_EQ(next.StartPt(), VectorEnt(10, 1, 0));

    // Both running right: the end-to-end candidate is taken and next reversed.
    Profile sameWay = Row(0, 10, 1);
    same = false;
    LineEnt const endToEnd(current.EndPt(), sameWay.EndPt(), 6, 1111);
    LineEnt const endToStart(current.EndPt(), sameWay.StartPt(), 6, 1111);
    ASSERT_TRUE(strategy.InitializeBridgeVariables(currentRight, current, nextRight, sameWay, same, endToEnd,
                                                   endToStart, angle, bridge));
    EXPECT_FALSE(same);
    EXPECT_EQ(sameWay.StartPt(), VectorEnt(10, 1, 0));

    // A rise of exactly the largest gap is refused; exactly the stored smallest gap is taken.
    for (auto [rise, taken] : {std::pair{1.5, false}, std::pair{0.475, true}})
    {
        Profile up = Row(10, 0, rise);
        same = false;
        LineEnt const a(current.EndPt(), up.EndPt(), 6, 1111), b(current.EndPt(), up.StartPt(), 6, 1111);
        EXPECT_EQ(strategy.InitializeBridgeVariables(currentRight, current, nextRight, up, same, a, b, angle,
                                                     bridge),
                  taken)
            << rise;
    }
}

TEST(FillBridgingStrategy, AdjustFillLinesToTheBridge)
{
    BridgeableParams params(true);
    auto strategy = Straight(params);
    auto bridgeAt = [](double x, double y0, double y1)
    {
        auto b = std::make_shared<Profile>();
        b->Add(BridgeLineEnt(LineEnt(VectorEnt(x, y0, 0), VectorEnt(x, y1, 0), 6, 1111)));
        return b;
    };
    // Beyond the end of current: a connecting fill line; before it: current is shortened.
    Profile current = Row(0, 10, 0), next = Row(10, 0, 0.5);
    ASSERT_TRUE(strategy.AdjustFillLines(current, bridgeAt(10.3, 0, 0.5), next));
    ASSERT_EQ(current.Size(), 2);
    EXPECT_NEAR(current.Entities()[1]->Length(), 0.3, 1e-12);
    EXPECT_TRUE(std::dynamic_pointer_cast<FillLineEnt>(current.Entities()[1]));
    EXPECT_EQ(next.StartPt(), VectorEnt(10.3, 0.5, 0));

    Profile shorter = Row(0, 10, 0), other = Row(10, 0, 0.5);
    ASSERT_TRUE(strategy.AdjustFillLines(shorter, bridgeAt(9.7, 0, 0.5), other));
    ASSERT_EQ(shorter.Size(), 1);
    EXPECT_EQ(shorter.EndPt(), VectorEnt(9.7, 0, 0));
    EXPECT_EQ(other.StartPt(), VectorEnt(9.7, 0.5, 0));

    // A bridge that does not start on current's row changes nothing.
    Profile untouched = Row(0, 10, 0), after = Row(10, 0, 0.5);
    EXPECT_FALSE(strategy.AdjustFillLines(untouched, bridgeAt(10, 0.1, 0.5), after));
    EXPECT_EQ(untouched.EndPt(), VectorEnt(10, 0, 0));
}

TEST(StraightBridgingStrategy, AtAndBeyondItsLimits)
{
    BridgeableParams params(true);
    auto strategy = Straight(params);
    struct Case
    {
        char const* what;
        Profile current, next;
        bool bridged;
    };
    Case const cases[] = {
        {"neighbouring rows", Row(0, 10, 0), Row(10, 0, 0.5), true},
        {"rows at the largest gap", Row(0, 10, 0), Row(10, 0, 0.75), false},
        {"rows below the smallest gap", Row(0, 10, 0), Row(10, 0, 0.2), false},
        {"fill line shorter than a bead", Row(0, 0.9, 0), Row(0.9, 0, 0.5), false},
        {"fill lines one bead long", Row(0, 1, 0), Row(1, 0, 0.5), true},
        {"too slanted", Row(0, 10, 0), Row(10.6, 0, 0.5), false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto const bridge = strategy.CreateTestBridge(c.current, c.next, Profile(), ProfileList());
        EXPECT_EQ(bridge != nullptr, c.bridged);
        if (bridge)
        {
            ASSERT_EQ(bridge->Size(), 1);
            EXPECT_TRUE(std::dynamic_pointer_cast<BridgeLineEnt>(bridge->Entities()[0]));
        }
    }

    // With a radius ratio the bridge gets two fillets tangent to the rows.
    auto rounded = Straight(params, 0.4);
    auto const filleted = rounded.CreateTestBridge(Row(0, 10, 0), Row(10, 0, 0.5), Profile(), ProfileList());
    ASSERT_TRUE(filleted);
    ASSERT_EQ(filleted->Size(), 3);
    EXPECT_TRUE(std::dynamic_pointer_cast<BridgeArcEnt>(filleted->Entities()[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<BridgeArcEnt>(filleted->Entities()[2]));
    EXPECT_NEAR(static_cast<ArcEnt const&>(*filleted->Entities()[0]).Radius(), 0.2, 1e-9);

    // A bridge crossing the outline of earlier material must be within 22.5 degrees of the perpendicular.
    ProfileList coverage;
    coverage.Add(Rectangle(-5, 0.25, 11, 5));
    auto covered = Straight(params, 0.0, 20.0, coverage);
    EXPECT_TRUE(covered.CreateTestBridge(Row(0, 10, 0), Row(10.1, 0, 0.5), Profile(), ProfileList()));
    EXPECT_FALSE(covered.CreateTestBridge(Row(0, 10, 0), Row(10.4, 0, 0.5), Profile(), ProfileList()));
    LineEnt const touching(VectorEnt(10.05, -1, 0), VectorEnt(10.05, 0.25, 0), 6, 1111);
    EXPECT_FALSE(covered.CheckFillLineAgainstPreviousSurfaceCoverage(touching));
}

TEST(ContouredBridgingStrategy, FollowsTheContourBetweenSparseRows)
{
    BridgeableParams params(true);
    ProfileList contours;
    contours.Add(Rectangle(0, 0, 10, 10));
    // Rows 2 apart, both ending on the contour's right edge: the walk runs up the edge.
    ContouredBridgingStrategy strategy(params, contours, ProfileList(), 1.0, 2.0, 0.5, 1.0, 25.0, 0.0, 0.0);
    auto const bridge = strategy.CreateTestBridge(Row(0, 10, 2), Row(10, 0, 4), Profile(), ProfileList());
    ASSERT_TRUE(bridge);
    EXPECT_EQ(bridge->StartPt(), VectorEnt(10, 2, 0));
    EXPECT_EQ(bridge->EndPt(), VectorEnt(10, 4, 0));
    for (auto const& ent : bridge->Entities())
        EXPECT_NEAR(ent->XMin(), 10.0, 1e-9);

    // Rows as far apart as the row step, or a straight link longer than the longest walk: no bridge.
    EXPECT_FALSE(strategy.CreateTestBridge(Row(0, 10, 2), Row(10, 0, 4.01), Profile(), ProfileList()));
    ContouredBridgingStrategy shortWalk(params, contours, ProfileList(), 1.0, 2.0, 0.5, 1.0, 1.5, 0.0, 0.0);
    EXPECT_FALSE(shortWalk.CreateTestBridge(Row(0, 10, 2), Row(10, 0, 4), Profile(), ProfileList()));

    // Fill already placed across the path refuses the bridge.
    ProfileList placed;
    placed.Add(strategytest::Polyline({{9, 3, 0}, {11, 3, 0}}));
    EXPECT_FALSE(strategy.CreateTestBridge(Row(0, 10, 2), Row(10, 0, 4), Profile(), placed));

    // Length along a closed profile, both ways round.
    Profile const& square = *contours[0];
    EXPECT_NEAR(LengthAlongProfile(square, 0, 0.5, 1, 0.5, true), 10.0, 1e-12);
    EXPECT_NEAR(LengthAlongProfile(square, 0, 0.5, 1, 0.5, false), 30.0, 1e-12);
    EXPECT_NEAR(LengthAlongProfile(square, 1, 0.6, 1, 0.2, true), 36.0, 1e-12);
    EXPECT_EQ(LengthAlongProfile(square, 0, 0.5, 7, 0.5, true), 0.0);
}

TEST(ExtensionFillBridgingStrategy, PerpendicularBridgesAndPassExtensions)
{
    ExtensionBridgeableParams params(true);
    ProfileList boundaries;
    boundaries.Add(Rectangle(-1, -1, 11, 3));
    auto make = [&](double matching)
    {
        return ExtensionFillBridgingStrategy(params, false, ProfileList(), boundaries, 1.0, 0.5, 2.0,
                                             matching, false, 0.5, 0.0, 0.5, 0.0);
    };
    auto strategy = make(0.0);
    auto const bridge = strategy.CreateTestBridge(Row(0, 10, 0), Row(10, 0, 1), Profile(), ProfileList());
    ASSERT_TRUE(bridge);
    EXPECT_EQ(bridge->StartPt(), VectorEnt(10.5, 0, 0));
    EXPECT_EQ(bridge->EndPt(), VectorEnt(10.5, 1, 0));

    // The outer end decides where the bridge stands; the matching limit refuses ends too far apart.
    auto const outer = strategy.CreateTestBridge(Row(0, 10, 0), Row(9, 0, 1), Profile(), ProfileList());
    ASSERT_TRUE(outer);
    EXPECT_NEAR(outer->StartPt().x, 10.5, 1e-12);
    EXPECT_FALSE(make(1.0).CreateTestBridge(Row(0, 10, 0), Row(9, 0, 1), Profile(), ProfileList()));
    EXPECT_TRUE(make(1.5).CreateTestBridge(Row(0, 10, 0), Row(9, 0, 1), Profile(), ProfileList()));

    // Rows on one level, more than a bead apart or lines under a quarter bead: no bridge.
    EXPECT_FALSE(strategy.CreateTestBridge(Row(0, 10, 0), Row(10, 0, 1e-6), Profile(), ProfileList()));
    EXPECT_FALSE(strategy.CreateTestBridge(Row(0, 10, 0), Row(10, 0, 1.1), Profile(), ProfileList()));
    EXPECT_FALSE(strategy.CreateTestBridge(Row(0, 0.2, 0), Row(0.2, 0, 1), Profile(), ProfileList()));

    // After linking, passes grow by the extension plus the fillet radius at both ends.
    ExtensionFillBridgingStrategy rounded(params, false, ProfileList(), boundaries, 1.0, 0.5, 2.0, 0.0, false,
                                          0.5, 0.2, 0.5, 0.0);
    ProfileList passes;
    passes.Add(strategytest::Polyline({{0, 0, 0}, {10, 0, 0}}));
    rounded.ApplyPostLinkingBridgeOperations(passes);
    EXPECT_EQ(passes[0]->StartPt(), VectorEnt(-0.7, 0, 0));
    EXPECT_EQ(passes[0]->EndPt(), VectorEnt(10.7, 0, 0));
}

TEST(StraightBridgingStrategy, TurnsTheNextLineRoundWithoutChangingIt)
{
    BridgeableParams params(true);
    auto strategy = Straight(params, 0.4);
    // A next row of two lines, running the same way as the current one.
    Profile twoLines;
    twoLines.Add(std::shared_ptr<ProfileEnt>(
        std::make_shared<FillLineEnt>(LineEnt(VectorEnt(0, 0.5, 0), VectorEnt(4, 0.5, 0), 6, 1111))));
    twoLines.Add(std::shared_ptr<ProfileEnt>(
        std::make_shared<FillLineEnt>(LineEnt(VectorEnt(4, 0.5, 0), VectorEnt(10, 0.5, 0), 6, 1111))));
    struct Case
    {
        char const* what;
        Profile current, next;
        VectorEnt lineStart, lineEnd;
    };
    // One after another, so that each bridge is made after one that turned its next line round or did not.
    Case const cases[] = {
        {"next running the same way", Row(0, 10, 0), Row(0, 10, 0.5), VectorEnt(10, 0, 0), VectorEnt(10, 0.5, 0)},
        {"next running back", Row(0, 10, 1), Row(10, 0, 1.5), VectorEnt(10, 1, 0), VectorEnt(10, 1.5, 0)},
        {"next of two lines", Row(0, 10, 0), twoLines, VectorEnt(10, 0, 0), VectorEnt(10, 0.5, 0)},
        {"to the left", Row(10, 2, 2), Row(10, 2, 2.5), VectorEnt(2, 2, 0), VectorEnt(2, 2.5, 0)},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        VectorEnt const nextStart = c.next.StartPt(), nextEnd = c.next.EndPt();
        auto const bridge = strategy.CreateTestBridge(c.current, c.next, Profile(), ProfileList());
        ASSERT_TRUE(bridge);
        ASSERT_EQ(bridge->Size(), 3);
        // The fillets join the rows to the bridge's line, which runs from the current end to the next's.
        EXPECT_LT(bridge->StartPt().Distance(c.lineStart), 0.2 + 1e-9);
        EXPECT_LT(bridge->EndPt().Distance(c.lineEnd), 0.2 + 1e-9);
        EXPECT_NEAR(bridge->StartPt().y, c.lineStart.y, 1e-9);
        EXPECT_NEAR(bridge->EndPt().y, c.lineEnd.y, 1e-9);
        // The profiles handed in are left as they were.
        EXPECT_EQ(c.next.StartPt(), nextStart);
        EXPECT_EQ(c.next.EndPt(), nextEnd);
    }
}

