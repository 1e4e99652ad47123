/*
 * Checks message boxes, process set-up calls and the running of an application object against the
 * scripted environment. A ScriptedUser supplies the answers to message boxes and bounds the life
 * of the refusals a test switches on, so each test makes its own. The application test builds a
 * CWinApp object first, since RunApplication works on whichever one is registered at that moment.
 */
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinUser.h"
#include "platform/win/Help.h"
#include "platform/win/Module.h"

#include <gtest/gtest.h>

#include <stdexcept>

using uistub::ScriptedUser;

TEST(MessageBox, AnswersComeFromTheScriptElseFromTheDefaultButton)
{
    ScriptedUser user;
    // One answer serves one box: the first case takes IDNO, and the second, also a yes/no box,
    // already falls back to its default button, IDYES.
    user.AnswerMessageBox(IDNO);
    struct Case
    {
        UINT type;
        int answer;
    };
    const Case cases[] = {
        {MB_YESNO, IDNO},                          // scripted
        {MB_YESNO | MB_ICONQUESTION, IDYES},       // first button
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},    // second button as default
        {MB_RETRYCANCEL | MB_DEFBUTTON3, IDRETRY}, // no third button: the first
        {MB_OK | MB_ICONERROR, IDOK},
    };
    for (Case const& c : cases)
        EXPECT_EQ(MessageBoxW(nullptr, L"Overwrite?", L"System Manager", c.type), c.answer) << c.type;

    // The log keeps the boxes in the order shown, scripted and defaulted alike, so its index
    // matches the index in cases.
    const auto log = uistub::MessageBoxLog();
    ASSERT_EQ(log.size(), std::size(cases));
    EXPECT_EQ(log[0].text, L"Overwrite?");
    EXPECT_EQ(log[0].caption, L"System Manager");
    EXPECT_EQ(log[0].answer, IDNO);
    EXPECT_EQ(log[2].type, MB_YESNOCANCEL | MB_DEFBUTTON2);
}

TEST(MessageBox, NarrowTextsAreUtf8AndAnAnswerTheBoxLacksIsAFault)
{
    ScriptedUser user;
    // The literal is split before the "e" because a hex escape takes in as many hex digits as
    // follow; unsplit, \x9F would swallow it. The null caption comes out as "Error".
    EXPECT_EQ(MessageBoxA(nullptr,
                          "Gr\xC3\xB6\xC3\x9F"
                          "e",
                          nullptr, MB_OK),
              IDOK);
    ASSERT_EQ(uistub::MessageBoxLog().size(), 1u);
    EXPECT_EQ(uistub::MessageBoxLog()[0].text, L"Größe");
    EXPECT_EQ(uistub::MessageBoxLog()[0].caption, L"Error");

    // An OK box has no Yes button, so the scripted answer raises a logic_error instead of being
    // returned.
    user.AnswerMessageBox(IDYES);
    EXPECT_THROW(MessageBoxW(nullptr, L"Done", L"Info", MB_OK), std::logic_error);
}

TEST(ProcessSetUp, RegisteredMessagesAndRefusalsAsAFaultySystemWouldGiveThem)
{
    ScriptedUser user;
    const UINT wheel = RegisterWindowMessageW(L"MSWHEEL_ROLLMSG");
    // Registered messages lie from 0xC000 upwards. A name gets the same number whatever its case,
    // another name gets another number, and an empty name is refused with 0.
    EXPECT_GE(wheel, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageW(L"mswheel_rollmsg"), wheel);
    EXPECT_NE(RegisterWindowMessageW(L"ANOTHER_MESSAGE"), wheel);
    EXPECT_EQ(RegisterWindowMessageW(L""), 0u);
    EXPECT_TRUE(SetProcessDPIAware());
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    EXPECT_TRUE(InitCommonControlsEx(&controls));

    // Refusal also hits a name registered a moment ago: it now answers 0 rather than its known
    // number.
    uistub::RefuseDpiAwareness(true);
    uistub::RefuseWindowMessages(true);
    EXPECT_FALSE(SetProcessDPIAware());
    EXPECT_EQ(RegisterWindowMessageW(L"MSWHEEL_ROLLMSG"), 0u);
}

TEST(ProcessSetUp, FaultsEndWithTheScriptedUser)
{
    {
        // The inner scope ends the user's life before the check, which is what lifts the refusal.
        ScriptedUser user;
        uistub::RefuseDpiAwareness(true);
    }
    EXPECT_TRUE(SetProcessDPIAware());
}

namespace
{
// Keeps what InitInstance sees of the command line. ExitInstance still runs after InitInstance
// returns FALSE, and its 7 becomes the result of the run.
class RecordingApp : public CWinApp
{
public:
    RecordingApp() : CWinApp(L"Recorder") {}
    BOOL InitInstance() override
    {
        commandLine = m_lpCmdLine;
        int count = 0;
        // The call returns one block holding the pointers and the strings, so the texts are copied
        // into split before the single LocalFree.
        wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
        for (int i = 0; i < count; ++i)
            split.push_back(arguments[i]);
        LocalFree(arguments);
        WinHelp(42, HELP_CONTEXTPOPUP);
        // FALSE skips the message loop, so the run ends here without needing a scripted step.
        return FALSE;
    }
    int ExitInstance() override { return 7; }

    std::wstring commandLine;
    std::vector<std::wstring> split;
};
} // namespace

TEST(Application, RunsInitInstanceWithTheProgramsCommandLine)
{
    EXPECT_EQ(AfxGetApp(), nullptr);
    const char* argv[] = {"/opt/sim/Pyravue", "/tmp/job folder/Thermic.bin"};
    {
        ScriptedUser user;
        // The help file's name is derived from this one: /opt/sim/Pyravue becomes
        // /opt/sim/Pyravue.hlp.
        winstub::SetModuleFileName(L"/opt/sim/Pyravue");
        RecordingApp app;
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_EQ(uistub::RunApplication(2, argv), 7);
        // The program's own path is left out of m_lpCmdLine, and an argument with a blank is
        // quoted. GetCommandLineW does include the program, hence two parts when split, with the
        // job file at index 1.
        EXPECT_EQ(app.commandLine, L"\"/tmp/job folder/Thermic.bin\"");
        ASSERT_EQ(app.split.size(), 2u);
        EXPECT_EQ(app.split[1], L"/tmp/job folder/Thermic.bin");
        const auto help = winstub::HelpCalls();
        ASSERT_EQ(help.size(), 1u);
        EXPECT_EQ(help[0].file, L"/opt/sim/Pyravue.hlp");
        EXPECT_EQ(help[0].data, 42u);
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
    // The application object unregistered itself at the end of the scope, and a run without one
    // answers 1.
    EXPECT_EQ(uistub::RunApplication(2, argv), 1);
}
