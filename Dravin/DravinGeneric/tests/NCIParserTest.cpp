/*
 * Checks the times, lengths, volume and layer count that NCIParser computes from the host's NCI
 * runs. Tests append records for an operation, and Parse runs the parser over a list of operation
 * ids and collects the figures in a Stats. A toolpath info comment announces a bead for a toolpath
 * type, a process comment then picks the bead by its type and gives the layer number, and the
 * moves after it are measured with that bead. The records, units and active machine group are host
 * state shared by the parses of a test, so cases that need a new run for the same operation reset
 * the NCI first.
 */
#include "Dravin/DravinGeneric/nci/NCIParser.h"
#include "Dravin/DravinGeneric/tests/NciFixtures.h"

#include "MCTivu/CSVFunctions.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Groups.h"
#include "platform/host/sdk/Messages.h"

#include <climits>
#include <limits>
#include <numbers>

namespace
{
using ParserTest = NciTest;

double const ParserPi = std::numbers::pi;

// The statistics of the operations' runs.
struct Stats
{
    // Times are in minutes, so a dwell of 30 seconds reads as 0.5. The print length covers moves
    // made with the tool on, while the total length takes in rapids as well.
    double toolpathTime, totalTime, rapidTime, dwellTime, printLength, totalLength, volume;
    int32_t layers;
};

// The figures are read after CalcToolpathInfo, which does the computation.
Stats Parse(std::vector<int32_t> const& ops)
{
    NCIParser parser(ops);
    parser.CalcToolpathInfo();
    return Stats{parser.ToolpathTime(),    parser.TotalTime(),           parser.RapidTime(),
                 parser.DwellTime(),       parser.PrintPathLength(),     parser.TotalToolpathLength(),
                 parser.GetTotalVolume(),  parser.NumLayers()};
}

nci_bin const Info3x1 = NciComment(L"Glorin  Fill  Obround  3.000000  1.000000  0.5  0 0 0");
nci_bin const Layer1 = NciComment(L"QUOR 1 0.5  Fill");
} // namespace

// An obround of width w and height h is a rectangle of (w - h) by h between two half circles of
// diameter h. For 3 x 1 that is 2 + pi / 4; for 2 x 2 the rectangle vanishes and a circle of area
// pi is left.
TEST_F(ParserTest, TheBeadAreaIsAnObroundOfTheAnnouncedWidthAndHeight)
{
    struct Case
    {
        std::wstring info;
        double area;
    };
    Case const cases[] = {
        {L"Glorin  Fill  Obround  3.000000  1.000000  0.5", 2.0 + ParserPi / 4.0},
        {L"Glorin  Fill  Obround  2  2", ParserPi},
        // Sizes that cannot be a bead make a unit bead.
        {L"Glorin  Fill  Obround  0.0001  1.0", ParserPi / 4.0},
        {L"Glorin  Fill  Obround  2.0  2e11", ParserPi / 4.0},
        {L"Glorin  Fill  Obround  2.0", ParserPi / 4.0},
        {L"Glorin  Fill", ParserPi / 4.0},
    };
    for (Case const& c : cases)
    {
        // One unit of deposition: the tool switched on at the run's first move, one unit further on.
        hostsdk::ResetNci();
        ASSERT_TRUE(hostsdk::AppendNci(op, {NciComment(c.info), Layer1, NciMove(P3D{0, 0, 0}, 600.0, 10, 1),
                                            NciMove(P3D{1, 0, 0}, 600.0, 20)}));
        EXPECT_NEAR(Parse({op}).volume, c.area, 1e-12) << c.info;
    }
}

TEST_F(ParserTest, TimesAndLengthsFollowTheFeedsAndTheTool)
{
    // Two deposition moves 10 apart at 600 per minute, a tool-off rapid of 10, a dwell of 30 s.
    ASSERT_TRUE(hostsdk::AppendNci(op, {Info3x1, Layer1, NciMove(P3D{0, 0, 0}, 600.0, 10, 1),
                                        NciMove(P3D{10, 0, 0}, 600.0, 20), NciMove(P3D{10, 0, 0}, 600.0, 30, 2),
                                        NciMove(P3D{10, 10, 0}, -2.0, 40), NciDwell(30.0)}));
    Stats const s = Parse({op});
    // The 10 units at 600 per minute take a sixtieth of a minute. The third move stays in place
    // and just carries the flags of 2 that switch the tool off, so it adds no time.
    EXPECT_DOUBLE_EQ(s.toolpathTime, 10.0 / 600.0);
    // A feed of -2 marks a rapid, which is timed at the rapid rate, here 25000 per minute.
    EXPECT_DOUBLE_EQ(s.rapidTime, 10.0 / 25000.0);
    EXPECT_DOUBLE_EQ(s.dwellTime, 0.5);
    EXPECT_DOUBLE_EQ(s.totalTime, 10.0 / 600.0 + 10.0 / 25000.0 + 0.5);
    EXPECT_DOUBLE_EQ(s.printLength, 10.0);
    EXPECT_DOUBLE_EQ(s.totalLength, 20.0);
    // Switching off adds a cylinder as wide as the bead and as high: radius 3 / 2, height 1.
    double const endVolume = ParserPi * 1.5 * 1.5 * 1.0;
    EXPECT_DOUBLE_EQ(s.volume, 10.0 * (2.0 + ParserPi / 4.0) + endVolume);
    EXPECT_EQ(s.layers, 1);

    // Inches rapid at 1000 per minute.
    hostsdk::SetMetric(false);
    EXPECT_DOUBLE_EQ(Parse({op}).rapidTime, 10.0 / 1000.0);
}

TEST_F(ParserTest, RapidsRunAtTheMachineGroupsRapidFeed)
{
    // The first move has no position before it, so just the 10 units between the two moves are
    // timed.
    ASSERT_TRUE(hostsdk::AppendNci(op, {NciMove(P3D{0, 0, 0}, -2.0, 10), NciMove(P3D{10, 0, 0}, -2.0, 20)}));
    // The active machine group's machine, in the host's units.
    ASSERT_TRUE(hostsdk::SetMachineRapidFeeds(1, 5000.0, 200.0));
    // Of the two feeds, metric takes the first, 5000, and inches take the second, 200.
    EXPECT_DOUBLE_EQ(Parse({op}).rapidTime, 10.0 / 5000.0);
    hostsdk::SetMetric(false);
    EXPECT_DOUBLE_EQ(Parse({op}).rapidTime, 10.0 / 200.0);

    // No active machine group: the host's default rapid.
    hostsdk::SetActiveGroup(0);
    EXPECT_DOUBLE_EQ(Parse({op}).rapidTime, 10.0 / 1000.0);
    hostsdk::SetMetric(true);
    EXPECT_DOUBLE_EQ(Parse({op}).rapidTime, 10.0 / 25000.0);

    // A machine group whose machine entity is missing keeps the default too.
    int32_t const bare = hostsdk::AddMachineGroup(L"bare");
    hostsdk::SetActiveGroup(bare);
    EXPECT_DOUBLE_EQ(Parse({op}).rapidTime, 10.0 / 25000.0);
}

TEST_F(ParserTest, TheToolSwitchesOnlyOnItsOwnFlags)
{
    nci_bin const on = NciMove(P3D{0, 0, 0}, 600.0, 10, 1);
    // The same switch-on flag of 1, joined by the material bit 0x4000.
    nci_bin const mixed = NciMove(P3D{0, 0, 0}, 600.0, 10, 1 + 0x4000);
    struct Case
    {
        char const* name;
        std::vector<nci_bin> moves;
        double printLength;
        // How many end cylinders the volume holds on top of the printed length times the bead
        // area.
        double endVolumes;
    };
    double const end = ParserPi * 1.5 * 1.5;
    // A move is printed according to the tool's state before it. The move with flags of 2
    // therefore still counts its 4 units, and so does the rapid that follows a switched-on move;
    // the 4 units after either of them do not count. In the first case the lengths are 4 and 3,
    // together 7.
    Case const cases[] = {
        {"the first move switches on", {on, NciMove(P3D{4, 0, 0}), NciMove(P3D{4, 3, 0})}, 7.0, 0},
        {"tool bits with material bits switch nothing", {mixed, NciMove(P3D{4, 0, 0})}, 0.0, 0},
        {"flags of 2 add the end volume and stop",
         {on, NciMove(P3D{4, 0, 0}, 600.0, 30, 2), NciMove(P3D{8, 0, 0})},
         4.0,
         1},
        {"also when the tool was off already", {NciMove(P3D{}), NciMove(P3D{4, 0, 0}, 600.0, 30, 2)}, 0.0, 1},
        {"a rapid ends the deposition after it",
         {on, NciMove(P3D{4, 0, 0}, -2.0, 40), NciMove(P3D{8, 0, 0})},
         4.0,
         0},
    };
    for (Case const& c : cases)
    {
        hostsdk::ResetNci();
        std::vector<nci_bin> records{Info3x1, Layer1};
        records.insert(records.end(), c.moves.begin(), c.moves.end());
        ASSERT_TRUE(hostsdk::AppendNci(op, records));
        Stats const s = Parse({op});
        EXPECT_DOUBLE_EQ(s.printLength, c.printLength) << c.name;
        EXPECT_NEAR(s.volume, c.printLength * (2.0 + ParserPi / 4.0) + c.endVolumes * end, 1e-9) << c.name;
    }
}

TEST_F(ParserTest, LayersCountTheChangesOfTheProcessCommentsLayerNumber)
{
    int32_t const second = hostsdk::AddOperation();
    // This test adds no operation for the id 99; the parser has to pass over it, as over the
    // operation without a run.
    int32_t const unlisted = 99;
    int32_t const runless = hostsdk::AddOperation();
    auto layer = [](int n) { return NciComment(L"QUOR " + std::to_wstring(n) + L" 0.5  Fill"); };
    ASSERT_TRUE(hostsdk::AppendNci(op, {Info3x1, layer(1), NciMove(P3D{0, 0, 0}), layer(1), layer(2), layer(2),
                                        NciMove(P3D{0, 0, 1}), layer(3)}));
    // A new operation counts from the start again; its first move measures from the operation before.
    ASSERT_TRUE(hostsdk::AppendNci(second, {layer(1), NciMove(P3D{0, 0, 4}), NciComment(L"LC  x  Fill"),
                                            NciComment(L"WA y 0  Fill"), NciComment(L"QUOR")}));
    Stats const s = Parse({op, unlisted, runless, second});
    EXPECT_EQ(s.layers, 5) << "1, 2, 3; then 1 and one for the run of unreadable numbers";
    // One unit in the first operation, from z 0 to 1, and three more to the second operation's
    // move at z 4.
    EXPECT_DOUBLE_EQ(s.totalLength, 4.0);
    EXPECT_EQ(Parse({op}).layers, 3);

    std::vector<int32_t> const ops{op};
    NCIParser parser(ops);
    parser.CalcToolpathInfo();
    parser.CalcToolpathInfo();
    EXPECT_EQ(parser.NumLayers(), 3) << "each computation starts from zero";
    EXPECT_DOUBLE_EQ(parser.TotalToolpathLength(), 1.0);
    {
        NCIParser const copy(parser);
    }
    parser.CalcToolpathInfo();
    EXPECT_EQ(parser.NumLayers(), 3) << "a copy destroyed leaves the original's layer numbers readable";
}

TEST_F(ParserTest, ARepeatedProcessCommentIsReadAgainAfterNewToolpathInfoAndInANewRun)
{
    // The same process comment before and after a new bead for its type: the deposition after it takes the
    // new bead (2 x 2: an area of pi), the one before the old (3 x 1).
    ASSERT_TRUE(hostsdk::AppendNci(op, {Info3x1, Layer1, NciMove(P3D{0, 0, 0}, 600.0, 10, 1),
                                        NciMove(P3D{1, 0, 0}), Layer1, NciMove(P3D{2, 0, 0}),
                                        NciComment(L"Glorin  Fill  Obround  2  2"), Layer1,
                                        NciMove(P3D{3, 0, 0}), Layer1, NciMove(P3D{4, 0, 0})}));
    // A second operation's run starting with the same comment counts its layer again.
    int32_t const second = hostsdk::AddOperation();
    ASSERT_TRUE(hostsdk::AppendNci(second, {Layer1, NciMove(P3D{5, 0, 0}), Layer1}));
    Stats const s = Parse({op, second});
    // The tool stays on across both operations. The moves to x 1 and 2 are laid with the 3 x 1
    // bead, the moves to x 3, 4 and 5 with the 2 x 2 one.
    EXPECT_NEAR(s.volume, 2.0 * (2.0 + ParserPi / 4.0) + 3.0 * ParserPi, 1e-12);
    // One layer for each operation, however often its process comment is repeated.
    EXPECT_EQ(s.layers, 2);
}

TEST_F(ParserTest, AProcessCommentIsKnownByItsWholeKeyword)
{
    // Each of these agrees with a keyword over its own length only: none may add a layer after layer 1.
    for (wchar_t const* text : {L"Q", L"QUO", L"QUOR", L"L", L"LC", L"W", L"WA", L"QUORX 2 0  Fill"})
    {
        SCOPED_TRACE(testing::Message() << std::wstring(text).size() << " characters");
        hostsdk::ResetNci();
        ASSERT_TRUE(hostsdk::AppendNci(op, {Info3x1, Layer1, NciMove(P3D{0, 0, 0}), NciComment(text)}));
        EXPECT_EQ(Parse({op}).layers, 1);
    }
}

TEST_F(ParserTest, AProcessCommentBeforeAnyToolpathInfoIsWarnedAndCountsNothing)
{
    ASSERT_TRUE(hostsdk::AppendNci(op, {Layer1, NciMove(P3D{0, 0, 0}, 600.0, 10, 1), NciMove(P3D{5, 0, 0}),
                                        NciComment(L"QUOR 2 0.5  Fill")}));
    Stats const s = Parse({op});
    EXPECT_EQ(s.layers, 0);
    EXPECT_EQ(s.volume, 0.0);
    EXPECT_DOUBLE_EQ(s.printLength, 5.0) << "the path is still measured";
    std::vector<hostsdk::HostCall> const warnings = hostsdk::HostCalls(L"post_warning");
    ASSERT_EQ(warnings.size(), 2u) << "one for each such comment";
    EXPECT_NE(warnings[0].text.find(L"no bead information"), std::wstring::npos) << "string 197";

    std::vector<int32_t> const ops{op};
    NCIParser parser(ops);
    // False reports a process comment that finds no bead. Texts that are not process comments, the
    // empty one included, return true.
    EXPECT_FALSE(parser.ParseNCIComment(L"QUOR 1 0  Fill"));
    EXPECT_TRUE(parser.ParseNCIComment(L"M3"));
    EXPECT_TRUE(parser.ParseNCIComment(L""));
    EXPECT_TRUE(parser.ParseNCIComment(L"Glorin  Boundary  Obround  2  1"));
    EXPECT_TRUE(parser.ParseNCIComment(L"QUOR 1 0  Fill")) << "the bead of the last toolpath info";
}

TEST_F(ParserTest, TheBeadFollowsTheProcessCommentsToolpathType)
{
    ASSERT_TRUE(hostsdk::AppendNci(op, {NciComment(L"Glorin  Boundary  Obround  2  2"), Info3x1,
                                        NciComment(L"QUOR 1 0  Boundary"), NciMove(P3D{0, 0, 0}, 600.0, 10, 1),
                                        NciMove(P3D{1, 0, 0}), NciComment(L"QUOR 1 0  Raft"), NciMove(P3D{2, 0, 0})}));
    // The first unit, of type Boundary, has the area pi. Raft was never announced, so the second
    // unit takes the 3 x 1 bead, announced last although for Fill.
    EXPECT_NEAR(Parse({op}).volume, ParserPi + 2.0 + ParserPi / 4.0, 1e-12)
        << "a Boundary bead, then the last announced for a type without one";
}

// The separator used by the free function ParseCSVValue is shared state: it includes blanks from a
// parser's construction until its destruction, and a destroyed copy must not end that early.
TEST_F(ParserTest, FieldsSplitAtBlanksWhileAParserLives)
{
    int field = 0;
    std::vector<int32_t> const ops{op};
    {
        NCIParser const parser(ops);
        EXPECT_TRUE(ParseCSVValue(CString(L"QUOR 7 0"), 2, field));
        EXPECT_EQ(field, 7) << "blank fields without an active machine group too";
        {
            NCIParser const copy(parser);
        }
        // A copy gone leaves the original splitting at blanks.
        EXPECT_TRUE(ParseCSVValue(CString(L"QUOR 7 0"), 2, field));
        EXPECT_EQ(field, 7);
    }
    // With the parser gone a blank no longer separates, so the text has no second field: the call
    // fails and leaves INT_MAX in the output. Commas separate as usual.
    EXPECT_FALSE(ParseCSVValue(CString(L"QUOR 7 0"), 2, field));
    EXPECT_EQ(field, INT_MAX);
    EXPECT_TRUE(ParseCSVValue(CString(L"a,8"), 2, field));
    EXPECT_EQ(field, 8);
}

// A move that is not a number counts nothing: the figures are those of the run without it, and the warning
// names the operation and the record.
TEST_F(ParserTest, ANonFiniteMoveIsLeftOutAndNamed)
{
    nci_bin bad = NciMove(P3D{5, 0, 0}, 600.0, 20);
    // The axis point alone is made infinite; the tip stays finite, so a check of the tip would not
    // catch this move.
    bad.u.move.axis.x = std::numeric_limits<double>::infinity();
    ASSERT_TRUE(hostsdk::AppendNci(op, {Info3x1, Layer1, NciMove(P3D{0, 0, 0}, 600.0, 10, 1), bad,
                                        NciMove(P3D{10, 0, 0}, 600.0, 20), NciMove(P3D{10, 0, 0}, 600.0, 30, 2)}));
    hostsdk::ClearHostCalls();
    Stats const s = Parse({op});
    EXPECT_DOUBLE_EQ(s.printLength, 10.0);
    EXPECT_DOUBLE_EQ(s.totalLength, 10.0);
    std::vector<hostsdk::HostCall> const warnings = hostsdk::HostCalls(L"post_warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].text.find(L"Operation " + std::to_wstring(op)), std::wstring::npos) << warnings[0].text;
    // The run's start record has index 0, which puts the bad move, fourth in the list, at index 4.
    EXPECT_NE(warnings[0].text.find(L"record 4 "), std::wstring::npos) << warnings[0].text;
}
