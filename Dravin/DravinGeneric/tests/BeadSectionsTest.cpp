/*
 * Tests the small parameter sections that a property page hosts: what each shows in its controls
 * and when it writes back to its parameter object. A test builds the parameters and the section,
 * hands the section's address to a SectionHostPage, queues user steps and lets RunPage play them.
 * Where a value is stored on leaving a field, the test itself connects the page's focus events to
 * the section's handlers. Parameters and section are declared before the page and so outlive it.
 */
#include "Dravin/DravinGeneric/sections/BeadSections.h"

#include "Baskel/Features/CornerStartAvoidableParams.h"
#include "Baskel/Features/LeadableParams.h"
#include "Baskel/Params/BeadParams.h"
#include "Baskel/Params/SeamAvoidableParams.h"
#include "Dravin/DravinGeneric/tests/SectionTestSupport.h"

#include <gtest/gtest.h>

using uistub::InspectWindow;

namespace
{
using BeadSectionsTest = ParameterSectionTest;

TEST_F(BeadSectionsTest, ABeadWidthIsStoredOnLeavingTheFieldUnlessItIsNotAboveZero)
{
    BeadParams bead;
    bead.width = 4.0;
    BeadDimensionsPPSection section(bead);
    SectionHostPage page(7302, {&section});
    page.On(18605, EN_KILLFOCUS,
            [&]
            {
                // Has to come first: it brings the typed text into the section, whose handler then
                // decides whether to store it.
                page.UpdateData(TRUE);
                section.OnEnKillFocusWidthEd();
            });
    std::vector<double> widths;
    // From a start of 4.0, "0" is refused and leaves 4.0, "2.5" is stored, and "-1" leaves 2.5.
    // The width is read after the focus has moved, since that is what triggers the store.
    for (const wchar_t* text : {L"0", L"2.5", L"-1"})
    {
        user.Type(18605, text);
        user.Focus(18276);
        user.Do([&](HWND) { widths.push_back(bead.width); });
    }
    std::wstring units;
    user.Do([&](HWND) { units = InspectWindow(::GetDlgItem(page.m_hWnd, 18371)).text; });
    RunPage(page, IDCANCEL);

    EXPECT_EQ(widths, (std::vector<double>{4.0, 2.5, 2.5}));
    EXPECT_EQ(units, L"mm");
}

TEST_F(BeadSectionsTest, LeadsWorkOnlyOnAPageWithBothLabels)
{
    struct Case
    {
        UINT page;
        bool active;
    };
    // On page 7302 the section stays inactive: the field shows 0 and not the stored 1,
    // DisableControls changes nothing and the typed 3 is not stored. On page 7301 the typed 3 and
    // 4 are stored even though the controls are disabled before the page closes.
    for (Case c : {Case{7302, false}, Case{7301, true}})
    {
        SCOPED_TRACE(c.page);
        LeadableParams leads(true);
        leads.SetLeadInLength(1.0);
        leads.SetLeadOutLength(2.0);
        LeadablePPSection section(leads);
        SectionHostPage page(c.page, {&section});
        bool enabledAfterDisable = true;
        std::wstring shownIn;
        user.Do([&](HWND) { shownIn = InspectWindow(::GetDlgItem(page.m_hWnd, 18276)).text; });
        user.Type(18276, L"3");
        if (c.active)
            user.Type(18277, L"4");
        user.Do(
            [&](HWND)
            {
                section.DisableControls();
                enabledAfterDisable = InspectWindow(::GetDlgItem(page.m_hWnd, 18276)).enabled;
            });
        RunPage(page);
        EXPECT_EQ(section.IsActive(), false); // the windows are gone
        EXPECT_EQ(shownIn, c.active ? L"1" : L"0");
        EXPECT_EQ(enabledAfterDisable, !c.active);
        EXPECT_EQ(leads.GetLeadInLength(), c.active ? 3.0 : 1.0);
        EXPECT_EQ(leads.GetLeadOutLength(), c.active ? 4.0 : 2.0);
    }
}

TEST_F(BeadSectionsTest, OneCheckBoxSetsTheCornerStartsOfEveryObjectAdded)
{
    CornerStartAvoidableParams first(true), second(true), third(true);
    // The other two start cleared, so the box appears checked for a mixed group. Two presses bring
    // it back to checked, and the second and third objects must then have changed to true.
    first.setAvoidCornerStarts(true);
    CornerStartPPSection section;
    for (CornerStartAvoidableParams* params : {&first, &second, &third})
        section.AddParam(*params);
    SectionHostPage page(7301, {&section});
    int shown = -1;
    user.Do([&](HWND) { shown = InspectWindow(::GetDlgItem(page.m_hWnd, 18340)).checked; });
    user.Press(18340); // cleared
    user.Press(18340); // set again
    RunPage(page);

    EXPECT_EQ(shown, BST_CHECKED);
    EXPECT_TRUE(first.AvoidCornerStarts());
    EXPECT_TRUE(second.AvoidCornerStarts());
    EXPECT_TRUE(third.AvoidCornerStarts());
}

TEST_F(BeadSectionsTest, ACornerStartSectionWithoutObjectsLeavesTheBoxAndWritesNothing)
{
    CornerStartPPSection section;
    SectionHostPage page(7301, {&section});
    int shownAfterMapping = -1;
    user.Press(18340);
    user.Do(
        [&](HWND)
        {
            // Runs both directions by hand: with no object to read from, mapping back must not
            // clear the box that the user has just checked.
            page.UpdateData(TRUE);
            page.MapToDlg();
            shownAfterMapping = InspectWindow(::GetDlgItem(page.m_hWnd, 18340)).checked;
        });
    RunPage(page);
    EXPECT_EQ(shownAfterMapping, BST_CHECKED);
}

TEST_F(BeadSectionsTest, ASeamOffsetAppliedOnLeavingTheFieldSurvivesCancel)
{
    SeamAvoidableParams seam;
    seam.SetSeamAvoidanceOffset(1.5);
    SeamAvoidancePPSection section(seam);
    SectionHostPage page(7301, {&section});
    page.On(18166, EN_SETFOCUS, [&] { section.OnEnSetFocusSeamOffsetEd(); });
    page.On(18166, EN_KILLFOCUS,
            [&]
            {
                page.UpdateData(TRUE);
                section.OnEnKillFocusSeamOffsetEd();
            });
    UINT picture = 0;
    std::optional<COLORREF> background;
    user.Type(18166, L"0.75");
    // Read while the field still has the focus, because the picture comes from the focus handler.
    user.Do([&](HWND) { picture = page.picture.ImageId(); });
    user.Focus(18605);
    user.Do([&](HWND) { background = static_cast<UILabel*>(page.GetDlgItem(18210))->BackgroundColor(); });

    // The 0.75 was stored when the focus went to 18605, so cancelling does not bring back 1.5.
    EXPECT_EQ(RunPage(page, IDCANCEL), IDCANCEL);

    EXPECT_EQ(seam.SeamAvoidanceOffset(), 0.75);
    EXPECT_EQ(picture, 18229u);
    EXPECT_EQ(background, RGB(200, 210, 220));
}
} // namespace
