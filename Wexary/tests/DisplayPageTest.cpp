// The display page: the layer list and the layers it chooses, the switches and the limit box.
#include "Wexary/tests/EditorFixture.h"

#include "platform/ui/WinUser.h"

namespace
{
using Display = WexaryDisplayPropPage;

// Layers 3, 8 and 5, the last without moves.
std::vector<nci_bin> ThreeLayerRun()
{
    // The number after the tag in each comment record becomes the layer's number. Layer 5 has a
    // start record only, which is what keeps it out of the list.
    return {WexComment(L"QUOR 3 0.5  Fill"),
            WexRecord(NciCode::StartOfOperation),
            WexMove({0, 0, 0}),
            WexMove({1, 0, 0}),
            WexComment(L"QUOR 8 0.5  Fill"),
            WexRecord(NciCode::StartOfOperation),
            WexMove({1, 1, 2}),
            WexComment(L"QUOR 5 0.5  Fill"),
            WexRecord(NciCode::StartOfOperation)};
}

class DisplayPageTest : public WexaryEditorTest
{
protected:
    // The page belongs to the sheet, so OpenSheet has to run before this is called.
    Display& Page() { return *sheet->DisplayPage(); }
    // The numbers come in the controller's own order, so comparisons check the order of the chosen
    // layers as well as their membership.
    std::vector<int> ChosenLayers() const
    {
        std::vector<int> numbers;
        for (NCILayer const* layer : controller->m_selectedLayers)
            numbers.push_back(layer->number);
        return numbers;
    }
    // std::stod throws on text that does not start with a number, so an empty edit fails the test
    // instead of reading as zero.
    double BoxEdit(int id) { return std::stod(Page().GetDlgItem(id)->GetWindowText()); }
};
} // namespace

TEST_F(DisplayPageTest, RowsAreTheLayersWithMovesAndChooseTheirLayers)
{
    // The fixture starts with another owner; this one is set before OpenSheet loads the run and
    // builds the pages.
    SetText(Op().ownerName, L"DravinQUOR");
    OpenSheet(ThreeLayerRun());
    LayersCVSListCtrl& list = Page().Layers();
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(std::wstring(list.GetItemText(0, 0).GetString()), L"3");
    EXPECT_EQ(std::wstring(list.GetItemText(0, 1).GetString()), L"2");
    EXPECT_EQ(std::wstring(list.GetItemText(1, 0).GetString()), L"8");
    // The row carries the layer's number as its data, not its row index.
    EXPECT_EQ(list.GetItemData(1), 8u);
    // 0.45 * 270 is 121.5, and the cast cuts it to 121.
    EXPECT_EQ(list.GetColumnWidth(1), static_cast<int>(0.45 * 270));
    // The first row is chosen at the start.
    EXPECT_EQ(ChosenLayers(), std::vector<int>{3});

    // Steps are only queued here and run inside RunSheet. A check between two clicks therefore has
    // to be a queued step too.
    uistub::ScriptedUser user;
    user.ClickRow(Display::IDC_LAYERS, 1);
    user.Do([&](HWND) { EXPECT_EQ(ChosenLayers(), std::vector<int>{8}); });
    user.ClickRow(Display::IDC_LAYERS, 0, MK_CONTROL);
    // Layer 8 was clicked first, yet 3 comes first: the chosen layers follow the rows, not the
    // clicks.
    user.Do([&](HWND) { EXPECT_EQ(ChosenLayers(), (std::vector<int>{3, 8})); });
    // Clearing a row's selection drops its layer at once.
    user.Do([&](HWND) { Page().Layers().SetItemState(1, 0, LVIS_SELECTED); });
    EXPECT_EQ(RunSheet(), 0);
    EXPECT_EQ(ChosenLayers(), std::vector<int>{3});
}

TEST_F(DisplayPageTest, TheBoxComesOrderedFromTheEdits)
{
    OpenSheet({WexRecord(NciCode::StartOfOperation), WexMove({0, 0, 0})});
    {
        // The block ends this user before the second one is made below.
        uistub::ScriptedUser user;
        user.Do(
            [&](HWND)
            {
                // Until the limit box is switched on, its edits and the pick button stay disabled.
                EXPECT_FALSE(Page().GetDlgItem(Display::IDC_MIN_X)->IsWindowEnabled());
                EXPECT_FALSE(Page().GetDlgItem(Display::IDC_PICK_BOX)->IsWindowEnabled());
            });
        user.Press(Display::IDC_LIMIT_BOX);
        // A minimum x above the maximum swaps on leaving; equal z sets no z limit.
        user.Type(Display::IDC_MIN_X, L"4");
        user.Type(Display::IDC_MIN_Z, L"1");
        // Moving the focus away makes the page take over the z value just typed.
        user.Focus(Display::IDC_MAX_Y);
        EXPECT_EQ(RunSheet(), 0);
        LimitBox const& box = controller->GetLimitBox();
        EXPECT_TRUE(box.IsActive());
        // The maximum x edit held 1, so typing 4 as the minimum gives the pair 4 and 1, stored as
        // 1 to 4. The edits are rewritten to match.
        EXPECT_EQ(box.Min().x, 1.0);
        EXPECT_EQ(box.Max().x, 4.0);
        EXPECT_EQ(box.Mask(), LimitBox::MaskX | LimitBox::MaskY);
        EXPECT_EQ(BoxEdit(Display::IDC_MIN_X), 1.0);
        EXPECT_EQ(BoxEdit(Display::IDC_MAX_X), 4.0);
        EXPECT_EQ(BoxEdit(Display::IDC_MIN_Z), 1.0);
        EXPECT_EQ(BoxEdit(Display::IDC_MAX_Z), 1.0);
        EXPECT_TRUE(Page().GetDlgItem(Display::IDC_MAX_Y)->IsWindowEnabled());
    }

    // Off again: the box no longer limits.
    uistub::ScriptedUser again;
    again.Press(Display::IDC_LIMIT_BOX);
    EXPECT_EQ(RunSheet(), 0);
    EXPECT_FALSE(controller->GetLimitBox().IsActive());
}

TEST_F(DisplayPageTest, SwitchesReachTheControllerAndCancelEndsTheEditor)
{
    OpenSheet({WexRecord(NciCode::StartOfOperation), WexMove({0, 0, 0})});
    // Arrows and rapids are compared with their starting values, so the test does not depend on
    // those defaults. Tool vectors must start off for one press to turn them on.
    bool const arrows = controller->GetShowArrows();
    bool const rapids = controller->GetShowRapids();
    uistub::ScriptedUser user;
    user.Press(Display::IDC_SHOW_ARROWS);
    user.Press(Display::IDC_SHOW_RAPIDS);
    user.Press(Display::IDC_SHOW_TOOL_VECTORS);
    user.Press(IDCANCEL);
    // Cancel decides only the end code: the switches already reached the controller and stay
    // changed.
    EXPECT_EQ(RunSheet(), Wexary::kEndCancel);
    EXPECT_EQ(controller->GetShowArrows(), !arrows);
    EXPECT_EQ(controller->GetShowRapids(), !rapids);
    EXPECT_TRUE(controller->GetShowToolVectors());
}
