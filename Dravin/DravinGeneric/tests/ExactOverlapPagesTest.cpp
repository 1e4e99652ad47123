/*
 * Runs the exact-overlap property pages in a sheet worked by a scripted user and checks what they
 * show and store. Host answers and user steps are set up first, then RunPages opens the pages and
 * plays the steps; callbacks in between copy control texts and picture ids into locals, since the
 * windows are gone once it returns. The fixture's `params`, with `passes` as a part of it, is
 * shared by the pages of a test, so a loop that reruns a page has to reckon with what the previous
 * round stored.
 */
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/pages/ExactOverlapPropPages.h"
#include "Dravin/DravinGeneric/sections/PlaneSections.h"
#include "Dravin/DravinGeneric/tests/DialogPageTestSupport.h"
#include "Dravin/DravinGeneric/tests/SliceParamsFixtures.h"
#include "MCTivu/OperationChains.h"
#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Solids.h"
#include "platform/ui/SuspendWindow.h"
#include "platform/win/KeyState.h"

#include <string>
#include <vector>

namespace
{
// A square of four lines at height z, for the host to chain.
std::vector<int32_t> ExactOverlapSquare(double z)
{
    std::vector<int32_t> ids;
    // The first corner is repeated at the end, so line i runs from corner i to corner i + 1 and
    // the fourth line closes the square.
    P3D const corners[] = {{0, 0, z}, {4, 0, z}, {4, 4, z}, {0, 4, z}, {0, 0, z}};
    for (int i = 0; i < 4; ++i)
        ids.push_back(hostsdk::AddLine(corners[i], corners[i + 1]));
    return ids;
}

// An operation whose selection prompt takes a plain selection; the surface strategies' geometry edit has
// its own tests.
MCAMOp::OperationInfo ExactOverlapPageOperation()
{
    return SlicePageOperation(1);
}

int32_t ExactOverlapSurface()
{
    // A single triangle is enough: the tests count the selected entities and never look at their
    // shape.
    return hostsdk::AddMesh({P3D{0, 0, 0}, P3D{1, 0, 0}, P3D{0, 1, 0}});
}

// Whether the page keeps the key from the sheet.
BOOL TakesKey(CWnd& page, WPARAM key)
{
    // The message is built by hand and given straight to the page, skipping the message loop, so
    // the result is the page's own answer: TRUE means it consumed the key, FALSE that the key is
    // left for the sheet.
    MSG message{};
    message.hwnd = page.m_hWnd;
    message.message = WM_KEYDOWN;
    message.wParam = key;
    return page.PreTranslateMessage(&message);
}

UINT PictureOf(CWnd& page)
{
    // The cast is unchecked: the page must be open and its control 18316 a picture, so call this
    // from a step that runs while the sheet is up.
    return static_cast<UIPNGImage*>(page.GetDlgItem(18316))->ImageId();
}

class ExactOverlapPagesTest : public DialogPageTest
{
protected:
    void TearDown() override
    {
        // The record of suspended windows is global and would otherwise carry over into the next
        // test.
        uistub::ResetSuspendedWindows();
        DialogPageTest::TearDown();
    }
    PageExactOverlapParams params;
    // Refers into `params`, which must stay declared above it so that it exists when the reference
    // is bound.
    ExactOverlapToolpathParams& passes = params.GetExactOverlapParams();
};
} // namespace

TEST_F(ExactOverlapPagesTest, TheDriveSelectButtonSelectsWhatTheRadioChose)
{
    struct Case
    {
        bool surfaces;
        wchar_t const* count;
        int chains;
        int surfaceCount;
        DriveGeoType stored;
    } const cases[] = {
        {false, L"(1)", 1, 0, DriveGeoType::chain},
        {true, L"(2)", 0, 2, DriveGeoType::surface},
    };
    // The order of the cases matters: the chain case presses no radio and relies on the parameters
    // still holding chain, while the surface case leaves surface stored in the shared `params`.
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.surfaces);
        uistub::ResetSuspendedWindows();
        MCAMOp op(ExactOverlapPageOperation(), params);
        // Never given a real window: its address alone identifies the window that the page
        // suspends.
        CWnd sheetWindow;
        ExactOverlapGeometryPropPage page(&sheetWindow, kExactOverlapGeometryTemplate, op, params);
        if (c.surfaces)
        {
            user.Press(ExactOverlapGeometryPropPage::kDriveSurfaceRadio);
            // The host's answer is set before the page runs, because the selection happens inside
            // the button press.
            hostsdk::Select({ExactOverlapSurface(), ExactOverlapSurface()});
        }
        else
        {
            hostsdk::Chain({ExactOverlapSquare(0.0)});
        }
        std::wstring count;
        std::vector<uistub::SuspendCall> suspensions;
        // Forgets whatever opening the page recorded, so the first call listed below comes from
        // the select button.
        user.Do([&](HWND) { uistub::ResetSuspendedWindows(); });
        user.Press(ExactOverlapGeometryPropPage::kSelectDriveButton);
        user.Do(
            [&](HWND)
            {
                count = uistub::InspectWindow(
                            ::GetDlgItem(page.m_hWnd, ExactOverlapGeometryPropPage::kDriveCount))
                            .text;
                suspensions = uistub::SuspendCalls();
            });
        EXPECT_EQ(RunPages({&page}), IDOK);
        EXPECT_EQ(count, c.count);
        // A case fills one kind and leaves the other at zero, which shows that chains and surfaces
        // are not mixed up.
        EXPECT_EQ(op.GetChainCountOfType(MCChainType::drive), c.chains);
        EXPECT_EQ(op.SelectedEntities().CountEntities(static_cast<GeometryPurpose>(11)), c.surfaceCount);
        EXPECT_EQ(params.driveGeometryType, c.stored);
        // front() and back() need at least one entry, hence the assertion. The first call must
        // name the sheet's window, the last must be a resume, and no window may be left suspended,
        // or the sheet would stay unusable after the selection.
        ASSERT_FALSE(suspensions.empty());
        EXPECT_EQ(suspensions.front().window, &sheetWindow);
        EXPECT_EQ(suspensions.front().flags, 6);
        EXPECT_FALSE(suspensions.back().suspend);
        EXPECT_EQ(suspensions.back().flags, 9);
        EXPECT_TRUE(uistub::SuspendedWindows().empty());
    }
}

TEST_F(ExactOverlapPagesTest, TheGeometryPageSelectsThePartAndContainmentAndStoresTheLimits)
{
    params.sliceWholePart = false;
    MCAMOp op(ExactOverlapPageOperation(), params);
    ExactOverlapGeometryPropPage page(nullptr, kExactOverlapGeometryTemplate, op, params);
    hostsdk::Select({ExactOverlapSurface()});
    user.Press(ExactOverlapGeometryPropPage::kSelectPartButton);
    // Two separate squares make two chains, so the containment count reads "(2)" against "(1)" for
    // the single part surface.
    hostsdk::Chain({ExactOverlapSquare(0.0), ExactOverlapSquare(1.0)});
    user.Press(ExactOverlapGeometryPropPage::kSelectContainmentButton);
    std::vector<std::wstring> counts;
    UINT picture = 0;
    user.Do(
        [&](HWND)
        {
            counts = {uistub::InspectWindow(::GetDlgItem(page.m_hWnd, 18319)).text,
                      uistub::InspectWindow(::GetDlgItem(page.m_hWnd, 18419)).text};
            // Taken before the edits below can change the picture.
            picture = PictureOf(page);
        });
    user.Type(ExactOverlapGeometryPropPage::kLowerZEdit, L"2");
    user.Type(ExactOverlapGeometryPropPage::kUpperZEdit, L"7");
    user.Type(ExactOverlapGeometryPropPage::kTessellationEdit, L"0.02");
    // Takes the focus off the tessellation field, so OK comes with no edit still in progress.
    user.Focus(ExactOverlapGeometryPropPage::kSelectPartButton);
    EXPECT_EQ(RunPages({&page}), IDOK);
    EXPECT_EQ(counts, (std::vector<std::wstring>{L"(1)", L"(2)"}));
    EXPECT_EQ(picture, 18024u);
    EXPECT_EQ(op.GetChainCountOfType(MCChainType::containment), 2);
    EXPECT_DOUBLE_EQ(params.MinZ(), 2.0);
    EXPECT_DOUBLE_EQ(params.MaxZ(), 7.0);
    EXPECT_DOUBLE_EQ(params.SurfaceTolerance(), 0.02);
    EXPECT_TRUE(page.ToolTipsCreated());
}

TEST_F(ExactOverlapPagesTest, ThePassesPageStoresItsFieldsWithinTheirRanges)
{
    // The first row stays within the ranges and is stored as typed: 99.9 and -1000. The second
    // types 100 into both fields, which is out of range for either, so the earlier 40 and -5
    // remain.
    struct Case
    {
        wchar_t const* overlap;
        wchar_t const* startStop;
        int radio;
        double storedOverlap;
        double storedStartStop;
        int32_t direction;
        UINT picture;
    } const cases[] = {
        {L"99.9", L"-1000", ExactOverlapPassesPropPage::kRightToLeftRadio, 99.9, -1000.0, 1, 18294},
        {L"100", L"100", ExactOverlapPassesPropPage::kLeftToRightRadio, 40.0, -5.0, 0, 18295},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.radio);
        // Both rows share `passes`, so the start values are set again each round; they are also
        // what must remain when a typed value is refused.
        passes.SetOverlapPercent(40.0, false);
        passes.SetStartStopOverlapPercent(-5.0, false);
        // Starts on the opposite direction, so the stored value has to come from the radio press:
        // for kRightToLeftRadio it starts at 0 and must end at 1.
        passes.leftRightDirection = c.radio == ExactOverlapPassesPropPage::kLeftToRightRadio ? 1 : 0;
        passes.alternatePasses = false;
        ExactOverlapPassesPropPage page(kExactOverlapPassesTemplate, passes);
        UINT directionPicture = 0;
        std::vector<UINT> alternatePictures;
        std::wstring overlapText;
        user.Type(ExactOverlapPassesPropPage::kOverlapEdit, c.overlap);
        user.Type(ExactOverlapPassesPropPage::kStartStopEdit, c.startStop);
        user.Type(ExactOverlapPassesPropPage::kLeadInEdit, L"3");
        user.Type(ExactOverlapPassesPropPage::kLeadOutEdit, L"4");
        user.Press(c.radio);
        user.Do([&](HWND) { directionPicture = PictureOf(page); });
        // From unticked, two presses record the picture for ticked and then for unticked; the
        // third press, after the loop, leaves the box ticked for OK to store.
        for (int i = 0; i < 2; ++i)
        {
            user.Press(ExactOverlapPassesPropPage::kAlternateCheck);
            user.Do([&](HWND) { alternatePictures.push_back(PictureOf(page)); });
        }
        user.Press(ExactOverlapPassesPropPage::kAlternateCheck);
        user.Do([&](HWND) { overlapText = uistub::InspectWindow(::GetDlgItem(page.m_hWnd, 18373)).text; });
        EXPECT_EQ(RunPages({&page}), IDOK);
        EXPECT_NEAR(passes.OverlapPercent(), c.storedOverlap, 1e-9);
        EXPECT_NEAR(passes.GetStartStopOverlapPercent(), c.storedStartStop, 1e-9);
        EXPECT_EQ(passes.leftRightDirection, c.direction);
        EXPECT_TRUE(passes.alternatePasses);
        EXPECT_DOUBLE_EQ(passes.GetLeadInLength(), 3.0);
        EXPECT_DOUBLE_EQ(passes.GetLeadOutLength(), 4.0);
        EXPECT_EQ(directionPicture, c.picture);
        EXPECT_EQ(alternatePictures, (std::vector<UINT>{18231, 18230}));
        // The expected text is built from the stored bead width and overlap, the percentage turned
        // into a fraction (99.9 becomes 0.999), so it follows the values instead of fixing a
        // string.
        OverlapTextSetable const text(true);
        EXPECT_EQ(overlapText,
                  std::wstring(
                      text.MakeOverlapText(passes.BeadWidth(), passes.OverlapPercent() / 100.0).GetString()));
    }
}

TEST_F(ExactOverlapPagesTest, TheToolpathPageStoresTheLayerSettingsAndOffersTheGeneralRetractRules)
{
    params.SetNumTopLayers(2);
    // perRapid is the last of the three rules offered, so the drop-down must open on row 2.
    params.retractRule = RetractRule::perRapid;
    MCAMOp op(ExactOverlapPageOperation(), params);
    PlanePPSection plane(op, params);
    ExactOverlapToolpathPropPage page(static_cast<int>(kExactOverlapToolpathTemplate), op, params, plane);
    std::vector<UINT> pictures;
    // Queues a reading instead of taking one: it records the picture as left by the step queued
    // just before it.
    auto picture = [&] { user.Do([&](HWND) { pictures.push_back(PictureOf(page)); }); };
    std::vector<std::wstring> units;
    int rules = 0, chosen = -1;
    user.Do(
        [&](HWND)
        {
            units = {uistub::InspectWindow(::GetDlgItem(page.m_hWnd, 18430)).text,
                     uistub::InspectWindow(::GetDlgItem(page.m_hWnd, 18412)).text};
            auto* dropDown =
                static_cast<UICombobox*>(page.GetDlgItem(ToolpathPropPage::kRetractRuleDropDown));
            rules = dropDown->GetCount();
            chosen = dropDown->GetCurSel();
        });
    user.Type(ExactOverlapToolpathPropPage::kOuterOffsetEdit, L"0.5");
    picture();
    user.Type(ExactOverlapToolpathPropPage::kInnerOffsetEdit, L"-0.25");
    picture();
    user.Type(ExactOverlapToolpathPropPage::kTopLayersEdit, L"4");
    picture();
    // A box is pressed three times: on, off, on. The first two states are recorded, so three boxes
    // add six pictures to the three from the edits, and the last press leaves the option set for
    // OK.
    for (int check :
         {ExactOverlapToolpathPropPage::kReverseAlternatingCheck,
          ExactOverlapToolpathPropPage::kReverseOrderCheck, ExactOverlapToolpathPropPage::kOffsetBeadsCheck})
    {
        user.Press(check);
        picture();
        user.Press(check);
        picture();
        user.Press(check);
    }
    // Row 1 stands for perSlice, which replaces the stored perRapid on OK.
    user.Choose(ToolpathPropPage::kRetractRuleDropDown, 1);
    EXPECT_EQ(RunPages({&page}), IDOK);
    EXPECT_EQ(pictures, (std::vector<UINT>{18032, 18031, 18211, 18250, 18251, 18249, 18252, 18309, 18310}));
    EXPECT_EQ(units, (std::vector<std::wstring>{L"mm", L"mm"}));
    EXPECT_EQ(rules, 3);
    EXPECT_EQ(chosen, 2);
    EXPECT_DOUBLE_EQ(params.outerOffset, 0.5);
    EXPECT_DOUBLE_EQ(params.innerOffset, -0.25);
    EXPECT_EQ(params.GetNumTopLayers(), 4);
    EXPECT_TRUE(params.reverseAlternatingLayerDir);
    EXPECT_TRUE(params.reverseOrderEachLayer);
    EXPECT_TRUE(params.offsetBeadsAlternatingLayer);
    EXPECT_EQ(params.retractRule, RetractRule::perSlice);
}

TEST_F(ExactOverlapPagesTest, OnlyTheGeometryPageLetsEscapeThrough)
{
    MCAMOp op(ExactOverlapPageOperation(), params);
    PlanePPSection plane(op, params);
    ExactOverlapGeometryPropPage geometry(nullptr, kExactOverlapGeometryTemplate, op, params);
    ExactOverlapPassesPropPage passesPage(kExactOverlapPassesTemplate, passes);
    ExactOverlapProcessPropPage process(kExactOverlapProcessTemplate, params);
    ExactOverlapToolpathPropPage toolpath(static_cast<int>(kExactOverlapToolpathTemplate), op, params, plane);
    struct Case
    {
        CWnd* page;
        int index;
        BOOL escape;
    } const cases[] = {
        {&geometry, 0, FALSE}, {&passesPage, 1, TRUE}, {&process, 2, TRUE}, {&toolpath, 3, TRUE}};
    std::vector<BOOL> enter, escape;
    for (Case const& c : cases)
    {
        // The index is the page's place in the list given to RunPages, so the table and that list
        // must keep the same order. The keys are sent after the page is chosen, when its window
        // exists.
        user.ChoosePage(c.index);
        user.Do(
            [&](HWND)
            {
                enter.push_back(TakesKey(*c.page, VK_RETURN));
                escape.push_back(TakesKey(*c.page, VK_ESCAPE));
            });
    }
    // Set after the toolpath page is constructed but before it opens: a page that took its values
    // at construction would write the older offset back on OK.
    params.outerOffset = 1.5;
    EXPECT_EQ(RunPages({&geometry, &passesPage, &process, &toolpath}), IDOK);
    EXPECT_EQ(enter, (std::vector<BOOL>{TRUE, TRUE, TRUE, TRUE}));
    // The geometry page answers FALSE to Escape and leaves it to the sheet, whereas the four pages
    // alike keep Enter.
    EXPECT_EQ(escape, (std::vector<BOOL>{FALSE, TRUE, TRUE, TRUE}));
    EXPECT_DOUBLE_EQ(params.outerOffset, 1.5);
}
