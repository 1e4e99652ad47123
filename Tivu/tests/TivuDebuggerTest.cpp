/*
 * Checks a debugger object whose switches are bits in ten option groups, kept in the text file
 * debug/debug_options.txt below the folder given to SetDebugPath. SetDebugPath also reads that
 * file, so it has to be in place before the call; SaveOptions writes the switches back as NAME = 0
 * or 1 lines under group headings. The tests write or save such a file, read it with a debugger
 * and compare whole group values, so stray bits show up. The last tests cover the backup file,
 * folders that cannot be used and the list of geometry records.
 */
#include "Tivu/TivuDebugger.h"

#include "ScratchFolder.h"

namespace
{
class Debugger : public ScratchFolder
{
protected:
    std::wstring OptionsFile() const { return Path("debug/debug_options.txt"); }
    // A debugger that read the given options file text.
    TivuDebugger Read(std::string const& text)
    {
        std::filesystem::create_directories(m_dir / "debug");
        Put(OptionsFile(), text);
        TivuDebugger d;
        d.SetDebugPath(winstub::FromPath(m_dir));
        return d;
    }
    // An OR of the groups, not an arithmetic sum, so equal bits in two groups merge: 130, 2 and 1
    // give 131.
    static uint32_t Sum(TivuDebugger const& d)
    {
        return d.m_thinWallOptions | d.m_boundaryOptions | d.m_surfaceOutlineOptions |
               d.m_toolpathInterfaceOptions | d.m_fillOptions | d.m_voidOptions | d.m_slicerOptions |
               d.m_toolpathGenerationOptions | d.m_radialOptions | d.m_researchOptions;
    }
};
} // namespace

TEST_F(Debugger, OptionLinesAreReadByTheirExactNameAndFirstValueCharacter)
{
    struct Case
    {
        char const* line;
        bool on;
    };
    // The name must start in the first column and match in case up to the blanks or the equals
    // sign. The first character of the value after any blanks then decides: 1, y, Y, t and T
    // switch the bit on, whatever follows them.
    Case const cases[] = {
        {"GRAPH_EDGES_FINAL = yes", true},    {"GRAPH_EDGES_FINAL=1", true},
        {"GRAPH_EDGES_FINAL =\tTrue ", true}, {"GRAPH_EDGES_FINAL = t", true},
        {"GRAPH_EDGES_FINAL = Y", true},      {"GRAPH_EDGES_FINAL = no", false},
        {"GRAPH_EDGES_FINAL = 0", false},     {"GRAPH_EDGES_FINAL = ", false},
        {"graph_edges_final = 1", false},     {"GRAPH_EDGES_FINAL", false},
        {" GRAPH_EDGES_FINAL = 1", false},    {"*GRAPH_EDGES_FINAL = 1", false},
        {"GRAPH_EDGES_FINAL = 1\r", true},    {"GRAPH_EDGES_FINALX = 1", false},
    };
    for (Case const& c : cases)
    {
        TivuDebugger d = Read(std::string("**ThinWall debug options**\n") + c.line + "\n");
        EXPECT_EQ(d.m_thinWallOptions, c.on ? 8u : 0u) << c.line;
        EXPECT_EQ(Sum(d), d.m_thinWallOptions) << c.line;
    }
}

TEST_F(Debugger, BitsOnlyAccumulateAndLandInTheirOwnGroup)
{
    TivuDebugger d = Read("PULL_BACK = 1\n"
                          "PULL_BACK = 0\n"
                          "  OUTPUT_RETRACTS = 1\n"
                          "SHOW_INPUT_COVERAGE WITH OVERLAP = 1\n"
                          "SHOW_INPUT_COVERAGE_WITH_OVERLAP = 1\n"
                          "VOID_OPTIMIZATION=y\n"
                          "OUTPUT_GOOD_SLICE_FACET_FILES = 1\n");
    // PULL_BACK is bit 1. Its second line with 0 does not clear it, and the indented
    // OUTPUT_RETRACTS line is not recognised.
    EXPECT_EQ(d.m_toolpathInterfaceOptions, 1u);
    EXPECT_EQ(d.m_surfaceOutlineOptions, 0u);
    // The name of this fill switch contains spaces, just as SaveOptions writes it.
    EXPECT_EQ(d.m_fillOptions, 2u);
    // VOID_OPTIMIZATION belongs to the research group despite its name.
    EXPECT_EQ(d.m_researchOptions, 2u);
    EXPECT_EQ(d.m_slicerOptions, 32u);

    // Reading again (a second file) keeps what the first one set.
    Put(OptionsFile(), "PULL_BACK = 0\nOUTPUT_APPROACHES = 1\n");
    d.SetDebugPath(winstub::FromPath(m_dir));
    // OUTPUT_APPROACHES adds bit 4 to the bit 1 kept from the first reading: 4 | 1 = 5.
    EXPECT_EQ(d.m_toolpathInterfaceOptions, 5u);
}

TEST_F(Debugger, SavedOptionsReadBackIntoTheSameBits)
{
    TivuDebugger saved;
    saved.SetDebugPath(winstub::FromPath(m_dir / "data"));
    // Setting the path creates the debug folder, even though its parent data did not exist yet.
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "data" / "debug"));
    saved.m_surfaceOutlineOptions = 1; // BOUNDARY_BOXES
    saved.m_fillOptions = 128 | 2;
    saved.m_radialOptions = 2;
    saved.SaveOptions();
    std::string text = Get(Path("data/debug/debug_options.txt"));
    // Switches are listed alphabetically within a group, not by bit: OUTPUT_APPROACHES, bit 4,
    // stands before PULL_BACK, bit 1.
    EXPECT_NE(text.find("**Surface outline debug options**\nBOUNDARY_BOXES = 1\n\n"
                        "**Toolpath interface debug options**\nOUTPUT_APPROACHES = 0\nOUTPUT_RETRACTS = 0\n"
                        "PULL_BACK = 0\n\n**Fill debug options**\n"),
              std::string::npos)
        << text;
    std::size_t critical = text.find("SHOW_CRITICAL_FILL_LINES = 1\n");
    std::size_t bead = text.find("SHOW_FILL_BEAD_PATHS = 0\n");
    std::size_t side = text.find("SHOW_FILL_SIDE_OVERLAP_SURFACE = 0\n");
    std::size_t coverage = text.find("SHOW_INPUT_COVERAGE WITH OVERLAP = 1\n");
    EXPECT_LT(critical, bead);
    EXPECT_LT(side, coverage);
    // rfind with position 0 can match at the very start alone, so this checks that the text begins
    // with the slicer heading.
    EXPECT_EQ(text.rfind("**Slicer debug options**\n", 0), 0u);
    EXPECT_TRUE(text.ends_with(
        "\n\n**Research debug options**\nVOID_OPTIMIZATION = 0\nVOID_RESULTANT_ANALYSIS = 0\n"));
    // A switch line holds one equals sign and the headings hold none, so this counts the switches.
    EXPECT_EQ(std::count(text.begin(), text.end(), '='), 43);

    TivuDebugger read;
    read.SetDebugPath(winstub::FromPath(m_dir / "data"));
    EXPECT_EQ(read.m_surfaceOutlineOptions, 1u);
    EXPECT_EQ(read.m_toolpathInterfaceOptions, 0u);
    EXPECT_EQ(read.m_fillOptions, 130u);
    EXPECT_EQ(read.m_radialOptions, 2u);
    EXPECT_EQ(Sum(read), 130u | 2u | 1u);

    // Every single switch saved alone comes back alone, in its own group.
    uint32_t TivuDebugger::*const groups[] = {
        &TivuDebugger::m_thinWallOptions,       &TivuDebugger::m_boundaryOptions,
        &TivuDebugger::m_surfaceOutlineOptions, &TivuDebugger::m_toolpathInterfaceOptions,
        &TivuDebugger::m_fillOptions,           &TivuDebugger::m_voidOptions,
        &TivuDebugger::m_slicerOptions,         &TivuDebugger::m_toolpathGenerationOptions,
        &TivuDebugger::m_radialOptions,         &TivuDebugger::m_researchOptions};
    int switches = 0;
    // A bit that has no switch is not written, reads back as 0 and is skipped. The total of 43 at
    // the end ensures that no real switch was skipped that way.
    for (auto group : groups)
        for (uint32_t bit = 1; bit <= 1024; bit <<= 1)
        {
            // Without a clean folder SetDebugPath would load the previous round's file, and its
            // bit could stay set in another group.
            std::filesystem::remove_all(m_dir / "one");
            TivuDebugger one;
            one.SetDebugPath(winstub::FromPath(m_dir / "one"));
            // Set after SetDebugPath, so the assignment has the last word on this group.
            one.*group = bit;
            one.SaveOptions();
            TivuDebugger back;
            back.SetDebugPath(winstub::FromPath(m_dir / "one"));
            if (back.*group == 0)
                continue; // no switch with this bit in the group
            ++switches;
            EXPECT_EQ(back.*group, bit);
            EXPECT_EQ(Sum(back), bit);
        }
    EXPECT_EQ(switches, 43);
}

TEST_F(Debugger, SavingKeepsThePreviousFileAsBak)
{
    TivuDebugger d;
    d.SetDebugPath(winstub::FromPath(m_dir));
    d.m_voidOptions = 4;
    d.SaveOptions();
    std::string first = Get(OptionsFile());
    // The first save finds no earlier file, so there is nothing to back up.
    EXPECT_FALSE(Exists(OptionsFile() + L".bak"));
    d.m_voidOptions = 0;
    d.SaveOptions();
    EXPECT_EQ(Get(OptionsFile() + L".bak"), first);
    EXPECT_NE(Get(OptionsFile()), first);
    // The third save replaces the backup with the second version: a single older generation is
    // kept.
    d.SaveOptions();
    EXPECT_NE(Get(OptionsFile() + L".bak"), first);
}

TEST_F(Debugger, NothingIsSavedWithoutAPathOrWhenTheFolderCannotBeMade)
{
    TivuDebugger none;
    none.m_fillOptions = 1;
    none.SaveOptions();
    EXPECT_TRUE(std::filesystem::is_empty(m_dir));

    // A regular file takes the folder's name, so the debug folder cannot be created below it.
    Put(Path("blocked"), "a file where the folder should be");
    TivuDebugger blocked;
    blocked.SetDebugPath(Path("blocked"));
    blocked.SaveOptions();
    EXPECT_EQ(Get(Path("blocked")), "a file where the folder should be");
    EXPECT_EQ(Sum(blocked), 0u);
}

TEST_F(Debugger, GeometryRecordsCollectUntilCleared)
{
    TivuDebugger::TivuDebugGeometry record;
    EXPECT_EQ(record.geometry, nullptr);
    EXPECT_EQ(record.color, 12);
    EXPECT_EQ(record.level, 9999);
    EXPECT_EQ(record.name, L"DebugGeometry");

    TivuDebugger d;
    d.AddGeometry(record);
    // The list holds copies, so changing record after the first AddGeometry does not alter the
    // entry already stored.
    record.name = L"second";
    record.color = 229;
    d.AddGeometry(record);
    ASSERT_EQ(d.GetGeometry().size(), 2u);
    EXPECT_EQ(d.GetGeometry()[0].name, L"DebugGeometry");
    EXPECT_EQ(d.GetGeometry()[1].color, 229);
    TivuDebugger copy(d);
    d.ClearGeometry();
    EXPECT_TRUE(d.GetGeometry().empty());
    // The copy has its own list and keeps both records after the original is cleared.
    EXPECT_EQ(copy.GetGeometry().size(), 2u);

    d.SetSlicerDebugPath(L"slices");
    EXPECT_EQ(d.GetSlicerDebugPath(), L"slices");
    EXPECT_EQ(&TivuDebugger::Instance(), &TivuDebugger::Instance());
}
