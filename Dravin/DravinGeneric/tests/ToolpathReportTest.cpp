/*
 * Checks the tool path report at three levels: the text built from a list of layers, the file
 * written from such a list, and the same file put together from blocks handed over one at a time.
 * The text tests need no folder. The file tests use a fixture that points the host data folder at
 * a scratch directory, and they create its Orvex subfolder themselves, because no report is
 * written without it.
 */
#include "Dravin/DravinGeneric/operation/ToolpathReport.h"
#include "Dravin/DravinGeneric/tests/ToolpathFixtures.h"

#include "platform/host/sdk/Globals.h"
#include "platform/win/HostFolders.h"
#include "platform/win/WholeFile.h"
#include "platform/win/WideText.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace toolpathtest;

namespace
{
// One layer of one segment whose contour moves are `length` long at `speed` per minute.
std::shared_ptr<TpLayer> TimedLayer(double length, double speed)
{
    // The path runs along X from the origin, so 100 at a speed of 2 takes 50 minutes.
    return Layer({Segment({{0, 0, 0}, {length, 0, 0}}, Controller(speed))});
}

// Returns the text from the first match of `start` up to the line's end, or to the end of the text
// if no line end follows. A missing `start` gives a marker naming it, so a failed comparison shows
// what was sought.
std::wstring Line(std::wstring const& text, std::wstring const& start)
{
    std::size_t const at = text.find(start);
    if (at == std::wstring::npos)
        return L"<missing " + start + L">";
    return text.substr(at, text.find(L'\n', at) - at);
}

// Binary mode keeps the bytes as written. A file that cannot be opened reads as an empty string,
// not as an error.
std::string ReadFile(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ToolpathReportFileTest : public HostToolpathTest
{
protected:
    void SetUp() override
    {
        HostToolpathTest::SetUp();
        // The process id keeps simultaneous test runs apart. Ids are reused in time, so leftovers
        // are removed before the folder is made.
        folder = std::filesystem::temp_directory_path() / ("toolpath-report-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        winstub::SetHostDataFolder(folder.wstring());
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order, so the host no longer points at the folder when it is
        // removed.
        winstub::SetHostDataFolder(L"");
        std::filesystem::remove_all(folder);
        HostToolpathTest::TearDown();
    }
    std::filesystem::path folder;
};
} // namespace

TEST(ToolpathReportTest, NoLayersGiveZeroesAndNoBlocks)
{
    // The time stamp brings its own line end and the report adds another, hence the blank space
    // before the row of equals signs. With no blocks, the closing line end directly follows the
    // header.
    EXPECT_EQ(ToolPathReportText({}, true, "Wed Jan 02 02:03:55 1980\n"),
              L"Report on additive tool path generation generated: Wed Jan 02 02:03:55 1980\n\n" +
                  std::wstring(89, L'=') +
                  L"\nAll distances are in millimeters.\n"
                  L"All times (unless otherwise noted) are measured in seconds.\n\n"
                  L"Number of layers: 0\n"
                  L"Total tool path length: 0.000000millimeters\n"
                  L"Estimated deposition time: 0 hours 0 minutes 0 seconds  \n\n\n");
}

TEST(ToolpathReportTest, TotalsAreTheLayersSumsWithTheTimeCutToWholeSeconds)
{
    struct Case
    {
        bool metric;
        LayerList layers;
        std::wstring length;
        std::wstring time;
    };
    // Metric times are seconds: 12.5 mm at 12.5 * 60 / 3725.9 mm/min take 1 h 2 min 5.9 s. Inch times are
    // minutes: 123 in at 2 in/min take 61.5 min.
    std::vector<Case> const cases{
        {true,
         {TimedLayer(12.5, 12.5 * 60.0 / 3725.9)},
         L"Total tool path length: 12.500000millimeters",
         L"Estimated deposition time: 1 hours 2 minutes 5 seconds  "},
        {false,
         {TimedLayer(100.0, 2.0), TimedLayer(23.0, 2.0)},
         L"Total tool path length: 123.000000inches",
         L"Estimated deposition time: 1 hours 1 minutes 30 seconds  "},
    };
    for (Case const& c : cases)
    {
        std::wstring const text = ToolPathReportText(c.layers, c.metric, "now");
        EXPECT_EQ(Line(text, L"Total tool path length"), c.length);
        EXPECT_EQ(Line(text, L"Estimated deposition time"), c.time);
        EXPECT_EQ(Line(text, L"Number of layers"), L"Number of layers: " + std::to_wstring(c.layers.size()));
        EXPECT_EQ(Line(text, L"All times"),
                  c.metric ? L"All times (unless otherwise noted) are measured in seconds."
                           : L"All times (unless otherwise noted) are measured in minutes.");
        // The layer blocks follow in order, as the layers report themselves.
        std::wstring blocks;
        for (auto const& layer : c.layers)
        {
            double length = 0.0, time = 0.0;
            blocks += layer->LayerReport(length, time, c.metric);
        }
        blocks += L"\n";
        // Guards the unsigned subtraction below, which would wrap for a text shorter than its
        // blocks.
        ASSERT_GE(text.size(), blocks.size());
        EXPECT_EQ(text.substr(text.size() - blocks.size()), blocks);
    }
}

TEST_F(ToolpathReportFileTest, EachReportReplacesTheLastAndAFolderThatCannotHoldItFails)
{
    EXPECT_FALSE(CreateToolPathReport({TimedLayer(10.0, 600.0)})) << "no Orvex folder";
    EXPECT_FALSE(std::filesystem::exists(folder / "Orvex"));

    std::filesystem::create_directories(folder / "Orvex");
    std::filesystem::path const report = folder / "Orvex" / "ToolpathReport.txt";
    ASSERT_TRUE(CreateToolPathReport({TimedLayer(10.0, 600.0), TimedLayer(10.0, 600.0)}));
    std::string const first = ReadFile(report);
    EXPECT_NE(first.find("Number of layers: 2\n"), std::string::npos);
    EXPECT_EQ(first.substr(first.size() - 2), "\n\n") << "the last block's line end and the closing one";

    hostsdk::SetMetric(false);
    ASSERT_TRUE(CreateToolPathReport({}));
    std::string const second = ReadFile(report);
    // The shorter second file shows a real replacement: writing over the start of the old one
    // would have left its tail in place.
    EXPECT_LT(second.size(), first.size());
    EXPECT_NE(second.find("All distances are in inches.\n"), std::string::npos);
    EXPECT_EQ(second.find("Layer "), std::string::npos);
    EXPECT_EQ(second.substr(second.size() - 3), "\n\n\n");

    // A file where the folder should be.
    std::filesystem::remove_all(folder / "Orvex");
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // call.
    std::ofstream(folder / "Orvex") << "x";
    EXPECT_FALSE(CreateToolPathReport({}));
}

// The blocks of a report made a layer at a time (a regeneration's) give the file of the whole report's bytes,
// kept on disk past the first pieces or in memory where no scratch file can be made; a full disk leaves the
// previous report and says why.
TEST_F(ToolpathReportFileTest, BlocksKeptAsTheyComeGiveTheWholeReportsFile)
{
    std::filesystem::create_directories(folder / "Orvex");
    std::filesystem::path const report = folder / "Orvex" / "ToolpathReport.txt";
    // One header serves all cases, whatever their number of blocks, because WriteFile takes it as
    // given and does not count.
    std::string const header = ToolPathReportHeaderUtf8(3, 12.5, 60.0, true, "Tue Dec 15 12:00:00 2026");
    char const* const temporary = std::getenv("TMPDIR");
    // Copied, because the pointer from getenv may not survive the setenv below.
    std::string const keptTemporary = temporary ? temporary : "";
    struct Case
    {
        char const* name;
        std::size_t blocks;
        bool scratch;
    } const cases[] = {
        {"no block", 0, true},
        {"a few blocks, in memory", 3, true},
        {"blocks past several scratch pieces", 4000, true},
        {"no scratch folder: all in memory", 4000, false},
    };
    for (Case const& c : cases)
    {
        // Set before the blocks object is made and put back after it is gone, so that the missing
        // folder holds for its whole life.
        if (!c.scratch)
            setenv("TMPDIR", (folder / "missing").c_str(), 1);
        std::string whole = header;
        {
            ToolPathReportBlocks blocks;
            for (std::size_t i = 0; i < c.blocks; ++i)
            {
                // Blocks of uneven lengths, so that they straddle the pieces.
                std::string const block =
                    "Layer " + std::to_string(i) + ": " + std::string(i % 97, 'x') + "\n";
                // Block 0 is 10 bytes long and block 96 is 107; at block 97 the filler starts
                // again from nothing.
                blocks.Append(block);
                whole += block;
            }
            // WriteFile adds this closing line end itself; it is not appended as a block.
            whole += "\n";
            std::string why;
            EXPECT_TRUE(blocks.WriteFile(header, &why)) << c.name << ": " << why;
        }
        if (keptTemporary.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", keptTemporary.c_str(), 1);
        // Compared as a bool, so a mismatch does not print both texts; 4000 blocks come to 242,039
        // bytes.
        EXPECT_TRUE(ReadFile(report) == whole) << c.name;
    }

    std::string const previous = ReadFile(report);
    ToolPathReportBlocks blocks;
    for (int i = 0; i < 2000; ++i)
        blocks.Append(std::string(100, 'y') + "\n");
    // The blocks come to 2000 * 101 = 202,000 bytes against room for 1000, so they cannot fit. The
    // limit is lifted again with -1 before the results are checked.
    winstub::SetWholeFileSpaceForTest(1000);
    std::string why;
    EXPECT_FALSE(blocks.WriteFile(header, &why));
    winstub::SetWholeFileSpaceForTest(-1);
    EXPECT_NE(why.find("ToolpathReport.txt"), std::string::npos) << why;
    EXPECT_TRUE(ReadFile(report) == previous);
}
