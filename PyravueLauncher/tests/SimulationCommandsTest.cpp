#include "PyravueLauncher/SimulationOperations.h"
#include "PyravueLauncher/tests/LauncherFixture.h"

#include "MCTivu/CSVFunctions.h"
#include "platform/host/sdk/Messages.h"

#include <cmath>
#include <limits>

namespace
{
using SimulationCommandsTest = LauncherFixture;

std::shared_ptr<PyravueLauncher::MCSimulationOperation> Simulated(int32_t id, double toolChange = 10.0)
{
    return PyravueLauncher::MakeSimulationOperation(id, 25000.0, toolChange);
}

AMFeedMove const& FeedAt(PyravueLauncher::MCSimulationOperation const& op, std::size_t index)
{
    return dynamic_cast<AMFeedMove const&>(*op.commands.at(index));
}
} // namespace

TEST_F(SimulationCommandsTest, MovesCarryTheBeadOfTheCommentsBeforeThem)
{
    nci_bin rapid = NciMove(P3D{1, 2, 3}, -1.0);
    rapid.u.move.secondary = nci_point{0, 3, 0};
    int32_t const id = AddOp(
        L"DravinLaser",
        {NciMove(P3D{0, 0, 0}, 0.0),
         // A type word without toolpath-info: 2.0 by 1.0 with the comment's numbers.
         NciComment(L"LC 7 x 300.5 x 1500 x x x x x x Wall"),
         NciMove(P3D{1, 0, 0}, 600.0),
         // Three blanks read as two.
         NciComment(L"Glorin   Wall   Obround   3.5   1.25"),
         NciComment(L"LC 8 x 310 x 1600 x x x x x x Wall"),
         NciMove(P3D{2, 0, 0}, 600.0, 10, 1 | 2),
         // Fields that do not parse leave the values in force. Stored as the field parser leaves them, "zz", "y"
         // and "q" would each become 0 (a bead laid by process 0 with no heat at all), and a field that is
         // missing would become 1e30 (2147483647 for the process number): values no comment gave, simulated
         // as if measured.
         NciComment(L"LC zz x y x q"),
         NciMove(P3D{3, 0, 0}, 600.0),
         NciComment(L"WA 4 x 120 x x x 2500 Wall"),
         NciMove(P3D{4, 0, 0}, 600.0),
         rapid,
         NciDwell(-3.0),
         NciDwell(2.5)});
    SetCSVDelimiter(CString(L";"));
    auto const op = Simulated(id);
    ASSERT_TRUE(op);
    EXPECT_EQ(std::wstring(GetCSVDelimiter().GetString()), L" ") << "the blank delimiter stays";
    ResetCSVDelimiter();

    std::vector<int32_t> types;
    for (auto const& command : op->commands)
        types.push_back(command->type);
    EXPECT_EQ(types, (std::vector<int32_t>{1, 3, 3, 3, 7, 8, 3, 3, 2, 6, 6}));
    EXPECT_EQ(op->commands[0]->value, 10.0);

    struct Expected
    {
        std::size_t index;
        int32_t flag;
        std::wstring shape;
        double width, height;
        int64_t number;
        double value1, value2, feed;
    };
    Expected const expected[] = {
        {1, 0, L"", 2.0, 1.0, 1, 1000.0, 50.0, 0.0},
        {2, 0, L"", 2.0, 1.0, 7, 1500.0, 300.5, 600.0},
        {3, 0, L"Wall", 3.5, 1.25, 8, 1600.0, 310.0, 600.0},
        {6, 0, L"", 2.0, 1.0, 8, 1600.0, 310.0, 600.0},
        {7, 1, L"Wall", 3.5, 1.25, 4, 2500.0, 120.0, 600.0},
    };
    for (Expected const& e : expected)
    {
        AMFeedMove const& move = FeedAt(*op, e.index);
        SCOPED_TRACE(e.index);
        EXPECT_EQ(move.processKind, e.flag);
        EXPECT_EQ(move.beadType, e.shape);
        EXPECT_EQ(move.beadWidth, e.width);
        EXPECT_EQ(move.beadHeight, e.height);
        EXPECT_EQ(move.processNumber, e.number);
        EXPECT_EQ(move.heatInput, e.value1);
        EXPECT_EQ(move.extraValue, e.value2);
        EXPECT_EQ(move.feed, e.feed);
    }
    AMFeedMove const& first = FeedAt(*op, 1);
    EXPECT_EQ(first.toolAxis.z, 1.0);

    auto const& fast = dynamic_cast<RapidMove const&>(*op->commands[8]);
    EXPECT_EQ(fast.feed, 25000.0);
    EXPECT_EQ(fast.tip.x, 1.0);
    EXPECT_EQ(fast.thirdVector.y, 1.0) << "made unit length";
    EXPECT_EQ(op->commands[9]->value, 0.0);
    EXPECT_EQ(op->commands[10]->value, 2.5);
}

TEST_F(SimulationCommandsTest, OnlySelectedOperationsOfTheAcceptedOwnersAreSimulated)
{
    int32_t const laser = AddOp(L"DravinLaser", {});
    int32_t const merged = AddOp(L"Ulmarin", {NciMove(P3D{0, 0, 0})});
    AddOp(L"DravinLaser", {}, false);
    AddOp(L"dravinlaser", {});
    int32_t const tolvane = AddOp(L"Tolvane", {});
    EXPECT_EQ(PyravueLauncher::SelectedSimulationOperations(), (std::vector<int32_t>{laser, merged, tolvane}));

    EXPECT_FALSE(Simulated(tolvane)) << "selected, never simulated";
    EXPECT_FALSE(Simulated(9999));
    // No NCI: the tool change alone, of value 0 for a negative tool-change value.
    auto const empty = Simulated(laser, -5.0);
    ASSERT_TRUE(empty);
    ASSERT_EQ(empty->commands.size(), 1u);
    EXPECT_EQ(empty->commands[0]->type, 1);
    EXPECT_EQ(empty->commands[0]->value, 0.0);
    ASSERT_TRUE(Simulated(merged));
}

// A record of a code no reader knows is passed over without a word; a move that is not a number is refused with a
// warning naming the operation and the record, and no command comes of it.
TEST_F(SimulationCommandsTest, UnknownCodesArePassedOverAndNonFiniteMovesRefused)
{
    nci_bin unknown = NciRecordOf(777);
    unknown.u.move.feed = 1.0;
    nci_bin nanTip = NciMove(P3D{std::nan(""), 0, 0}, 600.0);
    nci_bin infiniteFeed = NciMove(P3D{2, 0, 0}, std::numeric_limits<double>::infinity());
    int32_t const id = AddOp(L"DravinQUOR", {NciMove(P3D{0, 0, 0}, 600.0), unknown, nanTip, infiniteFeed,
                                              NciMove(P3D{3, 0, 0}, 600.0)});
    hostsdk::ClearHostCalls();
    auto const op = Simulated(id);
    ASSERT_TRUE(op);
    std::vector<int32_t> types;
    for (auto const& command : op->commands)
        types.push_back(command->type);
    EXPECT_EQ(types, (std::vector<int32_t>{1, 3, 3}));
    EXPECT_EQ(FeedAt(*op, 2).tip.x, 3.0);
    std::vector<hostsdk::HostCall> const warnings = hostsdk::HostCalls(L"post_warning");
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].text.find(L"Operation " + std::to_wstring(id)), std::wstring::npos) << warnings[0].text;
    EXPECT_NE(warnings[0].text.find(L"record 3 "), std::wstring::npos) << warnings[0].text;
    EXPECT_NE(warnings[1].text.find(L"record 4 "), std::wstring::npos) << warnings[1].text;
}
