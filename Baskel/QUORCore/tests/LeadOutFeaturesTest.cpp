/*
 * Runs four lead-out features on small hand-built segments and checks the moves they leave behind.
 * A bead is built from points, an earlier lead-out is added where the case needs one, and the
 * feature then adds a move or turns an existing one. The results are read back from the segment's
 * leadOuts list and from its typesOfLeadOut bits, where a feature ORs in a bit of its own next to
 * those already set. Features take their settings from parameter objects bound at construction, so
 * distances, angles and switches are set on those objects.
 */
#include "Baskel/QUORCore/Params/InitialLeadOutableParams.h"
#include "Baskel/QUORCore/Params/LeadOutDirectionableParams.h"
#include "Baskel/QUORCore/Params/LeadOutReversableParams.h"
#include "Baskel/QUORCore/Params/LeadOutZRampableParams.h"
#include "Baskel/QUORCore/Features/InitialLeadOutable.h"
#include "Baskel/QUORCore/Features/LeadOutDirectionable.h"
#include "Baskel/QUORCore/Features/LeadOutReversable.h"
#include "Baskel/QUORCore/Features/LeadOutZRampable.h"
#include "Baskel/tests/ToolpathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using tptest::ExpectNear;

namespace
{
// Unit length, since 0.36 + 0.64 = 1, and different from the upright vector AddLeadOut uses.
// ExpectContinues can therefore tell whether a new move took its tool vector from the contour or
// from a lead-out.
VectorEnt const tilted(0.0, 0.6, 0.8);

// A segment of contour moves through the points, tool vector tilted, with a controller of its own.
std::shared_ptr<TpSegment> LeadOutBead(std::vector<VectorEnt> const& points)
{
    auto segment = std::make_shared<TpSegment>(nullptr, PassTypeFlag::boundaryPass);
    auto const settings = tptest::Speed(50.0);
    // Starting at 1 gives one move fewer than there are points: three points make two moves, and a
    // single point makes none.
    for (size_t i = 1; i < points.size(); ++i)
        segment->contourMoves.push_back(tptest::Move(points[i - 1], points[i], settings, tilted));
    return segment;
}

// Appends directly to the list and ORs in the kinds, so the bits of earlier calls stay set. Speed
// and tool vector differ from the contour's on purpose, which makes the source of a continued move
// visible.
void AddLeadOut(TpSegment& segment, VectorEnt const& a, VectorEnt const& b, int kinds = 0x01)
{
    segment.leadOuts.push_back(tptest::Move(a, b, tptest::Speed(70.0), VectorEnt(0, 0, 1)));
    segment.typesOfLeadOut |= kinds;
}

// The new move continues the given one: auxiliary line, its tool vector and settings, fed.
void ExpectContinues(TpMovement const& added, TpMovement const& from)
{
    EXPECT_EQ(added.Geometry().GetLevel(), 1111);
    EXPECT_EQ(added.Geometry().GetColor(), 6);
    ExpectNear(added.toolVector, from.toolVector);
    // Compares the settings object itself, not its values: a new move must share the settings of
    // the move it continues, so an equal copy would fail here.
    EXPECT_EQ(added.controllerParams, from.controllerParams);
    EXPECT_TRUE(added.isFeedMove);
}

struct Turner : LeadOutDirectionable
{
    using LeadOutDirectionable::LeadOutDirectionable;
};

// Joins the four features in one object, each base bound to its own parameters. The implicit copy
// constructor copies those bindings, which the first test relies on.
struct Owner : InitialLeadOutable, LeadOutDirectionable, LeadOutZRampable, LeadOutReversable
{
    Owner(InitialLeadOutableParams const& i, LeadOutDirectionableParams const& d,
          LeadOutZRampableParams const& z, LeadOutReversableParams const& r)
        : InitialLeadOutable(i), LeadOutDirectionable(d), LeadOutZRampable(z), LeadOutReversable(r)
    {
    }
};
} // namespace

// The switches are changed only after the copy was made, and the copy still sees them. The
// features thus refer to the parameter objects instead of storing their values, so the parameters
// have to outlive every feature and copy bound to them.
TEST(LeadOutFeatures, SwitchesAreReadFromTheBoundParametersAndCopiesKeepTheBinding)
{
    InitialLeadOutableParams initial(true);
    LeadOutDirectionableParams direction(true);
    LeadOutZRampableParams ramp(true);
    LeadOutReversableParams reverse(true);
    Owner owner(initial, direction, ramp, reverse);
    Owner copy(owner);
    // Passing true to the parameter constructors does not turn these switches on; they read false
    // until the fields are set below.
    EXPECT_FALSE(copy.DoInitialLeadOuts());
    EXPECT_FALSE(copy.ForceTangentialLeadOuts());
    EXPECT_FALSE(copy.DoZRampLeadOuts());
    initial.doInitialLeadOut = true;
    direction.forceTangential = true;
    ramp.doRamp = true;
    EXPECT_TRUE(copy.DoInitialLeadOuts());
    EXPECT_TRUE(copy.ForceTangentialLeadOuts());
    EXPECT_TRUE(copy.DoZRampLeadOuts());
}

TEST(InitialLeadOutable, ExtendsTheLastContourMoveAheadOfOtherLeadOuts)
{
    InitialLeadOutableParams params(true);
    params.SetInitialLeadOutDistance(2.0);
    InitialLeadOutable feature(params);

    // The last contour move runs (0, 6, 8), which has length 10 and direction (0, 0.6, 0.8). A
    // distance of 2 therefore adds (0, 1.2, 1.6) to its end.
    auto plain = LeadOutBead({{0, 0, 0}, {10, 0, 0}, {10, 6, 8}});
    feature.AddInitialLeadOut(*plain);
    ASSERT_EQ(plain->leadOuts.size(), 1u);
    ExpectNear(plain->leadOuts[0]->Geometry().StartPt(), {10, 6, 8});
    ExpectNear(plain->leadOuts[0]->Geometry().EndPt(), {10, 6 + 1.2, 8 + 1.6});
    ExpectContinues(*plain->leadOuts[0], *plain->contourMoves.back());
    EXPECT_EQ(plain->typesOfLeadOut, 0x20);

    auto led = LeadOutBead({{0, 0, 0}, {10, 0, 0}});
    // The ordinary lead-out already starts at the contour's end. The initial one also starts from
    // the contour, reaching x = 10 + 2 = 12, and is put in front, while the ordinary move remains
    // the same object in second place. The bits become 0x01 | 0x20 = 0x21.
    AddLeadOut(*led, {10, 0, 0}, {13, 0, 0});
    auto const ordinary = led->leadOuts[0];
    feature.AddInitialLeadOut(*led);
    ASSERT_EQ(led->leadOuts.size(), 2u);
    ExpectNear(led->leadOuts[0]->Geometry().EndPt(), {12, 0, 0});
    EXPECT_EQ(led->leadOuts[1], ordinary);
    EXPECT_EQ(led->typesOfLeadOut, 0x21);

    // Without a contour move there is no direction to extend, so no move is added and no bit is
    // set.
    auto empty = std::make_shared<TpSegment>(nullptr, PassTypeFlag::boundaryPass);
    feature.AddInitialLeadOut(*empty);
    EXPECT_TRUE(empty->leadOuts.empty());
    EXPECT_EQ(empty->typesOfLeadOut, 0);
}

// Two lead-outs are present so that the test shows only the last one turning, with its start as
// the fixed point. For 90 degrees the offset (3, 0, 0) from (10, 0, 1) becomes (0, 3, 0), which
// ends at (10, 3, 1); positive angles turn counter-clockwise seen from above. The bit 0x40 joins
// 0x01 even for a turn of 0 degrees.
TEST(LeadOutDirectionable, TurnsTheLastLeadOutAboutItsStart)
{
    struct Case
    {
        double degrees;
        VectorEnt end;
    };
    Case const cases[] = {{90.0, {10, 3, 1}}, {-90.0, {10, -3, 1}}, {180.0, {7, 0, 1}}, {0.0, {13, 0, 1}}};
    for (auto const& c : cases)
    {
        LeadOutDirectionableParams params(true);
        params.adjustAngle = c.degrees;
        auto segment = LeadOutBead({{0, 0, 0}, {10, 0, 0}});
        AddLeadOut(*segment, {10, 0, 0}, {10, 0, 0.5});
        AddLeadOut(*segment, {10, 0, 1}, {13, 0, 1});
        Turner(params).AdjustLeadOutDirection(*segment);
        ExpectNear(segment->leadOuts[0]->Geometry().EndPt(), {10, 0, 0.5});
        ExpectNear(segment->leadOuts[1]->Geometry().StartPt(), {10, 0, 1});
        ExpectNear(segment->leadOuts[1]->Geometry().EndPt(), c.end, 1e-12);
        EXPECT_EQ(segment->typesOfLeadOut, 0x41) << c.degrees;
    }

    // With no lead-out to turn, the contour must not be turned in its place, and the bit stays
    // clear despite the angle of 45 degrees.
    LeadOutDirectionableParams params(true);
    params.adjustAngle = 45.0;
    auto bare = LeadOutBead({{0, 0, 0}, {10, 0, 0}});
    Turner(params).AdjustLeadOutDirection(*bare);
    EXPECT_TRUE(bare->leadOuts.empty());
    EXPECT_EQ(bare->typesOfLeadOut, 0);
    ExpectNear(bare->contourMoves[0]->Geometry().EndPt(), {10, 0, 0});
}

namespace
{
// One ramp: the horizontal distance it covers and the height it gains. The name only labels
// failures.
struct RampCase
{
    char const* name;
    double distance, height;
};

// Applies a ramp to a bead that ends at (10, 0, 0) heading along +x. With withLeadOut, a lead-out
// to (10, 5, 0) comes in between, so the ramp has to start there and head along +y.
std::shared_ptr<TpSegment> Ramped(RampCase const& c, double chordTol, bool withLeadOut)
{
    LeadOutZRampableParams params(true);
    params.SetZRampDistance(c.distance);
    params.SetHeight(c.height);
    auto segment = LeadOutBead({{0, 0, 0}, {10, 0, 0}});
    if (withLeadOut)
        AddLeadOut(*segment, {10, 0, 0}, {10, 5, 0});
    LeadOutZRampable(params).AddRampLeadOut(*segment, chordTol);
    return segment;
}
} // namespace

TEST(LeadOutZRampable, RampEndsTheDistanceAwayAndTheHeightHigher)
{
    double const chordTol = 0.01;
    RampCase const cases[] = {
        {"flat arc", 4.0, 1.0},  {"quarter circle", 2.0, 2.0}, {"quarter circle then rise", 2.0, 3.0},
        {"rise only", 0.0, 2.5}, {"no height", 3.0, 0.0},
    };
    for (auto const& c : cases)
    {
        auto const segment = Ramped(c, chordTol, false);
        EXPECT_EQ(segment->typesOfLeadOut, 0x08) << c.name;
        auto const& moves = segment->leadOuts;
        // A ramp without height adds no moves, yet its bit 0x08 has been set all the same.
        if (c.height == 0.0)
        {
            EXPECT_TRUE(moves.empty()) << c.name;
            continue;
        }
        ASSERT_FALSE(moves.empty()) << c.name;
        ExpectNear(moves.front()->Geometry().StartPt(), {10, 0, 0});
        ExpectNear(moves.back()->Geometry().EndPt(), {10 + c.distance, 0, c.height}, 1e-9);

        // The arc climbs no more than the horizontal distance, a quarter circle at most. Distance
        // 2 with height 3 gives an arc rising 2 and a vertical move of 1; distance 0 with height
        // 2.5 gives the vertical move alone.
        double const rise = std::min(c.distance, c.height);
        size_t chords = moves.size();
        if (c.height > rise)
        {
            // The last move rises straight up the remaining height.
            auto const& up = moves.back()->Geometry();
            ExpectNear(up.EndPt() - up.StartPt(), {0, 0, c.height - rise});
            --chords;
        }
        // Must come before the radius, which divides by the rise.
        if (rise == 0.0)
        {
            EXPECT_EQ(chords, 0u) << c.name;
            continue;
        }
        // Every chord joins the previous one, its ends lie on the circle tangent to the move at its end, and
        // its middle departs from the arc by at most the chord tolerance.
        double const radius = (c.distance * c.distance + rise * rise) / (2.0 * rise);
        VectorEnt const centre(10, 0, radius);
        for (size_t k = 0; k < chords; ++k)
        {
            auto const& line = moves[k]->Geometry();
            if (k > 0)
                ExpectNear(line.StartPt(), moves[k - 1]->Geometry().EndPt());
            EXPECT_NEAR(line.EndPt().Distance(centre), radius, 1e-9) << c.name;
            EXPECT_EQ(line.EndPt().y, 0.0);
            // A chord departs furthest from its arc at its middle, so the radius less the distance
            // from the centre to that middle is the whole error of the chord.
            double const sag = radius - ((line.StartPt() + line.EndPt()) * 0.5).Distance(centre);
            EXPECT_LE(sag, chordTol + 1e-12) << c.name;
            EXPECT_GE(line.EndPt().z, line.StartPt().z) << c.name;
        }
        // The arcsine gives the right angle only up to a quarter circle, which holds because rise
        // never exceeds distance.
        double const sweep = std::asin(c.distance / radius);
        // A chord spanning an angle a departs from the arc by r * (1 - cos(a / 2)). Setting that
        // equal to the tolerance gives the largest step allowed, and rounding the count up keeps
        // every chord within it.
        double const step = 2.0 * std::acos((radius - chordTol) / radius);
        EXPECT_EQ(chords, static_cast<size_t>(std::ceil(sweep / step))) << c.name;
    }
}

// The ramp takes start, direction, tool vector and settings from the last lead-out, not from the
// contour. That move heads along +y, so distance 2 and height 2 lead from (10, 5, 0) to (10, 7,
// 2). The bits combine to 0x01 | 0x08 = 0x09.
TEST(LeadOutZRampable, ContinuesFromTheLastLeadOutInItsDirection)
{
    auto const segment = Ramped({"after lead-out", 2.0, 2.0}, 0.05, true);
    ASSERT_GT(segment->leadOuts.size(), 2u);
    ExpectContinues(*segment->leadOuts[1], *segment->leadOuts[0]);
    ExpectNear(segment->leadOuts[1]->Geometry().StartPt(), {10, 5, 0});
    ExpectNear(segment->leadOuts.back()->Geometry().EndPt(), {10, 7, 2});
    EXPECT_EQ(segment->typesOfLeadOut, 0x09);
}

// The radius here is (4 + 1) / 2 = 2.5. A tolerance of 0 would give a step of zero, while -1 and
// 10 give the arccosine 1.4 and -3, outside its range. No moves result, but the bit 0x08 is still
// set.
TEST(LeadOutZRampable, NoUsableChordToleranceMakesNoChords)
{
    for (double tol : {0.0, -1.0, 10.0})
    {
        auto const segment = Ramped({"", 2.0, 1.0}, tol, false);
        EXPECT_TRUE(segment->leadOuts.empty()) << tol;
        EXPECT_EQ(segment->typesOfLeadOut, 0x08);
    }
}

// The added move starts at the end of the last move and runs back along it. On the bare bead that
// is from x = 10 to 7; after a lead-out from y = 0 to 4 it ends at y = 4 - 3 = 1, so an existing
// lead-out takes precedence over the contour.
TEST(LeadOutReversable, RunsBackAlongTheLastMove)
{
    LeadOutReversableParams params(true);
    params.SetReverseDistance(3.0);
    struct Reverser : LeadOutReversable
    {
        using LeadOutReversable::LeadOutReversable;
    };
    Reverser feature(params);

    auto bead = LeadOutBead({{0, 0, 0}, {10, 0, 0}});
    feature.AddReverseLeadOut(*bead);
    ASSERT_EQ(bead->leadOuts.size(), 1u);
    ExpectNear(bead->leadOuts[0]->Geometry().StartPt(), {10, 0, 0});
    ExpectNear(bead->leadOuts[0]->Geometry().EndPt(), {7, 0, 0});
    ExpectContinues(*bead->leadOuts[0], *bead->contourMoves.back());
    EXPECT_EQ(bead->typesOfLeadOut, 0x04);

    auto led = LeadOutBead({{0, 0, 0}, {10, 0, 0}});
    AddLeadOut(*led, {10, 0, 0}, {10, 4, 0});
    feature.AddReverseLeadOut(*led);
    ASSERT_EQ(led->leadOuts.size(), 2u);
    ExpectNear(led->leadOuts[1]->Geometry().EndPt(), {10, 1, 0});
    EXPECT_EQ(led->typesOfLeadOut, 0x05);

    // A lead-out of kind 0x02 rules the reverse move out: the list keeps its single move and 0x04
    // is not added.
    auto ruledOut = LeadOutBead({{0, 0, 0}, {10, 0, 0}});
    AddLeadOut(*ruledOut, {10, 0, 0}, {10, 4, 0}, 0x02);
    feature.AddReverseLeadOut(*ruledOut);
    EXPECT_EQ(ruledOut->leadOuts.size(), 1u);
    EXPECT_EQ(ruledOut->typesOfLeadOut, 0x02);

    // No moves at all means nothing to run back along, so both list and bits stay empty.
    auto empty = std::make_shared<TpSegment>(nullptr, PassTypeFlag::boundaryPass);
    feature.AddReverseLeadOut(*empty);
    EXPECT_TRUE(empty->leadOuts.empty());
    EXPECT_EQ(empty->typesOfLeadOut, 0);
}
