/*
 * Checks the helpers that turn the lines of a profile into toolpath lines, drop short entities,
 * build a perpendicular through a line's midpoint and make the pull-back marker. The profiles are
 * built from literal points, so the expected points can be worked out by hand. BuildTpLinePass
 * answers a new profile and leaves its source alone, while RemoveShortEntities edits the profile
 * it is given, so each of its cases builds a fresh one.
 */
#include "Baskel/QUORCore/Strategies/BoundaryPassBlocks.h"
#include "Baskel/Strategies/TpLineEntity.h"
#include "Baskel/Toolpath/TpInstruction.h"
#include "Baskel/tests/StrategyTestSupport.h"
#include "Baskel/tests/ToolpathTestSupport.h"
#include "Tivu/ArcEnt.h"

#include <gtest/gtest.h>

using strategytest::Polyline;
using tptest::ExpectNear;

namespace
{
std::shared_ptr<ArcEnt> Arc(VectorEnt const& start, VectorEnt const& end, VectorEnt const& centre)
{
    auto arc = std::make_shared<ArcEnt>();
    arc->SetFromPoints(start, end, centre, false);
    return arc;
}

std::vector<VectorEnt> Starts(Profile const& profile)
{
    std::vector<VectorEnt> out;
    for (auto const& ent : profile.Entities())
        out.push_back(ent->StartPt());
    return out;
}
} // namespace

TEST(BuildTpLinePass, LeadingLinesBecomeToolpathLinesOfThePass)
{
    Profile source = Polyline({{0, 0, 1}, {4, 0, 1}, {4, 3, 1}, {0, 3, 1}});
    source.Entities()[1]->SetLevel(7);
    source.Entities()[1]->SetColor(3);
    // The arc ends the run of lines. The line added after it is not converted, so the pass has 3
    // lines and not 4.
    source.Add(Arc({0, 3, 1}, {0, 0, 1}, {0, 1.5, 1}));
    source.Add(std::make_shared<LineEnt>(VectorEnt(0, 0, 1), VectorEnt(5, 5, 1), 6, 1111));

    // 2 to the power 40 does not fit in 32 bits, so a pass number cut to that size would fail the
    // check below.
    int64_t const pass = int64_t(1) << 40;
    Profile const built = BuildTpLinePass(source, pass);
    ASSERT_EQ(built.Size(), 3);
    for (int64_t k = 0; k < 3; ++k)
    {
        auto const line = std::dynamic_pointer_cast<TpLineEntity>(built.Entities()[k]);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->PassNumber(), pass);
        EXPECT_FALSE(line->Controller());
        EXPECT_EQ(line->Tag(), 0);
        EXPECT_EQ(line->Kind(), 1);
        ExpectNear(line->StartPt(), source.Entities()[k]->StartPt());
        ExpectNear(line->EndPt(), source.Entities()[k]->EndPt());
        // A copy, not the source's entity.
        EXPECT_NE(built.Entities()[k], source.Entities()[k]);
    }
    EXPECT_EQ(built.Entities()[1]->GetLevel(), 7);
    EXPECT_EQ(built.Entities()[1]->GetColor(), 3);

    // An arc at the front leaves nothing to convert, although a line follows it.
    Profile arcFirst;
    arcFirst.Add(Arc({1, 0, 0}, {-1, 0, 0}, {0, 0, 0}));
    arcFirst.Add(std::make_shared<LineEnt>(VectorEnt(-1, 0, 0), VectorEnt(1, 0, 0), 6, 1111));
    EXPECT_EQ(BuildTpLinePass(arcFirst, 1).Size(), 0);
    EXPECT_EQ(BuildTpLinePass(Profile(), 1).Size(), 0);
}

TEST(RemoveShortEntities, DropsShortEntitiesAndClosesTheGaps)
{
    // Closed square of 10-long sides with a 0.001-long line between the first and second side.
    Profile square = Polyline({{0, 0, 0}, {10, 0, 0}, {10.001, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true);
    ASSERT_EQ(square.Size(), 5);
    // The answer is not a count of what was dropped: one line goes here and two go in the run
    // further down, yet both give 1.
    EXPECT_EQ(RemoveShortEntities(square, 0.01), 1);
    ASSERT_EQ(square.Size(), 4);
    // The next side starts where the short line started.
    EXPECT_EQ(Starts(square), (std::vector<VectorEnt>{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}));
    EXPECT_EQ(square.MaxGap(true), 0.0);

    // A short last entity: its end becomes the end of the one before.
    Profile tail = Polyline({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {5, 5.001, 0}});
    // Two lines are left, which gap closing leaves alone and answers 0 for.
    EXPECT_EQ(RemoveShortEntities(tail, 0.01), 0);
    ASSERT_EQ(tail.Size(), 2);
    ExpectNear(tail.Entities()[1]->StartPt(), {5, 0, 0});
    ExpectNear(tail.EndPt(), {5, 5.001, 0});

    // Several short entities in a row all go, the following entity taking the first one's start.
    Profile run = Polyline({{0, 0, 0}, {0.004, 0, 0}, {0.008, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 5, 0}}, true);
    EXPECT_EQ(RemoveShortEntities(run, 0.01), 1);
    ASSERT_EQ(run.Size(), 4);
    ExpectNear(run.StartPt(), {0, 0, 0});
    ExpectNear(run.Entities()[0]->EndPt(), {5, 0, 0});
}

TEST(RemoveShortEntities, NegativeMinimumAndTinyProfiles)
{
    Profile square = Polyline({{0, 0, 0}, {10, 0, 0}, {10.001, 0, 0}, {10, 10, 0}}, true);
    // No length lies below a negative minimum, so even the 0.001 line stays. The answer is still
    // 1.
    EXPECT_EQ(RemoveShortEntities(square, -1.0), 1);
    EXPECT_EQ(square.Size(), 4);

    Profile lone = Polyline({{0, 0, 0}, {0.001, 0, 0}});
    // The profile may end up empty, which answers 0, just as an untouched single line and an empty
    // profile do.
    EXPECT_EQ(RemoveShortEntities(lone, 0.01), 0);
    EXPECT_EQ(lone.Size(), 0);

    Profile kept = Polyline({{0, 0, 0}, {1, 0, 0}});
    EXPECT_EQ(RemoveShortEntities(kept, 0.01), 0);
    EXPECT_EQ(kept.Size(), 1);

    Profile empty;
    EXPECT_EQ(RemoveShortEntities(empty, 0.01), 0);
}

TEST(PerpendicularAtMidpoint, QuarterTurnCounterClockwiseAboutTheMidpoint)
{
    LineEnt const line({0, 0, 0}, {2, 0, 0}, 4, 9);
    LineEnt const turned = PerpendicularAtMidpoint(line);
    ExpectNear(turned.StartPt(), {1, -1, 0}, 1e-12);
    ExpectNear(turned.EndPt(), {1, 1, 0}, 1e-12);
    EXPECT_EQ(turned.GetColor(), 4);
    EXPECT_EQ(turned.GetLevel(), 9);

    // The direction is (3, 4) with length 5 and midpoint (2.5, 3), and a quarter turn gives (-4,
    // 3). The dot product is -12 + 12 = 0, and the cross product 9 + 16 = 25 is positive, which
    // tells a counter-clockwise turn from a clockwise one.
    LineEnt const slanted({1, 1, 3}, {4, 5, 3}, 6, 1);
    LineEnt const across = PerpendicularAtMidpoint(slanted);
    EXPECT_NEAR(across.Length(), 5.0, 1e-12);
    ExpectNear(across.PointAtParameter(0.5), {2.5, 3, 3}, 1e-12);
    VectorEnt const a = slanted.EndPt() - slanted.StartPt();
    VectorEnt const b = across.EndPt() - across.StartPt();
    EXPECT_NEAR(a.x * b.x + a.y * b.y, 0.0, 1e-12);
    EXPECT_GT(a.x * b.y - a.y * b.x, 0.0);
}

TEST(MakePullBackMarker, CommentForThePostProcessor)
{
    auto const first = MakePullBackMarker();
    ASSERT_TRUE(first);
    EXPECT_EQ(std::wstring(first->Comment()), L"QUOR_Pullback_Move");
    // The first marker is still held, so a different address proves that each of these calls made
    // its own object.
    EXPECT_NE(MakePullBackMarker(), first);
}
