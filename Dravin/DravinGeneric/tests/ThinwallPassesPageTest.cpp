/*
 * Runs the complete thin wall property page on stored parameters and checks how clicks, typed
 * values and focus changes show up in the controls and in params. Steps are queued on user first,
 * RunOnePage then plays them on the open page, and the locals they filled are compared afterwards.
 * No handlers are routed here, since the page handles its own messages. In the looping tests
 * params lives on from case to case, so each pass sets the values it depends on before it builds
 * the page.
 */
#include "Dravin/DravinGeneric/pages/ThinwallPassesPropPage.h"

#include "Dravin/DravinGeneric/tests/OperationPageTestSupport.h"
#include "platform/win/KeyState.h"

#include <gtest/gtest.h>

namespace
{
class ThinwallPassesPageTest : public OperationPageTest
{
protected:
    PagePlanarParams params;
};

// Opens m_picture to the test; construction is inherited unchanged.
class PicturedThinwallPage : public ThinwallPassesPropPage
{
public:
    using ThinwallPassesPropPage::ThinwallPassesPropPage;
    UIPNGImage& Picture() { return m_picture; }
};

// Tells the page that a field lost the focus, in the form an edit control uses: the id in the low
// word, EN_KILLFOCUS in the high word and the edit's handle in lParam. SendMessageW returns after
// the handler has finished, so the caller can read the results at once. The page window must
// exist, so this belongs inside a user step.
void LeaveThinwallField(CWnd& page, int id)
{
    HWND edit = ::GetDlgItem(page.m_hWnd, id);
    ::SendMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), EN_KILLFOCUS),
                   reinterpret_cast<LPARAM>(edit));
}
} // namespace

TEST_F(ThinwallPassesPageTest, TheOverlapFieldsFollowTheThinWallBoxAfterOpeningAndEachClick)
{
    for (bool stored : {false, true})
    {
        SCOPED_TRACE(stored);
        params.thinWall.SetDoToolpath(stored);
        ThinwallPassesPropPage page(kThinwallPassesTemplate, params.thinWall);
        std::vector<bool> overlap, startStop;
        // Queues one reading of both fields; the vectors grow in the order of the calls.
        auto look = [&]
        {
            user.Do(
                [&](HWND)
                {
                    overlap.push_back(EnabledOf(page, 18260));
                    startStop.push_back(EnabledOf(page, 18275));
                });
        };
        look();
        user.Press(18278);
        look();
        user.Press(18278);
        look();
        RunOnePage(page);
        // The state on opening, after one click and after two. Stored false gives false, true,
        // false, and the second click brings the parameter back to where it began.
        std::vector<bool> const expected{stored, !stored, stored};
        EXPECT_EQ(overlap, expected);
        EXPECT_EQ(startStop, expected);
        EXPECT_EQ(params.thinWall.DoToolpath(), stored);
    }
}

TEST_F(ThinwallPassesPageTest, TheStartStopOverlapReachesOneHundredPercentAndEnterAndEscapeKeepThePageOpen)
{
    struct Case
    {
        const wchar_t* startStop;
        const wchar_t* overlap;
        double storedStartStop, storedOverlap;
    };
    // The start/stop overlap still accepts 100 and also takes -1000. In the second row neither
    // 100.5 nor 99.95 is taken, so the 10 and 25 set below remain.
    Case const cases[] = {{L"100", L"40", 100.0, 40.0}, {L"100.5", L"99.95", 10.0, 25.0}, {L"-1000", L"0", -1000.0, 0.0}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.storedStartStop);
        params.thinWall.SetDoToolpath(true);
        params.thinWall.SetStartStopOverlapPercent(10.0, false);
        params.thinWall.SetOverlapPercent(25.0, false);
        ThinwallPassesPropPage page(kThinwallPassesTemplate, params.thinWall);
        user.Type(18275, c.startStop);
        user.Type(18260, c.overlap);
        // A standard dialog treats Enter as OK and Escape as Cancel, and either would close it.
        // Both keys come before the look at the window, so open reports what they did.
        user.Key(VK_RETURN);
        user.Key(VK_ESCAPE);
        bool open = false;
        user.Do([&](HWND dialog) { open = ::IsWindow(dialog) != FALSE; });
        RunOnePage(page);
        EXPECT_TRUE(open);
        EXPECT_NEAR(params.thinWall.GetStartStopOverlapPercent(), c.storedStartStop, 1e-9);
        EXPECT_NEAR(params.thinWall.OverlapPercent(), c.storedOverlap, 1e-9);
    }
}

TEST_F(ThinwallPassesPageTest, LeavingTheSinglePassWidthStoresItAndRemembersOnlyAWidthOfTheUsersOwn)
{
    struct Case
    {
        bool equalsBeadWidth;
        double remembered;
    };
    // Both cases store the typed 5. With the width tied to the bead, 5 is not remembered and the
    // 2.0 from opening stays; otherwise 5 is remembered too.
    for (Case c : {Case{false, 5.0}, Case{true, 2.0}})
    {
        SCOPED_TRACE(c.equalsBeadWidth);
        params.thinWall.SetDoToolpath(true);
        params.thinWall.SetMaxThicknessEqualsBeadWidth(c.equalsBeadWidth);
        params.thinWall.SetMaxThicknessForSinglePass(2.0);
        ThinwallPassesPropPage page(kThinwallPassesTemplate, params.thinWall);
        double stored = 0.0, remembered = 0.0;
        user.Do(
            [&](HWND)
            {
                ::SetWindowTextW(::GetDlgItem(page.m_hWnd, 18280), L"5");
                LeaveThinwallField(page, 18280);
                stored = params.thinWall.MaxThicknessForSinglePass();
                remembered = page.Section().RememberedSinglePassWidth();
            });
        // The values were read inside the step, so they come from leaving the field and not from
        // closing the page.
        RunOnePage(page, IDCANCEL);
        EXPECT_EQ(stored, 5.0);
        EXPECT_EQ(remembered, c.remembered);
    }
}

TEST_F(ThinwallPassesPageTest, TheZigZagBoxLeavesTheStoredFlag)
{
    for (bool stored : {false, true})
    {
        SCOPED_TRACE(stored);
        params.thinWall.SetDoToolpath(true);
        params.thinWall.m_zigZagThinWall = stored;
        ThinwallPassesPropPage page(kThinwallPassesTemplate, params.thinWall);
        user.Press(18463);
        // The flag survives the click on its own box, this store and the end of the run, for
        // either starting value.
        user.Press(18284); // another box stores the page
        RunOnePage(page);
        EXPECT_EQ(params.thinWall.ZigZagThinWall(), stored);
    }
}

TEST_F(ThinwallPassesPageTest, FocusedFieldsShowTheirPictures)
{
    params.thinWall.SetDoToolpath(true);
    params.thinWall.SetAutoCalcThickness(false);
    PicturedThinwallPage page(kThinwallPassesTemplate, params.thinWall);
    std::vector<UINT> pictures;
    for (int id : {18260, 18275, 18276, 18277, 18401, 18281})
    {
        user.Focus(id);
        // Read straight after each focus, before the next one changes the picture, so the list
        // pairs with the ids by position: 18260 gives 18026, 18281 gives 18133.
        user.Do([&](HWND) { pictures.push_back(page.Picture().ImageId()); });
    }
    RunOnePage(page);
    EXPECT_EQ(pictures, (std::vector<UINT>{18026, 18054, 18028, 18029, 18134, 18133}));
    EXPECT_TRUE(page.Picture().Misses().empty());
}
