#include "platform/ui/ScriptedUser.h"
#include "platform/ui/tests/TestDialog.h"

#include <gtest/gtest.h>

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

    EXPECT_FALSE(dialog.ShowWindow(SW_SHOW));
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_TRUE(dialog.progress.IsWindowVisible());
    dialog.progress.SetRange(0, 100);
    dialog.progress.SetPos(50);
    EXPECT_EQ(uistub::InspectWindow(dialog.progress.m_hWnd).position, 50);
    EXPECT_EQ(uistub::ActiveDialog(), window);

    EXPECT_TRUE(dialog.ShowWindow(SW_HIDE));
    EXPECT_FALSE(dialog.progress.IsWindowVisible());

    HWND const bar = dialog.progress.m_hWnd;
    EXPECT_TRUE(dialog.DestroyWindow());
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.progress.m_hWnd, nullptr);
    EXPECT_FALSE(uistub::InspectWindow(window).exists);
    EXPECT_FALSE(uistub::InspectWindow(bar).exists);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(uistub::ActiveDialog(), nullptr);
    EXPECT_FALSE(dialog.DestroyWindow());
}

TEST(ModelessDialog, AMissingTemplateMakesNoWindowAndTheObjectsEndClosesAnOpenOne)
{
    uistub::test::UseTestResources();
    HWND window = nullptr;
    {
        CDialogEx bare(0);
        EXPECT_FALSE(bare.Create(999));
        EXPECT_EQ(bare.m_hWnd, nullptr);
        ASSERT_TRUE(bare.Create(uistub::test::kAboutDialog));
        window = bare.m_hWnd;
    }
    EXPECT_FALSE(uistub::InspectWindow(window).exists);
    EXPECT_EQ(uistub::ActiveDialog(), nullptr);
    EXPECT_FALSE(DestroyWindow(window));
}
