/*
 * Runs the spine slice pages and their sheet under a scripted user and checks what ends up in the
 * parameters. A test fills params, builds a page on it and queues presses, typing and Do callbacks
 * on user; these play when RunOnePage or DoModal opens the window. Control states exist just while
 * that window is open, so a Do callback copies them into locals, and the expectations compare the
 * locals afterwards. Calls on hostsdk and on params act at once, before the queue starts.
 */
#include "Dravin/DravinGeneric/dialogs/SlicePropSheets.h"
#include "Dravin/DravinGeneric/pages/SpineSlicePropPages.h"
#include "Dravin/DravinGeneric/sections/PlaneSections.h"
#include "Dravin/DravinGeneric/tests/OperationPageTestSupport.h"
#include "platform/host/sdk/Associations.h"
#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Solids.h"
#include "platform/win/KeyState.h"

#include <gtest/gtest.h>

namespace
{
// GoogleTest builds a new fixture for each test, so params starts fresh per test. Loops inside one
// test share it and must set the fields they depend on again.
class SpineSlicePagesTest : public OperationPageTest
{
protected:
    PageSpineParams params;
};

// The add-in's part: a record of what choosing both boundaries asked for.
class SpineBoundaryPage : public SpineSliceBoundaryPassesPropPage
{
public:
    // The page works on three parts of the one PageSpineParams, so p has to outlive the page and
    // its edits can be read back from p.
    explicit SpineBoundaryPage(PageSpineParams& p)
        : SpineSliceBoundaryPassesPropPage(kSpineBoundaryTemplate, p.boundary, p.boundarySpiral, p.thinWall)
    {
    }
    void EnableBothBoundaryCtrls(bool both) override { bothCalls.push_back(both); }
    UIPNGImage& Picture() { return m_picture; }

    // The answers in call order, true when both boundaries are chosen, so a test can compare the
    // whole sequence at once.
    std::vector<bool> bothCalls;
};

// Counts the toolpath page's mappings to the parameters.
class CountingSpineToolpathPage : public SpineSliceToolpathPropPage
{
public:
    using SpineSliceToolpathPropPage::SpineSliceToolpathPropPage;
    // Counts first, then forwards; without the forward the page would no longer write its controls
    // to the parameters and the stored values could not be checked.
    void MapToParam() override
    {
        ++mappings;
        SpineSliceToolpathPropPage::MapToParam();
    }
    // Makes the OK handler callable from a test, so the mappings it causes can be counted apart
    // from those of opening and closing the page.
    void ApplyOk() { OnOK(); }
    int mappings = 0;
};

// Controls that are enabled and disabled as one group. They include the overlap edits 18260, 18274
// and 18275, the inside out box 18273 and the same direction box 32779.
constexpr int kSpineFields[] = {18259, 18260, 18274, 18275, 18273, 18689, 32779};
} // namespace

// Opens the page once per stored choice and closes it without an edit. The group of fields is
// enabled as soon as one boundary is chosen; it does not need both.
TEST_F(SpineSlicePagesTest, TheStoredBoundaryChoiceSetsTheBoxesTheControlsAndThePicture)
{
    struct Case
    {
        // Expected values follow the stored choice: the two check states, the state shared by the
        // whole field group, and the image.
        InnerOuterBoundaryType stored;
        int outer, inner;
        bool enabled;
        UINT picture;
    };
    Case const cases[] = {
        {InnerOuterBoundaryType::neither, BST_UNCHECKED, BST_UNCHECKED, false, 18024},
        {InnerOuterBoundaryType::inner, BST_UNCHECKED, BST_CHECKED, true, 18200},
        {InnerOuterBoundaryType::outer, BST_CHECKED, BST_UNCHECKED, true, 18200},
        {InnerOuterBoundaryType::both, BST_CHECKED, BST_CHECKED, true, 18200},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.stored));
        // The first argument is the inner boundary and the second the outer one, so the inner case
        // passes true, false.
        params.boundary.SetInnerOuterBoundaryPasses(c.stored == InnerOuterBoundaryType::both ||
                                                        c.stored == InnerOuterBoundaryType::inner,
                                                    c.stored == InnerOuterBoundaryType::both ||
                                                        c.stored == InnerOuterBoundaryType::outer);
        // Inside out and the spiral choose other pictures when both boundaries are on, so they are
        // cleared on each pass to leave the boundary choice as the one thing that varies.
        params.boundary.SetInsideOutPasses(false);
        params.boundarySpiral.SetDoToolpath(false);
        SpineBoundaryPage page(params);
        // No check state has the value -1, so a callback that did not run shows up as a mismatch.
        int outer = -1, inner = -1;
        std::vector<bool> enabled;
        UINT picture = 0;
        user.Do(
            [&](HWND)
            {
                outer = CheckOf(page, 18489);
                inner = CheckOf(page, 18488);
                for (int id : kSpineFields)
                    enabled.push_back(EnabledOf(page, id));
                picture = page.Picture().ImageId();
            });
        RunOnePage(page);
        EXPECT_EQ(outer, c.outer);
        EXPECT_EQ(inner, c.inner);
        // Compares seven entries with seven copies of the expected state, so one control out of
        // step fails the case.
        EXPECT_EQ(enabled, std::vector<bool>(std::size(kSpineFields), c.enabled));
        EXPECT_EQ(picture, c.picture);
        // Opening and closing the page must leave the stored choice as it was.
        EXPECT_EQ(params.boundary.InnerOuterBoundaryPasses(), c.stored);
    }
}

// A maximum below the pass overlap is raised to it: 30 and 20 typed give 30 and 30 stored.
TEST_F(SpineSlicePagesTest, AMaximumOverlapBelowThePassOverlapIsStoredAsThePassOverlap)
{
    params.boundary.SetInnerOuterBoundaryPasses(true, true);
    SpineBoundaryPage page(params);
    user.Type(18260, L"30");
    user.Type(18274, L"20");
    user.Type(18275, L"99.95"); // beyond the field's 99.9
    RunOnePage(page);
    EXPECT_NEAR(params.boundary.OverlapPercent(), 30.0, 1e-9);
    EXPECT_NEAR(params.boundary.MaxOverlapPercent(), 30.0, 1e-9);
    // Pins down just that the out of range text is not stored; which value the field keeps instead
    // is left open.
    EXPECT_NE(params.boundary.GetStartStopOverlapPercent(), 99.95);
}

// Switches the inner boundary off and on again and takes a snapshot after each press. Losing a
// boundary clears the stored spiral and disables its box with one warning; getting the boundary
// back enables the box but does not tick it.
TEST_F(SpineSlicePagesTest, TheSpiralNeedsBothBoundariesAndIsSwitchedOffWithAWarning)
{
    params.boundary.SetInnerOuterBoundaryPasses(true, true);
    params.boundarySpiral.SetDoToolpath(true);
    SpineBoundaryPage page(params);
    // Empties the call record before the page opens, so the warning counts below start from zero.
    hostsdk::ClearHostCalls();
    struct Seen
    {
        std::size_t warnings;
        bool spiralStored;
        bool boxEnabled;
        int boxChecked;
    };
    std::vector<Seen> seen;
    // Queues one snapshot. Its place between the presses decides which state it sees, so the calls
    // to look must stay interleaved with them.
    auto look = [&]
    {
        user.Do(
            [&](HWND)
            {
                // The values fill Seen in the order of its fields: warnings so far, stored spiral,
                // box enabled, box ticked.
                seen.push_back({hostsdk::HostCalls(L"post_warning").size(), params.boundarySpiral.DoToolpath(),
                                EnabledOf(page, 32775), CheckOf(page, 32775)});
            });
    };
    user.Press(18488); // inner off
    look();
    user.Press(18488); // inner on again
    look();
    RunOnePage(page);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].warnings, 1u);
    EXPECT_FALSE(seen[0].spiralStored);
    EXPECT_FALSE(seen[0].boxEnabled);
    EXPECT_EQ(seen[0].boxChecked, BST_UNCHECKED);
    // The warning count is cumulative, so 1 again means that the second press added none.
    EXPECT_EQ(seen[1].warnings, 1u);
    EXPECT_TRUE(seen[1].boxEnabled);
    EXPECT_EQ(seen[1].boxChecked, BST_UNCHECKED);
    std::vector<hostsdk::HostCall> const warnings = hostsdk::HostCalls(L"post_warning");
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings[0].values.at(0), 327.0);
    // The record holds the two presses and nothing else: opening the page with both boundaries
    // already stored does not call EnableBothBoundaryCtrls.
    EXPECT_EQ(page.bothCalls, (std::vector<bool>{false, true}));
    EXPECT_FALSE(params.boundarySpiral.DoToolpath());
    EXPECT_EQ(params.boundary.InnerOuterBoundaryPasses(), InnerOuterBoundaryType::both);
}

// The direction buttons need the same direction box, not just both boundaries. The spiral has no
// direction settings of its own here: it ends with the boundary's direction, same direction and
// inside out values.
TEST_F(SpineSlicePagesTest, TheDirectionButtonsFollowTheSameDirectionBoxAndTheSpiralFollowsTheBoundary)
{
    params.boundary.SetInnerOuterBoundaryPasses(true, false);
    params.boundary.SetMakePassesSameDirection(false);
    params.boundary.SetDirection(ProfileDirection::Clockwise);
    params.boundarySpiral.SetDirection(ProfileDirection::CounterClockwise);
    SpineBoundaryPage page(params);
    std::vector<bool> radios;
    // Records true if either button is enabled, so a false entry proves that both are disabled.
    auto look = [&] { user.Do([&](HWND) { radios.push_back(EnabledOf(page, 18475) || EnabledOf(page, 18476)); }); };
    look();
    user.Press(18489); // outer on: both, radios still off
    look();
    user.Press(32779); // same direction
    look();
    // This button stands for counterclockwise: the boundary starts clockwise and ends
    // counterclockwise.
    user.Press(18476);
    user.Press(18273); // inside out
    RunOnePage(page);

    EXPECT_EQ(radios, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(params.boundary.Direction(), ProfileDirection::CounterClockwise);
    EXPECT_EQ(params.boundarySpiral.Direction(), ProfileDirection::CounterClockwise);
    // The test does not set these two spiral flags itself; they must arrive from the boundary's
    // boxes 32779 and 18273.
    EXPECT_TRUE(params.boundarySpiral.makePassesSameDirection);
    EXPECT_TRUE(params.boundarySpiral.makePassesInsideOut);
    EXPECT_TRUE(params.boundary.InsideOutPasses());
}

// With both boundaries the image depends on two switches. Neither gives 18200, inside out alone
// 18201, inside out with the spiral 18203, and the spiral alone 18202. Without boundaries it stays
// 18024, even after the spiral box is pressed.
TEST_F(SpineSlicePagesTest, ThePatternPictureFollowsTheBoundariesTheSpiralAndInsideOut)
{
    params.boundary.SetInnerOuterBoundaryPasses(false, false);
    params.boundary.SetInsideOutPasses(false);
    params.boundarySpiral.SetDoToolpath(false);
    SpineBoundaryPage page(params);
    std::vector<UINT> pictures;
    // Queues a reading of the current image, so each call belongs right after the press whose
    // effect it records.
    auto picture = [&] { user.Do([&](HWND) { pictures.push_back(page.Picture().ImageId()); }); };
    user.Press(32775); // spiral, without boundaries: still blank
    picture();
    user.Press(32775);
    user.Press(18489);
    user.Press(18488); // both
    picture();
    user.Press(18273);
    picture();
    user.Press(32775);
    picture();
    user.Press(18273);
    picture();
    RunOnePage(page);
    EXPECT_EQ(pictures, (std::vector<UINT>{18024, 18200, 18201, 18203, 18202}));
    EXPECT_TRUE(page.Picture().Misses().empty());
}

// Deleting the spine guide chains must remove the element associations of those chains and keep
// the ones of another chain type in the same operation.
TEST_F(SpineSlicePagesTest, SpineGuideChainsAreCountedSelectedAndDeletedWithTheirElementAssociations)
{
    MCAMOp op(SlicePageOperation(7), params);
    int32_t const opId = static_cast<int32_t>(op.OperationId());
    // Stores one association for this operation and returns its id, by which the test later looks
    // for it.
    auto association = [&](int16_t kind, int16_t chainType, int32_t number)
    {
        ent_assoc a;
        a.op_idn = opId;
        a.sub_kind = kind;
        a.chain_type = chainType;
        a.chain_number = number;
        return hostsdk::AddAssociation(a);
    };
    // Two chains, each a header and an element. The type stands in the header alone, 1 or 7, while
    // the elements carry 0; an element can be tied to its type just through the shared number, 5
    // for the first chain and 9 for the second.
    association(AssocSubKind::ChainHeader, 1, 5);
    int32_t const spineElement = association(AssocSubKind::ChainElement, 0, 5);
    association(AssocSubKind::ChainHeader, 7, 9);
    int32_t const containmentElement = association(AssocSubKind::ChainElement, 0, 9);

    SpineSliceGeometryPropPage page(nullptr, kSpineGeometryTemplate, op, params);
    std::vector<std::wstring> counts;
    // The label shows the chains held by the operation, not the stored associations: the first
    // reading is (0) although a spine header already exists.
    auto count = [&] { user.Do([&](HWND) { counts.push_back(TextOf(page, 18427)); }); };
    count();
    // Prepares the line that the chain selection started by button 18421 will return, so it has to
    // come before the page runs.
    hostsdk::Chain({{hostsdk::AddLine(P3D{0, 0, 0}, P3D{10, 0, 0})}});
    user.Press(18421);
    count();
    user.Press(18426);
    count();
    RunOnePage(page);

    EXPECT_EQ(counts, (std::vector<std::wstring>{L"(0)", L"(1)", L"(0)"}));
    std::vector<int32_t> left;
    // Headers are left out of the comparison; what matters is which element ids remain for this
    // operation.
    for (ent_assoc const& a : hostsdk::StoredAssociations())
        if (a.op_idn == opId && a.sub_kind == AssocSubKind::ChainElement)
            left.push_back(a.id);
    EXPECT_EQ(std::count(left.begin(), left.end(), spineElement), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), containmentElement), 1);
}

// The delete button must bring both the label and the operation's own chain count to zero with no
// associations prepared.
TEST_F(SpineSlicePagesTest, DeletingTheSpineGuideChainsEmptiesTheCountWhenTheHostListsNothing)
{
    MCAMOp op(SlicePageOperation(7), params);
    SpineSliceGeometryPropPage page(nullptr, kSpineGeometryTemplate, op, params);
    hostsdk::Chain({{hostsdk::AddLine(P3D{0, 0, 0}, P3D{10, 0, 0})}});
    user.Press(18421);
    hostsdk::ResetAssociations();
    std::wstring count;
    user.Press(18426);
    user.Do([&](HWND) { count = TextOf(page, 18427); });
    RunOnePage(page);
    EXPECT_EQ(count, L"(0)");
    // The label alone could be reset while the operation still held the chain, so the operation is
    // asked as well.
    EXPECT_EQ(op.GetChainCountOfType(MCChainType::spineGuide), 0);
}

// Each key is tried on its own operation and page. Ctrl with keypad 2, 3 and 0 must put the
// selected mesh under purposes 6, 7 and 0, with one selection request to the host per key.
TEST_F(SpineSlicePagesTest, CtrlWithTheKeypadSelectsGeometryByPurpose)
{
    struct Case
    {
        int key;
        int purpose;
    };
    for (Case c : {Case{VK_NUMPAD2, 6}, Case{VK_NUMPAD3, 7}, Case{VK_NUMPAD0, 0}})
    {
        SCOPED_TRACE(c.purpose);
        MCAMOp op(SlicePageOperation(7), params);
        SpineSliceGeometryPropPage page(nullptr, kSpineGeometryTemplate, op, params);
        int32_t const mesh = hostsdk::AddMesh({P3D{0, 0, 0}, P3D{1, 0, 0}, P3D{0, 1, 0}});
        // The mesh is selected before the record is cleared, so the single SelectEnts call
        // expected below comes from the key.
        hostsdk::Select({mesh});
        hostsdk::ClearHostCalls();
        // Puts the focus on a control of the page first, so that the key press has a window to go
        // to.
        user.Focus(18415);
        user.CtrlKey(c.key);
        int held = -1;
        std::wstring count;
        user.Do(
            [&](HWND)
            {
                held = op.NumEntities(static_cast<GeometryPurpose>(c.purpose));
                count = TextOf(page, 18319);
            });
        // Both readings are taken while the page is open, so closing with Cancel does not affect
        // them.
        RunOnePage(page, IDCANCEL);
        EXPECT_EQ(hostsdk::HostCalls(L"SelectEnts").size(), 1u);
        EXPECT_EQ(held, 1);
        EXPECT_EQ(count, L"(1)");
    }
}

// Checks which retract rule is written for a stored and a chosen one. Stored rule 7 has no row and
// becomes 0 even without a choice, stored rule 2 survives untouched, and rows 1 to 3 replace a
// stored 0.
TEST_F(SpineSlicePagesTest, TheToolpathPageOffersFourRetractRulesAndStoresTheOrder)
{
    struct Case
    {
        int stored;
        int chosenRow; // -1: none
        int written;
    };
    // Rows 0 to 3 are rules 0 to 3; a stored rule the list lacks selects the first row.
    Case const cases[] = {{7, -1, 0}, {2, -1, 2}, {0, 1, 1}, {0, 2, 2}, {0, 3, 3}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.stored << " " << c.chosenRow);
        params.retractRule = static_cast<RetractRule>(c.stored);
        // Starts from the opposite order, so that fillFirst at the end can come just from the
        // button press.
        params.SetBoundaryFillOrder(BoundaryFillOrderType::boundaryFirst);
        MCAMOp op(SlicePageOperation(7), params);
        PlanePPSection plane(op, params);
        CountingSpineToolpathPage page(kSliceToolpathTemplate, op, params, plane);
        if (c.chosenRow >= 0)
            user.Choose(274, c.chosenRow);
        user.Press(18314); // fill first
        int mappingsOfOk = 0;
        user.Do(
            [&](HWND)
            {
                // Opening the page and the earlier input may already have mapped, so the counter
                // restarts right before OK. It is copied right after, because closing the page can
                // map again.
                page.mappings = 0;
                page.ApplyOk();
                mappingsOfOk = page.mappings;
            });
        RunOnePage(page);
        EXPECT_EQ(static_cast<int>(params.retractRule), c.written);
        EXPECT_EQ(params.BoundaryFillOrder(), BoundaryFillOrderType::fillFirst);
        EXPECT_EQ(mappingsOfOk, 2) << "OK maps twice";
    }
}

// The page is given the build plane section but must not fill its list 273, which stays at zero
// rows.
TEST_F(SpineSlicePagesTest, TheToolpathPageLeavesTheBuildPlaneSectionAlone)
{
    MCAMOp op(SlicePageOperation(7), params);
    PlanePPSection plane(op, params);
    SpineSliceToolpathPropPage page(kSliceToolpathTemplate, op, params, plane);
    int planeRows = -1;
    user.Do([&](HWND) { planeRows = static_cast<int>(uistub::InspectWindow(::GetDlgItem(page.m_hWnd, 273)).items.size()); });
    RunOnePage(page);
    EXPECT_EQ(planeRows, 0);
}

namespace
{
// Replaces the sheet's parameter check with a switch that starts at refusal, and counts how often
// the sheet asks.
class VetoingSpineSheet : public SpineSlicePropSheet
{
public:
    VetoingSpineSheet() : SpineSlicePropSheet(0) {}
    // Does not call the base check, so the answer depends on valid alone and not on the
    // parameters.
    bool CheckValidityOfParameters() override
    {
        ++checks;
        return valid;
    }
    bool valid = false;
    int checks = 0;
};
} // namespace

// The first OK is refused and must leave the sheet open, the callback then lifts the refusal, and
// the second OK closes it.
TEST_F(SpineSlicePagesTest, TheSheetStaysOpenWhileTheParametersAreRefused)
{
    params.boundary.SetInnerOuterBoundaryPasses(true, true);
    SpineBoundaryPage page(params);
    VetoingSpineSheet sheet;
    sheet.AddPage(&page);
    bool openAfterVeto = false;
    user.Press(IDOK);
    user.Do(
        [&](HWND dialog)
        {
            // Compares the window the script is acting on with the sheet's, which shows that the
            // sheet is still the open dialog after the refusal.
            openAfterVeto = dialog == sheet.m_hWnd;
            sheet.valid = true;
        });
    user.Press(IDOK);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // The second OK has to end the sheet; running out of scripted input must not be what stopped
    // it.
    EXPECT_FALSE(user.RanDry());
    EXPECT_TRUE(openAfterVeto);
    // One check per OK, so a refused press is neither skipped nor repeated.
    EXPECT_EQ(sheet.checks, 2);
    EXPECT_TRUE(sheet.IsKindOf(RUNTIME_CLASS(DravinPropSheet)));
}
