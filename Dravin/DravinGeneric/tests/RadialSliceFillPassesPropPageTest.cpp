/*
 * Drives the fill page for radial slices through a scripted user and checks how its controls read
 * and write the fill and spiral parameters held by the fixture. Each test stores values, builds
 * the page on them, queues presses, typing and readings, and then runs the page. The queue is
 * played in order, so where a reading is queued decides which state it sees: just loaded, after a
 * key, or after a page change.
 */
#include "Dravin/DravinGeneric/pages/RadialSliceFillPassesPropPage.h"

#include "Dravin/DravinGeneric/tests/FillPageTestSupport.h"
#include "platform/win/KeyState.h"

namespace
{
using RadialFillPageTest = FillPageTest;

TEST_F(RadialFillPageTest, TheSpiralDirectionRadiosAreTheOtherWayRound)
{
    struct Case
    {
        ProfileDirection stored;
        int pressed; // 0: no radio pressed
        int checkedRadio;
        ProfileDirection afterOk;
    };
    // Counterclockwise belongs to radio 32777 and clockwise to 32778, both when loading and when
    // storing. The first case presses nothing and shows that accepting alone keeps the direction.
    Case const cases[] = {
        {ProfileDirection::CounterClockwise, 0, 32777, ProfileDirection::CounterClockwise},
        {ProfileDirection::CounterClockwise, 32778, 32777, ProfileDirection::Clockwise},
        {ProfileDirection::Clockwise, 32777, 32778, ProfileDirection::CounterClockwise},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.pressed);
        spiral.SetDoToolpath(true);
        spiral.makePassesSameDirection = true;
        spiral.SetDirection(c.stored);
        RadialSliceFillPassesPropPage page(7400, fill, spiral);
        int checkedRadio = 0;
        user.Do(
            [&](HWND)
            {
                // Read before the press, so this is the radio set by loading. It stays 0 if
                // neither is checked.
                checkedRadio = ControlState(page, 32777).checked == BST_CHECKED ? 32777 : 0;
                if (ControlState(page, 32778).checked == BST_CHECKED)
                    checkedRadio = 32778;
            });
        if (c.pressed)
            user.Press(c.pressed);
        RunPages({&page});

        EXPECT_EQ(checkedRadio, c.checkedRadio);
        EXPECT_EQ(spiral.Direction(), c.afterOk);
    }
}

TEST_F(RadialFillPageTest, EnterWritesTheParametersOnlyInTheMaximumOverlapField)
{
    // The bead width turns percentages into lengths in the labels: 20 % of 2.0 gives 0.4 mm and 80
    // % gives 1.6 mm.
    fill.Bead().width = 2.0;
    fill.SetOverlapPercent(20.0, false);
    fill.SetMaxOverlapPercent(75.0, false);
    RadialSliceFillPassesPropPage page(7400, fill, spiral);
    double overlapAfterFirstEnter = 0.0, overlapAfterSecondEnter = 0.0, maximumAfterSecondEnter = 0.0;
    std::wstring textAfterFirstEnter, textAfterSecondEnter;
    user.Type(18291, L"50");
    user.Key(VK_RETURN);
    // Enter in the overlap field must leave the typed 50 unwritten, so both the parameter and its
    // label still show 20 %.
    user.Do(
        [&](HWND)
        {
            overlapAfterFirstEnter = fill.OverlapPercent();
            textAfterFirstEnter = ControlState(page, 18373).text;
        });
    // Typing in the next field takes the focus from the overlap field, whose kill-focus writes it.
    user.Do([&](HWND) { ::SetFocus(::GetDlgItem(page.m_hWnd, 18293)); });
    user.Type(18293, L"80");
    user.Key(VK_RETURN);
    // By now the overlap holds 50 from losing the focus and the maximum holds 80 from the second
    // Enter, while the page is still open.
    user.Do(
        [&](HWND)
        {
            overlapAfterSecondEnter = fill.OverlapPercent();
            maximumAfterSecondEnter = fill.MaxOverlapPercent();
            textAfterSecondEnter = ControlState(page, 18387).text;
        });
    RunPages({&page}, IDCANCEL);

    EXPECT_NEAR(overlapAfterFirstEnter, 20.0, 1e-9);
    EXPECT_EQ(textAfterFirstEnter, L"% (0.4 mm)");
    EXPECT_NEAR(overlapAfterSecondEnter, 50.0, 1e-9);
    EXPECT_NEAR(maximumAfterSecondEnter, 80.0, 1e-9);
    EXPECT_EQ(textAfterSecondEnter, L"% (1.6 mm)");
}

TEST_F(RadialFillPageTest, TheUnitsLabelsFollowTheHostsUnitsOnEveryLoad)
{
    RadialSliceFillPassesPropPage page(7400, fill, spiral);
    CMFCPropertyPage other(7401);
    std::vector<std::wstring> units;
    auto read = [&](HWND)
    {
        units.push_back(ControlState(page, 18392).text);
        units.push_back(ControlState(page, 18147).text);
    };
    user.Do(read);
    user.ChoosePage(1);
    // The units change while the other page is in front. The labels must follow when the first
    // page is shown again, although the page object is the same.
    user.Do([](HWND) { hostsdk::SetMetric(false); });
    user.ChoosePage(0);
    user.Do(read);
    RunPages({&page, &other});

    EXPECT_EQ(units, (std::vector<std::wstring>{L"mm", L"mm", L"in", L"in"}));
}

TEST_F(RadialFillPageTest, TheKeyTableIsReadyAtConstructionAndTheStylesMapAsOnTheFillPage)
{
    struct Case
    {
        FillStyle stored;
        bool toggleLink;
        int row;
        FillStyle afterOk;
    };
    // The row and the link button together choose the style: RapidZZ with the link toggled becomes
    // FeedZZ without a change of row. LocalConstOvlp has no row of its own here, so it is shown as
    // row 0 and accepting the page replaces it with OneWay.
    Case const cases[] = {
        {FillStyle::RapidZZ, true, 1, FillStyle::FeedZZ},
        {FillStyle::RapidZZRegions, false, 2, FillStyle::RapidZZRegions},
        {FillStyle::LocalConstOvlp, false, 0, FillStyle::OneWay},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.stored));
        fill.SetStyle(c.stored);
        RadialSliceFillPassesPropPage page(7400, fill, spiral);
        // Starts at -1, so a reading that never ran cannot pass for row 0.
        int row = -1;
        user.Do([&](HWND) { row = ControlState(page, 18287).selection; });
        if (c.toggleLink)
            user.Press(18289);
        RunPages({&page});

        EXPECT_EQ(row, c.row);
        EXPECT_EQ(fill.Style(), c.afterOk);
    }
}
} // namespace
