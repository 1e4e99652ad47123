/*
 * Checks how leads are added to a segment that holds a single move from a to b. The helpers build
 * the lead lengths and the segment, AddLeads then fills leadIns and leadOuts on that segment, and
 * the tests compare the end points with values worked out by hand. Straight leads extend the move
 * along its own line, while rotary leads follow a circle about Z. Since AddLeads adds to what the
 * segment already holds, the order of calls matters.
 */
#include "Baskel/Features/Leadable.h"

#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using tptest::ExpectNear;

namespace
{
// Adds only a constructor, so the AddLeads calls below run the code of Leadable itself.
class LeadStrategy : public Leadable
{
public:
    LeadStrategy(LeadableParams const& params, bool rotary) : Leadable(params, rotary) {}
};

LeadableParams Lengths(double in, double out)
{
    LeadableParams params(true);
    params.SetLeadInLength(in);
    params.SetLeadOutLength(out);
    return params;
}

std::shared_ptr<TpSegment> LeadSegment(VectorEnt const& a, VectorEnt const& b)
{
    auto segment = std::make_shared<TpSegment>(nullptr, PassTypeFlag::boundaryPass);
    // The tool vector is tilted but of unit length (0.36 + 0.64 = 1), so a lead that took a plain
    // vertical vector instead of the move's would be noticed.
    segment->contourMoves.push_back(tptest::Move(a, b, tptest::Speed(10.0), VectorEnt(0, 0.6, 0.8)));
    return segment;
}
} // namespace

TEST(Leads, StraightLeadsContinueTheFirstAndLastMoves)
{
    LeadableParams const params = Lengths(1.0, 2.0);
    LeadStrategy strategy(params, false);
    auto segment = LeadSegment({0, 0, 0}, {10, 0, 0});
    // Differs from the move's speed of 10, which shows that leads take the settings passed in and
    // not those of the move.
    auto const settings = tptest::Speed(20.0);
    strategy.AddLeads(*segment, settings, PassTypeFlag::fillPass);

    ASSERT_EQ(segment->leadIns.size(), 1u);
    ExpectNear(segment->leadIns[0]->Geometry().StartPt(), {-1, 0, 0});
    ExpectNear(segment->leadIns[0]->Geometry().EndPt(), {0, 0, 0});
    ASSERT_EQ(segment->leadOuts.size(), 1u);
    ExpectNear(segment->leadOuts[0]->Geometry().StartPt(), {10, 0, 0});
    ExpectNear(segment->leadOuts[0]->Geometry().EndPt(), {12, 0, 0});
    // The lowest bit is set once a lead-out exists; without leads the whole value stays 0, as the
    // last test checks.
    EXPECT_EQ(segment->TypesOfLeadOut() & 1, 1);
    for (auto const* lead : {segment->leadIns[0].get(), segment->leadOuts[0].get()})
    {
        EXPECT_TRUE(lead->isFeedMove);
        EXPECT_EQ(lead->controllerParams, settings);
        ExpectNear(lead->toolVector, {0, 0.6, 0.8});
        EXPECT_EQ(lead->Geometry().GetLevel(), 1111);
        EXPECT_EQ(lead->Geometry().GetColor(), 6);
    }

    // A second call continues from the first leads.
    strategy.AddLeads(*segment, settings, PassTypeFlag::fillPass);
    // Leads are kept in the order they were added, not the order of travel: leadIns[1] runs from
    // -2 to -1 and so comes before leadIns[0] on the path.
    ASSERT_EQ(segment->leadIns.size(), 2u);
    ExpectNear(segment->leadIns[1]->Geometry().StartPt(), {-2, 0, 0});
    ExpectNear(segment->leadIns[1]->Geometry().EndPt(), {-1, 0, 0});
    ASSERT_EQ(segment->leadOuts.size(), 2u);
    ExpectNear(segment->leadOuts[1]->Geometry().StartPt(), {12, 0, 0});
    ExpectNear(segment->leadOuts[1]->Geometry().EndPt(), {14, 0, 0});
}

TEST(Leads, RotaryLeadsTurnAboutZAwayFromTheMove)
{
    LeadableParams const params = Lengths(1.0, 1.0);
    LeadStrategy strategy(params, true);
    auto segment = LeadSegment({10, 0, 3}, {10, 5, 3});
    strategy.AddLeads(*segment, nullptr, PassTypeFlag::boundaryPass);
    ASSERT_EQ(segment->leadIns.size(), 1u);
    // The lead length is measured along the arc: 1.0 at radius 10 is a turn of 0.1 radians, taken
    // backwards because the move sets off towards +y.
    ExpectNear(segment->leadIns[0]->Geometry().StartPt(), {10 * std::cos(0.1), -10 * std::sin(0.1), 3});
    ExpectNear(segment->leadIns[0]->Geometry().EndPt(), {10, 0, 3});
    // The lead-out leaves (10, 5) turning on about Z, away from the move's start.
    double const r = std::hypot(10.0, 5.0);
    // The radius at the end of the move is about 11.18, not 10, so the same length of 1.0 turns
    // only about 0.089 radians from there.
    double const a = std::atan2(5.0, 10.0) + 1.0 / r;
    ASSERT_EQ(segment->leadOuts.size(), 1u);
    ExpectNear(segment->leadOuts[0]->Geometry().EndPt(), {r * std::cos(a), r * std::sin(a), 3});

    // On the Z axis there is no circle to follow.
    auto onAxis = LeadSegment({0, 0, 0}, {0, 0, 5});
    // The turn is length divided by radius, which has no value at radius 0.
    strategy.AddLeads(*onAxis, nullptr, PassTypeFlag::boundaryPass);
    EXPECT_TRUE(onAxis->leadIns.empty());
    EXPECT_TRUE(onAxis->leadOuts.empty());
}

TEST(Leads, ZeroLengthsOrNoMovesChangeNothing)
{
    LeadableParams const off = Lengths(0.0, 0.0);
    LeadStrategy strategy(off, false);
    auto segment = LeadSegment({0, 0, 0}, {10, 0, 0});
    strategy.AddLeads(*segment, nullptr, PassTypeFlag::boundaryPass);
    EXPECT_TRUE(segment->leadIns.empty());
    EXPECT_TRUE(segment->leadOuts.empty());
    EXPECT_EQ(segment->TypesOfLeadOut(), 0);

    LeadableParams const on = Lengths(1.0, 1.0);
    LeadStrategy withLeads(on, false);
    // The lengths are non-zero here, so the lists stay empty only because there is no first or
    // last move to continue.
    TpSegment empty(nullptr, PassTypeFlag::boundaryPass);
    withLeads.AddLeads(empty, nullptr, PassTypeFlag::boundaryPass);
    EXPECT_TRUE(empty.leadIns.empty());
    EXPECT_TRUE(empty.leadOuts.empty());
}
