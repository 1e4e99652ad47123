// The estimate's mass, its caches and its state file.
#include "QUORPrintInfo/PrintEstimate.h"
#include "QUORPrintInfo/tests/PrintInfoFixture.h"

#include "Dravin/DravinGeneric/tests/NciFixtures.h"
#include "platform/host/sdk/Nci.h"
#include "platform/host/sdk/Operations.h"

#include <sys/stat.h>

#include <filesystem>

// Checks the figures behind the print dialog without opening it. The mass cases are pure
// arithmetic, so they need no fixture. The state cases write a text file, read it into a
// PrintInfoState and compare the fields. The last test gives the host one operation with NCI
// records and sums it repeatedly through one OperationEstimates, whose parse counter shows whether
// the cache answered.
TEST(PrintMass, VolumesBecomeMassesInTheChosenUnit)
{
    struct Case
    {
        double volume;
        bool metric;
        double density;
        std::int32_t unitKey;
        std::wstring text;
    };
    // 1000 cubic mm at density 1.0 is 1 g, shown as 1.00 in unit 1 and rounded to 0.00 in unit 0,
    // which is a thousand times larger. One cubic inch is 16.387 cubic cm, hence 16.39.
    for (Case const& c : std::vector<Case>{{1000, true, 1.0, 1, L"1.00"},
                                           {1000, true, 1.0, 0, L"0.00"},
                                           {1, false, 1.0, 1, L"16.39"},
                                           {2e6, true, 7.85, 0, L"15.70"},
                                           {0, true, 7.85, 3, L"0.00"}})
        EXPECT_EQ(MassText(MassOf(c.volume, c.metric, c.density, MassUnits().at(c.unitKey))), c.text)
            << c.volume << " " << c.unitKey;
    EXPECT_EQ(MassUnits().size(), 4u);
    EXPECT_EQ(MassUnits().at(2).textId, 3);
}

class PrintStateTest : public PrintInfoTest
{
};

TEST_F(PrintStateTest, TheStateFileKeepsOnlyPositionsInRange)
{
    struct Case
    {
        std::string text;
        PrintInfoState expected;
    };
    // The lines are inch unit, metric unit, material. With four units, 7 is out of range and gives
    // 3, and -1 gives 1; a missing or non-numeric line gives 0.
    for (Case const& c : std::vector<Case>{{"7\r\n-1\r\n2\r\n", {3, 1, 2}},
                                           {"2\r\n", {2, 0, 0}},
                                           {"1\n2\n-5\n", {1, 2, 0}},
                                           {"x\ny\n4\n", {0, 0, 4}}})
    {
        WriteFile(PrintInfoStatePath(), c.text);
        PrintInfoState state;
        ReadPrintInfoState(PrintInfoStatePath(), state);
        EXPECT_EQ(state.inchUnit, c.expected.inchUnit) << c.text;
        EXPECT_EQ(state.metricUnit, c.expected.metricUnit) << c.text;
        EXPECT_EQ(state.material, c.expected.material) << c.text;
    }
    // A missing file changes nothing; writing makes the folder and CR LF lines.
    std::filesystem::remove_all(folder / "Orvex");
    // Material 5 differs from the default, so a read that reset the state would show.
    PrintInfoState state{2, 0, 5};
    ReadPrintInfoState(PrintInfoStatePath(), state);
    EXPECT_EQ(state.material, 5);
    WritePrintInfoState(PrintInfoStatePath(), state);
    EXPECT_EQ(ReadFile(PrintInfoStatePath()), "2\r\n0\r\n5\r\n");

    // A FIFO in its place waited for a writer for ever, a sparse file of 1 GB was one line held whole:
    // either is taken as missing.
    std::filesystem::remove(PrintInfoStatePath());
    ASSERT_EQ(::mkfifo(PrintInfoStatePath().c_str(), 0600), 0);
    ReadPrintInfoState(PrintInfoStatePath(), state);
    EXPECT_EQ(state.material, 5);
    // The FIFO has to go first: opening it for writing would block without a reader.
    std::filesystem::remove(PrintInfoStatePath());
    // These are valid positions, so a reader that took the first lines despite the size would turn
    // material 5 into 1.
    WriteFile(PrintInfoStatePath(), "1\r\n1\r\n1\r\n");
    std::filesystem::resize_file(PrintInfoStatePath(), 1u << 30);
    ReadPrintInfoState(PrintInfoStatePath(), state);
    EXPECT_EQ(state.material, 5);
    std::filesystem::remove(PrintInfoStatePath());
}

TEST_F(PrintStateTest, AnOperationsNciIsReadOnceHoweverOftenItIsSelected)
{
    int32_t const id = hostsdk::AddOperation(16);
    std::vector<nci_bin> records{NciComment(L"Glorin  Boundary  Obround  3.000000  1.000000  0.000000  0 0 0  1 0 0 0 1 0 0 0 1"),
                                 NciMove(P3D{0, 0, 0}, 600.0, 10, 1), NciMove(P3D{10, 0, 0}, 600.0, 10, 2)};
    // The records must carry the id of the operation they are appended to.
    for (nci_bin& record : records)
        record.op_idn = id;
    ASSERT_TRUE(hostsdk::AppendNci(id, records));
    OperationEstimates estimates;
    OperationFigures const first = estimates.Sum({id});
    // An empty selection in between must not drop the cached figures.
    estimates.Sum({});
    // A repeated id counts twice in the sum but is still parsed once.
    OperationFigures const again = estimates.Sum({id, id});
    EXPECT_EQ(estimates.Parses(), 1);
    EXPECT_DOUBLE_EQ(again.totalLength, 2 * first.totalLength);
    EXPECT_DOUBLE_EQ(first.nonPrintingLength, first.totalLength - first.printingLength);
}
