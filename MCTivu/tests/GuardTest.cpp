/*
 * Checks the guard around add-in entries, from the translator that turns structured exceptions
 * into C++ ones to the message box and the reason left for the host. GuardedEntry plays the part
 * of an entry: it makes the add-in's resources current, arms the guard, runs the work and hands
 * whatever is thrown to HandleException. The tests then read the stub's message box log and the
 * host's list of failures. Both logs outlast a single call, so they are emptied before anything is
 * counted.
 */
#include "MCTivu/ExceptionHandler.h"
#include "platform/host/sdk/AddIns.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/tests/HostFixture.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/Wnd.h"
#include "platform/win/LibraryStartup.h"
#include "platform/win/WideText.h"

#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace
{
std::wstring const kText = L"An unexpected error has occurred.\nIf this persists, contact your reseller for support.";
std::wstring const kCaption = L"Error Message";

// An add-in entry as the entries use the guard: its own resources current, the guard armed, the work caught.
int GuardedEntry(HINSTANCE addInResources, void (*work)())
{
    // Saved before the switch so that the caller's module can be put back at the end.
    HINSTANCE const previous = AfxGetResourceHandle();
    AfxSetResourceHandle(addInResources);
    ExceptionHandler::ActivateExceptionHandler();
    try
    {
        work();
    }
    catch (...)
    {
        // It gets no argument, so the reason it passes on can only come from the exception being
        // handled here. Nothing is thrown again, which lets the restoring line below run on both
        // paths.
        ExceptionHandler::HandleException();
    }
    AfxSetResourceHandle(previous);
    return 0;
}

class GuardTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        // The tests compare the number of boxes exactly, so boxes from earlier tests must go
        // first.
        uistub::ClearMessageBoxLog();
        // The add-in has its own string 13. If the guard read its text from the current module,
        // the box would say "Not this one".
        m_addIn = uistub::LoadResourceText("[strings]\n13 = Not this one\n", L"add-in");
        ASSERT_NE(m_addIn, nullptr);
    }
    HINSTANCE m_addIn = nullptr;
};
} // namespace

TEST(Guard, VersionQueryAcceptsTheHostInterfaces)
{
    struct Case
    {
        int asked;
        int answer;
    };
    // The cases sit on both sides of the range's ends: 2500 and 2599 come back as asked, while
    // 2499, 2600 and -1 are answered with 2500.
    for (Case c : {Case{2499, 2500}, Case{2500, 2500}, Case{2599, 2599}, Case{2600, 2500}, Case{-1, 2500}})
        EXPECT_EQ(m_version(c.asked), c.answer) << c.asked;
}

TEST(Guard, TranslatorTextsNameTheFault)
{
    struct Case
    {
        unsigned int code;
        char const* text;
    };
    // An access violation is named in words; the other codes are printed as eight hexadecimal
    // digits with leading zeros, so 1 becomes 0x00000001.
    Case const cases[] = {{0xC0000005u, "!SE Exception: Access Violation"},
                          {0xC0000094u, "!SE Exception: 0xC0000094"},
                          {0x1u, "!SE Exception: 0x00000001"},
                          {0xFFFFFFFFu, "!SE Exception: 0xFFFFFFFF"}};
    for (Case const& c : cases)
    {
        try
        {
            TranslateStructuredException(c.code, nullptr);
            // Reached only if the translator returns instead of throwing; the loop still goes on
            // to the other codes.
            ADD_FAILURE() << "no exception for " << c.code;
        }
        catch (std::exception const& e)
        {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
}

TEST(Guard, ArmingInstallsTheTranslatorOnTheCallingThreadOnce)
{
    // The translator belongs to the thread, so it is cleared first; one left by an earlier test
    // would otherwise pass the check.
    _set_se_translator(nullptr);
    ExceptionHandler::ActivateExceptionHandler();
    EXPECT_EQ(winstub::CurrentSeTranslator(), &TranslateStructuredException);
    ExceptionHandler::ActivateExceptionHandler();
    EXPECT_EQ(winstub::CurrentSeTranslator(), &TranslateStructuredException);
    _set_se_translator(nullptr);
}

TEST(Guard, TheLibraryStartedWithItsOwnResources)
{
    ASSERT_NE(g_resourceModule, nullptr);
    // Other libraries may have failed to start without failing this test.
    for (winstub::StartupFailure const& failure : winstub::StartupFailures())
        EXPECT_NE(failure.library, L"MCTivu") << winstub::WideToUtf8(failure.reason);
    wchar_t text[128] = {};
    // LoadStringW returns the number of characters copied, and 0 when the string is not there.
    ASSERT_GT(LoadStringW(g_resourceModule, 13, text, 128), 0);
    EXPECT_EQ(std::wstring(text), kText);
}

TEST_F(GuardTest, AnyExceptionShowsOneBoxOfTheLibrarysTextsAndTheResourceHandleComesBack)
{
    HINSTANCE const before = AfxGetResourceHandle();
    EXPECT_EQ(GuardedEntry(m_addIn, [] { throw std::runtime_error("never shown"); }), 0);
    // A plain C string is no std::exception, so this passes only with a guard that catches any
    // type.
    EXPECT_EQ(GuardedEntry(m_addIn, [] { throw "Cannot find base surface"; }), 0);
    EXPECT_EQ(AfxGetResourceHandle(), before);

    std::vector<uistub::MessageBoxRecord> const boxes = uistub::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 2u);
    for (uistub::MessageBoxRecord const& box : boxes)
    {
        EXPECT_EQ(box.text, kText);
        EXPECT_EQ(box.caption, kCaption);
        EXPECT_EQ(box.type, MB_OK);
        // No main frame was made in this test, so the box has no owner.
        EXPECT_EQ(box.owner, nullptr);
    }
}

TEST_F(GuardTest, TheBoxIsOwnedByTheMainFrameWhenThereIsOne)
{
    CWnd* frame = hostsdk::CreateMainFrame(RECT{0, 0, 640, 480});
    GuardedEntry(m_addIn, [] { throw 7; });
    std::vector<uistub::MessageBoxRecord> const boxes = uistub::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, frame->GetSafeHwnd());
    // Already current, the library's module stays current after the box.
    AfxSetResourceHandle(g_resourceModule);
    // Called outside a catch block here, as only the handling of the resource handle is of
    // interest.
    ExceptionHandler::HandleException();
    EXPECT_EQ(AfxGetResourceHandle(), g_resourceModule);
    AfxSetResourceHandle(nullptr);
}

// The host keeps the failure's reason for the script or caller; memory running out says so in words, and so
// does a thread the system would not start (std::thread's "Resource temporarily unavailable").
TEST_F(GuardTest, TheReasonReachesTheHostAndMemoryRunningOutIsNamed)
{
    // Takes away the reasons left by earlier throws, so that the comparison below sees these four
    // alone.
    hostsdk::TakeEntryFailures();
    GuardedEntry(m_addIn, [] { throw std::runtime_error("Could not load Grelm"); });
    GuardedEntry(m_addIn, [] { throw std::bad_alloc(); });
    GuardedEntry(
        m_addIn,
        [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); });
    GuardedEntry(m_addIn, [] { throw 7; });
    // The reasons come back in the order of the throws. The thrown 7 carries no text and gets the
    // general wording.
    EXPECT_EQ(
        hostsdk::TakeEntryFailures(),
        (std::vector<std::wstring>{L"Could not load Grelm", L"not enough memory",
                                   L"not enough memory to start a thread", L"an exception of unknown type"}));
}
