/*
 * Tests how fill lines are cut where they overlap earlier rows and how the one-way, zigzag and
 * localized zigzag strategies link them into passes. The tests build horizontal lines, run a
 * strategy and compare the resulting profiles as x intervals, line counts or end points. A fake
 * bridging object joins line ends with plain segments, so the outcome hangs on the linking and not
 * on real bridge geometry; it also records how it was used. The strategies receive its address, so
 * it has to outlive them.
 */
#include "Baskel/Strategies/Fill/FillBridgingStrategy.h"
#include "Baskel/Strategies/Fill/FillLineLinkingStrategy.h"

#include "platform/win/DebugOutput.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The line runs from x0 to x1, so x0 greater than x1 gives one that travels towards minus x.
FillLineEnt Line(double x0, double x1, double y, int32_t row = -1)
{
    FillLineEnt line(LineEnt(VectorEnt(x0, y, 0), VectorEnt(x1, y, 0), 6, 1111));
    line.SetRowNumber(row);
    return line;
}

// One expected piece in its direction of travel: from is the start point, not the smaller x, so a
// reversed line is written {10, 4}.
struct Stretch
{
    double from, to;
    bool overlapping;
};

// Compares x and the overlap flag in order along the profile; y and row numbers are not looked at.
// A failed ASSERT leaves only this helper, and the calling test goes on.
void ExpectStretches(Profile const& profile, std::vector<Stretch> const& expected)
{
    ASSERT_EQ(profile.Size(), static_cast<int64_t>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        auto const fill = std::dynamic_pointer_cast<FillLineEnt>(profile.Entities()[i]);
        // A bridge among the pieces makes the cast null, which has to stop the helper before the
        // dereferences below.
        ASSERT_TRUE(fill);
        EXPECT_NEAR(fill->StartPt().x, expected[i].from, 1e-12) << i;
        EXPECT_NEAR(fill->EndPt().x, expected[i].to, 1e-12) << i;
        EXPECT_EQ(fill->IsOverlapping(), expected[i].overlapping) << i;
    }
}

// Bridges straight from the end of one line to the nearer end of a line on another row, when that end lies
// within a bead in x.
class FakeBridging : public FillBridgingStrategy
{
public:
    // With never set, every request for a bridge is refused, so lines can only end up as separate
    // passes.
    explicit FakeBridging(BridgeableParams const& params, bool never = false)
        : FillBridgingStrategy(params, ProfileList(), 1.0, 0.5, 1.5, 0.0, 0.0), m_never(never)
    {
    }
    std::shared_ptr<Profile> CreateTestBridge(Profile const& current, Profile const& next, Profile const&,
                                              ProfileList const&) override
    {
        // Counted before any refusal, so zero means that no bridge was asked for, not that none
        // was possible.
        ++calls;
        VectorEnt const from = current.EndPt();
        VectorEnt const to =
            from.Distance(next.StartPt()) <= from.Distance(next.EndPt()) ? next.StartPt() : next.EndPt();
        // Ends on the same row are refused, and so is an x gap above 1.0. From (10, 0) to (10, 1)
        // passes with a gap of 0; from (4, 0) to (6, 0) fails on both counts.
        if (m_never || std::fabs(to.y - from.y) < 1e-5 || std::fabs(to.x - from.x) > 1.0)
            return nullptr;
        auto bridge = std::make_shared<Profile>();
        bridge->Add(std::shared_ptr<ProfileEnt>(std::make_shared<BridgeLineEnt>(LineEnt(from, to, 6, 1111))));
        return bridge;
    }
    void ApplyPostLinkingBridgeOperations(ProfileList& passes) override { postLinked = passes.Size(); }

    int calls = 0;
    // Stays at -1 until the post-linking step runs, which tells "not called" apart from "called
    // with no passes".
    int64_t postLinked = -1;

private:
    bool m_never;
};

// Bridges are left out: three rows joined by two bridges count 3 here, while the profile's Size is
// 5.
int64_t FillLinesIn(Profile const& pass)
{
    int64_t n = 0;
    for (auto const& ent : pass.Entities())
        n += std::dynamic_pointer_cast<FillLineEnt>(ent) ? 1 : 0;
    return n;
}
} // namespace

TEST(FillLineLinkingStrategy, SplitByOverlap)
{
    AscendingOneWayStrategy strategy(1.0);
    // At y = 1 with a bead of 1.0, a neighbour at y = 0.1 is 0.9 away and overlaps. Row 4 is there
    // to be found again on every piece.
    FillLineEnt const line = Line(0, 10, 1.0, 4);
    struct Case
    {
        char const* what;
        FillLineEnt line;
        std::vector<FillLineEnt> previous;
        std::vector<Stretch> stretches;
    };
    Case const cases[] = {
        {"no earlier lines", line, {}, {{0, 10, false}}},
        {"two overlapping neighbours",
         line,
         {Line(2, 4, 0.1), Line(3, 6, 0.2)},
         {{0, 2, false}, {2, 6, true}, {6, 10, false}}},
        {"one neighbour inside another",
         line,
         {Line(1, 9, 0.1), Line(3, 5, 1.9)},
         {{0, 1, false}, {1, 9, true}, {9, 10, false}}},
        {"apart neighbours",
         line,
         {Line(1, 2, 0.1), Line(5, 6, 1.5)},
         {{0, 1, false}, {1, 2, true}, {2, 5, false}, {5, 6, true}, {6, 10, false}}},
        {"exactly one bead away", line, {Line(0, 10, 0.0)}, {{0, 10, false}}},
        {"0.9 bead away", line, {Line(0, 10, 0.1)}, {{0, 10, true}}},
        {"same row", line, {Line(2, 4, 1.0 + 5e-6)}, {{0, 10, false}}},
        {"tiny leading gap", line, {Line(0.0005, 10, 0.5)}, {{0.0005, 10, true}}},
        {"reversed", Line(10, 0, 1.0), {Line(2, 4, 0.5)}, {{10, 4, false}, {4, 2, true}, {2, 0, false}}},
        {"far rows and a start that is not a number among the neighbours",
         line,
         {Line(0, 10, -40.0), Line(2, 4, 0.1), Line(0, 10, std::nan("")), Line(0, 10, 30.0), Line(5, 6, 1.5),
          Line(0, 10, 2.0 + 1e-9), Line(0, 10, -0.5)},
         {{0, 2, false}, {2, 4, true}, {4, 5, false}, {5, 6, true}, {6, 10, false}}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Against the list, and against the same lines laid one by one, which compares only those near.
        LaidFillLines laid;
        for (FillLineEnt const& previous : c.previous)
            laid.Add(previous);
        for (Profile const& split : {strategy.SplitFillLineByOverlap(c.line, c.previous, 1.0),
                                     strategy.SplitFillLineByOverlap(c.line, laid, 1.0)})
        {
            ExpectStretches(split, c.stretches);
            for (auto const& ent : split.Entities())
                EXPECT_EQ(std::dynamic_pointer_cast<FillLineEnt>(ent)->RowNumber(), c.line.RowNumber());
        }
    }

    // The capture has to exist before the split, because the message is written during it. A line
    // compared with itself is reported but not cut or marked as overlapping.
    winstub::DebugOutputCapture capture;
    ExpectStretches(strategy.SplitFillLineByOverlap(line, {line}, 1.0), {{0, 10, false}});
    EXPECT_NE(capture.Text().find(L"comparing a fill line to identical line"), std::wstring::npos);
}

TEST(OneWayLinkingStrategy, EveryLineItsOwnPassTowardsPlusX)
{
    AscendingOneWayStrategy strategy(1.0);
    EXPECT_EQ(strategy.LinkFillLines({}).Size(), 0);
    ProfileList const single = strategy.LinkFillLines({Line(0, 10, 0)});
    ASSERT_EQ(single.Size(), 1);
    ExpectStretches(*single[0], {{0, 10, false}});

    // Given right to left and out of order; the rows 0.8 apart overlap where the lower one lies under.
    ProfileList const passes = strategy.LinkFillLines({Line(10, 4, 0.8), Line(3, 0, 0.0), Line(6, 2, 0.0)});
    ASSERT_EQ(passes.Size(), 3);
    ExpectStretches(*passes[0], {{0, 3, false}});
    ExpectStretches(*passes[1], {{2, 6, false}});
    ExpectStretches(*passes[2], {{4, 6, true}, {6, 10, false}});

    // Rows a whole bead apart do not overlap.
    ProfileList const apart = strategy.LinkFillLines({Line(0, 10, 0.0), Line(0, 10, 1.0)});
    ExpectStretches(*apart[1], {{0, 10, false}});
}

TEST(ZigZagLinkingStrategy, ThreeRowsWithoutAndWithBridges)
{
    std::vector<FillLineEnt> const rows = {Line(0, 10, 0, 1), Line(0, 10, 1, 2), Line(0, 10, 2, 3)};
    // Without a bridging object nothing is joined, but the direction still alternates from row to
    // row.
    ProfileList const apart = AscendingZigZagStrategy(1.0, nullptr).LinkFillLines(rows);
    ASSERT_EQ(apart.Size(), 3);
    EXPECT_GT(apart[0]->EndPt().x, apart[0]->StartPt().x);
    EXPECT_LT(apart[1]->EndPt().x, apart[1]->StartPt().x);
    EXPECT_GT(apart[2]->EndPt().x, apart[2]->StartPt().x);

    BridgeableParams params(true);
    FakeBridging bridging(params);
    ProfileList const linked = AscendingZigZagStrategy(1.0, &bridging).LinkFillLines(rows);
    ASSERT_EQ(linked.Size(), 1);
    Profile const& pass = *linked[0];
    // Three fill lines and two bridges: out to x = 10, up, back to x = 0, up, and out again, which
    // is why the pass ends at (10, 2).
    ASSERT_EQ(pass.Size(), 5);
    EXPECT_TRUE(pass.IsContinuous(1e-9, false));
    EXPECT_TRUE(std::dynamic_pointer_cast<BridgeLineEnt>(pass.Entities()[1]));
    EXPECT_TRUE(std::dynamic_pointer_cast<BridgeLineEnt>(pass.Entities()[3]));
    EXPECT_EQ(pass.EndPt(), VectorEnt(10, 2, 0));

    // A row of two lines ends the pass after its first line; rows 1e-12 apart are two rows.
    std::vector<FillLineEnt> const holed = {Line(0, 4, 0), Line(6, 10, 0), Line(0, 10, 1e-12 + 1.0)};
    ProfileList const split = AscendingZigZagStrategy(1.0, &bridging).LinkFillLines(holed);
    // The fake cannot bridge from (4, 0) to (6, 0), so the first line stands alone. The second
    // ends at (10, 0), right below an end of the upper row, and those two are joined.
    ASSERT_EQ(split.Size(), 2);
    EXPECT_EQ(FillLinesIn(*split[0]), 1);
    EXPECT_EQ(split[0]->EndPt(), VectorEnt(4, 0, 0));

    std::vector<FillLineEnt> const close = {Line(0, 10, 0), Line(0, 10, 1e-12)};
    auto const ordered = AscendingZigZagStrategy(1.0, nullptr).OrderFillLines(close);
    EXPECT_LT(ordered[1].EndPt().x, ordered[1].StartPt().x);
}

TEST(LocalizedZigZagStrategy, WalksAndNumbersPasses)
{
    BridgeableParams params(true);
    FakeBridging bridging(params);
    LocalizedZigZagStrategy one(false, &bridging, 0.25, 1.0);
    EXPECT_EQ(one.LinkFillLines({Line(0, 10, 0)}).Size(), 1);
    // Identical lines are linked as one.
    ProfileList const twins = one.LinkFillLines({Line(0, 10, 0), Line(0, 10, 0)});
    ASSERT_EQ(twins.Size(), 1);
    EXPECT_EQ(FillLinesIn(*twins[0]), 1);

    // Walking upwards the pass number rises with every row; walking down it stays.
    auto numbers = [](Profile const& pass)
    {
        std::vector<int64_t> out;
        for (auto const& ent : pass.Entities())
        {
            // Bridges between the rows are skipped, so the list holds one number for each fill
            // line.
            if (auto fill = std::dynamic_pointer_cast<FillLineEnt>(ent))
                out.push_back(fill->PassNumber());
        }
        return out;
    };
    LocalizedZigZagStrategy up(false, &bridging, 0.25, 1.0);
    ProfileList const rising = up.LinkFillLines({Line(0, 10, 0), Line(0, 10, 1), Line(0, 10, 2)});
    ASSERT_EQ(rising.Size(), 1);
    EXPECT_EQ(numbers(*rising[0]), (std::vector<int64_t>{1, 2, 3}));
    EXPECT_TRUE(rising[0]->IsContinuous(1e-9, false));
    EXPECT_EQ(bridging.postLinked, 1);
    // The same strategy object is used again with the same lines in reverse order. The numbers
    // start at 1 again, so nothing carries over from the first call, and the order of the input
    // decides which way the walk goes.
    ProfileList const falling = up.LinkFillLines({Line(0, 10, 2), Line(0, 10, 1), Line(0, 10, 0)});
    ASSERT_EQ(falling.Size(), 1);
    EXPECT_EQ(numbers(*falling[0]), (std::vector<int64_t>{1, 1, 1}));
}

TEST(LocalizedZigZagStrategy, TwoIslandsOneAfterTheOther)
{
    BridgeableParams params(true);
    // Island A at x 0..4, island B at x 10..14, three rows each, given interleaved.
    std::vector<FillLineEnt> const lines = {Line(0, 4, 0),   Line(10, 14, 0), Line(0, 4, 1),
                                            Line(10, 14, 1), Line(0, 4, 2),   Line(10, 14, 2)};
    FakeBridging bridging(params);
    ProfileList const bridged = LocalizedZigZagStrategy(false, &bridging, 0.25, 1.0).LinkFillLines(lines);
    // The islands are 6 apart in x, beyond the fake's reach of 1.0, so each becomes one pass.
    ASSERT_EQ(bridged.Size(), 2);
    EXPECT_LE(bridged[0]->XMax(), 4.0 + 1e-9);
    EXPECT_GE(bridged[1]->XMin(), 10.0 - 1e-9);
    EXPECT_EQ(FillLinesIn(*bridged[0]), 3);
    EXPECT_EQ(FillLinesIn(*bridged[1]), 3);
    // The jump lands on the line nearest in y: the top line of island B.
    EXPECT_NEAR(bridged[1]->StartPt().y, 2.0, 1e-12);

    // Linked again, on the same thread, the same lines give the same passes.
    ProfileList const again = LocalizedZigZagStrategy(false, &bridging, 0.25, 1.0).LinkFillLines(lines);
    ASSERT_EQ(again.Size(), bridged.Size());
    for (int64_t i = 0; i < again.Size(); ++i)
    {
        ASSERT_EQ(again[i]->Size(), bridged[i]->Size()) << i;
        for (int64_t k = 0; k < again[i]->Size(); ++k)
        {
            // The failure message runs the two indices together: 13 means entity 3 of pass 1.
            EXPECT_EQ(again[i]->Entities()[k]->StartPt(), bridged[i]->Entities()[k]->StartPt()) << i << k;
            EXPECT_EQ(again[i]->Entities()[k]->EndPt(), bridged[i]->Entities()[k]->EndPt()) << i << k;
        }
    }

    // Without bridges every line is its own pass, still walked island by island.
    FakeBridging never(params, true);
    ProfileList const single = LocalizedZigZagStrategy(false, &never, 0.25, 1.0).LinkFillLines(lines);
    ASSERT_EQ(single.Size(), 6);
    // Island A is walked upwards and ends at y = 2; the jump goes to the top line of island B,
    // which is then walked downwards.
    double const ys[] = {0, 1, 2, 2, 1, 0};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(single[i]->StartPt().y, ys[i], 1e-12) << i;
        // The islands start at x = 0 and x = 10, so 5.0 tells them apart: the first three passes
        // must belong to A.
        EXPECT_EQ(single[i]->XMin() < 5.0, i < 3) << i;
    }
}

TEST(LocalizedZigZagStrategy, CandidatesAndBridgeChoice)
{
    Profile a, b, c;
    a.Add(LineEnt(VectorEnt(0, 0, 0), VectorEnt(10, 0, 0), 6, 1111));
    b.Add(LineEnt(VectorEnt(5, 1, 0), VectorEnt(15, 1, 0), 6, 1111));
    c.Add(LineEnt(VectorEnt(2, 1, 0), VectorEnt(4, 1, 0), 6, 1111));
    double overlap = 0.0;
    // Only x counts, although the lines lie on different rows: 0..10 and 5..15 share 5..10. A line
    // wholly inside the other, as 2..4 is, gives its own length.
    EXPECT_TRUE(LocalizedZigZagStrategy::GetXOverlap(a, b, overlap));
    EXPECT_DOUBLE_EQ(overlap, 5.0);
    EXPECT_TRUE(LocalizedZigZagStrategy::GetXOverlap(c, a, overlap));
    EXPECT_DOUBLE_EQ(overlap, 2.0);
    Profile far;
    far.Add(LineEnt(VectorEnt(11, 0, 0), VectorEnt(12, 0, 0), 6, 1111));
    EXPECT_FALSE(LocalizedZigZagStrategy::GetXOverlap(a, far, overlap));

    // A line exactly yTol (1.1 × the bridge span of 1.5) away is no candidate: the walk jumps to it
    // without asking for a bridge.
    BridgeableParams params(true);
    FakeBridging bridging(params);
    // The distance is written as a product because a literal 1.65 can differ from it in the last
    // bit and land on the other side of the limit.
    ProfileList const passes = LocalizedZigZagStrategy(false, &bridging, 0.25, 1.0)
                                   .LinkFillLines({Line(0, 10, 0), Line(0, 10, 1.1 * 1.5)});
    EXPECT_EQ(passes.Size(), 2);
    // The fake would have bridged this pair, as their ends can line up in x. Two passes and no
    // calls therefore show that the distance check comes before the request and excludes the limit
    // itself.
    EXPECT_EQ(bridging.calls, 0);
}
