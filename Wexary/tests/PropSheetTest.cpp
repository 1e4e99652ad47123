// The editor's sheet: its pages by the operation's owner, its size and its keys.
#include "Wexary/QUORParameterEntryPropPage.h"
#include "Wexary/WAParameterEntryPropPage.h"
#include "Wexary/tests/EditorFixture.h"

#include "platform/win/KeyState.h"

namespace
{
// Adds nothing to the editor fixture, so each test decides when a sheet is built and for which
// owner.
class PropSheetTest : public WexaryEditorTest
{
};

std::vector<nci_bin> PlainRun()
{
    return {WexRecord(NciCode::StartOfOperation), WexMove({0, 0, 0}), WexMove({1, 0, 0})};
}
} // namespace

TEST_F(PropSheetTest, TheParameterPageFollowsTheOwner)
{
    enum Kind
    {
        Laser,
        LargeFormat,
        WireArc
    };
    struct Case
    {
        std::wstring owner;
        Kind page;
    };
    // The owner is matched without regard to case, as dravinwa shows, and an owner that fits no
    // kind gets the laser page.
    Case const cases[] = {{L"DravinMultiAxisWA", WireArc},
                          {L"dravinwa", WireArc},
                          {L"DravinQUOR", LargeFormat},
                          {L"DravinLaser", Laser},
                          {L"SomeOtherAddIn", Laser}};
    // One load serves all the cases, because only the owner name changes between them.
    ASSERT_TRUE(Load(PlainRun()));
    for (Case const& c : cases)
    {
        // Set before the sheet is constructed, since the constructor picks the page from it.
        SetText(Op().ownerName, c.owner);
        WexaryPropSheet built(*controller, 1, 0);
        ASSERT_EQ(built.GetPageCount(), 3);
        EXPECT_EQ(built.GetPage(0), built.DisplayPage());
        EXPECT_EQ(built.GetPage(1), built.InteractionPage());
        EXPECT_EQ(built.GetPage(2), built.ParameterPage());
        // Just one of the three page pointers is set; the other two stay null.
        EXPECT_EQ(built.LaserPage() != nullptr, c.page == Laser);
        EXPECT_EQ(built.QUORPage() != nullptr, c.page == LargeFormat);
        EXPECT_EQ(built.WAPage() != nullptr, c.page == WireArc);
        Wexary::ResourceVariant const variant = c.page == Laser         ? Wexary::ResourceVariant::Laser
                                                : c.page == LargeFormat ? Wexary::ResourceVariant::LargeFormat
                                                                        : Wexary::ResourceVariant::WireArc;
        // Built with its variant current; the other pages and the sheet with the editor's module.
        EXPECT_EQ(built.ParameterPage()->TemplateModule(), Wexary::VariantHandle(variant));
        EXPECT_EQ(built.InteractionPage()->TemplateModule(), module);
        // Building the parameter page switches the resource module for a while. It must be back
        // afterwards, or later templates and strings would be looked up in the variant.
        EXPECT_EQ(AfxGetResourceHandle(), module);
        EXPECT_EQ(built.Caption(), Wexary::LoadWexaryString(1));
        EXPECT_EQ(built.GetLook(), CMFCPropertySheet::PropSheetLook_Tabs);
        EXPECT_EQ(built.NavigationWidth(), 100);
    }
    // A variant that is not loaded leaves the module in force.
    Wexary::SetVariantHandle(Wexary::ResourceVariant::LargeFormat, nullptr);
    SetText(Op().ownerName, L"DravinQUOR");
    WexaryPropSheet fallback(*controller, 1, 0);
    EXPECT_EQ(fallback.ParameterPage()->TemplateModule(), module);
}

TEST_F(PropSheetTest, TheSheetEndsBelowItsFirstPageAndKeepsEnterAndEscape)
{
    OpenSheet(PlainRun());
    RECT outer{}, page{};
    sheet->GetWindowRect(&outer);
    sheet->DisplayPage()->GetWindowRect(&page);
    // Both rectangles are in screen coordinates, so the bottoms can be compared directly.
    EXPECT_EQ(outer.bottom, page.bottom + WexaryPropSheet::BottomMargin);
    // Opening the sheet has already selected the first layer.
    EXPECT_EQ(controller->Document().Layers().front().get(), controller->m_selectedLayers.front());

    std::vector<nci_bin> const before = hostsdk::NciRun(opId);
    uistub::ScriptedUser user;
    for (std::size_t page_ : {0u, 1u, 2u})
    {
        user.ChoosePage(static_cast<int>(page_));
        // Enter and Escape normally end a property sheet through its default and cancel buttons,
        // so both are tried on each page.
        user.Key(VK_RETURN);
        user.Key(VK_ESCAPE);
    }
    EXPECT_EQ(RunSheet(), 0);
    EXPECT_TRUE(user.RanDry());
    // The window must still exist and show the last page chosen.
    EXPECT_TRUE(sheet->GetSafeHwnd() && IsWindow(sheet->GetSafeHwnd()));
    EXPECT_EQ(sheet->GetActiveIndex(), 2);
    // The keys must neither change the stored run nor leave a step to undo.
    EXPECT_EQ(hostsdk::NciRun(opId).size(), before.size());
    EXPECT_EQ(controller->UndoCount(), 0u);
}
