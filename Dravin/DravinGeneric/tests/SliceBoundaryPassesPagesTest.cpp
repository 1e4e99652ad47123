/*
 * Drives the boundary passes pages on template 7326 and checks when and in what form their
 * controls reach the boundary and spiral parameters. Each test sets the parameters, builds a page
 * on them, queues the user's steps and runs the page, reading controls in steps while it is open.
 * The parameters belong to the fixture and are shared by all the cases of a test, so each case
 * first sets again the values it depends on. Where the page is closed with IDCANCEL, the values
 * seen were stored by the controls' own handlers.
 */
#include "Dravin/DravinGeneric/pages/SliceBoundaryPassesPropPages.h"

#include "Dravin/DravinGeneric/tests/PageTestSupport.h"
#include "Dravin/DravinGeneric/tests/SliceParamsFixtures.h"
#include "platform/host/sdk/Messages.h"
#include "platform/win/KeyState.h"

#include <gtest/gtest.h>

namespace
{
class SliceBoundaryPassesPagesTest : public PageTest
{
protected:
    PagePlanarParams params;
};

// The planar page with its protected steps opened for the tests.
class OpenBoundaryPage : public PlanarSliceBoundaryPassesPropPage
{
public:
    // Makes EnableCtrls and the picture reachable, so that tests can call the one directly and ask
    // the other for its image.
    OpenBoundaryPage(BoundaryToolpathParams& boundary, SpiralToolpathParams& spiral)
        : PlanarSliceBoundaryPassesPropPage(7326, boundary, spiral)
    {
    }
    using SliceBoundaryPassesPropPage::EnableCtrls;
    UIPNGImage& Picture() { return m_picture; }
};
} // namespace

TEST_F(SliceBoundaryPassesPagesTest, OverlapsAndTheStartStopOverlapAreStoredWithinTheirRanges)
{
    struct Case
    {
        const wchar_t* overlap;
        const wchar_t* maxOverlap;
        const wchar_t* startStop;
        double storedOverlap, storedMax, storedStartStop;
    };
    // The stored maximum never ends below the overlap: 60 with a maximum of 40 gives 60 and 60. In
    // the second row -1001 is refused and the start-stop overlap keeps its 10, while -500 is
    // accepted. In the third 99.95 is refused, so the overlap stays 50 and lifts the typed maximum
    // of 30 to 50.
    Case const cases[] = {
        {L"60", L"40", L"-500", 60.0, 60.0, -500.0},
        {L"20", L"70", L"-1001", 20.0, 70.0, 10.0},
        {L"99.95", L"30", L"99.9", 50.0, 50.0, 99.9},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.storedOverlap);
        params.boundary.SetOverlapPercent(50.0, false);
        params.boundary.SetMaxOverlapPercent(50.0, false);
        params.boundary.SetStartStopOverlapPercent(10.0, false);
        params.boundary.Bead().width = 2.0;
        PlanarSliceBoundaryPassesPropPage page(7326, params.boundary, params.boundarySpiral);
        std::wstring overlapText;
        user.Type(18260, c.overlap);
        user.Type(18274, c.maxOverlap);
        user.Type(18275, c.startStop);
        // Leaves the last field typed into, so that its value is handled before the label is read.
        user.Focus(18259);
        user.Do([&](HWND) { overlapText = TextOf(page, 18373); });
        RunOnePage(page);
        EXPECT_NEAR(params.boundary.OverlapPercent(), c.storedOverlap, 1e-9);
        EXPECT_NEAR(params.boundary.MaxOverlapPercent(), c.storedMax, 1e-9);
        EXPECT_NEAR(params.boundary.GetStartStopOverlapPercent(), c.storedStartStop, 1e-9);
        // The label gives the overlap as a length as well: 60 % of the bead width 2.0 is 1.2 mm.
        // The exact comparison works because 60.0 comes unchanged from the table.
        if (c.storedOverlap == 60.0)
        {
            EXPECT_EQ(overlapText, L"% (1.2 mm)");
        }
    }
}

TEST_F(SliceBoundaryPassesPagesTest, TheSameDirectionBoxSwitchesTheDirectionButtonsAndIsStoredInBoth)
{
    // Both copies of the option start out true, so one that the press does not reach would show up
    // as still true.
    params.boundary.SetMakePassesSameDirection(true);
    params.boundarySpiral.makePassesSameDirection = true;
    PlanarSliceBoundaryPassesPropPage page(7326, params.boundary, params.boundarySpiral);
    // Each flag starts as the opposite of what is expected, so the test also fails if the steps
    // never run.
    bool enabledBefore = false, firstAfter = true, secondAfter = true;
    bool boundaryAfter = true, spiralAfter = true;
    user.Do([&](HWND) { enabledBefore = EnabledOf(page, 18475) && EnabledOf(page, 18476); });
    user.Press(32779);
    user.Do(
        [&](HWND)
        {
            firstAfter = EnabledOf(page, 18475);
            secondAfter = EnabledOf(page, 18476);
            // Read while the page is still open: the press itself must have stored the option in
            // both objects.
            boundaryAfter = params.boundary.MakePassesSameDirection();
            spiralAfter = params.boundarySpiral.makePassesSameDirection;
        });
    RunOnePage(page, IDCANCEL);

    EXPECT_TRUE(enabledBefore);
    EXPECT_FALSE(firstAfter);
    EXPECT_FALSE(secondAfter);
    EXPECT_FALSE(boundaryAfter);
    EXPECT_FALSE(spiralAfter);
}

TEST_F(SliceBoundaryPassesPagesTest, ThePatternPictureFollowsTheSpiralAndInsideOutBoxes)
{
    params.boundarySpiral.SetDoToolpath(true);
    params.boundary.SetInsideOutPasses(false);
    OpenBoundaryPage page(params.boundary, params.boundarySpiral);
    std::vector<UINT> pictures;
    // Only queues a step; the image id is read later, when the user's turn comes between the
    // presses queued around it.
    auto picture = [&] { user.Do([&](HWND) { pictures.push_back(page.Picture().ImageId()); }); };
    user.Press(18273); // inside out, with the spiral
    picture();
    user.Press(32775); // spiral off
    picture();
    user.Press(18273); // not inside out, no spiral
    picture();
    RunOnePage(page);

    // 18203 is inside out with the spiral, 18201 inside out without it, and 18200 neither of the
    // two.
    EXPECT_EQ(pictures, (std::vector<UINT>{18203, 18201, 18200}));
    EXPECT_FALSE(params.boundarySpiral.DoToolpath());
    EXPECT_FALSE(params.boundary.InsideOutPasses());
    EXPECT_TRUE(page.Picture().Misses().empty());
}

TEST_F(SliceBoundaryPassesPagesTest, TheRadialPageShowsAndStoresTheDirectionInverted)
{
    struct Case
    {
        ProfileDirection stored;
        int press; // 0: none
        int checkedButton;
        ProfileDirection written;
    };
    // The first two rows press nothing and show that opening and closing the page keeps the
    // direction. The third finds 18475 checked and presses 18476, which turns CounterClockwise
    // into Clockwise.
    Case const cases[] = {
        {ProfileDirection::CounterClockwise, 0, 18475, ProfileDirection::CounterClockwise},
        {ProfileDirection::Clockwise, 0, 18476, ProfileDirection::Clockwise},
        {ProfileDirection::CounterClockwise, 18476, 18475, ProfileDirection::Clockwise},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.press);
        params.boundary.SetDirection(c.stored);
        // The direction buttons are enabled only while the passes share one direction; without
        // this the press in the third row would have no effect.
        params.boundary.SetMakePassesSameDirection(true);
        RadialSliceBoundaryPassesPropPage page(7326, params.boundary, params.boundarySpiral);
        int checked = 0;
        // Queued before the press, so checked holds the button that was set when the page opened.
        user.Do(
            [&](HWND)
            {
                for (int id : {18475, 18476})
                    if (CheckOf(page, id) == BST_CHECKED)
                        checked = id;
            });
        if (c.press)
            user.Press(c.press);
        RunOnePage(page);
        EXPECT_EQ(checked, c.checkedButton);
        EXPECT_EQ(params.boundary.Direction(), c.written);
    }
}

TEST_F(SliceBoundaryPassesPagesTest, SwitchingThePassesOffWithTheSpiralOnWarnsAndTurnsTheSpiralOff)
{
    struct Case
    {
        bool spiral;
        int enable;
        std::size_t warnings;
        bool spiralAfter;
        bool boxEnabled;
    };
    // Only switching off with the spiral on warns, and it does so once. With the spiral already
    // off there is nothing to report, and switching on changes neither the spiral nor its box.
    for (Case c : {Case{true, 0, 1, false, false}, Case{false, 0, 0, false, false}, Case{true, 1, 0, true, true}})
    {
        SCOPED_TRACE(testing::Message() << c.spiral << c.enable);
        // The host's record outlives a page, so without this the warning of the first case would
        // be counted in the later ones.
        hostsdk::ClearHostCalls();
        params.boundarySpiral.SetDoToolpath(c.spiral);
        OpenBoundaryPage page(params.boundary, params.boundarySpiral);
        bool spiralAfter = !c.spiralAfter, boxEnabled = !c.boxEnabled, fieldsEnabled = true;
        std::vector<hostsdk::HostCall> warnings;
        user.Do(
            [&](HWND)
            {
                page.EnableSpiralCtrl(c.enable);
                page.EnableCtrls(c.enable);
                spiralAfter = params.boundarySpiral.DoToolpath();
                boxEnabled = EnabledOf(page, 32775);
                // With the passes off both controls must be disabled for this to be false; with
                // them on, one enabled control is enough.
                fieldsEnabled = EnabledOf(page, 18259) || EnabledOf(page, 18475);
                warnings = hostsdk::HostCalls(L"post_warning");
            });
        RunOnePage(page, IDCANCEL);
        // Stops before warnings[0] is read if the number of warnings is wrong.
        ASSERT_EQ(warnings.size(), c.warnings);
        if (c.warnings)
        {
            EXPECT_EQ(warnings[0].values.at(0), 327.0);
        }
        EXPECT_EQ(spiralAfter, c.spiralAfter);
        EXPECT_EQ(boxEnabled, c.boxEnabled);
        EXPECT_EQ(fieldsEnabled, c.enable != 0);
    }
}

TEST_F(SliceBoundaryPassesPagesTest, EnterInAnOverlapFieldAppliesItAndTheTooltipsExplainTheBoxes)
{
    params.boundary.Bead().width = 2.0;
    params.boundary.SetOverlapPercent(50.0, false);
    PlanarSliceBoundaryPassesPropPage page(7326, params.boundary, params.boundarySpiral);
    user.Type(18260, L"25");
    // Return applies the field at once: 25 % of the width 2.0 is 0.5 mm, and both the parameter
    // and the label show it before the page is cancelled.
    user.Key(VK_RETURN);
    double stored = 0.0;
    std::wstring text;
    user.Do(
        [&](HWND)
        {
            stored = params.boundary.OverlapPercent();
            text = TextOf(page, 18373);
        });
    RunOnePage(page, IDCANCEL);

    EXPECT_NEAR(stored, 25.0, 1e-9);
    EXPECT_EQ(text, L"% (0.5 mm)");
    std::vector<std::pair<int, UINT>> tools;
    // The page object outlives its window, so the tools can still be listed here. They are
    // compared in the order they were added.
    for (CToolTipCtrl::Tool const& tool : page.ToolTip().Tools())
        tools.emplace_back(tool.controlId, tool.textId);
    EXPECT_EQ(tools, (std::vector<std::pair<int, UINT>>{{18273, 146}, {32779, 178}, {18689, 180}}));
}
