/*
 * Runs a void section on a host page with scripted user input and checks both directions of its
 * mapping: what the controls show for given parameters, and what the parameters hold once the page
 * has run. Each test prepares voids first, then builds the section and the page, queues the user's
 * steps and plays them with RunPage, so the captured values are filled only during that call.
 * Where the page has to react to clicks or to a field losing the focus, RouteVoidHandlers connects
 * those messages to the section.
 */
#include "Dravin/DravinGeneric/sections/VoidPPSection.h"

#include "Baskel/Strategies/VoidToolpathParams.h"
#include "Dravin/DravinGeneric/tests/PageTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class VoidSectionTest : public PageTest
{
protected:
    VoidSectionTest() : voids(true, controller) {}
    // Fresh for each test, since gtest builds a new fixture every time, but shared by the passes
    // of a loop within one test. Loops therefore set the values they depend on at the top of each
    // pass.
    VoidToolpathParams voids;
};

// The page's handlers of the section: the check boxes are stored first, as the voids page does.
void RouteVoidHandlers(SectionHostPage& page, VoidPPSection& section)
{
    page.On(18024, BN_CLICKED,
            [&]
            {
                page.UpdateData(TRUE);
                section.OnBnClickedDetectVoidsCb();
            });
    page.On(18309, BN_CLICKED,
            [&]
            {
                page.UpdateData(TRUE);
                section.OnBnClickedDetectLongnarrowCb();
            });
    page.On(18311, EN_KILLFOCUS,
            [&]
            {
                page.UpdateData(TRUE);
                section.OnEnKillFocusOverlapEd();
            });
}
} // namespace

TEST_F(VoidSectionTest, TheOverlapIsShownWithinItsBoundsAndTheRemainingWidthFollowsTheField)
{
    struct Case
    {
        double storedRatio;
        std::wstring shown;
        double written; // percent
    };
    // With true as second argument the value is a ratio, so 0.25 is shown as 25. A ratio of 0.6
    // would be 60 percent and is held at 49.99, and 0 is raised to 0.005. The bounded value is
    // also written back, although nothing is typed.
    Case const cases[] = {{0.6, L"49.99", 49.99}, {0.0, L"0.005", 0.005}, {0.25, L"25", 25.0}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.storedRatio);
        voids.Bead().width = 2.0;
        voids.SetDoToolpath(true);
        ASSERT_TRUE(voids.SetOverlapPercent(c.storedRatio, true));
        VoidPPSection section(voids);
        SectionHostPage page(7322, {&section});
        std::wstring shown, remaining, overlapText;
        user.Do(
            [&](HWND)
            {
                shown = TextOf(page, 18311);
                remaining = TextOf(page, 18204);
                overlapText = TextOf(page, 18344);
            });
        RunPage(page);
        EXPECT_EQ(shown, c.shown);
        EXPECT_NEAR(voids.OverlapPercent(), c.written, 1e-9);
        // At a width of 2 mm the overlap is 2 * 0.25 = 0.5 mm. It counts twice, so 2 - 2 * 0.5 = 1
        // mm remains.
        if (c.storedRatio == 0.25)
        {
            EXPECT_EQ(remaining, L"1 mm");
            EXPECT_EQ(overlapText, L"% (0.5 mm)");
        }
    }
}

TEST_F(VoidSectionTest, LeavingTheOverlapRefreshesTheTextsFromTheFieldsButTheOverlapDistanceFromTheParameters)
{
    voids.Bead().width = 2.0;
    voids.SetDoToolpath(true);
    voids.SetOverlapPercent(0.25, true);
    voids.SetExtensionOverlapPercent(50.0);
    VoidPPSection section(voids);
    SectionHostPage page(7322, {&section});
    RouteVoidHandlers(page, section);
    // 18312 is filled before 18311, and the focus then moves to 18308, so 18311 loses the focus
    // when both new values are in the fields. Only that loss is routed to a refresh of the texts.
    user.Type(18312, L"10");
    user.Type(18311, L"40");
    user.Focus(18308);
    std::wstring overlapText, extensionText, remaining;
    user.Do(
        [&](HWND)
        {
            overlapText = TextOf(page, 18344);
            extensionText = TextOf(page, 18345);
            remaining = TextOf(page, 18204);
        });
    RunPage(page, IDCANCEL);

    // The distance still uses the stored 25 percent, 2 * 0.25 = 0.5 mm, and not the typed 40. The
    // other two use the fields: 2 * 0.1 = 0.2 mm, and 2 - 2 * 0.8 = 0.4 mm.
    EXPECT_EQ(overlapText, L"% (0.5 mm)");
    EXPECT_EQ(extensionText, L"% (0.2 mm)");
    EXPECT_EQ(remaining, L"0.4 mm");
}

TEST_F(VoidSectionTest, DetectionOffDisablesEveryFieldAndShowsTheNoVoidPictureEitherWay)
{
    for (bool longNarrow : {false, true})
    {
        SCOPED_TRACE(longNarrow);
        voids.SetDoToolpath(true);
        voids.SetDetectLongNarrow(longNarrow);
        VoidPPSection section(voids);
        SectionHostPage page(7322, {&section});
        RouteVoidHandlers(page, section);
        // anyEnabled starts as true so that the test fails if the inspecting step is not run.
        bool anyEnabled = true, longNarrowFieldBefore = false;
        UINT pictureOff = 0, pictureOn = 0;
        user.Do([&](HWND) { longNarrowFieldBefore = EnabledOf(page, 18310); });
        user.Press(18024);
        user.Do(
            [&](HWND)
            {
                anyEnabled = false;
                for (int id : {18308, 18309, 18310, 18311, 18312, 18313})
                    anyEnabled = anyEnabled || EnabledOf(page, id);
                pictureOff = page.picture.ImageId();
            });
        user.Press(18024);
        user.Do([&](HWND) { pictureOn = page.picture.ImageId(); });
        RunPage(page);

        EXPECT_EQ(longNarrowFieldBefore, longNarrow);
        EXPECT_FALSE(anyEnabled);
        EXPECT_EQ(pictureOff, 18161u);
        EXPECT_EQ(pictureOn, longNarrow ? 18164u : 18162u);
        EXPECT_TRUE(voids.DoToolpath());
        EXPECT_TRUE(page.picture.Misses().empty());
    }
}

TEST_F(VoidSectionTest, ATemplateWithoutTheOptionalFieldsStillWritesTheirMappedValues)
{
    voids.SetDoToolpath(true);
    voids.SetOverlapPercent(0.75, true);
    voids.SetExtensionOverlapPercent(30.0);
    voids.SetMinimumPassLength(4.0);
    voids.SetMinVoidLength(2.0);
    VoidPPSection section(voids);
    SectionHostPage page(7323, {&section});
    user.Type(18308, L"3");
    user.Press(18024);
    RunPage(page);

    EXPECT_FALSE(voids.DoToolpath());
    EXPECT_EQ(voids.MinVoidLength(), 3.0);
    // Nothing is typed for the overlap, yet it passes through the bounds on the way back: the
    // stored 75 percent becomes 49.99, while the 30 percent and the length of 4 lie within theirs.
    EXPECT_NEAR(voids.OverlapPercent(), 49.99, 1e-9) << "the mapped value, kept within the field's bounds";
    EXPECT_NEAR(voids.ExtensionOverlapPercent(), 30.0, 1e-9);
    EXPECT_EQ(voids.MinimumPassLength(), 4.0);
}
