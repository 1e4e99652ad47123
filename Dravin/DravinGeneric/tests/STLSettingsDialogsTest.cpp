/*
 * Runs the STL settings dialogs modally and checks what typing, presses and closing leave in a
 * SlicerParams. Each test queues its steps on a ScriptedUser before DoModal, because DoModal
 * returns only when the dialog has ended. Steps that look at controls are lambdas, so they run in
 * turn with the typing while the windows exist. The expectations after DoModal then see what the
 * dialog has stored.
 */
#include "Dravin/DravinGeneric/dialogs/STLSettingsDialogs.h"

#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/tests/HostFixture.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/win/KeyState.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class STLSettingsDialogsTest : public HostTest
{
protected:
    // The cast to a reference throws std::bad_cast when the control is of another type, so a wrong
    // id cannot pass unnoticed.
    static MCReal& StlField(CDialog& dialog, int id) { return dynamic_cast<MCReal&>(*dialog.GetDlgItem(id)); }
    static std::wstring StlText(HWND dialog, int id) { return uistub::InspectWindow(::GetDlgItem(dialog, id)).text; }
};
} // namespace

TEST_F(STLSettingsDialogsTest, TheGapAndTheCircleOptionAreWrittenOnOkOnly)
{
    // The first three members drive the dialog; gap and circles are what params must hold once it
    // has ended.
    struct Case
    {
        wchar_t const* typed;
        bool toggle;
        int button;
        double gap;
        bool circles;
    };
    // Set-up: gap 0.1, circles expected. 0 is below the smallest gap and keeps the old one.
    for (Case const& c : {Case{L"0.25", true, IDOK, 0.25, false}, Case{L"0", false, IDOK, 0.1, true},
                          Case{L"0.25", true, IDCANCEL, 0.1, true}})
    {
        SCOPED_TRACE(c.typed);
        SlicerParams params(false, true);
        params.SetSTLStitchingGap(0.1);
        params.expectCirclesAboutZ = true;
        STLSettingsDlg dialog(params, nullptr);
        uistub::ScriptedUser user;
        user.Do([&](HWND dlg) {
            // Guards the index into Tools() below. A failed ASSERT leaves only this lambda; the
            // steps queued after it still run and end the dialog.
            ASSERT_EQ(dialog.ToolTip().GetToolCount(), 1);
            EXPECT_EQ(dialog.ToolTip().Tools()[0].text,
                      L"Mesh edges closer than this gap are joined when the STL is read.");
            EXPECT_EQ(dialog.ToolTip().GetMaxTipWidth(), 400);
            EXPECT_EQ(dialog.ToolTip().GetDelayTime(TTDT_AUTOPOP), 20000);
            EXPECT_TRUE(dialog.ToolTip().IsActive());
            EXPECT_EQ(uistub::InspectWindow(::GetDlgItem(dlg, 18529)).checked, 1);
            EXPECT_EQ(StlText(dlg, 18504), L"mm");
        });
        user.Type(18053, c.typed);
        // The box starts checked, so one press clears it: with OK the option becomes false, with
        // Cancel it stays true.
        if (c.toggle)
            user.Press(18529);
        user.Press(c.button);
        EXPECT_EQ(dialog.DoModal(), c.button);
        EXPECT_DOUBLE_EQ(params.STLStitchingGap(), c.gap);
        EXPECT_EQ(params.expectCirclesAboutZ, c.circles);
    }
}

TEST_F(STLSettingsDialogsTest, EnterCommitsTheFieldToTheDialogWithoutClosingIt)
{
    SlicerParams params(false, true);
    params.SetSTLStitchingGap(0.1);
    STLSettingsDlg dialog(params, nullptr);
    uistub::ScriptedUser user;
    user.Type(18053, L"0.5");
    // Return takes 0.5 from the text into the field's value, while params keep 0.1 until OK.
    user.Key(VK_RETURN);
    user.Do([&](HWND dlg) {
        EXPECT_EQ(uistub::ActiveDialog(), dlg);
        EXPECT_DOUBLE_EQ(params.STLStitchingGap(), 0.1);
        EXPECT_DOUBLE_EQ(StlField(dialog, 18053).GetValue(), 0.5);
        // A text the field refuses at OK leaves the value Enter committed.
        ::SetWindowTextW(::GetDlgItem(dlg, 18053), L"junk");
    });
    // Escape must not end the dialog here: DoModal is expected to return IDOK from the press that
    // follows, not IDCANCEL.
    user.Key(VK_ESCAPE);
    user.Press(IDOK);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(user.RanDry());
    EXPECT_DOUBLE_EQ(params.STLStitchingGap(), 0.5);
}

TEST_F(STLSettingsDialogsTest, AGivenTemplateHasNoCheckBoxAndKeepsTheOption)
{
    SlicerParams params(false, true);
    params.expectCirclesAboutZ = true;
    // The base dialog runs on the radial dialog's template, so OK has no circle box to read and
    // must leave the option true instead of storing a missing box as unchecked.
    STLSettingsDlg dialog(params, STLSettingsRadialSliceDlg::TemplateId, nullptr);
    uistub::ScriptedUser user;
    // Without a tooltip window the dialog works all the same.
    uistub::FailToolTips(true);
    user.Press(18523);
    user.Press(IDOK);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(dialog.ToolTip().IsCreated());
    EXPECT_TRUE(params.expectCirclesAboutZ);
}

TEST_F(STLSettingsDialogsTest, TheRadialDialogBoundsTheEdgeLengthByTheUnitSystem)
{
    for (bool const metric : {true, false})
    {
        SCOPED_TRACE(metric);
        hostsdk::SetMetric(metric);
        // The second argument follows the host's unit setting, so the limits taken from params and
        // the unit labels belong together.
        SlicerParams params(false, metric);
        params.SetMaxGapToCloseRadiallySymmContours(0.3);
        STLSettingsRadialSliceDlg dialog(params);
        uistub::ScriptedUser user;
        user.Do([&](HWND dlg) {
            MCReal& edge = StlField(dialog, 18421);
            EXPECT_DOUBLE_EQ(edge.GetLower(), params.MinMaxEdgeLength());
            EXPECT_DOUBLE_EQ(edge.GetUpper(), params.MaxMaxEdgeLength());
            EXPECT_DOUBLE_EQ(edge.GetValue(), params.MaxEdgeLength());
            for (int const label : {18504, 18422, 18424})
                EXPECT_EQ(StlText(dlg, label), metric ? L"mm" : L"in");
        });
        // A radial gap of 0 is refused; the others are stored in order.
        user.Type(18423, L"0");
        user.Type(18053, L"0.02");
        user.Press(18523);
        user.Press(IDOK);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_DOUBLE_EQ(params.STLStitchingGap(), 0.02);
        // The typed 0 leaves the 0.3 from the set-up, and that refusal does not stop the 0.02 of
        // the stitching gap from being stored.
        EXPECT_DOUBLE_EQ(params.MaxGapToCloseRadiallySymmContours(), 0.3);
        EXPECT_TRUE(params.attemptCloseRadialContours);
    }
}
