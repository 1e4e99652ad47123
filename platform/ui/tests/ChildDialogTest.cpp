/*
 * Checks dialogs that live inside another window: where they are placed, when the parent finds
 * their controls, and when their windows end. The fixture loads two templates from text and makes
 * a window from 910 to serve as the parent page. The tests then create panels from template 920 on
 * that page, or show that creation is refused.
 */
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/WindowSystem.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
char const kChildDialogResources[] = "[dialog 910]\n"
                                     "caption = Page\n"
                                     "rect = 0 0 400 300\n"
                                     "control = 911 static 10 10 380 200\n"
                                     "[dialog 920]\n"
                                     "rect = 20 30 200 100\n"
                                     "control = 921 edit 5 5 100 20\n"
                                     "control = 922 button 5 40 60 20 Pick\n";

class ChildPanel : public CDialog
{
public:
    // The template is named only in Create, so the 0 given here does not last: TemplateId() reads
    // 920 afterwards.
    ChildPanel() : CDialog(0) {}
    int inits = 0;
    CEdit edit;

protected:
    BOOL OnInitDialog() override
    {
        ++inits;
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* exchange) override { DDX_Control(exchange, 921, edit); }
};

class ChildDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The resource handle is shared beyond this fixture, so the earlier one is kept for
        // TearDown to put back.
        previous = AfxGetResourceHandle();
        HINSTANCE const module = uistub::LoadResourceText(kChildDialogResources, L"child.rsc");
        ASSERT_NE(module, nullptr);
        AfxSetResourceHandle(module);
        // The page never runs DoModal, so its window is made directly and TearDown has to destroy
        // it.
        page.m_hWnd = uistub::detail::CreateDialogWindow(*uistub::FindDialogTemplate(module, 910), &page);
    }
    void TearDown() override
    {
        uistub::detail::DestroyDialogWindow(page.m_hWnd);
        AfxSetResourceHandle(previous);
    }

    HINSTANCE previous = nullptr;
    CWnd page;
};
} // namespace

TEST_F(ChildDialogTest, AChildDialogLivesInItsParentPlacedShownAndHidden)
{
    ChildPanel panel;
    ASSERT_TRUE(panel.Create(920, &page));
    EXPECT_EQ(panel.inits, 1);
    EXPECT_EQ(panel.TemplateId(), 920u);
    ASSERT_NE(panel.edit.m_hWnd, nullptr);
    uistub::WindowState state = uistub::InspectWindow(panel.m_hWnd);
    EXPECT_EQ(state.parent, page.m_hWnd);
    EXPECT_EQ(state.rect.left, 20);
    EXPECT_EQ(state.rect.top, 30);
    EXPECT_TRUE(panel.IsWindowVisible());
    // A second window for the same object is refused.
    EXPECT_FALSE(panel.Create(920, &page));

    panel.MoveWindow(50, 60, 300, 120);
    state = uistub::InspectWindow(panel.m_hWnd);
    // MoveWindow takes a size while the state holds edges: 50 + 300 gives right 350, and 60 + 120
    // gives bottom 180.
    EXPECT_EQ(state.rect.left, 50);
    EXPECT_EQ(state.rect.top, 60);
    EXPECT_EQ(state.rect.right, 350);
    EXPECT_EQ(state.rect.bottom, 180);

    // The parent reaches the child's controls only while the child is shown.
    EXPECT_EQ(uistub::detail::FindVisibleControl(page.m_hWnd, 921), panel.edit.m_hWnd);
    panel.ShowWindow(SW_HIDE);
    EXPECT_FALSE(panel.IsWindowVisible());
    EXPECT_EQ(uistub::detail::FindVisibleControl(page.m_hWnd, 921), nullptr);
    panel.ShowWindow(SW_SHOW);
    EXPECT_TRUE(panel.IsWindowVisible());
}

TEST_F(ChildDialogTest, AChildDialogsWindowGoesWithItsParentOrWithItsObject)
{
    auto panel = std::make_unique<ChildPanel>();
    ASSERT_TRUE(panel->Create(920, &page));
    // The handle is copied because the object that holds it is gone after reset().
    HWND const window = panel->m_hWnd;
    panel.reset();
    EXPECT_FALSE(uistub::InspectWindow(window).exists);
    EXPECT_TRUE(uistub::InspectWindow(page.m_hWnd).exists);

    ChildPanel second;
    ASSERT_TRUE(second.Create(920, &page));
    uistub::detail::DestroyDialogWindow(page.m_hWnd);
    // TearDown destroys whatever page.m_hWnd names, so it must not keep the handle of the window
    // destroyed just above.
    page.m_hWnd = nullptr;
    EXPECT_EQ(second.m_hWnd, nullptr);
    EXPECT_EQ(second.edit.m_hWnd, nullptr);
}

TEST_F(ChildDialogTest, NoTemplateOrNoParentWindowMakesNoChild)
{
    ChildPanel panel;
    EXPECT_FALSE(panel.Create(999, &page));
    CWnd windowless;
    EXPECT_FALSE(panel.Create(920, &windowless));
    EXPECT_FALSE(panel.Create(920, nullptr));
    // Each refusal comes before OnInitDialog runs, so the object stays unbound.
    EXPECT_EQ(panel.inits, 0);
    EXPECT_EQ(panel.m_hWnd, nullptr);
}
