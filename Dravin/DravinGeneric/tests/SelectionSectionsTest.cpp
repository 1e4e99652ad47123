/*
 * Checks the sections that show, count and delete what an operation has selected, together with
 * the limits of the rotary geometry. Each test fills an MCAMOp, puts one or two sections on a
 * SectionHostPage and wires control notifications to the sections' handlers with On. The queued
 * steps press, type and copy control states into locals while the sheet is open, since the windows
 * are gone once RunPage returns. The expectations then compare those copies with the operation and
 * the parameters. Tests that close with IDCANCEL show that a handler did the work, because the
 * page's OnOK does not run.
 */
#include "Dravin/DravinGeneric/sections/RotaryGeometryPPSection.h"
#include "Dravin/DravinGeneric/sections/SelectionSections.h"

#include "Baskel/Params/ControllerParams.h"
#include "Baskel/Params/ExactOverlapEngineParams.h"
#include "Baskel/Params/SlicerParams.h"
#include "Baskel/Params/UniformRotaryEngineParams.h"
#include "Baskel/Strategies/ExactOverlapToolpathParams.h"
#include "Baskel/Strategies/HelixToolpathParams.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/tests/SectionTestSupport.h"
#include "MCTivu/OperationChains.h"
#include "platform/host/sdk/Entities.h"
#include "platform/ui/SuspendWindow.h"

#include <gtest/gtest.h>

using uistub::InspectWindow;

namespace
{
MCAMOp::OperationInfo SelectionSectionInfo()
{
    MCAMOp::OperationInfo info;
    info.name = L"Exact overlap";
    info.planeId = 1;
    info.process = 3;
    info.strategy = 8;
    return info;
}

// Two square chains of lines, as the chain manager would give them.
CHAIN* TwoSelectionChains()
{
    CHAIN* first = nullptr;
    CHAIN* last = nullptr;
    for (double z : {0.0, 1.0})
    {
        std::vector<int32_t> ids;
        // The first corner is repeated at the end, so the four lines from corner i to i + 1 close
        // the square.
        P3D const corners[] = {{0, 0, z}, {4, 0, z}, {4, 4, z}, {0, 4, z}, {0, 0, z}};
        for (int i = 0; i < 4; ++i)
            ids.push_back(hostsdk::AddLine(corners[i], corners[i + 1]));
        CHAIN* chain = ChainGeometry(ids, false);
        // Links the list by hand. In the first pass last is null, so the chain at z 0 becomes the
        // head; in the second the chain at z 1 becomes its next and points back to it.
        chain->prev = last;
        (last ? last->next : first) = chain;
        last = chain;
    }
    return first;
}

std::wstring SectionControlText(SectionHostPage& page, int id)
{
    return InspectWindow(::GetDlgItem(page.m_hWnd, id)).text;
}

class SelectionSectionController : public ControllerParams
{
public:
    SelectionSectionController() : ControllerParams(true, nullptr) {}
    std::wstring AsString(ToolpathType, int, double) override { return L"selection section"; }
    std::shared_ptr<ControllerParams> Clone() override
    {
        // Copies as the derived type, so the clone keeps the overrides of this class.
        return std::make_shared<SelectionSectionController>(*this);
    }
};

// Gives the surface and the deposition passes parameter objects of their own, both built on the
// one controller.
class SelectionSectionRotaryParams : public UniformRotaryEngineParams
{
public:
    SelectionSectionRotaryParams()
        : UniformRotaryEngineParams(true), surface(true, controller), deposition(true, controller)
    {
    }
    UniformRotaryToolpathParams& GetSurfaceParams() override { return surface; }
    UniformRotaryToolpathParams const& GetcSurfaceParams() const override { return surface; }
    UniformRotaryToolpathParams& GetDepositionParams() override { return deposition; }
    UniformRotaryToolpathParams const& GetcDepositionParams() const override { return deposition; }

    // Must stay declared above surface and deposition: members are initialised in the order of
    // declaration, and both constructors are given this controller.
    SelectionSectionController controller;
    UniformRotaryToolpathParams surface;
    UniformRotaryToolpathParams deposition;
};

class SelectionSectionPasses : public ExactOverlapToolpathParams
{
public:
    explicit SelectionSectionPasses(ControllerParams& controller_)
        : ExactOverlapToolpathParams(true, controller_), controller(controller_)
    {
    }
    ControllerParams const& GetcPassProcessParams() const override { return controller; }
    ControllerParams& GetPassProcessParams() override { return controller; }
    // Only a reference: the owner of the controller has to keep it alive as long as these passes
    // are used.
    ControllerParams& controller;
};

class SelectionSectionOverlapParams : public ExactOverlapEngineParams
{
public:
    SelectionSectionOverlapParams() : ExactOverlapEngineParams(true), passes(controller) {}
    ExactOverlapToolpathParams& GetExactOverlapParams() override { return passes; }
    ExactOverlapToolpathParams const& GetcExactOverlapParams() const override { return passes; }

    // Declared before passes, which keeps a reference to it, so it is built first and destroyed
    // last.
    SelectionSectionController controller;
    SelectionSectionPasses passes;
};

class SelectionSectionsTest : public ParameterSectionTest
{
protected:
    void TearDown() override
    {
        // Drops what uistub keeps about suspended windows, so one test's calls do not reach the
        // next.
        uistub::ResetSuspendedWindows();
        ParameterSectionTest::TearDown();
    }
    // Serves the tests that need no particular engine settings; the rotary and drive geometry
    // tests give the operation their own parameters.
    TestEngineParams engine;
};

TEST_F(SelectionSectionsTest, DeletingTheSlicedGeometryKeepsOnlyPurposesSevenAndEleven)
{
    MCAMOp op(SelectionSectionInfo(), engine);
    // The id tells the purpose: 1007 is the entity with purpose 7. Each purpose from 0 to 11 gets
    // one entity, and 2000 is a second one for purpose 0. The section therefore shows (2), the
    // count for purpose 0, and not 13 for the whole selection.
    for (int32_t purpose = 0; purpose <= 11; ++purpose)
        op.SelectedEntities().AddEntId(1000 + purpose, static_cast<GeometryPurpose>(purpose));
    op.SelectedEntities().AddEntId(2000, static_cast<GeometryPurpose>(0));
    SlicerParams slicer(true, true);
    PlanarSlicePPSection section(nullptr, op, slicer);
    SectionHostPage page(7304, {&section});
    page.On(18321, BN_CLICKED, [&] { section.OnBnClickedDeleteEntsBtn(); });
    std::wstring countBefore, countAfter;
    UINT selectBitmap = 0, deleteBitmap = 0;
    std::optional<COLORREF> key;
    HINSTANCE bitmapModule = nullptr;
    user.Do(
        [&](HWND)
        {
            countBefore = SectionControlText(page, 18319);
            // static_cast checks nothing; it relies on the section having attached UIBitmapButton
            // objects to 18318 and 18321.
            auto* select = static_cast<UIBitmapButton*>(page.GetDlgItem(18318));
            auto* remove = static_cast<UIBitmapButton*>(page.GetDlgItem(18321));
            selectBitmap = select->BitmapId();
            deleteBitmap = remove->BitmapId();
            key = remove->TransparentKey();
            bitmapModule = select->BitmapModule();
        });
    user.Press(18321);
    user.Do([&](HWND) { countAfter = SectionControlText(page, 18319); });
    RunPage(page);

    EXPECT_EQ(countBefore, L"(2)");
    EXPECT_EQ(countAfter, L"(0)");
    std::vector<int32_t> const kept(op.SelectedEntities().begin(), op.SelectedEntities().end());
    // Deleting goes beyond the two counted entities: those of purposes 1 to 6 and 8 to 10 are gone
    // as well.
    EXPECT_EQ(kept, (std::vector<int32_t>{1007, 1011}));
    EXPECT_EQ(selectBitmap, 18065u);
    EXPECT_EQ(deleteBitmap, 18063u);
    // An optional without a value never equals a colour, so this also proves that a key was set.
    EXPECT_EQ(key, RGB(34, 177, 76));
    // The test's own templates are the current resources here, yet the bitmaps must come from the
    // library's module.
    EXPECT_EQ(bitmapModule, DravinGeneric::GetChookResourceHandle());
}

TEST_F(SelectionSectionsTest, ChainCountsShowZeroWithoutChainsAndDeleteClearsTheirType)
{
    MCAMOp op(SelectionSectionInfo(), engine);
    // Only start points are added, so the containment section on the same page has to show (0) for
    // its own type.
    op.AppendChainsToOp(MCChainType::startPoints, TwoSelectionChains());
    ContainmentChainPPSection containment(nullptr, op);
    ToolpathStartPPSection starts(nullptr, op);
    SectionHostPage page(7305, {&containment, &starts});
    page.handlers.clear();
    page.On(18162, BN_CLICKED, [&] { starts.OnEnClickedDeleteStartIndicatorBn(); });
    std::vector<std::wstring> counts;
    user.Do(
        [&](HWND)
        {
            counts.push_back(SectionControlText(page, 18419));
            counts.push_back(SectionControlText(page, 18422));
        });
    user.Press(18162);
    user.Do([&](HWND) { counts.push_back(SectionControlText(page, 18422)); });
    // The drive geometry's radio group is on this template without its section.
    RunPage(page);

    // In order: containment, start points before the press, start points after it.
    EXPECT_EQ(counts, (std::vector<std::wstring>{L"(0)", L"(2)", L"(0)"}));
    EXPECT_EQ(op.GetChainCountOfType(MCChainType::startPoints), 0);
}

TEST_F(SelectionSectionsTest, SwitchingTheDriveGeometryDropsTheOtherKindsSelection)
{
    SelectionSectionOverlapParams overlap;
    MCAMOp op(SelectionSectionInfo(), overlap);
    // Both kinds are present from the start, so each switch has something to drop: two drive
    // chains and one entity of purpose 11.
    op.AppendChainsToOp(MCChainType::drive, TwoSelectionChains());
    op.SelectedEntities().AddEntId(3011, static_cast<GeometryPurpose>(11));
    DriveChainPPSection section(nullptr, op, overlap);
    SectionHostPage page(7305, {&section});
    auto clicked = [&](bool surfaces)
    {
        // surfaces is captured by value because it is a parameter that ends when clicked returns;
        // the rest refers to locals of the test that outlive the sheet.
        return [&, surfaces]
        {
            // Stores the radio buttons before the section reacts to them; the UpdateData(FALSE) at
            // the end shows the new count.
            page.UpdateData(TRUE);
            if (surfaces)
                section.OnBnClickedDriveGeoSurfaceRb(&page.picture);
            else
                section.OnBnClickedDriveGeoChainRb(&page.picture);
            page.UpdateData(FALSE);
        };
    };
    page.On(18722, BN_CLICKED, clicked(true));
    page.On(18721, BN_CLICKED, clicked(false));
    struct Seen
    {
        std::wstring count;
        bool showEnabled;
        int chains;
        int surfaces;
    };
    std::vector<Seen> seen;
    auto record = [&](HWND)
    {
        // Takes the shown text and the operation's own counts in the same step, so a display that
        // lags behind the data would be noticed.
        seen.push_back({SectionControlText(page, 18710), InspectWindow(::GetDlgItem(page.m_hWnd, 18723)).enabled,
                        op.GetChainCountOfType(MCChainType::drive),
                        op.SelectedEntities().CountEntities(static_cast<GeometryPurpose>(11))});
    };
    user.Do(record);
    user.Press(18722);
    user.Do(record);
    user.Press(18721);
    user.Do(record);
    RunPage(page);

    ASSERT_EQ(seen.size(), 3u);
    // In chain mode only the two chains are counted, although entity 3011 is selected too.
    EXPECT_EQ(seen[0].count, L"(2)");
    EXPECT_FALSE(seen[0].showEnabled);
    EXPECT_EQ(seen[1].count, L"(1)");
    EXPECT_TRUE(seen[1].showEnabled);
    EXPECT_EQ(seen[1].chains, 0);
    EXPECT_EQ(seen[1].surfaces, 1);
    // Switching back does not bring the chains back: the first switch dropped them and this one
    // dropped the surface, which leaves (0).
    EXPECT_EQ(seen[2].count, L"(0)");
    EXPECT_FALSE(seen[2].showEnabled);
    EXPECT_EQ(seen[2].surfaces, 0);
    EXPECT_EQ(overlap.driveGeometryType, DriveGeoType::chain);
    EXPECT_EQ(page.picture.ImageId(), 18024u);
}

TEST_F(SelectionSectionsTest, RotaryLimitsAreStoredWhenEqualButTheWarningStays)
{
    struct Case
    {
        const wchar_t* upper;
        const wchar_t* lower;
        bool warning;
        double expectUpper, expectLower;
    };
    // Equal limits 5 and 5 are stored but keep the warning, and 8 over 2 is stored without one.
    // With 1 under 3 the upper limit lies below the lower, so nothing new is stored.
    Case const cases[] = {
        {L"5", L"5", true, 5, 5},
        {L"8", L"2", false, 8, 2},
        {L"1", L"3", true, 1, 0}, // the stored limits 1 and 0 stay
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.upper << " / " << c.lower);
        SelectionSectionRotaryParams rotary;
        // With the part's own limits in use the fields are disabled and could not be typed into.
        rotary.m_usePartAxisLimits = false;
        MCAMOp op(SelectionSectionInfo(), rotary);
        RotaryGeometryPPSection section(nullptr, op, rotary);
        SectionHostPage page(7306, {&section});
        // Both fields run the same check when they lose the focus, since a change to either can
        // break the order of the pair.
        page.On(18343, EN_KILLFOCUS,
                [&]
                {
                    page.UpdateData(TRUE);
                    section.OnEnKillFocusLimitEd();
                });
        page.On(18344, EN_KILLFOCUS,
                [&]
                {
                    page.UpdateData(TRUE);
                    section.OnEnKillFocusLimitEd();
                });
        bool warning = false;
        user.Type(18343, c.upper);
        user.Type(18344, c.lower);
        // Moves the focus out of 18344, so its EN_KILLFOCUS has been handled before the warning is
        // read.
        user.Focus(18415);
        user.Do([&](HWND) { warning = InspectWindow(::GetDlgItem(page.m_hWnd, 18345)).visible; });
        // Cancel keeps OnOK out of it: the limits compared below were stored by the focus
        // handlers.
        RunPage(page, IDCANCEL);
        EXPECT_EQ(warning, c.warning);
        EXPECT_EQ(rotary.MaxAxisLimit(), c.expectUpper);
        EXPECT_EQ(rotary.MinAxisLimit(), c.expectLower);
    }
}

TEST_F(SelectionSectionsTest, UsingThePartsAxialLimitsDisablesBothFields)
{
    SelectionSectionRotaryParams rotary;
    MCAMOp op(SelectionSectionInfo(), rotary);
    RotaryGeometryPPSection section(nullptr, op, rotary);
    SectionHostPage page(7306, {&section});
    // Called without UpdateData around it, unlike the limit handlers above, so the section has to
    // read the box and refresh the fields itself.
    page.On(18461, BN_CLICKED, [&] { section.OnBnClickedUsePartAxialLimitsCb(); });
    std::vector<bool> enabled;
    std::vector<UINT> pictures;
    auto record = [&](HWND)
    {
        enabled.push_back(InspectWindow(::GetDlgItem(page.m_hWnd, 18343)).enabled);
        pictures.push_back(page.picture.ImageId());
    };
    user.Do(record);
    user.Press(18461);
    user.Do(record);
    RunPage(page);

    // The parameters start with the part's limits in use, so the field is disabled first; the
    // press clears the option and enables it.
    EXPECT_EQ(enabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(pictures, (std::vector<UINT>{0, 18235}));
    EXPECT_FALSE(rotary.m_usePartAxisLimits);
}

TEST_F(SelectionSectionsTest, ShowingTheSelectionSuspendsThePageWindowAroundIt)
{
    MCAMOp op(SelectionSectionInfo(), engine);
    SlicerParams slicer(true, true);
    // Never created as a window; it only gives the section an address that the suspend call can be
    // compared with.
    CWnd parent;
    PlanarSlicePPSection section(&parent, op, slicer);
    SectionHostPage page(7304, {&section});
    std::vector<uistub::SuspendCall> calls;
    user.Do(
        [&](HWND)
        {
            section.OnBnClickedShowEntsBtn();
            // Copied right after the call, so anything suspended while the sheet closes is not
            // included.
            calls = uistub::SuspendCalls();
        });
    RunPage(page, IDCANCEL);
    // Needed before the index below: size() is unsigned, and size() - 2 would wrap around with
    // fewer than two calls. Only the last two calls count, as there may be earlier ones.
    ASSERT_GE(calls.size(), 2u);
    auto const& suspend = calls[calls.size() - 2];
    auto const& resume = calls.back();
    EXPECT_TRUE(suspend.suspend);
    EXPECT_EQ(suspend.window, &parent);
    EXPECT_EQ(suspend.mode, 0);
    EXPECT_EQ(suspend.flags, 6);
    EXPECT_FALSE(resume.suspend);
    EXPECT_EQ(resume.flags, 9);
}
} // namespace
