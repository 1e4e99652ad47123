/*
 * Checks the moves that link one contour to the next: the retract after a segment, the approach
 * before the following one, and the first descent of a toolpath. Most tests build a segment of one
 * straight move, hand it to a free builder or to the Engine mix-in, and compare start, end and
 * feed flag of the result with points worked out by hand. The builders leave their result in the
 * segment itself, in retractMove or approachMoves. Direct moves follow the tool axis, radial ones
 * stay on a ray from the X axis, and rotary ones turn about it. The driver test joins both halves,
 * where retracts must exist before approaches are added.
 */
#include "Baskel/Features/Approachable.h"
#include "Baskel/Features/Retractable.h"

#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using tptest::ExpectNear;

namespace
{
VectorEnt const up(0.0, 0.0, 1.0);

// The one contour move is first and last at once, so approaches aim at a and retracts leave from b
// unless a lead-out follows. The moves built later are expected to share its controllerParams,
// which is why the tests compare with contourMoves[0].
std::shared_ptr<TpSegment> Segment(VectorEnt const& a, VectorEnt const& b, VectorEnt const& toolVector = up)
{
    auto segment = std::make_shared<TpSegment>(nullptr, PassTypeFlag::boundaryPass);
    segment->contourMoves.push_back(tptest::Move(a, b, tptest::Speed(100.0), toolVector));
    return segment;
}

// x is left out, so a turn that also travels along X still counts as keeping its radius.
double RadiusAboutX(VectorEnt const& p)
{
    return std::hypot(p.y, p.z);
}

VectorEnt StartOf(std::shared_ptr<TpMovement> const& move)
{
    return move->Geometry().StartPt();
}
VectorEnt EndOf(std::shared_ptr<TpMovement> const& move)
{
    return move->Geometry().EndPt();
}

// Every move a feature builds is a straight move on the features' level and colour, sharing the settings of
// the segment's move.
void ExpectFeatureMoves(TpMovementList const& moves, std::shared_ptr<ControllerParams> const& settings)
{
    for (auto const& move : moves)
    {
        // A failed assertion returns from this helper only; the calling test goes on. An empty
        // list passes, as it does for the direct approach that begins within 1e-5 of the start.
        ASSERT_NE(dynamic_cast<TpLinearMove*>(move.get()), nullptr);
        EXPECT_EQ(move->Geometry().GetLevel(), 1111);
        EXPECT_EQ(move->Geometry().GetColor(), 6);
        EXPECT_EQ(move->controllerParams, settings);
    }
}

// The approach moves as (start, end, feed) triples.
struct Step
{
    VectorEnt from;
    VectorEnt to;
    bool feed;
};

void ExpectSteps(TpMovementList const& moves, std::vector<Step> const& steps, char const* what)
{
    // The sizes are compared first because the loop indexes moves by the number of steps; a
    // mismatch returns before anything is read past the end.
    ASSERT_EQ(moves.size(), steps.size()) << what;
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        SCOPED_TRACE(::testing::Message() << what << ", move " << i);
        ExpectNear(StartOf(moves[i]), steps[i].from);
        ExpectNear(EndOf(moves[i]), steps[i].to);
        EXPECT_EQ(moves[i]->isFeedMove, steps[i].feed);
    }
}

// Two layers of two sections of two segments, the segments numbered 0 to 7 in order, each one move along X at
// the height of its layer.
struct Fixture
{
    Fixture()
    {
        for (int l = 0; l < 2; ++l)
        {
            auto layer = std::make_shared<TpLayer>();
            for (int s = 0; s < 2; ++s)
            {
                auto section = std::make_shared<TpSection>(ToolpathType::boundary);
                for (int g = 0; g < 2; ++g)
                {
                    // x is taken before push_back, so segment n runs from 10n to 10n + 5. Segment
                    // 5, for example, has l = 1, s = 0, g = 1 and runs from x 50 to 55 at height
                    // 1. The gap of 5 between neighbours gives the approaches a distance to cover.
                    double const x = 10.0 * static_cast<double>(segments.size());
                    segments.push_back(Segment(VectorEnt(x, 0, l), VectorEnt(x + 5, 0, l)));
                    section->Add(segments.back());
                }
                layer->Add(section);
            }
            layers.push_back(layer);
        }
    }
    std::vector<int> Retracted() const
    {
        std::vector<int> numbers;
        for (std::size_t i = 0; i < segments.size(); ++i)
        {
            if (segments[i]->retractMove)
                numbers.push_back(static_cast<int>(i));
        }
        return numbers;
    }

    std::vector<std::shared_ptr<TpLayer>> layers;
    // The same segments as in layers, but flat and in number order. Owning them here as well keeps
    // a segment and its number available after a test has cleared its section.
    std::vector<std::shared_ptr<TpSegment>> segments;
};

class Engine : public Retractable, public Approachable
{
public:
    // The clearance height is read from the retract parameters while the approach half is being
    // built, so a test that needs a certain clearance sets it before it makes the engine.
    Engine(RetractableParams& retract, ApproachableParams& approach, double layerHeight, double initialHeight,
           bool descendAlongToolAxis)
        : Retractable(retract, layerHeight), Approachable(approach, retract.ClearanceHeight(), initialHeight,
                                                          retract.clearanceIsAbsolute, descendAlongToolAxis)
    {
    }
};
} // namespace

TEST(Retracts, RuleChoosesTheSegments)
{
    struct Case
    {
        RetractRule rule;
        std::vector<int> retracted;
    };
    // Segments 0 to 3 form layer 0 and 4 to 7 layer 1, two to a section. A rule picks the last
    // segment of its unit: 3 and 7 end the layers, while 1, 3, 5 and 7 end the sections. Even off
    // keeps one retract, after the very last segment.
    Case const cases[] = {
        {RetractRule::off, {7}},
        {RetractRule::perSlice, {3, 7}},
        {RetractRule::perSection, {1, 3, 5, 7}},
        {RetractRule::perRapid, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (Case const& c : cases)
    {
        // A new fixture for each rule: retractMove stays set on a segment, so a shared one would
        // carry the picks of one rule into the next.
        Fixture fixture;
        RetractableParams params(true);
        params.retractRule = c.rule;
        params.clearanceIsAbsolute = true;
        params.SetClearanceHeight(20.0);
        ApproachableParams approach(true);
        Engine engine(params, approach, 0.5, 25.0, true);
        engine.AddRetracts(fixture.layers);
        EXPECT_EQ(fixture.Retracted(), c.retracted) << static_cast<int>(c.rule);
    }

    // Going back from the last layer, the first one with sections holds the only retract; null slots skip.
    Fixture fixture;
    // The list now ends with a layer without sections and a null one, so the search has to pass
    // both to reach segment 7. The null segment adds nothing to the count, which stays at 8.
    fixture.layers.push_back(std::make_shared<TpLayer>());
    fixture.layers.push_back(nullptr);
    fixture.layers[0]->Sections()[0]->Segments().push_back(nullptr);
    auto const chosen = Retractable::SegmentsToRetract(fixture.layers, RetractRule::off);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], fixture.segments[7].get());
    EXPECT_EQ(Retractable::SegmentsToRetract(fixture.layers, RetractRule::perRapid).size(), 8u);
}

TEST(Retracts, DirectAndRadialGeometry)
{
    VectorEnt const tilted(1.0, 0.0, 1.0);
    struct Case
    {
        char const* what;
        bool radial;
        bool absolute;
        double clearance;
        VectorEnt end; // of the contour move
        VectorEnt toolVector;
        bool made;
        // Compared only when made is true; the loop moves on to the next case before reading it
        // otherwise.
        VectorEnt retractEnd;
    };
    // An absolute clearance is a Z to reach along the tool vector: rising 15 on the (1, 0, 1) axis
    // also shifts x by 15. If the end already lies above it, the rise is 1.5 x 0.5 = 0.75, from 30
    // to 30.75. A level axis cannot gain height, so the clearance becomes a length along the
    // normalised vector: (2, 0, 0) with 20 ends at x 20, not 40.
    Case const cases[] = {
        {"absolute, from below", false, true, 20.0, {0, 0, 5}, up, true, {0, 0, 20}},
        {"absolute, from above: 1.5 layer heights", false, true, 20.0, {0, 0, 30}, up, true, {0, 0, 30.75}},
        {"absolute, tilted", false, true, 20.0, {0, 0, 5}, tilted, true, {15, 0, 20}},
        {"absolute, level tool axis", false, true, 20.0, {0, 0, 5}, {2, 0, 0}, true, {20, 0, 5}},
        {"relative", false, false, 3.0, {0, 0, 5}, up, true, {0, 0, 8}},
        {"relative, level tool axis", false, false, 3.0, {0, 0, 5}, {0, -1, 0}, true, {0, -3, 5}},
        {"relative, zero clearance", false, false, 0.0, {0, 0, 5}, up, false, {}},
        {"radial absolute keeps the ray", true, true, 8.0, {1, 3, 4}, up, true, {1, 6, 8}},
        {"radial absolute, from above", true, true, 2.0, {1, 3, 4}, up, true, {1, 3.5625, 4.75}},
        {"radial relative, tilted", true, false, 3.0, {0, 3, 4}, tilted, true, {3, 5.25, 7}},
        {"radial, level tool axis", true, true, 8.0, {1, 3, 4}, {1, 0, 0}, true, {9, 3, 4}},
        {"radial, at Z 0", true, true, 8.0, {1, 3, 0}, up, false, {}},
    };
    // The radial cases find the new Z in the same way and scale Y by the same ratio, which keeps
    // the point on its ray. From (3, 4) to Z 8 the factor is 2, giving (6, 8). With a clearance of
    // 2, below the end, Z becomes 4.75, the factor 1.1875 and Y 3.5625. An end at Z 0 has no such
    // ratio, so no move is made.
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto segment = Segment(c.end - VectorEnt(1, 0, 0), c.end, c.toolVector);
        if (c.radial)
            MakeRadialRetractForSegment(c.absolute, c.clearance, 0.5, *segment);
        else
            MakeDirectRetractForSegment(c.absolute, c.clearance, 0.5, *segment);
        ASSERT_EQ(segment->retractMove != nullptr, c.made);
        if (!c.made)
            continue;
        ExpectNear(StartOf(segment->retractMove), c.end);
        ExpectNear(EndOf(segment->retractMove), c.retractEnd, 1e-9);
        EXPECT_FALSE(segment->retractMove->isFeedMove);
        // The contour's tool vector is taken over with its length, (2, 0, 0) included, whereas the
        // rotary builder normalises it.
        ExpectNear(segment->retractMove->toolVector, c.toolVector);
        ExpectFeatureMoves({segment->retractMove}, segment->contourMoves[0]->controllerParams);
    }
}

TEST(Retracts, RelativeClearanceCountsWhatTheLeadOutRose)
{
    auto segment = Segment({0, 0, 5}, {1, 0, 5});
    // This rises from Z 5 to 7, and those 2 count towards a relative clearance. A clearance of 2
    // leaves nothing to climb; one of 5 leaves 3, so the retract runs from Z 7 to 10, which is 5
    // above the contour.
    segment->leadOuts.push_back(tptest::Move({1, 0, 5}, {2, 0, 7}));
    MakeDirectRetractForSegment(false, 2.0, 0.5, *segment);
    EXPECT_EQ(segment->retractMove, nullptr) << "the lead-out already rose the clearance";

    MakeDirectRetractForSegment(false, 5.0, 0.5, *segment);
    ASSERT_NE(segment->retractMove, nullptr);
    ExpectNear(StartOf(segment->retractMove), {2, 0, 7});
    ExpectNear(EndOf(segment->retractMove), {2, 0, 10});

    // A second retract starts where the first one ended and replaces it.
    auto const first = segment->retractMove;
    MakeDirectRetractForSegment(true, 20.0, 0.5, *segment);
    // first still owns the old move, so the new one cannot have been given its address and a
    // different pointer does mean a different move.
    ASSERT_NE(segment->retractMove, first);
    ExpectNear(StartOf(segment->retractMove), {2, 0, 10});
    ExpectNear(EndOf(segment->retractMove), {2, 0, 20});
}

TEST(Retracts, RotaryAlongTheToolAxisOrOutToTheClearanceRadius)
{
    // The length of 2 tells a distance from a multiple of the vector: a relative clearance of 3
    // goes from Z 5 to 8, not to 11. The primary tool vector comes out normalised, the secondary
    // keeps its length.
    VectorEnt const radial(0.0, 0.0, 2.0);
    auto relative = Segment({0, 0, 5}, {1, 0, 5}, radial);
    MakeRotaryRetractForSegment(false, 3.0, *relative);
    ASSERT_NE(relative->retractMove, nullptr);
    ExpectNear(EndOf(relative->retractMove), {1, 0, 8});
    ExpectNear(relative->retractMove->toolVector, up); // normalised
    ExpectNear(relative->retractMove->secondaryToolVector, radial);

    // For rotary retracts an absolute clearance is a radius about X, not a Z. (3, 4) lies at
    // radius 5, so reaching 10 doubles both to (6, 8) and leaves x at 1.
    auto outward = Segment({0, 0, 5}, {1, 3, 4}, VectorEnt(0, 3, 4));
    MakeRotaryRetractForSegment(true, 10.0, *outward);
    ASSERT_NE(outward->retractMove, nullptr);
    ExpectNear(EndOf(outward->retractMove), {1, 6, 8});

    // Already beyond the clearance radius: nothing new, but an existing retract gets the secondary vector.
    auto beyond = Segment({0, 0, 5}, {1, 3, 4}, VectorEnt(0, 3, 4));
    MakeRotaryRetractForSegment(true, 5.0, *beyond);
    EXPECT_EQ(beyond->retractMove, nullptr);
    // This move ends at (3, 5), about 5.83 from the axis and so past the clearance of 5. Its
    // geometry stays as it is and only the secondary tool vector is filled in.
    beyond->retractMove = tptest::Move({1, 3, 4}, {1, 3, 5}, nullptr, VectorEnt(0, 3, 4));
    MakeRotaryRetractForSegment(true, 5.0, *beyond);
    ExpectNear(EndOf(beyond->retractMove), {1, 3, 5});
    ExpectNear(beyond->retractMove->secondaryToolVector, {0, 3, 4});
}

TEST(Approaches, DirectCases)
{
    VectorEnt const start(0, 0, 0);
    VectorEnt const tilted(0.6, 0.0, 0.8);
    struct Case
    {
        char const* what;
        VectorEnt from;
        VectorEnt toolVector;
        double feedLength;
        std::vector<Step> steps;
    };
    // From above, the tool first travels to the line of descent and then goes down it, feeding
    // over the last feedLength. From a height of 10, a feed length of 0 gives one rapid descent,
    // 10 gives one fed descent, and 2 splits it at Z 2. From below, it rises straight to the
    // start's height before it crosses, and the crossing is dropped when the start is directly
    // overhead.
    Case const cases[] = {
        {"from within 1e-5", {5e-6, -5e-6, 9e-6}, up, 2.0, {}},
        {"same height", {5, 0, 0}, up, 2.0, {{{5, 0, 0}, start, false}}},
        {"above, all rapid",
         {5, 0, 10},
         up,
         0.0,
         {{{5, 0, 10}, {0, 0, 10}, false}, {{0, 0, 10}, start, false}}},
        {"above, all fed",
         {5, 0, 10},
         up,
         10.0,
         {{{5, 0, 10}, {0, 0, 10}, false}, {{0, 0, 10}, start, true}}},
        {"above, split",
         {5, 0, 10},
         up,
         2.0,
         {{{5, 0, 10}, {0, 0, 10}, false}, {{0, 0, 10}, {0, 0, 2}, false}, {{0, 0, 2}, start, true}}},
        // The split point lies on the descent along the tilted tool vector, never below the start.
        {"above, tilted",
         {5, 0, 10},
         tilted,
         1.0,
         {{{5, 0, 10}, {6, 0, 8}, false}, {{6, 0, 8}, {0.6, 0, 0.8}, false}, {{0.6, 0, 0.8}, start, true}}},
        {"below", {5, 2, -4}, up, 2.0, {{{5, 2, -4}, {5, 2, 0}, false}, {{5, 2, 0}, start, false}}},
        {"straight below", {0, 0, -4}, up, 2.0, {{{0, 0, -4}, start, false}}},
    };
    // On the tilted axis the height difference of 10 is laid off along the vector: 10 x (0.6, 0,
    // 0.8) = (6, 0, 8). The travel therefore ends at Z 8 instead of 10, and a feed length of 1
    // puts the split at (0.6, 0, 0.8).
    for (Case const& c : cases)
    {
        auto segment = Segment(start, {10, 0, 0}, c.toolVector);
        // The (1, 0, 0) passed in equals no tool vector of the table, so a move that took it in
        // place of the segment's own would fail the check below.
        MakeDirectApproachForSegment(c.from, VectorEnt(1, 0, 0), c.feedLength, *segment);
        ExpectSteps(segment->approachMoves, c.steps, c.what);
        ExpectFeatureMoves(segment->approachMoves, segment->contourMoves[0]->controllerParams);
        for (auto const& move : segment->approachMoves)
        {
            ExpectNear(move->toolVector, c.toolVector);
            // Holds for the rise from below too, since only ends are tested; the 1e-12 allows for
            // rounding.
            EXPECT_GE(EndOf(move).z, start.z - 1e-12) << c.what;
        }
    }
}

TEST(Approaches, MixInDescendsVerticallyOrAlongTheToolAxis)
{
    RetractableParams retract(true);
    ApproachableParams approach(true);
    approach.SetApproachFeedLength(1.0);
    VectorEnt const tilted(0.6, 0.0, 0.8);
    VectorEnt const start(0, 0, 0);

    // Both engines get the same tilted segment and the same from point. With the last argument
    // false the descent stays above the start, at x 0 from Z 10 to 1 to 0. With true it follows
    // the tool vector and gives the points of the free builder's tilted case.
    Engine vertical(retract, approach, 0.5, 25.0, false);
    auto segment = Segment(start, {10, 0, 0}, tilted);
    vertical.MakeApproachForSegment({5, 0, 10}, up, *segment);
    ExpectSteps(segment->approachMoves,
                {{{5, 0, 10}, {0, 0, 10}, false}, {{0, 0, 10}, {0, 0, 1}, false}, {{0, 0, 1}, start, true}},
                "vertical");

    Engine alongAxis(retract, approach, 0.5, 25.0, true);
    segment = Segment(start, {10, 0, 0}, tilted);
    alongAxis.MakeApproachForSegment({5, 0, 10}, up, *segment);
    ExpectSteps(
        segment->approachMoves,
        {{{5, 0, 10}, {6, 0, 8}, false}, {{6, 0, 8}, {0.6, 0, 0.8}, false}, {{0.6, 0, 0.8}, start, true}},
        "along the tool axis");

    // Unlike the free builder, a start at from still gets its move, and a rise always moves across.
    segment = Segment(start, {10, 0, 0});
    alongAxis.MakeApproachForSegment(start, up, *segment);
    ExpectSteps(segment->approachMoves, {{start, start, false}}, "at the start");
    segment = Segment(start, {10, 0, 0});
    alongAxis.MakeApproachForSegment({0, 0, -3}, up, *segment);
    ExpectSteps(segment->approachMoves, {{{0, 0, -3}, start, false}, {start, start, false}}, "from below");
}

TEST(Approaches, InitialDescentAlongTheToolAxis)
{
    struct Case
    {
        char const* what;
        double height;
        double feedLength;
        std::vector<Step> steps;
    };
    VectorEnt const s(1, 2, 3);
    // Height and feed length are distances from the start along the normalised tool vector: with
    // (0, 0, 2) and a height of 10 the first point is at Z 3 + 10 = 13, not 23, and feeding begins
    // at 3 + 2 = 5. If the height is less than the feed length, the fed move keeps its full
    // length, beginning at Z 5 although only 1 was asked for, and no rapid move precedes it.
    Case const cases[] = {
        {"rapid then fed", 10.0, 2.0, {{{1, 2, 13}, {1, 2, 5}, false}, {{1, 2, 5}, s, true}}},
        {"height below the feed length", 1.0, 2.0, {{{1, 2, 5}, s, true}}},
        {"no feed length", 10.0, 0.0, {{{1, 2, 13}, s, false}}},
    };
    for (Case const& c : cases)
    {
        auto segment = Segment(s, {5, 2, 3}, VectorEnt(0, 0, 2));
        segment->contourMoves[0]->secondaryToolVector = VectorEnt(1, 0, 0);
        MakeInitialDirectApproachForSegment(c.height, c.feedLength, *segment);
        ExpectSteps(segment->approachMoves, c.steps, c.what);
        // The test for empty guards front(), because a failed ExpectSteps does not end this test.
        if (!segment->approachMoves.empty() && !segment->approachMoves.front()->isFeedMove)
            ExpectNear(segment->approachMoves.front()->secondaryToolVector, {1, 0, 0});
    }

    RetractableParams retract(true);
    ApproachableParams approach(true);
    approach.SetApproachFeedLength(2.0);
    Engine engine(retract, approach, 0.5, 10.0, true);
    auto segment = Segment(s, {5, 2, 3});
    segment->contourMoves[0]->secondaryToolVector = VectorEnt(1, 0, 0);
    engine.MakeInitialApproachForSegment(*segment);
    ExpectSteps(segment->approachMoves, {{{1, 2, 13}, {1, 2, 5}, false}, {{1, 2, 5}, s, true}}, "mix-in");
    // The mix-in gives the first move up as secondary vector, where the free builder passed on the
    // contour's (1, 0, 0).
    ExpectNear(segment->approachMoves.front()->secondaryToolVector, up);

    // Radial: the points stay on the start's ray from the X axis; inside-out deposition goes the other way.
    segment = Segment({0, 3, 4}, {5, 3, 4});
    // Height and feed length are steps in Z, and Y is scaled along. Z 4 + 6 = 10 is 2.5 times 4,
    // so Y is 7.5; Z 4 + 2 = 6 gives 4.5. Inside out subtracts instead: 4 - 3 = 1 and 4 - 2 = 2,
    // so the tool comes from nearer the axis and its vector points down.
    MakeInitialRadialApproachForSegment(6.0, 2.0, *segment, false);
    ExpectSteps(segment->approachMoves, {{{0, 7.5, 10}, {0, 4.5, 6}, false}, {{0, 4.5, 6}, {0, 3, 4}, true}},
                "radial");
    segment = Segment({0, 3, 4}, {5, 3, 4});
    MakeInitialRadialApproachForSegment(3.0, 2.0, *segment, true);
    ExpectSteps(segment->approachMoves, {{{0, 0.75, 1}, {0, 1.5, 2}, false}, {{0, 1.5, 2}, {0, 3, 4}, true}},
                "inside out");
    ExpectNear(segment->approachMoves[0]->toolVector, {0, 0, -1});
}

TEST(Approaches, RadialKeepsPointsOnTheirRays)
{
    VectorEnt const s(0, 3, 4);
    struct Case
    {
        char const* what;
        VectorEnt from;
        double feedLength;
        // Swaps the clearance side. With true, a from point at Z 2 lies on that side of a start at
        // Z 4, so it joins the start's ray at (1.5, 2) and feeding begins at Z 4 - 1 = 3.
        bool inside;
        std::vector<Step> steps;
    };
    // Heights are compared by Z, not by radius. From Z 8 the tool first meets the start's ray at
    // that Z, at (6, 8), and then follows it; a feed length of 1 splits it at Z 5, where Y is 3 x
    // 5 / 4 = 3.75. From the other side it first runs out along its own ray, from (1, 2) to (2,
    // 4), and then crosses.
    Case const cases[] = {
        {"same height", {2, 0, 4}, 1.0, false, {{{2, 0, 4}, s, false}}},
        {"from the clearance side, split",
         {2, 0, 8},
         1.0,
         false,
         {{{2, 0, 8}, {0, 6, 8}, false}, {{0, 6, 8}, {0, 3.75, 5}, false}, {{0, 3.75, 5}, s, true}}},
        {"from the clearance side, fed",
         {2, 0, 8},
         4.0,
         false,
         {{{2, 0, 8}, {0, 6, 8}, false}, {{0, 6, 8}, s, true}}},
        {"from the other side",
         {2, 1, 2},
         1.0,
         false,
         {{{2, 1, 2}, {2, 2, 4}, false}, {{2, 2, 4}, s, false}}},
        {"inside out from below",
         {2, 0, 2},
         1.0,
         true,
         {{{2, 0, 2}, {0, 1.5, 2}, false}, {{0, 1.5, 2}, {0, 2.25, 3}, false}, {{0, 2.25, 3}, s, true}}},
        {"from Z 0", {2, 0, 0}, 1.0, true, {}},
    };
    for (Case const& c : cases)
    {
        auto segment = Segment(s, {5, 3, 4});
        MakeRadialApproachForSegment(c.from, c.feedLength, *segment, c.inside);
        ExpectSteps(segment->approachMoves, c.steps, c.what);
    }
}

TEST(Approaches, RotaryTurnsInStepsOfAtMostFiveDegrees)
{
    double const r = 10.0;
    struct Case
    {
        double degrees;
        std::size_t steps;
    };
    auto at = [r](double degrees)
    {
        // The cosine of a quarter turn in radians comes out near 6e-17 rather than 0. Exact points
        // keep that rounding from shifting the angle and with it the number of steps.
        if (degrees == 90.0 || degrees == -90.0)
            return VectorEnt(3, 0, degrees > 0 ? r : -r); // exactly a quarter turn
        double const a = degrees * std::numbers::pi / 180.0;
        return VectorEnt(3, r * std::cos(a), r * std::sin(a));
    };
    // 90 / 5 gives 18 steps and 7 degrees need 2, but 4 degrees also get 2, although one step
    // would keep within the limit. -90 takes 18 as well, so the turn goes the short way round and
    // not through 270 degrees.
    for (Case c : {Case{90.0, 18}, Case{7.0, 2}, Case{4.0, 2}, Case{-90.0, 18}})
    {
        // from has the start's radius, so no radial step is added and the count is that of the
        // turn alone. The same moves also cover the x distance of 3.
        VectorEnt const from(0, r, 0);
        VectorEnt const s = at(c.degrees);
        auto segment = Segment(s, s + VectorEnt(1, 0, 0));
        MakeRotaryApproachForSegment(from, VectorEnt(0, 1, 0), 0.0, 0.0, 0.0, ToolpathStrategy::uniformRotary,
                                     *segment, false);
        auto const& moves = segment->approachMoves;
        ASSERT_EQ(moves.size(), c.steps) << c.degrees;
        // Compared without tolerance: the last step has to end on the start itself, not on a point
        // worked out from the angle, so that the contour joins on without a gap.
        EXPECT_EQ(EndOf(moves.back()).x, s.x);
        EXPECT_EQ(EndOf(moves.back()).y, s.y) << "the last step ends exactly on the start";
        EXPECT_EQ(EndOf(moves.back()).z, s.z);
        for (std::size_t i = 0; i < moves.size(); ++i)
        {
            // Only the ends lie on the circle. A straight step of 5 degrees dips inside it by 10 x
            // (1 - cos 2.5°), about 0.01, in the middle.
            EXPECT_NEAR(RadiusAboutX(EndOf(moves[i])), r, 1e-9);
            EXPECT_FALSE(moves[i]->isFeedMove);
            if (i > 0)
                ExpectNear(StartOf(moves[i]), EndOf(moves[i - 1]));
        }
        // The tool vector turns with the arc: radial at the start.
        ExpectNear(moves.back()->toolVector, VectorEnt(0, s.y / r, s.z / r), 1e-9);
        ExpectFeatureMoves(moves, segment->contourMoves[0]->controllerParams);
    }
}

// From closer to the axis, the tool first steps out along its own ray to the start's radius and then turns.
TEST(Approaches, RotaryRadialStepReachesTheStartRadius)
{
    // Radius 5 against 10: one move out to (0, 0, 10), then a quarter turn of 18 steps, 19 moves
    // in all.
    VectorEnt const from(0, 0, 5);
    VectorEnt const s(0, 10, 0);
    auto segment = Segment(s, {1, 10, 0});
    MakeRotaryApproachForSegment(from, VectorEnt(), 0.0, 0.0, 0.0, ToolpathStrategy::uniformRotary, *segment,
                                 false);
    auto const& moves = segment->approachMoves;
    ASSERT_EQ(moves.size(), 19u);
    ExpectNear(StartOf(moves[0]), from);
    ExpectNear(EndOf(moves[0]), {0, 0, 10});
    ExpectNear(moves[0]->toolVector, up); // the from point's radial direction
    ExpectNear(moves[0]->secondaryToolVector, up);
    ExpectNear(EndOf(moves.back()), s);

    // From farther out: turn first at from's radius, then one move in.
    segment = Segment(s, {1, 10, 0});
    MakeRotaryApproachForSegment({0, 0, 20}, up, 0.0, 0.0, 0.0, ToolpathStrategy::uniformRotary, *segment,
                                 false);
    ASSERT_EQ(segment->approachMoves.size(), 19u);
    // The turn runs from Z towards Y, so move 16 ends after 17 x 5 = 85 degrees, still at from's
    // radius of 20. The angle counts from Z, hence the sine in Y and the cosine in Z.
    ExpectNear(EndOf(segment->approachMoves[16]),
               {0, 20 * std::sin(85 * std::numbers::pi / 180), 20 * std::cos(85 * std::numbers::pi / 180)},
               1e-9);
    ExpectNear(EndOf(segment->approachMoves[17]), s);
    ExpectNear(StartOf(segment->approachMoves[18]), s);
    ExpectNear(segment->approachMoves[18]->secondaryToolVector, segment->approachMoves[18]->toolVector);

    // Inwards (reversed, for a bore): the step ends on the start's radius, not on the axis, and the turn stays
    // there.
    segment = Segment(s, {1, 10, 0});
    MakeRotaryApproachForSegment({0, 0, 20}, VectorEnt(), 0.0, 0.0, 0.0, ToolpathStrategy::uniformRotary,
                                 *segment, true);
    ASSERT_FALSE(segment->approachMoves.empty());
    // With the last argument true the step from radius 20 to 10 comes before the turn, not after
    // it, so no move ends outside the start's radius.
    ExpectNear(EndOf(segment->approachMoves[0]), {0, 0, 10});
    for (auto const& move : segment->approachMoves)
        EXPECT_NEAR(std::hypot(EndOf(move).y, EndOf(move).z), 10.0, 1e-9);
    ExpectNear(EndOf(segment->approachMoves.back()), s);

    // A from point on the axis has no ray to step along.
    segment = Segment(s, {1, 10, 0});
    MakeRotaryApproachForSegment({4, 0, 0}, VectorEnt(), 0.0, 0.0, 0.0, ToolpathStrategy::uniformRotary,
                                 *segment, false);
    EXPECT_TRUE(segment->approachMoves.empty());
}

TEST(Approaches, DriverGivesTheFirstSegmentOnlyTheInitialApproach)
{
    Fixture fixture;
    RetractableParams retract(true);
    retract.clearanceIsAbsolute = true;
    retract.SetClearanceHeight(20.0);
    retract.retractRule = RetractRule::perRapid;
    ApproachableParams approach(true);
    approach.SetApproachFeedLength(1.0);
    Engine engine(retract, approach, 0.5, 10.0, true);
    // The order matters: the approaches begin at the ends of the retracts, which must exist by
    // then. perRapid gives all eight segments one, so the loop below can follow segments[i -
    // 1]->retractMove for every i.
    engine.AddRetracts(fixture.layers);
    engine.AddApproaches(fixture.layers);

    // The first descent begins at the engine's initial height of 10; the clearance of 20 plays no
    // part in it.
    ExpectSteps(fixture.segments[0]->approachMoves,
                {{{0, 0, 10}, {0, 0, 1}, false}, {{0, 0, 1}, {0, 0, 0}, true}}, "initial");
    for (std::size_t i = 1; i < fixture.segments.size(); ++i)
    {
        auto const& moves = fixture.segments[i]->approachMoves;
        ASSERT_FALSE(moves.empty());
        // Each approach starts where the previous retract ended.
        ExpectNear(StartOf(moves.front()), EndOf(fixture.segments[i - 1]->retractMove));
        ExpectNear(EndOf(moves.back()), StartOf(fixture.segments[i]->contourMoves[0]));
    }

    // An empty first section: the first segment visited gets the initial approach.
    Fixture late;
    // Segments 0 and 1 leave the tree but stay in late.segments, so the numbers still hold. Six
    // are left: one initial visit, which adds to the count only if it is segment 2, and 6 - 1 = 5
    // approaches.
    late.layers[0]->Sections()[0]->Segments().clear();
    int initial = 0, approaches = 0;
    Approachable::VisitApproaches(
        late.layers, [&](TpSegment& segment) { initial += &segment == late.segments[2].get(); },
        [&](VectorEnt const&, VectorEnt const&, TpSegment&) { ++approaches; });
    EXPECT_EQ(initial, 1);
    EXPECT_EQ(approaches, 5);
}
