/*
 * Checks how a section, a stretch of records inside an NCI run, finds its bounds and what it
 * answers about itself. Each test builds a small run from fixture records, opens a section at a
 * record index and compares the answers with values counted by hand. The end index carries the
 * rest: a marker such as G315 ends a section only after a move, VLC ends it at once, and the first
 * and last positions stay inside that end. The depth search and the searches for comments in front
 * look beyond the section's bounds.
 */
#include "Dravin/DravinGeneric/nci/OpNciSection.h"
#include "Dravin/DravinGeneric/tests/NciFixtures.h"

#include <cfloat>

namespace
{
using SectionTest = NciTest;

OpNciSection::Matrix3 const TopPlane = OpNciSection::Matrix3::Identity();

// A plane whose third row is the world's X axis, so the depth of a point is its x.
OpNciSection::Matrix3 const SidePlane{0, 1, 0, 0, 0, 1, 1, 0, 0};

// DBL_MAX in all three coordinates is a section's answer for a position it does not have.
bool IsNoPoint(MCPoint const& p)
{
    return p.x == DBL_MAX && p.y == DBL_MAX && p.z == DBL_MAX;
}
} // namespace

// The end index is inclusive. A G315 belongs to the section it ends, whereas VLC, VLP and a start
// of operation are left to the next one. Reaching a negative code first leaves the section empty,
// with its end one before its start.
TEST_F(SectionTest, SectionsEndAtTheirMarkers)
{
    nci_bin const move = NciMove(P3D{1, 2, 3});
    struct Case
    {
        char const* name;
        std::vector<nci_bin> records;
        // Reader indexes: the list's first record is at 1.
        int64_t endIndex;
        bool open = false;
    };
    // In the G315 case the comment at 1 stands before the move at 2 and is passed over; the one at
    // 3 ends the section, and the move at 4 stays outside, so the end is 3.
    Case const cases[] = {
        {"VLC at the start", {NciComment(L"VLC X 1"), move, NciComment(L"VLP X 1")}, 0},
        {"VLC ends even before a move", {NciComment(L"M3"), NciComment(L"VLC X 1"), move}, 1},
        {"G315 before a move is ignored, after one it ends and belongs",
         {NciComment(L"G315"), move, NciComment(L"G315"), move},
         3},
        {"-1 after moves", {move, NciRecordOf(-1), NciComment(L"G315")}, 0},
        {"-2 after moves", {move, move, NciRecordOf(-2), NciComment(L"G315")}, 0},
        {"-3 after moves", {move, NciComment(L"M3")}, 0},
        {"1011 at the start is ignored, after a move it ends",
         {NciRecordOf(NciCode::StartOfOperation), NciComment(L"M3"), move, NciComment(L"M5"), NciRecordOf(NciCode::StartOfOperation)},
         4},
        {"VLP before a move is ignored, after one it ends", {NciComment(L"VLP X 1"), move, NciComment(L"VLP X 2")}, 2},
        {"1012 does not end a section", {move, NciLayerCount(3), NciComment(L"G315")}, 3},
        {"the last record of an open run", {NciRecordOf(NciCode::StartOfOperation), move, NciComment(L"M5")}, 3, true},
        {"an open run without records after the start", {}, 0, true},
    };
    for (Case const& c : cases)
    {
        auto reader = c.open ? OpenReader(c.records) : Reader(c.records);
        OpNciSection const section(reader, TopPlane, 1);
        EXPECT_EQ(section.GetEndIndex(), c.endIndex) << c.name;
        // The start is 1, so end - start + 1 equals the end index, and 0 means empty.
        EXPECT_EQ(section.NumLines(), c.endIndex) << c.name;
    }
}

TEST_F(SectionTest, FirstAndLastMovesLieInsideTheSection)
{
    nci_bin const a = NciMove(P3D{1, 0, 0});
    nci_bin const b = NciMove(P3D{2, 0, 0});
    nci_bin const c = NciMove(P3D{3, 0, 0});
    auto reader = Reader({a, NciComment(L"M3"), b, NciComment(L"G315"), c, NciRecordOf(NciCode::StartOfOperation), NciComment(L"M5")});
    OpNciSection section(reader, TopPlane, 1);
    ASSERT_EQ(section.GetEndIndex(), 4);
    nci_bin record{};
    EXPECT_EQ(section.GetFirstPosition(record), (P3D{1, 0, 0}));
    EXPECT_EQ(record.u.move.tip.x, 1.0);
    // The move right after the "G315" end starts the next section.
    EXPECT_EQ(section.GetLastPosition(record), (P3D{2, 0, 0}));
    EXPECT_EQ(record.u.move.tip.x, 2.0);
    EXPECT_EQ(section.GetFirstOperationId(), op);

    OpNciSection next(reader, TopPlane, 5);
    EXPECT_EQ(next.StartPt(), (P3D{3, 0, 0}));
    EXPECT_EQ(next.EndPt(), (P3D{3, 0, 0}));

    // A run that ends in a move: the reader's last record is the section's last move.
    auto open = OpenReader({a, NciComment(L"M3"), b});
    OpNciSection tail(open, TopPlane, 1);
    EXPECT_EQ(tail.GetEndIndex(), 3);
    EXPECT_EQ(tail.EndPt(), (P3D{2, 0, 0}));

    // Without a move of its own a section has no positions, even with moves around it.
    auto comments = Reader({a, NciComment(L"VLP X 1"), NciComment(L"M3"), NciComment(L"VLC"), b});
    // From 2 the VLP is passed over, as no move precedes it, and the VLC at 4 puts the end at 3.
    // The moves at 1 and 5 stay outside.
    OpNciSection between(comments, TopPlane, 2);
    EXPECT_EQ(between.GetEndIndex(), 3);
    EXPECT_TRUE(IsNoPoint(between.StartPt()));
    EXPECT_TRUE(IsNoPoint(between.GetLastPosition(record)));
    // The record still held a move from the lookups above, so 0 means that a failed lookup resets
    // it.
    EXPECT_EQ(record.code, 0) << "no move record was taken";

    for (int64_t start : {0, 99, -4})
    {
        OpNciSection outside(Reader({}), TopPlane, start);
        EXPECT_EQ(outside.NumLines(), 0) << start;
        EXPECT_TRUE(IsNoPoint(outside.StartPt()));
        EXPECT_TRUE(IsNoPoint(outside.EndPt()));
    }
    // A reader without records has depth 0.0, not the DBL_MAX of a run without a deposition move,
    // so a check for DBL_MAX alone does not catch it.
    auto empty = std::make_shared<CBnciReadWrite>();
    OpNciSection none(empty, TopPlane, 0);
    EXPECT_EQ(none.NumLines(), 0);
    EXPECT_EQ(none.ZDepth(), 0.0);
}

// A move counts when it is no rapid (feed -2.0) and its kind lies in 10 to 19, both ends included.
// A feed of 0.0 still counts.
TEST_F(SectionTest, TheDepthIsTheFirstDepositionMoveInThePlane)
{
    auto reader = Reader({NciMove(P3D{5, 0, 9}, -2.0, 10),     // rapid
                          NciMove(P3D{6, 0, 8}, 600.0, 20),     // kind outside 10 to 19
                          NciMove(P3D{7, 0, 7}, 600.0, 9),      //
                          NciMove(P3D{8, 0, 2.5}, 0.0, 19),     // the first that counts
                          NciMove(P3D{9, 0, 1}, 600.0, 10)});
    // No marker closes this run, so the section is empty, yet it has a depth: the search goes from
    // the start index to the run's end, not to the section's end.
    OpNciSection const section(reader, TopPlane, 1);
    EXPECT_EQ(section.ZDepth(), 2.5);
    EXPECT_EQ(section.ZDepth(5), 1.0);
    EXPECT_EQ(section.ZDepth(6), DBL_MAX) << "the run's end";
    EXPECT_EQ(OpNciSection(reader, SidePlane, 1).ZDepth(), 8.0);

    auto rapids = Reader({NciMove(P3D{1, 0, 1}, -2.0, 10), NciRecordOf(NciCode::RunEnd), NciMove(P3D{1, 0, 4}, 600.0, 10)});
    EXPECT_EQ(OpNciSection(rapids, TopPlane, 1).ZDepth(), DBL_MAX) << "nothing after the end counts";
}

TEST_F(SectionTest, LimitsAndUValuesComeFromTheSectionsComments)
{
    // The sections are 1 to 5, 6 to 9 and 10 alone. Starting at 11, on the VLC itself, gives an
    // empty section whose end is 10.
    auto reader = Reader({NciComment(L"M3"), NciComment(L"VLP X 1.5 U 20.0 RX 3"), NciComment(L"QUORLayerLimits 1 2 3 4.5 5 6"),
                          NciMove(P3D{}), NciComment(L"G315"), NciRecordOf(NciCode::StartOfOperation), NciMove(P3D{}),
                          NciComment(L"QUORLayerLimits 9 9 9 9 9 9"), NciComment(L"G315"), NciMove(P3D{}), NciComment(L"VLC X 1 U"),
                          NciMove(P3D{}), NciComment(L"G315")});
    OpNciSection const first(reader, TopPlane, 1);
    EXPECT_EQ(first.GetVLPUValue(), 20.0);
    VectorEnt low, high;
    ASSERT_TRUE(first.GetToolpathLimits(low, high));
    EXPECT_EQ(low, VectorEnt(1, 2, 3));
    EXPECT_EQ(high, VectorEnt(4.5, 5, 6));

    // A limits comment after a start of operation belongs to no toolpath of this section.
    OpNciSection const second(reader, TopPlane, 6);
    ASSERT_EQ(second.GetEndIndex(), 9);
    // On failure the vectors are left as they were, so the answer must be checked before they are
    // used.
    VectorEnt untouched(-1, -1, -1);
    EXPECT_FALSE(second.GetToolpathLimits(untouched, untouched));
    EXPECT_EQ(untouched, VectorEnt(-1, -1, -1));
    EXPECT_EQ(second.GetVLPUValue(), 0.0);

    auto layered = Reader({NciLayerCount(4), NciComment(L"QUORLayerLimits 1 1 1 2 2 2"), NciMove(P3D{}), NciComment(L"G315")});
    EXPECT_FALSE(OpNciSection(layered, TopPlane, 1).GetToolpathLimits(low, high));

    // A U-axis comment with too few words has no U value.
    OpNciSection const third(reader, TopPlane, 10);
    EXPECT_EQ(third.GetEndIndex(), 10) << "the VLC after its move ends it";
    OpNciSection const fourth(reader, TopPlane, 11);
    EXPECT_EQ(fourth.GetEndIndex(), 10);
    EXPECT_EQ(OpNciSection(Reader({NciComment(L"VLP X 1 U"), NciMove(P3D{}), NciComment(L"G315")}), TopPlane, 1).GetVLPUValue(),
              0.0);
}

// The two searches go back differently. The one for the toolpath info passes over moves and other
// comments, so both sections find the Glorin run at 1 to 2. The one for the process comment stops
// at a move: from 9 it skips [X] and takes the WA at 7.
TEST_F(SectionTest, TheCommentsInFrontAreTheToolpathInfoRunAndTheProcessComment)
{
    auto reader = Reader({NciComment(L"Glorin  Boundary  Obround  2  1"), NciComment(L"Glorin  Fill  Obround  2  1"),
                          NciComment(L"QUOR 1 0  Boundary"), NciRecordOf(NciCode::StartOfOperation), NciMove(P3D{}),
                          NciComment(L"M3"), NciComment(L"WA 2 0  Fill"), NciComment(L"[X]"), NciRecordOf(NciCode::StartOfOperation),
                          NciMove(P3D{}), NciComment(L"G315")});
    OpNciSection const first(reader, TopPlane, 4);
    ASSERT_EQ(first.GetEndIndex(), 8);
    EXPECT_EQ(first.GetGlorinContext(), (std::pair<int64_t, int64_t>{1, 2}));
    EXPECT_EQ(first.GetDanglingComment(), 3);
    OpNciSection const second(reader, TopPlane, 9);
    EXPECT_EQ(second.GetGlorinContext(), (std::pair<int64_t, int64_t>{1, 2}));
    EXPECT_EQ(second.GetDanglingComment(), 7);

    auto bare = Reader({NciMove(P3D{}), NciComment(L"M3"), NciRecordOf(NciCode::StartOfOperation), NciMove(P3D{})});
    OpNciSection const none(bare, TopPlane, 3);
    EXPECT_FALSE(none.GetGlorinContext());
    EXPECT_FALSE(none.GetDanglingComment()) << "the move before stops the search";

    // QUORLayerThickness begins like a QUOR process comment, so matching the bare letters would
    // take the wrong record.
    auto header = Reader({NciComment(L"QUORLayerThickness 0.5"), NciComment(L"Glorin  Fill  Obround  2  1"),
                          NciComment(L"[OPRMSG]"), NciRecordOf(NciCode::StartOfOperation), NciMove(P3D{})});
    EXPECT_FALSE(OpNciSection(header, TopPlane, 3).GetDanglingComment()) << "a header comment is no process comment";
}

TEST_F(SectionTest, AnAdjustedFirstPositionNeedsAMoveBeforeTheSectionsEnd)
{
    auto reader = Reader({NciComment(L"M3"), NciMove(P3D{}), NciMove(P3D{1, 0, 0}), NciComment(L"G315"), NciComment(L"M5"), NciMove(P3D{}),
                          NciComment(L"G315")});
    OpNciSection first(reader, TopPlane, 1);
    EXPECT_TRUE(first.AdjustFirstPosition(P3D{1, 1, 1}));
    OpNciSection second(reader, TopPlane, 5);
    ASSERT_EQ(second.GetEndIndex(), 7);
    EXPECT_TRUE(second.AdjustFirstPosition(P3D{1, 1, 1}));
    // The open run ends with the move at 2, so the first move sits at the end index itself and the
    // adjustment is refused.
    OpNciSection last(OpenReader({NciComment(L"M3"), NciMove(P3D{})}), TopPlane, 1);
    EXPECT_FALSE(last.AdjustFirstPosition(P3D{1, 1, 1})) << "its only move is its last record";
    EXPECT_EQ(last.CreateBeadPaths().Size(), 0);
}
