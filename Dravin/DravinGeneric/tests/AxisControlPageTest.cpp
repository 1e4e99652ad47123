/*
 * Drives the axis control page through scripted choices and typing, and checks which of its two
 * dialogs is shown, when values reach the parameter objects and what the page tells its callback.
 * A test sets the fixture's parameters, calls Make, queues user steps and calls RunPages to play
 * them. The page writes into the same fixture objects, so a step can see a value being stored
 * before the sheet closes. The callback's arguments gather in toldToShow in the order of the
 * calls.
 */
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/pages/AxisControlPropPage.h"
#include "Dravin/DravinGeneric/tests/DialogPageTestSupport.h"
#include "Dravin/DravinGeneric/toolaxis/FiveAxisPlanarSliceDialog.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/win/DebugOutput.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
class AxisControlPageTest : public DialogPageTest
{
protected:
    std::unique_ptr<AxisControlPropPage> Make(std::function<void(bool)> callback)
    {
        // Lives until Make returns, so the page and the five-axis dialog picked in its constructor
        // are built under it.
        DravinGeneric::ResourceSwitch const resources;
        return std::make_unique<AxisControlPropPage>(fiveAxis, threeAxis, std::move(callback));
    }
    std::function<void(bool)> Recorder()
    {
        // The callback holds this, so a page must not outlive the fixture; the tests keep their
        // pages as locals.
        return [this](bool show) { toldToShow.push_back(show); };
    }
    static bool Shown(CWnd& window) { return ::IsWindowVisible(window.m_hWnd) != FALSE; }

    // The five-axis parameters receive its address, so it is declared ahead of them and has to
    // live as long as they do. Its 4 is the maximum that keeps out the 9 passes typed further
    // down.
    int32_t maxPasses = 4;
    FiveAxisParams fiveAxis{true, &maxPasses, true, VariableTilt::passCount, false, false};
    ThreeAxisParams threeAxis{true};
    std::vector<bool> toldToShow;
};
} // namespace

TEST_F(AxisControlPageTest, TheStoredChoiceOpensItsDialogAndTellsTheSheetAboutItsLimitsPage)
{
    struct Case
    {
        const char* what;
        // With three-axis output the limits page stays hidden even though applyLimits is true;
        // with five-axis output it follows that flag.
        bool do3Axis;
        bool applyLimits;
        int entry;
        bool limitsPage;
    } const cases[] = {
        {"three-axis", true, true, 0, false},
        {"five-axis without limits", false, false, 1, false},
        {"five-axis with limits", false, true, 1, true},
    };
    for (Case const& c : cases)
    {
        threeAxis.do3Axis = c.do3Axis;
        fiveAxis.applyLimits = c.applyLimits;
        // The check below wants exactly one call for each run, so the calls of the previous case
        // have to go.
        toldToShow.clear();
        auto page = Make(Recorder());
        int entry = -1;
        bool threeShown = false, fiveShown = false;
        user.Do(
            [&](HWND)
            {
                entry = static_cast<CComboBox*>(page->GetDlgItem(AxisControlPropPage::kOutputFormat))
                            ->GetCurSel();
                threeShown = Shown(page->ThreeAxis());
                fiveShown = Shown(page->FiveAxis());
            });
        EXPECT_EQ(RunPages({page.get()}), IDOK) << c.what;
        EXPECT_EQ(entry, c.entry) << c.what;
        EXPECT_EQ(threeShown, c.do3Axis) << c.what;
        EXPECT_EQ(fiveShown, !c.do3Axis) << c.what;
        EXPECT_EQ(toldToShow, std::vector<bool>{c.limitsPage}) << c.what;
        EXPECT_EQ(threeAxis.do3Axis, c.do3Axis) << c.what;
    }
}

TEST_F(AxisControlPageTest, ChoosingTheOutputStoresItAtOnceWithTheChosenDialogsValues)
{
    threeAxis.do3Axis = true;
    fiveAxis.applyLimits = true;
    fiveAxis.SetLeadLag(5.0, false);
    auto page = Make(Recorder());
    // Sampled between the steps, because the last choice sets do3Axis back to true and a look at
    // the end would miss the change. The sheet is cancelled, so these stores cannot come from OK.
    std::vector<bool> stored;
    user.Choose(AxisControlPropPage::kOutputFormat, 1);
    user.Do([&](HWND) { stored.push_back(threeAxis.do3Axis); });
    user.Type(18619, L"15"); // the five-axis dialog's lead/lag, now shown
    // Taking the focus away from the lead/lag field is what stores the 15.
    user.Focus(18627);
    user.Do([&](HWND) { stored.push_back(fiveAxis.LeadLag(false) == 15.0); });
    user.Choose(AxisControlPropPage::kOutputFormat, 0);
    user.Do([&](HWND) { stored.push_back(threeAxis.do3Axis); });
    EXPECT_EQ(RunPages({page.get()}, IDCANCEL), IDCANCEL);
    EXPECT_EQ(stored, (std::vector<bool>{false, true, true}));
    // Opening with three-axis output tells false, choosing five-axis with limits on tells true,
    // and going back tells false again.
    EXPECT_EQ(toldToShow, (std::vector<bool>{false, true, false}));
}

TEST_F(AxisControlPageTest, WithoutACallbackShowingAndHidingDoesNothing)
{
    threeAxis.do3Axis = false;
    fiveAxis.applyLimits = true;
    // Calling an empty std::function throws, so a run that reaches IDOK shows that the page leaves
    // it alone on each of these paths.
    auto page = Make({});
    user.Choose(AxisControlPropPage::kOutputFormat, 0);
    user.Choose(AxisControlPropPage::kOutputFormat, 1);
    user.Press(18537); // the five-axis dialog's limits box asks the page too
    EXPECT_EQ(RunPages({page.get()}), IDOK);
    EXPECT_FALSE(threeAxis.do3Axis);
    EXPECT_FALSE(fiveAxis.applyLimits);
}

TEST_F(AxisControlPageTest, TheFiveAxisDialogIsTheOneChosenAtConstruction)
{
    for (bool innerOuter : {true, false})
    {
        fiveAxis.useInnerOuterData = innerOuter;
        auto page = Make(Recorder());
        // Flipped between construction and opening: a page that looked at the flag again would now
        // hold the other dialog. The type is therefore checked before and after the run.
        fiveAxis.useInnerOuterData = !innerOuter;
        EXPECT_EQ(dynamic_cast<FiveAxisPlanarSliceDialog*>(&page->FiveAxis()) != nullptr, innerOuter);
        user.Do([](HWND) {});
        RunPages({page.get()});
        EXPECT_EQ(dynamic_cast<FiveAxisPlanarSliceDialog*>(&page->FiveAxis()) != nullptr, innerOuter);
    }
}

TEST_F(AxisControlPageTest, SpineSliceHidesTheChoiceButFollowsTheStoredOne)
{
    cur_op.strategy = 7;
    threeAxis.do3Axis = false;
    auto page = Make(Recorder());
    // Each start value is the opposite of the expected one, so the step must really have run.
    bool comboShown = true, labelShown = true, fiveShown = false;
    user.Do(
        [&](HWND)
        {
            comboShown = Shown(*page->GetDlgItem(AxisControlPropPage::kOutputFormat));
            labelShown = Shown(*page->GetDlgItem(AxisControlPropPage::kSpineHidden));
            fiveShown = Shown(page->FiveAxis());
        });
    RunPages({page.get()});
    EXPECT_FALSE(comboShown);
    EXPECT_FALSE(labelShown);
    EXPECT_TRUE(fiveShown);
}

TEST_F(AxisControlPageTest, InnerAndOuterValuesAreStoredTogetherAndKeptApart)
{
    fiveAxis.useInnerOuterData = true;
    fiveAxis.SetLeadLag(3.0, false);
    fiveAxis.SetLeadLag(4.0, true);
    fiveAxis.SetNumberOfVariableTiltPasses(1, true);
    threeAxis.do3Axis = false;
    auto page = Make(Recorder());
    std::vector<double> seen;
    user.Type(FiveAxisPlanarSliceDialog::kInnerLeadLag, L"30");
    user.Focus(FiveAxisPlanarSliceDialog::kInnerTilt);
    // The typed 30 has replaced the inner 4.0 and left the outer 3.0 untouched. The 3.0 added to
    // seen later is the number of passes, not this lead/lag.
    user.Do([&](HWND) { seen = {fiveAxis.LeadLag(true), fiveAxis.LeadLag(false)}; });
    user.Type(FiveAxisPlanarSliceDialog::kInnerPasses, L"3");
    user.Type(18619, L"12"); // the outer lead/lag: leaving the inner passes stores both sets
    user.Do([&](HWND) { seen.push_back(fiveAxis.NumberOfVariableTiltPasses(true)); });
    // The maximum is 4, so the 9 is not taken and the 3 stored before it is still there after OK.
    user.Type(FiveAxisPlanarSliceDialog::kInnerPasses, L"9"); // past the owner's maximum
    EXPECT_EQ(RunPages({page.get()}), IDOK);
    EXPECT_EQ(seen, (std::vector<double>{30.0, 3.0, 3.0}));
    EXPECT_DOUBLE_EQ(fiveAxis.LeadLag(true), 30.0);
    EXPECT_DOUBLE_EQ(fiveAxis.LeadLag(false), 12.0);
    EXPECT_EQ(fiveAxis.NumberOfVariableTiltPasses(true), 3);

    // The dialog object outlives its window, so its tools can still be read after the run. The six
    // controls share three texts: 18556 and 18619, for instance, both use 259.
    auto const& tips = dynamic_cast<FiveAxisPlanarSliceDialog&>(page->FiveAxis()).ToolTips();
    std::vector<std::pair<int, UINT>> tools;
    for (CToolTipCtrl::Tool const& tool : tips.Tools())
        tools.emplace_back(tool.controlId, tool.textId);
    EXPECT_EQ(tools,
              (std::vector<std::pair<int, UINT>>{
                  {18556, 259}, {18557, 260}, {18558, 262}, {18619, 259}, {18627, 260}, {18053, 262}}));
    EXPECT_FALSE(tips.Tools().front().text.empty()) << "the texts come from the library";
    EXPECT_EQ(tips.GetMaxTipWidth(), 400);
    EXPECT_EQ(tips.GetDelayTime(TTDT_AUTOPOP), 24464);
    EXPECT_TRUE(tips.IsActive());
}

TEST_F(AxisControlPageTest, WithoutTooltipsTheInnerOuterDialogSaysSoAndStillWorks)
{
    fiveAxis.useInnerOuterData = true;
    threeAxis.do3Axis = false;
    uistub::FailToolTips(true);
    // Starts before the page is built, so a message from any later point is caught; the check
    // allows exactly one.
    winstub::DebugOutputCapture output;
    auto page = Make(Recorder());
    // No later step leaves this field, so the -20 has to be stored by closing with OK.
    user.Type(FiveAxisPlanarSliceDialog::kInnerTilt, L"-20");
    EXPECT_EQ(RunPages({page.get()}), IDOK);
    EXPECT_DOUBLE_EQ(fiveAxis.Tilt(true), -20.0);
    EXPECT_EQ(output.Calls(),
              std::vector<std::wstring>{L"The tooltips of the five-axis dialog could not be created."});
}
