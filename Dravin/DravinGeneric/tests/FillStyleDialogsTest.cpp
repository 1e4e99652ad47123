/*
 * Plays scripted clicks and typing into two fill style dialogs and checks what they display and
 * what they leave in the PageFillParams they were given. Input is queued on user before DoModal
 * and runs inside its loop, so the order of the queued steps is the order of the test. Values that
 * must be seen while a dialog is open are copied out by queued Do callbacks and compared after
 * DoModal returns.
 */
#include "Dravin/DravinGeneric/pages/FillStyleDialog.h"
#include "Dravin/DravinGeneric/pages/PlanarSliceFillStyleDialog.h"

#include "Dravin/DravinGeneric/tests/FillPageTestSupport.h"
#include "platform/win/KeyState.h"

namespace
{
using FillStyleDialogsTest = FillPageTest;

TEST_F(FillStyleDialogsTest, BridgesAtThePassesSpeedTakeItOnOpenAndUncheckingRestoresTheRememberedSpeed)
{
    struct Case
    {
        bool equal;
        double shownOnOpen;
        double bridgeOnOpen;
        bool speedEnabled;
        double shownAfterToggle;
    };
    // Checked on open, the edit shows the pass speed 1200 and is disabled, and the first press
    // leaves 1200 in it. Unchecked, it opens at 500; the first press checks the box and shows
    // 1200, the second brings 500 back.
    Case const cases[] = {
        {true, 1200.0, 1200.0, false, 1200.0},
        {false, 500.0, 500.0, true, 1200.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.equal);
        PageFillParams params;
        params.SetBridgeTravelSpeedEqualToPass(c.equal);
        FillStyleDialog dialog(7410, params, nullptr);
        std::wstring shown, afterToggle, afterSecondToggle;
        double bridgeOnOpen = 0.0;
        bool speedEnabled = false;
        user.Do(
            [&](HWND)
            {
                shown = ControlState(dialog, 18305).text;
                // Read before the first press, so this is the speed the parameters hold from
                // opening alone.
                bridgeOnOpen = params.GetcBridgeProcessParams().TravelSpeed();
                speedEnabled = ControlState(dialog, 18305).enabled;
            });
        user.Press(18306);
        user.Do([&](HWND) { afterToggle = ControlState(dialog, 18305).text; });
        user.Press(18306);
        user.Do([&](HWND) { afterSecondToggle = ControlState(dialog, 18305).text; });
        user.Press(IDCANCEL);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);

        EXPECT_EQ(shown, std::to_wstring(static_cast<int>(c.shownOnOpen)));
        EXPECT_EQ(bridgeOnOpen, c.bridgeOnOpen);
        EXPECT_EQ(speedEnabled, c.speedEnabled);
        EXPECT_EQ(afterToggle, std::to_wstring(static_cast<int>(c.shownAfterToggle)));
        EXPECT_EQ(afterSecondToggle, shown);
    }
}

TEST_F(FillStyleDialogsTest, TheFilletIsOffForTheSparseStyleAndTheUnitsFollowTheHost)
{
    struct Case
    {
        FillStyle style;
        bool metric;
        bool filletEnabled;
        wchar_t const* units;
    };
    for (Case c : {Case{FillStyle::SparseZZ, true, false, L"mm/min"}, Case{FillStyle::LocalZZ, false, true, L"in/min"}})
    {
        SCOPED_TRACE(static_cast<int>(c.style));
        hostsdk::SetMetric(c.metric);
        PageFillParams params;
        params.SetStyle(c.style);
        FillStyleDialog dialog(7410, params, nullptr);
        // Starts as the opposite of the expected value, so the comparison fails if the callback
        // never runs.
        bool filletEnabled = !c.filletEnabled;
        std::wstring units;
        user.Do(
            [&](HWND)
            {
                filletEnabled = ControlState(dialog, 18341).enabled;
                units = ControlState(dialog, 18135).text;
            });
        user.Press(IDCANCEL);
        dialog.DoModal();

        EXPECT_EQ(filletEnabled, c.filletEnabled);
        EXPECT_EQ(units, c.units);
    }
}

TEST_F(FillStyleDialogsTest, EnterAppliesTheValuesAndKeepsTheDialogOpen)
{
    PageFillParams params;
    params.SetBridgeTravelSpeedEqualToPass(false);
    FillStyleDialog dialog(7410, params, nullptr);
    double filletOnEnter = -1.0, speedOnEnter = -1.0;
    UINT picture = 0;
    user.Type(18341, L"20");
    // Sampled right after typing into the fillet edit, before the next edit is typed into.
    user.Do([&](HWND) { picture = static_cast<UIPNGImage*>(dialog.GetDlgItem(18316))->ImageId(); });
    user.Type(18305, L"750");
    user.Key(VK_RETURN);
    user.Do(
        [&](HWND)
        {
            filletOnEnter = params.FilletRadiusPercent();
            speedOnEnter = params.GetcBridgeProcessParams().TravelSpeed();
        });
    user.Key(VK_ESCAPE); // taken: the dialog stays open
    // Checks the box after 750 was applied, so OK must leave the flag set and the speed at 1200
    // instead of 750.
    user.Press(18306);
    user.Press(IDOK);
    EXPECT_EQ(dialog.DoModal(), IDOK);

    EXPECT_NEAR(filletOnEnter, 20.0, 1e-9);
    EXPECT_EQ(picture, 18044u);
    EXPECT_EQ(speedOnEnter, 750.0);
    EXPECT_TRUE(params.BridgeTravelSpeedEqualToPass());
    EXPECT_EQ(params.GetcBridgeProcessParams().TravelSpeed(), 1200.0);
}

TEST_F(FillStyleDialogsTest, ThePlanarSliceDialogChangesNothingAndOnlyCancelClosesIt)
{
    PageFillParams params;
    params.SetFilletRadiusPercent(10.0, false);
    PageFillParams const before = params;
    PlanarSliceFillStyleDialog dialog(7411, params, nullptr);
    UINT picture = 0;
    user.Type(18404, L"75");
    user.Do([&](HWND) { picture = static_cast<UIPNGImage*>(dialog.GetDlgItem(18316))->ImageId(); });
    // Leaves the edit, so a handler that stored values on losing focus would have had its chance
    // to take the 75. OK and Enter follow; had either closed the dialog, DoModal would not have
    // returned IDCANCEL.
    user.Focus(7412);
    user.Press(IDOK);
    user.Key(VK_RETURN);
    user.Press(IDCANCEL);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);

    EXPECT_FALSE(user.RanDry());
    EXPECT_EQ(picture, 18024u);
    EXPECT_EQ(params.FilletRadiusPercent(), before.FilletRadiusPercent());
    EXPECT_EQ(params.Style(), before.Style());
    EXPECT_EQ(params.OverlapPercent(), before.OverlapPercent());
}
} // namespace
