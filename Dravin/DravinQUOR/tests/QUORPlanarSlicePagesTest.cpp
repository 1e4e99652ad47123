/*
 * Drives the geometry, toolpath and process pages of a planar slice operation with scripted user
 * input and checks what reaches the engine parameters, the operation and the host. Calls on `user`
 * only queue steps; they are played back once `RunPageAlone` or `DoModal` opens the window, so the
 * script has to be complete before that call. Lambdas passed to `user.Do` therefore run in the
 * middle of the dialog and copy what they see into locals, which are checked after the window has
 * closed. The pages and the operation work on the parameters the test hands them, so the
 * expectations read those same objects directly.
 */
#include "Dravin/DravinQUOR/pages/QUORPlanarSliceGeometryPropPage.h"
#include "Dravin/DravinQUOR/pages/QUORPlanarSliceProcessPropPage.h"
#include "Dravin/DravinQUOR/pages/QUORPlanarSliceToolpathPropPage.h"

#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"
#include "Baskel/tests/XmlTestSupport.h"
#include "Dravin/DravinGeneric/pages/ToolpathPropPage.h"
#include "Dravin/DravinQUOR/pages/QUORPlanarSlicePageIds.h"
#include "Dravin/DravinQUOR/tests/QUORSectionTestSupport.h"
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Solids.h"
#include "platform/ui/SuspendWindow.h"
#include "platform/win/KeyState.h"

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace DravinQUOR;

namespace
{
using Ids = ToolpathPropPage;
constexpr auto kExclusion = static_cast<GeometryPurpose>(7);
// Control ids are unique within one page only: 18344 is an edit field on the geometry page here,
// while the void overlap test reads a text under the same number on the process page.
constexpr int kUpperZ = 18343;
constexpr int kLowerZ = 18344;
constexpr int kRelativeToOriginCheck = 19421;

int32_t PlanarSliceMesh()
{
    // One triangle is enough for a selectable mesh. Each call adds another entity, so two calls in
    // one selection count as two.
    return hostsdk::AddMesh({P3D{0, 0, 0}, P3D{1, 0, 0}, P3D{0, 1, 0}});
}

// Shares one parameter object and one operation built from it. `Op()` dereferences the pointer, so
// it may be used only between `SetUp` and `TearDown`.
class QUORPlanarSlicePagesTest : public QUORSectionTest
{
protected:
    // The operation is made once the host is set up.
    void SetUp() override
    {
        // The base class has to run first, because the operation is constructed against the host
        // it prepares.
        QUORSectionTest::SetUp();
        opStore = std::make_unique<MCAMOp>(QUOROpInfo(), engine);
    }
    void TearDown() override
    {
        // The operation is destroyed while the host still exists, the reverse of the order in
        // `SetUp`.
        opStore.reset();
        QUORSectionTest::TearDown();
    }
    MCAMOp& Op() { return *opStore; }

    // The argument is the metric flag; the test of the minimum heights passes its metric case in
    // the same place.
    QUORPlanarSliceEngineParams engine{true};
    std::unique_ptr<MCAMOp> opStore;
};
} // namespace

// What the main job does: a fresh operation's sheet answered with OK on the defaults. The three pages change
// nothing but the retract rule they fix.
TEST_F(QUORPlanarSlicePagesTest, OKOnTheDefaultsStoresTheSameSettingsWithRetractsPerRapidMove)
{
    // The copy is taken before the pages exist, so nothing they write to `engine` can leak into
    // the expected values.
    QUORPlanarSliceEngineParams expected(engine);
    expected.retractRule = RetractRule::perRapid;
    QUORPlanarSliceGeometryPropPage geometry(nullptr, Op(), engine);
    QUORPlanarSliceToolpathPropPage toolpath(Op(), engine);
    QUORPlanarSliceProcessPropPage process(Op(), engine);
    // Indices follow the `AddPage` order below: 0 geometry, 1 toolpath, 2 process. A property
    // sheet creates a page's window when it is first shown, so each page is visited to have it
    // take part in the OK.
    user.ChoosePage(1);
    user.ChoosePage(2);
    user.ChoosePage(0);
    user.Press(IDOK);
    CMFCPropertySheet sheet(L"Large-format planar slice");
    sheet.AddPage(&geometry);
    sheet.AddPage(&toolpath);
    sheet.AddPage(&process);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_FALSE(user.RanDry());

    // Comparing the exported XML covers the exported settings in one go, so a page that changes
    // some unrelated setting fails here without a check of its own.
    EXPECT_EQ(xmltest::Exported(engine), xmltest::Exported(expected));
    EXPECT_TRUE(geometry.ValidateZLimits());
    EXPECT_TRUE(hostsdk::HostCalls(L"post_warning").empty());
}

// Selects two meshes, shows them and clears them again, reading the count text at each stage.
// Showing must suspend the sheet once and resume it once.
TEST_F(QUORPlanarSlicePagesTest, TheExclusionGeometryCountFollowsSelectingAndClearing)
{
    QUORPlanarSliceGeometryPropPage page(nullptr, Op(), engine);
    std::vector<std::wstring> counts;
    // Calling this queues a reading; it does not take one. The vector fills while the page runs,
    // in the order of the queued steps.
    auto count = [&] { user.Do([&](HWND) { counts.push_back(ControlText(page, kExclusionCount)); }); };
    count();
    // Runs at once, unlike the `user` calls around it, so the selection is already waiting when
    // the queued button press makes the host ask for it.
    hostsdk::Select({PlanarSliceMesh(), PlanarSliceMesh()});
    user.Press(kExclusionSelect);
    count();
    std::size_t suspendsBeforeShow = 0;
    // The log of suspend calls keeps growing, and the selection before this step may have added to
    // it. Remembering its size lets the next reading take just the calls made by the show button.
    user.Do([&](HWND) { suspendsBeforeShow = uistub::SuspendCalls().size(); });
    hostsdk::Space();
    user.Press(kExclusionShow);
    std::vector<uistub::SuspendCall> showing;
    CWnd* sheet = nullptr;
    std::vector<int> tipControls;
    user.Do(
        [&](HWND)
        {
            auto const& calls = uistub::SuspendCalls();
            showing.assign(calls.begin() + static_cast<std::ptrdiff_t>(suspendsBeforeShow), calls.end());
            // Parent and tooltips are read inside the step because they need a live window; after
            // `RunPageAlone` the page is closed.
            sheet = page.GetParent();
            for (CToolTipCtrl::Tool const& tool : page.ToolTip().Tools())
                tipControls.push_back(tool.controlId);
        });
    user.Press(kExclusionClear);
    count();
    EXPECT_EQ(RunPageAlone(page), IDOK);

    EXPECT_EQ(counts, (std::vector<std::wstring>{L"(0)", L"(2)", L"(0)"}));
    EXPECT_EQ(Op().NumEntities(kExclusion), 0);
    // The part geometry is not touched.
    EXPECT_EQ(Op().NumEntities(GeometryPurposePart), 0);
    // Stops the test before the indexing below if the pair is incomplete: entry 0 must be the
    // suspend, entry 1 the resume.
    ASSERT_EQ(showing.size(), 2u);
    EXPECT_TRUE(showing[0].suspend);
    EXPECT_EQ(showing[0].window, sheet);
    EXPECT_NE(std::find(tipControls.begin(), tipControls.end(), kExclusionSelect), tipControls.end());
    EXPECT_FALSE(showing[1].suspend);
    EXPECT_TRUE(uistub::SuspendedWindows().empty());
}

// The chain buttons suspend the sheet while the host selects and refresh the counts afterwards.
TEST_F(QUORPlanarSlicePagesTest, TheGeometryPageClearsStartChainsAndStoresTheToolpathStart)
{
    // The chains are added before the page is built, so the first reading has something to show:
    // (2) lines and (1) point.
    AddChains(Op(), MCChainType::startLine, 2);
    AddChains(Op(), MCChainType::startPoints, 1);
    QUORPlanarSliceGeometryPropPage page(nullptr, Op(), engine);
    std::vector<std::wstring> lineCounts;
    std::vector<std::wstring> pointCounts;
    auto counts = [&]
    {
        user.Do(
            [&](HWND)
            {
                lineCounts.push_back(ControlText(page, kStartLineCount));
                pointCounts.push_back(ControlText(page, kStartPointCount));
            });
    };
    counts();
    std::size_t suspendsBefore = 0;
    user.Do([&](HWND) { suspendsBefore = uistub::SuspendCalls().size(); });
    // No chains are prepared for this selection. What is checked is the suspend and resume around
    // it, a difference of 2 in the log; the line count is read again only after the clear.
    user.Press(kStartLineSelect);
    std::size_t suspendsAfter = 0;
    user.Do([&](HWND) { suspendsAfter = uistub::SuspendCalls().size(); });
    user.Press(kStartLineClear);
    counts();
    user.Press(kStartPointClear);
    counts();
    user.Type(kSeamGuideOffset, L"1.5");
    UINT seamPicture = 0;
    user.Do([&](HWND) { seamPicture = static_cast<UIPNGImage*>(page.GetDlgItem(18316))->ImageId(); });
    // Moving the focus to another control is what makes the page take over the typed 1.5. The next
    // step reads the parameter while the page is still open, so the value cannot come from the
    // final OK.
    user.Focus(18415);
    double seamAfterLeaving = 0.0;
    user.Do([&](HWND) { seamAfterLeaving = engine.GetSeamAvoidanceOffset(); });
    user.Press(kRelativeToOriginCheck);
    EXPECT_EQ(RunPageAlone(page), IDOK);

    EXPECT_EQ(lineCounts, (std::vector<std::wstring>{L"(2)", L"(0)", L"(0)"}));
    // The middle reading follows the clearing of the start lines and must still be (1), which
    // shows that the two clear buttons do not affect each other's chains.
    EXPECT_EQ(pointCounts, (std::vector<std::wstring>{L"(1)", L"(1)", L"(0)"}));
    EXPECT_EQ(Op().GetChainCountOfType(MCChainType::startLine), 0);
    EXPECT_EQ(Op().GetChainCountOfType(MCChainType::startPoints), 0);
    EXPECT_EQ(suspendsAfter - suspendsBefore, 2u);
    EXPECT_TRUE(uistub::SuspendedWindows().empty());
    EXPECT_EQ(seamPicture, kSeamOffsetPicture);
    EXPECT_EQ(seamAfterLeaving, 1.5);
    EXPECT_TRUE(engine.sliceRelativeToPartOrigin);
}

// Typing 25 as the lower limit under an upper limit of 20 turns the range around. The check must
// fail, Enter must not store the pair, and neither Enter nor Escape may close the page.
TEST_F(QUORPlanarSlicePagesTest, InvertedZLimitsFailTheCheckAndAreNotStored)
{
    engine.sliceWholePart = false;
    ASSERT_TRUE(engine.SetMaxZ(20.0));
    ASSERT_TRUE(engine.SetMinZ(0.0));
    QUORPlanarSliceGeometryPropPage page(nullptr, Op(), engine);
    // Starts as true so that the expectation of false also proves that the queued check ran.
    bool valid = true;
    user.Type(kLowerZ, L"25");
    user.Focus(kUpperZ);
    user.Do([&](HWND) { valid = page.ValidateZLimits(); });
    user.Key(VK_RETURN);
    user.Key(VK_ESCAPE);
    bool openAfterKeys = false;
    // This step can run only if the dialog outlived both keys, so the flag records that it is
    // still open.
    user.Do([&](HWND) { openAfterKeys = true; });
    // Ending with Cancel keeps an OK from storing anything, so the limits checked below reflect
    // the focus change and the keys alone.
    EXPECT_EQ(RunPageAlone(page, IDCANCEL), IDCANCEL);

    EXPECT_FALSE(valid);
    EXPECT_TRUE(openAfterKeys);
    EXPECT_EQ(engine.MaxZ(), 20.0);
    EXPECT_EQ(engine.MinZ(), 0.0);
}

TEST_F(QUORPlanarSlicePagesTest, TheStlSettingsButtonOpensTheSettingsOfTheSlicer)
{
    QUORPlanarSliceGeometryPropPage page(nullptr, Op(), engine);
    HWND page_window = nullptr;
    HWND shown = nullptr;
    // The handle passed to a step is that of the dialog in front at that moment. Taking it before
    // and after the button press shows whether a second window opened.
    user.Do([&](HWND dialog) { page_window = dialog; });
    user.Press(kStlSettingsButton);
    user.Do([&](HWND dialog) { shown = dialog; });
    // Closes the settings window; the page underneath is then ended by `RunPageAlone` with OK.
    user.Press(IDCANCEL);
    EXPECT_EQ(RunPageAlone(page), IDOK);
    EXPECT_NE(shown, nullptr);
    EXPECT_NE(shown, page_window);
}

// Stock on top shows 1 and 2 as they are and anything else as 0; the page's own controls reach the
// parameters on Enter or OK, not when a field is left.
TEST_F(QUORPlanarSlicePagesTest, StockOnTopAndTopLayersAreStoredOnEnterOnly)
{
    struct Case
    {
        StockOnTopOption stored;
        int shown;
    };
    // The value 7 lies outside the named options and must fall back to the first radio button,
    // like `expandLayersAddLayers`.
    for (Case c : {Case{StockOnTopOption::expandLayersAddLayers, 0}, Case{StockOnTopOption::expandLayers, 1},
                   Case{StockOnTopOption::addLayers, 2}, Case{static_cast<StockOnTopOption>(7), 0}})
    {
        SCOPED_TRACE(c.shown);
        QUORPlanarSliceEngineParams params(true);
        params.SetStockOnTopOption(c.stored);
        params.SetNumTopLayers(2);
        MCAMOp operation(QUOROpInfo(), params);
        QUORPlanarSliceProcessPropPage page(operation, params);
        // Stays at -1 if none of the three buttons is checked, which matches no case and so fails.
        int shown = -1;
        user.Do(
            [&](HWND)
            {
                for (int i = 0; i < 3; ++i)
                    if (uistub::InspectWindow(::GetDlgItem(page.m_hWnd, kStockOnTopRadio + i)).checked)
                        shown = i;
            });
        user.Press(kStockOnTopRadio + 1);
        user.Type(kNumTopLayers, L"7");
        user.Focus(kMeltPercentage);
        std::pair<StockOnTopOption, int> afterLeaving;
        // Read after the focus has left the edit but before Enter. In the `addLayers` case, for
        // example, this must still give `addLayers` and 2 although the page already shows the
        // second button and 7.
        user.Do([&](HWND) { afterLeaving = {params.GetStockOnTopOption(), params.GetNumTopLayers()}; });
        user.Key(VK_RETURN);
        user.Key(VK_ESCAPE);
        bool openAfterKeys = false;
        user.Do([&](HWND) { openAfterKeys = true; });
        EXPECT_EQ(RunPageAlone(page, IDCANCEL), IDCANCEL);

        EXPECT_TRUE(openAfterKeys);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(afterLeaving, std::make_pair(c.stored, 2));
        // The page was cancelled, so these values can only have been stored by Enter.
        EXPECT_EQ(params.GetStockOnTopOption(), StockOnTopOption::expandLayers);
        EXPECT_EQ(params.GetNumTopLayers(), 7);
    }
}

// The field takes a percentage while the parameters hold a fraction: typing 40 must store 0.4.
TEST_F(QUORPlanarSlicePagesTest, OKStoresTheMeltReductionAndEverySection)
{
    QUORPlanarSliceProcessPropPage page(Op(), engine);
    user.Choose(kMeltPassesDropDown, 1);
    user.Type(kMeltPercentage, L"40");
    user.Type(kUncompressedRaftLayers, L"3");
    user.Press(18340);
    user.Press(18024);
    EXPECT_EQ(RunPageAlone(page), IDOK);

    EXPECT_EQ(engine.GetProcessParams().minReducedPassNum, 1);
    EXPECT_DOUBLE_EQ(engine.GetProcessParams().GetMeltOverlapOutputReduction(), 0.4);
    EXPECT_EQ(engine.GetNumUncompressedRaftLayers(), 3);
    EXPECT_TRUE(engine.GetBoundaryParams().AvoidCornerStarts());
    // Compared with fresh parameters instead of a fixed value, because the press flips the check
    // box from whatever its default is.
    EXPECT_NE(engine.GetVoidParams().DoToolpath(), QUORPlanarSliceEngineParams(true).GetVoidParams().DoToolpath());
}

// A pull-back value typed and left with Tab is kept: the section is written before its edits are shown
// again from the parameters.
TEST_F(QUORPlanarSlicePagesTest, ATypedPullBackValueSurvivesLeavingTheFieldWithTab)
{
    // Pull-backs are switched on before the page is built, and the length starts at 2.0 so that
    // the typed 4.5 can be told from the old value.
    engine.GetBoundaryParams().SetDoPullBacks(true);
    ASSERT_TRUE(engine.GetBoundaryParams().GetDoPullBack());
    engine.GetBoundaryParams().SetPullBackLength(2.0);
    QUORPlanarSliceProcessPropPage page(Op(), engine);
    std::wstring shownAfterTab;
    double storedAfterTab = 0.0;
    user.Type(kPullBackLength, L"4.5");
    user.Key(VK_TAB);
    user.Focus(kPullBackAngle);
    user.Do(
        [&](HWND)
        {
            shownAfterTab = ControlText(page, kPullBackLength);
            storedAfterTab = engine.GetBoundaryParams().GetPullBackLength();
        });
    // Cancel rules out storing by OK: the 4.5 must have been written when the field was left.
    EXPECT_EQ(RunPageAlone(page, IDCANCEL), IDCANCEL);

    EXPECT_EQ(shownAfterTab, L"4.5");
    EXPECT_EQ(storedAfterTab, 4.5);
    EXPECT_EQ(engine.GetBoundaryParams().GetPullBackLength(), 4.5);
}

TEST_F(QUORPlanarSlicePagesTest, SuppressionVolumesAreSelectedAndClearedFromTheProcessPage)
{
    QUORPlanarSliceProcessPropPage page(Op(), engine);
    std::vector<std::wstring> counts;
    auto count = [&] { user.Do([&](HWND) { counts.push_back(ControlText(page, kSuppressionCount)); }); };
    count();
    // Two volumes: each a cross-section and a spine.
    std::vector<std::vector<int32_t>> chains;
    // Makes four separate chains of one line each, at y = 0, 2, 4 and 6. Taken in pairs they give
    // two volumes, so the page must show (2) and not (4).
    for (int i = 0; i < 4; ++i)
        chains.push_back({hostsdk::AddLine(P3D{0, 2.0 * i, 0}, P3D{1, 2.0 * i, 0})});
    hostsdk::Chain(chains);
    std::size_t suspendsBefore = 0;
    user.Do([&](HWND) { suspendsBefore = uistub::SuspendCalls().size(); });
    user.Press(kSuppressionSelect);
    std::size_t suspendsAfter = 0;
    user.Do([&](HWND) { suspendsAfter = uistub::SuspendCalls().size(); });
    count();
    user.Press(kSuppressionClear);
    count();
    EXPECT_EQ(RunPageAlone(page), IDOK);

    EXPECT_EQ(counts, (std::vector<std::wstring>{L"(0)", L"(2)", L"(0)"}));
    EXPECT_EQ(Op().GetChainCountOfType(MCChainType::suppressant), 0);
    EXPECT_EQ(suspendsAfter - suspendsBefore, 2u);
    EXPECT_TRUE(uistub::SuspendedWindows().empty());
}

// Covers three stored rules other than `perRapid`. The first reading shows that leaving an edited
// field already replaces the rule, the second that OK keeps it.
TEST_F(QUORPlanarSlicePagesTest, TheToolpathPageStoresRetractsPerRapidMoveWhateverWasStored)
{
    for (RetractRule stored : {RetractRule::off, RetractRule::perSlice, RetractRule::perSection})
    {
        SCOPED_TRACE(static_cast<int>(stored));
        QUORPlanarSliceEngineParams params(true);
        params.retractRule = stored;
        MCAMOp operation(QUOROpInfo(), params);
        QUORPlanarSliceToolpathPropPage page(operation, params);
        RetractRule afterLeaving = stored;
        user.Type(Ids::kLayerHeightEdit, L"3");
        user.Focus(Ids::kCommentEdit);
        user.Do([&](HWND) { afterLeaving = params.retractRule; });
        EXPECT_EQ(RunPageAlone(page), IDOK);
        EXPECT_EQ(afterLeaving, RetractRule::perRapid);
        EXPECT_EQ(params.retractRule, RetractRule::perRapid);
    }
}

// Types a height below the minimum in both unit systems. The minimum is the same length in each,
// as 0.25 inch is 6.35 mm, so 5 and 0.2 are both too low.
TEST_F(QUORPlanarSlicePagesTest, ClearanceAndInitialHeightsKeepTheirMinimumAndOffsetsMayBeNegative)
{
    struct Case
    {
        bool metric;
        wchar_t const* belowMinimum;
        double minimum;
    };
    for (Case c : {Case{true, L"5", 6.35}, Case{false, L"0.2", 0.25}})
    {
        SCOPED_TRACE(c.metric);
        // The host's units are set before the parameters, the operation and the page are made, so
        // that all of them start out in the same system.
        hostsdk::SetMetric(c.metric);
        QUORPlanarSliceEngineParams params(c.metric);
        // Both heights start at 10, above either minimum, so a result below the minimum could only
        // come from the typed text.
        ASSERT_TRUE(params.SetInitialZHeight(10.0));
        params.SetClearanceHeight(10.0);
        MCAMOp operation(QUOROpInfo(), params);
        QUORPlanarSliceToolpathPropPage page(operation, params);
        user.Type(Ids::kClearanceEdit, c.belowMinimum);
        user.Type(kInitialZHeight, c.belowMinimum);
        user.Type(kOuterOffset, L"-1.5");
        user.Type(kInnerOffset, L"-0.5");
        user.Focus(Ids::kLayerHeightEdit);
        EXPECT_EQ(RunPageAlone(page), IDOK);
        EXPECT_EQ(page.MinimumHeight(), c.minimum);
        // The bound accepts the old height as well as one raised to the minimum; what matters is
        // that the low entry is not stored.
        EXPECT_GE(params.ClearanceHeight(), c.minimum);
        EXPECT_GE(params.InitialZHeight(), c.minimum);
        EXPECT_EQ(params.OuterOffset(), -1.5);
        EXPECT_EQ(params.InnerOffset(), -0.5);
    }
    // The setting belongs to the host and not to this test's objects, so it is put back to metric
    // after the inch case.
    hostsdk::SetMetric(true);
}

TEST_F(QUORPlanarSlicePagesTest, TheToolpathPageClicksStoreTheirChoices)
{
    QUORPlanarSliceToolpathPropPage page(Op(), engine);
    BoundaryFillOrderType orderAfterClick = BoundaryFillOrderType::boundaryFirst;
    // Both flags start as the opposite of what is expected, so the test fails if the step that
    // reads the approach field does not run.
    bool approachHidden = false;
    bool approachEnabled = true;
    std::vector<int> tipControls;
    user.Do(
        [&](HWND)
        {
            uistub::WindowState const approach = uistub::InspectWindow(::GetDlgItem(page.m_hWnd, Ids::kApproachEdit));
            approachHidden = !approach.visible;
            approachEnabled = approach.enabled;
            for (CToolTipCtrl::Tool const& tool : page.ToolTip().Tools())
                tipControls.push_back(tool.controlId);
        });
    user.Press(kBoundaryFillOrderRadio + 1);
    // Read straight after the click, before Enter, so the fill order must be stored by the click
    // itself.
    user.Do([&](HWND) { orderAfterClick = engine.BoundaryFillOrder(); });
    user.Press(kUnionForStockCheck);
    // Pressed twice on purpose: the second press has to undo the first, leaving the option off at
    // the end.
    user.Press(kIgnoreInnerContoursCheck);
    user.Press(kIgnoreInnerContoursCheck);
    user.Press(kDelayStockOffsetRadio + 1);
    user.Press(kInformationButton);
    user.Focus(kOuterOffset);
    user.Key(VK_RETURN);
    bool delayedOnEnter = false;
    user.Do([&](HWND) { delayedOnEnter = engine.DelayStockOffset(); });
    user.Key(VK_ESCAPE);
    bool openAfterKeys = false;
    user.Do([&](HWND) { openAfterKeys = true; });
    EXPECT_EQ(RunPageAlone(page, IDCANCEL), IDCANCEL);

    EXPECT_TRUE(openAfterKeys);
    EXPECT_TRUE(approachHidden);
    EXPECT_FALSE(approachEnabled);
    // Compares the whole list, so an extra, missing or reordered tooltip fails as well.
    EXPECT_EQ(tipControls, (std::vector<int>{Ids::kApproachEdit, kInitialZHeight, kIgnoreInnerContoursCheck,
                                             kUnionForStockCheck, kInformationButton}));
    EXPECT_EQ(orderAfterClick, BoundaryFillOrderType::fillFirst);
    EXPECT_TRUE(engine.unionForStock);
    EXPECT_FALSE(engine.IgnoreInnerContours());
    EXPECT_TRUE(delayedOnEnter);
    std::vector<hostsdk::HostCall> const warnings = hostsdk::HostCalls(L"post_warning");
    ASSERT_EQ(warnings.size(), 1u);
    ASSERT_FALSE(warnings[0].values.empty());
    EXPECT_EQ(warnings[0].values[0], static_cast<double>(kInformationText));
}

TEST_F(QUORPlanarSlicePagesTest, TheToolpathFieldsShowTheirPicturesAndThePageItsNote)
{
    QUORPlanarSliceToolpathPropPage page(Op(), engine);
    UIPNGImage* picture = nullptr;
    std::wstring note;
    user.Do(
        [&](HWND)
        {
            // The pointer is fetched once while the window exists and is used by the queued steps
            // below, all of which run before the page closes.
            picture = static_cast<UIPNGImage*>(page.GetDlgItem(Ids::kPicture));
            note = ControlText(page, kToolpathNote);
        });
    std::vector<UINT> pictures;
    // Each offset shows its picture; the delay-stock-offset choices and the information button show the
    // default one.
    for (int field : {kOuterOffset, kDelayStockOffsetRadio, kInnerOffset, kDelayStockOffsetRadio + 1,
                      kOuterOffset, kInformationButton, kInitialZHeight})
    {
        // Offset fields alternate with controls that have no picture of their own, so a picture
        // left over from the previous field is noticed.
        user.Focus(field);
        user.Do([&](HWND) { pictures.push_back(picture->ImageId()); });
    }
    EXPECT_EQ(RunPageAlone(page), IDOK);

    EXPECT_EQ(pictures,
              (std::vector<UINT>{kOuterOffsetPicture, Ids::kNeutralPicture, kInnerOffsetPicture, Ids::kNeutralPicture,
                                 kOuterOffsetPicture, Ids::kNeutralPicture, Ids::kNeutralPicture}));
    EXPECT_EQ(note, L"Retracts on every rapid move.");
}

// Enter in a void overlap field stores it and shows its distance and the width left between two passes.
TEST_F(QUORPlanarSlicePagesTest, EnterInTheVoidOverlapShowsTheNewDistances)
{
    // Set before the page is built, so the page opens with the void toolpath switched on.
    engine.GetVoidParams().SetDoToolpath(true);
    QUORPlanarSliceProcessPropPage page(Op(), engine);
    std::wstring overlapBefore;
    std::wstring overlapAfter;
    std::wstring remainingAfter;
    user.Do([&](HWND) { overlapBefore = ControlText(page, 18344); });
    user.Type(18311, L"25");
    user.Key(VK_RETURN);
    user.Do(
        [&](HWND)
        {
            overlapAfter = ControlText(page, 18344);
            remainingAfter = ControlText(page, 18204);
        });
    EXPECT_EQ(RunPageAlone(page, IDCANCEL), IDCANCEL);

    double const width = engine.GetVoidParams().BeadWidth();
    EXPECT_DOUBLE_EQ(engine.GetVoidParams().OverlapPercent(), 25.0);
    wchar_t expected[64];
    // Only the start of the text is compared, up to the space after the number, which leaves out
    // whatever follows it. With a width of 4, 25 percent gives "% (1 ".
    std::swprintf(expected, 64, L"%% (%.3g ", 0.25 * width);
    // A result of 0 from `rfind` with start position 0 means that the text begins with the
    // expected string.
    EXPECT_EQ(overlapAfter.rfind(expected, 0), 0u) << overlapAfter;
    EXPECT_NE(overlapAfter, overlapBefore);
    // The overlap is taken off on both sides of the bead: a width of 4 leaves 4 - 2 * 1 = 2.
    std::swprintf(expected, 64, L"%.3g ", width - 2.0 * 0.25 * width);
    EXPECT_EQ(remainingAfter.rfind(expected, 0), 0u) << remainingAfter;
}
