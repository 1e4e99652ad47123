/*
 * Checks the host program from the outside in: first its option parser, then whole runs through
 * RunCamHost, then the interrupt handler. The parser test feeds argument lists straight to
 * ParseCamHostOptions and compares the filled options or the error text. The run tests share a
 * fixture that calls the program in-process with string streams, so exit status, help and messages
 * can be examined without starting a process. Files they write go to a scratch folder, while the
 * signal test works on process-wide state and must put it back itself.
 */
#include "platform/host/app/CamHost.h"

#include "Baskel/BaskelGlobals.h"
#include "platform/host/app/CamHostOptions.h"
#include "platform/host/app/CamHostScript.h"
#include "platform/host/app/CancelSignal.h"
#include "platform/host/app/tests/CamHostTestSupport.h"
#include "platform/win/WideText.h"

#include <signal.h>

#include <algorithm>
#include <sstream>

namespace
{
TEST(CamHostOptions, ParsesTheModelAndTheFoldersAndRefusesWhatItDoesNotKnow)
{
    struct Case
    {
        // The last two members have defaults so that most rows can stop at the error text. A row
        // that needs a post file must still spell out help before it, because the values are
        // matched by position.
        std::vector<std::wstring> args;
        bool ok;
        std::wstring model, params, data, error;
        bool help = false;
        std::wstring post = L"";
    };
    // Among the rows, an empty value counts as a missing one, a repeated option is refused even
    // when both values are equal, and --help succeeds despite the unknown option after it. The
    // last row has no model yet passes, since script commands stand in for it.
    Case const cases[] = {
        {{L"part.stl"}, true, L"part.stl", L"", L"", L""},
        {{L"--params", L"p.xml", L"part.stl", L"--data-folder", L"/tmp/d"},
         true,
         L"part.stl",
         L"p.xml",
         L"/tmp/d",
         L""},
        {{L"part.stl", L"--post", L"/posts/MyPost.pst"},
         true,
         L"part.stl",
         L"",
         L"",
         L"",
         false,
         L"/posts/MyPost.pst"},
        {{L"part.stl", L"--post"}, false, L"", L"", L"", L"option --post needs a value"},
        {{L"--help", L"--bogus"}, true, L"", L"", L"", L"", true},
        {{L"-h"}, true, L"", L"", L"", L"", true},
        // A lone "-" is a file name.
        {{L"-"}, true, L"-", L"", L"", L""},
        {{}, false, L"", L"", L"", L"no model given"},
        {{L"--params"}, false, L"", L"", L"", L"option --params needs a value"},
        {{L"part.stl", L"--data-folder", L""}, false, L"", L"", L"", L"option --data-folder needs a value"},
        {{L"--out", L"x", L"part.stl"}, false, L"", L"", L"", L"unknown option --out"},
        {{L"a.stl", L"b.stl"}, false, L"", L"", L"", L"more than one model given: a.stl and b.stl"},
        // A second value of an option of one value dropped the first without a word ("--script a --script b"
        // ran b alone); only -c takes many.
        {{L"--script", L"a", L"--script", L"b"},
         false,
         L"",
         L"",
         L"",
         L"option --script given twice (a and b); it takes one value"},
        {{L"--params", L"p.xml", L"--params", L"q.xml", L"part.stl"},
         false,
         L"",
         L"",
         L"",
         L"option --params given twice (p.xml and q.xml); it takes one value"},
        {{L"--data-folder", L"/d", L"part.stl", L"--data-folder", L"/e"},
         false,
         L"",
         L"",
         L"",
         L"option --data-folder given twice (/d and /e); it takes one value"},
        {{L"--post", L"a.pst", L"--post", L"a.pst", L"part.stl"},
         false,
         L"",
         L"",
         L"",
         L"option --post given twice (a.pst and a.pst); it takes one value"},
        {{L"--addin-folder", L"/a", L"--addin-folder", L"/b", L"-c", L"x"},
         false,
         L"",
         L"",
         L"",
         L"option --addin-folder given twice (/a and /b); it takes one value"},
        {{L"-c", L"load A", L"-c", L"load B"}, true, L"", L"", L"", L""},
    };
    for (Case const& c : cases)
    {
        // Fresh for each row, so a value parsed for one cannot satisfy the next.
        CamHostOptions options;
        std::wstring error;
        std::string const what = c.args.empty() ? "(none)" : winstub::WideToUtf8(c.args[0]);
        // Stops the whole test on a wrong verdict, since the checks below depend on which way the
        // parse went.
        ASSERT_EQ(ParseCamHostOptions(c.args, options, error), c.ok) << what;
        EXPECT_EQ(error, c.error) << what;
        // After a refusal only the error text is checked; the contents of the options are left
        // open.
        if (!c.ok)
            continue;
        EXPECT_EQ(options.help, c.help) << what;
        if (c.help)
            continue;
        EXPECT_EQ(options.modelPath, c.model) << what;
        EXPECT_EQ(options.paramsPath, c.params) << what;
        EXPECT_EQ(options.dataFolder, c.data) << what;
        EXPECT_EQ(options.postFile, c.post) << what;
    }
}

class CamHostRun : public camhosttest::ScratchTest
{
protected:
    int Run(std::vector<std::wstring> args)
    {
        // Empties both streams so that a second call in the same test sees only its own output.
        m_out.str("");
        m_err.str("");
        return RunCamHost(args, m_out, m_err);
    }
    std::ostringstream m_out;
    std::ostringstream m_err;
};

TEST_F(CamHostRun, HelpNamesEveryOptionAndExitsCleanly)
{
    EXPECT_EQ(Run({L"--help"}), CamHostExit::done);
    for (char const* option : {"--params", "--data-folder", "--help", "Ctrl-C"})
        EXPECT_NE(m_out.str().find(option), std::string::npos) << option;
    // Every script line of the parser's table, each at the start of a line of the list, the check box lines
    // too (the list once written by hand had fallen behind the parser without them).
    std::vector<std::string> forms;
    // The separating space is added only when the arguments are not empty: "load" and "NAME" give
    // "load NAME", while a bare command gets no trailing space.
    for (CamHostScriptLine const& line : CamHostScriptLines())
        forms.push_back(winstub::WideToUtf8(std::wstring(line.command) + (*line.arguments ? L" " : L"") +
                                            line.arguments));
    // These fixed names also keep the loop below from passing on an empty table.
    for (char const* form : {"check ID", "uncheck ID", "load NAME", "rows LIST ROW..."})
        EXPECT_NE(std::find(forms.begin(), forms.end(), form), forms.end()) << form;
    // The line break and indent in front keep "check ID" from being found inside "uncheck ID", and
    // the space or line break behind keeps a form from matching a longer one that begins with it.
    for (std::string const& form : forms)
        EXPECT_TRUE(m_out.str().find("\n                         " + form + " ") != std::string::npos ||
                    m_out.str().find("\n                         " + form + "\n") != std::string::npos)
            << form;
}

TEST_F(CamHostRun, BadInputEndsWithAMessageAndAFailureStatusAndWritesNothing)
{
    std::wstring const box = camhosttest::BoxStl();
    QUORPlanarSliceEngineParams defaults(true);
    // Slicing is limited to heights 100 to 200, while the box reaches only from 0 to 25, so the
    // model loads but no layer falls within the limits.
    std::string limitsAbove = camhosttest::ExportedParams(defaults);
    limitsAbove = camhosttest::WithAttribute(limitsAbove, "sliceWholePart", "false");
    limitsAbove = camhosttest::WithAttribute(limitsAbove, "maxZ", "200");
    limitsAbove = camhosttest::WithAttribute(limitsAbove, "minZ", "100");
    struct Case
    {
        char const* what;
        std::vector<std::wstring> args;
        int status;
        std::string message;
    };
    // The input files are written while this table is built, before the first run. The 84 zero
    // bytes form a valid but empty binary STL: an 80-byte header and a 4-byte facet count of zero.
    Case const cases[] = {
        {"no arguments", {}, CamHostExit::usage, "no model given"},
        {"missing model", {WPath("nothing.stl")}, CamHostExit::failed, "no such file"},
        {"unreadable model",
         {Write("junk.stl", "not a mesh at all, just text")},
         CamHostExit::failed,
         "cannot read"},
        {"empty model", {Write("none.stl", std::string(84, '\0'))}, CamHostExit::failed, "holds no facet"},
        {"missing parameter file", {L"--params", WPath("none.xml"), box}, CamHostExit::failed, "cannot open"},
        {"broken parameter file",
         {L"--params", Write("p.xml", "<QUORPlanarSliceEngineParams"), box},
         CamHostExit::failed,
         "not usable"},
        {"model below the slicing limits",
         {L"--params", Write("above.xml", limitsAbove), box},
         CamHostExit::failed,
         "gives no layer"},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(Run(c.args), c.status) << c.what;
        EXPECT_NE(m_err.str().find(c.message), std::string::npos) << c.what << ": " << m_err.str();
        // Searching backwards from position 0 can match only at the very start, so this demands
        // the prefix on the first line of the message.
        EXPECT_EQ(m_err.str().rfind("camhost: ", 0), 0u) << c.what;
        // The cases share one output folder, so a report left by one would fail the later ones
        // too.
        EXPECT_FALSE(std::filesystem::exists(OutputFolder() / "ToolpathReport.txt")) << c.what;
    }
}

TEST(CancelSignal, InterruptSetsTheCancelFlagOnceAndThenRevertsToTheDefault)
{
    g_endTivuToolpathProcessing = false;
    // Must hold before the signal is raised, because the default action of SIGINT would end the
    // test program.
    ASSERT_TRUE(InstallCancelOnInterrupt());
    // The handler has run by the time raise returns, so the flag can be read at once without
    // waiting.
    raise(SIGINT);
    EXPECT_TRUE(g_endTivuToolpathProcessing.load());
    struct sigaction now = {};
    // With a null new action this only reads the current one. Finding the default there means a
    // second Ctrl-C ends the process even if the cancelled work does not stop.
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    RemoveCancelOnInterrupt();
    // The flag is global, so leaving it set would make later tests in this process start out
    // cancelled.
    g_endTivuToolpathProcessing = false;
}
} // namespace
