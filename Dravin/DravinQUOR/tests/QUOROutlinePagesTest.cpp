/*
 * Drives the outline operation's geometry, passes, process and toolpath property pages with a
 * scripted user and checks what their controls show and what reaches the parameter objects. A test
 * sets up the fixture's parameters, queues presses, typing, focus moves and callbacks on user, and
 * then runs the page modally, which plays the queue. Callbacks given to user.Do see the page while
 * it is open, so they copy what they find into locals that are compared once the page has closed.
 * The pages write into the engine object they were given, so a value read in a callback shows when
 * something was stored and not just that it was.
 */
#include "Dravin/DravinQUOR/pages/QUOROutlinePropPages.h"

#include "Baskel/QUORCore/Params/QUOROutlineEngineParams.h"
#include "Dravin/DravinGeneric/pages/ToolpathPropPage.h"
#include "Dravin/DravinQUOR/pages/QUOROutlinePageIds.h"
#include "Dravin/DravinQUOR/tests/QUORSectionTestSupport.h"
#include "platform/host/sdk/Globals.h"
#include "platform/ui/SuspendWindow.h"
#include "platform/win/KeyState.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace DravinQUOR;

namespace
{
using OutlineCommonIds = ToolpathPropPage;
// OutlinePicture casts the control with this id to UIPNGImage without a check, so the id must
// belong to a picture control on any page handed to it.
constexpr int kOutlinePagePicture = 18316;
constexpr int kOutlineCornerStartCheck = 18340;

// Looks the control up through the page's window handle, so it gives a meaningful answer only
// while the page is open. That is why the tests call it from inside user.Do callbacks and not
// after the run.
uistub::WindowState OutlineControl(CWnd& page, int id)
{
    return uistub::InspectWindow(::GetDlgItem(page.m_hWnd, id));
}

// Reads which image resource the page shows now. GetDlgItem needs the live page window, and the
// result is dereferenced at once, so this too belongs inside a user.Do callback.
UINT OutlinePicture(CWnd& page)
{
    return static_cast<UIPNGImage*>(page.GetDlgItem(kOutlinePagePicture))->ImageId();
}

// The bounds the toolpath page gives its height fields.
class OutlineToolpathProbe : public QUOROutlineToolpathPropPage
{
public:
    using QUOROutlineToolpathPropPage::QUOROutlineToolpathPropPage;
    double ClearanceLower() const { return m_clearance.GetLower(); }
    double InitialZLower() const { return m_initialZHeight.GetLower(); }
};

// Holds the parameter set that the pages edit. A new fixture object is built for each test, so
// values changed by one test do not reach the next; inside a test with a loop they do carry over,
// and such loops set their starting values again.
class QUOROutlinePagesTest : public QUORSectionTest
{
protected:
    // The suspend log and the metric flag live outside the fixture object and would carry over
    // into the next test. The toolpath height test leaves the host in inches, for example, while
    // the engine member is built as metric.
    void TearDown() override
    {
        uistub::ResetSuspendedWindows();
        hostsdk::SetMetric(true);
        QUORSectionTest::TearDown();
    }

    // The page in a sheet of its own, so that a test can see the sheet being hidden.
    INT_PTR RunInSheet(CMFCPropertySheet& sheet, CPropertyPage& page, int closingButton = IDOK)
    {
        // The closing press goes to the end of the queue, so a test must have queued its own steps
        // before it calls this. A step queued afterwards would come too late for this run.
        user.Press(closingButton);
        sheet.AddPage(&page);
        INT_PTR const result = sheet.DoModal();
        EXPECT_FALSE(user.RanDry());
        return result;
    }

    // Builds count chains of one line entity each, running from x 0 to x 1 and spaced 2.0 apart in
    // y. Lines(3, 10.0) gives three chains at y 10, 12 and 14. Different y0 values keep two sets
    // in one test from lying on top of each other.
    static std::vector<std::vector<int32_t>> Lines(int count, double y0)
    {
        std::vector<std::vector<int32_t>> chains;
        for (int i = 0; i < count; ++i)
            chains.push_back({hostsdk::AddLine(P3D{0, y0 + 2.0 * i, 0}, P3D{1, y0 + 2.0 * i, 0})});
        return chains;
    }

    // The argument is the metric flag, matching the metric state that TearDown restores in the
    // host.
    QUOROutlineEngineParams engine{true};
    // A reference into engine, so engine has to be declared first. A page built on passes and a
    // page built on engine therefore edit the same pass settings.
    QUOROutlineToolpathParams& passes = engine.GetOutlineParams();
};
} // namespace

// Runs the same script on four pages: type into a field, press Enter, read the parameter, press
// Escape. On the first three pages Enter stores the typed value and Escape does nothing, so the
// queued OK closes them. On the geometry page Enter leaves the parameter alone and Escape ends the
// run with IDCANCEL.
TEST_F(QUOROutlinePagesTest, EnterNeverClosesAPageAndEscapeClosesTheSheetOnlyFromTheGeometryPage)
{
    using PageMaker = std::function<std::unique_ptr<CPropertyPage>(MCAMOp&)>;
    struct Case
    {
        char const* page;
        PageMaker make;
        int field;
        wchar_t const* typed;
        // Reads the parameter object and not the control, so it tells whether Enter stored the
        // value while the page was still open.
        std::function<double()> stored;
        double storedAfterEnter;
        INT_PTR result;
    };
    // In the geometry row 7 is typed but 1 is expected, because Enter does not store the layer
    // count there. The other rows expect the typed number back. The integer parameters are
    // converted to double so that one column type serves the whole table.
    Case const cases[] = {
        {"passes", [&](MCAMOp&) { return std::make_unique<QUOROutlinePassesPropPage>(passes); },
         kOutlineMinimumPassLength, L"4", [&] { return passes.MinimumPassLength(); }, 4.0, IDOK},
        {"process", [&](MCAMOp& op) { return std::make_unique<QUOROutlineProcessPropPage>(op, engine); },
         kOutlineUncompressedRaftLayers, L"5", [&] { return double(engine.GetNumUncompressedRaftLayers()); }, 5.0,
         IDOK},
        {"toolpath", [&](MCAMOp& op) { return std::make_unique<QUOROutlineToolpathPropPage>(op, engine); },
         kOutlineInitialZHeight, L"40", [&] { return engine.InitialZHeight(); }, 40.0, IDOK},
        {"geometry",
         [&](MCAMOp& op) { return std::make_unique<QUOROutlineGeometryPropPage>(nullptr, op, engine); },
         OutlineGeometryPropPage::kLayersEdit, L"7", [&] { return double(engine.NumberOfLayers()); }, 1.0,
         IDCANCEL},
    };
    // Gives the geometry row a known starting count, the 1.0 it expects to find unchanged after
    // Enter.
    engine.SetNumberOfLayers(1);
    // The geometry page comes last: its Escape leaves the closing step untaken.
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.page);
        // The page works on op and engine by reference, so op is declared before the page and is
        // destroyed after it.
        MCAMOp op(QUOROpInfo(), engine);
        std::unique_ptr<CPropertyPage> page = c.make(op);
        // A vector and not a plain double, so the comparison with a one-element vector also fails
        // if the callback did not run or ran twice.
        std::vector<double> afterEnter;
        user.Type(c.field, c.typed);
        user.Key(VK_RETURN);
        user.Do([&](HWND) { afterEnter.push_back(c.stored()); });
        user.Key(VK_ESCAPE);
        EXPECT_EQ(RunPageAlone(*page), c.result);
        EXPECT_EQ(afterEnter, std::vector<double>{c.storedAfterEnter});
    }
}

// Covers two separate behaviours in one run: the seam fields, with the picture that follows the
// focus, and the chain selections, which must hide the owning sheet while the user picks in the
// graphics window. The page gets the sheet pointer for that purpose, so the test runs in a real
// sheet and not with RunPageAlone.
TEST_F(QUOROutlinePagesTest, TheGeometryPageEditsTheSeamGuideAndSelectsStartChainsWithTheSheetHidden)
{
    // The engine is itself a seam guidable parameter set. This reference gives access to those
    // settings, so checks through seam read the object the page edits.
    QUORSeamGuidableParams& seam = engine;
    seam.SetSeamAvoidanceOffset(2.0);
    seam.SetLeaderSeekLimit(10.0);
    // With the infinite seek on, the limit field opens disabled, which is the false at the start
    // of limitEnabled. Pressing the limit box below switches the infinite seek off and opens the
    // field for the 25 typed later.
    seam.SetDoInfiniteLeaderSeek(true);
    MCAMOp op(QUOROpInfo(), engine);
    CMFCPropertySheet sheet(L"Outline");
    QUOROutlineGeometryPropPage page(&sheet, op, engine);
    std::vector<std::wstring> counts;
    std::vector<UINT> pictures;
    std::vector<bool> limitEnabled;
    std::vector<double> seamOffsets;
    // Queues a snapshot and does not take one now. The three calls sit at different places in the
    // script and so record the page at the start, after both selections and after the clear.
    auto look = [&]
    {
        user.Do(
            [&](HWND)
            {
                counts.push_back(OutlineControl(page, kStartLineCount).text + L" " +
                                 OutlineControl(page, kStartPointCount).text);
                limitEnabled.push_back(OutlineControl(page, kLeaderSeekLimit).enabled);
            });
    };
    auto picture = [&] { user.Do([&](HWND) { pictures.push_back(OutlinePicture(page)); }); };
    look();
    user.Press(kLimitLeaderSeekCheck);
    user.Focus(kSeamGuideOffset);
    picture();
    user.Type(kSeamGuideOffset, L"3");
    user.Focus(kLeaderSeekLimit); // leaving the seam offset stores the page
    picture();
    user.Do([&](HWND) { seamOffsets.push_back(seam.GetSeamAvoidanceOffset()); });
    user.Type(kLeaderSeekLimit, L"25");
    // The host is given its answers while the script is still being written, before the page runs.
    // They are handed out in order, so the two lines go to the start line selection and the three
    // to the start point selection; swapping the Chain calls would swap the counts.
    hostsdk::Chain(Lines(2, 0.0));
    user.Press(kStartLineSelect);
    hostsdk::Chain(Lines(3, 10.0));
    user.Press(kStartPointSelect);
    look();
    user.Press(kStartLineClear);
    look();
    EXPECT_EQ(RunInSheet(sheet, page), IDOK);

    // The last entry shows that clearing the start lines drops their count from 2 to 0 and leaves
    // the three start points alone.
    EXPECT_EQ(counts, (std::vector<std::wstring>{L"(0) (0)", L"(2) (3)", L"(0) (3)"}));
    EXPECT_EQ(limitEnabled, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(pictures, (std::vector<UINT>{kOutlineSeamOffsetPicture, kOutlineDefaultPicture}));
    EXPECT_EQ(seamOffsets, std::vector<double>{3.0});
    EXPECT_EQ(seam.GetLeaderSeekLimit(), 25.0);
    EXPECT_FALSE(seam.GetDoInfiniteLeaderSeek());
    EXPECT_EQ(op.GetChainCountOfType(MCChainType::startLine), 0);
    EXPECT_EQ(op.GetChainCountOfType(MCChainType::startPoints), 3);
    // Each selection hid the sheet and brought it back.
    std::vector<uistub::SuspendCall> const& calls = uistub::SuspendCalls();
    // Two selections make four calls, a suspend and a resume for each, and the clear button adds
    // none. The size is asserted first because the lines below index into the list.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_TRUE(calls[0].suspend);
    EXPECT_EQ(calls[0].window, &sheet);
    EXPECT_FALSE(calls[1].suspend);
    EXPECT_TRUE(uistub::SuspendedWindows().empty());
}

// The first two rows each lack one of the two conditions and leave the five controls disabled.
// With both set they open, except that the travel speed field stays closed while the bridge speed
// is tied to the pass speed, as in the last row.
TEST_F(QUOROutlinePagesTest, TheBridgeControlsLiveOnlyWhileThePassesAlternateAndAreLinked)
{
    struct Case
    {
        bool alternate;
        bool link;
        bool speedEqualsPass;
        // bridge radius, extension, corner reduction, bridge speed box, travel speed
        std::vector<bool> enabled;
    } const cases[] = {
        {false, true, false, {false, false, false, false, false}},
        {true, false, false, {false, false, false, false, false}},
        {true, true, false, {true, true, true, true, true}},
        {true, true, true, {true, true, true, true, false}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.alternate << c.link << c.speedEqualsPass);
        passes.alternatePasses = c.alternate;
        passes.linkPasses = c.link;
        passes.setBridgeTravelSpeedEqualToPass = c.speedEqualsPass;
        // The page is built after the flags are set, and the callback is the first step of the
        // script. The states it sees are therefore the ones the page establishes on opening, not
        // the outcome of a click.
        QUOROutlinePassesPropPage page(passes);
        std::vector<bool> enabled;
        user.Do(
            [&](HWND)
            {
                // The order of these ids must match the order of the enabled column in the table,
                // since the two vectors are compared position by position.
                for (int id : {kOutlineBridgeRadius, kOutlineBridgeExtension, kOutlineCornerReduction,
                               kOutlineBridgeSpeedCheck, kOutlineBridgeTravelSpeed})
                    enabled.push_back(OutlineControl(page, id).enabled);
            });
        RunPageAlone(page, IDCANCEL);
        EXPECT_EQ(enabled, c.enabled);
    }
}

// Ticking the box overwrites the bridge speed with the pass speed, so the page has to remember the
// earlier one. The value that returns must be the 60 applied during the session and not the 50 the
// page was opened with.
TEST_F(QUOROutlinePagesTest, UntickingBridgeSpeedBringsBackTheLastAppliedBridgeSpeed)
{
    passes.alternatePasses = true;
    passes.linkPasses = true;
    passes.setBridgeTravelSpeedEqualToPass = false;
    // Pass speed, opening bridge speed and typed speed are 100, 50 and 60. Being all different,
    // they show which source a later value came from.
    passes.GetPassProcessParams().SetTravelSpeed(100.0);
    passes.GetBridgeProcessParams().SetTravelSpeed(50.0);
    QUOROutlinePassesPropPage page(passes);
    struct Seen
    {
        std::wstring shown;
        bool enabled;
        double stored;
        bool equal;
        // The defaulted comparison lets whole vectors of snapshots be compared in one expectation.
        bool operator==(Seen const&) const = default;
    };
    std::vector<Seen> seen;
    auto look = [&]
    {
        user.Do(
            [&](HWND)
            {
                uistub::WindowState const field = OutlineControl(page, kOutlineBridgeTravelSpeed);
                seen.push_back({field.text, field.enabled, passes.GetcBridgeProcessParams().TravelSpeed(),
                                passes.setBridgeTravelSpeedEqualToPass});
            });
    };
    user.Type(kOutlineBridgeTravelSpeed, L"60");
    user.Focus(kOutlineMinimumPassLength); // applies 60
    look();
    user.Press(kOutlineBridgeSpeedCheck);
    look();
    user.Press(kOutlineBridgeSpeedCheck);
    look();
    EXPECT_EQ(RunPageAlone(page), IDOK);

    // While the box is ticked the parameter itself holds 100 and not just the field, so the stored
    // speed really changes and is then put back to 60.
    EXPECT_EQ(seen, (std::vector<Seen>{{L"60", true, 60.0, false},
                                       {L"100", false, 100.0, true},
                                       {L"60", true, 60.0, false}}));
    EXPECT_EQ(passes.GetcBridgeProcessParams().TravelSpeed(), 60.0);
    EXPECT_EQ(passes.GetcPassProcessParams().TravelSpeed(), 100.0);
}

// Ratios are stored as fractions and shown as percent, so 0.25 appears as 25 and a typed 49 is
// stored as 0.49. A bridge radius of 50, a corner reduction of 100 and an extension of -1 fall
// outside the ranges. In those rows the stored value stays as it was, and OK still closes the
// page.
TEST_F(QUOROutlinePagesTest, PassesFieldsShowRatiosAsPercentAndKeepTheStoredValueOutsideTheirRanges)
{
    struct Case
    {
        int field;
        wchar_t const* typed;
        double bridgeRadius;
        double cornerReduction;
        double extension;
    } const cases[] = {
        {kOutlineBridgeRadius, L"49", 0.49, 0.25, 3.0},
        {kOutlineBridgeRadius, L"50", 0.25, 0.25, 3.0},
        {kOutlineCornerReduction, L"99.9", 0.25, 0.999, 3.0},
        {kOutlineCornerReduction, L"100", 0.25, 0.25, 3.0},
        {kOutlineBridgeExtension, L"-1", 0.25, 0.25, 3.0},
        {kOutlineBridgeExtension, L"7.5", 0.25, 0.25, 7.5},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.field << " " << testing::PrintToString(std::wstring(c.typed)));
        // The rows share the fixture's parameters, so the starting values are written again each
        // time. Without this the 0.49 from the first row would still be there when the second row
        // expects 0.25.
        passes.alternatePasses = true;
        passes.linkPasses = true;
        ASSERT_TRUE(static_cast<BridgeableParams&>(passes).SetBridgeRadius(0.25));
        passes.SetCornerOutputReduction(0.25);
        ASSERT_TRUE(passes.SetBridgeExtension(3.0));
        QUOROutlinePassesPropPage page(passes);
        std::wstring shown;
        user.Do([&](HWND)
                { shown = OutlineControl(page, kOutlineBridgeRadius).text + L" " +
                          OutlineControl(page, kOutlineCornerReduction).text; });
        user.Type(c.field, c.typed);
        EXPECT_EQ(RunPageAlone(page), IDOK);
        EXPECT_EQ(shown, L"25 25");
        // The two ratios have gone through a percent conversion, so they are compared with a
        // tolerance for rounding. The extension needs no conversion and is compared exactly.
        EXPECT_DOUBLE_EQ(passes.GetBridgeRadiusRatio(), c.bridgeRadius);
        EXPECT_DOUBLE_EQ(passes.GetCornerOutputReduction(), c.cornerReduction);
        EXPECT_EQ(passes.GetBridgeExtension(), c.extension);
    }
}

// The run ends with Cancel, so the close setting seen by the callback must come from the click
// itself. The pictures are taken on opening, on two focus changes and after the click.
TEST_F(QUOROutlinePagesTest, ClosePassesIsStoredAtOnceAndTheFieldsShowTheirPictures)
{
    passes.closePasses = false;
    passes.alternatePasses = true;
    passes.linkPasses = true;
    QUOROutlinePassesPropPage page(passes);
    std::vector<UINT> pictures;
    bool closedAtOnce = false;
    auto picture = [&] { user.Do([&](HWND) { pictures.push_back(OutlinePicture(page)); }); };
    picture();
    user.Focus(kOutlineBridgeExtension);
    picture();
    user.Focus(kOutlineMinimumPassLength);
    picture();
    user.Press(kOutlineClosePassesCheck);
    picture();
    user.Do([&](HWND) { closedAtOnce = passes.closePasses; });
    EXPECT_EQ(RunPageAlone(page, IDCANCEL), IDCANCEL);

    // Activation and the close box show the passes picture for linked alternating passes.
    EXPECT_EQ(pictures, (std::vector<UINT>{18232u, kOutlineBridgePicture, kOutlineDefaultPicture, 18232u}));
    EXPECT_TRUE(closedAtOnce);
}

// Leaving one pull-back field must not reset what was typed in it, nor disturb its neighbours when
// the page shows the group again. The script moves the focus from field to field to cause the
// stores and refreshes.
TEST_F(QUOROutlinePagesTest, ATypedPullBackValueSurvivesTab)
{
    QUORPullBackableParams& pullBack = passes;
    pullBack.SetDoPullBacks(true);
    pullBack.avoidExistingBeads = false;
    // A length other than the 50 typed below, so a field that fell back to its old value would be
    // noticed.
    pullBack.SetPullBackLength(31.75);
    MCAMOp op(QUOROpInfo(), engine);
    QUOROutlineProcessPropPage page(op, engine);
    std::vector<std::wstring> shown;
    std::vector<double> lengths;
    auto look = [&]
    {
        user.Do(
            [&](HWND)
            {
                shown.push_back(OutlineControl(page, kPullBackLength).text + L" " +
                                OutlineControl(page, kPullBackAngle).text + L" " +
                                OutlineControl(page, kPullBackExtension).text);
                lengths.push_back(pullBack.GetPullBackLength());
            });
    };
    user.Type(kPullBackLength, L"50");
    user.Focus(kPullBackExtension); // Tab
    look();
    user.Type(kPullBackAngle, L"10"); // below the field's range: the stored angle comes back
    user.Type(kPullBackExtension, L"9");
    user.Type(kOutlineUncompressedRaftLayers, L"3"); // leaving the extension
    user.Focus(kOutlineMeltReductionPercent);        // leaving the raft layers shows the pull-back fields again
    look();
    EXPECT_EQ(RunPageAlone(page), IDOK);

    // The 40 and the 7.62 were not set here; they are the angle and extension the parameters start
    // with. The second snapshot shows the typed angle of 10 replaced by 40, while the extension
    // has become 9.
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"50 40 7.62", L"50 40 9"}));
    EXPECT_EQ(lengths, (std::vector<double>{50.0, 50.0}));
    EXPECT_EQ(pullBack.GetPullBackLength(), 50.0);
    EXPECT_EQ(pullBack.GetPullBackExtension(), 9.0);
    EXPECT_EQ(pullBack.GetPullBackAngle(), 40.0);
    EXPECT_EQ(engine.GetNumUncompressedRaftLayers(), 3);
}

// Follows the suppression count through a selection and a clear, then checks that OK stores the
// check boxes, the reduction percentage and the chosen pass number.
TEST_F(QUOROutlinePagesTest, TheProcessPageCountsSuppressionVolumesAndStoresItsSettingsOnOk)
{
    QUORPullBackableParams& pullBack = passes;
    pullBack.SetDoPullBacks(false);
    passes.setAvoidCornerStarts(false);
    engine.SetNumUncompressedRaftLayers(2);
    MCAMOp op(QUOROpInfo(), engine);
    CMFCPropertySheet sheet(L"Outline");
    QUOROutlineProcessPropPage page(op, engine);
    std::vector<std::wstring> counts;
    std::vector<bool> extensionEnabled;
    LPARAM chosenPasses = -1;
    std::wstring raftShown;
    auto look = [&]
    {
        user.Do(
            [&](HWND)
            {
                counts.push_back(OutlineControl(page, kSuppressionCount).text);
                extensionEnabled.push_back(OutlineControl(page, kPullBackExtension).enabled);
            });
    };
    user.Do([&](HWND) { raftShown = OutlineControl(page, kOutlineUncompressedRaftLayers).text; });
    look();
    // Six chains are counted as three volumes, which is the (3) expected below, so each volume
    // takes two chains.
    hostsdk::Chain(Lines(6, 0.0));
    user.Press(kSuppressionSelect);
    // This tick is what enables the extension field between the first and second snapshots.
    // Clearing the suppression volumes afterwards does not disable it again.
    user.Press(kDoPullBackCheck);
    look();
    user.Press(kSuppressionClear);
    look();
    user.Press(kOutlineCornerStartCheck);
    user.Type(kOutlineUncompressedRaftLayers, L"-1"); // outside the field's range: kept
    user.Type(kOutlineMeltReductionPercent, L"25");
    user.Choose(kOutlineMeltReductionPasses, 2);
    // Picks up the item data of the chosen row while the list still exists. The stored pass number
    // is compared with that data and not with row index 2, as the two need not agree.
    user.Do([&](HWND) { chosenPasses = OutlineControl(page, kOutlineMeltReductionPasses).itemData.at(2); });
    EXPECT_EQ(RunInSheet(sheet, page), IDOK);

    EXPECT_EQ(raftShown, L"2");
    EXPECT_EQ(counts, (std::vector<std::wstring>{L"(0)", L"(3)", L"(0)"}));
    EXPECT_EQ(extensionEnabled, (std::vector<bool>{false, true, true}));
    EXPECT_TRUE(pullBack.GetDoPullBack());
    EXPECT_TRUE(passes.AvoidCornerStarts());
    EXPECT_EQ(engine.GetNumUncompressedRaftLayers(), 2);
    EXPECT_DOUBLE_EQ(engine.GetcProcessParams().GetMeltOverlapOutputReduction(), 0.25);
    EXPECT_EQ(engine.GetcProcessParams().minReducedPassNum, static_cast<int>(chosenPasses));
    std::vector<uistub::SuspendCall> const& calls = uistub::SuspendCalls();
    // One selection gives one suspend and one resume. The clear works without hiding the sheet, so
    // it adds no calls.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].window, &sheet);
    EXPECT_TRUE(uistub::SuspendedWindows().empty());
}

// Typed heights below the minimum clearance are dropped and the stored ones stay. In metric the
// minimum is 6.35, so a typed 5 leaves 20; in inches it is 0.25, so 0.2 leaves 1. Both fields are
// tried in one run, and OK still closes the page.
TEST_F(QUOROutlinePagesTest, TheToolpathPageRefusesHeightsBelowTheMinimumClearance)
{
    struct Case
    {
        bool metric;
        double minimum;
        wchar_t const* below;
        double stored;
    };
    for (Case c : {Case{true, 6.35, L"5", 20.0}, Case{false, 0.25, L"0.2", 1.0}})
    {
        SCOPED_TRACE(c.metric);
        // The host's unit flag and the parameters' own flag are set to the same value before the
        // page is built, so that the minimum it takes up and the stored heights are in the same
        // units.
        hostsdk::SetMetric(c.metric);
        QUOROutlineEngineParams heights(c.metric);
        heights.SetClearanceHeight(c.stored);
        ASSERT_TRUE(heights.SetInitialZHeight(c.stored));
        MCAMOp op(QUOROpInfo(), heights);
        OutlineToolpathProbe page(op, heights);
        double clearanceLower = 0.0, initialZLower = 0.0;
        user.Do(
            [&](HWND)
            {
                clearanceLower = page.ClearanceLower();
                initialZLower = page.InitialZLower();
            });
        user.Type(OutlineCommonIds::kClearanceEdit, c.below);
        user.Type(kOutlineInitialZHeight, c.below);
        EXPECT_EQ(RunPageAlone(page), IDOK);
        EXPECT_EQ(page.MinimumClearance(), c.minimum);
        EXPECT_EQ(clearanceLower, c.minimum);
        EXPECT_EQ(initialZLower, c.minimum);
        EXPECT_EQ(heights.ClearanceHeight(), c.stored);
        EXPECT_EQ(heights.InitialZHeight(), c.stored);
    }
}

// The approach field is hidden, yet its value is still limited when the page is stored: the 100
// set here ends as 20, the clearance height. The clearance itself keeps its 20 although the
// initial Z becomes 30.
TEST_F(QUOROutlinePagesTest, TheToolpathPageHidesTheApproachYetClampsItAndItsInitialZReplacesTheClearance)
{
    engine.SetClearanceHeight(20.0);
    ASSERT_TRUE(engine.SetApproachFeedLength(100.0));
    engine.reverseAlternatingLayerDir = false;
    engine.reverseChainOrderDirectionEachLayer = true;
    MCAMOp op(QUOROpInfo(), engine);
    QUOROutlineToolpathPropPage page(op, engine);
    // approach field, its units label: visible, enabled; the chain order box: visible
    std::vector<bool> shown;
    std::vector<UINT> pictures;
    std::vector<double> initialZ;
    int chainOrderChecked = 0;
    user.Do(
        [&](HWND)
        {
            for (int id : {OutlineCommonIds::kApproachEdit, OutlineCommonIds::kApproachUnits})
            {
                shown.push_back(OutlineControl(page, id).visible);
                shown.push_back(OutlineControl(page, id).enabled);
            }
            shown.push_back(OutlineControl(page, OutlineToolpathPropPage::kReverseChainOrderCheck).visible);
            chainOrderChecked = OutlineControl(page, OutlineToolpathPropPage::kReverseChainOrderCheck).checked;
        });
    // The setting starts as false, so three presses give true, false, true. That yields the
    // reverse, forward and reverse pictures and leaves the setting on for the check after OK.
    for (int i = 0; i < 3; ++i)
    {
        user.Press(OutlineToolpathPropPage::kReverseAlternatingCheck);
        user.Do([&](HWND) { pictures.push_back(OutlinePicture(page)); });
    }
    user.Focus(kOutlineInitialZHeight);
    user.Do([&](HWND) { pictures.push_back(OutlinePicture(page)); });
    user.Type(kOutlineInitialZHeight, L"30");
    user.Focus(OutlineCommonIds::kLayerHeightEdit); // leaving stores the page
    user.Do([&](HWND) { initialZ.push_back(engine.InitialZHeight()); });
    EXPECT_EQ(RunPageAlone(page), IDOK);

    // The chain order box is hidden, its value kept.
    EXPECT_EQ(shown, (std::vector<bool>{false, false, false, false, false}));
    EXPECT_EQ(chainOrderChecked, BST_CHECKED);
    EXPECT_EQ(pictures, (std::vector<UINT>{kOutlineReverseLayersPicture, kOutlineForwardLayersPicture,
                                           kOutlineReverseLayersPicture, kOutlineInitialZPicture}));
    EXPECT_EQ(initialZ, std::vector<double>{30.0});
    EXPECT_EQ(engine.InitialZHeight(), 30.0);
    EXPECT_EQ(engine.ClearanceHeight(), 20.0);
    EXPECT_EQ(engine.ApproachFeedLength(), 20.0);
    EXPECT_TRUE(engine.reverseAlternatingLayerDir);
    EXPECT_TRUE(engine.reverseChainOrderDirectionEachLayer);
}
