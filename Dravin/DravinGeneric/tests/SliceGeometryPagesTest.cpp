/*
 * Runs the planar and radial slice geometry pages under a scripted user and checks what reaches
 * the parameter set or the host. The tests queue the user's steps first and then call RunOnePage,
 * which plays them against the open page. Lambdas handed to Do run in the middle of that script,
 * so live controls are read there into locals. The expectations come last, once the page has
 * closed, and compare those locals and the parameters with the queued input.
 */
#include "Dravin/DravinGeneric/pages/SliceGeometryPropPages.h"

#include "Dravin/DravinGeneric/tests/PageTestSupport.h"
#include "Dravin/DravinGeneric/tests/SliceParamsFixtures.h"
#include "platform/host/sdk/Messages.h"
#include "platform/win/KeyState.h"

#include <gtest/gtest.h>

namespace
{
using SliceGeometryPagesTest = PageTest;
} // namespace

TEST_F(SliceGeometryPagesTest, TheRadialLimitsBecomeTheRadiiWhenPositive)
{
    struct Case
    {
        const wchar_t* lower;
        const wchar_t* upper;
        double inner, outer;
    };
    // The second row types 0 as the lower limit: the stored inner radius 3.0 stays, while 50 still
    // replaces the outer 80.0.
    for (Case c : {Case{L"10", L"50", 10.0, 50.0}, Case{L"0", L"50", 3.0, 50.0}})
    {
        SCOPED_TRACE(c.inner);
        PageRadialParams params;
        params.sliceWholePart = false;
        params.SetInnerRadiusLimit(3.0);
        params.SetOuterRadiusLimit(80.0);
        MCAMOp op(SlicePageOperation(6), params);
        RadialSliceGeometryPropPage page(nullptr, 7325, op, params);
        user.Type(18343, c.upper);
        user.Type(18344, c.lower);
        // Moves the focus out of the lower limit field, the last one typed into, before the page
        // closes.
        user.Focus(18415);
        RunOnePage(page);
        EXPECT_EQ(params.GetInnerRadiusLimit(), c.inner);
        EXPECT_EQ(params.GetOuterRadiusLimit(), c.outer);
    }
}

TEST_F(SliceGeometryPagesTest, TheRadialDepositionLocationIsShownAndKept)
{
    struct Case
    {
        bool stored;
        int press; // 0: none
        int shown;
        bool kept;
    };
    // Rows with a press separate what was loaded from what is kept: stored true shows 1, then
    // pressing 18696 leaves false; stored false shows 0, then 18697 leaves true.
    for (Case c : {Case{true, 0, 1, true}, Case{false, 0, 0, false}, Case{true, 18696, 1, false},
                   Case{false, 18697, 0, true}})
    {
        SCOPED_TRACE(c.press);
        PageRadialParams params;
        params.SetDoIDDeposition(c.stored);
        MCAMOp op(SlicePageOperation(6), params);
        RadialSliceGeometryPropPage page(nullptr, 7325, op, params);
        // Neither 0 nor 1, so the comparison fails if the lambda below has not run.
        int shown = -1;
        std::vector<std::pair<int, UINT>> tools;
        // Queued ahead of the press, so it reads the button as loaded from the parameters and not
        // as the user left it.
        user.Do(
            [&](HWND)
            {
                shown = CheckOf(page, 18697) == BST_CHECKED ? 1 : 0;
                for (CToolTipCtrl::Tool const& tool : page.ToolTip().Tools())
                    tools.emplace_back(tool.controlId, tool.textId);
            });
        if (c.press)
            user.Press(c.press);
        RunOnePage(page);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(params.DoIDDeposition(), c.kept);
        EXPECT_EQ(tools, (std::vector<std::pair<int, UINT>>{{18345, 212}}));
    }
}

TEST_F(SliceGeometryPagesTest, TheRadialDepositionButtonsShowTheirPictures)
{
    PageRadialParams params;
    MCAMOp op(SlicePageOperation(6), params);
    RadialSliceGeometryPropPage page(nullptr, 7325, op, params);
    std::vector<UINT> pictures;
    UIPNGImage* picture = nullptr;
    // The control can only be fetched once the page has its window, hence inside a step. The later
    // lambdas capture the pointer by reference and so see the value set here.
    user.Do([&](HWND) { picture = static_cast<UIPNGImage*>(page.GetDlgItem(18316)); });
    for (int button : {18697, 18696})
    {
        user.Press(button);
        user.Do([&](HWND) { pictures.push_back(picture->ImageId()); });
    }
    RunOnePage(page);
    EXPECT_EQ(pictures, (std::vector<UINT>{18305, 18306}));
}

TEST_F(SliceGeometryPagesTest, CtrlWithKeypadTwoSelectsContainmentGeometryAndWithoutCtrlTheKeyGoesOn)
{
    PagePlanarParams params;
    params.sliceWholePart = false;
    MCAMOp op(SlicePageOperation(1), params);
    PlanarSliceGeometryPropPage page(nullptr, 7325, op, params);
    // Host calls made before this point are dropped, so the counts 0 and 1 below belong to the two
    // key presses.
    hostsdk::ClearHostCalls();
    std::size_t selectionsAfterPlainKey = 99;
    BOOL plainTaken = TRUE;
    user.Focus(18415);
    user.Do(
        [&](HWND)
        {
            // The plain key goes straight to PreTranslateMessage to get at its return value: FALSE
            // means the message was not consumed and carries on to the focused field.
            MSG key{};
            key.hwnd = ::GetDlgItem(page.m_hWnd, 18415);
            key.message = WM_KEYDOWN;
            key.wParam = VK_NUMPAD2;
            plainTaken = page.PreTranslateMessage(&key);
            selectionsAfterPlainKey = hostsdk::HostCalls(L"SelectEnts").size();
        });
    user.CtrlKey(VK_NUMPAD2);
    std::size_t selectionsAfterCtrl = 0;
    std::wstring count;
    user.Do(
        [&](HWND)
        {
            selectionsAfterCtrl = hostsdk::HostCalls(L"SelectEnts").size();
            count = TextOf(page, 18319);
        });
    user.Type(18415, L"0.25");
    user.Key(VK_RETURN);
    bool openAfterEnter = false;
    // This step can only run while the page is still open, which shows that Enter did not close
    // it.
    user.Do([&](HWND) { openAfterEnter = true; });
    user.Focus(18343);
    double toleranceAfterLeaving = 0.0;
    // Read before the page ends, and the page ends with IDCANCEL, so the 0.25 was stored by
    // leaving the field and not by an OK.
    user.Do([&](HWND) { toleranceAfterLeaving = params.SurfaceTolerance(); });
    RunOnePage(page, IDCANCEL);

    EXPECT_FALSE(plainTaken);
    EXPECT_EQ(selectionsAfterPlainKey, 0u);
    EXPECT_EQ(selectionsAfterCtrl, 1u);
    EXPECT_EQ(count, L"(0)");
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(toleranceAfterLeaving, 0.25);
}
