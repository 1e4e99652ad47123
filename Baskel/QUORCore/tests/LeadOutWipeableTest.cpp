#include "Baskel/QUORCore/Features/LeadOutWipeable.h"
#include "Baskel/QUORCore/tests/LargeFormatLayerFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lftest;
using tptest::ExpectNear;

namespace
{
// A bead through the points, then a lead-out of the given moves, a retract straight up from the lead-out's
// end, bead width 2.
std::shared_ptr<TpSegment> WipeBead(std::vector<VectorEnt> const& points,
                                std::vector<std::pair<VectorEnt, VectorEnt>> leads,
                                int kinds = LeadOutWipeable::LeadOutAdded)
{
    auto segment = Segment(points, false);
    segment->closeTolerance = 2.0;
    TpMovementList moves;
    for (auto const& [a, b] : leads)
        moves.push_back(tptest::Move(a, b));
    segment->SetLeadOuts(moves, kinds);
    VectorEnt const end = leads.back().second;
    segment->retractMove = tptest::Move(end, end + VectorEnt(0, 0, 10));
    return segment;
}

void Wipe(std::vector<std::shared_ptr<TpSegment>> segments)
{
    Layers layers{Layer(0, std::move(segments))};
    LeadOutWipeable().WipeLeadOuts(layers);
}

void ExpectUnchanged(TpSegment const& seg, VectorEnt const& end, int kinds)
{
    ExpectNear(seg.leadOuts.back()->Geometry().EndPt(), end);
    ExpectNear(seg.retractMove->Geometry().StartPt(), end);
    EXPECT_EQ(seg.TypesOfLeadOut(), kinds);
}

// Square bead that starts 3 above its end at the origin.
std::vector<VectorEnt> const square{{0, 3, 0}, {0, 20, 0}, {20, 20, 0}, {20, 0, 0}, {0, 0, 0}};
} // namespace

TEST(LeadOutWipeable, TurnsTowardsThePathStartInReach)
{
    auto s = WipeBead(square, {{{0, 0, 0}, {5, 0, 0}}});
    Wipe({s});
    ExpectNear(s->leadOuts[0]->Geometry().StartPt(), {0, 0, 0});
    ExpectNear(s->leadOuts[0]->Geometry().EndPt(), {0, 5, 0});
    ExpectNear(s->retractMove->Geometry().StartPt(), {0, 5, 0});
    ExpectNear(s->retractMove->Geometry().EndPt(), {0, 5, 10});
    EXPECT_EQ(s->TypesOfLeadOut(), 0);
}

TEST(LeadOutWipeable, InitialLeadOutKeepsItsPlaceAndTheRestTurnsAboutItsEnd)
{
    auto s = WipeBead(square, {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {6, 0, 0}}},
                  LeadOutWipeable::LeadOutAdded | LeadOutWipeable::InitialLeadOutFirst);
    Wipe({s});
    ExpectNear(s->leadOuts[0]->Geometry().EndPt(), {1, 0, 0});
    VectorEnt const towards = VectorEnt(-1, 3, 0) * (5 / std::sqrt(10.0));
    ExpectNear(s->leadOuts[1]->Geometry().EndPt(), VectorEnt(1, 0, 0) + towards);
    ExpectNear(s->retractMove->Geometry().StartPt(), VectorEnt(1, 0, 0) + towards);
    EXPECT_EQ(s->TypesOfLeadOut(), LeadOutWipeable::InitialLeadOutFirst);
}

TEST(LeadOutWipeable, CasesWithoutATurn)
{
    double const a150 = 150.0 * TivuNum::Pi / 180.0;
    VectorEnt const behind(3 * std::cos(a150), 3 * std::sin(a150), 0);
    struct Case
    {
        char const* name;
        std::vector<VectorEnt> path;
        int kinds;
    };
    Case const cases[] = {
        // Closed: the start lies where the lead-out begins.
        {"closed", {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}, {0, 0, 0}}, 1},
        {"already adjusted", square, 1 | LeadOutWipeable::DirectionAdjusted},
        // The start needs a turn of 150 degrees.
        {"behind", {behind, behind + VectorEnt(0, -20, 0), {0, -20, 0}, {0, 0, 0}}, 1},
        // The lead-out is longer than the whole path.
        {"short path", {{-2, 1, 0}, {-2, 0, 0}, {0, 0, 0}}, 1},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto s = WipeBead(c.path, {{{0, 0, 0}, {5, 0, 0}}}, c.kinds);
        Wipe({s});
        ExpectUnchanged(*s, {5, 0, 0}, c.kinds);
    }
}

TEST(LeadOutWipeable, FallsBackToTheNearestLineOfAnEarlierPathInReach)
{
    auto earlier = Segment({{-10, 3, 0}, {10, 3, 0}}, false);
    auto s = WipeBead({{-20, 0, 0}, {0, 0, 0}}, {{{0, 0, 0}, {5, 0, 0}}});
    Wipe({earlier, s});
    ExpectNear(s->leadOuts[0]->Geometry().EndPt(), {0, 5, 0});
    ExpectNear(s->retractMove->Geometry().StartPt(), {0, 5, 0});
    EXPECT_EQ(s->TypesOfLeadOut(), 0);
}

// The earlier lines are those whose unbounded line passes in reach, however far their ends, among many lines
// of every direction out of reach: the first in path order closer than a bead width is wiped towards.
TEST(LeadOutWipeable, FindsTheFirstEarlierLineInReachAmongLinesOfEveryDirection)
{
    std::vector<VectorEnt> ring;
    for (int i = 0; i <= 200; ++i)
    {
        double const a = 2.0 * TivuNum::Pi * i / 200.0;
        ring.emplace_back(60.0 * std::cos(a), 60.0 * std::sin(a), 0.0);
    }
    auto const around = Segment(ring, false);
    auto const inReach = Segment({{30, -3.5, 0}, {40, -3.5, 0}}, false);
    auto const first = Segment({{40, 1.5, 0}, {50, 1.5, 0}}, false);
    auto const later = Segment({{30, -1, 0}, {35, -1, 0}}, false);
    auto s = WipeBead({{-20, 0, 0}, {0, 0, 0}}, {{{0, 0, 0}, {5, 0, 0}}});
    Wipe({around, inReach, first, later, s});
    ExpectNear(s->leadOuts[0]->Geometry().EndPt(), {0, 5, 0});
    ExpectNear(s->retractMove->Geometry().StartPt(), {0, 5, 0});
}

TEST(LeadOutWipeable, PrefersAPointOfTheOwnPathCloserThanABeadWidth)
{
    // The start is out of reach; the path passes 4 (ahead-left), 4 (straight ahead) and 1.5 (right) from the
    // lead-out start, all in reach and farther than half a bead width.
    auto s = WipeBead({{-20, 4, 0}, {4, 4, 0}, {4, -1.5, 0}, {-20, -1.5, 0}, {-20, 0, 0}, {0, 0, 0}},
                  {{{0, 0, 0}, {5, 0, 0}}});
    Wipe({s});
    ExpectNear(s->leadOuts[0]->Geometry().EndPt(), {0, -5, 0});
    ExpectNear(s->retractMove->Geometry().EndPt(), {0, -5, 10});
    EXPECT_EQ(s->TypesOfLeadOut(), 0);
}
