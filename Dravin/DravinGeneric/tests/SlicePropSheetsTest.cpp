/*
 * Checks how the planar and radial slice sheets treat OK, Enter, Escape and unrelated commands.
 * One template function runs the same script on either sheet type, with a derived sheet whose
 * validity check can be switched and pages that count how often they are applied. The script goes
 * from a refused OK to an accepted one inside a single DoModal call.
 */
#include "Dravin/DravinGeneric/dialogs/SlicePropSheets.h"

#include "Dravin/DravinGeneric/tests/PageTestSupport.h"
#include "platform/win/KeyState.h"

#include <gtest/gtest.h>

namespace
{
// A sheet as an operation derives it: its check answers `valid` and is counted.
template <class Sheet>
class VetoingSheet : public Sheet
{
public:
    VetoingSheet() : Sheet(0) {}
    bool CheckValidityOfParameters() override
    {
        ++checks;
        return valid;
    }
    // Starts false, so the first OK is refused until a script step switches it.
    bool valid = false;
    int checks = 0;
};

class AppliedPage : public CMFCPropertyPage
{
public:
    explicit AppliedPage(UINT templateId) : CMFCPropertyPage(templateId) {}
    // Counts the call and does not pass it on to CMFCPropertyPage.
    void OnOK() override { ++applied; }
    int applied = 0;
};

using SlicePropSheetsTest = PageTest;

// Plays one script: OK refused, two commands that skip the check, Enter and Escape without effect,
// then OK accepted. The steps depend on their order, since the counts read midway are compared
// with exact values.
template <class Sheet>
void RunVetoedSheet(uistub::ScriptedUser& user)
{
    VetoingSheet<Sheet> sheet;
    // The script stays on the first page and does not switch to the second, so only the first gets
    // made.
    AppliedPage shown(7322), neverShown(7323);
    sheet.AddPage(&shown);
    sheet.AddPage(&neverShown);
    int appliedWhileVetoed = -1, checksAfterOtherCommand = -1;
    bool openAfterVeto = false, openAfterEnter = false;
    user.Press(IDOK);
    user.Do(
        [&](HWND dialog)
        {
            // Still the same window after the refused OK, so the sheet was not closed and opened
            // again.
            openAfterVeto = dialog == sheet.m_hWnd;
            appliedWhileVetoed = shown.applied;
            // Id 1 with a notification other than a click, and another command, skip the check.
            ::SendMessageW(sheet.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, 1), 0);
            ::SendMessageW(sheet.m_hWnd, WM_COMMAND, MAKEWPARAM(7777, 0), 0);
            // Expected to be 1, the refused OK alone; either of the two messages reaching the
            // check would raise it.
            checksAfterOtherCommand = sheet.checks;
        });
    user.Focus(18308);
    user.Key(VK_RETURN);
    user.Key(VK_ESCAPE);
    user.Do(
        [&](HWND dialog)
        {
            openAfterEnter = dialog == sheet.m_hWnd;
            // Switched from inside the modal loop, because DoModal does not return until an OK is
            // accepted.
            sheet.valid = true;
        });
    user.Press(IDOK);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_FALSE(user.RanDry());

    EXPECT_TRUE(openAfterVeto);
    EXPECT_EQ(appliedWhileVetoed, 0);
    EXPECT_EQ(checksAfterOtherCommand, 1);
    EXPECT_TRUE(openAfterEnter) << "Enter and Escape do not end the sheet";
    // One check for the refused OK and one for the accepted one; Enter and Escape add none.
    EXPECT_EQ(sheet.checks, 2);
    EXPECT_EQ(shown.applied, 1);
    EXPECT_EQ(neverShown.applied, 0) << "a page never shown is not applied";
}
} // namespace

TEST_F(SlicePropSheetsTest, OkClosesOnlyWhenTheCheckAgreesAndAppliesThePagesMade)
{
    {
        SCOPED_TRACE("planar");
        RunVetoedSheet<PlanarSlicePropSheet>(user);
    }
    {
        SCOPED_TRACE("radial");
        RunVetoedSheet<RadialSlicePropSheet>(user);
    }
}

TEST_F(SlicePropSheetsTest, TheSheetsNameThemselvesAndDeriveFromTheLibrarysSheet)
{
    PlanarSlicePropSheet planar(0);
    RadialSlicePropSheet radial(0);
    // GetRuntimeClass is virtual, so a sheet without its own MFC runtime class would answer with
    // the name of its base.
    EXPECT_STREQ(planar.GetRuntimeClass()->m_lpszClassName, "PlanarSlicePropSheet");
    EXPECT_STREQ(radial.GetRuntimeClass()->m_lpszClassName, "RadialSlicePropSheet");
    EXPECT_TRUE(planar.IsKindOf(RUNTIME_CLASS(DravinPropSheet)));
    EXPECT_TRUE(radial.IsKindOf(RUNTIME_CLASS(DravinPropSheet)));
    // The two sheets are siblings: both derive from DravinPropSheet, neither test for one may
    // accept the other.
    EXPECT_FALSE(radial.IsKindOf(RUNTIME_CLASS(PlanarSlicePropSheet)));
}
