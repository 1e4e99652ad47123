/*
 * Runs a toolpath property page under scripted input and checks what reaches the engine parameters
 * and the operation. Each test builds an operation, a plane section and a page on shared
 * parameters, then queues steps on `user`; they are played in order once RunOnePage opens the
 * page. What can be seen only while the page is open is copied into locals by `Do` steps and
 * compared afterwards. Closing with IDCANCEL skips the final commit.
 */
#include "Dravin/DravinGeneric/pages/ToolpathPropPage.h"

#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/sections/PlaneSections.h"
#include "Dravin/DravinGeneric/tests/PageTestSupport.h"
#include "MCTivu/PlanesAndViews.h"
#include "platform/host/sdk/PlanesComboBox.h"
#include "platform/win/KeyState.h"

#include <gtest/gtest.h>

namespace
{
// A toolpath page of the base's own retract rules (or those a test offers), committed at every store.
class CommonToolpathPage : public ToolpathPropPage
{
public:
    CommonToolpathPage(MCAMOp& op, ToolpathEngineParams& params, PlanePPSection& plane)
        : ToolpathPropPage(7320, op, params, plane)
    {
    }
    // The rules are loaded before `offered` is filled, because the default comes from their texts,
    // and m_retractRules is set before SetRetractControl, which fills the drop-down from it.
    BOOL OnInitDialog() override
    {
        BOOL const result = ToolpathPropPage::OnInitDialog();
        LoadRetractRules();
        // An empty list means every rule that has a text, so a test cannot use it to ask for no
        // rules.
        if (offered.empty())
            for (auto const& [rule, text] : m_retractRuleTexts)
                offered.push_back(rule);
        m_retractRules = offered;
        SetRetractControl();
        return result;
    }
    void MapToParam() override
    {
        ToolpathPropPage::MapToParam();
        SetRetractParam();
    }
    UICombobox& Retract() { return m_retractRule; }
    UIPNGImage& Picture() { return m_picture; }

    // Rule numbers to list, in order; set them before the page opens, since OnInitDialog reads
    // them.
    std::vector<int> offered;
};

MCAMOp::OperationInfo CommonPageInfo()
{
    MCAMOp::OperationInfo info;
    info.name = L"Planar slice";
    info.planeId = 1;
    info.process = 3;
    info.strategy = 1;
    return info;
}

class ToolpathPropPageTest : public PageTest
{
protected:
    TestEngineParams engine;
};
} // namespace

TEST_F(ToolpathPropPageTest, TheApproachIsCutToTheClearanceAndTheClearanceSetsTheInitialHeight)
{
    engine.SetClearanceHeight(5.0);
    // An approach of 10 over a clearance of 5: the page cuts it to 5, and 5 stays stored even
    // after the clearance grows to 7. If 10 were not accepted here there would be nothing to cut.
    ASSERT_TRUE(engine.SetApproachFeedLength(10.0));
    engine.SetInitialZHeight(1.0);
    MCAMOp op(CommonPageInfo(), engine);
    PlanePPSection plane(op, engine);
    CommonToolpathPage page(op, engine, plane);
    std::wstring shownApproach, shownUnits;
    user.Do(
        [&](HWND)
        {
            shownApproach = TextOf(page, ToolpathPropPage::kApproachEdit);
            shownUnits = TextOf(page, ToolpathPropPage::kClearanceUnits);
        });
    user.Type(ToolpathPropPage::kClearanceEdit, L"7");
    // Leaving the clearance field is what stores it. The next step reads the initial height while
    // the page is still open, so the 7 cannot come from the commit on closing.
    user.Focus(ToolpathPropPage::kCommentEdit);
    double initialAfterLeaving = 0.0;
    user.Do([&](HWND) { initialAfterLeaving = engine.InitialZHeight(); });
    user.Type(ToolpathPropPage::kCommentEdit, L"first try");
    RunOnePage(page);

    EXPECT_EQ(shownApproach, L"5");
    EXPECT_EQ(shownUnits, L"mm");
    EXPECT_EQ(initialAfterLeaving, 7.0);
    EXPECT_EQ(engine.ClearanceHeight(), 7.0);
    EXPECT_EQ(engine.InitialZHeight(), 7.0);
    EXPECT_EQ(engine.ApproachFeedLength(), 5.0);
    EXPECT_EQ(op.Comment(), L"first try");
    EXPECT_EQ(engine.comment, CString(L"first try"));
}

TEST_F(ToolpathPropPageTest, ValuesTheParametersRefuseAreNotStored)
{
    engine.SetLayerHeight(2.0);
    engine.SetChordTol(0.01);
    MCAMOp op(CommonPageInfo(), engine);
    PlanePPSection plane(op, engine);
    CommonToolpathPage page(op, engine, plane);
    user.Type(ToolpathPropPage::kLayerHeightEdit, L"-1");
    user.Type(ToolpathPropPage::kChordToleranceEdit, L"1e-9");
    // Unlike the two values above, a negative distance is accepted and stored as -3.
    user.Type(ToolpathPropPage::kCtwDistanceEdit, L"-3");
    // Buttons of a group have consecutive ids, so + 1 presses the second one.
    user.Press(ToolpathPropPage::kClearanceRadio + 1);
    user.Press(ToolpathPropPage::kLayerTimingRadio + 1);
    RunOnePage(page);

    EXPECT_EQ(engine.LayerHeight(), 2.0);
    EXPECT_EQ(engine.ChordTol(), 0.01);
    EXPECT_EQ(engine.CTWDistance(), -3.0);
    EXPECT_TRUE(engine.clearanceIsAbsolute);
    EXPECT_EQ(engine.LayerTimingType(), 1);
}

TEST_F(ToolpathPropPageTest, TheRetractDropDownListsTheOfferedRulesAndCommitsTheChosenOne)
{
    struct Case
    {
        const char* name;
        RetractRule stored;
        std::vector<int> offered;
        int forcedData; // -1: none; otherwise the selected item's data before the commit
        std::vector<std::wstring> rows;
        int selected;
        RetractRule committed;
    };
    std::wstring const off = L"Retract at the end of the toolpath only", slice = L"Retract after each layer",
                       rapid = L"Retract after every pass";
    // perRapid has row 2 and is kept. perSection has no row, so the selection falls back to row 0
    // and the commit writes off. With {0, 2, 1} the listing stops at 2, which has no text; 1 gets
    // no row and perSlice falls back too. In the last case the item's data is 2 at the commit,
    // which is not stored, so perSlice survives.
    Case const cases[] = {
        {"stored rule offered", RetractRule::perRapid, {}, -1, {off, slice, rapid}, 2, RetractRule::perRapid},
        {"rule 2 not offered", RetractRule::perSection, {}, -1, {off, slice, rapid}, 0, RetractRule::off},
        {"a rule without text ends the list", RetractRule::perSlice, {0, 2, 1}, -1, {off}, 0, RetractRule::off},
        {"data 2 keeps the rule", RetractRule::perSlice, {}, 2, {off, slice, rapid}, 1, RetractRule::perSlice},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one engine and each commit may change its rule, so it is set afresh.
        engine.retractRule = c.stored;
        MCAMOp op(CommonPageInfo(), engine);
        PlanePPSection plane(op, engine);
        CommonToolpathPage page(op, engine, plane);
        page.offered = c.offered;
        std::vector<std::wstring> rows;
        int selected = -1;
        user.Do(
            [&](HWND)
            {
                for (int i = 0; i < page.Retract().GetCount(); ++i)
                    rows.push_back(page.Retract().GetLBText(i));
                selected = page.Retract().GetCurSel();
                if (c.forcedData >= 0)
                    page.Retract().SetItemData(selected, static_cast<DWORD_PTR>(c.forcedData));
            });
        RunOnePage(page);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(engine.retractRule, c.committed);
    }
}

TEST_F(ToolpathPropPageTest, ARetractChoiceLeavesTheConstructionPlaneWhereItIs)
{
    MCAMOp op(CommonPageInfo(), engine);
    PlanePPSection plane(op, engine);
    CommonToolpathPage page(op, engine, plane);
    int32_t before = 0, afterRetract = 0, afterPlane = 0;
    user.Do(
        [&](HWND)
        {
            before = GetSystemCplaneID();
            // The plane drop-down shows another plane without its own notification.
            static_cast<PlanesComboBox*>(page.GetDlgItem(ToolpathPropPage::kBuildPlaneDropDown))->SetCurSel(4);
        });
    // If the retract handler also read the plane drop-down, the construction plane would now move
    // to the plane of row 4.
    user.Choose(ToolpathPropPage::kRetractRuleDropDown, 2);
    user.Do([&](HWND) { afterRetract = GetSystemCplaneID(); });
    // The same row, chosen with its notification, does move the construction plane, to id 5.
    user.Choose(ToolpathPropPage::kBuildPlaneDropDown, 4);
    user.Do([&](HWND) { afterPlane = GetSystemCplaneID(); });
    RunOnePage(page, IDCANCEL);

    EXPECT_EQ(afterRetract, before);
    EXPECT_EQ(afterPlane, 5);
    EXPECT_EQ(engine.retractRule, RetractRule::off) << "read only when the page is committed";
}

TEST_F(ToolpathPropPageTest, FocusShowsPicturesEnterStoresAndTheTooltipIsOptional)
{
    for (bool tooltipFails : {false, true})
    {
        SCOPED_TRACE(tooltipFails);
        MCAMOp op(CommonPageInfo(), engine);
        PlanePPSection plane(op, engine);
        CommonToolpathPage page(op, engine, plane);
        uistub::FailToolTips(tooltipFails);
        std::vector<UINT> pictures;
        auto picture = [&] { user.Do([&](HWND) { pictures.push_back(page.Picture().ImageId()); }); };
        picture();
        user.Focus(ToolpathPropPage::kLayerHeightEdit);
        picture();
        user.Focus(ToolpathPropPage::kCtwDistanceEdit);
        picture();
        user.Focus(ToolpathPropPage::kCommentEdit);
        picture();
        user.Type(ToolpathPropPage::kApproachEdit, L"0.5");
        user.Key(VK_RETURN);
        double afterEnter = -1.0;
        // Stays false if Enter closes the sheet, because the step that sets it would then have no
        // page to run on.
        bool open = false;
        user.Do(
            [&](HWND)
            {
                open = true;
                afterEnter = engine.ApproachFeedLength();
            });
        RunOnePage(page, IDCANCEL);
        // The switch outlives the page, so it is turned back before the assertions, one of which
        // can end the test early.
        uistub::FailToolTips(false);

        EXPECT_EQ(pictures, (std::vector<UINT>{18024, 18040, 18041, 18024}));
        EXPECT_TRUE(open) << "Enter does not close the sheet";
        EXPECT_EQ(page.ToolTipsCreated(), !tooltipFails);
        if (!tooltipFails)
        {
            ASSERT_EQ(page.ToolTip().GetToolCount(), 1);
            EXPECT_EQ(page.ToolTip().Tools()[0].controlId, ToolpathPropPage::kApproachEdit);
            EXPECT_EQ(page.ToolTip().Tools()[0].textId, 18u);
            EXPECT_FALSE(page.ToolTip().Tools()[0].text.empty());
            EXPECT_EQ(page.ToolTip().GetMaxTipWidth(), 400);
            EXPECT_EQ(page.ToolTip().GetDelayTime(TTDT_AUTOPOP), 24464);
            EXPECT_TRUE(page.ToolTip().IsActive());
            EXPECT_FALSE(page.ToolTip().Relayed().empty());
        }
    }
}

TEST_F(ToolpathPropPageTest, TheMiscValuesButtonRunsThePostsDialog)
{
    MCAMOp op(CommonPageInfo(), engine);
    PlanePPSection plane(op, engine);
    CommonToolpathPage page(op, engine, plane);
    std::wstring caption;
    user.Press(ToolpathPropPage::kMiscValuesButton);
    // The button's dialog is open by now, so this step is handed its window and not the page's.
    user.Do(
        [&](HWND dialog) { caption = uistub::InspectWindow(dialog).text; });
    // Closes the inner dialog first, so that the page beneath it can close next.
    user.Press(IDCANCEL);
    RunOnePage(page, IDCANCEL);

    EXPECT_EQ(caption, L"Miscellaneous Values");
}
