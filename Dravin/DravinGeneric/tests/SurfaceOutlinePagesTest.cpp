/*
 * Checks the four surface outline property pages: which state they show on opening, which keys
 * they swallow and what they write back to the shared parameter object. Each test fills the
 * parameters, builds a page, queues steps and then calls RunOnePage, during which the steps run.
 * Anything that needs the page's window is captured inside a step and compared after the run,
 * while stored parameters are read directly at the end.
 */
#include "Dravin/DravinGeneric/pages/SurfaceOutlinePropPages.h"

#include "Dravin/DravinGeneric/sections/PlaneSections.h"
#include "Dravin/DravinGeneric/tests/OperationPageTestSupport.h"
#include "platform/host/sdk/HostUser.h"
#include "platform/win/KeyState.h"

#include <gtest/gtest.h>

using uistub::InspectWindow;

namespace
{
class SurfaceOutlinePagesTest : public OperationPageTest
{
protected:
    PageSurfaceOutlineParams params;
};

// Opens the page to the test without changing its behaviour: it counts calls of MapToParam before
// passing them on, makes OnOK callable and hands out the picture.
class OpenSurfaceOutlineToolpathPage : public SurfaceOutlineToolpathPropPage
{
public:
    using SurfaceOutlineToolpathPropPage::SurfaceOutlineToolpathPropPage;
    void MapToParam() override
    {
        ++mappings;
        SurfaceOutlineToolpathPropPage::MapToParam();
    }
    void ApplyOk() { OnOK(); }
    UIPNGImage& Picture() { return m_picture; }
    int mappings = 0;
};

// Builds a key press to hand straight to PreTranslateMessage. It needs the page's window handle,
// so it has to be called from a step, while the page is open.
MSG SurfaceOutlineKey(CWnd& page, WPARAM key)
{
    MSG message{};
    message.hwnd = page.m_hWnd;
    message.message = WM_KEYDOWN;
    message.wParam = key;
    return message;
}
} // namespace

TEST_F(SurfaceOutlinePagesTest, ThePassesPageShowsAndStoresTheDirection)
{
    struct Case
    {
        ProfileDirection stored;
        int press; // 0: none
        int checked;
        ProfileDirection written;
    };
    // The checked column is the state before the press, written the one after it. In the third row
    // the page opens with 18465 marked for the stored CounterClockwise, then 18464 is pressed and
    // Clockwise is stored. Rows without a press show that confirming alone keeps the direction.
    Case const cases[] = {
        {ProfileDirection::CounterClockwise, 0, 18465, ProfileDirection::CounterClockwise},
        {ProfileDirection::Clockwise, 0, 18464, ProfileDirection::Clockwise},
        {ProfileDirection::CounterClockwise, 18464, 18465, ProfileDirection::Clockwise},
        {ProfileDirection::Clockwise, 18465, 18464, ProfileDirection::CounterClockwise},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.press);
        params.outline.SetToolpathDirection(c.stored);
        SurfaceOutlinePassesPropPage page(kSurfaceOutlinePassesTemplate, params.outline);
        // Starts at 0, which is no button's id, so a page that marks neither button fails the
        // comparison.
        int checked = 0;
        BOOL escapeTaken = FALSE;
        user.Do(
            [&](HWND)
            {
                for (int id : {18464, 18465})
                    if (CheckOf(page, id) == BST_CHECKED)
                        checked = id;
                MSG escape = SurfaceOutlineKey(page, VK_ESCAPE);
                // TRUE means the page has consumed the key, so the message is not dispatched any
                // further.
                escapeTaken = page.PreTranslateMessage(&escape);
            });
        if (c.press)
            user.Press(c.press);
        RunOnePage(page);
        EXPECT_EQ(checked, c.checked);
        EXPECT_TRUE(escapeTaken);
        EXPECT_EQ(params.outline.ToolpathDirection(), c.written);
    }
}

TEST_F(SurfaceOutlinePagesTest, TheProcessPageConsumesEnterAndEscapeAndChangesNothing)
{
    params.reverseAlternatingLayerDir = true;
    params.SetLayerHeight(2.5);
    SurfaceOutlineProcessPropPage page(kSurfaceOutlineProcessTemplate, params);
    // Each flag starts at the opposite of its expected value, so a step that never ran would fail
    // the test.
    BOOL enter = FALSE, escape = FALSE, other = TRUE;
    user.Do(
        [&](HWND)
        {
            MSG e = SurfaceOutlineKey(page, VK_RETURN);
            enter = page.PreTranslateMessage(&e);
            MSG x = SurfaceOutlineKey(page, VK_ESCAPE);
            escape = page.PreTranslateMessage(&x);
            MSG a = SurfaceOutlineKey(page, 'A');
            other = page.PreTranslateMessage(&a);
        });
    RunOnePage(page);
    EXPECT_TRUE(enter);
    EXPECT_TRUE(escape);
    // Ordinary keys have to pass, or typing into the page's fields would stop working.
    EXPECT_FALSE(other);
    EXPECT_TRUE(params.reverseAlternatingLayerDir);
    EXPECT_EQ(params.LayerHeight(), 2.5);
}

TEST_F(SurfaceOutlinePagesTest, TheGeometryPageLetsEscapeThroughAndStoresItsSections)
{
    params.sliceWholePart = false;
    params.SetMaxZ(40.0);
    params.SetMinZ(5.0);
    MCAMOp op(SlicePageOperation(3), params);
    SurfaceOutlineGeometryPropPage page(nullptr, static_cast<int>(kSurfaceOutlineGeometryTemplate), op, params);
    // The expectations differ from the process page: Escape is let through here and only Enter is
    // consumed.
    BOOL escape = TRUE, enter = FALSE;
    user.Do(
        [&](HWND)
        {
            MSG x = SurfaceOutlineKey(page, VK_ESCAPE);
            escape = page.PreTranslateMessage(&x);
            MSG e = SurfaceOutlineKey(page, VK_RETURN);
            enter = page.PreTranslateMessage(&e);
        });
    // Three lines from (0,0) to (10,0) to (0,10) and back form one closed chain, hence the "(1)"
    // below. It is set up before the press of 18417 that asks for it.
    hostsdk::Chain({{hostsdk::AddLine(P3D{0, 0, 0}, P3D{10, 0, 0}), hostsdk::AddLine(P3D{10, 0, 0}, P3D{0, 10, 0}),
                     hostsdk::AddLine(P3D{0, 10, 0}, P3D{0, 0, 0})}});
    user.Press(18417);
    std::wstring containment;
    user.Do([&](HWND) { containment = TextOf(page, 18419); });
    user.Type(18343, L"30");
    user.Type(18344, L"10");
    // Takes the focus off the last field typed into before the page closes.
    user.Focus(18415);
    RunOnePage(page);
    EXPECT_FALSE(escape);
    EXPECT_TRUE(enter);
    EXPECT_EQ(containment, L"(1)");
    EXPECT_EQ(params.MaxZ(), 30.0);
    EXPECT_EQ(params.MinZ(), 10.0);
}

TEST_F(SurfaceOutlinePagesTest, TheToolpathPageReversesAlternateLayersAndOffersThreeRetractRules)
{
    params.reverseAlternatingLayerDir = false;
    params.retractRule = static_cast<RetractRule>(3);
    MCAMOp op(SlicePageOperation(3), params);
    // Built on the same operation and parameters as the page, and declared before it so that it
    // outlives the page that is given it.
    PlanePPSection plane(op, params);
    OpenSurfaceOutlineToolpathPage page(kSurfaceOutlineToolpathTemplate, op, params, plane);
    std::vector<UINT> pictures;
    std::vector<LPARAM> rules;
    int mappingsOfOk = 0;
    // The item data are the rule values themselves, not row numbers: row 1 carries rule 1, while
    // row 2 carries rule 3, the one set at the start.
    user.Do([&](HWND) { rules = InspectWindow(::GetDlgItem(page.m_hWnd, 274)).itemData; });
    user.Press(18286);
    user.Do([&](HWND) { pictures.push_back(page.Picture().ImageId()); });
    user.Press(18286);
    user.Do([&](HWND) { pictures.push_back(page.Picture().ImageId()); });
    // Third toggle: the setting went from false to true, false and true again, so it ends up
    // differing from its initial value.
    user.Press(18286);
    user.Choose(274, 1);
    user.Do(
        [&](HWND)
        {
            // Clears the mappings counted so far, so that only those made by this one OnOK are
            // compared; it maps twice.
            page.mappings = 0;
            page.ApplyOk();
            mappingsOfOk = page.mappings;
        });
    RunOnePage(page);
    EXPECT_EQ(rules, (std::vector<LPARAM>{0, 1, 3}));
    EXPECT_EQ(pictures, (std::vector<UINT>{18250, 18251}));
    EXPECT_TRUE(page.Picture().Misses().empty());
    EXPECT_TRUE(params.reverseAlternatingLayerDir);
    EXPECT_EQ(static_cast<int>(params.retractRule), 1);
    EXPECT_EQ(mappingsOfOk, 2);
}
