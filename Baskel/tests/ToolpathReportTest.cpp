/*
 * Pins the exact text of the toolpath reports, the words and numbers of the writing engines, and
 * the APT header file. Reports nest: a layer gathers its sections and a section its segments, each
 * passing length and time back through reference arguments. Length is set afresh at each level,
 * whereas sections and layers add to the time the caller passes in. The number tests compare the
 * project's own formatting with the standard library's, and the header tests write real files
 * below a temporary folder.
 */
#include "Baskel/Toolpath/APTWritingEngine.h"
#include "Baskel/Toolpath/TpWritingEngine.h"
#include "ToolpathTestSupport.h"
#include "platform/win/FileSystem.h"
#include "platform/win/HostFolders.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

using tptest::Move;

namespace
{
// Two contour lines of lengths 3 and 4, travelling at speed (no settings when speed is 0).
std::shared_ptr<TpSegment> ThreeFour(double speed)
{
    // One settings object is shared by all three moves; a speed of 0 leaves them without any.
    auto settings = speed > 0.0 ? tptest::Speed(speed) : nullptr;
    auto segment = std::make_shared<TpSegment>(nullptr, PassTypeFlag::fillPass);
    segment->contourMoves = {Move(VectorEnt(0, 0, 0), VectorEnt(3, 0, 0), settings),
                             Move(VectorEnt(3, 0, 0), VectorEnt(3, 4, 0), settings)};
    // At 100 long, this move would turn the expected length of 7 into 107 if the report counted
    // it.
    segment->retractMove = Move(VectorEnt(3, 4, 0), VectorEnt(3, 4, 100), settings); // not counted
    return segment;
}
} // namespace

// An empty segment returns no text and leaves both output arguments alone, so callers must not
// expect them to be cleared.
TEST(ToolpathReport, SegmentReportSumsTheContourMovesOnly)
{
    // Values no report would produce, so an unwanted write by the empty segment is visible.
    double length = -1.0, time = -1.0;
    EXPECT_EQ(TpSegment(nullptr, PassTypeFlag::boundaryPass).SegmentReport(length, time, false), L"");
    EXPECT_EQ(length, -1.0); // untouched
    EXPECT_EQ(time, -1.0);

    // Travel speeds are per minute: inch reports count minutes, metric reports seconds.
    struct Case
    {
        double speed;
        bool metric;
        wchar_t const* text;
        double time;
    };
    // Length 7 at speed 2 takes 3.5 minutes, or 3.5 * 60 = 210 seconds in metric. A speed as small
    // as 1e-9 reports a time of 0 rather than an enormous quotient.
    Case const cases[] = {
        {2.0, false, L"Bead length: 7.000000 time: 3.500000\n", 3.5},
        {2.0, true, L"Bead length: 7.000000 time: 210.000000\n", 210.0},
        // No settings: speed 1.
        {0.0, false, L"Bead length: 7.000000 time: 7.000000\n", 7.0},
        {0.0, true, L"Bead length: 7.000000 time: 420.000000\n", 420.0},
        {1e-9, true, L"Bead length: 7.000000 time: 0.000000\n", 0.0},
    };
    for (Case const& c : cases)
    {
        // The two variables carry over from row to row, which also shows that a segment overwrites
        // both; adding to the time is left to the section and layer reports.
        EXPECT_EQ(ThreeFour(c.speed)->SegmentReport(length, time, c.metric), c.text) << c.speed << c.metric;
        EXPECT_EQ(length, 7.0);
        EXPECT_DOUBLE_EQ(time, c.time);
    }

    // Without moves beyond the contour, a metric report's time is the segment's own time estimate.
    auto contourOnly = ThreeFour(2.0);
    // With the retract gone, both ways of timing cover the same 7 units, which is 210 seconds at
    // speed 2.
    contourOnly->retractMove = nullptr;
    contourOnly->SegmentReport(length, time, true);
    EXPECT_DOUBLE_EQ(time, contourOnly->CalculateTime());
}

// The deposition time in the heading is the running total, not the section's own share: 10 + 3.5 +
// 3.5 = 17. The bead lines below it keep their individual times.
TEST(ToolpathReport, SectionReportAddsTimesToTheCallersTotal)
{
    TpSection section(ToolpathType::fill);
    section.Add(ThreeFour(2.0));
    section.Add(ThreeFour(2.0));
    section.Add(std::make_shared<TpSegment>(nullptr, PassTypeFlag::fillPass)); // counted, reports nothing
    // Different starting values separate the two rules: 99 must vanish from the length, while 10
    // must remain in the time.
    double length = 99.0, time = 10.0;
    EXPECT_EQ(
        section.SectionReport(length, time, false),
        L"Fill tool path section: \tlength: 14.000000 \t\tnumber of beads:3\t deposition time:17.000000\n"
        L"Bead length: 7.000000 time: 3.500000\n"
        L"Bead length: 7.000000 time: 3.500000\n");
    EXPECT_EQ(length, 14.0);
    EXPECT_EQ(time, 17.0);

    // Reset because the first call left 17 here. In metric the total becomes 10 + 210 + 210 = 430.
    time = 10.0;
    EXPECT_EQ(
        section.SectionReport(length, time, true),
        L"Fill tool path section: \tlength: 14.000000 \t\tnumber of beads:3\t deposition time:430.000000\n"
        L"Bead length: 7.000000 time: 210.000000\n"
        L"Bead length: 7.000000 time: 210.000000\n");
    EXPECT_EQ(time, 430.0);
}

// A layer times each section from zero and then adds the results to the caller's total. Both
// sections therefore print 3.5, while the layer prints 1 + 3.5 + 3.5 = 8.
TEST(ToolpathReport, LayerReportNumbersSectionsAndRunsTheTotalTime)
{
    // A new layer has number -1 and height 0, and even without sections it prints its heading and
    // sets the length to 0.
    TpLayer empty;
    double length = 5.0, time = 0.0;
    EXPECT_EQ(empty.LayerReport(length, time, true),
              L"-----------------------------------\n\nLayer -1: \tzHeight: 0.000000\t\t tool path length: "
              L"0.000000\n\t number of toolpath sections:0\t deposition time: 0.000000\n\n");
    EXPECT_EQ(length, 0.0);

    TpLayer layer;
    layer.layerNumber = 2;
    layer.zHeight = 1.25;
    auto boundary = std::make_shared<TpSection>(ToolpathType::boundary);
    boundary->Add(ThreeFour(2.0));
    layer.Add(boundary);
    // The same section is added twice; it is not filtered out, so it is counted, numbered and
    // timed as two sections.
    layer.Add(boundary);
    time = 1.0; // a running total from earlier layers
    std::wstring const text = layer.LayerReport(length, time, false);
    std::wstring const sectionText =
        L"Boundary tool path section: \tlength: 7.000000 \t\tnumber of "
        L"beads:1\t deposition time:3.500000\nBead length: 7.000000 time: 3.500000\n";
    EXPECT_EQ(text,
              L"-----------------------------------\n\nLayer 2: \tzHeight: 1.250000\t\t tool path length: "
              L"14.000000\n\t number of toolpath sections:2\t deposition time: 8.000000\n\nSection 1:\n" +
                  sectionText + L"Section 2:\n" + sectionText);
    EXPECT_EQ(length, 14.0);
    EXPECT_EQ(time, 8.0);

    // Metric total: 60 + 210 + 210 = 480 seconds.
    time = 60.0;
    EXPECT_NE(layer.LayerReport(length, time, true).find(L"\t deposition time: 480.000000\n\nSection 1:\n"),
              std::wstring::npos);
    EXPECT_EQ(time, 480.0);
}

// Values without a word give an empty text instead of an error, which is why integers outside the
// named range are cast to the enums.
TEST(TpWritingEngine, Words)
{
    std::vector<std::shared_ptr<TpLayer>> layers;
    TpWritingEngine writer(3, layers);
    EXPECT_EQ(writer.GetVectorEnt(VectorEnt(1, 2.5, -3)), L"( 1.000000, 2.500000, -3.000000)");
    EXPECT_EQ(writer.GetPoint(VectorEnt(0, 0, 0)), L"( 0.000000, 0.000000, 0.000000)");
    EXPECT_EQ(writer.GetPassTypeFlag(PassTypeFlag::boundaryPass), L"Boundary Pass");
    EXPECT_EQ(writer.GetPassTypeFlag(PassTypeFlag::fillPass), L"Fill Pass");
    EXPECT_EQ(writer.GetPassTypeFlag(static_cast<PassTypeFlag>(1)), L"");
    // The comparison is exact, including the two blanks in the middle and the one at the end.
    EXPECT_EQ(writer.GetContourFlags(ContourFlags({1, 3, 2})), L"CornerFlag  SideOverlapFlag ");
    EXPECT_EQ(writer.GetContourFlags(ContourFlags()), L"");
    // The array index is the enum's integer value, so renumbering the enum breaks this table. The
    // empty texts at 0 and 5 check the values on either side of the named ones.
    wchar_t const* const control[] = {L"", L"FeedON", L"LaserON", L"LaserOFF", L"FeedOFF", L""};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(writer.GetControlFlags(static_cast<ControlFlags>(i)), control[i]) << i;
    wchar_t const* const positions[] = {L"",
                                        L"Approach_Bdry",
                                        L"Approach_Fill",
                                        L"LeadIn_Bdry",
                                        L"LeadIn_Fill",
                                        L"MidContour_Bdry",
                                        L"MidContour_Fill",
                                        L"EndOfContour_Bdry",
                                        L"EndOfContour_Fill",
                                        L"LeadOut_Bdry",
                                        L"LeadOut_Fill",
                                        L""};
    // From 1 to 10 the boundary and fill variants alternate, with the boundary one on the odd
    // number.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(writer.GetPathPosition(static_cast<PathPosition>(i)), positions[i]) << i;
    // The plain writer answers false to both requests; APTHeader makes the same section check on
    // APTWritingEngine.
    EXPECT_FALSE(writer.GenerateToolpath());
    EXPECT_FALSE(writer.WriteOutSection(TpSection(ToolpathType::fill)));
}

TEST(TpWritingEngine, NumberTextsAreThoseOfToWstring)
{
    // The writers' numbers must stay byte for byte what std::to_wstring ("%f", "%lld") gives.
    double const reals[] = {0.0,
                            -0.0,
                            1.0,
                            -2.5,
                            0.0000005,
                            0.0000015,
                            123456.7890125,
                            1e-7,
                            -1e-7,
                            1e20,
                            -3.3e15,
                            1e300,
                            5e-324,
                            0.1 + 0.2,
                            2.675,
                            1.0 / 3,
                            999999.9999995,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::max()};
    // The sign outlives rounding: -0.0 and -1e-7 both print as -0.000000. The largest double needs
    // 309 digits before the point, so a short fixed buffer would not do.
    for (double const value : reals)
        EXPECT_EQ(FixedText(value), std::to_wstring(value)) << value;
    // The smallest long long has no positive counterpart, so forming its digits by negating it
    // first would overflow.
    long long const integers[] = {0,
                                  7,
                                  -1,
                                  535,
                                  -2147483648LL,
                                  std::numeric_limits<long long>::max(),
                                  std::numeric_limits<long long>::min()};
    for (long long const value : integers)
        EXPECT_EQ(IntegerText(value), std::to_wstring(value)) << value;
}

// FixedChars works the digits out itself below 1e12: every kind of value there, and its neighbours, must give
// to_chars's "%f" text (the halves of a millionth that a double holds exactly round to even).
TEST(TpWritingEngine, FixedCharsIsToCharsTextAtEveryMagnitude)
{
    // Serves as the reference text. to_chars adds no terminating zero, so the string is built from
    // the start of the buffer and the returned end pointer.
    auto const byToChars = [](double value)
    {
        char text[FixedCharsSize];
        return std::string(text,
                           std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6).ptr);
    };
    // FixedChars follows the same convention and returns the end of what it wrote.
    auto const byFixedChars = [](double value)
    {
        char text[FixedCharsSize];
        return std::string(text, FixedChars(text, value));
    };
    // Hand-picked edges. 0.0078125 is exactly 7812.5 millionths and rounds to the even 7812,
    // giving 0.007812, while 0.0234375 is 23437.5 and rounds up to the even 23438. The values at
    // and just below 1e12 sit on either side of the switch between methods.
    std::vector<double> values = {0.0078125,
                                  0.0234375,
                                  -0.0078125,
                                  1.0 / 128 + 1,
                                  0.5,
                                  1e12,
                                  -1e12,
                                  1e-6,
                                  5e-7,
                                  4.9999999999999998e-7,
                                  -5e-7,
                                  -4e-7,
                                  1e-300,
                                  -5e-324,
                                  999999999999.9999,
                                  0.000001499,
                                  123.4564995,
                                  0x1p-20,
                                  0x1p40 - 0x1p-12,
                                  52.9999995,
                                  3999999999.9999995,
                                  4e9};
    // A constant seed keeps the sequence the same from run to run, so a mismatch can be
    // reproduced.
    std::mt19937_64 random(87);
    // Each round adds four values, and each value is later tried with two neighbours, making about
    // 240,000 comparisons.
    for (int i = 0; i < 20000; ++i)
    {
        uint64_t const bits = random();
        double any = 0.0;
        // Copying the bytes turns 64 random bits into a double without breaking aliasing rules. It
        // can yield infinities, NaN and subnormal numbers as well as ordinary values.
        std::memcpy(&any, &bits, sizeof any);
        values.push_back(any);
        // Drawing the exponent evenly gives small and large magnitudes the same weight, from far
        // below a millionth to beyond 1e12.
        double const exponent = std::uniform_real_distribution<double>(-13.0, 13.0)(random);
        values.push_back((i % 2 ? -1.0 : 1.0) * std::pow(10.0, exponent));
        // Near a half of a millionth, where the rounding is decided.
        values.push_back((static_cast<double>(random() % 2000000000000ull) + 0.5) / 1e6);
        // Dyadic values, among them exact halves.
        values.push_back(static_cast<double>(random() % (uint64_t(1) << 40)) /
                         static_cast<double>(uint64_t(1) << (random() % 24)));
    }
    int wrong = 0;
    for (double const value : values)
        for (double const v : {value, std::nextafter(value, 0.0), std::nextafter(value, 1e300)})
        {
            // Texts are compared, not numbers, so NaN can match itself and a lost minus sign on
            // zero counts as a difference.
            bool const same = byFixedChars(v) == byToChars(v);
            wrong += same ? 0 : 1;
            // Just the first ten mismatches print a message; later ones are merely counted, and
            // the final check on the count still fails the test. Hexfloat shows the exact value,
            // which decimal output might round.
            EXPECT_TRUE(same || wrong > 10) << std::hexfloat << v << ": " << byFixedChars(v);
        }
    EXPECT_EQ(wrong, 0);
}

// Points the host data folder at a temporary directory named after the running test, so header
// files of different tests do not mix.
class APTHeader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("apt-header-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left. The folder is not created again here, and
        // CreatesTheFamilyFolderAndReportsFailures relies on its absence.
        std::filesystem::remove_all(folder);
        winstub::SetHostDataFolder(winstub::FromPath(folder));
    }
    void TearDown() override
    {
        // The setting is changed before the directory is deleted, so it does not go on naming a
        // folder that is gone.
        winstub::SetHostDataFolder(L"");
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    // Empty list handed to the writers; as a fixture member it outlives those made in the test
    // bodies.
    std::vector<std::shared_ptr<TpLayer>> layers;
};

TEST_F(APTHeader, WritesTheHeaderIntoTheHostsDataFolder)
{
    // In the expected header, 12 returns as ToolNumber and the writer's -4 as op_id. The tool's
    // name "head" does not appear; the text there is "Cladding Head 1".
    AMTool tool(true, 12, CString(L"head"), 1.0, CString(), 0);
    APTWritingEngine writer(-4, layers, tool);
    EXPECT_EQ(writer.aptFlagTable.size(), 2u);
    EXPECT_EQ(APTWritingEngine::HeaderFilePath(), winstub::FromPath(folder / "Orvex" / "APTNC.txt"));
    std::filesystem::create_directories(folder / "Orvex");
    // Existing content must be replaced: the exact comparison below would fail if the header were
    // appended. The temporary stream closes at the end of this statement, so the text is on disk
    // before the writer opens the file.
    std::ofstream(folder / "Orvex" / "APTNC.txt") << "old content that is longer than the header ...........";
    ASSERT_TRUE(writer.WriteOutHeader());
    // Binary mode keeps line-end translation out of the exact comparison.
    std::ifstream in(folder / "Orvex" / "APTNC.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "!StartHeader!op_id:-4ToolNumber:12op_num:0opType:1ToolName: Cladding Head 1WCSName: "
              "name of work offset being usedSpindleSpeed:0HeadNumber:0ToolpathGroupName:Machine "
              "Group - 0!EndHeader!");
    EXPECT_FALSE(writer.WriteOutSection(TpSection(ToolpathType::fill)));
    EXPECT_FALSE(writer.RegenAPT());
    EXPECT_EQ(writer.GetAPTFlags(nullptr), 0);
}

TEST_F(APTHeader, CreatesTheFamilyFolderAndReportsFailures)
{
    AMTool tool(true);
    APTWritingEngine writer(1, layers, tool);
    EXPECT_TRUE(writer.WriteOutHeader()); // the folders are made on the way
    EXPECT_TRUE(std::filesystem::exists(folder / "Orvex" / "APTNC.txt"));

    // A file that cannot be created.
    std::filesystem::remove(folder / "Orvex" / "APTNC.txt");
    // A directory now holds the file's name, so opening it for writing fails. The file had to be
    // removed first, as a directory cannot be created over it.
    std::filesystem::create_directory(folder / "Orvex" / "APTNC.txt");
    EXPECT_FALSE(writer.WriteOutHeader());

    // Opened, but every write fails: a full device.
    if (std::filesystem::exists("/dev/full"))
    {
        std::filesystem::remove(folder / "Orvex" / "APTNC.txt");
        // Through the link the open succeeds but the data is refused for lack of space. With
        // buffered output that error may surface only at the flush or close, so the writer's
        // result has to take that step into account.
        std::filesystem::create_symlink("/dev/full", folder / "Orvex" / "APTNC.txt");
        EXPECT_FALSE(writer.WriteOutHeader());
    }
}
