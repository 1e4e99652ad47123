/*
 * Tests the start sections and the melt reduction selector on small host pages driven by a
 * scripted user. Parameters are filled first, the user's steps are queued, and running the page
 * plays them; results come from controls read during the run and from the parameters after it. The
 * melt reduction page connects the selector to real controls, so values pass from parameters to
 * selector to controls on opening and back the same way on OK.
 */
#include "Dravin/DravinQUOR/MeltReductionSelector.h"
#include "Dravin/DravinQUOR/sections/StartSections.h"

#include "Baskel/QUORCore/Params/QUORProcessParams.h"
#include "Baskel/QUORCore/Params/QUORSeamGuidableParams.h"
#include "Dravin/DravinQUOR/tests/QUORSectionTestSupport.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/ToolTipCtrl.h"

using namespace DravinQUOR;

namespace
{
using StartSectionsTest = QUORSectionTest;

constexpr int kMeltPasses = 19060;
constexpr int kSectionMeltPercentage = 19061;

// A page holding the melt reduction controls and its selector.
class MeltReductionPage : public SectionHostPage
{
public:
    explicit MeltReductionPage(QUORProcessParams& params)
        : SectionHostPage(7404, {}), selector(&params, &passes, &percentage, &tooltip)
    {
    }
    // Attaches the combo box to its control and moves the percentage between the edit field and
    // its member, in the direction UpdateData asks for.
    void DoDataExchange(CDataExchange* exchange) override
    {
        DDX_Control(exchange, kMeltPasses, passes);
        DDX_ProcessEditReal(exchange, kSectionMeltPercentage, percentage);
    }
    // The base call comes first because its data exchange attaches the combo box, which the
    // selector needs before it can fill it. The last UpdateData then writes the percentage set by
    // the selector into the edit field.
    BOOL OnInitDialog() override
    {
        CMFCPropertyPage::OnInitDialog();
        selector.AddToolTip(this);
        selector.MapToDialog();
        UpdateData(FALSE);
        return TRUE;
    }
    void OnOK() override
    {
        // The controls must be read before the selector maps them, or it would store the
        // percentage from before the user's edit.
        UpdateData(TRUE);
        selector.MapToParams();
    }

    CComboBox passes;
    MCReal percentage;
    CToolTipCtrl tooltip;
    // Declared last so that the controls whose addresses it is given are constructed before it and
    // destroyed after it.
    MeltReductionSelector selector;
};
} // namespace

TEST_F(StartSectionsTest, CountsOfStartLinesAndPointsAndTheLeaderSeekBox)
{
    TestEngineParams engine;
    MCAMOp op(QUOROpInfo(), engine);
    AddChains(op, MCChainType::startLine, 2);
    QUORSeamGuidableParams params;
    params.SetSeamAvoidanceOffset(0.5);
    params.SetLeaderSeekLimit(12.0);
    QUORToolpathStartPPSection section(nullptr, op, params);
    SectionHostPage page(7404, {&section});
    // Hands the box's click to the section's handler, which the presses below rely on.
    page.On(kLimitLeaderSeekCheck, BN_CLICKED, [&] { section.OnBnClickedLeaderSeekLimitCb(); });
    std::wstring counts;
    std::vector<std::pair<int, bool>> states;
    // Records the box's check state and whether the limit field and its units are both enabled. It
    // is queued before the first press and after each of the next two.
    auto record = [&](HWND)
    {
        states.emplace_back(uistub::InspectWindow(::GetDlgItem(page.m_hWnd, kLimitLeaderSeekCheck)).checked,
                            ControlEnabled(page, kLeaderSeekLimit) && ControlEnabled(page, kLeaderSeekLimitUnits));
    };
    user.Do([&](HWND) { counts = ControlText(page, kStartLineCount) + ControlText(page, kStartPointCount); });
    user.Do(record);
    user.Press(kLimitLeaderSeekCheck);
    user.Do(record);
    user.Press(kLimitLeaderSeekCheck);
    user.Do(record);
    // The third press leaves the box checked, which is why infinite seeking is expected to be off
    // after the run.
    user.Press(kLimitLeaderSeekCheck);
    user.Type(kSeamGuideOffset, L"1.25");
    RunPage(page);

    EXPECT_EQ(counts, L"(2)(0)");
    using State = std::pair<int, bool>;
    EXPECT_EQ(states, (std::vector<State>{{BST_UNCHECKED, false}, {BST_CHECKED, true}, {BST_UNCHECKED, false}}));
    EXPECT_FALSE(params.GetDoInfiniteLeaderSeek());
    EXPECT_EQ(params.GetSeamAvoidanceOffset(), 1.25);
    EXPECT_EQ(params.GetLeaderSeekLimit(), 12.0);
}

TEST_F(StartSectionsTest, TheStartChainSectionShowsItsButtons)
{
    StartChainPPSection section;
    SectionHostPage page(7404, {&section});
    UINT select = 0, clear = 0;
    user.Do(
        [&](HWND)
        {
            // The cast relies on the section having attached a bitmap button to this control, so
            // it is done while the page is open.
            select = static_cast<UIBitmapButton*>(page.GetDlgItem(kStartPointSelect))->BitmapId();
            clear = static_cast<UIBitmapButton*>(page.GetDlgItem(kStartLineClear))->BitmapId();
        });
    RunPage(page);
    EXPECT_EQ(select, 18065u);
    EXPECT_EQ(clear, 18063u);
}

// A share of 0.125 is 12.5 percent, shown as 13 and stored back as 0.13. The list has five
// entries, 0 to 4, so pass 5 has none: it shows entry 0 and is stored as -1. Percentages of 150
// and -5 are refused and the share stays.
TEST_F(StartSectionsTest, MeltReductionShowsWholePercentAndTheStoredPassEntry)
{
    struct Case
    {
        double share;
        int passNumber;
        wchar_t const* typed; // null: as shown
        int shownEntry;
        std::wstring shownPercent;
        double storedShare;
        int storedPass;
    };
    Case const cases[] = {
        {0.125, 3, nullptr, 3, L"13", 0.13, 3},
        {0.5, 5, nullptr, 0, L"50", 0.5, -1},
        {0.5, -1, L"150", 0, L"50", 0.5, -1},
        {0.25, 1, L"-5", 1, L"25", 0.25, 1},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.passNumber);
        QUORProcessParams params(true);
        ASSERT_TRUE(params.SetMeltOverlapOutputReduction(c.share));
        params.minReducedPassNum = c.passNumber;
        MeltReductionPage page(params);
        // GetCurSel gives -1 when nothing is selected, so -2 marks a step that never ran.
        int entry = -2, entries = 0;
        std::wstring percent;
        user.Do(
            [&](HWND)
            {
                entry = page.passes.GetCurSel();
                entries = page.passes.GetCount();
                percent = ControlText(page, kSectionMeltPercentage);
            });
        // A value beyond the field's range, as the selector would read it.
        if (c.typed)
            user.Do(
                [&](HWND)
                {
                    // Reading the controls comes first, since it would otherwise overwrite the
                    // percentage set on the next line.
                    page.UpdateData(TRUE);
                    page.percentage.SetValue(std::stod(c.typed));
                    page.selector.MapToParams();
                });
        // The typed cases close with Cancel, so OnOK does not map the controls again and the
        // checks see what the direct call stored.
        RunPage(page, c.typed ? IDCANCEL : IDOK);

        EXPECT_EQ(entry, c.shownEntry);
        EXPECT_EQ(entries, 5);
        EXPECT_EQ(percent, c.shownPercent);
        EXPECT_DOUBLE_EQ(params.GetMeltOverlapOutputReduction(), c.storedShare);
        EXPECT_EQ(params.minReducedPassNum, c.storedPass);
    }
}

TEST_F(StartSectionsTest, TheMeltPercentageHasItsTooltipOnlyOnAPageWindow)
{
    QUORProcessParams params(true);
    MeltReductionPage page(params);
    RunPage(page, IDCANCEL);
    ASSERT_TRUE(page.tooltip.IsCreated());
    EXPECT_EQ(page.tooltip.GetMaxTipWidth(), 400);
    EXPECT_EQ(page.tooltip.GetDelayTime(TTDT_AUTOPOP), 24464);
    ASSERT_EQ(page.tooltip.GetToolCount(), 1);
    EXPECT_EQ(page.tooltip.Tools()[0].controlId, kSectionMeltPercentage);
    EXPECT_TRUE(page.tooltip.IsActive());

    CComboBox passes;
    MCReal percentage;
    CToolTipCtrl none;
    MeltReductionSelector selector(&params, &passes, &percentage, &none);
    // Without a parent window the tooltip control must stay uncreated.
    selector.AddToolTip(nullptr);
    EXPECT_FALSE(none.IsCreated());
}
