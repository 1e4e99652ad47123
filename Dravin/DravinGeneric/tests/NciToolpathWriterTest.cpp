/*
 * Checks the records that NciToolpathWriter puts into the host's NCI file for layers, segments,
 * moves and instructions. Tests build a layer list and write it whole with Write, hand over its
 * layers one at a time between Begin and Finish, or call WriteMove and WriteInstruction directly.
 * Written then turns the host's records into lines of text in file order, and WrittenMoves gives
 * the moves with all their fields. The NCI file is shared host state, so loops over cases reset it
 * before writing. The gate passed by reference lets one process comment through and is closed by
 * it.
 */
#include "Dravin/DravinGeneric/nci/NciToolpathWriter.h"
#include "Dravin/DravinGeneric/tests/ToolpathFixtures.h"

#include "Baskel/Engines/ToolpathEngine.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Nci.h"
#include "platform/win/DebugOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

using namespace toolpathtest;

namespace
{
// The format drops trailing zeros, so 300.0 gives "300" and 2.5 gives "2.5".
std::wstring Number(double value)
{
    wchar_t text[32];
    std::swprintf(text, 32, L"%g", value);
    return text;
}

// One line a record: "move <kind> <flags>", "comment <text>", "reals <first> <second>", "sof".
std::wstring Describe(nci_bin const& record)
{
    switch (record.code)
    {
    case NciCode::FiveAxisMove:
        return L"move " + std::to_wstring(record.u.move.kind) + L" " + std::to_wstring(record.u.move.flags);
    case NciCode::Comment:
        return L"comment " + ToWide(record.u.text);
    // Dwells and laser powers share this record code, so both numbers are printed: "reals 2.5 0"
    // is a dwell, "reals 0 300" a laser power.
    case NciCode::Dwell:
        return L"reals " + Number(record.u.reals.dwell) + L" " + Number(record.u.reals.laser_power);
    case NciCode::StartOfOperation:
        return L"sof";
    // Other codes get a line as well, so an unexpected record breaks the comparison and is not
    // passed over.
    default:
        return L"code " + std::to_wstring(record.code);
    }
}

std::vector<std::wstring> Written()
{
    std::vector<std::wstring> out;
    for (nci_bin const& record : hostsdk::NciRecords())
        out.push_back(Describe(record));
    return out;
}

std::vector<nci_five_axis> WrittenMoves()
{
    std::vector<nci_five_axis> out;
    for (nci_bin const& record : hostsdk::NciRecords())
        if (record.code == NciCode::FiveAxisMove)
            out.push_back(record.u.move);
    return out;
}

using Lines = std::vector<std::wstring>;

class NciWriterTest : public HostToolpathTest
{
protected:
    void SetUp() override
    {
        HostToolpathTest::SetUp();
        op = hostsdk::AddOperation();
    }

    // Writes with tool diameter 2, so unit tool vectors are written as they are.
    bool WriteAll(int32_t mode = 2)
    {
        // The default mode 2 writes no start of operation records, which keeps them out of the
        // lists the other tests expect.
        NciToolpathWriter writer(layers, op, mode, 2.0);
        return writer.Write();
    }

    int32_t op = 0;
    LayerList layers;
};

// The fraction is the part taken away: 0.25 is written as G14F75.
std::shared_ptr<TpInstruction> Reduction(double fraction)
{
    return std::make_shared<TpOutputReductionOnOff>(true, fraction);
}
} // namespace

// The writer remembers the last reduction and laser power it wrote and leaves out an instruction
// that would repeat it. Before the first record it counts as having no reduction and a power of 0,
// so these values write nothing at the start.
TEST_F(NciWriterTest, InstructionsAreWrittenByKindWithTheirRepeatsLeftOut)
{
    struct Case
    {
        char const* name;
        std::vector<std::shared_ptr<TpInstruction>> instructions;
        Lines records;
    };
    // In the first case 0.254 leaves 74.6 percent, which counts as the 75 already written. In the
    // gate case "QUOR 1 pre" closes the gate, so "WA 2" and "LC 3" are dropped while "plain" still
    // passes. The switches of the last case write no records of their own, because they travel in
    // the flags of the moves.
    std::vector<Case> const cases{
        {"reductions 0, 0.25, 0.254",
         {Reduction(0.0), Reduction(0.25), Reduction(0.254)},
         {L"comment G14F75"}},
        {"reduction back to none", {Reduction(0.5), Reduction(0.0)}, {L"comment G14F50", L"comment G14F100"}},
        {"equal laser powers",
         {std::make_shared<TpLaserPower>(300.0), std::make_shared<TpLaserPower>(300.0),
          std::make_shared<TpLaserPower>(0.0)},
         {L"reals 0 300", L"reals 0 0"}},
        {"laser power 0 at the start", {std::make_shared<TpLaserPower>(0.0)}, {}},
        {"tangential states",
         {std::make_shared<TangentialFollowingCommand>(static_cast<TanFollowState>(1)),
          std::make_shared<TangentialFollowingCommand>(TanFollowState::follow)},
         {L"comment G66~"}},
        {"dwell", {Dwell(2.5)}, {L"reals 2.5 0"}},
        {"process comments pass the gate once",
         {Comment(L"QUOR 1 pre"), Comment(L"WA 2"), Comment(L"plain"), Comment(L"LC 3")},
         {L"comment QUOR 1 pre", L"comment plain"}},
        {"kinds that write nothing",
         {std::make_shared<TpHeaderInfo>(), std::make_shared<TpToolOnOff>(true),
          std::make_shared<TpMaterialFeedONOFF>(false), std::make_shared<TpStartOfSection>(),
          std::make_shared<TpEndOfSection>()},
         {}},
    };
    for (Case const& c : cases)
    {
        hostsdk::ResetNci();
        // A new writer for each case starts without the values remembered from the case before.
        NciToolpathWriter writer(layers, op, 2, 2.0);
        bool gate = true;
        for (auto const& instruction : c.instructions)
            writer.WriteInstruction(*instruction, gate);
        EXPECT_EQ(Written(), c.records) << c.name;
    }
}

TEST_F(NciWriterTest, CommentRecordsAreClearedStampedAndCutToTheirRoom)
{
    NciToolpathWriter writer(layers, op, 2, 2.0);
    bool gate = true;
    writer.WriteInstruction(*Comment(std::wstring(3200, L'x')), gate);
    writer.WriteInstruction(*Comment(L"short"), gate);

    std::vector<nci_bin> const records = hostsdk::NciRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].op_idn, op);
    EXPECT_EQ(records[0].byte12, 0);
    EXPECT_EQ(ToWide(records[0].u.text), std::wstring(NciCommentRoom, L'x'));
    // A text that is cut still ends with a terminator, right behind the last unit of the room.
    EXPECT_EQ(records[0].u.text[NciCommentRoom], u'\0');
    EXPECT_EQ(ToWide(records[1].u.text), L"short");
    EXPECT_EQ(records[1].u.text[5], u'\0');
    // The unit behind the terminator is zero too: nothing of the long text written before is left
    // in the record.
    EXPECT_EQ(records[1].u.text[6], u'\0');
}

// The writer puts a comment's text into its record itself: the record must be the one SetText makes, at the
// cut too, and the stored bytes those of the whole record.
TEST_F(NciWriterTest, CommentRecordsHoldTheTextAsSetTextPutsIt)
{
    std::wstring const room(NciCommentRoom, L'x');
    // This character lies beyond the 16-bit range, so it takes two units, a surrogate pair, in the
    // record's 16-bit text.
    std::wstring const smile = L"\U0001F600";
    struct Case
    {
        char const* name;
        std::wstring text;
    };
    // The cases around the cut count units. With one letter taken from the full room, the pair
    // needs one unit more than is left and lies across the cut. With two letters taken it fills
    // the room exactly, and the "z" behind it is what gets cut.
    Case const cases[] = {
        {"empty", L""},
        {"one letter", L"a"},
        {"a pair", L"p" + smile + L"q"},
        {"not scalars", std::wstring{L'a', static_cast<wchar_t>(0xD800), L'b', static_cast<wchar_t>(0xDFFF),
                                     static_cast<wchar_t>(0x110000)}},
        {"room full", room},
        {"room full, the last unit below the surrogates", room.substr(1) + L"\uD7FF"},
        {"a unit above the surrogates", L"a\uE000\uFFFF"},
        {"one over", room + L"y"},
        {"a pair across the cut", room.substr(1) + smile},
        {"a pair at the cut's end", room.substr(2) + smile + L"z"},
        // The text ends at its first terminator.
        {"a terminator inside", std::wstring(L"ab\0cd", 5)},
    };
    for (Case const& c : cases)
    {
        hostsdk::ResetNci();
        NciToolpathWriter writer(layers, op, 2, 2.0);
        bool gate = true;
        // A long text first: the next record must not keep any of it.
        writer.WriteInstruction(*Comment(std::wstring(3000, L'w')), gate);
        writer.WriteInstruction(*Comment(c.text), gate);

        nci_bin expected;
        // The records are compared with memcmp, so padding and unused text must be zero here as
        // well.
        std::memset(&expected, 0, sizeof expected);
        expected.code = NciCode::Comment;
        expected.op_idn = op;
        // Passing c_str() ends the text at its first terminator: "ab", a terminator and "cd"
        // become "ab".
        SetText(expected.u.text, std::wstring(c.text.c_str()));
        BnciFile& file = Cnc::Globals::Database::NciBinFileClass();
        // Record 0 is the long text, record 1 the one under test.
        ASSERT_EQ(file.Size(), 2) << c.name;
        nci_bin got;
        ASSERT_TRUE(file.Read(1, got)) << c.name;
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << c.name;
        BnciFile whole;
        whole.Append(expected);
        // Both files must hold the same stored bytes for the record, whether the writer put it
        // there or it was appended whole.
        EXPECT_EQ(file.Stored(1), whole.Stored(0)) << c.name;
    }
}

TEST_F(NciWriterTest, InstructionFlagsTakeTheLastSwitchOfEachKindSignExtended)
{
    auto on = std::make_shared<TpToolOnOff>(true);
    auto off = std::make_shared<TpToolOnOff>(false);
    auto materialOn = std::make_shared<TpMaterialFeedONOFF>(true);
    auto materialOff = std::make_shared<TpMaterialFeedONOFF>(false);
    struct Case
    {
        std::vector<std::shared_ptr<TpInstruction>> list;
        int32_t flags;
    };
    // Tool on is 1, tool off 2, material on 0x4000 and material off 0x8000. The sum is read as a
    // signed 16-bit number, so material off alone is -32768, with tool on -32767 and with tool off
    // -32766. A later switch replaces the earlier one of its kind: on then off gives 2, not 3.
    std::vector<Case> const cases{
        {{}, 0},
        {{on}, 1},
        {{off}, 2},
        {{on, off}, 2},
        {{materialOn}, 0x4000},
        {{materialOff}, -32768},
        {{on, materialOff}, -32767},
        {{materialOn, off, materialOff}, -32766},
        {{Comment(L"x"), Dwell(1.0)}, 0},
    };
    // A move without an instruction list hands over null, which counts as no switches.
    EXPECT_EQ(NciToolpathWriter::InstructionFlags(nullptr), 0);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(NciToolpathWriter::InstructionFlags(&cases[i].list), cases[i].flags) << i;
}

TEST_F(NciWriterTest, MovesAreWrittenWithTheKindOfTheirPlaceAndTheFlagsOfTheirPostInstructions)
{
    auto controller = Controller(900.0);
    auto segment = Segment({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, controller);
    segment->approachMoves.push_back(Move({0, 0, 5}, {0, 0, 0.5}, nullptr, false));
    segment->leadIns = {Move({0, 0, 0.5}, {0, 0, 0.2}, controller), Move({0, 0, 0.2}, {0, 0, 0}, controller)};
    segment->leadOuts.push_back(Move({3, 0, 0}, {3, 0, 1}, controller));
    segment->retractMove = Move({3, 0, 1}, {3, 0, 5}, nullptr, false);
    // A material switch after the last contour move has to show in that move's own flags, as
    // -32768.
    segment->contourMoves.back()->AddPostInstruction(std::make_shared<TpMaterialFeedONOFF>(false));
    layers = {Layer({segment})};

    ASSERT_TRUE(WriteAll());
    // Approach, first lead-in and retract are kind 40, the last lead-in, which switches the tool
    // on, is 10, inner contour moves are 20, the last contour move is 30 and the lead-out is 50.
    // The process comment comes after the approach, which has no controller, and before the first
    // lead-in, which has one.
    EXPECT_EQ(Written(), (Lines{L"move 40 0", L"comment LC 1 0.000000", L"move 40 0", L"move 10 1",
                                L"move 20 0", L"move 20 0", L"move 30 -32768", L"move 50 0", L"move 40 0"}));

    std::vector<nci_five_axis> const moves = WrittenMoves();
    // The approach has no controller and is written as a rapid, with -2 in place of a feed.
    EXPECT_EQ(moves[0].feed, -2.0);
    EXPECT_EQ(moves[3].feed, 900.0);
    // A record holds the end of its move as the tip, and the axis point is the tip plus the tool
    // vector: (1, 0, 0) and (0, 0, 1) give (1, 0, 1).
    EXPECT_EQ(ToP3D(moves[3].tip), (P3D{1, 0, 0}));
    EXPECT_EQ(ToP3D(moves[3].axis), (P3D{1, 0, 1}));
    EXPECT_EQ(ToP3D(moves[3].secondary), (P3D{0, 0, 1}));
    EXPECT_EQ(ToP3D(moves[3].auxiliary), (P3D{0, 0, 0}));
}

TEST_F(NciWriterTest, AMovesSecondaryToolVectorFillsSlotsNineToElevenAndItsAuxiliaryVectorTwelveToFourteen)
{
    auto segment = Segment({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, Controller());
    auto lead = Move({0, 0, 1}, {0, 0, 0}, Controller());
    lead->secondaryToolVector = VectorEnt(0.6, 0.0, 0.8);
    lead->auxiliaryVector = VectorEnt(0.25, 0.5, 0.75);
    segment->leadIns.push_back(lead);
    layers = {Layer({segment})};
    ASSERT_TRUE(WriteAll());

    std::vector<nci_bin> moves;
    for (nci_bin const& record : hostsdk::NciRecords())
        if (record.code == NciCode::FiveAxisMove)
            moves.push_back(record);
    // The lead-in is written first and then the two contour moves, so moves[0] is the one with
    // vectors of its own.
    ASSERT_EQ(moves.size(), 3u);
    // Read by byte position, as the simulator, the editor and the part model read them.
    auto const vectorAt = [](nci_bin const& record, std::size_t position)
    {
        double xyz[3];
        // Copying the bytes out avoids reading doubles through a pointer of another type.
        std::memcpy(xyz, reinterpret_cast<unsigned char const*>(&record) + position, sizeof xyz);
        return P3D{xyz[0], xyz[1], xyz[2]};
    };
    // With slots of 8 bytes counted from byte 24, slot 9 starts at 24 + 9 * 8 = 96 and slot 12 at
    // 24 + 12 * 8 = 120.
    EXPECT_EQ(vectorAt(moves[0], 96), (P3D{0.6, 0, 0.8}));
    EXPECT_EQ(vectorAt(moves[0], 120), (P3D{0.25, 0.5, 0.75}));
    for (std::size_t k : {1u, 2u})
    {
        // Moves without vectors of their own still fill both places: straight up for the secondary
        // vector, zero for the auxiliary one.
        EXPECT_EQ(vectorAt(moves[k], 96), (P3D{0, 0, 1})) << k;
        EXPECT_EQ(vectorAt(moves[k], 120), (P3D{0, 0, 0})) << k;
    }
}

TEST_F(NciWriterTest, ALeadInThatDoesNotEndSwitchedOnIsReported)
{
    auto segment = Segment({{0, 0, 0}, {1, 0, 0}});
    segment->leadIns.push_back(Move({0, 0, 1}, {0, 0, 0}));
    segment->leadIns.back()->AddPostInstruction(std::make_shared<TpToolOnOff>(false));
    layers = {Layer({segment})};
    // The capture has to exist before the writer runs, as the message goes to the debug output and
    // not to the host.
    winstub::DebugOutputCapture capture;
    ASSERT_TRUE(WriteAll());
    EXPECT_NE(capture.Text().find(L"error: contour flag 1000 missing on last lead-in move."),
              std::wstring::npos);
    // The message does not stop the writing. The lead-in keeps its switch-off flag of 2 and the
    // kind 40, not the 10 of a lead-in that switches the tool on.
    EXPECT_EQ(Written().front(), L"move 40 2");
}

TEST_F(NciWriterTest, AShortMoveVanishesWithItsInstructions)
{
    NciToolpathWriter writer(layers, op, 2, 2.0);
    // The move is 0.000009 long and is dropped, while the one of 0.00002 below is written: the
    // limit lies between them.
    auto shortMove = Move({1, 1, 1}, {1.000009, 1, 1}, Controller());
    shortMove->AddPreInstruction(Comment(L"before"));
    shortMove->AddPostInstruction(Dwell(1.0));
    auto longMove = Move({1, 1, 1}, {1.00002, 1, 1});
    bool gate = true;
    writer.WriteMove(*shortMove, NciToolpathWriter::MoveKind::main, ToolpathType::fill, 1, 0.0, gate);
    EXPECT_TRUE(Written().empty());
    // The dropped move must leave the gate open, or the segment's process comment would be lost
    // with it.
    EXPECT_TRUE(gate);
    writer.WriteMove(*longMove, NciToolpathWriter::MoveKind::main, ToolpathType::fill, 1, 0.0, gate);
    EXPECT_EQ(Written().size(), 1u);
}

TEST_F(NciWriterTest, OneProcessCommentASegmentWhereverItComesFrom)
{
    // The first segment's pre-instruction comment closes the gate before its controller's; the second
    // segment opens its own gate.
    auto first = Segment({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, Controller(1200.0, L"QUOR "));
    first->contourMoves[0]->AddPreInstruction(Comment(L"plain"));
    first->contourMoves[0]->AddPreInstruction(Comment(L"QUOR 1 from pre"));
    auto second = Segment({{0, 1, 0}, {1, 1, 0}}, Controller(1200.0, L"QUOR "));
    layers = {Layer({first, second}, ToolpathType::fill, 2.5)};

    ASSERT_TRUE(WriteAll());
    // The process comment is written ahead of "plain", although it was added after it. The second
    // segment takes its comment from the controller, made of the layer number 1 and the 2.5 given
    // to the layer.
    EXPECT_EQ(Written(), (Lines{L"comment QUOR 1 from pre", L"comment plain", L"move 20 0", L"move 30 0",
                                L"comment QUOR 1 2.500000", L"move 30 0"}));
}

TEST_F(NciWriterTest, BoundarySegmentsAreWrittenOnlyForTheirFlagAndClass)
{
    struct Case
    {
        ToolpathType type;
        bool flag;
        int32_t kind;
        bool written;
    };
    // Without the flag a boundary layer leaves out class 2, with the flag it leaves out class 3,
    // and class 1 is written either way. The last case shows that a fill layer does not apply this
    // choice: its class 2 is written without the flag.
    std::vector<Case> const cases{
        {ToolpathType::boundary, false, 1, true}, {ToolpathType::boundary, false, 2, false},
        {ToolpathType::boundary, false, 3, true}, {ToolpathType::boundary, true, 1, true},
        {ToolpathType::boundary, true, 2, true},  {ToolpathType::boundary, true, 3, false},
        {ToolpathType::fill, false, 2, true},
    };
    for (Case const& c : cases)
    {
        hostsdk::ResetNci();
        auto segment = Segment({{0, 0, 0}, {1, 0, 0}}, Controller());
        segment->segmentFlag = c.flag;
        segment->segmentClass = c.kind;
        segment->contourMoves[0]->AddPreInstruction(Comment(L"pre"));
        segment->contourMoves[0]->AddPostInstruction(Comment(L"post"));
        layers = {Layer({segment}, c.type, 1.0)};
        ASSERT_TRUE(WriteAll());
        // A segment that is left out still writes the instructions before its first move; its
        // process comment, its move and the instruction after the move are gone.
        Lines const expected =
            c.written ? Lines{L"comment pre", L"comment LC 1 1.000000", L"move 30 0", L"comment post"}
                      : Lines{L"comment pre"};
        EXPECT_EQ(Written(), expected) << c.flag << " " << c.kind;
    }
}

TEST_F(NciWriterTest, StartOfOperationRecordsFollowTheModeAndCarryTheFirstFeed)
{
    auto build = []
    {
        LayerList out;
        for (int i = 0; i < 2; ++i)
        {
            auto layer = Layer({Segment({{0, 0, 1.0 * i}, {1, 0, 1.0 * i}}, Controller(640.0))});
            // A second section in the layer lets the modes be told apart, and its feed of 800
            // shows whether the start record really takes the first feed.
            layer->Add(std::make_shared<TpSection>(ToolpathType::fill));
            layer->Sections().back()->Add(Segment({{0, 1, 1.0 * i}, {1, 1, 1.0 * i}}, Controller(800.0)));
            out.push_back(layer);
        }
        out.front()->AddPreInstruction(Comment(L"layer one"));
        return out;
    };
    struct Case
    {
        int32_t mode;
        std::size_t starts;
    };
    // The list has two layers of two sections. Mode 0 writes a start for each layer, 2 in all, and
    // mode 1 one for each section, 4 in all. Modes 2 and -1 write none.
    for (Case c : {Case{0, 2}, Case{1, 4}, Case{2, 0}, Case{-1, 0}})
    {
        hostsdk::ResetNci();
        layers = build();
        ASSERT_TRUE(WriteAll(c.mode));
        Lines const written = Written();
        EXPECT_EQ(static_cast<std::size_t>(std::count(written.begin(), written.end(), L"sof")), c.starts)
            << c.mode;
        if (c.starts > 0)
        {
            // The layer's own instructions are pushed down onto its first move; the start record the host
            // holds back until the segment's process comment is written, and places right after it.
            EXPECT_EQ(written[0], L"comment layer one");
            EXPECT_EQ(written[1], L"comment LC 1 0.000000");
            EXPECT_EQ(written[2], L"sof");
            std::vector<nci_bin> const records = hostsdk::NciRecords();
            auto const found =
                std::find_if(records.begin(), records.end(),
                             [](nci_bin const& r) { return r.code == NciCode::StartOfOperation; });
            ASSERT_NE(found, records.end());
            nci_bin const start = *found;
            EXPECT_EQ(start.u.start.first_feed, 640.0);
            EXPECT_EQ(start.u.start.op_type, 16);
            // The first feed goes to the host's operation as well as into the record.
            EXPECT_EQ(hostsdk::OpFirstTravelSpeed(cur_op), 640.0);
        }
    }

    NciToolpathWriter writer(layers, op, 2, 2.0);
    // The list of the last case is still in place. With the contour moves of its first segment
    // gone there is no feed to take, and the travel speed becomes 1.
    layers.front()->Sections().front()->Segments().front()->contourMoves.clear();
    writer.WriteStartOfOperation();
    EXPECT_EQ(hostsdk::OpFirstTravelSpeed(cur_op), 1.0) << "no first main move";
}

// The layers handed over one at a time give the records of the whole list, byte for byte: a layer's last move
// takes the next moving layer's first instructions across a layer without moves, starts of operation wait
// for the next move across the writer's own files, and a comment whose text comes only at the end takes its
// place among the records. Nothing reaches the host's file before the end.
TEST_F(NciWriterTest, LayersHandedOverOneAtATimeGiveTheRecordsOfTheWholeList)
{
    // Builds the same toolpath twice, once with the first comment complete and once with its text
    // cut short and marked as pending.
    auto toolpath = [](bool pending)
    {
        LayerList made;
        auto first = Segment({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, Controller(600.0));
        auto count = std::make_shared<TpComment>(
            CString(pending ? L"[OPRMSG(1," : L"[OPRMSG(1,\"Print Layer: 1 of 4\")]"));
        count->pending = pending;
        first->contourMoves[0]->AddPreInstruction(count);
        made.push_back(Layer({first}));
        // No moves: its instructions wait with the layer before it.
        auto still = Layer({Segment({})});
        still->AddPreInstruction(Comment(L"still"));
        made.push_back(still);
        // More records than one of the writer's files holds (16384): so many that the last layer's start of
        // operation is marked as the first file fills (its pending comment aside) and placed in the next.
        std::vector<VectorEnt> points;
        // 16376 points make 16375 moves. The y value changes between 0 and 0.5, so no move is
        // short enough to be dropped.
        for (int i = 0; i <= 16375; ++i)
            points.push_back({0.001 * i, 0.5 * (i % 2), 1.0});
        auto wide = Segment(points, Controller(800.0));
        wide->leadOuts.push_back(Move({20, 0, 1}, {21, 0, 1}));
        wide->leadOuts.back()->SetPathPosition(TpMovement::PathPosition::LeadOut);
        wide->leadOuts.back()->AddPostInstruction(std::make_shared<TpMaterialFeedONOFF>(false));
        made.push_back(Layer({wide}, ToolpathType::fill, 1.0));
        auto last = Segment({{0, 0, 2}, {2, 0, 2}}, Controller(700.0));
        // This lead-in follows a lead-out across the layer border and brings its own switch, so
        // the handover must not merge it into the layer before.
        last->leadIns.push_back(Move({-1, 0, 2}, {0, 0, 2}));
        last->leadIns.back()->AddPreInstruction(std::make_shared<TpToolOnOff>(true));
        last->AddPreInstruction(Comment(L"last"));
        made.push_back(Layer({last}, ToolpathType::boundary, 2.0));
        return made;
    };
    // Every record's first bytes: the head and all a move or a short comment sets.
    auto bytes = []
    {
        BnciFile const& file = Cnc::Globals::Database::NciBinFileClass();
        auto record = std::make_unique<nci_bin>();
        std::vector<std::string> out;
        for (int64_t i = 0; i < file.Size(); ++i)
        {
            file.Read(i, *record);
            out.emplace_back(reinterpret_cast<char const*>(record.get()), 256);
        }
        return out;
    };
    // Modes 0 and 1 are the ones that write starts of operation, so the placing of these records
    // is compared too.
    for (int32_t mode : {0, 1})
    {
        hostsdk::ResetNci();
        layers = toolpath(false);
        ASSERT_TRUE(WriteAll(mode));
        std::vector<std::string> const whole = bytes();
        // Without this the list might fit into one of the writer's files, and the change to the
        // next file would go untested.
        ASSERT_GT(whole.size(), 16384u);

        hostsdk::ResetNci();
        LayerList streamed = toolpath(true);
        // The comment is fetched before the loop below, which moves the layers out of the list.
        auto const pending = std::static_pointer_cast<TpComment>(
            (*streamed[0]->Sections()[0]->Segments()[0]->contourMoves[0]->PreInstructions())[0]);
        NciToolpathWriter writer(op, mode, 2.0);
        ASSERT_TRUE(writer.Begin());
        for (auto& layer : streamed)
        {
            // A layer is prepared before it is handed over; Begin comes ahead of the first layer
            // and Finish after the last.
            NciToolpathWriter::PrepareLayer(*layer);
            writer.TakeLayer(std::move(layer));
        }
        EXPECT_EQ(Cnc::Globals::Database::NciBinFileClass().Size(), 0)
            << "the records wait for the pending text";
        // The text is put in before the mark is cleared, and both before Finish, which places the
        // records in the host's file.
        pending->comment = L"[OPRMSG(1,\"Print Layer: 1 of 4\")]";
        pending->pending = false;
        ASSERT_TRUE(writer.Finish());
        // A plain comparison keeps a failure short; EXPECT_EQ would print raw record bytes.
        EXPECT_TRUE(bytes() == whole) << "mode " << mode;
    }
}

TEST_F(NciWriterTest, WritingFailsForAnUnknownOperationNoLayersOrACancelBetweenLayers)
{
    layers = {Layer({Segment({{0, 0, 0}, {1, 0, 0}})})};
    // No operation has been added under the id op + 1, so the writer has nothing to write for.
    NciToolpathWriter unknown(layers, op + 1, 2, 2.0);
    EXPECT_FALSE(unknown.Write());
    LayerList none;
    NciToolpathWriter empty(none, op, 2, 2.0);
    EXPECT_FALSE(empty.Write());
    EXPECT_TRUE(Written().empty());

    // The first layer's process comment sets the flag: the second layer is never written.
    auto controller = Controller();
    // The callback runs while the first layer is being written. The flag is looked at between
    // layers, so this layer is still finished with its move, and Write then returns false.
    controller->onComment = [] { g_endTivuToolpathProcessing = true; };
    layers = {Layer({Segment({{0, 0, 0}, {1, 0, 0}}, controller)}), Layer({Segment({{0, 0, 1}, {1, 0, 1}})})};
    EXPECT_FALSE(WriteAll());
    EXPECT_EQ(Written(), (Lines{L"comment LC 1 0.000000", L"move 30 0"}));
}

TEST_F(NciWriterTest, AMissingFeedIsWarnedOnceAndTakesTheLastFeedElseTheDefault)
{
    for (bool metric : {true, false})
    {
        // The whole host is reset, not just the NCI, so that the warnings of the metric pass do
        // not count in the inch pass. The operation goes with it and has to be added again.
        hostsdk::ResetHost();
        hostsdk::SetMetric(metric);
        op = hostsdk::AddOperation();
        auto segment = Segment({{0, 0, 0}, {1, 0, 0}});
        segment->contourMoves.push_back(Move({1, 0, 0}, {2, 0, 0}, Controller(1100.0)));
        segment->contourMoves.push_back(Move({2, 0, 0}, {3, 0, 0}));
        // This move has no controller either, but it is a rapid: it is written with -2 and does
        // not take the last feed.
        segment->contourMoves.push_back(Move({3, 0, 0}, {4, 0, 0}, nullptr, false));
        layers = {Layer({segment})};
        ASSERT_TRUE(WriteAll());

        std::vector<nci_five_axis> const moves = WrittenMoves();
        ASSERT_EQ(moves.size(), 4u);
        // No feed has been seen before the first move, so it gets the default, 750 in metric or 30
        // in inches. The third move lacks a feed as well and repeats the 1100 of the second.
        EXPECT_EQ(moves[0].feed, metric ? 750.0 : 30.0);
        EXPECT_EQ(moves[1].feed, 1100.0);
        EXPECT_EQ(moves[2].feed, 1100.0);
        EXPECT_EQ(moves[3].feed, -2.0);
        std::vector<hostsdk::HostCall> const warnings = hostsdk::HostCalls(L"post_warning");
        // Two moves lack a feed, but the warning is posted once for the whole writing.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].text.find(metric ? L"750 mm/min" : L"30 in/min"), std::wstring::npos);
        EXPECT_EQ(warnings[0].owner, nullptr);
    }
}

TEST_F(NciWriterTest, MergedListsKeepOneSwitchOfEachKindAndAllCommentsDwellsAndMarkers)
{
    auto segment = Segment({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    TpMovement& prev = *segment->contourMoves[0];
    TpMovement& cur = *segment->contourMoves[1];
    prev.AddPostInstruction(std::make_shared<TpToolOnOff>(false));
    prev.AddPostInstruction(Comment(L"a"));
    prev.AddPostInstruction(std::make_shared<TpLaserPower>(5.0));
    prev.AddPostInstruction(Dwell(3.0));
    cur.AddPostInstruction(Comment(L"after"));
    // These instructions stand before the second move and are merged into the list after the first
    // move, so both lists hold a tool switch and a laser power that compete.
    cur.preInstructions = std::make_unique<TpInstructionList>(TpInstructionList{
        std::make_shared<TpToolOnOff>(true), Comment(L"b"), std::make_shared<TpLaserPower>(7.0),
        std::make_shared<TangentialFollowingCommand>(TanFollowState::follow),
        std::make_shared<TpLaserPower>(9.0), std::make_shared<TpEndOfSection>()});
    layers = {Layer({segment})};

    ASSERT_TRUE(WriteAll());
    // The later move's switches win: tool on replaces tool off and gives the first move kind 10
    // with flag 1, and power 7 replaces 5. The second power of the same list, 9, is dropped. Both
    // comments and the dwell stay.
    EXPECT_EQ(Written(), (Lines{L"move 10 1", L"reals 0 7", L"comment G66~", L"comment a", L"comment b",
                                L"reals 3 0", L"move 30 0", L"comment after"}));
    ASSERT_NE(cur.PreInstructions(), nullptr);
    // The merged list is emptied but not removed, so its instructions cannot be written a second
    // time.
    EXPECT_TRUE(cur.PreInstructions()->empty());
    // Tool on, power 7, the tangential command, the comments "a" and "b", the dwell and the end of
    // section make 7.
    EXPECT_EQ(prev.PostInstructions()->size(), 7u);
    EXPECT_EQ(prev.PostInstructions()->back()->Type(), TpInstructionType::endOfSection);
}

TEST_F(NciWriterTest, ALeadInAfterALeadOutKeepsItsOwnInstructions)
{
    auto first = Segment({{0, 0, 0}, {1, 0, 0}});
    first->leadOuts.push_back(Move({1, 0, 0}, {1, 0, 1}));
    // Adding the move to leadOuts does not mark it, so its place in the path is set by hand.
    first->leadOuts.back()->SetPathPosition(TpMovement::PathPosition::LeadOut);
    auto second = Segment({{0, 1, 0}, {1, 1, 0}});
    second->leadIns.push_back(Move({0, 1, 1}, {0, 1, 0}));
    second->leadIns.back()->AddPreInstruction(std::make_shared<TpToolOnOff>(true));
    second->leadIns.back()->AddPreInstruction(Comment(L"own"));
    layers = {Layer({first, second})};
    ASSERT_TRUE(WriteAll());
    // Merged into the lead-out, "own" would follow "move 50 0" in its list all the same; the sizes
    // checked below show that it stayed with the lead-in.
    EXPECT_EQ(Written(), (Lines{L"move 30 0", L"move 50 0", L"comment own", L"move 10 1", L"move 30 0"}));
    // The tool switches on after the lead-ins only: the lead-in lost its own switch.
    EXPECT_EQ(second->leadIns[0]->PreInstructions()->size(), 1u);
}

namespace
{
// The least a parameter class needs for the dwell engine: a layer dwell of 4 seconds, with no
// process, strategy or beads.
class DwellParams : public ToolpathEngineParams
{
public:
    DwellParams() : ToolpathEngineParams(true) { SetLayerDwellTime(4.0); }
    void ExtractToolInformation(ToolInfo&) const override {}
    OperationType GetProcess() override { return OperationType::none; }
    ToolpathOperation GetStrategy() override { return ToolpathOperation::none; }

protected:
    std::vector<BeadParams const*> PossibleBeadDimensions() const override { return {}; }
};

// Gives finished layers the dwell the engines add after each layer.
class DwellEngine : public ToolpathEngine
{
public:
    using ToolpathEngine::ToolpathEngine;
    bool MakeToolpathGeometry() override { return true; }
    bool IsEmpty() override { return false; }
    bool IsPlanarOperation() override { return true; }
    // The list is copied but its layers are shared, so the dwell added here also shows in the
    // layers the caller holds. It has to be called before the layers are written.
    void AddLayerDwell(LayerList const& layers)
    {
        m_tpLayers = layers;
        AddDwellTime();
    }
};
} // namespace

TEST_F(NciWriterTest, TheLayerDwellStandsBetweenLayersAndEveryToolVectorIsHalfTheDiameter)
{
    auto controller = Controller(600.0);
    for (int i = 0; i < 2; ++i)
    {
        auto segment = Segment({{0, 0, 1.0 * i}, {1, 0, 1.0 * i}, {1, 1, 1.0 * i}}, controller);
        segment->contourMoves[0]->AddPreInstruction(std::make_shared<TpMaterialFeedONOFF>(true));
        segment->contourMoves[0]->toolVector = VectorEnt(0.0, 0.0, 0.5);
        segment->contourMoves[1]->toolVector = VectorEnt(3.0, 0.0, 4.0);
        segment->contourMoves[1]->AddPostInstruction(std::make_shared<TpMaterialFeedONOFF>(false));
        layers.push_back(Layer({segment}));
    }
    DwellParams params;
    DwellEngine(params, op).AddLayerDwell(layers);

    NciToolpathWriter writer(layers, op, 2, 4.0);
    // Write changes the instruction lists as it merges them, so the dwell must already be in place
    // at this point.
    ASSERT_TRUE(writer.Write());
    // The second layer's material-on joins the first layer's last move, and the dwell stays with it.
    EXPECT_EQ(Written(), (Lines{L"comment LC 1 0.000000", L"move 20 0", L"move 30 16384", L"reals 4 0",
                                L"comment LC 2 0.000000", L"move 20 0", L"move 30 -32768", L"reals 4 0"}));
    // Diameter 4 asks for vectors of length 2, whatever length they had: 0.5 is stretched and 5 is
    // shortened.
    for (nci_five_axis const& move : WrittenMoves())
    {
        P3D const v = ToP3D(move.axis) - ToP3D(move.tip);
        EXPECT_NEAR(hostsdk::Length(v), 2.0, 1e-12);
    }
    std::vector<nci_five_axis> const moves = WrittenMoves();
    // (3, 0, 4) has the length 5 and is scaled by 2 / 5, which gives (1.2, 0, 1.6).
    EXPECT_NEAR(moves[1].axis.x - moves[1].tip.x, 1.2, 1e-12) << "the direction is kept";
    EXPECT_NEAR(moves[1].axis.z - moves[1].tip.z, 1.6, 1e-12);
}

TEST_F(NciWriterTest, AToolOfNoDiameterKeepsEveryMovesDirection)
{
    auto segment = Segment({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, Controller(600.0));
    segment->contourMoves[0]->toolVector = VectorEnt(0.0, 0.0, 0.5);
    segment->contourMoves[1]->toolVector = VectorEnt(3.0, 0.0, 4.0);
    layers.push_back(Layer({segment}));
    // NaN is tried as well because every ordered comparison with it is false, so a test for a
    // diameter of zero or less would let it through.
    for (double diameter : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()})
    {
        SCOPED_TRACE(diameter);
        hostsdk::ResetNci();
        NciToolpathWriter writer(layers, op, 2, diameter);
        ASSERT_TRUE(writer.Write());
        std::vector<nci_five_axis> const moves = WrittenMoves();
        ASSERT_EQ(moves.size(), 2u);
        P3D const first = ToP3D(moves[0].axis) - ToP3D(moves[0].tip);
        P3D const second = ToP3D(moves[1].axis) - ToP3D(moves[1].tip);
        // Half of such a diameter would give a vector with no direction, a reversed one or NaN.
        // The vectors are brought to length 1 instead: (0, 0, 0.5) becomes (0, 0, 1) and (3, 0, 4)
        // becomes (0.6, 0, 0.8).
        EXPECT_NEAR(first.z, 1.0, 1e-12) << "a unit vector";
        EXPECT_NEAR(second.x, 0.6, 1e-12);
        EXPECT_NEAR(second.z, 0.8, 1e-12);
    }
}
