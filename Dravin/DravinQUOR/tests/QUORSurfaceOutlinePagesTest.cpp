/*
 * Plays scripted user steps on the geometry, passes, process and toolpath pages of the surface
 * outline and checks what each page shows, what it stores and at which moment. A test sets up the
 * parameters, builds a page on them, queues steps on the user object and then calls RunPageAlone,
 * which plays the queue. Steps copy what they see into locals, and the expectations follow once
 * the sheet has closed. Where a test closes with IDCANCEL, the values it checks must have been
 * stored by leaving a field, a click, a key or a nested dialog, not by OK.
 */
#include "Dravin/DravinQUOR/pages/QUORSurfaceOutlinePropPages.h"

#include "Baskel/QUORCore/Params/QUORSurfaceOutlineEngineParams.h"
#include "Dravin/DravinGeneric/pages/ToolpathPropPage.h"
#include "Dravin/DravinQUOR/pages/QUORSurfaceOutlinePageIds.h"
#include "Dravin/DravinQUOR/tests/QUORSectionTestSupport.h"
#include "platform/ui/SuspendWindow.h"
#include "platform/win/KeyState.h"

using namespace DravinQUOR;

namespace
{
using SOToolpathIds = ToolpathPropPage;

// These ids are written out as numbers, so a renumbering in the dialogs has to be repeated here,
// or the steps would address the wrong control.
constexpr int kSOUpperZ = 18343;
constexpr int kSOLowerZ = 18344;
constexpr int kSORelativeOriginCheck = 19421;
constexpr int kSOAlternateCheck = 18462;
constexpr int kSOLinkCheck = 18463;
constexpr int kSOStlGapField = 18053;
constexpr int kSOCornerStartCheck = 18340;

UINT SOPictureOf(CWnd& page)
{
    // The cast is unchecked: the page must have a picture control under this id, already attached
    // as a UIPNGImage, or the call fails.
    return static_cast<UIPNGImage*>(page.GetDlgItem(18316))->ImageId();
}

int SOCheckOf(CWnd& page, int id)
{
    return uistub::InspectWindow(::GetDlgItem(page.m_hWnd, id)).checked;
}

bool SOVisible(CWnd& page, int id)
{
    // IsWindowVisible is also false when a parent is hidden, so the answer means something only
    // while the page itself is showing.
    return ::IsWindowVisible(::GetDlgItem(page.m_hWnd, id)) != FALSE;
}

BOOL SOTakesKey(CWnd& page, WPARAM key)
{
    // The message goes straight to the page's filter instead of through the queue, so the test
    // gets the return value: TRUE means the page used up the key, FALSE that it is left to others.
    // Its target is the page window, not the focused control.
    MSG message{};
    message.hwnd = page.m_hWnd;
    message.message = WM_KEYDOWN;
    message.wParam = key;
    return page.PreTranslateMessage(&message);
}

class QUORSurfaceOutlinePagesTest : public QUORSectionTest
{
protected:
    void TearDown() override
    {
        // The suspension record and the unit setting are global to the stubs. They are reset here
        // so that a test that switched to inches, or stopped early at an ASSERT, does not affect
        // the next one.
        uistub::ResetSuspendedWindows();
        hostsdk::SetMetric(true);
        QUORSectionTest::TearDown();
    }
    // Four single lines: two suppression volumes, or two start lines.
    static std::vector<std::vector<int32_t>> SOLines(int count, double y = 0.0)
    {
        // Nothing is selected yet: the caller passes the result to hostsdk::Chain. With a count of
        // 2 and the default y, the lines run from x 0 to 1 at y 0 and y 2.
        std::vector<std::vector<int32_t>> chains;
        for (int i = 0; i < count; ++i)
            chains.push_back({hostsdk::AddLine(P3D{0, y + 2.0 * i, 0}, P3D{1, y + 2.0 * i, 0})});
        return chains;
    }

    QUORSurfaceOutlineEngineParams params{true};
    // A reference into params, so params must stay declared before it. What a page writes through
    // either one is seen through the other.
    QUOROutlineToolpathParams& outline = params.GetOutlineParams();
};
} // namespace

// --- geometry ---

TEST_F(QUORSurfaceOutlinePagesTest, TheGeometryPageChainsStartLinesAndPointsWithTheSheetSuspended)
{
    struct Case
    {
        int selectButton;
        int clearButton;
        int countLabel;
        MCChainType type;
    } const cases[] = {
        {kStartLineSelect, kStartLineClear, kStartLineCount, MCChainType::startLine},
        {kStartPointSelect, kStartPointClear, kStartPointCount, MCChainType::startPoints},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.type));
        uistub::ResetSuspendedWindows();
        MCAMOp op(QUOROpInfo(), params);
        CWnd sheetWindow;
        QUORSurfaceOutlineGeometryPropPage page(&sheetWindow, op, params);
        // Queued before the page opens; the press of the select button takes these two chains.
        hostsdk::Chain(SOLines(2));
        std::wstring selected, cleared;
        int chainsAfterSelect = 0;
        std::vector<uistub::SuspendCall> suspensions;
        // Empties the record once the page is up, so that only calls made by the buttons are
        // counted.
        user.Do([&](HWND) { uistub::ResetSuspendedWindows(); });
        user.Press(c.selectButton);
        user.Do(
            [&](HWND)
            {
                selected = ControlText(page, c.countLabel);
                chainsAfterSelect = op.GetChainCountOfType(c.type);
                // Copied before the clear button is pressed, so the two calls expected below, one
                // suspend and one resume, both belong to the selection.
                suspensions = uistub::SuspendCalls();
            });
        user.Press(c.clearButton);
        user.Do([&](HWND) { cleared = ControlText(page, c.countLabel); });
        EXPECT_EQ(RunPageAlone(page), IDOK);

        EXPECT_EQ(selected, L"(2)");
        EXPECT_EQ(chainsAfterSelect, 2);
        EXPECT_EQ(cleared, L"(0)");
        EXPECT_EQ(op.GetChainCountOfType(c.type), 0);
        ASSERT_EQ(suspensions.size(), 2u);
        EXPECT_TRUE(suspensions.front().suspend);
        // The window suspended is the one given to the page's constructor, not the page itself.
        EXPECT_EQ(suspensions.front().window, &sheetWindow);
        EXPECT_FALSE(suspensions.back().suspend);
        // Checked after the whole run: a suspension without its resume would leave the sheet
        // locked for the user.
        EXPECT_TRUE(uistub::SuspendedWindows().empty());
    }
}

TEST_F(QUORSurfaceOutlinePagesTest, TheGeometryPageStoresTheStartSettingsAsTheyLoseTheFocus)
{
    QUORSeamGuidableParams& seam = params;
    seam.SetSeamAvoidanceOffset(0.5);
    seam.SetLeaderSeekLimit(12.0);
    seam.SetDoInfiniteLeaderSeek(false);
    MCAMOp op(QUOROpInfo(), params);
    QUORSurfaceOutlineGeometryPropPage page(nullptr, op, params);
    // The picture follows the focused field: default on opening, the seam picture while the offset
    // has the focus, and default again once typing moves on to the seek limit.
    std::vector<UINT> pictures;
    double storedOffset = 0.0, storedLimit = 0.0;
    user.Do([&](HWND) { pictures.push_back(SOPictureOf(page)); });
    user.Type(kSeamGuideOffset, L"1.5");
    user.Do([&](HWND) { pictures.push_back(SOPictureOf(page)); });
    user.Type(kLeaderSeekLimit, L"30");
    user.Do(
        [&](HWND)
        {
            pictures.push_back(SOPictureOf(page));
            // The focus is now in the limit field, so the offset has been left and 1.5 must
            // already be stored.
            storedOffset = seam.GetSeamAvoidanceOffset();
        });
    // Moving back makes the limit lose the focus, which is what stores the 30 read in the next
    // step.
    user.Focus(kSeamGuideOffset);
    user.Do([&](HWND) { storedLimit = seam.GetLeaderSeekLimit(); });
    // The box switches the limit off: the seek becomes infinite.
    user.Press(kLimitLeaderSeekCheck);
    // Closing with Cancel rules out OK as the source of the stored offset and limit, and shows
    // that the ticked-off box has not been written.
    EXPECT_EQ(RunPageAlone(page, IDCANCEL), IDCANCEL);

    EXPECT_EQ(pictures, (std::vector<UINT>{kSODefaultPicture, kSOSeamOffsetPicture, kSODefaultPicture}));
    EXPECT_EQ(storedOffset, 1.5);
    EXPECT_EQ(storedLimit, 30.0);
    EXPECT_FALSE(seam.GetDoInfiniteLeaderSeek()) << "the box alone stores nothing";
}

TEST_F(QUORSurfaceOutlinePagesTest, TheGeometryPageOffersTheRelativeOriginAndStoresItsSectionsOnOk)
{
    params.sliceWholePart = false;
    params.sliceRelativeToPartOrigin = false;
    // The limits start at 40 and 5 and the relative origin is off, so every value expected after
    // OK differs from its starting value.
    params.SetMaxZ(40.0);
    params.SetMinZ(5.0);
    MCAMOp op(QUOROpInfo(), params);
    QUORSurfaceOutlineGeometryPropPage page(nullptr, op, params);
    // Both start as the opposite of what is expected, so a step that never ran fails the test. The
    // other tests choose their starting values in the same way.
    BOOL escape = TRUE, enter = FALSE;
    double upperAfterEnter = 0.0;
    user.Press(kSORelativeOriginCheck);
    user.Type(kSOUpperZ, L"30");
    // Typing here takes the focus from the upper limit. Unlike the seam offset, that limit is not
    // stored on leaving, so 40 is still in place when Enter is tried.
    user.Type(kSOLowerZ, L"10");
    user.Type(kSeamGuideOffset, L"2");
    user.Do(
        [&](HWND)
        {
            enter = SOTakesKey(page, VK_RETURN);
            upperAfterEnter = params.MaxZ();
            escape = SOTakesKey(page, VK_ESCAPE);
        });
    // Only OK carries the typed 30 and 10 into the parameters.
    EXPECT_EQ(RunPageAlone(page), IDOK);

    EXPECT_TRUE(enter);
    EXPECT_EQ(upperAfterEnter, 40.0) << "Enter and leaving a limit only read the controls";
    EXPECT_FALSE(escape) << "Escape is the sheet's";
    EXPECT_TRUE(params.sliceRelativeToPartOrigin);
    EXPECT_EQ(params.MaxZ(), 30.0);
    EXPECT_EQ(params.MinZ(), 10.0);
    EXPECT_EQ(static_cast<QUORSeamGuidableParams&>(params).GetSeamAvoidanceOffset(), 2.0);
}

TEST_F(QUORSurfaceOutlinePagesTest, TheStlSettingsButtonEditsTheSlicerSettingsModally)
{
    params.SetSTLStitchingGap(0.2);
    MCAMOp op(QUOROpInfo(), params);
    QUORSurfaceOutlineGeometryPropPage page(nullptr, op, params);
    user.Press(kSOStlSettingsButton);
    // The button opens a second modal dialog, so this step and the IDOK after it act on that
    // dialog. The page's own sheet stays open underneath and is closed later with Cancel.
    user.Type(kSOStlGapField, L"0.75");
    user.Press(IDOK);
    double afterDialog = 0.0;
    // Read while the page is still open: the nested dialog's OK has stored the gap by itself.
    user.Do([&](HWND) { afterDialog = params.STLStitchingGap(); });
    EXPECT_EQ(RunPageAlone(page, IDCANCEL), IDCANCEL);
    EXPECT_EQ(afterDialog, 0.75);
}

// --- passes ---

TEST_F(QUORSurfaceOutlinePagesTest, BridgeControlsTakePartOnlyWhilePassesAlternateAndAreLinked)
{
    // With either switch off, all five controls are disabled. With both on they are enabled,
    // except that equal speed shuts the bridge speed edit, whose value then follows the pass
    // speed.
    struct Case
    {
        bool alternate;
        bool link;
        bool equalSpeed;
        // bridge radius, extension, corner reduction, equal-speed box, bridge speed
        std::vector<bool> enabled;
    } const cases[] = {
        {false, false, false, {false, false, false, false, false}},
        {true, false, false, {false, false, false, false, false}},
        {false, true, false, {false, false, false, false, false}},
        {true, true, false, {true, true, true, true, true}},
        {true, true, true, {true, true, true, true, false}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.alternate << c.link << c.equalSpeed);
        outline.alternatePasses = c.alternate;
        outline.linkPasses = c.link;
        outline.setBridgeTravelSpeedEqualToPass = c.equalSpeed;
        QUORSurfaceOutlinePassesPropPage page(outline);
        std::vector<bool> enabled;
        bool minimumLength = false, closePasses = false;
        user.Do(
            [&](HWND)
            {
                // This order must match the order of the flags in the table, since the two vectors
                // are compared element by element.
                for (int id : {kSOBridgeRadius, kSOBridgeExtension, kSOCornerOutputReduction,
                               kSOBridgeSpeedEqualCheck, kSOBridgeSpeed})
                    enabled.push_back(ControlEnabled(page, id));
                minimumLength = ControlEnabled(page, kSOMinPassLength);
                closePasses = ControlEnabled(page, kSOClosePassesCheck);
            });
        // Cancel is enough because only the state on opening matters, and the next round sets all
        // three switches again.
        EXPECT_EQ(RunPageAlone(page, IDCANCEL), IDCANCEL);
        EXPECT_EQ(enabled, c.enabled);
        // The minimum length and the close-passes box do not depend on the linking switches, so
        // they must be enabled in every row.
        EXPECT_TRUE(minimumLength);
        EXPECT_TRUE(closePasses);
    }
}

TEST_F(QUORSurfaceOutlinePagesTest, ClickingTheLinkingBoxesSwitchesTheBridgeControls)
{
    outline.alternatePasses = true;
    outline.linkPasses = false;
    outline.setBridgeTravelSpeedEqualToPass = false;
    QUORSurfaceOutlinePassesPropPage page(outline);
    std::vector<bool> radiusEnabled;
    auto record = [&](HWND) { radiusEnabled.push_back(ControlEnabled(page, kSOBridgeRadius)); };
    user.Do(record);
    user.Press(kSOLinkCheck);
    user.Do(record);
    user.Press(kSOAlternateCheck);
    user.Do(record);
    EXPECT_EQ(RunPageAlone(page), IDOK);
    // Alternate is already on, so ticking link enables the radius; unticking alternate then
    // disables it again although link stays on.
    EXPECT_EQ(radiusEnabled, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(outline.alternatePasses);
    EXPECT_TRUE(outline.linkPasses);
}

TEST_F(QUORSurfaceOutlinePagesTest, ThePassesPageStoresTheBridgesAsRatiosAndTheRestAsTyped)
{
    outline.alternatePasses = true;
    outline.linkPasses = true;
    outline.setBridgeTravelSpeedEqualToPass = false;
    outline.closePasses = false;
    // The page shows this ratio as a percentage, 25 for 0.25, and divides by 100 on the way back.
    // The bridge extension is a length and is stored as typed.
    ASSERT_TRUE(outline.SetBridgeRadius(0.25));
    QUORSurfaceOutlinePassesPropPage page(outline);
    std::vector<UINT> pictures;
    double radiusOnLeaving = 0.0;
    bool closedOnClick = false;
    std::wstring speedUnits, lengthUnits;
    user.Do(
        [&](HWND)
        {
            speedUnits = ControlText(page, kSOBridgeSpeedUnits);
            lengthUnits = ControlText(page, kSOMinPassLengthUnits);
        });
    user.Type(kSOBridgeRadius, L"30");
    // The radius field still has the focus, so the bridge picture shows. By the second reading the
    // focus is in the minimum length, which has the default picture.
    user.Do([&](HWND) { pictures.push_back(SOPictureOf(page)); });
    user.Type(kSOBridgeExtension, L"2.5");
    // Typing the extension took the focus from the radius, so 30 must already be stored as 0.3
    // before OK.
    user.Do([&](HWND) { radiusOnLeaving = outline.GetBridgeRadiusRatio(); });
    user.Type(kSOCornerOutputReduction, L"40");
    user.Type(kSOBridgeSpeed, L"900");
    user.Type(kSOMinPassLength, L"12");
    user.Do([&](HWND) { pictures.push_back(SOPictureOf(page)); });
    user.Press(kSOClosePassesCheck);
    // The box is stored by the click itself, unlike the limit box on the geometry page, which
    // waits.
    user.Do([&](HWND) { closedOnClick = outline.closePasses; });
    EXPECT_EQ(RunPageAlone(page), IDOK);

    EXPECT_EQ(speedUnits, L"mm/min");
    EXPECT_EQ(lengthUnits, L"mm");
    EXPECT_EQ(pictures, (std::vector<UINT>{kSOBridgePicture, kSODefaultPicture}));
    // The ratio comes from a division, so it is compared with a tolerance for rounding; values
    // stored as typed are compared exactly.
    EXPECT_DOUBLE_EQ(radiusOnLeaving, 0.3);
    EXPECT_TRUE(closedOnClick);
    EXPECT_DOUBLE_EQ(outline.GetBridgeRadiusRatio(), 0.3);
    EXPECT_EQ(outline.GetBridgeExtension(), 2.5);
    EXPECT_DOUBLE_EQ(outline.GetCornerOutputReduction(), 0.4);
    EXPECT_EQ(outline.GetcBridgeProcessParams().TravelSpeed(), 900.0);
    EXPECT_EQ(outline.MinimumPassLength(), 12.0);
    EXPECT_TRUE(outline.closePasses);
    EXPECT_FALSE(outline.setBridgeTravelSpeedEqualToPass);
}

TEST_F(QUORSurfaceOutlinePagesTest, TheBridgeRadiusTakesZeroToFortyNinePercent)
{
    // 49 is the highest value accepted. 49.5 and -5 fall outside the range, so the earlier 0.25
    // stays stored and the field returns to 25.
    struct Case
    {
        wchar_t const* typed;
        double stored;
        wchar_t const* shown;
    } const cases[] = {
        {L"0", 0.0, L"0"},
        {L"49", 0.49, L"49"},
        {L"49.5", 0.25, L"25"},
        {L"-5", 0.25, L"25"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.typed);
        outline.alternatePasses = true;
        outline.linkPasses = true;
        // Set anew in each round because OK writes into the shared parameters: without it, the
        // 49.5 row would fall back to the 0.49 left by the row before.
        ASSERT_TRUE(outline.SetBridgeRadius(0.25));
        QUORSurfaceOutlinePassesPropPage page(outline);
        std::wstring shown;
        user.Type(kSOBridgeRadius, c.typed);
        // Leaving the field triggers the range check, and the text read next shows whether the
        // typed value was kept or replaced.
        user.Focus(kSOMinPassLength);
        user.Do([&](HWND) { shown = ControlText(page, kSOBridgeRadius); });
        EXPECT_EQ(RunPageAlone(page), IDOK);
        EXPECT_DOUBLE_EQ(outline.GetBridgeRadiusRatio(), c.stored);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(QUORSurfaceOutlinePagesTest, SwitchingThePassSpeedOffBringsBackTheLastBridgeSpeed)
{
    struct Case
    {
        wchar_t const* typed; // null: no bridge speed entered since the page opened
        std::wstring shownWhenOff;
        double stored;
    } const cases[] = {
        {L"800", L"800", 800.0},
        {nullptr, L"600", 600.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.shownWhenOff);
        outline.alternatePasses = true;
        outline.linkPasses = true;
        outline.setBridgeTravelSpeedEqualToPass = false;
        // Pass speed 1200, stored bridge speed 600 and typed speed 800 all differ, so the number
        // shown tells which of them the page used.
        outline.GetPassProcessParams().SetTravelSpeed(1200.0);
        outline.GetBridgeProcessParams().SetTravelSpeed(600.0);
        QUORSurfaceOutlinePassesPropPage page(outline);
        std::wstring shownWhenOn, shownWhenOff;
        bool enabledWhenOn = true, enabledWhenOff = false;
        if (c.typed)
        {
            user.Type(kSOBridgeSpeed, c.typed);
            // The typed 800 counts as the last bridge speed only once the field has been left,
            // before the box is pressed.
            user.Focus(kSOMinPassLength);
        }
        // The first press ticks the box: the field shows the pass speed, 1200, and is locked.
        user.Press(kSOBridgeSpeedEqualCheck);
        user.Do(
            [&](HWND)
            {
                shownWhenOn = ControlText(page, kSOBridgeSpeed);
                enabledWhenOn = ControlEnabled(page, kSOBridgeSpeed);
            });
        // The second press unticks it. The field must return to 800, or to 600 if nothing was
        // typed, rather than keep the 1200 it showed meanwhile.
        user.Press(kSOBridgeSpeedEqualCheck);
        user.Do(
            [&](HWND)
            {
                shownWhenOff = ControlText(page, kSOBridgeSpeed);
                enabledWhenOff = ControlEnabled(page, kSOBridgeSpeed);
            });
        EXPECT_EQ(RunPageAlone(page), IDOK);

        EXPECT_EQ(shownWhenOn, L"1200");
        EXPECT_FALSE(enabledWhenOn);
        EXPECT_EQ(shownWhenOff, c.shownWhenOff);
        EXPECT_TRUE(enabledWhenOff);
        // The borrowed 1200 must not end up stored as the bridge speed when OK reads the controls.
        EXPECT_EQ(outline.GetcBridgeProcessParams().TravelSpeed(), c.stored);
        EXPECT_FALSE(outline.setBridgeTravelSpeedEqualToPass);
        EXPECT_EQ(outline.GetcPassProcessParams().TravelSpeed(), 1200.0);
    }
}

TEST_F(QUORSurfaceOutlinePagesTest, ThePassesPageAppliesOnEnterAndSwallowsEscape)
{
    ASSERT_TRUE(outline.SetMinimumPassLength(3.0));
    outline.SetToolpathDirection(ProfileDirection::CounterClockwise);
    QUORSurfaceOutlinePassesPropPage page(outline);
    BOOL enter = FALSE, escape = FALSE;
    double afterEnter = 0.0;
    // The text is set directly, without typing or moving the focus, so it is Enter that has to
    // bring the 7 into the parameters.
    user.Do([&](HWND) { ::SetWindowTextW(::GetDlgItem(page.m_hWnd, kSOMinPassLength), L"7"); });
    user.Do(
        [&](HWND)
        {
            enter = SOTakesKey(page, VK_RETURN);
            afterEnter = outline.MinimumPassLength();
            escape = SOTakesKey(page, VK_ESCAPE);
        });
    EXPECT_EQ(RunPageAlone(page, IDCANCEL), IDCANCEL);
    EXPECT_TRUE(enter);
    // This page uses up Escape, whereas the geometry page returns FALSE for it and leaves it to
    // the sheet.
    EXPECT_TRUE(escape);
    EXPECT_EQ(afterEnter, 7.0);
    // Enter applies the whole page, so a setting the user did not touch must come through the
    // round trip unchanged.
    EXPECT_EQ(outline.ToolpathDirection(), ProfileDirection::CounterClockwise);
}

// --- process ---

TEST_F(QUORSurfaceOutlinePagesTest, EveryApplyOfTheProcessPageStoresExtraTopLayersOnly)
{
    // Whatever option was stored, applying the page turns it into addLayers. The expandLayers row
    // comes twice, once applied by OK and once by Enter.
    struct Case
    {
        StockOnTopOption stored;
        bool byEnter;
    } const cases[] = {
        {StockOnTopOption::expandLayersAddLayers, false},
        {StockOnTopOption::expandLayers, false},
        {StockOnTopOption::expandLayers, true},
        {StockOnTopOption::addLayers, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.stored) << c.byEnter);
        params.SetStockOnTopOption(c.stored);
        params.SetNumTopLayers(1);
        MCAMOp op(QUOROpInfo(), params);
        QUORSurfaceOutlineProcessPropPage page(op, params);
        user.Type(kSOTopLayers, L"3");
        StockOnTopOption afterEnter = c.stored;
        if (c.byEnter)
        {
            user.Do(
                [&](HWND)
                {
                    EXPECT_TRUE(SOTakesKey(page, VK_RETURN));
                    afterEnter = params.GetStockOnTopOption();
                });
        }
        // The Enter row closes with Cancel, so its 3 layers and its option can only have come from
        // the key; the other rows rely on OK.
        EXPECT_EQ(RunPageAlone(page, c.byEnter ? IDCANCEL : IDOK), c.byEnter ? IDCANCEL : IDOK);
        if (c.byEnter)
        {
            EXPECT_EQ(afterEnter, StockOnTopOption::addLayers);
        }
        EXPECT_EQ(params.GetStockOnTopOption(), StockOnTopOption::addLayers);
        EXPECT_EQ(params.GetNumTopLayers(), 3);
    }
}

TEST_F(QUORSurfaceOutlinePagesTest, TheProcessPageStoresLayersMeltReductionAndCornerStarts)
{
    params.SetNumUncompressedRaftLayers(1);
    // The row of the drop-down equals the number of passes: 3 selects row 3, and choosing row 2
    // further down stores 2.
    params.GetProcessParams().minReducedPassNum = 3;
    // Shown as a percentage: 0.1 appears as 10, and the 25 typed later is stored as 0.25.
    ASSERT_TRUE(params.GetProcessParams().SetMeltOverlapOutputReduction(0.1));
    outline.setAvoidCornerStarts(false);
    MCAMOp op(QUOROpInfo(), params);
    QUORSurfaceOutlineProcessPropPage page(op, params);
    std::wstring raftShown, percentShown;
    int meltRow = -1;
    user.Do(
        [&](HWND)
        {
            raftShown = ControlText(page, kSOUncompressedRaftLayers);
            percentShown = ControlText(page, kSOMeltPercentage);
            meltRow = static_cast<CComboBox*>(page.GetDlgItem(kSOMeltPasses))->GetCurSel();
        });
    user.Type(kSOUncompressedRaftLayers, L"4");
    // One above the upper limit of 1000, the smallest whole number that has to be refused.
    user.Type(kSOTopLayers, L"1001");
    user.Choose(kSOMeltPasses, 2);
    user.Type(kSOMeltPercentage, L"25");
    user.Press(kSOCornerStartCheck);
    BOOL escape = FALSE, other = TRUE;
    user.Do(
        [&](HWND)
        {
            escape = SOTakesKey(page, VK_ESCAPE);
            other = SOTakesKey(page, 'A');
        });
    EXPECT_EQ(RunPageAlone(page), IDOK);

    EXPECT_EQ(raftShown, L"1");
    EXPECT_EQ(percentShown, L"10");
    EXPECT_EQ(meltRow, 3);
    EXPECT_TRUE(escape);
    EXPECT_FALSE(other) << "other keys go on to the page";
    EXPECT_EQ(params.GetNumUncompressedRaftLayers(), 4);
    EXPECT_EQ(params.GetNumTopLayers(), 0) << "more than 1000 top layers are refused";
    EXPECT_EQ(params.GetcProcessParams().minReducedPassNum, 2);
    EXPECT_DOUBLE_EQ(params.GetcProcessParams().GetMeltOverlapOutputReduction(), 0.25);
    EXPECT_TRUE(outline.AvoidCornerStarts());
}

TEST_F(QUORSurfaceOutlinePagesTest, APullBackValueLeftWithTabSurvives)
{
    // Each value is typed into a pull-back edit and left with Tab into the next field; OK then reads the
    // controls again, so a value re-shown as the stored one would be lost.
    outline.SetDoPullBacks(true);
    outline.avoidExistingBeads = false;
    outline.SetPullBackExtension(1.0);
    outline.SetPullBackLength(3.0);
    outline.SetPullBackAngle(90.0);
    MCAMOp op(QUOROpInfo(), params);
    QUORSurfaceOutlineProcessPropPage page(op, params);
    std::vector<std::wstring> shown;
    std::vector<double> storedOnLeaving;
    auto record = [&](int edit, std::function<double()> stored)
    {
        // The step runs only inside RunPageAlone, long after record has returned, so edit and
        // stored are captured by value. References to these parameters would dangle; page and the
        // two vectors outlive the run.
        user.Do(
            [&, edit, stored](HWND)
            {
                shown.push_back(ControlText(page, edit));
                storedOnLeaving.push_back(stored());
            });
    };
    user.Type(kPullBackExtension, L"2.5");
    // The focus is moved before each reading, so the step sees the field after it has been left
    // and its value taken over.
    user.Focus(kSOTopLayers);
    record(kPullBackExtension, [&] { return outline.GetPullBackExtension(); });
    user.Type(kPullBackLength, L"4");
    user.Focus(kPullBackAngle);
    record(kPullBackLength, [&] { return outline.GetPullBackLength(); });
    // Outside the angle's range: the stored angle comes back.
    user.Type(kPullBackAngle, L"10");
    user.Focus(kSOMeltPercentage);
    record(kPullBackAngle, [&] { return outline.GetPullBackAngle(); });
    user.Type(kOvlpPullBackLength, L"0.5");
    user.Focus(kSOUncompressedRaftLayers);
    record(kOvlpPullBackLength, [&] { return outline.GetReducedPullBackLength(); });
    // OK reads every control once more. A field that had fallen back to its old text, such as 1
    // for the extension, would overwrite the 2.5 stored on leaving.
    EXPECT_EQ(RunPageAlone(page), IDOK);

    EXPECT_EQ(shown, (std::vector<std::wstring>{L"2.5", L"4", L"90", L"0.5"}));
    EXPECT_EQ(storedOnLeaving, (std::vector<double>{2.5, 4.0, 90.0, 0.5}));
    EXPECT_EQ(outline.GetPullBackExtension(), 2.5);
    EXPECT_EQ(outline.GetPullBackLength(), 4.0);
    EXPECT_EQ(outline.GetPullBackAngle(), 90.0);
    EXPECT_EQ(outline.GetReducedPullBackLength(), 0.5);
}

TEST_F(QUORSurfaceOutlinePagesTest, PullBackSwitchesAndSuppressionVolumesWorkInsideThePage)
{
    outline.SetDoPullBacks(false);
    outline.avoidExistingBeads = true;
    MCAMOp op(QUOROpInfo(), params);
    QUORSurfaceOutlineProcessPropPage page(op, params);
    // Four chains are picked but the label reads (2), because each suppression volume takes two of
    // them.
    hostsdk::Chain(SOLines(4));
    std::vector<bool> extensionEnabled;
    std::wstring counted, cleared;
    std::vector<uistub::SuspendCall> suspensions;
    auto recordExtension = [&](HWND) { extensionEnabled.push_back(ControlEnabled(page, kPullBackExtension)); };
    user.Do(recordExtension);
    // Pull-backs start switched off, so this press turns them on, and the extension edit must
    // change from disabled to enabled at once.
    user.Press(kDoPullBackCheck);
    user.Do(recordExtension);
    user.Press(kAddPullBackCodeCheck);
    // Drops whatever was recorded before the select button, so the two calls expected below are
    // its suspend and resume alone.
    user.Do([&](HWND) { uistub::ResetSuspendedWindows(); });
    user.Press(kSuppressionSelect);
    user.Do(
        [&](HWND)
        {
            counted = ControlText(page, kSuppressionCount);
            suspensions = uistub::SuspendCalls();
        });
    user.Press(kSuppressionClear);
    user.Do([&](HWND) { cleared = ControlText(page, kSuppressionCount); });
    EXPECT_EQ(RunPageAlone(page), IDOK);

    EXPECT_EQ(extensionEnabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(counted, L"(2)");
    EXPECT_EQ(cleared, L"(0)");
    EXPECT_EQ(op.GetChainCountOfType(MCChainType::suppressant), 0);
    ASSERT_EQ(suspensions.size(), 2u);
    EXPECT_TRUE(suspensions.front().suspend);
    // This page is not given a window to suspend, so the test asks only that it found one.
    EXPECT_NE(suspensions.front().window, nullptr);
    EXPECT_TRUE(outline.GetDoPullBack());
    EXPECT_TRUE(outline.addPullBackCode);
}

// --- toolpath ---

TEST_F(QUORSurfaceOutlinePagesTest, TheToolpathPageKeepsTheHeightsAtTheLargeFormatMinimum)
{
    // Both minimums are the same height, since 0.25 inch is 6.35 mm. The low values, 5 and 0.2,
    // lie below it and the accepted ones, 20 and 1.5, above it.
    struct Case
    {
        bool metric;
        wchar_t const* lowInitial;
        wchar_t const* initial;
        double storedInitial;
        double minimum;
    } const cases[] = {
        {true, L"5", L"20", 20.0, 6.35},
        {false, L"0.2", L"1.5", 1.5, 0.25},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.metric);
        // The unit has to be set before the parameters and the page are built. The round uses
        // parameters of its own because the fixture's are always metric.
        hostsdk::SetMetric(c.metric);
        QUORSurfaceOutlineEngineParams engine(c.metric);
        engine.reverseAlternatingLayerDir = false;
        MCAMOp op(QUOROpInfo(), engine);
        QUORSurfaceOutlineToolpathPropPage page(op, engine);
        double const initialBefore = engine.InitialZHeight();
        double clearanceLower = 0.0, initialLower = 0.0, initialAfterLow = 0.0;
        bool approachShown = true, approachEnabled = true, approachUnitsShown = true;
        user.Do(
            [&](HWND)
            {
                // The limits are read from the edit controls themselves, which shows that the page
                // raised both to the large-format minimum.
                clearanceLower = static_cast<MCReal*>(page.GetDlgItem(SOToolpathIds::kClearanceEdit))->GetLower();
                initialLower = static_cast<MCReal*>(page.GetDlgItem(kSOInitialZ))->GetLower();
                // The approach height has no part on this page: its edit and its unit label are
                // hidden, and the edit is disabled as well.
                approachShown = SOVisible(page, SOToolpathIds::kApproachEdit);
                approachEnabled = ControlEnabled(page, SOToolpathIds::kApproachEdit);
                approachUnitsShown = SOVisible(page, SOToolpathIds::kApproachUnits);
            });
        user.Type(kSOInitialZ, c.lowInitial);
        // Leaving the field triggers the check, so the height read next must still be the one from
        // before the sheet opened.
        user.Focus(SOToolpathIds::kLayerHeightEdit);
        user.Do([&](HWND) { initialAfterLow = engine.InitialZHeight(); });
        user.Type(kSOInitialZ, c.initial);
        user.Press(kSOReverseAlternatingCheck);
        EXPECT_EQ(RunPageAlone(page), IDOK);

        EXPECT_EQ(clearanceLower, c.minimum);
        EXPECT_EQ(initialLower, c.minimum);
        EXPECT_FALSE(approachShown);
        EXPECT_FALSE(approachEnabled);
        EXPECT_FALSE(approachUnitsShown);
        EXPECT_EQ(initialAfterLow, initialBefore) << "a height below the minimum is refused";
        EXPECT_EQ(engine.InitialZHeight(), c.storedInitial);
        EXPECT_TRUE(engine.reverseAlternatingLayerDir);
    }
}

TEST_F(QUORSurfaceOutlinePagesTest, TheToolpathPageKeepsTheRetractRuleTheUserChose)
{
    // Row 1 stands for perSlice and row 2 for perRapid. In the first case the user chooses
    // nothing, and OK must write back the stored perRapid instead of some default row.
    struct Case
    {
        RetractRule stored;
        int row; // -1: none chosen
        RetractRule written;
    } const cases[] = {
        {RetractRule::perRapid, -1, RetractRule::perRapid},
        {RetractRule::perRapid, 1, RetractRule::perSlice},
        {RetractRule::off, 2, RetractRule::perRapid},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.row);
        params.retractRule = c.stored;
        MCAMOp op(QUOROpInfo(), params);
        QUORSurfaceOutlineToolpathPropPage page(op, params);
        if (c.row >= 0)
            user.Choose(SOToolpathIds::kRetractRuleDropDown, c.row);
        EXPECT_EQ(RunPageAlone(page), IDOK);
        EXPECT_EQ(params.retractRule, c.written);
    }
}

TEST_F(QUORSurfaceOutlinePagesTest, TheToolpathPageAppliesOnEnterAndTheInitialHeightShowsItsPicture)
{
    ASSERT_TRUE(params.SetInitialZHeight(10.0));
    // Set to true so that the opening state of the box can be checked; a page that did not load it
    // would show it unticked.
    params.reverseAlternatingLayerDir = true;
    MCAMOp op(QUOROpInfo(), params);
    QUORSurfaceOutlineToolpathPropPage page(op, params);
    UINT picture = 0;
    BOOL enter = FALSE, escape = FALSE;
    double afterEnter = 0.0;
    int reverseShown = 0;
    std::wstring units;
    user.Do(
        [&](HWND)
        {
            reverseShown = SOCheckOf(page, kSOReverseAlternatingCheck);
            units = ControlText(page, kSOInitialZUnits);
        });
    user.Type(kSOInitialZ, L"25");
    user.Do(
        [&](HWND)
        {
            // The initial height still has the focus after typing, so its picture is showing and
            // the 25 has not been stored by leaving the field.
            picture = SOPictureOf(page);
            enter = SOTakesKey(page, VK_RETURN);
            // Read between the two keys, so the 25 is the work of Enter; the sheet is then closed
            // with Cancel.
            afterEnter = params.InitialZHeight();
            escape = SOTakesKey(page, VK_ESCAPE);
        });
    EXPECT_EQ(RunPageAlone(page, IDCANCEL), IDCANCEL);
    EXPECT_EQ(reverseShown, BST_CHECKED);
    EXPECT_EQ(units, L"mm");
    EXPECT_EQ(picture, kSOInitialHeightPicture);
    EXPECT_TRUE(enter);
    EXPECT_TRUE(escape);
    EXPECT_EQ(afterEnter, 25.0);
}
