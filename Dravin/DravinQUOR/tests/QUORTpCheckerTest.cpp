#include "Dravin/DravinQUOR/QUORTpChecker.h"

#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/tests/HostFixture.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/Wnd.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/HostFolders.h"
#include "platform/win/StructuredExceptions.h"
#include "platform/win/WideText.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{
// Gives each test its own data folder with an NC folder below it, which is where the checker is
// expected to open its file dialog.
class PostedProgramTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        uistub::ClearMessageBoxLog();
        // The random suffix keeps test runs that share the temporary folder from using each
        // other's files.
        std::random_device seed;
        m_folder = std::filesystem::temp_directory_path() / ("quor-checker-" + std::to_string(seed()));
        std::filesystem::create_directories(m_folder / "data" / "NC");
        winstub::SetHostDataFolder((m_folder / "data").wstring());
    }
    void TearDown() override
    {
        // The translator belongs to the thread and would outlive the test, so one set while the
        // test ran is dropped here.
        _set_se_translator(nullptr);
        uistub::ClearMessageBoxLog();
        winstub::SetHostDataFolder(L"");
        std::error_code ignored;
        // The overload with an error code does not throw, so a file that cannot be deleted does
        // not stop the rest of the teardown.
        std::filesystem::remove_all(m_folder, ignored);
        HostTest::TearDown();
    }

    std::wstring WriteProgram(std::string const& bytes, char const* name = "part.nc")
    {
        std::filesystem::path const path = m_folder / "data" / "NC" / name;
        // Binary mode keeps CR LF and odd bytes exactly as given. The stream is a temporary, so
        // the file is flushed and closed before the path is returned and scanned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.wstring();
    }
    // Joins the findings with a bar after each, so one string comparison covers their number,
    // order and text. The rapid findings carry a line feed of their own before the bar; the marker
    // findings do not.
    std::wstring Findings(std::string const& bytes)
    {
        std::vector<CString> findings;
        DravinQUOR::ScanPostedProgram(WriteProgram(bytes), findings);
        std::wstring joined;
        for (CString const& finding : findings)
            joined += std::wstring(finding.GetString()) + L"|";
        return joined;
    }

    std::filesystem::path m_folder;
};

std::wstring const kMaterial2 = L"Material output on during G0 rapid move command, line: 2\n|";
} // namespace

TEST_F(PostedProgramTest, FindingsOfEachProgramInLineOrder)
{
    struct Case
    {
        char const* name;
        std::string program;
        std::wstring findings;
    };
    std::string const layer = "[OPRMSG(1,\"Print Layer: 1 of 3\",2,RGB(70,145,205))]";
    // In these programs G0 counts as a rapid only as the first word of a line: after N10, X1 or
    // G11 it is passed over. A marker counts inside a longer first word, as in the bracketed
    // OPRMSG, but not as the second word of a line. The line that switches tangential following on
    // is not reported itself, even with M3 already on.
    Case const cases[] = {
        {"material on at a rapid", "M3 S100\nG1 X1\nG0 X5\n", kMaterial2},
        {"material off before it", "M3 S100\nM5\nG0 X5\n", L""},
        {"sequence number and G00 are not rapids", "M3\nN10 G0 X1\nG00 X1\nG0\n",
         L"Material output on during G0 rapid move command, line: 3\n|"},
        {"CR LF as LF", "M3 S100\r\nG1 X1\r\nG0 X5\r\n", kMaterial2},
        {"no line feed at the end", "M3 S100\nG1 X1\nG0 X5", kMaterial2},
        {"an empty line counts", "M3 S100\n\nG0 X5\n", kMaterial2},
        {"tangential following, then material, then a layer message",
         "M3\nG0 G66A\nG0 X1\n" + layer + "\n",
         L"Tangential Following on during G0 rapid move command, line: 2\n|"
         L"Material output on during G0 rapid move command, line: 2\n|"
         L"Tangential Following on during OPRMSG command, line: 3|"},
        {"timer and region markers", "G0 G66A\nTIMERLAP(1)\nBEGINREGION 4\nQUOR OPRMSG\n",
         L"Tangential Following on during TIMERLAP command, line: 1|"
         L"Tangential Following on during BEGINREGION command, line: 2|"},
        {"a word of both is an OPRMSG word", "G0 G66A\nOPRMSG_TIMERLAP\n",
         L"Tangential Following on during OPRMSG command, line: 1|"},
        {"G66 switches it off", "G0 G66A\nG66\nG0 X1\n" + layer + "\n", L""},
        {"layer message while it is off", layer + "\nTIMERLAP\n", L""},
        {"words only compare whole and by case", "m3\nM3X\nG0 G66AB\nG0 X1\n", L""},
        {"coordinates and G11 lines are passed over", "G0 G66A\nX1 G0\nG11 G0\nZ5\n", L""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Findings(c.program), c.findings) << c.name;
}

// The echo drops the CR and ends each line with a line feed, also the last one, which has none in
// the file. The two UTF-8 bytes of the accented letter become one character, and the invalid byte
// FF becomes U+FFFD.
TEST_F(PostedProgramTest, EachLineIsEchoedToTheDebuggerAndAMissingFileFindsNothing)
{
    winstub::DebugOutputCapture capture;
    std::vector<CString> findings;
    // A byte the code page lacks only changes the echo.
    DravinQUOR::ScanPostedProgram(WriteProgram("M3\r\n\nG0 X\xC3\xA9\nG0 \xFF"), findings);
    EXPECT_EQ(capture.Calls(), (std::vector<std::wstring>{L"M3\n", L"\n", L"G0 X\u00e9\n", L"G0 \uFFFD\n"}));
    EXPECT_EQ(findings.size(), 2u);

    // The vector still holds the two findings of the scan before, so a missing file neither adds
    // to them nor clears them.
    DravinQUOR::ScanPostedProgram((m_folder / "none.nc").wstring(), findings);
    EXPECT_EQ(findings.size(), 2u);
}

// A program read only in part gives no findings: those of its first lines would pass for the whole program's.
// A line of the longest length, ended by CR LF or by the end of the file, is read.
TEST_F(PostedProgramTest, AProgramReadOnlyInPartGivesNoFindingsAndSaysWhy)
{
    // Exactly the permitted length; the failing cases add one more X to go past it.
    std::string const longest(DravinQUOR::kMaxPostedProgramLineBytes, 'X');
    struct Case
    {
        char const* name;
        std::string program;
        bool read;
        std::wstring why;
    } const cases[] = {
        {"a line too long after a finding", "M3\nG0 X1\n" + longest + "X\nG0 X2\n", false,
         L"line 2 is longer than 65536 bytes"},
        {"a last line too long", "M3\nG0 X1\n" + longest + "X", false, L"line 2 is longer than 65536 bytes"},
        {"a line at the limit with CR LF", "M3\r\n" + longest + "\r\nG0 X1\n", true, L""},
        {"a last line at the limit", "M3\nG0 X1\n" + longest, true, L""},
    };
    for (Case const& c : cases)
    {
        std::vector<CString> findings;
        std::wstring why;
        EXPECT_EQ(DravinQUOR::ScanPostedProgram(WriteProgram(c.program), findings, &why), c.read) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
        // Each program has one finding, a G0 after M3, within the lines that can be read. A
        // refused program must return none, even though that finding comes before the line that is
        // too long.
        EXPECT_EQ(findings.size(), c.read ? 1u : 0u) << c.name;
    }
}

// The message puts each finding on its own line, including the OPRMSG one, which the scan returns
// without a line feed. On the last line both states are on, and tangential following is named
// before material.
TEST_F(PostedProgramTest, TheCheckerShowsTheFindingsOfTheChosenFileInOneMessage)
{
    CWnd* frame = hostsdk::CreateMainFrame(RECT{0, 0, 640, 480});
    std::wstring const path = WriteProgram("G0 G66A\n[OPRMSG(1)]\nM3\nG0 X1\n");
    hostsdk::ChooseFile(path);
    EXPECT_EQ(DravinQUOR::QUORTpChecker(), 0);

    auto const opened = hostsdk::HostCalls(L"OpenFile");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].text, (m_folder / "data" / "NC").wstring() + L"/");
    EXPECT_EQ(opened[0].owner, frame->GetSafeHwnd());
    auto const shown = hostsdk::HostCalls(L"post_warning");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, L"Tangential Following on during OPRMSG command, line: 1\n"
                             L"Tangential Following on during G0 rapid move command, line: 3\n"
                             L"Material output on during G0 rapid move command, line: 3\n");

    // Cancelled, or a file without findings: no message.
    hostsdk::ClearHostCalls();
    // The two answers are queued and used up in order: the first run meets the cancel, the second
    // gets the program that switches material off before its rapid.
    hostsdk::CancelFile();
    hostsdk::ChooseFile(WriteProgram("M3\nM5\nG0 X1\n", "clean.nc"));
    EXPECT_EQ(DravinQUOR::QUORTpChecker(), 0);
    EXPECT_EQ(DravinQUOR::QUORTpChecker(), 0);
    EXPECT_TRUE(hostsdk::HostCalls(L"post_warning").empty());
    EXPECT_TRUE(uistub::MessageBoxLog().empty());
}

// The file dialog meets an answer of another kind: the host cancels it rather than throw into the add-in, and
// the mismatch is kept for the script to report.
TEST_F(PostedProgramTest, AnAnswerOfAnotherKindCancelsTheFileDialogWithoutAGuardBox)
{
    hostsdk::Answer(true);
    // Starts at a value the checker is not expected to return, so the 0 below shows that the call
    // came back normally.
    int result = -1;
    EXPECT_NO_THROW(result = DravinQUOR::QUORTpChecker());
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(uistub::MessageBoxLog().empty());
    EXPECT_TRUE(hostsdk::HostCalls(L"post_warning").empty());
    EXPECT_NE(hostsdk::AnswerMismatch().find(L"asked for a file"), std::wstring::npos);
}
