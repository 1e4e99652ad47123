/*
 * Checks dialogs that live beside their caller: creation, visibility, destruction and the message
 * loop the caller runs itself. Create returns at once with a hidden window, and the window goes
 * either by DestroyWindow or with the C++ object. In the loop test GetMessageW both delivers
 * posted messages and performs the scripted steps, so the loop body is what passes each message on
 * to the dialog.
 */
#include "platform/ui/MessageLoop.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/tests/TestDialog.h"

#include <gtest/gtest.h>

#include <vector>

using uistub::test::TestDialog;

TEST(ModelessDialog, LivesBesideTheCallerHiddenUntilShownAndGoesWithDestroyWindow)
{
    uistub::test::UseTestResources();
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create(uistub::test::kTestDialog));
    HWND const window = dialog.m_hWnd;
    ASSERT_NE(window, nullptr);
    // OnInitDialog ran and bound the controls, without a loop of its own.
    ASSERT_NE(dialog.progress.m_hWnd, nullptr);
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_FALSE(dialog.Create(uistub::test::kTestDialog)) << "one window per object";

    // ShowWindow answers whether the window was visible before the call, so showing gives FALSE
    // here and hiding gives TRUE further down.
    EXPECT_FALSE(dialog.ShowWindow(SW_SHOW));
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_TRUE(dialog.progress.IsWindowVisible());
    dialog.progress.SetRange(0, 100);
    dialog.progress.SetPos(50);
    EXPECT_EQ(uistub::InspectWindow(dialog.progress.m_hWnd).position, 50);
    EXPECT_EQ(uistub::ActiveDialog(), window);

    EXPECT_TRUE(dialog.ShowWindow(SW_HIDE));
    // The bar itself was not hidden; it counts as invisible because its parent is.
    EXPECT_FALSE(dialog.progress.IsWindowVisible());

    // The handle is saved because destroying the dialog clears the control's m_hWnd as well,
    // leaving no other way to ask about the old window.
    HWND const bar = dialog.progress.m_hWnd;
    EXPECT_TRUE(dialog.DestroyWindow());
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.progress.m_hWnd, nullptr);
    EXPECT_FALSE(uistub::InspectWindow(window).exists);
    EXPECT_FALSE(uistub::InspectWindow(bar).exists);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(uistub::ActiveDialog(), nullptr);
    // A second call finds no window and answers FALSE, so destroying twice does no harm.
    EXPECT_FALSE(dialog.DestroyWindow());
}

TEST(ModelessDialog, AMissingTemplateMakesNoWindowAndTheObjectsEndClosesAnOpenOne)
{
    uistub::test::UseTestResources();
    HWND window = nullptr;
    {
        CDialogEx bare(0);
        // A failed Create leaves the object without a window but usable: the next Create, with a
        // template that exists, succeeds on the same object.
        EXPECT_FALSE(bare.Create(999));
        EXPECT_EQ(bare.m_hWnd, nullptr);
        ASSERT_TRUE(bare.Create(uistub::test::kAboutDialog));
        window = bare.m_hWnd;
    }
    EXPECT_FALSE(uistub::InspectWindow(window).exists);
    EXPECT_EQ(uistub::ActiveDialog(), nullptr);
    // The object's end has already destroyed the window, so the stale handle is refused.
    EXPECT_FALSE(DestroyWindow(window));
}

namespace
{
// Counts how often the window's end is reported to the object, whichever call brought it about.
class CountingModeless : public CDialogEx
{
public:
    CountingModeless() : CDialogEx(uistub::test::kAboutDialog) {}
    int destroyed = 0;

protected:
    void PostNcDestroy() override { ++destroyed; }
};
} // namespace

// A loop of the caller's own over a modeless dialog: posted messages come out of GetMessageW and the
// dialog takes its own; each scripted step answers a message of no window; a dry script ends the loop.
TEST(ModelessDialog, AnOwnLoopGetsPostedMessagesStepsAndEndsWhenTheScriptRunsDry)
{
    uistub::test::UseTestResources();
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create(uistub::test::kTestDialog));
    dialog.ShowWindow(SW_SHOW);
    std::vector<UINT> seen;
    {
        uistub::ScriptedUser user;
        user.Do([&](HWND window) { ::PostMessageW(window, uistub::test::kWorkerMessage, 7, 0); });
        user.Do([&](HWND window) { EXPECT_EQ(window, dialog.m_hWnd) << "steps run on the active dialog"; });
        MSG message{};
        int rounds = 0;
        // The limit of 20 rounds keeps a loop that never runs dry from hanging the test; the
        // expected run needs only three.
        while (::GetMessageW(&message, nullptr, 0, 0) > 0 && ++rounds < 20)
        {
            seen.push_back(message.message);
            if (message.message == uistub::test::kWorkerMessage)
            {
                EXPECT_EQ(message.hwnd, dialog.m_hWnd);
                // The refusal must leave the message unhandled, so that the second call, with the
                // right window, delivers it exactly once; workerMessages then holds a single 7.
                EXPECT_FALSE(::IsDialogMessageW(dialog.progress.m_hWnd, &message))
                    << "the dialog's message is not the progress bar's";
                EXPECT_TRUE(::IsDialogMessageW(message.hwnd, &message));
            }
            else if (!::IsDialogMessageW(message.hwnd, &message))
            {
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
        }
        EXPECT_TRUE(user.RanDry());
    }
    // The first WM_NULL stands for the step that posts, then comes the posted message, then the
    // WM_NULL of the second step. After that GetMessageW answers 0 and the loop ends.
    EXPECT_EQ(seen, (std::vector<UINT>{WM_NULL, uistub::test::kWorkerMessage, WM_NULL}));
    EXPECT_EQ(dialog.workerMessages, (std::vector<WPARAM>{7}));
    dialog.DestroyWindow();
}

TEST(ModelessDialog, PostNcDestroyRunsOnceWhenTheWindowGoesEitherWay)
{
    uistub::test::UseTestResources();
    CountingModeless byObject;
    ASSERT_TRUE(byObject.Create(uistub::test::kAboutDialog));
    EXPECT_TRUE(byObject.DestroyWindow());
    EXPECT_FALSE(byObject.DestroyWindow());
    EXPECT_EQ(byObject.destroyed, 1);

    CountingModeless byHandle;
    ASSERT_TRUE(byHandle.Create(uistub::test::kAboutDialog));
    // This goes past the object and destroys by handle, yet the object is still told and its
    // m_hWnd cleared.
    EXPECT_TRUE(::DestroyWindow(byHandle.m_hWnd));
    EXPECT_EQ(byHandle.destroyed, 1);
    EXPECT_EQ(byHandle.m_hWnd, nullptr);
}
