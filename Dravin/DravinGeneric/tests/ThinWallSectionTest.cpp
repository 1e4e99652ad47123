/*
 * Drives a ThinWallPPSection hosted on a plain page and checks what it shows and what it writes
 * back to its parameters. A test fills walls, builds the section on it, then the page on the
 * section, and queues user steps before RunPage plays them. What the controls show is copied into
 * locals inside those steps, while the page is open, and is checked together with the stored
 * values once RunPage has returned. Click and focus handlers have to be routed by hand before the
 * run.
 */
#include "Dravin/DravinGeneric/sections/ThinWallPPSection.h"

#include "Baskel/Strategies/ThinWall/ThinWallToolpathParams.h"
#include "Dravin/DravinGeneric/tests/PageTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Controls that follow the on/off box 18278: disabled while it is off, enabled once it is on. The
// box itself and the units text 18390 are left out.
constexpr int kThinWallDependents[] = {18284, 18285, 18401, 18280, 18281, 18282, 18283, 18388, 18389, 18463};

// Keeps walls as a fixture member, so it outlives the section and page that a test declares as
// locals and can still be read after the run.
class ThinWallSectionTest : public PageTest
{
protected:
    ThinWallSectionTest() : walls(true, controller) {}
    // The lambdas refer to section itself, so it has to stay alive until the page has run. Tests
    // that press or focus one of these controls call this before RunPage; the others do without
    // it.
    void RouteThinWallHandlers(SectionHostPage& page, ThinWallPPSection& section)
    {
        page.On(18278, BN_CLICKED, [&] { section.OnBnClickedDoThinWallCb(); });
        page.On(18284, BN_CLICKED, [&] { section.OnBnClickedAutocalcCb(); });
        page.On(18285, BN_CLICKED, [&] { section.OnBnClickedEqlToBwCb(); });
        page.On(18463, BN_CLICKED, [&] { section.OnBnClickedZigZagCB(); });
        page.On(18401, EN_SETFOCUS, [&] { section.OnEnSetFocusWallThicknessEd(); });
    }
    ThinWallToolpathParams walls;
};
} // namespace

TEST_F(ThinWallSectionTest, ZeroThicknessesBecomeTheSmallestUsefulOne)
{
    walls.SetDoToolpath(true);
    walls.SetAutoCalcThickness(false);
    walls.SetMaxThicknessEqualsBeadWidth(false);
    walls.SetMaxThinWallThickness(0.0);
    walls.SetMaxThicknessForSinglePass(0.0);
    ThinWallPPSection section(walls);
    SectionHostPage page(7321, {&section});
    std::wstring thickness, singlePass, units;
    user.Do(
        [&](HWND)
        {
            thickness = TextOf(page, 18401);
            singlePass = TextOf(page, 18280);
            units = TextOf(page, 18390);
        });
    RunPage(page);

    EXPECT_EQ(thickness, L"0.01");
    EXPECT_EQ(singlePass, L"0.01");
    EXPECT_EQ(units, L"mm");
    // Nothing was typed: running the page is enough to replace the stored 0.0 with 0.01.
    EXPECT_EQ(walls.MaxThinWallThickness(), 0.01);
    EXPECT_EQ(walls.MaxThicknessForSinglePass(), 0.01);
}

TEST_F(ThinWallSectionTest, TheOnOffBoxAndTheAutomaticAlternativesEnableAndHideTheFields)
{
    walls.SetDoToolpath(false);
    walls.SetAutoCalcThickness(false);
    walls.SetMaxThicknessEqualsBeadWidth(false);
    ThinWallPPSection section(walls);
    SectionHostPage page(7321, {&section});
    RouteThinWallHandlers(page, section);
    // Starts at the failing value, so the test cannot pass if the step never runs. The four flags
    // for the last look start the same way.
    bool anyEnabledWhenOff = true;
    std::vector<bool> enabledWhenOn;
    bool thicknessEnabled = true, thicknessVisible = true, singleEnabled = true, singleVisible = true;
    user.Do(
        [&](HWND)
        {
            anyEnabledWhenOff = false;
            for (int id : kThinWallDependents)
                anyEnabledWhenOff = anyEnabledWhenOff || EnabledOf(page, id);
        });
    user.Press(18278);
    user.Do(
        [&](HWND)
        {
            for (int id : kThinWallDependents)
                enabledWhenOn.push_back(EnabledOf(page, id));
        });
    user.Press(18284);
    user.Press(18285);
    // Both boxes have been pressed by now, so these flags show their joint effect.
    user.Do(
        [&](HWND)
        {
            thicknessEnabled = EnabledOf(page, 18401);
            thicknessVisible = VisibleOf(page, 18401);
            singleEnabled = EnabledOf(page, 18280);
            singleVisible = VisibleOf(page, 18280);
        });
    RunPage(page);

    EXPECT_FALSE(anyEnabledWhenOff);
    // Comparing whole vectors checks the length too: ten entries, one for each control in the
    // list.
    EXPECT_EQ(enabledWhenOn, std::vector<bool>(std::size(kThinWallDependents), true));
    EXPECT_FALSE(thicknessEnabled);
    EXPECT_FALSE(thicknessVisible);
    EXPECT_FALSE(singleEnabled);
    EXPECT_FALSE(singleVisible);
    EXPECT_TRUE(walls.DoToolpath());
    EXPECT_TRUE(walls.AutoCalcThickness());
    EXPECT_TRUE(walls.MaxThicknessEqualsBeadWidth());
}

TEST_F(ThinWallSectionTest, TheFilteringToleranceIsBoundByTheBeadWidth)
{
    walls.SetDoToolpath(true);
    walls.Bead().width = 3.0;
    walls.SetFilteringTolerance(0.5);
    struct Case
    {
        const wchar_t* typed;
        double stored;
    };
    // The upper bound is inclusive: with a bead width of 3.0, typing 3 is stored, while 3.5 is
    // refused and the earlier 0.5 stays. 0.00005 is not taken either, so small values have a limit
    // too.
    for (Case c : {Case{L"3.5", 0.5}, Case{L"3", 3.0}, Case{L"0.00005", 0.5}})
    {
        SCOPED_TRACE(c.stored);
        // walls is shared by the cases; without this the third one would start from the 3.0 that
        // the second one stored.
        walls.SetFilteringTolerance(0.5);
        ThinWallPPSection section(walls);
        SectionHostPage page(7321, {&section});
        user.Type(18388, c.typed);
        RunPage(page);
        EXPECT_EQ(walls.FilteringTol(), c.stored);
    }
}

TEST_F(ThinWallSectionTest, TheZigZagStateStartsFromTheStoredFlagThoughTheBoxShowsUnchecked)
{
    struct Case
    {
        bool stored;
        bool click;
        bool written;
    };
    // A click flips the state taken from the stored flag, not the one the box shows: stored true,
    // shown unchecked, becomes false after one click. Without a click the flag comes back
    // unchanged.
    for (Case c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}, Case{false, true, true}})
    {
        SCOPED_TRACE(testing::Message() << c.stored << c.click);
        walls.SetDoToolpath(true);
        walls.m_zigZagThinWall = c.stored;
        ThinWallPPSection section(walls);
        SectionHostPage page(7321, {&section});
        RouteThinWallHandlers(page, section);
        int shown = -1;
        // Queued ahead of the click, so it sees the box as first opened. The initial -1 is not
        // BST_UNCHECKED and exposes a step that did not run.
        user.Do([&](HWND) { shown = CheckOf(page, 18463); });
        if (c.click)
            user.Press(18463);
        RunPage(page);
        EXPECT_EQ(shown, BST_UNCHECKED);
        EXPECT_EQ(walls.m_zigZagThinWall, c.written);
    }
}

TEST_F(ThinWallSectionTest, TooltipsExplainTheFieldsUnlessTheyCannotBeMade)
{
    for (bool fail : {false, true})
    {
        SCOPED_TRACE(fail);
        walls.SetDoToolpath(true);
        walls.SetAutoCalcThickness(false);
        ThinWallPPSection section(walls);
        SectionHostPage page(7321, {&section});
        RouteThinWallHandlers(page, section);
        // Has to be set before the run, because the tooltips are made while the page runs.
        uistub::FailToolTips(fail);
        UINT picture = 0;
        user.Focus(18401);
        user.Do([&](HWND) { picture = page.picture.ImageId(); });
        RunPage(page);
        // The switch is not tied to this page, so it is turned off before anything else can create
        // tooltips.
        uistub::FailToolTips(false);

        // The picture follows the focus through the routed handler, whether or not the tooltips
        // could be made.
        EXPECT_EQ(picture, 18134u);
        EXPECT_EQ(section.ToolTipsCreated(), !fail);
        if (fail)
        {
            EXPECT_EQ(section.ToolTip().GetToolCount(), 0);
            continue;
        }
        std::vector<std::pair<int, UINT>> tools;
        for (CToolTipCtrl::Tool const& tool : section.ToolTip().Tools())
        {
            tools.emplace_back(tool.controlId, tool.textId);
            EXPECT_FALSE(tool.text.empty()) << tool.textId;
        }
        // Order counts in this comparison. Eight of the ten dependent controls have a tip; the
        // boxes 18285 and 18463 have none.
        EXPECT_EQ(tools, (std::vector<std::pair<int, UINT>>{{18401, 243},
                                                              {18281, 244},
                                                              {18282, 245},
                                                              {18283, 246},
                                                              {18280, 281},
                                                              {18284, 285},
                                                              {18388, 225},
                                                              {18389, 222}}));
        EXPECT_EQ(section.ToolTip().GetMaxTipWidth(), 400);
        EXPECT_EQ(section.ToolTip().GetDelayTime(TTDT_AUTOPOP), 24464);
        EXPECT_TRUE(section.ToolTip().IsActive());
        // The message goes to the section directly, without the page. The single relayed entry
        // shows that it was passed on to the tooltip.
        MSG message{};
        message.message = WM_LBUTTONDOWN;
        EXPECT_TRUE(section.PreTranslateMessage(&message));
        EXPECT_EQ(section.ToolTip().Relayed().size(), 1u);
    }
}
