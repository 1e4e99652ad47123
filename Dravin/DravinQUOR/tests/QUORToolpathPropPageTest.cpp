/*
 * Runs the toolpath property page by itself under a scripted user and checks what its fields show,
 * when typed values reach the engine parameters and which values are refused. Each test sets up
 * parameters, an operation and the page, queues the user's steps, and then runs the page, during
 * which the steps play in order. Queued lambdas copy control contents into locals while the window
 * is open, so those locals must outlive the run.
 */
#include "Dravin/DravinQUOR/pages/QUORToolpathPropPage.h"

#include "Baskel/QUORCore/Params/QUOROutlineEngineParams.h"
#include "Dravin/DravinGeneric/pages/ToolpathPropPage.h"
#include "Dravin/DravinQUOR/sections/QUORPlanePPSection.h"
#include "Dravin/DravinQUOR/tests/QUORSectionTestSupport.h"
#include "platform/win/KeyState.h"

using namespace DravinQUOR;

namespace
{
using Ids = ToolpathPropPage;

// An operation's toolpath page as the derived pages make it: the base first, then the build-plane section.
class QUORTestToolpathPage : public QUORToolpathPropPage
{
public:
    // The base receives the address of plane before plane is constructed, so during base
    // construction that pointer may be stored but not used.
    QUORTestToolpathPage(MCAMOp& op, ToolpathEngineParams& params)
        : QUORToolpathPropPage(kToolpathPageTemplate, op, params, &plane), plane(op, params)
    {
    }
    std::vector<DWORD_PTR> RuleData() const
    {
        std::vector<DWORD_PTR> data;
        for (int i = 0; i < m_retractRule.GetCount(); ++i)
            data.push_back(m_retractRule.GetItemData(i));
        return data;
    }
    int RuleShown() const { return m_retractRule.GetCurSel(); }

    QUORPlanePPSection plane;
};

using QUORToolpathPageTest = QUORSectionTest;
} // namespace

// An approach of 10 is cut to the clearance of 5, both as shown and as stored. A chord tolerance
// of 0 is refused and 0.02 stays, while a CTW distance of -2 is accepted. The perSection rule
// comes up as entry 0 and is stored as off.
TEST_F(QUORToolpathPageTest, TheApproachNeverExceedsTheClearanceAndTheFieldsStoreByTheirRules)
{
    TestEngineParams engine;
    engine.SetClearanceHeight(5.0);
    ASSERT_TRUE(engine.SetApproachFeedLength(10.0));
    ASSERT_TRUE(engine.SetChordTol(0.02));
    engine.retractRule = RetractRule::perSection;
    MCAMOp op(QUOROpInfo(), engine);
    op.SetComment(L"first");
    QUORTestToolpathPage page(op, engine);
    std::wstring approach;
    std::vector<DWORD_PTR> rules;
    int ruleShown = -1;
    user.Do(
        [&](HWND)
        {
            approach = ControlText(page, Ids::kApproachEdit);
            rules = page.RuleData();
            ruleShown = page.RuleShown();
        });
    user.Type(Ids::kChordToleranceEdit, L"0");
    user.Type(Ids::kCtwDistanceEdit, L"-2");
    user.Type(Ids::kCommentEdit, L"printed upright");
    EXPECT_EQ(RunPageAlone(page), IDOK);

    EXPECT_EQ(approach, L"5");
    EXPECT_EQ(rules, (std::vector<DWORD_PTR>{0, 1, 3}));
    EXPECT_EQ(ruleShown, 0);
    EXPECT_EQ(engine.ApproachFeedLength(), 5.0);
    EXPECT_EQ(engine.ChordTol(), 0.02);
    EXPECT_EQ(engine.CTWDistance(), -2.0);
    EXPECT_EQ(engine.retractRule, RetractRule::off);
    EXPECT_EQ(op.Comment(), L"printed upright");
    EXPECT_EQ(std::wstring(engine.comment.GetString()), L"printed upright");
}

TEST_F(QUORToolpathPageTest, ALargeFormatSetRefusesAClearanceBelowItsMinimum)
{
    struct Case
    {
        bool metric;
        wchar_t const* typed;
        double kept;
    };
    for (Case c : {Case{true, L"5", 6.35}, Case{false, L"0.2", 0.25}})
    {
        SCOPED_TRACE(c.metric);
        // The unit setting is global and has to match the flag given to the parameters, so it is
        // set before they are built.
        hostsdk::SetMetric(c.metric);
        QUOROutlineEngineParams engine(c.metric);
        MCAMOp op(QUOROpInfo(), engine);
        QUORTestToolpathPage page(op, engine);
        user.Type(Ids::kClearanceEdit, c.typed);
        user.Focus(Ids::kLayerHeightEdit);
        EXPECT_EQ(RunPageAlone(page), IDOK);
        EXPECT_EQ(engine.ClearanceHeight(), c.kept);
    }
    hostsdk::SetMetric(true);
}

// The first reading, after Enter and Escape, still finds 2.0; the second, after focus has moved to
// the comment field, finds 3.0. Both are taken before the page closes, so closing cannot account
// for the write.
TEST_F(QUORToolpathPageTest, EnterReadsTheControlsWithoutWritingAndLeavingAFieldWrites)
{
    TestEngineParams engine;
    ASSERT_TRUE(engine.SetLayerHeight(2.0));
    MCAMOp op(QUOROpInfo(), engine);
    QUORTestToolpathPage page(op, engine);
    std::vector<double> heights;
    bool tooltips = false;
    user.Type(Ids::kLayerHeightEdit, L"3");
    user.Key(VK_RETURN);
    user.Key(VK_ESCAPE);
    user.Do([&](HWND) { heights.push_back(engine.LayerHeight()); });
    user.Focus(Ids::kCommentEdit);
    user.Do(
        [&](HWND)
        {
            heights.push_back(engine.LayerHeight());
            tooltips = page.ToolTipsCreated();
        });
    EXPECT_EQ(RunPageAlone(page, IDCANCEL), IDCANCEL);

    EXPECT_EQ(heights, (std::vector<double>{2.0, 3.0}));
    EXPECT_TRUE(tooltips);
    ASSERT_EQ(page.ToolTip().GetToolCount(), 1);
    EXPECT_EQ(page.ToolTip().Tools()[0].controlId, Ids::kApproachEdit);
    EXPECT_EQ(page.ToolTip().GetMaxTipWidth(), 400);
    EXPECT_EQ(page.ToolTip().GetDelayTime(TTDT_AUTOPOP), 24464);
}

TEST_F(QUORToolpathPageTest, TheBuildPlaneSectionRunsInsideThePage)
{
    TestEngineParams engine;
    MCAMOp op(QUOROpInfo(2), engine);
    QUORTestToolpathPage page(op, engine);
    user.Do(
        [&](HWND)
        {
            auto* planes = static_cast<CComboBox*>(page.GetDlgItem(Ids::kBuildPlaneDropDown));
            // In Win32, selecting from code sends no selection-change notice, so the choice has to
            // be read from the control afterwards. Entry 1 ends as plane 5, which shows that the
            // list index is not what is stored.
            planes->SetCurSel(1);
        });
    EXPECT_EQ(RunPageAlone(page), IDOK);
    EXPECT_EQ(op.PlaneId(), 5);
}
