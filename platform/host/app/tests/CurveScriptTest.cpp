// Curves made by script lines, and the outline operation run on them end to end through camhost.
#include "Baskel/BaskelGlobals.h"
#include "platform/host/app/CamHost.h"
#include "platform/host/app/tests/AddInRoadSupport.h"
#include "platform/host/app/tests/CamHostTestSupport.h"
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Operations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{
class CurveScriptTest : public camhosttest::ScratchTest
{
protected:
    // A regeneration ends with the cancel flag set; the tests that import directly after these need it clear.
    void TearDown() override
    {
        g_endTivuToolpathProcessing.store(false);
        camhosttest::ScratchTest::TearDown();
    }

    int Run(std::vector<std::wstring> const& lines)
    {
        std::vector<std::wstring> args{L"--addin-folder", L"" CAMHOST_ADDINS, L"--data-folder", WPath("data")};
        for (std::wstring const& line : lines)
            args.insert(args.end(), {L"-c", line});
        m_out.str("");
        m_err.str("");
        return RunCamHost(args, m_out, m_err);
    }

    // The four sides of the square with its lower left corner at (x, y), z 0, as line lines.
    static std::vector<std::wstring> SquareLines(double x, double y, double side)
    {
        auto const corner = [&](int k) {
            double const cx = x + ((k == 1 || k == 2) ? side : 0.0), cy = y + (k >= 2 ? side : 0.0);
            return std::to_wstring(cx) + L" " + std::to_wstring(cy) + L" 0";
        };
        std::vector<std::wstring> lines;
        for (int k = 0; k < 4; ++k)
            lines.push_back(L"line " + corner(k) + L" " + corner((k + 1) % 4));
        return lines;
    }

    // The summary's counts and bead length of the regeneration's output.
    struct Summary
    {
        int layers = -1;
        int sections = -1;
        double beadLength = -1.0;
    };
    static Summary SummaryOf(std::string const& out)
    {
        Summary s;
        s.layers = static_cast<int>(NumberAfter(out, "Layers: "));
        s.sections = static_cast<int>(NumberAfter(out, ", sections: "));
        s.beadLength = NumberAfter(out, "Bead length: ");
        return s;
    }

    // The number that follows the first occurrence of the label (blanks skipped); -1 without one.
    static double NumberAfter(std::string const& text, std::string const& label)
    {
        std::size_t const at = text.find(label);
        if (at == std::string::npos)
            return -1.0;
        std::istringstream in(text.substr(at + label.size()));
        double value = -1.0;
        in >> value;
        return value;
    }

    std::ostringstream m_out;
    std::ostringstream m_err;
};

constexpr double kPi = 3.14159265358979323846;
} // namespace

TEST_F(CurveScriptTest, LineAndArcLinesAddCurvesAndPrintTheirIds)
{
    ASSERT_EQ(Run({L"line 0 0 0 20 0 0", L"arc 5 5 1 10 0 90 level 7", L"arc 0 0 0 2 90 -90"}), CamHostExit::done)
        << m_err.str();
    std::string const out = m_out.str();
    EXPECT_NE(out.find("line: entity 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("arc: entity 2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("arc: entity 3\n"), std::string::npos) << out;
    std::vector<ent> const entities = hostsdk::LiveEntities();
    ASSERT_EQ(entities.size(), 3u);
    EXPECT_EQ(entities[0].kind, EntKind::Line);
    EXPECT_EQ(entities[0].u.li.e2, (P3D{20, 0, 0}));
    EXPECT_EQ(entities[1].kind, EntKind::Arc);
    EXPECT_EQ(entities[1].level, 7);
    EXPECT_EQ(entities[1].u.ar.view, 1);
    EXPECT_DOUBLE_EQ(entities[1].u.ar.r, 10.0);
    EXPECT_NEAR(entities[1].u.ar.sw, kPi / 2, 1e-12);
    // An end below the start sweeps clockwise.
    EXPECT_NEAR(entities[2].u.ar.sa, kPi / 2, 1e-12);
    EXPECT_NEAR(entities[2].u.ar.sw, -kPi, 1e-12);

    struct Case
    {
        wchar_t const* line;
        char const* message;
    };
    for (Case const& c : {Case{L"line 0 0 0 1 1 x", "bad number x"}, Case{L"line 1 1 1 1 1 1", "two distinct ends"},
                          Case{L"line 0 0 0 1 1 1 level q", "bad level q"},
                          Case{L"line 0 0 0 1 1 1 layer 2", "bad script line"}, Case{L"line 0 0 0 1 1", "bad script line"},
                          Case{L"arc 0 0 0 0 0 90", "radius greater than 0"},
                          Case{L"arc 0 0 0 1 30 30", "at most 360 degrees"},
                          Case{L"arc 0 0 0 1 0 400", "at most 360 degrees"}, Case{L"arc 0 0 0 nan 0 90", "bad number nan"}})
    {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Run({c.line}), CamHostExit::failed);
        EXPECT_NE(m_err.str().find(c.message), std::string::npos) << m_err.str();
        EXPECT_TRUE(hostsdk::LiveEntities().empty());
    }
}

// Outlines of lines made by script lines, chained at the create entry, the sheet's OK pressed, regenerated and
// exported: one layer of the set's default, one section, and a bead along every chain; a closed loop stops half a
// bead short of its start, at the seam, an open chain runs its whole length.
TEST_F(CurveScriptTest, ChainsOfLinesRunThroughTheOutlineOperation)
{
    struct Case
    {
        char const* name;
        std::vector<std::wstring> curves;
        wchar_t const* chain;
        double length;
        int closedLoops;
    };
    std::vector<std::wstring> nested = SquareLines(0, 0, 100);
    for (std::wstring const& line : SquareLines(30, 30, 40))
        nested.push_back(line);
    std::vector<std::wstring> open = SquareLines(0, 0, 100);
    open.pop_back();
    // The right side a half circle bulging out, from 270 to 450 degrees.
    std::vector<std::wstring> rounded = SquareLines(0, 0, 100);
    rounded[1] = L"arc 100 50 0 50 270 450";
    for (Case const& c : {Case{"closed square", SquareLines(0, 0, 100), L"chain 1,2,3,4", 400.0, 1},
                          Case{"open chain", open, L"chain 1,2,3", 300.0, 0},
                          Case{"rounded side", rounded, L"chain 1,2,3,4", 300.0 + 50.0 * kPi, 1},
                          Case{"nested squares", nested, L"chain 1,2,3,4 5,6,7,8", 400.0 + 160.0, 2}})
    {
        SCOPED_TRACE(c.name);
        std::vector<std::wstring> lines{L"load DravinQUOR"};
        lines.insert(lines.end(), c.curves.begin(), c.curves.end());
        for (wchar_t const* line : {c.chain, L"press 1", L"run QUOROutlineCreate", L"regen 1"})
            lines.push_back(line);
        std::string const nci = Path("outline.nci.txt").string();
        lines.push_back(L"export-nci 1 " + Path("outline.nci.txt").wstring());
        ASSERT_EQ(Run(lines), CamHostExit::done) << m_err.str() << m_out.str();
        std::string const out = m_out.str();
        EXPECT_NE(out.find("regen 1: 0"), std::string::npos) << out;
        Summary const s = SummaryOf(out);
        EXPECT_EQ(s.layers, 1) << out;
        EXPECT_EQ(s.sections, 1) << out;
        // The bead's width from the run's bead record.
        std::string const text = camhosttest::ReadAll(nci);
        double const width = NumberAfter(text, "Outline  Obround");
        ASSERT_GT(width, 0.0) << text;
        EXPECT_NEAR(s.beadLength, s.layers * (c.length - c.closedLoops * width / 2), 0.1) << out;
    }
}

// A mesh selected and nothing chained: the selection answer is not the chains the outline asks for. The chain
// prompt and the keep-it question go unanswered, the half-made operation goes again, and the script stops there.
TEST_F(CurveScriptTest, TheOutlineCreatedWithoutChainsSaysWhyAndCreatesNothing)
{
    ASSERT_EQ(Run({L"load DravinQUOR", L"import-stl " + camhosttest::BoxStl(), L"select all",
                   L"run QUOROutlineCreate", L"regen 1"}),
              CamHostExit::failed);
    std::string const out = m_out.str();
    EXPECT_EQ(out.find("unexpected error"), std::string::npos) << out;
    EXPECT_NE(out.find("message_box_yes_no: The operation was not completed. Keep it?"), std::string::npos) << out;
    EXPECT_NE(m_err.str().find("camhost: the host asked for chains, but the script's next answer is a selection"),
              std::string::npos)
        << m_err.str();
    // The script ends at the run line.
    EXPECT_EQ(out.find("regen 1"), std::string::npos) << out;
    EXPECT_EQ(camhosttest::HostOpList().OpByID(1), nullptr);
}

// The sheet the create entry opens, as the user sees it before pressing its OK.
TEST_F(CurveScriptTest, ShowPrintsTheControlsOfTheNextDialog)
{
    ASSERT_EQ(Run({L"load DravinQUOR", L"line 0 0 0 100 0 0", L"line 100 0 0 100 100 0", L"chain 1,2", L"show",
                   L"press 1", L"run QUOROutlineCreate"}),
              CamHostExit::done)
        << m_err.str() << m_out.str();
    std::string const out = m_out.str();
    std::size_t const at = out.find("show: Large-format outline parameters\n");
    ASSERT_NE(at, std::string::npos) << out;
    // Shown before the sheet's OK ends the create entry.
    EXPECT_LT(at, out.find("run QUOROutlineCreate: 0"));
    for (char const* line : {"\n  1 button \"OK\"\n", "\n  18319 static \"(1)\"\n", "\n  18074 edit \"1\"\n",
                             "\n  19057 checkbox \"Limit the leader seek\"\n", "\n  19058 edit \"1\" disabled\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
}
