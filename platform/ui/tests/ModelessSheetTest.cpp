// Modeless property sheets worked through a loop of the caller's own, and messages posted to a thread.
#include "platform/ui/MessageLoop.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/ThreadMessages.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// Dialog 700 carries its own OK and Cancel, numbered 1 and 2, because a modeless sheet brings no
// buttons; pressing them is what ends the loop in these tests.
constexpr char kModelessSheetResources[] = R"(
[strings]
7 = Editor
8 = Tip of the button
[dialog 700]
caption = First
rect = 0 0 200 120
control = 1 button 8 90 60 20 OK
control = 2 button 80 90 60 20 Cancel
control = 710 edit 8 8 80 20
[dialog 701]
caption = Second
rect = 0 0 200 80
control = 720 button 8 8 60 20 Go
)";

constexpr UINT kEndMessage = WM_APP + 40;

// Its OK and Cancel post the end message to the thread, as a modeless sheet's pages do.
class PostingPage : public CMFCPropertyPage
{
public:
    explicit PostingPage(UINT id) : CMFCPropertyPage(id) {}
    // Only posts and leaves the sheet open: the caller destroys it after its loop has returned,
    // not from within the page's handler.
    void OnOK() override { PostThreadMessage(GetCurrentThreadId(), kEndMessage, 1, 0); }
    void OnCancel() override { PostThreadMessage(GetCurrentThreadId(), kEndMessage, 2, 0); }
};

class ModelessSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        module = uistub::LoadResourceText(kModelessSheetResources);
        ASSERT_NE(module, nullptr);
        // The handle in use must be read before it is replaced, so that TearDown can put it back
        // for the tests that follow.
        previous = AfxGetResourceHandle();
        AfxSetResourceHandle(module);
    }
    void TearDown() override { AfxSetResourceHandle(previous); }

    // The caller's loop: the thread's end message answers its code; 0 when the script ran dry.
    static WPARAM RunUntilEnd(CPropertySheet& sheet)
    {
        MSG message{};
        while (GetMessageW(&message, nullptr, 0, 0))
        {
            // The end message belongs to no window, so it has to be caught here; the next test
            // passes over messages without one, such as those of scripted steps.
            if (!message.hwnd && message.message == kEndMessage)
                return message.wParam;
            if (message.hwnd && !IsDialogMessageW(sheet.GetSafeHwnd(), &message))
                DispatchMessageW(&message);
        }
        return 0;
    }

    HINSTANCE module = nullptr;
    HINSTANCE previous = nullptr;
};
} // namespace

TEST_F(ModelessSheetTest, PagesEndTheSheetThroughTheCallersLoop)
{
    struct Case
    {
        int button;
        WPARAM code;
    };
    for (Case const c : {Case{IDOK, 1}, Case{IDCANCEL, 2}})
    {
        // The sheet holds pointers to the pages, so they are declared first and outlive it.
        PostingPage first(700), second(701);
        CPropertySheet sheet(7u);
        sheet.AddPage(&first);
        sheet.AddPage(&second);
        ASSERT_TRUE(sheet.Create());
        // It answers at once, hidden, with its start page made and no buttons of its own.
        EXPECT_FALSE(sheet.IsWindowVisible());
        EXPECT_EQ(sheet.GetActivePage(), &first);
        EXPECT_EQ(sheet.GetDlgItem(IDOK), nullptr);
        // The sheet already has a window, so a second Create is refused until DestroyWindow.
        EXPECT_FALSE(sheet.Create());
        sheet.ShowWindow(SW_SHOW);
        EXPECT_EQ(uistub::ActiveDialog(), sheet.GetSafeHwnd());

        uistub::ScriptedUser user;
        // Going to page 1 makes the second page's window, which the check after the loop relies
        // on. Page 0 must be showing again before the press, since OK and Cancel lie on it.
        user.ChoosePage(1);
        user.ChoosePage(0);
        user.Press(c.button);
        EXPECT_EQ(RunUntilEnd(sheet), c.code) << c.button;
        EXPECT_FALSE(user.RanDry());
        EXPECT_NE(second.GetSafeHwnd(), nullptr);

        // The pages' windows go with the sheet's; a later Create makes them again.
        EXPECT_TRUE(sheet.DestroyWindow());
        EXPECT_EQ(first.GetSafeHwnd(), nullptr);
        EXPECT_EQ(second.GetSafeHwnd(), nullptr);
        EXPECT_EQ(sheet.GetActivePage(), nullptr);
        ASSERT_TRUE(sheet.Create());
        // Only the windows were lost; the sheet kept its list of pages, so no AddPage is needed
        // before making them anew.
        EXPECT_NE(first.GetSafeHwnd(), nullptr);
        sheet.DestroyWindow();
    }
}

TEST_F(ModelessSheetTest, ALoopEndsWhenTheScriptRunsDry)
{
    PostingPage first(700);
    CPropertySheet sheet(7u);
    sheet.AddPage(&first);
    ASSERT_TRUE(sheet.Create());
    uistub::ScriptedUser user;
    // Typing ends nothing, so after this one step the script is dry, GetMessageW answers FALSE and
    // the loop returns 0.
    user.Type(710, L"3");
    EXPECT_EQ(RunUntilEnd(sheet), 0u);
    EXPECT_TRUE(user.RanDry());
    sheet.DestroyWindow();
}

TEST(ThreadMessages, APostedMessageReachesOnlyItsThread)
{
    DWORD const mine = GetCurrentThreadId();
    EXPECT_EQ(GetCurrentThreadId(), mine);
    DWORD other = 0;
    // Joining at once ensures that the other thread has written its number before it is read here.
    std::thread([&other] { other = GetCurrentThreadId(); }).join();
    EXPECT_NE(other, mine);
    EXPECT_NE(other, 0u);
    // Thread number 0 names no thread, so the post fails rather than reaching the caller.
    EXPECT_FALSE(PostThreadMessage(0, kEndMessage, 1, 0));

    // Posted before the scripted user exists, the message still waits in the thread's queue and is
    // fetched first.
    EXPECT_TRUE(PostThreadMessage(mine, kEndMessage, 5, 6));
    uistub::ScriptedUser user;
    MSG message{};
    ASSERT_TRUE(GetMessageW(&message, nullptr, 0, 0));
    EXPECT_EQ(message.hwnd, nullptr);
    EXPECT_EQ(message.message, kEndMessage);
    EXPECT_EQ(message.wParam, 5u);
    EXPECT_EQ(message.lParam, 6);
    // With the queue empty and no steps scripted, the wait ends with FALSE instead of blocking.
    EXPECT_FALSE(GetMessageW(&message, nullptr, 0, 0));
}
