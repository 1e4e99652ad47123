/*
 * Plays scripted user input against the boundary, fill and thin wall pass pages of the planar
 * slice operation, and against the dialog behind the fill page's settings button. Steps are queued
 * on user first and are played when the page or dialog runs modally, with user.Do callbacks
 * copying control states and parameter values into locals for checking afterwards. Many tests end
 * with Cancel on purpose, so that a changed parameter can be put down to an event and not to OK.
 * The pages run through RunPageAlone, while a dialog opened directly runs through RunAddInDialog.
 */
#include "Dravin/DravinQUOR/pages/QUORFillStyleDialog.h"
#include "Dravin/DravinQUOR/pages/QUORPlanarSliceBoundaryPassesPropPage.h"
#include "Dravin/DravinQUOR/pages/QUORPlanarSliceFillPassesPropPage.h"
#include "Dravin/DravinQUOR/pages/QUORPlanarSliceThinwallPassesPropPage.h"

#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"
#include "Dravin/DravinQUOR/pages/QUORPassPageIds.h"
#include "Dravin/DravinQUOR/tests/QUORSectionTestSupport.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"
#include "platform/win/KeyState.h"

#include <functional>
#include <memory>

using namespace DravinQUOR;

namespace
{
// Controls of the base pages the tests work.
constexpr int kPassBeadsEdit = 18259;
constexpr int kPassOverlapEdit = 18260;
constexpr int kPassMaxOverlapEdit = 18274;
constexpr int kPassStartStopEdit = 18275;
constexpr int kPassInsideOutCheck = 18273;
constexpr int kPassOrderByDepthCheck = 18689;
constexpr int kPassSameDirectionCheck = 32779;
constexpr int kPassSecondDirectionRadio = 18476;
constexpr int kPassSpiralCheck = 32775;
constexpr int kPassPicture = 18316;
constexpr int kFillStyleComboId = 18287;
constexpr int kFillSettingsButtonId = 18288;
constexpr int kFillLinkWithRapidsId = 18289;
constexpr int kFillUseRegionsId = 18290;
constexpr int kFillEndOverlapId = 18294;
constexpr int kFillSideOverlapId = 18295;
constexpr int kFillWarningId = 18242;
// The same number as kPassInsideOutCheck. Controls are looked up inside one page's window, so the
// two do not clash, but the name used has to fit the page under test.
constexpr int kFillSpiralInsideOutId = 18273;
constexpr int kDoThinWallId = 18278;
constexpr int kBridgeSpeedEqualId = 18306;
constexpr int kBridgeTravelSpeedId = 18305;

// Supplies a fresh metric parameter set for each test and small readers for live controls. Tests
// that loop over cases mostly build their own local parameters, so one case cannot affect the
// next.
class QUORPassPagesTest : public QUORSectionTest
{
protected:
    // The host's unit flag outlives the fixture object. The step tolerance test ends in inches,
    // and without this the next test would pair a metric engine with an inch host.
    void TearDown() override
    {
        hostsdk::SetMetric(true);
        QUORSectionTest::TearDown();
    }

    // Takes any window, so it serves the fill dialog as well as the pages. The cast is unchecked
    // and relies on the picture control having the same id in both.
    UINT PictureOf(CWnd& page) { return static_cast<UIPNGImage*>(page.GetDlgItem(kPassPicture))->ImageId(); }
    static int CheckIn(CWnd& page, int id) { return uistub::InspectWindow(::GetDlgItem(page.m_hWnd, id)).checked; }
    // Takes the raw window handle because user.Do passes in the window it is acting on. That works
    // for a dialog the page opened itself, where the test has no dialog object to ask.
    static uistub::WindowState InDialog(HWND dialog, int id) { return uistub::InspectWindow(::GetDlgItem(dialog, id)); }
    // The row of the fill drop-down whose item data is the key; -1 for none.
    static int RowOfKey(CWnd& page, int key)
    {
        auto* combo = static_cast<CComboBox*>(page.GetDlgItem(kFillStyleComboId));
        for (int row = 0; row < combo->GetCount(); ++row)
            if (static_cast<int>(combo->GetItemData(row)) == key)
                return row;
        return -1;
    }
    // Translates the selected row into its item data. It expects a row to be selected, since the
    // selection is passed on without a check.
    static int SelectedKey(CWnd& page)
    {
        auto* combo = static_cast<CComboBox*>(page.GetDlgItem(kFillStyleComboId));
        return static_cast<int>(combo->GetItemData(combo->GetCurSel()));
    }

    // The dialog's template is the add-in's: the caller makes its module current, as the fill page does.
    static INT_PTR RunAddInDialog(CDialog& dialog)
    {
        // The switch lasts as long as this local object, so it must stay in scope until DoModal
        // has returned.
        ResourceSwitch resources;
        return dialog.DoModal();
    }

    QUORPlanarSliceEngineParams engine{true};
};

// The four pattern pictures follow each other in the resource ids. Inside-out adds 2 and order by
// depth adds 1, so both together give the base plus 3 and neither gives the base itself.
UINT PatternPicture(bool insideOut, bool orderByDepth)
{
    return kBoundaryPatternPicture + (insideOut ? 2u : 0u) + (orderByDepth ? 1u : 0u);
}
} // namespace

// One box controls both kinds of pass. Switching off must also disable the rest of the page,
// except the box itself, and switching on again must bring everything back.
TEST_F(QUORPassPagesTest, TheBoundarySwitchTurnsInnerAndOuterPassesOffAndOnTogetherWithTheWholePage)
{
    QUORBoundaryToolpathParams& boundary = engine.GetBoundaryParams();
    // Starts with just one of the two kinds on. After off and on again the type is both, which
    // shows that the switch turns on the pair and does not restore the earlier mix.
    boundary.SetInnerOuterBoundaryPasses(true, false);
    QUORPlanarSliceBoundaryPassesPropPage page(boundary, engine.GetBoundarySpiralParams());
    int const followers[] = {kPassBeadsEdit,         kPassOverlapEdit,       kPassMaxOverlapEdit,
                             kPassStartStopEdit,     kPassInsideOutCheck,    kPassOrderByDepthCheck,
                             kPassSameDirectionCheck, kPassSpiralCheck,      kBoundaryMinPassLength,
                             kHolesCreatePassesCheck, kClosePassesCheck};
    struct Seen
    {
        InnerOuterBoundaryType passes;
        bool doToolpath;
        std::vector<bool> enabled;
        bool switchEnabled;
        UINT picture;
    };
    std::vector<Seen> seen;
    auto record = [&](HWND)
    {
        // The values are listed in the order the members of Seen are declared, with an empty
        // enabled list that the loop below fills. A new member has to be added in the same place
        // in both.
        Seen s{boundary.InnerOuterBoundaryPasses(), boundary.DoToolpath(), {}, ControlEnabled(page, kBoundarySwitchCheck),
               PictureOf(page)};
        for (int id : followers)
            s.enabled.push_back(ControlEnabled(page, id));
        seen.push_back(s);
    };
    user.Press(kBoundarySwitchCheck);
    user.Do(record);
    user.Press(kBoundarySwitchCheck);
    user.Do(record);
    // Cancel is used so that the parameter changes seen in the callbacks stand for what the switch
    // stores by itself.
    EXPECT_EQ(RunPageAlone(page, IDCANCEL), IDCANCEL);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].passes, InnerOuterBoundaryType::neither);
    EXPECT_FALSE(seen[0].doToolpath);
    EXPECT_EQ(seen[0].enabled, std::vector<bool>(std::size(followers), false));
    EXPECT_TRUE(seen[0].switchEnabled);
    EXPECT_EQ(seen[0].picture, kPassPagesDefaultPicture);
    EXPECT_EQ(seen[1].passes, InnerOuterBoundaryType::both);
    EXPECT_TRUE(seen[1].doToolpath);
    EXPECT_EQ(seen[1].enabled, std::vector<bool>(std::size(followers), true));
    // The expected picture is worked out from the parameters as they now stand, so the check does
    // not depend on the starting values of inside-out and order by depth.
    EXPECT_EQ(seen[1].picture, PatternPicture(boundary.InsideOutPasses(), boundary.OrderByDepth()));
}

// Checks the state set up on opening, with no click involved. The spiral is left on while the
// passes are off, a pairing for which OK must neither post a warning nor change the spiral.
TEST_F(QUORPassPagesTest, ABoundaryPageOpenedWithThePassesOffEnablesOnlyTheSwitchAndShowsTheDefaultPicture)
{
    QUORBoundaryToolpathParams& boundary = engine.GetBoundaryParams();
    boundary.SetInnerOuterBoundaryPasses(false, false);
    engine.GetBoundarySpiralParams().SetDoToolpath(true);
    QUORPlanarSliceBoundaryPassesPropPage page(boundary, engine.GetBoundarySpiralParams());
    std::vector<int> enabled;
    int switchCheck = -1;
    UINT picture = 0;
    std::wstring units;
    user.Do(
        [&](HWND)
        {
            for (int id : {kPassBeadsEdit, kPassOverlapEdit, kPassInsideOutCheck, kPassSpiralCheck,
                           kBoundaryMinPassLength, kHolesCreatePassesCheck, kClosePassesCheck})
                if (ControlEnabled(page, id))
                    enabled.push_back(id);
            switchCheck = CheckIn(page, kBoundarySwitchCheck);
            picture = PictureOf(page);
            units = ControlText(page, kBoundaryMinPassLengthUnits);
        });
    EXPECT_EQ(RunPageAlone(page), IDOK);

    // The streamed part is evaluated only when the expectation fails, and then the list has at
    // least one element, so front() is not called on an empty vector.
    EXPECT_TRUE(enabled.empty()) << enabled.front();
    EXPECT_EQ(switchCheck, BST_UNCHECKED);
    EXPECT_EQ(picture, kPassPagesDefaultPicture);
    EXPECT_EQ(units, L"mm");
    // OK keeps the passes off and, without the base's warning, leaves the spiral as it was.
    EXPECT_FALSE(boundary.DoToolpath());
    EXPECT_EQ(boundary.InnerOuterBoundaryPasses(), InnerOuterBoundaryType::neither);
    EXPECT_TRUE(engine.GetBoundarySpiralParams().DoToolpath());
    EXPECT_TRUE(hostsdk::HostCalls(L"post_warning").empty());
}

// Here the passes are switched off by a click while the spiral is on. The spiral box turns grey
// but keeps its tick, and after OK the spiral setting is still on although the boundary passes are
// off.
TEST_F(QUORPassPagesTest, SwitchingThePassesOffWithTheSpiralOnDisablesTheSpiralBoxWithoutAWarning)
{
    QUORSpiralToolpathParams& spiral = engine.GetBoundarySpiralParams();
    spiral.SetDoToolpath(true);
    QUORPlanarSliceBoundaryPassesPropPage page(engine.GetBoundaryParams(), spiral);
    // The starting value is the opposite of what is expected, so the test fails if the callback
    // does not run.
    bool spiralEnabled = true;
    int spiralCheck = -1;
    user.Press(kBoundarySwitchCheck);
    user.Do(
        [&](HWND)
        {
            spiralEnabled = ControlEnabled(page, kPassSpiralCheck);
            spiralCheck = CheckIn(page, kPassSpiralCheck);
        });
    EXPECT_EQ(RunPageAlone(page), IDOK);

    EXPECT_FALSE(spiralEnabled);
    EXPECT_EQ(spiralCheck, BST_CHECKED);
    EXPECT_TRUE(hostsdk::HostCalls(L"post_warning").empty());
    EXPECT_TRUE(spiral.DoToolpath());
    EXPECT_FALSE(engine.GetBoundaryParams().DoToolpath());
}

// While the spiral is on, order by depth has no say in the picture and its box is disabled;
// inside-out chooses between two spiral pictures. Switching the spiral off brings back the pattern
// pictures and the box.
TEST_F(QUORPassPagesTest, TheSpiralDisablesOrderByDepthAndItsPictureFollowsInsideOut)
{
    for (bool insideOut : {false, true})
    {
        SCOPED_TRACE(insideOut);
        QUORPlanarSliceEngineParams params(true);
        params.GetBoundaryParams().SetInsideOutPasses(insideOut);
        params.GetBoundaryParams().SetOrderByDepth(true);
        QUORPlanarSliceBoundaryPassesPropPage page(params.GetBoundaryParams(), params.GetBoundarySpiralParams());
        std::vector<UINT> pictures;
        std::vector<bool> orderEnabled;
        auto record = [&](HWND)
        {
            pictures.push_back(PictureOf(page));
            orderEnabled.push_back(ControlEnabled(page, kPassOrderByDepthCheck));
        };
        // The script turns the spiral on, flips inside-out, turns the spiral off and finally on
        // again. Starting from false, the pictures are spiral plus 0, spiral plus 1, and then the
        // pattern base plus 3, as order by depth is still set.
        user.Press(kPassSpiralCheck);
        user.Do(record);
        user.Press(kPassInsideOutCheck);
        user.Do(record);
        user.Press(kPassSpiralCheck);
        user.Do(record);
        // Leaves the spiral on when OK is pressed, which the expectations on the stored spiral
        // rely on.
        user.Press(kPassSpiralCheck);
        EXPECT_EQ(RunPageAlone(page), IDOK);

        EXPECT_EQ(pictures, (std::vector<UINT>{kBoundarySpiralPicture + (insideOut ? 1u : 0u),
                                               kBoundarySpiralPicture + (insideOut ? 0u : 1u),
                                               PatternPicture(!insideOut, true)}));
        EXPECT_EQ(orderEnabled, (std::vector<bool>{false, false, true}));
        EXPECT_TRUE(params.GetBoundarySpiralParams().DoToolpath());
        EXPECT_EQ(params.GetBoundaryParams().InsideOutPasses(), !insideOut);
        // The page has one inside-out box, but its value must arrive in the boundary and the
        // spiral parameters alike.
        EXPECT_EQ(params.GetBoundarySpiralParams().makePassesInsideOut, !insideOut);
        EXPECT_TRUE(params.GetBoundaryParams().DoToolpath());
    }
}

// Separates what different events store. A click on the holes box changes the control and the
// picture alone, leaving the length field stores the length, and the close passes box stores at
// once.
TEST_F(QUORPassPagesTest, HolesClosePassesAndTheMinimumPassLengthAreStoredByTheirEvents)
{
    QUORBoundaryToolpathParams& boundary = engine.GetBoundaryParams();
    // The script counts on these starting values: three clicks on the holes box must end with it
    // off, and one click on close passes with it on. If the defaults change, the test stops here
    // and does not fail further down with a misleading message.
    ASSERT_TRUE(boundary.HolesCreatePasses());
    ASSERT_FALSE(boundary.ClosePasses());
    QUORPlanarSliceBoundaryPassesPropPage page(boundary, engine.GetBoundarySpiralParams());
    std::vector<UINT> pictures;
    int holesCheck = -1;
    bool holesAfterClick = false;
    double lengthAfterLeaving = -1.0;
    user.Press(kHolesCreatePassesCheck);
    user.Do(
        [&](HWND)
        {
            pictures.push_back(PictureOf(page));
            holesCheck = CheckIn(page, kHolesCreatePassesCheck);
            holesAfterClick = boundary.HolesCreatePasses();
        });
    user.Press(kHolesCreatePassesCheck);
    user.Do([&](HWND) { pictures.push_back(PictureOf(page)); });
    // The third click leaves the box off. This state reaches the parameters through the later
    // events, as the page is cancelled and the click alone stores nothing.
    user.Press(kHolesCreatePassesCheck);
    user.Type(kBoundaryMinPassLength, L"12.5");
    user.Do([&](HWND) { pictures.push_back(PictureOf(page)); });
    user.Focus(kPassBeadsEdit);
    user.Do([&](HWND) { lengthAfterLeaving = boundary.MinimumPassLength(); });
    user.Press(kClosePassesCheck);
    user.Do([&](HWND) { pictures.push_back(PictureOf(page)); });
    // Cancel: what the events stored stays.
    EXPECT_EQ(RunPageAlone(page, IDCANCEL), IDCANCEL);

    EXPECT_EQ(pictures, (std::vector<UINT>{kHolesMakeNoPassesPicture, kHolesCreatePassesPicture,
                                           kPassPagesDefaultPicture, kPassPagesDefaultPicture}));
    EXPECT_EQ(holesCheck, BST_UNCHECKED);
    EXPECT_TRUE(holesAfterClick); // a click on holes alone stores nothing
    EXPECT_EQ(lengthAfterLeaving, 12.5);
    EXPECT_TRUE(boundary.ClosePasses());
    EXPECT_FALSE(boundary.HolesCreatePasses());
}

// The two parameter sets start with opposite directions and opposite same-direction flags, so the
// controls reveal which one they were filled from. OK then copies what is shown into the boundary
// parameters, which take over both values from the spiral.
TEST_F(QUORPassPagesTest, TheDirectionIsShownFromTheSpiralAndWrittenToTheBoundaryPasses)
{
    QUORBoundaryToolpathParams& boundary = engine.GetBoundaryParams();
    QUORSpiralToolpathParams& spiral = engine.GetBoundarySpiralParams();
    boundary.SetDirection(ProfileDirection::Clockwise);
    boundary.SetMakePassesSameDirection(false);
    spiral.SetDirection(ProfileDirection::CounterClockwise);
    spiral.makePassesSameDirection = true;
    QUORPlanarSliceBoundaryPassesPropPage page(boundary, spiral);
    int second = -1, same = -1;
    user.Do(
        [&](HWND)
        {
            second = CheckIn(page, kPassSecondDirectionRadio);
            same = CheckIn(page, kPassSameDirectionCheck);
        });
    EXPECT_EQ(RunPageAlone(page), IDOK);

    EXPECT_EQ(second, BST_CHECKED);
    EXPECT_EQ(same, BST_CHECKED);
    EXPECT_EQ(boundary.Direction(), ProfileDirection::CounterClockwise);
    EXPECT_TRUE(boundary.MakePassesSameDirection());
}

// Unlike the buttons, the two keys must leave the page open. The callback after each key checks
// that the page window still exists, and the run ends through the queued Cancel.
TEST_F(QUORPassPagesTest, EnterAndEscapeNeverCloseAPassPage)
{
    MCAMOp op(QUOROpInfo(), engine);
    engine.GetFillParams().SetDoToolpath(true);
    // The thin wall length edit is disabled while its switch is off, and the focus has to go there
    // before the keys are sent.
    engine.GetThinWallParams().SetDoToolpath(true);
    // The keys reach the page from an edit of its own.
    int const focusIn[] = {kPassBeadsEdit, 18291, kThinwallMinPassLength};
    // Factories and not ready-made pages, so that a page exists only during its own pass through
    // the loop. They capture the fixture and op by reference, and op is declared above them for
    // that reason.
    std::vector<std::function<std::unique_ptr<CPropertyPage>()>> const makers = {
        [&] {
            return std::make_unique<QUORPlanarSliceBoundaryPassesPropPage>(engine.GetBoundaryParams(),
                                                                           engine.GetBoundarySpiralParams());
        },
        [&] {
            return std::make_unique<QUORPlanarSliceFillPassesPropPage>(
                engine.GetFillParams(), engine.GetBoundaryParams(), engine.GetFillSpiralParams(), op);
        },
        [&] { return std::make_unique<QUORPlanarSliceThinwallPassesPropPage>(engine.GetThinWallParams()); },
    };
    for (std::size_t i = 0; i < makers.size(); ++i)
    {
        SCOPED_TRACE(i);
        std::unique_ptr<CPropertyPage> page = makers[i]();
        std::vector<bool> open;
        user.Focus(focusIn[i]);
        user.Key(VK_ESCAPE);
        user.Do([&](HWND) { open.push_back(::IsWindow(page->m_hWnd) != FALSE); });
        user.Key(VK_RETURN);
        user.Do([&](HWND) { open.push_back(::IsWindow(page->m_hWnd) != FALSE); });
        EXPECT_EQ(RunPageAlone(*page, IDCANCEL), IDCANCEL);
        EXPECT_EQ(open, (std::vector<bool>{true, true}));
    }
}

// Several stored styles share one entry in the drop-down and differ by a check box. RapidZZ and
// FeedZZ both select key 2 and differ in the rapid box, while RapidZZRegions and LocalZZ share key
// 3 and differ in the regions box. OK must turn the pair back into the same stored style.
TEST_F(QUORPassPagesTest, TheStoredFillStyleSelectsItsKeyWithItsVariantBox)
{
    struct Case
    {
        FillStyle stored;
        int key;
        int rapid;
        int regions;
    };
    Case const cases[] = {
        {FillStyle::RapidZZ, 2, BST_CHECKED, BST_UNCHECKED},
        {FillStyle::FeedZZ, 2, BST_UNCHECKED, BST_UNCHECKED},
        {FillStyle::RapidZZRegions, 3, BST_UNCHECKED, BST_CHECKED},
        {FillStyle::LocalZZ, 3, BST_UNCHECKED, BST_UNCHECKED},
        {FillStyle::LocalConstOvlp, 5, BST_UNCHECKED, BST_UNCHECKED},
        {FillStyle::SparseZZ, 7, BST_UNCHECKED, BST_UNCHECKED},
        // Offered only for a stored style 6, which OK keeps.
        {FillStyle::VariableBeadZZRegions, 6, BST_UNCHECKED, BST_CHECKED},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.stored));
        QUORPlanarSliceEngineParams params(true);
        params.GetFillParams().SetStyle(c.stored);
        params.GetFillParams().SetDoToolpath(true);
        MCAMOp op(QUOROpInfo(), params);
        QUORPlanarSliceFillPassesPropPage page(params.GetFillParams(), params.GetBoundaryParams(),
                                               params.GetFillSpiralParams(), op);
        // None of these starting values is an expected result, so a callback that did not run
        // cannot pass unnoticed.
        int key = -1, rapid = -1, regions = -1, keyFiveRow = -1, rows = 0;
        user.Do(
            [&](HWND)
            {
                key = SelectedKey(page);
                rapid = CheckIn(page, kFillLinkWithRapidsId);
                regions = CheckIn(page, kFillUseRegionsId);
                keyFiveRow = RowOfKey(page, 5);
                rows = static_cast<CComboBox*>(page.GetDlgItem(kFillStyleComboId))->GetCount();
            });
        EXPECT_EQ(RunPageAlone(page), IDOK);

        EXPECT_EQ(key, c.key);
        EXPECT_EQ(rapid, c.rapid);
        EXPECT_EQ(regions, c.regions);
        EXPECT_EQ(keyFiveRow, 3); // keys 1, 2, 3, 5, (6,) 7, then the spiral
        // The list normally has six rows. A stored style with key 6 adds its own row after key 5,
        // so key 5 stays in row 3 either way.
        EXPECT_EQ(rows, c.key == 6 ? 7 : 6);
        EXPECT_EQ(params.GetFillParams().Style(), c.stored);
        EXPECT_FALSE(params.GetFillSpiralParams().DoToolpath());
    }
}

// The last row is not a fill style but a switch for the fill spiral. Choosing it must leave the
// stored style alone, and choosing a real style afterwards must switch the spiral off again.
TEST_F(QUORPassPagesTest, TheSpiralEntrySetsOnlyTheFillSpiralAndKeyFiveStoresLocalConstantOverlap)
{
    QUORFillToolpathParams& fill = engine.GetFillParams();
    fill.SetStyle(FillStyle::RapidZZRegions);
    engine.GetFillParams().SetDoToolpath(true);
    MCAMOp op(QUOROpInfo(), engine);
    QUORPlanarSliceFillPassesPropPage page(fill, engine.GetBoundaryParams(), engine.GetFillSpiralParams(), op);
    // Keys 1, 2, 3, 5 and 7 take rows 0 to 4 because the stored style here does not bring in key
    // 6. With that extra row the spiral would move to row 6.
    int const spiralRow = 5;
    // A start value other than the expected 0, since the spiral row's item data is zero and an
    // unread variable could otherwise look right.
    DWORD_PTR spiralData = 99;
    FillStyle styleWithSpiral = FillStyle::OneWay;
    bool fillSpiral = false, boundarySpiral = true;
    std::wstring keyFiveText;
    user.Do(
        [&](HWND)
        {
            auto* combo = static_cast<CComboBox*>(page.GetDlgItem(kFillStyleComboId));
            spiralData = combo->GetItemData(spiralRow);
            keyFiveText = combo->GetLBText(RowOfKey(page, 5));
        });
    user.Choose(kFillStyleComboId, spiralRow);
    user.Do(
        [&](HWND)
        {
            styleWithSpiral = fill.Style();
            fillSpiral = engine.GetFillSpiralParams().DoToolpath();
            boundarySpiral = engine.GetBoundarySpiralParams().DoToolpath();
        });
    // Row 3 holds key 5. The page is cancelled afterwards, so the style and the spiral flag
    // checked below were stored by the selection itself.
    user.Choose(kFillStyleComboId, 3);
    EXPECT_EQ(RunPageAlone(page, IDCANCEL), IDCANCEL);

    EXPECT_EQ(page.SpiralIndex(), spiralRow);
    EXPECT_EQ(spiralData, 0u);
    EXPECT_EQ(keyFiveText, L"Local constant overlap");
    EXPECT_EQ(styleWithSpiral, FillStyle::RapidZZRegions);
    EXPECT_TRUE(fillSpiral);
    EXPECT_FALSE(boundarySpiral);
    EXPECT_EQ(fill.Style(), FillStyle::LocalConstOvlp);
    EXPECT_FALSE(engine.GetFillSpiralParams().DoToolpath());
}

// The inside-out click is followed by Cancel, so the value must have been stored by the click. The
// tool tips are read after the run from the page object, which outlives its window.
TEST_F(QUORPassPagesTest, TheFillPageTipsTheBoundaryOverlapsAndItsSpiralInsideOutIsStoredAtOnce)
{
    MCAMOp op(QUOROpInfo(), engine);
    QUORSpiralToolpathParams& spiral = engine.GetFillSpiralParams();
    spiral.SetDoToolpath(true);
    engine.GetFillParams().SetDoToolpath(true);
    spiral.makePassesInsideOut = false;
    QUORPlanarSliceFillPassesPropPage page(engine.GetFillParams(), engine.GetBoundaryParams(), spiral, op);
    user.Press(kFillSpiralInsideOutId);
    EXPECT_EQ(RunPageAlone(page, IDCANCEL), IDCANCEL);

    EXPECT_TRUE(spiral.makePassesInsideOut);
    ASSERT_TRUE(page.ToolTipsCreated());
    CToolTipCtrl const& tips = page.ToolTip();
    EXPECT_EQ(tips.GetMaxTipWidth(), 400);
    EXPECT_EQ(tips.GetDelayTime(TTDT_AUTOPOP), 24464);
    EXPECT_TRUE(tips.IsActive());
    std::vector<int> tipped;
    for (auto const& tool : tips.Tools())
    {
        tipped.push_back(tool.controlId);
        EXPECT_EQ(tool.textId, kBoundaryOverlapTipString);
        EXPECT_FALSE(tool.text.empty());
    }
    // The comparison covers the order as well as the ids, so changing the order in which the tips
    // are registered breaks this test.
    EXPECT_EQ(tipped, (std::vector<int>{kFillEndOverlapId, kFillSideOverlapId, kFillWarningId}));
}

// Covers the way from the page into its nested dialog and back. Cancelling the page afterwards
// must not undo what the dialog's OK stored.
TEST_F(QUORPassPagesTest, TheFillSettingsButtonOpensTheLargeFormatDialogWhoseOkSetsTheExtraTopLine)
{
    QUORFillToolpathParams& fill = engine.GetFillParams();
    fill.SetExtraFillLIneAtTop(false);
    fill.SetCornerOutputReduction(0.1);
    engine.GetFillParams().SetDoToolpath(true);
    // With no boundary passes the dialog opens its line settings, which is why the extension field
    // is expected to be enabled.
    engine.GetBoundaryParams().SetInnerOuterBoundaryPasses(false, false);
    MCAMOp op(QUOROpInfo(), engine);
    QUORPlanarSliceFillPassesPropPage page(fill, engine.GetBoundaryParams(), engine.GetFillSpiralParams(), op);
    std::wstring corner;
    bool extensionEnabled = false, pageOpenAfter = false;
    // This press opens the dialog, and the steps that follow act on it until IDOK closes it. The
    // last callback is then back on the page and checks that the dialog's OK did not close the
    // page too.
    user.Press(kFillSettingsButtonId);
    user.Do(
        [&](HWND dialog)
        {
            corner = InDialog(dialog, kCornerOutputReduction).text;
            extensionEnabled = InDialog(dialog, kFillLineExtension).enabled;
        });
    user.Type(kCornerOutputReduction, L"40");
    user.Press(IDOK);
    user.Do([&](HWND) { pageOpenAfter = ::IsWindow(page.m_hWnd) != FALSE; });
    EXPECT_EQ(RunPageAlone(page, IDCANCEL), IDCANCEL);

    EXPECT_EQ(corner, L"10");
    EXPECT_TRUE(extensionEnabled);
    EXPECT_TRUE(pageOpenAfter);
    EXPECT_TRUE(fill.ExtraFillLineAtTop());
    // The corner reduction is held as a fraction and shown as percent: 0.1 appears as 10, and a
    // typed 40 is stored as 0.4.
    EXPECT_DOUBLE_EQ(fill.GetCornerOutputReduction(), 0.4);
}

// Opens the dialog directly, without the fill page, and carries each line setting through a full
// round trip: shown from the parameters, changed, and stored by OK. The extra top line has no step
// in the script, yet OK sets it.
TEST_F(QUORPassPagesTest, TheFillDialogShowsAndStoresItsLineSettings)
{
    QUORFillToolpathParams& fill = engine.GetFillParams();
    QUORBoundaryToolpathParams& boundary = engine.GetBoundaryParams();
    // The line extension, matching limit, turns and centre controls are enabled only without
    // boundary passes, and the script has to work them.
    boundary.SetInnerOuterBoundaryPasses(false, false);
    fill.SetCornerOutputReduction(0.2);
    fill.SetFillLineExtensionLength(3.0);
    fill.SetFillLineMatchingLimit(4.0);
    fill.SetFillStepTol(0.5);
    fill.SetFillAngleTol(10.0);
    fill.SetFillTurnsOutsideBoundary(false);
    fill.SetCenterFillPasses(true);
    fill.SetExtraFillLIneAtTop(false);
    QUORFillStyleDialog dialog(fill, boundary, nullptr);
    std::vector<std::wstring> shown;
    int turnsCheck = -1, centerCheck = -1;
    user.Do(
        [&](HWND hwnd)
        {
            for (int id : {kCornerOutputReduction, kFillLineExtension, kFillLineMatchingLimit, kFillStepTolerance,
                           kFillAngleTolerance, kFillLineExtensionUnits, kFillStyleNote})
                shown.push_back(InDialog(hwnd, id).text);
            turnsCheck = InDialog(hwnd, kFillTurnsOutsideBoundaryCheck).checked;
            centerCheck = InDialog(hwnd, kCenterFillPassesCheck).checked;
        });
    user.Type(kCornerOutputReduction, L"35");
    user.Type(kFillLineExtension, L"8");
    user.Type(kFillLineMatchingLimit, L"9");
    user.Type(kFillStepTolerance, L"2");
    user.Type(kFillAngleTolerance, L"15");
    // The boxes re-show the fields: the step and angle typed above, which no focus loss stored, must stay.
    user.Press(kFillTurnsOutsideBoundaryCheck);
    user.Press(kCenterFillPassesCheck);
    user.Press(IDOK);
    EXPECT_EQ(RunAddInDialog(dialog), IDOK);

    // Asserted first because shown[6] is read below. That last entry is the note, which is checked
    // for having some text and not for its wording.
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_EQ(std::vector<std::wstring>(shown.begin(), shown.begin() + 6),
              (std::vector<std::wstring>{L"20", L"3", L"4", L"0.5", L"10", L"mm"}));
    EXPECT_FALSE(shown[6].empty());
    EXPECT_EQ(turnsCheck, BST_UNCHECKED);
    EXPECT_EQ(centerCheck, BST_CHECKED);
    EXPECT_DOUBLE_EQ(fill.GetCornerOutputReduction(), 0.35);
    EXPECT_EQ(fill.FillLineExtensionLength(), 8.0);
    EXPECT_EQ(fill.FillLineMatchingLimit(), 9.0);
    EXPECT_EQ(fill.FillStepTol(), 2.0);
    EXPECT_EQ(fill.FillAngleTol(), 15.0);
    // Both boxes were pressed once, so the results are the opposites of the values set at the
    // start: turns outside goes from false to true and centring from true to false.
    EXPECT_TRUE(fill.FillTurnsOutsideBoundary());
    EXPECT_FALSE(fill.CenterFillPasses());
    EXPECT_TRUE(fill.ExtraFillLineAtTop());
}

// Two groups of controls take turns. Without boundary passes there is no boundary to overlap, so
// the line settings are open and the overlap limits closed; with them it is the other way round.
// The corner reduction and the two tolerances stay open in both cases.
TEST_F(QUORPassPagesTest, TheFillDialogEnablesTheLineSettingsWithoutBoundaryPassesAndTheOverlapLimitsWithThem)
{
    int const lineSettings[] = {kFillLineExtension, kFillLineMatchingLimit, kFillTurnsOutsideBoundaryCheck,
                                kCenterFillPassesCheck};
    int const overlapLimits[] = {kMaxEndOverlapDistance, kMaxSideOverlapDistance};
    for (bool boundaryPasses : {false, true})
    {
        SCOPED_TRACE(boundaryPasses);
        QUORPlanarSliceEngineParams params(true);
        params.GetBoundaryParams().SetInnerOuterBoundaryPasses(boundaryPasses, boundaryPasses);
        QUORFillStyleDialog dialog(params.GetFillParams(), params.GetBoundaryParams(), nullptr);
        std::vector<bool> lines, limits, always;
        user.Do(
            [&](HWND hwnd)
            {
                for (int id : lineSettings)
                    lines.push_back(InDialog(hwnd, id).enabled);
                for (int id : overlapLimits)
                    limits.push_back(InDialog(hwnd, id).enabled);
                for (int id : {kCornerOutputReduction, kFillStepTolerance, kFillAngleTolerance})
                    always.push_back(InDialog(hwnd, id).enabled);
            });
        user.Press(IDCANCEL);
        EXPECT_EQ(RunAddInDialog(dialog), IDCANCEL);

        // The sizes 4 and 2 are the lengths of lineSettings and overlapLimits, and 3 is that of
        // the list in the callback. They must change when a control is added to a list.
        EXPECT_EQ(lines, std::vector<bool>(4, !boundaryPasses));
        EXPECT_EQ(limits, std::vector<bool>(2, boundaryPasses));
        EXPECT_EQ(always, std::vector<bool>(3, true));
        ASSERT_TRUE(dialog.ToolTipsCreated());
        EXPECT_EQ(dialog.ToolTip().GetMaxTipWidth(), 400);
        EXPECT_EQ(dialog.ToolTip().GetDelayTime(TTDT_AUTOPOP), 20000);
        std::vector<UINT> texts;
        for (auto const& tool : dialog.ToolTip().Tools())
            texts.push_back(tool.textId);
        EXPECT_EQ(texts, (std::vector<UINT>{kTurnsOutsideBoundaryTipString, kMaxSideOverlapTipString,
                                            kMaxEndOverlapTipString}));
    }
}

// Leaving a field applies the dialog, so Cancel has nothing left to undo for values already
// applied. The same store also sets the extra top line, which therefore ends as true although OK
// was not pressed.
TEST_F(QUORPassPagesTest, OverlapLimitsAppliedOnLeavingTheFieldStayWhenTheFillDialogIsCancelled)
{
    QUORFillToolpathParams& fill = engine.GetFillParams();
    fill.SetMaxEndOvlpDist(1.0);
    fill.SetMaxSideOvlpDist(2.0);
    fill.SetExtraFillLIneAtTop(false);
    QUORFillStyleDialog dialog(fill, engine.GetBoundaryParams(), nullptr);
    std::vector<UINT> pictures;
    auto picture = [&](HWND) { pictures.push_back(PictureOf(dialog)); };
    // Typing puts the focus in the field, and the picture follows it. Moving on to the side
    // overlap stores the 6, and moving on to the corner reduction stores the 7 and brings back the
    // default picture.
    user.Type(kMaxEndOverlapDistance, L"6");
    user.Do(picture);
    user.Type(kMaxSideOverlapDistance, L"7");
    user.Do(picture);
    user.Focus(kCornerOutputReduction);
    user.Do(picture);
    user.Press(IDCANCEL);
    EXPECT_EQ(RunAddInDialog(dialog), IDCANCEL);

    EXPECT_EQ(pictures, (std::vector<UINT>{kMaxEndOverlapPicture, kMaxSideOverlapPicture, kPassPagesDefaultPicture}));
    EXPECT_EQ(fill.MaxEndOvlpDist(), 6.0);
    EXPECT_EQ(fill.MaxSideOvlpDist(), 7.0);
    EXPECT_TRUE(fill.ExtraFillLineAtTop());
}

// The upper bound depends on the host's units: in metric 25 is accepted and 26 refused, in inches
// 1 is accepted and 1.5 refused. Zero is refused as well. A refused entry leaves the 0.5 set
// beforehand, and OK still closes the dialog.
TEST_F(QUORPassPagesTest, TheFillStepToleranceIsBoundedByTheHostUnits)
{
    struct Case
    {
        bool metric;
        wchar_t const* typed;
        double stored;
    };
    Case const cases[] = {
        {true, L"25", 25.0},
        {true, L"26", 0.5},
        {false, L"1", 1.0},
        {false, L"1.5", 0.5},
        {false, L"0", 0.5},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // Set before the dialog is made and kept equal to the parameters' own flag, since the
        // limit under test follows the host's units.
        hostsdk::SetMetric(c.metric);
        QUORPlanarSliceEngineParams params(c.metric);
        params.GetFillParams().SetFillStepTol(0.5);
        params.GetBoundaryParams().SetInnerOuterBoundaryPasses(false, false);
        QUORFillStyleDialog dialog(params.GetFillParams(), params.GetBoundaryParams(), nullptr);
        user.Type(kFillStepTolerance, c.typed);
        user.Press(IDOK);
        EXPECT_EQ(RunAddInDialog(dialog), IDOK);
        EXPECT_EQ(params.GetFillParams().FillStepTol(), c.stored);
    }
}

// Enter stores the dialog as if it had been applied but keeps it open, and Escape does not close
// it either. The values are read right after Enter, before anything else could have stored them.
TEST_F(QUORPassPagesTest, EnterAppliesTheFillDialogWithTheExtraTopLineAndNeitherKeyClosesIt)
{
    QUORFillToolpathParams& fill = engine.GetFillParams();
    fill.SetExtraFillLIneAtTop(false);
    fill.SetFillAngleTol(10.0);
    engine.GetBoundaryParams().SetInnerOuterBoundaryPasses(false, false);
    QUORFillStyleDialog dialog(fill, engine.GetBoundaryParams(), nullptr);
    bool extraAfterEnter = false, openAfterKeys = false;
    double angleAfterEnter = 0.0;
    user.Type(kFillAngleTolerance, L"20");
    user.Key(VK_RETURN);
    user.Do(
        [&](HWND)
        {
            extraAfterEnter = fill.ExtraFillLineAtTop();
            angleAfterEnter = fill.FillAngleTol();
        });
    user.Key(VK_ESCAPE);
    user.Do([&](HWND hwnd) { openAfterKeys = ::IsWindow(hwnd) != FALSE; });
    // Still needed to end the run, because neither key has closed the dialog.
    user.Press(IDCANCEL);
    EXPECT_EQ(RunAddInDialog(dialog), IDCANCEL);

    EXPECT_TRUE(extraAfterEnter);
    EXPECT_EQ(angleAfterEnter, 20.0);
    EXPECT_TRUE(openAfterKeys);
}

// Ticking the box shows the pass speed of 1200 in the bridge field; unticking must bring back the
// 300 applied during this session and not the 500 the dialog was opened with.
TEST_F(QUORPassPagesTest, UntickingBridgeSpeedBringsBackTheLastAppliedBridgeSpeed)
{
    QUORFillToolpathParams& fill = engine.GetFillParams();
    fill.SetBridgeTravelSpeedEqualToPass(false);
    fill.GetFillProcessParams().SetTravelSpeed(1200.0);
    fill.GetBridgeProcessParams().SetTravelSpeed(500.0);
    QUORFillStyleDialog dialog(fill, engine.GetBoundaryParams(), nullptr);
    std::vector<std::wstring> shown;
    auto record = [&](HWND hwnd) { shown.push_back(InDialog(hwnd, kBridgeTravelSpeedId).text); };
    user.Type(kBridgeTravelSpeedId, L"300");
    // Leaving the field is what applies the 300. The box is pressed after that, so the dialog has
    // an applied speed to return to.
    user.Focus(kCornerOutputReduction);
    user.Press(kBridgeSpeedEqualId);
    user.Do(record);
    user.Press(kBridgeSpeedEqualId);
    user.Do(record);
    user.Press(IDOK);
    EXPECT_EQ(RunAddInDialog(dialog), IDOK);

    EXPECT_EQ(shown, (std::vector<std::wstring>{L"1200", L"300"}));
    EXPECT_FALSE(fill.BridgeTravelSpeedEqualToPass());
    EXPECT_EQ(fill.GetcBridgeProcessParams().TravelSpeed(), 300.0);
}

// Combines two questions in one script: when a typed length is stored, and whether the length
// field and its units label are enabled and disabled together with the page's other edits.
TEST_F(QUORPassPagesTest, TheThinWallMinimumPassLengthFollowsTheThinWallSwitchAndIsStoredOnLeaving)
{
    QUORThinWallToolpathParams& thin = engine.GetThinWallParams();
    thin.SetDoToolpath(true);
    ASSERT_TRUE(thin.SetMinimumPassLength(2.0));
    QUORPlanarSliceThinwallPassesPropPage page(thin);
    std::wstring shown, units;
    std::vector<std::vector<bool>> enabled;
    std::vector<double> lengths;
    // Takes a window handle it does not use so that it can be given to user.Do directly. The first
    // callback also calls it by hand to take its snapshot along with the texts.
    auto record = [&](HWND)
    {
        std::vector<bool> now;
        for (int id : {kThinwallMinPassLength, kThinwallMinPassLengthUnits, kPassOverlapEdit, kPassStartStopEdit})
            now.push_back(ControlEnabled(page, id));
        enabled.push_back(now);
    };
    user.Do(
        [&](HWND hwnd)
        {
            shown = ControlText(page, kThinwallMinPassLength);
            units = ControlText(page, kThinwallMinPassLengthUnits);
            record(hwnd);
        });
    user.Type(kThinwallMinPassLength, L"6");
    // Enter stores nothing on this page: the length read next is still 2. Moving the focus to the
    // overlap field stores the 6.
    user.Key(VK_RETURN);
    user.Do([&](HWND) { lengths.push_back(thin.MinimumPassLength()); });
    user.Focus(kPassOverlapEdit);
    user.Do([&](HWND) { lengths.push_back(thin.MinimumPassLength()); });
    user.Press(kDoThinWallId);
    user.Do(record);
    user.Press(kDoThinWallId);
    user.Do(record);
    user.Press(kThinwallClosePassesCheck);
    // The picture id is put into the list of lengths as a double, so that one comparison covers
    // both. This is why the expected list ends with a picture constant.
    user.Do([&](HWND) { lengths.push_back(static_cast<double>(PictureOf(page))); });
    EXPECT_EQ(RunPageAlone(page, IDCANCEL), IDCANCEL);

    EXPECT_EQ(shown, L"2");
    EXPECT_EQ(units, L"mm");
    EXPECT_EQ(enabled, (std::vector<std::vector<bool>>{{true, true, true, true},
                                                        {false, false, false, false},
                                                        {true, true, true, true}}));
    EXPECT_EQ(lengths, (std::vector<double>{2.0, 6.0, static_cast<double>(kPassPagesDefaultPicture)}));
    EXPECT_EQ(thin.MinimumPassLength(), 6.0);
    // The switch was pressed twice, off and on again, so it ends where it started, and the typed
    // length of 6 has survived both clicks.
    EXPECT_TRUE(thin.DoToolpath());
}
