/*
 * Checks what sections and Z levels write into the run of a merged operation. A reader supplies
 * the source records; a section or level opened on it is given its layer number, and in some tests
 * an adjusted first position, and then writes while the merged operation is current. The Written
 * helper brackets that write with the start and end of a run and hands back what arrived, which
 * the tests compare by comment text or by move. Layer info, U override and adjusted position have
 * to be set before the write, since they shape the records it puts out.
 */
#include "Dravin/DravinGeneric/nci/OpNciZLevel.h"
#include "Dravin/DravinGeneric/nci/WriteBnciToDisk.h"
#include "Dravin/DravinGeneric/tests/NciFixtures.h"

#include "platform/host/sdk/Globals.h"

#include <cfloat>

namespace
{
OpNciSection::Matrix3 const LevelPlane = OpNciSection::Matrix3::Identity();

// Arguments for one write. By default the markers stay, no approach is made and the first feed is
// kept, so a test sets just the option it is about.
struct WriteOptions
{
    bool writeLayerMarkers = true;
    int32_t regionKind = 0;
    bool approach = false;
    bool keepFirstMoveFeed = true;
    QUORPlaneType plane = QUORPlaneType::none;
    int32_t layerIndex = 3;
};

class LevelTest : public NciTest
{
protected:
    void SetUp() override
    {
        NciTest::SetUp();
        merged = hostsdk::AddOperation();
    }

    // Runs the writing with the merged operation current and answers what its run received between its
    // start and end records.
    template <typename Write> std::vector<nci_bin> Written(Write&& write)
    {
        EXPECT_TRUE(hostsdk::BeginRun(merged));
        // The written records take their operation id from cur_op, so it must be set before
        // write() runs; the loop below checks the id on each record.
        cur_op = *Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(merged);
        write();
        EXPECT_TRUE(hostsdk::CloseRun(merged));
        std::vector<nci_bin> run = hostsdk::NciRun(merged);
        for (nci_bin const& record : run)
            EXPECT_EQ(record.op_idn, merged) << "every record is the merged operation's";
        // Drops one record at each end, so BeginRun and CloseRun must each have added theirs for
        // this range to be valid.
        return std::vector<nci_bin>(run.begin() + 1, run.end() - 1);
    }

    std::vector<nci_bin> WrittenSection(std::shared_ptr<CBnciReadWrite> const& reader, int64_t start,
                                        WriteOptions const& o = {})
    {
        OpNciSection section(reader, LevelPlane, start);
        // The total of 10 layers and the U override of 10.0 come back in the expected texts; -7.0
        // appears in none of them.
        section.SetConcurrentLayerInfo(o.layerIndex, 10);
        section.SetVLPOverrideForUAxis(10.0, -7.0);
        return Written([&]
                       { section.WriteToBNci(o.writeLayerMarkers, o.regionKind, o.approach, false,
                                             o.keepFirstMoveFeed, o.plane); });
    }

    int32_t merged = 0;
};

// Gathers the comment texts in the order written, so that they can be compared as a list whatever
// records stand between them.
std::vector<std::wstring> Comments(std::vector<nci_bin> const& records)
{
    std::vector<std::wstring> out;
    for (nci_bin const& record : records)
        if (record.code == NciCode::Comment)
            out.push_back(ToWide(record.u.text));
    return out;
}

std::vector<nci_five_axis> Moves(std::vector<nci_bin> const& records)
{
    std::vector<nci_five_axis> out;
    for (nci_bin const& record : records)
        if (record.code == NciCode::FiveAxisMove)
            out.push_back(record.u.move);
    return out;
}
} // namespace

TEST_F(LevelTest, ALevelHoldsTheSectionsAtTheFirstOnesDepth)
{
    // A start of operation ends the search for the limits, so the first section's stand before it.
    auto reader = Reader({NciComment(L"QUORLayerLimits 0 0 1 5 5 1"), NciRecordOf(NciCode::StartOfOperation),
                          NciMove(P3D{0, 0, 1.0}), NciComment(L"VLP X 1 U 4 RX 0"),
                          NciComment(L"QUORLayerLimits -1 2 1 3 7 1"), NciMove(P3D{0, 0, 1.0004}),
                          NciRecordOf(NciCode::StartOfOperation), NciMove(P3D{0, 0, 2.0}), NciComment(L"G315")});
    // The sections are 1 to 3, 4 to 6 and 7 to 9: the VLP at 4 ends the first, the start of
    // operation at 7 the second. Depths 1.0 and 1.0004 count as equal and 2.0 does not, so the
    // level takes two sections and reports the first one's depth.
    OpNciZLevel level(reader, LevelPlane, 1);
    ASSERT_EQ(level.NumSections(), 2u);
    EXPECT_EQ(level.NextLevelStartIndex(), 7) << "the third section starts the next level";
    EXPECT_EQ(level.ZDepth(), 1.0);
    // The corners join both sections' limits coordinate by coordinate: low x is min(0, -1) = -1
    // and low y is min(0, 2) = 0, high x is max(5, 3) = 5 and high y is max(5, 7) = 7.
    EXPECT_EQ(level.MinToolpathPoint(), VectorEnt(-1, 0, 1));
    EXPECT_EQ(level.MaxToolpathPoint(), VectorEnt(5, 7, 1));
    EXPECT_EQ(level.GetFirstOpIdn(), op);
    nci_bin record{};
    EXPECT_EQ(level.GetFirstPosition(record), (P3D{0, 0, 1.0}));
    EXPECT_EQ(level.GetLastPosition(record), (P3D{0, 0, 1.0004}));
    EXPECT_EQ(level.GetFirstVLPOverride(), 0.0) << "the U-axis comment ends the first section";

    OpNciZLevel next(reader, LevelPlane, level.NextLevelStartIndex());
    EXPECT_EQ(next.NumSections(), 1u);
    EXPECT_EQ(next.ZDepth(), 2.0);
    EXPECT_EQ(next.NextLevelStartIndex(), 10) << "the run's end leaves the next section empty";
    // Low stands at the largest double and high at the smallest, so joining with real limits would
    // replace both. Values left like this mean that no section had limits.
    EXPECT_EQ(next.MinToolpathPoint().x, DBL_MAX) << "no limits";
    EXPECT_EQ(next.MaxToolpathPoint().x, -DBL_MAX);

    OpNciZLevel const copy(level);
    EXPECT_EQ(copy.NumSections(), 2u);
    EXPECT_EQ(copy.CreateBeadPaths().Size(), 0);

    // An empty first section makes an empty level, which writes nothing.
    OpNciZLevel empty(Reader({NciComment(L"VLC X 1"), NciMove(P3D{0, 0, 1})}), LevelPlane, 1);
    EXPECT_EQ(empty.NumSections(), 0u);
    EXPECT_EQ(empty.ZDepth(), DBL_MAX);
    EXPECT_EQ(empty.GetFirstVLPOverride(), 0.0);
    // The index does not move past the start, so a loop over levels must not count on it to
    // advance.
    EXPECT_EQ(empty.NextLevelStartIndex(), 1);
    EXPECT_TRUE(Written([&] { empty.WriteToBNci(true, false, 0, true, true, QUORPlaneType::approachAlongZ); })
                    .empty());
    // This tells that the write was run, not that any record came out of it.
    EXPECT_TRUE(empty.Written());
}

TEST_F(LevelTest, CommentsAreRenumberedDroppedOrKept)
{
    WriteOptions const markers;
    WriteOptions noMarkers;
    noMarkers.writeLayerMarkers = false;
    auto region = [](int32_t kind)
    {
        WriteOptions o;
        o.regionKind = kind;
        return o;
    };
    WriteOptions layerTwo;
    layerTwo.layerIndex = 2;
    struct Case
    {
        std::wstring in;
        WriteOptions options;
        std::wstring out; // empty: dropped
    };
    // Without markers, layer messages, lap timers and regions are dropped and the M3 pair is cut
    // to its first half. The region number depends on the kind: 1 gives the layer index 3, 2 gives
    // 2 and 5 gives 1. QUOR, WA and LC comments get the layer index as their first number and keep
    // the rest, double spaces included. A VLP comment keeps X and RX, takes 10 for U and is
    // printed with six decimals; a missing RX becomes 0.
    Case const cases[] = {
        {L"[OPRMSG(1,\"Layer 7\")]", markers, L"[OPRMSG(1,\"Print Layer: 3 of 10\",2,RGB(70,145,205))]"},
        {L"[OPRMSG(1,\"Layer 7\")]", noMarkers, L""},
        {L"[TIMERLAP]", markers, L"[TIMERLAP]"},
        {L"[TIMERLAP]", noMarkers, L""},
        {L"[BEGINREGION(7)]", region(1), L"[BEGINREGION(3)]"},
        {L"[BEGINREGION(7)]", region(2), L"[BEGINREGION(2)]"},
        {L"[BEGINREGION(7)]", region(5), L"[BEGINREGION(1)]"},
        {L"[BEGINREGION(7)]", noMarkers, L""},
        {L" [QUOR_M3_F+QUOR_M3_XF]  ", noMarkers, L"[QUOR_M3_F]"},
        {L"[QUOR_M3_F+QUOR_M3_XF]", markers, L"[QUOR_M3_F+QUOR_M3_XF]"},
        {L"VLP X 5 U 1 RX 2", markers, L"VLP X 3.000000 U 10.000000 RX 2.000000"},
        {L"VLP X 2.5", markers, L"VLP X 2.500000 U 10.000000 RX 0.000000"},
        {L"QUOR 7 0.5 Fill", layerTwo, L"QUOR 2 0.5 Fill"},
        {L"WA 17 0  Boundary", markers, L"WA 3 0  Boundary"},
        {L"LC 1 2.5  Fill", noMarkers, L"LC 3 2.5  Fill"},
        {L"G19 (LEFT)", markers, L""},
        {L"G17 (KUV Left U-Axis)", markers, L""},
        {L"ZApproachInfo 5", markers, L""},
        {L"QUORLayerThickness 2", markers, L""},
        {L"G315", markers, L""},
        {L"M3 S100", noMarkers, L"M3 S100"},
    };
    for (Case const& c : cases)
    {
        // The comment stands before the section's first move, so none of them ends the section.
        auto reader =
            Reader({NciRecordOf(NciCode::StartOfOperation), NciComment(c.in), NciMove(P3D{}), NciRecordOf(NciCode::StartOfOperation)});
        std::vector<std::wstring> const comments = Comments(WrittenSection(reader, 1, c.options));
        std::vector<std::wstring> const expected =
            c.out.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.out};
        EXPECT_EQ(comments, expected) << c.in;
    }

    // Without an approach the first Z adjustment stands; with one, none.
    auto reader = Reader({NciRecordOf(NciCode::StartOfOperation), NciComment(L"G54 Z[QUOR_Z_ADJ]"), NciMove(P3D{}),
                          NciComment(L"G54 Z[QUOR_Z_ADJ]"), NciMove(P3D{}), NciRecordOf(NciCode::StartOfOperation)});
    EXPECT_EQ(Comments(WrittenSection(reader, 1)), std::vector<std::wstring>{L"G54 Z[QUOR_Z_ADJ]"});
    WriteOptions approach;
    approach.approach = true;
    EXPECT_TRUE(Comments(WrittenSection(reader, 1, approach)).empty());
    EXPECT_TRUE(Comments(WrittenSection(reader, 1, noMarkers)).empty());
}

TEST_F(LevelTest, RewrittenCommentsAreCutToTheRecordsRoom)
{
    // The text fills the room exactly. Changing 7 to 123456 adds five characters, so the last five
    // x are lost and the size stays at the limit.
    std::wstring const text = L"QUOR 7 " + std::wstring(NciCommentRoom - 7, L'x');
    auto reader = Reader({NciRecordOf(NciCode::StartOfOperation), NciComment(text), NciMove(P3D{}), NciRecordOf(NciCode::StartOfOperation)});
    WriteOptions o;
    o.layerIndex = 123456;
    std::vector<nci_bin> const written = WrittenSection(reader, 1, o);
    ASSERT_EQ(written[1].code, NciCode::Comment);
    std::wstring const out = ToWide(written[1].u.text);
    EXPECT_EQ(out.size(), NciCommentRoom);
    EXPECT_TRUE(out.starts_with(L"QUOR 123456 xxx"));
    EXPECT_EQ(written[1].u.text[NciCommentRoom], u'\0');
}

TEST_F(LevelTest, LayerCountsAreSetForEveryPlaneButNone)
{
    auto reader = Reader({NciRecordOf(NciCode::StartOfOperation), NciLayerCount(4), NciMove(P3D{}), NciRecordOf(NciCode::StartOfOperation)});
    // Plane none keeps the count of 4, and the others take the total of 10 set in WrittenSection.
    // The bare value 7 gets 10 as well, so the rule hangs on none and not on particular planes.
    for (auto [plane, count] : {std::pair{QUORPlaneType::none, 4}, {QUORPlaneType::approachAlongZ, 10},
                                {static_cast<QUORPlaneType>(7), 10}})
    {
        WriteOptions o;
        o.plane = plane;
        std::vector<nci_bin> const written = WrittenSection(reader, 1, o);
        ASSERT_EQ(written.size(), 3u);
        EXPECT_EQ(written[0].code, NciCode::StartOfOperation);
        EXPECT_EQ(written[1].u.layers.count, count) << static_cast<int>(plane);
    }
}

TEST_F(LevelTest, TheFirstMoveStartsFromTheAdjustedPosition)
{
    nci_bin const first = NciMove(P3D{1, 2, 3}, 600.0, 10, 1);
    nci_bin const second = NciMove(P3D{4, 2, 3}, 700.0, 20, 0);
    // The two runs differ just in the process comment: QUOR makes the first move a large-format
    // one, LC does not.
    auto build = [&](bool largeFormat)
    {
        return Reader({NciRecordOf(NciCode::StartOfOperation), NciComment(largeFormat ? L"QUOR 1 0  Boundary" : L"LC 1 0  Fill"),
                       first, second, NciRecordOf(NciCode::StartOfOperation)});
    };

    // At the adjusted position the move is replaced by the extra rapid; the next one is written unchanged.
    OpNciSection at(build(false), LevelPlane, 1);
    ASSERT_TRUE(at.AdjustFirstPosition(P3D{1, 2, 3}));
    std::vector<nci_five_axis> moves = Moves(Written([&] { at.WriteToBNci(true, 0, false, false, false, {}); }));
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(ToP3D(moves[0].tip), (P3D{1, 2, 3}));
    // The axis is a point, not a direction: the tip moved by the tool direction, here (0, 0, 1).
    EXPECT_EQ(ToP3D(moves[0].axis), (P3D{1, 2, 4}));
    EXPECT_EQ(moves[0].feed, -2.0);
    EXPECT_EQ(moves[0].kind, 40);
    EXPECT_EQ(moves[0].flags, 0);
    EXPECT_EQ(moves[1].feed, 700.0) << "later moves keep their feed";
    EXPECT_EQ(moves[1].kind, 20);

    // Elsewhere, a large-format move follows the rapid at the large-format feed, without its flags.
    for (bool metric : {true, false})
    {
        // The unit setting is global and picks the feed, 22500 in metric and 900 in inch. Their
        // ratio is 25 and not 25.4, so the inch value is a number of its own and not an exact
        // conversion.
        hostsdk::SetMetric(metric);
        OpNciSection away(build(true), LevelPlane, 1);
        ASSERT_TRUE(away.AdjustFirstPosition(P3D{0, 0, 3}));
        moves = Moves(Written([&] { away.WriteToBNci(true, 0, false, false, true, {}); }));
        ASSERT_EQ(moves.size(), 3u);
        EXPECT_EQ(ToP3D(moves[0].tip), (P3D{0, 0, 3}));
        EXPECT_EQ(ToP3D(moves[0].axis), (P3D{0, 0, 4}));
        EXPECT_EQ(moves[1].feed, metric ? 22500.0 : 900.0);
        EXPECT_EQ(moves[1].kind, 40);
        EXPECT_EQ(moves[1].flags, 0);
    }
    // Puts the global setting back before the next part runs.
    hostsdk::SetMetric(true);

    // Other operations keep the move as it was; without an approach its feed is taken off unless kept.
    OpNciSection other(build(false), LevelPlane, 1);
    ASSERT_TRUE(other.AdjustFirstPosition(P3D{0, 0, 3}));
    moves = Moves(Written([&] { other.WriteToBNci(true, 0, false, false, false, {}); }));
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[1].feed, -2.0);
    EXPECT_EQ(moves[1].kind, 10);
    EXPECT_EQ(moves[1].flags, 1);
    EXPECT_EQ(moves[2].feed, 700.0);
}

TEST_F(LevelTest, AnApproachComesFromTheOperationsFirstMove)
{
    // The operation's first move F lies off to the side; the section's first move M has a tilted tool.
    nci_bin const operationFirst = NciMove(P3D{10, 20, 9}, 800.0, 40, 1);
    nci_bin sectionFirst = NciMove(P3D{5, 0, 2}, 600.0, 10, 1);
    sectionFirst.u.move.axis = ToNciPoint(P3D{5, 1, 3});
    // The tool direction of M, its axis point minus its tip: (5, 1, 3) - (5, 0, 2).
    P3D const d{0, 1, 1};
    auto reader = Reader({operationFirst, NciComment(L"G315"), NciRecordOf(NciCode::StartOfOperation), sectionFirst,
                          NciMove(P3D{6, 0, 2}), NciRecordOf(NciCode::StartOfOperation)});
    struct Case
    {
        QUORPlaneType plane;
        P3D sectionTip;
        bool extra;
        P3D extraTip;
    };
    // The extra record copies M's tip but takes one coordinate from F, whose tip is (10, 20, 9).
    // Along Z that is z = 9. From the low side it is x = 10 when M lies higher, as at 12; at 5 F
    // is not below M and nothing is added. From the high side it is the other way round.
    Case const cases[] = {
        {QUORPlaneType::approachAlongZ, P3D{5, 0, 2}, true, P3D{5, 0, 9}},
        {QUORPlaneType::approachAlongXFromLow, P3D{12, 0, 2}, true, P3D{10, 0, 2}},
        {QUORPlaneType::approachAlongXFromLow, P3D{5, 0, 2}, false, {}},
        {QUORPlaneType::approachAlongXFromHigh, P3D{5, 0, 2}, true, P3D{10, 0, 2}},
        {QUORPlaneType::approachAlongXFromHigh, P3D{12, 0, 2}, false, {}},
        {QUORPlaneType::none, P3D{5, 0, 2}, false, {}},
    };
    for (Case const& c : cases)
    {
        nci_bin move = sectionFirst;
        move.u.move.tip = ToNciPoint(c.sectionTip);
        move.u.move.axis = ToNciPoint(c.sectionTip + d);
        auto r = Reader({operationFirst, NciComment(L"G315"), NciRecordOf(NciCode::StartOfOperation), move, NciMove(P3D{6, 0, 2}),
                         NciRecordOf(NciCode::StartOfOperation)});
        WriteOptions o;
        o.approach = true;
        o.plane = c.plane;
        // The section starts at 3, behind the G315 that closes the one before, so F lies outside
        // it and has to be looked up in the operation.
        std::vector<nci_five_axis> const moves = Moves(WrittenSection(r, 3, o));
        ASSERT_EQ(moves.size(), c.extra ? 3u : 2u) << static_cast<int>(c.plane);
        nci_five_axis const& written = moves[c.extra ? 1 : 0];
        // keepFirstMoveFeed is true here, yet the feed is 800 and not the move's own 600: an
        // approach sets it even when no extra record is written.
        EXPECT_EQ(written.feed, 800.0) << "the operation's first feed";
        if (!c.extra)
        {
            EXPECT_EQ(written.kind, 10);
            EXPECT_EQ(written.flags, 1);
            continue;
        }
        EXPECT_EQ(ToP3D(moves[0].tip), c.extraTip);
        // The extra record keeps the move's tool direction at its own tip.
        EXPECT_EQ(ToP3D(moves[0].axis), c.extraTip + d);
        EXPECT_EQ(moves[0].feed, 800.0);
        EXPECT_EQ(moves[0].kind, 40);
        EXPECT_EQ(moves[0].flags, 1);
        EXPECT_EQ(written.kind, 40);
        EXPECT_EQ(written.flags, 0);
        EXPECT_EQ(ToP3D(written.tip), c.sectionTip);
    }

    // With an adjusted position the approach record starts from it.
    OpNciSection adjusted(reader, LevelPlane, 3);
    ASSERT_TRUE(adjusted.AdjustFirstPosition(P3D{1, 1, 1}));
    std::vector<nci_five_axis> const moves = Moves(
        Written([&] { adjusted.WriteToBNci(true, 0, true, false, false, QUORPlaneType::approachAlongZ); }));
    // These are the rapid at the adjusted point, the approach and the section's two moves. The
    // approach takes x and y from the adjusted (1, 1, 1) and z from F, giving (1, 1, 9), and its
    // axis point adds (0, 1, 1).
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_EQ(ToP3D(moves[0].tip), (P3D{1, 1, 1}));
    EXPECT_EQ(ToP3D(moves[1].tip), (P3D{1, 1, 9}));
    EXPECT_EQ(ToP3D(moves[1].axis), (P3D{1, 2, 10}));
    EXPECT_EQ(moves[2].feed, 800.0);
}

TEST_F(LevelTest, ASectionCarriesItsToolpathInfoAndProcessCommentAgain)
{
    auto reader = Reader({NciComment(L"Glorin  Boundary  Obround  2  1"), NciComment(L"Glorin  Fill  Obround  2  1"),
                          NciComment(L"QUOR 1 0  Boundary"), NciRecordOf(NciCode::StartOfOperation), NciMove(P3D{}),
                          NciComment(L"M3"), NciComment(L"WA 2 0  Fill"), NciRecordOf(NciCode::StartOfOperation), NciComment(L"[X]"),
                          NciMove(P3D{}), NciRecordOf(NciCode::StartOfOperation)});
    WriteOptions o;
    o.layerIndex = 5;
    // The section covers 8 to 10. The Glorin pair from 1 and 2 and the WA comment from 7 are
    // written in front of its start of operation, with WA's 2 turned into layer 5; the M3 at 6 is
    // not carried along.
    std::vector<nci_bin> const written = WrittenSection(reader, 8, o);
    EXPECT_EQ(Comments(written), (std::vector<std::wstring>{L"Glorin  Boundary  Obround  2  1",
                                                            L"Glorin  Fill  Obround  2  1", L"WA 5 0  Fill",
                                                            L"[X]"}));
    ASSERT_EQ(written.size(), 6u);
    EXPECT_EQ(written[3].code, NciCode::StartOfOperation);

    // No toolpath info before it: the process comment is not repeated either.
    auto bare = Reader({NciComment(L"WA 2 0  Fill"), NciRecordOf(NciCode::StartOfOperation), NciMove(P3D{}),
                        NciRecordOf(NciCode::StartOfOperation)});
    EXPECT_EQ(WrittenSection(bare, 2).size(), 2u);
}

TEST_F(LevelTest, OnlyALevelsFirstSectionGetsTheMarkersAndTheApproach)
{
    auto reader = Reader({NciMove(P3D{0, 0, 9}, 800.0, 40, 0), NciComment(L"G315"), NciRecordOf(NciCode::StartOfOperation),
                          NciComment(L"[OPRMSG(1)]"), NciMove(P3D{0, 0, 1}), NciRecordOf(NciCode::StartOfOperation),
                          NciComment(L"[OPRMSG(1)]"), NciMove(P3D{1, 0, 1}), NciComment(L"G315")});
    // The level's sections are 3 to 5 and 6 to 9, both at depth 1. If each got the markers and the
    // approach, the layer message would appear twice and the tool would go up to z 9 again within
    // the layer.
    OpNciZLevel level(reader, LevelPlane, 3);
    ASSERT_EQ(level.NumSections(), 2u);
    level.SetConcurrentLayerInfo(4, 9);
    std::vector<nci_bin> const written =
        Written([&] { level.WriteToBNci(true, true, 0, true, true, QUORPlaneType::approachAlongZ); });
    EXPECT_EQ(Comments(written),
              std::vector<std::wstring>{L"[OPRMSG(1,\"Print Layer: 4 of 9\",2,RGB(70,145,205))]"});
    std::vector<nci_five_axis> const moves = Moves(written);
    ASSERT_EQ(moves.size(), 3u) << "one approach, for the first section";
    EXPECT_EQ(moves[0].tip.z, 9.0);
    EXPECT_EQ(moves[2].feed, 600.0) << "the second section keeps its first feed";
    EXPECT_TRUE(level.Written());
}

// The record goes in with the id op, while Written requires merged on what arrives, so
// WriteBnciToDisk has to put in the current operation's id.
TEST_F(LevelTest, ARecordIsWrittenAsTheCurrentOperations)
{
    nci_bin record = NciComment(L"M3");
    record.op_idn = op;
    bool answer = false;
    std::vector<nci_bin> const written = Written([&] { answer = WriteBnciToDisk(record); });
    EXPECT_TRUE(answer);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(ToWide(written[0].u.text), L"M3");
}
