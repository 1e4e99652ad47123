#include "platform/host/app/ToolpathSummary.h"

#include "platform/host/app/AddInRoad.h"

#include "Dravin/DravinGeneric/nci/NCIParser.h"
#include "Dravin/DravinGeneric/tests/NciFixtures.h"
#include "Tivu/tests/ProcessorLimit.h"
#include "platform/host/sdk/Messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace
{
using ToolpathSummary = NciTest;

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A run of many blocks on disk: layers of sections whose beads start and end with the tool's switches,
// rapids between them, dwells, comments of every length and a move that is not finite.
std::vector<nci_bin> LongRun()
{
    std::vector<nci_bin> records{NciComment(L"Glorin  Fill  Obround  0.450000  0.200000  0.5  0 0 0")};
    for (int layer = 1; layer <= 40; ++layer)
    {
        records.push_back(NciComment(L"QUOR " + std::to_wstring(layer) + L" 0.5  Fill"));
        for (int section = 0; section < 6; ++section)
        {
            records.push_back(NciRecordOf(NciCode::StartOfOperation));
            records.push_back(NciMove(P3D{section * 3.0, 0, layer * 0.2}, -2.0, 10));
            for (int i = 0; i < 400; ++i)
            {
                double const a = 0.013 * (i + 401 * section + 2407 * layer);
                int32_t const flags = i == 0 ? 1 : i == 399 ? 2 : 0;
                records.push_back(NciMove(P3D{20 * std::cos(a), 20 * std::sin(a) + 0.1 * i, layer * 0.2},
                                          600.0 + layer, 20, flags));
            }
            records.push_back(NciComment(L"Segment " + std::wstring(static_cast<std::size_t>(section * 37), L'x')));
            if (section == 3)
                records.push_back(NciDwell(1.5 + layer));
        }
    }
    nci_bin bad = NciMove(P3D{5, 0, 1}, 600.0, 20);
    bad.u.move.tip.y = std::numeric_limits<double>::quiet_NaN();
    records.insert(records.begin() + 50001, bad);
    return records;
}
} // namespace

// The summary reads the run a piece at a time on every processor and adds up in the run's order: the same
// totals to the last bit as the parser's one pass, on one processor or many, and the refused move named once.
TEST_F(ToolpathSummary, ALongRunSumsAsOnePassReadsIt)
{
    std::vector<nci_bin> records = Stamped(LongRun());
    ASSERT_TRUE(hostsdk::AppendNci(op, records));
    ASSERT_GE(Cnc::Globals::Database::NciBinFileClass().BlocksOnDisk(), 4u);

    hostsdk::ClearHostCalls();
    std::vector<int32_t> const ops{op};
    NCIParser parser(ops);
    parser.CalcToolpathInfo();
    ASSERT_EQ(hostsdk::HostCalls(L"post_warning").size(), 1u);
    ASSERT_GT(parser.PrintPathLength(), 0.0);
    for (int processors : {1, 3, 8})
    {
        ProcessorLimit limit(processors);
        hostsdk::ClearHostCalls();
        ToolpathTotals const totals = SumNciRun(op);
        EXPECT_EQ(totals.layers, 40u) << processors;
        EXPECT_EQ(totals.sections, 240u) << processors;
        EXPECT_TRUE(SameBits(totals.beadLength, parser.PrintPathLength()))
            << processors << ": " << totals.beadLength << " against " << parser.PrintPathLength();
        EXPECT_TRUE(SameBits(totals.seconds, parser.TotalTime() * 60.0))
            << processors << ": " << totals.seconds << " against " << parser.TotalTime() * 60.0;
        std::vector<hostsdk::HostCall> const warnings = hostsdk::HostCalls(L"post_warning");
        ASSERT_EQ(warnings.size(), 1u) << processors;
        EXPECT_NE(warnings[0].text.find(L"record 50002 "), std::wstring::npos) << warnings[0].text;
    }
}

// The run's text is made a piece at a time on every processor and written in order: the same bytes as one
// processor writes, a line a record; a stream that fails partway ends the text without a line out of order.
TEST_F(ToolpathSummary, ALongRunsTextIsTheSameOnEveryProcessorCount)
{
    std::vector<nci_bin> const records = Stamped(LongRun());
    ASSERT_TRUE(hostsdk::AppendNci(op, records));
    std::string serial;
    {
        ProcessorLimit limit(1);
        std::ostringstream out;
        ASSERT_TRUE(WriteNciRunText(op, out));
        serial = out.str();
    }
    // The run's records and the marks that open and close it.
    ASSERT_EQ(static_cast<std::size_t>(std::count(serial.begin(), serial.end(), '\n')), records.size() + 2);

    // Takes the first `room` bytes, then fails.
    struct Cut final : std::streambuf
    {
        std::string taken;
        std::size_t room = 0;
        std::streamsize xsputn(char const* data, std::streamsize size) override
        {
            if (taken.size() + static_cast<std::size_t>(size) > room)
                return 0;
            taken.append(data, static_cast<std::size_t>(size));
            return size;
        }
        int_type overflow(int_type) override { return traits_type::eof(); }
    };
    for (int processors : {3, 8})
    {
        ProcessorLimit limit(processors);
        std::ostringstream out;
        EXPECT_TRUE(WriteNciRunText(op, out)) << processors;
        EXPECT_TRUE(out.str() == serial) << processors << " processors: the text differs";

        Cut cut;
        cut.room = serial.size() / 3;
        std::ostream failing(&cut);
        WriteNciRunText(op, failing);
        EXPECT_FALSE(failing) << processors;
        EXPECT_LE(cut.taken.size(), cut.room) << processors;
        EXPECT_GT(cut.taken.size(), cut.room / 2) << processors;
        EXPECT_EQ(serial.compare(0, cut.taken.size(), cut.taken), 0) << processors;
    }
}

// A time beyond what a count of seconds holds: a cast of it wrapped to "-2562047788015215:-30:-8" (beads at a
// feed of 1e-300 per minute), written as a success.
TEST(ToolpathSummaryText, TimesOfEveryMagnitudeReadAsTimes)
{
    struct Case
    {
        double seconds;
        wchar_t const* time;
    } const cases[] = {
        {0.0, L"0:00:00"},
        {-5.0, L"0:00:00"},
        {3725.4, L"1:02:05"},
        {3.6e15, L"1000000000000:00:00"},
        {3.6e18, L"1e+15 hours"},
        {1.2e306, L"3.33e+302 hours"},
        {std::numeric_limits<double>::infinity(), L"without end"},
    };
    for (Case const& c : cases)
    {
        ToolpathTotals totals;
        totals.seconds = c.seconds;
        std::wstring const line = ToolpathSummaryLines(totals, true, false).at(1);
        EXPECT_EQ(line, std::wstring(L"Bead length: 0.0 mm, estimated time: ") + c.time) << c.seconds;
    }
}
