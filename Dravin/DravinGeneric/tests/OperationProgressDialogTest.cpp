/*
 * Checks the progress dialog as a modeless window: constructing it is enough to create and show it
 * over its parent, and destroying the object takes the window away. The tests read the result
 * through the window inspection calls instead of the dialog's own state. The fixture supplies the
 * frame that each dialog is opened over.
 */
#include "Dravin/DravinGeneric/dialogs/OperationProgressDialog.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinUser.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A main window to stand over, gone with the fixture.
class ProgressDialogTest : public ::testing::Test
{
protected:
    // The frame covers 800 by 600 pixels from (100, 200), away from the origin, so a dialog placed
    // without regard to its parent could fall outside it.
    void SetUp() override { uistub::CreateFrameWindow(RECT{100, 200, 900, 800}, L"Host", &m_frame); }
    void TearDown() override { uistub::DestroyFrameWindow(m_frame.m_hWnd); }

    CWnd m_frame;
};
} // namespace

TEST_F(ProgressDialogTest, OpensShownOverItsParentWithTheBarAtZeroAndItsThreeControls)
{
    OperationProgressDialog dialog(&m_frame);
    ASSERT_NE(dialog.m_hWnd, nullptr);
    EXPECT_TRUE(dialog.IsWindowVisible());
    uistub::WindowState const window = uistub::InspectWindow(dialog.m_hWnd);
    EXPECT_EQ(window.rect.right - window.rect.left, 305);
    EXPECT_EQ(window.rect.bottom - window.rect.top, 54);
    // Within the parent's rectangle.
    EXPECT_GE(window.rect.left, 100);
    // Together the four bounds prove containment only; the exact position inside the parent is
    // left open.
    EXPECT_LE(window.rect.right, 900);
    EXPECT_GE(window.rect.top, 200);
    EXPECT_LE(window.rect.bottom, 800);

    ASSERT_NE(dialog.m_progressBar.m_hWnd, nullptr);
    int low = -1;
    int high = -1;
    dialog.m_progressBar.GetRange(low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 100);
    EXPECT_EQ(dialog.m_progressBar.GetPos(), 0);
    EXPECT_EQ(dialog.m_statusText.GetDlgCtrlID(), 18195);
    EXPECT_EQ(dialog.m_titleText.GetDlgCtrlID(), 18196);
    EXPECT_STREQ(dialog.GetRuntimeClass()->m_lpszClassName, "OperationProgressDialog");

    // Callers drive the controls directly.
    dialog.m_progressBar.SendMessage(PBM_SETPOS, 95);
    dialog.m_titleText.SetWindowText(L"Working");
    // Read back from the window itself, which shows that the members are attached to the real
    // controls.
    EXPECT_EQ(uistub::InspectWindow(dialog.m_progressBar.m_hWnd).position, 95);
    EXPECT_EQ(uistub::InspectWindow(dialog.m_titleText.m_hWnd).text, L"Working");
}

// The handles outlive the dialogs on purpose: each dialog dies at the end of its loop pass, and
// the saved handles are then used to ask whether the windows are gone.
TEST_F(ProgressDialogTest, TwoDialogsInARowAndAHiddenOneLeaveNoWindowBehind)
{
    HWND windows[3] = {};
    for (HWND& window : windows)
    {
        auto dialog = std::make_unique<OperationProgressDialog>(&m_frame);
        window = dialog->m_hWnd;
        ASSERT_NE(window, nullptr);
        // Comparing addresses picks out the third pass, the one whose dialog is hidden before it
        // is destroyed.
        if (&window == &windows[2])
        {
            dialog->ShowWindow(SW_HIDE);
            EXPECT_FALSE(dialog->IsWindowVisible());
        }
    }
    for (HWND window : windows)
        EXPECT_FALSE(uistub::InspectWindow(window).exists);
    EXPECT_NE(windows[0], windows[1]);
    // No dialog may stay registered as the active one after the last is destroyed.
    EXPECT_EQ(uistub::ActiveDialog(), nullptr);
}
