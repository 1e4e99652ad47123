/*
 * Checks how extruder output is reduced where passes overlap. Two routes are covered: with a bead
 * width, ApplyMeltReduction first stores stacking numbers on the moves and
 * AddMeltReductionInstructionsByStackingNumber then turns them into on and off instructions, so
 * the calls must come in that order. With a bead width of zero, the pass numbers drive the
 * instructions directly. The helpers turn the instructions around a move into short strings, so a
 * whole on/off sequence can be compared at once.
 */
#include "Baskel/QUORCore/Features/QUOROverlapOutputReducable.h"
#include "Baskel/QUORCore/tests/SegmentBuilders.h"
#include "platform/win/DebugOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>

using quortest::MakeMove;
using quortest::MakeSection;
using quortest::MakeSegment;

namespace
{
// Wider than the 8 between neighbouring passes, so neighbours overlap, but narrower than the 16 to
// the next but one.
constexpr double kBead = 10.0;

// The reduction instructions before (pre) or after (post) a move, as "+0.25", "-" for off.
std::string Instructions(TpInstructionList const* list)
{
    std::string out;
    if (!list)
        return out;
    for (auto const& i : *list)
    {
        auto const* r = dynamic_cast<TpOutputReductionOnOff const*>(i.get());
        if (!r)
            continue;
        if (r->on)
            out.append("+").append(std::to_string(r->reduction).substr(0, 4));
        else
            out += "-";
        out += ' ';
    }
    return out;
}

std::string PreText(TpSegment const& s, size_t i)
{
    return Instructions(s.contourMoves[i]->PreInstructions());
}
std::string PostText(TpSegment const& s, size_t i)
{
    return Instructions(s.contourMoves[i]->PostInstructions());
}

// Parallel passes 8 apart (closer than a bead width), numbered from 1.
std::vector<std::shared_ptr<TpSegment>> Parallel(int count, double x0 = 0.0, double x1 = 100.0)
{
    std::vector<std::shared_ptr<TpSegment>> out;
    for (int i = 0; i < count; ++i)
        out.push_back(MakeSegment({{x0, 8.0 * i, 0}, {x1, 8.0 * i, 0}}, i + 1));
    return out;
}
} // namespace

// A minimum pass of 0 or below switches the feature off: all three calls leave stacking numbers at
// 0 and add no instructions.
TEST(OutputReductionTest, NoMinimumPassMeansNoReduction)
{
    for (int n : {0, -1})
    {
        QUOROverlapOutputReducable reducer(0.25, 0.5, n);
        auto section = MakeSection(Parallel(3));
        reducer.ApplyMeltReduction(*section, kBead);
        reducer.AddMeltReductionInstructionsByStackingNumber(*section);
        reducer.ApplyMeltReductionOnSpecifiedPasses(*section);
        for (auto const& s : *section)
        {
            EXPECT_EQ(s->contourMoves[0]->stackingNumber, 0);
            EXPECT_EQ(PreText(*s, 0) + PostText(*s, 0), "");
        }
    }
}

// With a minimum pass of 1, moves are reduced without any neighbour; the segments here lie at
// least 20 apart. The reduction is switched on once ahead of the first move and off once after the
// last, with nothing between. A lead-in takes the "on" so that the reduction already applies
// there.
TEST(OutputReductionTest, FirstPassReductionCoversEveryOrdinaryMove)
{
    QUOROverlapOutputReducable reducer(0.25, 0.5, 1);
    auto segment = MakeSegment({{0, 0, 0}, {50, 0, 0}, {50, 50, 0}});
    auto other = MakeSegment({{0, 20, 0}, {50, 20, 0}, {50, 70, 0}});
    other->leadIns.push_back(MakeMove({-5, 20, 0}, {0, 20, 0}, 0, 2));
    auto section = MakeSection({segment, other});
    reducer.ApplyMeltReduction(*section, kBead);
    EXPECT_EQ(segment->contourMoves[1]->stackingNumber, 1);
    reducer.AddMeltReductionInstructionsByStackingNumber(*section);
    EXPECT_EQ(PreText(*segment, 0), "+0.25 ");
    EXPECT_EQ(PostText(*segment, 1), "- ");
    EXPECT_EQ(PreText(*segment, 1) + PostText(*segment, 0), "");
    // On the lead-in when there is one.
    EXPECT_EQ(PreText(*other, 0), "");
    EXPECT_EQ(Instructions(other->leadIns[0]->PreInstructions()), "+0.25 ");
    EXPECT_EQ(PostText(*other, 1), "- ");
}

// Each pass counts one more than the neighbour before it, but the count stops at 2, one below the
// minimum pass of 3. The fourth pass therefore also gets 2. Reduction starts at that value, so the
// first two passes get no instructions.
TEST(OutputReductionTest, StackingCountsPassesLyingSideBySide)
{
    QUOROverlapOutputReducable reducer(0.25, 0.5, 3);
    auto section = MakeSection(Parallel(4));
    reducer.ApplyMeltReduction(*section, kBead);
    std::vector<int64_t> stacking;
    for (auto const& s : *section)
    {
        ASSERT_EQ(s->contourMoves.size(), 1u);
        stacking.push_back(s->contourMoves[0]->stackingNumber);
    }
    EXPECT_EQ(stacking, (std::vector<int64_t>{0, 1, 2, 2}));

    reducer.AddMeltReductionInstructionsByStackingNumber(*section);
    auto const& s = section->segments;
    EXPECT_EQ(PreText(*s[0], 0) + PreText(*s[1], 0) + PostText(*s[1], 0), "");
    EXPECT_EQ(PreText(*s[2], 0), "+0.25 ");
    EXPECT_EQ(PostText(*s[2], 0), "- ");
    EXPECT_EQ(PreText(*s[3], 0), "+0.25 ");
}

// The second pass runs from x = 50 to 150 beside one ending at 100. It is split at 100, with
// stacking number 1 on the covered half and 0 on the rest.
TEST(OutputReductionTest, PartlyOverlappingMoveIsSplitAndCollinearMovesMerged)
{
    QUOROverlapOutputReducable reducer(0.25, 0.5, 3);
    auto first = MakeSegment({{0, 0, 0}, {100, 0, 0}}, 1);
    auto half = MakeSegment({{50, 8, 0}, {150, 8, 0}}, 2);
    auto section = MakeSection({first, half});
    reducer.ApplyMeltReduction(*section, kBead);
    ASSERT_EQ(half->contourMoves.size(), 2u);
    EXPECT_NEAR(half->contourMoves[0]->Geometry().EndPt().x, 100.0, 1e-9);
    EXPECT_EQ(half->contourMoves[0]->stackingNumber, 1);
    EXPECT_EQ(half->contourMoves[1]->stackingNumber, 0);

    // The two moves meet at x = 40 on one line and are covered alike, so they come back as a
    // single move from 0 to 100.
    auto split = MakeSegment({{0, 8, 0}, {40, 8, 0}, {100, 8, 0}}, 2);
    auto again = MakeSection({MakeSegment({{0, 0, 0}, {100, 0, 0}}, 1), split});
    reducer.ApplyMeltReduction(*again, kBead);
    ASSERT_EQ(split->contourMoves.size(), 1u);
    EXPECT_NEAR(split->contourMoves[0]->Geometry().EndPt().x, 100.0, 1e-9);
    EXPECT_EQ(split->contourMoves[0]->stackingNumber, 1);

    // Passes further apart in number than one, or across, do not count.
    auto far = MakeSegment({{0, 8, 0}, {100, 8, 0}}, 5);
    auto across = MakeSegment({{50, -20, 0}, {50, 20, 0}}, 2);
    auto apart = MakeSection({MakeSegment({{0, 0, 0}, {100, 0, 0}}, 1), far, across});
    reducer.ApplyMeltReduction(*apart, kBead);
    EXPECT_EQ(far->contourMoves[0]->stackingNumber, 0);
    EXPECT_EQ(across->contourMoves.size(), 1u);
    EXPECT_EQ(across->contourMoves[0]->stackingNumber, 0);
}

// The bead width of 0 selects the route by pass number. The middle move of the second segment,
// given a 1 in the list, runs at 0.50, switched on after the move before it; 0.25 returns ahead of
// the last move. The pass number -1 on that last move is replaced by its segment's 2.
TEST(OutputReductionTest, PassNumbersDriveReductionWithBridgesAtTheCornerValue)
{
    QUOROverlapOutputReducable reducer(0.25, 0.5, 2);
    auto low = MakeSegment({{0, 0, 0}, {100, 0, 0}}, 1);
    auto high = MakeSegment({{0, 8, 0}, {50, 8, 0}, {50, 16, 0}, {100, 16, 0}}, 2, {0, 1, 0});
    high->contourMoves[2]->passNumber = -1;
    auto section = MakeSection({low, high});
    reducer.ApplyMeltReduction(*section, 0.0);
    EXPECT_EQ(PreText(*low, 0) + PostText(*low, 0), "");
    EXPECT_EQ(PreText(*high, 0), "+0.25 ");
    EXPECT_EQ(PostText(*high, 0), "+0.50 ");
    EXPECT_EQ(PreText(*high, 2), "+0.25 ");
    EXPECT_EQ(PostText(*high, 2), "- ");
    EXPECT_EQ(high->contourMoves[2]->passNumber, 2);

    // One reduction value at a time: nothing below the minimum pass number, other moves switch it off.
    QUOROverlapOutputReducable single(0.25, 0.5, 2);
    // Pass 3 is at or above the minimum of 2, so the two ordinary moves are reduced. The middle
    // one, given a 2 in the list, is not, hence an "off" after the first move and a fresh "on"
    // before the third.
    auto mixed = MakeSegment({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}, 3, {0, 2, 0});
    auto s2 = MakeSection({mixed});
    single.ApplyMeltReductionOnSpecifiedPasses(*s2);
    EXPECT_EQ(PreText(*mixed, 0), "+0.25 ");
    EXPECT_EQ(PostText(*mixed, 0), "- ");
    EXPECT_EQ(PreText(*mixed, 2), "+0.25 ");
    EXPECT_EQ(PostText(*mixed, 2), "- ");
}

// Two passes of one move each give four lines: one for the move, then one when its segment joins
// the previous passes. The capture has to exist before the reduction runs, or the lines would be
// missed.
TEST(OutputReductionTest, DebuggerLinesForEveryMoveAndSegment)
{
    QUOROverlapOutputReducable reducer(0.25, 0.5, 3);
    winstub::DebugOutputCapture capture;
    auto section = MakeSection(Parallel(2));
    reducer.ApplyMeltReduction(*section, kBead);
    auto const calls = capture.Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], L"Now working on move 0 of segment 0\n");
    EXPECT_EQ(calls[1], L"Adding segment 0 to previousPasses\n");
    EXPECT_EQ(calls[2], L"Now working on move 0 of segment 1\n");
}
