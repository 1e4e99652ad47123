/*
 * Runs the fill passes page in a sheet and checks how it turns stored parameters into controls and
 * edits back into parameters. The fixture's `fill` and `spiral` are shared by the page and the
 * test, so a step can read them while the page is open and tell an immediate store from one made
 * by OK. Tests that close with IDCANCEL use the same distinction: what they find stored was
 * written before the sheet closed. Tables rerun a new page per row, and set the parameters they
 * depend on before building it.
 */
#include "Dravin/DravinGeneric/pages/FillPassesPropPage.h"

#include "Dravin/DravinGeneric/tests/FillPageTestSupport.h"
#include "platform/win/KeyState.h"

#include <functional>
#include <optional>

namespace
{
// The fields opened as a derived page sees them.
class OpenFillPage : public FillPassesPropPage
{
public:
    using FillPassesPropPage::FillPassesPropPage;
    // Makes the protected overlap fields public, so a test can widen their ranges and fill them
    // directly.
    MCReal& Overlap() { return m_overlap; }
    MCReal& MaxOverlap() { return m_maxOverlap; }
};

using FillPassesPageTest = FillPageTest;

TEST_F(FillPassesPageTest, TheStoredStyleSelectsItsEntryAndOkStoresTheRefinedStyle)
{
    // `row` is the entry expected on opening and `afterOk` the style expected once OK has stored
    // the page.
    struct Case
    {
        FillStyle stored;
        bool spiralOn;
        bool toggleLink;
        int row;
        int linkChecked;
        FillStyle afterOk;
    };
    // Several styles share an entry. RapidZZ and FeedZZ both select row 1 and differ by the link
    // box, so unticking it turns RapidZZ into FeedZZ; RapidZZRegions and LocalZZ both select row 2
    // and come back unchanged.
    Case const cases[] = {
        {FillStyle::RapidZZ, false, false, 1, BST_CHECKED, FillStyle::RapidZZ},
        {FillStyle::RapidZZ, false, true, 1, BST_CHECKED, FillStyle::FeedZZ},
        {FillStyle::FeedZZ, false, false, 1, BST_UNCHECKED, FillStyle::FeedZZ},
        {FillStyle::RapidZZRegions, false, false, 2, BST_UNCHECKED, FillStyle::RapidZZRegions},
        {FillStyle::LocalZZ, false, false, 2, BST_UNCHECKED, FillStyle::LocalZZ},
        {FillStyle::SparseZZ, false, false, 3, BST_UNCHECKED, FillStyle::SparseZZ},
        // No entry of this page stands for these: entry 0 is selected.
        {FillStyle::LocalConstOvlp, false, false, 0, BST_UNCHECKED, FillStyle::OneWay},
        {FillStyle::VariableBeadZZRegions, false, false, 0, BST_UNCHECKED, FillStyle::OneWay},
        // The spiral entry leaves the style as it was.
        {FillStyle::LocalZZ, true, false, 4, BST_UNCHECKED, FillStyle::LocalZZ},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.stored));
        // OK writes into the shared `fill`, so a row has to set its own style before the page is
        // built.
        fill.SetStyle(c.stored);
        spiral.SetDoToolpath(c.spiralOn);
        FillPassesPropPage page(7400, fill, spiral, op);
        uistub::WindowState combo;
        int linkChecked = -1;
        user.Do(
            [&](HWND)
            {
                combo = ControlState(page, 18287);
                linkChecked = ControlState(page, 18289).checked;
            });
        if (c.toggleLink)
            user.Press(18289);
        RunPages({&page});

        EXPECT_EQ(combo.items, (std::vector<std::wstring>{L"One way", L"Zigzag", L"Local zigzag", L"Sparse zigzag",
                                                          L"Spiral"}));
        // The spiral's row carries 0, and SpiralIndex is what tells where that row is.
        EXPECT_EQ(combo.itemData, (std::vector<LPARAM>{1, 2, 3, 7, 0}));
        EXPECT_EQ(combo.selection, c.row);
        EXPECT_EQ(page.SpiralIndex(), 4);
        EXPECT_EQ(linkChecked, c.linkChecked);
        // Accepting a style without an entry is not neutral: LocalConstOvlp comes back as OneWay,
        // the style of the entry 0 selected for it.
        EXPECT_EQ(fill.Style(), c.afterOk);
        EXPECT_EQ(spiral.DoToolpath(), c.spiralOn);
    }
}

TEST_F(FillPassesPageTest, ChoosingTheSpiralSwitchesItOnAndAnotherEntrySwitchesItOff)
{
    fill.SetStyle(FillStyle::SparseZZ);
    FillPassesPropPage page(7400, fill, spiral, op);
    std::vector<bool> spiralOn;
    user.Choose(18287, 4);
    // Read while the page is still open, which shows that the choice reaches `spiral` without
    // waiting for OK.
    user.Do([&](HWND) { spiralOn.push_back(spiral.DoToolpath()); });
    user.Choose(18287, 0);
    user.Do([&](HWND) { spiralOn.push_back(spiral.DoToolpath()); });
    RunPages({&page});

    EXPECT_EQ(spiralOn, (std::vector<bool>{true, false}));
    // Entry 0 was chosen last, so its style replaces the stored SparseZZ.
    EXPECT_EQ(fill.Style(), FillStyle::OneWay);
}

TEST_F(FillPassesPageTest, TypedOverlapsAreCappedAndKeptInOrder)
{
    struct Case
    {
        FillStyle style;
        double overlap;
        double maximum;
        double storedOverlap;
        double storedMaximum;
    };
    // RapidZZRegions caps the pair at 50 and 51, LocalZZ at 98 and 99. A maximum below the overlap
    // is raised to one above it, so 40 and 30 become 40 and 41; an equal one gains 0.1, so 30 and
    // 30 become 30 and 30.1.
    Case const cases[] = {
        {FillStyle::RapidZZRegions, 80.0, 90.0, 50.0, 51.0},
        {FillStyle::LocalZZ, 40.0, 30.0, 40.0, 41.0},
        {FillStyle::LocalZZ, 30.0, 30.0, 30.0, 30.1},
        {FillStyle::LocalZZ, 99.5, 99.9, 98.0, 99.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.overlap);
        fill.SetStyle(c.style);
        // Start values differ from the expected results, so a row whose values were not stored
        // would fail.
        fill.SetOverlapPercent(20.0, false);
        fill.SetMaxOverlapPercent(40.0, false);
        OpenFillPage page(7400, fill, spiral, op);
        user.Do(
            [&](HWND)
            {
                // Wider than the page's own ranges, as a derived page may set them.
                page.Overlap().SetRange(0.0, 100.0);
                // Both ranges must be widened, or values such as 99.9 might be stopped by the
                // field before the capping under test sees them.
                page.MaxOverlap().SetRange(0.0, 100.0);
                ::SetWindowTextW(page.Overlap().m_hWnd, std::to_wstring(c.overlap).c_str());
                ::SetWindowTextW(page.MaxOverlap().m_hWnd, std::to_wstring(c.maximum).c_str());
                // Called directly while the controls exist; the sheet is then cancelled, so the
                // stored values come from this call and not from OK.
                page.MapToParam();
            });
        RunPages({&page}, IDCANCEL);

        EXPECT_NEAR(fill.OverlapPercent(), c.storedOverlap, 1e-9);
        EXPECT_NEAR(fill.MaxOverlapPercent(), c.storedMaximum, 1e-9);
    }
}

TEST_F(FillPassesPageTest, ARegionStyleCapsStoredOverlapsWhenThePageOpens)
{
    // The stored 80 and 90 exceed what this style allows, and opening the page must bring them
    // down to 50 and 51.
    fill.SetStyle(FillStyle::RapidZZRegions);
    fill.SetOverlapPercent(80.0, false);
    fill.SetMaxOverlapPercent(90.0, false);
    FillPassesPropPage page(7400, fill, spiral, op);
    std::wstring overlapText, maximumText;
    double maximumUpper = 0.0;
    user.Do(
        [&](HWND)
        {
            overlapText = ControlState(page, 18291).text;
            maximumText = ControlState(page, 18293).text;
        });
    user.Type(18293, L"60"); // above the region cap: refused by the field
    // Leaving the field ends the edit, so the refusal has taken place before the limit is read.
    user.Focus(18296);
    user.Do([&](HWND) { maximumUpper = static_cast<MCReal*>(page.GetDlgItem(18293))->GetUpper(); });
    RunPages({&page});

    EXPECT_EQ(overlapText, L"50");
    EXPECT_EQ(maximumText, L"51");
    // The limit belongs to the field itself, so later typing is held to the same cap as the stored
    // value.
    EXPECT_EQ(maximumUpper, 51.0);
    EXPECT_NEAR(fill.OverlapPercent(), 50.0, 1e-9);
    EXPECT_NEAR(fill.MaxOverlapPercent(), 51.0, 1e-9);
}

TEST_F(FillPassesPageTest, EnterInAnOverlapFieldStoresItAndRefreshesItsDistance)
{
    // The distance shown is the overlap's share of the bead width: 20 % of 2 is 0.4 and 50 % of 2
    // is 1.
    fill.Bead().width = 2.0;
    fill.SetOverlapPercent(20.0, false);
    fill.SetMaxOverlapPercent(75.0, false);
    FillPassesPropPage page(7400, fill, spiral, op);
    std::wstring before, after;
    double storedBeforeOk = 0.0;
    user.Do([&](HWND) { before = ControlState(page, 18373).text; });
    user.Type(18291, L"50");
    // Enter stores the field and leaves the sheet open: the next step still runs, and the closing
    // button is what ends the dialog.
    user.Key(VK_RETURN);
    user.Do(
        [&](HWND)
        {
            after = ControlState(page, 18373).text;
            storedBeforeOk = fill.OverlapPercent();
        });
    EXPECT_EQ(RunPages({&page}, IDCANCEL), IDCANCEL);

    EXPECT_EQ(before, L"% (0.4 mm)");
    EXPECT_EQ(after, L"% (1 mm)");
    EXPECT_NEAR(storedBeforeOk, 50.0, 1e-9);
}

TEST_F(FillPassesPageTest, TheSpiralStoresItsSideOverlapAsBothBoundaryOverlaps)
{
    // The two overlaps start apart, at 35 and 10, so finding 20 in both must come from the side
    // field, the end field being disabled.
    fill.SetBoundaryEndOverlapPercent(35.0, false);
    fill.SetBoundarySideOverlapPercent(10.0, false);
    spiral.SetDoToolpath(true);
    FillPassesPropPage page(7400, fill, spiral, op);
    bool endEnabled = true;
    user.Do([&](HWND) { endEnabled = ControlState(page, 18294).enabled; });
    user.Type(18295, L"20");
    user.Focus(18291);
    RunPages({&page});

    EXPECT_FALSE(endEnabled);
    EXPECT_NEAR(fill.BoundarySideOverlapPercent(), 20.0, 1e-9);
    EXPECT_NEAR(fill.BoundaryEndOverlapPercent(), 20.0, 1e-9);
}

TEST_F(FillPassesPageTest, ASpacingBelowTheBeadWidthIsShownAsTwiceTheWidth)
{
    // 1 is less than the bead width of 2, so the page replaces it with 2 * 2 = 4. The sheet is
    // cancelled, yet the 4 is stored, so merely opening the page changes the parameter.
    fill.SetSparseFillSpacing(1.0);
    fill.Bead().width = 2.0;
    fill.SetStyle(FillStyle::SparseZZ);
    FillPassesPropPage page(7400, fill, spiral, op);
    std::wstring shown;
    user.Do([&](HWND) { shown = ControlState(page, 18292).text; });
    RunPages({&page}, IDCANCEL);

    EXPECT_EQ(shown, L"4");
    EXPECT_EQ(fill.GetSparseFillSpacing(), 4.0);
}

TEST_F(FillPassesPageTest, TheStyleAndTheFillSwitchEnableTheControls)
{
    struct Case
    {
        FillStyle style;
        bool fillOn;
        bool spacing, overlap, link, regions, styleButton, endOverlap, sideOverlap;
        UINT picture;
    };
    // The last row repeats LocalZZ with the fill off, where the style no longer matters and the
    // listed controls are disabled.
    Case const cases[] = {
        {FillStyle::RapidZZ, true, false, true, true, false, true, true, false, 18142},
        {FillStyle::OneWay, true, false, true, false, false, false, true, false, 18141},
        {FillStyle::FeedZZ, true, false, true, true, false, true, true, false, 18144},
        {FillStyle::LocalZZ, true, false, true, false, true, true, true, false, 18145},
        {FillStyle::RapidZZRegions, true, false, true, false, true, true, true, false, 18143},
        {FillStyle::SparseZZ, true, true, false, false, false, true, true, false, 18122},
        {FillStyle::LocalZZ, false, false, false, false, false, false, false, false, 18024},
    };
    for (Case const& c : cases)
    {
        // Multiplying by ten leaves the last digit for the switch, so the two LocalZZ rows get
        // different traces.
        SCOPED_TRACE(static_cast<int>(c.style) * 10 + c.fillOn);
        fill.SetStyle(c.style);
        fill.SetDoToolpath(c.fillOn);
        FillPassesPropPage page(7400, fill, spiral, op);
        std::function<bool(int)> enabled = [&](int id) { return ControlState(page, id).enabled; };
        bool ok = false;
        bool regionsVisible = true;
        std::vector<int> otherEnabled;
        UINT picture = 0;
        user.Do(
            [&](HWND)
            {
                // Seven checks are folded into one flag, so a failure names the row by its trace
                // but not the control.
                ok = enabled(18292) == c.spacing && enabled(18291) == c.overlap && enabled(18289) == c.link &&
                     enabled(18290) == c.regions && enabled(18288) == c.styleButton &&
                     enabled(18294) == c.endOverlap && enabled(18295) == c.sideOverlap;
                regionsVisible = ControlState(page, 18290).visible;
                // Gathers the controls whose state does not depend on the style. The last four
                // belong to the spiral, which is off here, so they stay disabled; 18293 stays
                // enabled even for SparseZZ, which disables 18291.
                for (int id : {18287, 18293, 18296, 18297, 18298, 18273, 32776, 32777, 32778})
                    if (enabled(id))
                        otherEnabled.push_back(id);
                picture = static_cast<UIPNGImage*>(page.GetDlgItem(18316))->ImageId();
            });
        RunPages({&page}, IDCANCEL);

        EXPECT_TRUE(ok);
        // The regions box stays hidden in these rows, even for LocalZZ and RapidZZRegions, where
        // it is enabled.
        EXPECT_FALSE(regionsVisible);
        EXPECT_EQ(picture, c.picture);
        if (c.fillOn)
            EXPECT_EQ(otherEnabled, (std::vector<int>{18287, 18293, 18296, 18297, 18298}));
        else
            EXPECT_TRUE(otherEnabled.empty());
    }
}

TEST_F(FillPassesPageTest, SwitchingTheFillOffStoresItAndDisablesAllButTheSwitch)
{
    FillPassesPropPage page(7400, fill, spiral, op);
    // Both start opposite to the expected result, so a step that never ran would fail the test.
    bool comboEnabled = true, switchEnabled = false;
    user.Press(18024);
    user.Do(
        [&](HWND)
        {
            comboEnabled = ControlState(page, 18287).enabled;
            switchEnabled = ControlState(page, 18024).enabled;
        });
    // Cancelled, so the switch found off below was stored by the press itself.
    RunPages({&page}, IDCANCEL);

    EXPECT_FALSE(comboEnabled);
    EXPECT_TRUE(switchEnabled);
    EXPECT_FALSE(fill.DoToolpath());
}

TEST_F(FillPassesPageTest, TheSpiralsDirectionAndPassOrderFollowTheirControls)
{
    spiral.SetDoToolpath(true);
    // Starts opposite to the direction chosen later, so a press on the clockwise radio that had no
    // effect would show.
    spiral.SetDirection(ProfileDirection::CounterClockwise);
    FillPassesPropPage page(7400, fill, spiral, op);
    int radioShown = -1;
    bool radiosEnabledBefore = true, radiosEnabledAfter = false;
    user.Do(
        [&](HWND)
        {
            radioShown = ControlState(page, 32778).checked;
            radiosEnabledBefore = ControlState(page, 32777).enabled;
        });
    // Has to come before the press on 32777: the direction radios are disabled until the passes
    // share one direction.
    user.Press(32776);
    user.Do([&](HWND) { radiosEnabledAfter = ControlState(page, 32777).enabled; });
    user.Press(18273);
    user.Press(32777);
    RunPages({&page});

    EXPECT_EQ(radioShown, BST_CHECKED);
    EXPECT_FALSE(radiosEnabledBefore);
    EXPECT_TRUE(radiosEnabledAfter);
    EXPECT_EQ(spiral.Direction(), ProfileDirection::Clockwise);
    EXPECT_TRUE(spiral.makePassesSameDirection);
    EXPECT_TRUE(spiral.makePassesInsideOut);
}
} // namespace
