/*
 * Runs the plane, pull-back and raft dialog sections on a small host page, with a scripted user in
 * place of a person. Apart from the first test, which looks only at the host's plane list, each
 * test sets up parameters, builds a section over them, queues user actions and then runs the page.
 * The queued lambdas execute while the dialog is open and capture what its controls show.
 * Expectations follow once the page has closed, on those captures and on the objects the section
 * writes to.
 */
#include "Dravin/DravinQUOR/sections/QUORPlanePPSection.h"
#include "Dravin/DravinQUOR/sections/QUORPullBackPPSection.h"
#include "Dravin/DravinQUOR/sections/QUORRaftPPSection.h"

#include "Baskel/QUORCore/Params/QUORPullBackableParams.h"
#include "Baskel/QUORCore/Params/QUORRaftableParams.h"
#include "Dravin/DravinQUOR/tests/QUORSectionTestSupport.h"
#include "MCTivu/PlanesAndViews.h"
#include "platform/host/sdk/Planes.h"

#include <cmath>

using namespace DravinQUOR;

namespace
{
using PlanePullBackSectionsTest = QUORSectionTest;

// The rows are the plane's X, Y and Z axes. X cross Y gives (-c, 0, c), which is Z, so the frame
// is right-handed, and with c = cos 45° each row has length 1.
Matrix33 TiltedRows()
{
    double const c = std::cos(std::numbers::pi / 4.0);
    Matrix33 m;
    m.SetX(P3D{0, -1, 0});
    m.SetY(P3D{c, 0, c});
    m.SetZ(P3D{-c, 0, c});
    return m;
}
} // namespace

TEST_F(PlanePullBackSectionsTest, TheTiltedPlaneIsAddedOnceAndFoundAfterwards)
{
    MastercamPlanes& planes = Cnc::Globals::Planes::GetPlanes();
    // Read before the first call, so the size check below proves that two calls add one entry
    // between them.
    int const seeded = planes.GetSize();
    PlaneID const added = FindOrAddTiltedPlane();
    EXPECT_EQ(FindOrAddTiltedPlane(), added);
    EXPECT_EQ(planes.GetSize(), seeded + 1);
    auto const* plane = dynamic_cast<Plane const*>(planes.GetPlanePtrByID(added));
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->GetName(), L"Tilted 45 degrees");
    ExpectNear(plane->GetMatrix33()[2], TiltedRows()[2], 1e-15);
    // The frame is right-handed.
    Matrix33 const& m = plane->GetMatrix33();
    P3D const cross{m[0].y * m[1].z - m[0].z * m[1].y, m[0].z * m[1].x - m[0].x * m[1].z,
                    m[0].x * m[1].y - m[0].y * m[1].x};
    ExpectNear(cross, m[2], 1e-15);
}

TEST_F(PlanePullBackSectionsTest, TheOperationsPlaneSelectsItsEntryAndOtherPlanesApplyAsTop)
{
    PlaneID const tilted = FindOrAddTiltedPlane();
    struct Case
    {
        PlaneID plane;
        int entry;
        PlaneID applied;
    };
    // Planes 5, 6 and the tilted one have entries 1 to 3 of the combo. Plane 2 has none, so entry
    // 0 is shown and closing the page puts the operation on plane 1.
    for (Case c : {Case{5, 1, 5}, Case{6, 2, 6}, Case{tilted, 3, tilted}, Case{2, 0, 1}})
    {
        SCOPED_TRACE(c.plane);
        Plane stored;
        ASSERT_TRUE(GetPlaneFromId(c.plane, stored));
        TestEngineParams engine;
        VectorEnt::Matrix3 rows;
        // The engine starts with the rows of the operation's own plane. For plane 2 the comparison
        // at the end therefore passes only if the section replaced them with those of plane 1.
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                rows(r, k) = stored.GetMatrix33()[r][k];
        ASSERT_TRUE(engine.SetBuildPlane(rows));
        MCAMOp op(QUOROpInfo(c.plane), engine);
        QUORPlanePPSection section(op, engine);
        SectionHostPage page(7402, {&section});
        // No combo returns -2 (CB_ERR is -1), so a script that never ran can't be mistaken for a
        // combo without a selection.
        int shown = -2;
        std::vector<DWORD_PTR> data;
        PlaneID cplane = 0;
        user.Do(
            [&](HWND)
            {
                auto* combo = static_cast<CComboBox*>(page.GetDlgItem(273));
                shown = combo->GetCurSel();
                for (int i = 0; i < combo->GetCount(); ++i)
                    data.push_back(combo->GetItemData(i));
                // Read while the page is open: the host's construction plane is the operation's
                // own, even for plane 2, which the combo can't show.
                cplane = Cnc::Globals::Planes::GetPlanes().GetActiveViewNo(PlaneKind::Cplane);
            });
        RunPage(page);

        EXPECT_EQ(shown, c.entry);
        EXPECT_EQ(data, (std::vector<DWORD_PTR>{1, 5, 6, static_cast<DWORD_PTR>(tilted)}));
        EXPECT_EQ(cplane, c.plane);
        EXPECT_EQ(op.PlaneId(), c.applied);
        Plane applied;
        ASSERT_TRUE(GetPlaneFromId(c.applied, applied));
        for (int r = 0; r < 3; ++r)
            ExpectNear(P3D{engine.BuildPlane()(r, 0), engine.BuildPlane()(r, 1), engine.BuildPlane()(r, 2)},
                       applied.GetMatrix33()[r], 1e-12);
    }
}

TEST_F(PlanePullBackSectionsTest, PullBackEditsFollowTheirOwnSwitches)
{
    struct Case
    {
        bool doPullBack;
        bool avoidBeads;
        // pull-back extension, length, angle, code box, avoid box; then the two overlapping edits
        std::vector<bool> enabled;
    };
    // The first five controls follow doPullBack, the two overlap edits follow avoidBeads inverted.
    // The third case has both conditions met, so all seven are enabled and neither switch blocks
    // the other's group.
    Case const cases[] = {
        {true, true, {true, true, true, true, true, false, false}},
        {false, false, {false, false, false, false, false, true, true}},
        {true, false, {true, true, true, true, true, true, true}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.doPullBack << c.avoidBeads);
        TestEngineParams engine;
        MCAMOp op(QUOROpInfo(), engine);
        // The 3 passed here is not what the section displays: the count label is expected to read
        // (1).
        AddChains(op, MCChainType::suppressant, 3);
        QUORPullBackableParams params(true);
        params.SetDoPullBacks(c.doPullBack);
        params.avoidExistingBeads = c.avoidBeads;
        // The edit shows 90 after this call, not -10, so the text comes from what the parameter
        // object holds and not from the argument.
        params.SetPullBackAngle(-10.0);
        QUORPullBackPPSection section(op, params);
        SectionHostPage page(7403, {&section});
        std::vector<bool> enabled;
        std::wstring count, angle, units;
        user.Do(
            [&](HWND)
            {
                for (int id : {kPullBackExtension, kPullBackLength, kPullBackAngle, kAddPullBackCodeCheck,
                               kAvoidBeadsCheck, kOvlpPullBackExtension, kOvlpPullBackLength})
                    enabled.push_back(ControlEnabled(page, id));
                count = ControlText(page, kSuppressionCount);
                angle = ControlText(page, kPullBackAngle);
                units = ControlText(page, kLengthUnits);
            });
        RunPage(page, IDCANCEL);

        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(count, L"(1)");
        EXPECT_EQ(angle, L"90");
        EXPECT_EQ(units, L"mm");
    }
}

TEST_F(PlanePullBackSectionsTest, PullBackSwitchesNeedATickWhereTheSettersDoAndAnyMarkElsewhere)
{
    TestEngineParams engine;
    MCAMOp op(QUOROpInfo(), engine);
    QUORPullBackableParams params(true);
    params.avoidExistingBeads = false;
    QUORPullBackPPSection section(op, params);
    SectionHostPage page(7403, {&section});
    // The section doesn't handle the click here; the page does. UpdateData(TRUE) moves the control
    // states into the bound members before EnableControls runs, so the enabling follows the new
    // tick.
    page.On(kDoPullBackCheck, BN_CLICKED,
            [&]
            {
                page.UpdateData(TRUE);
                section.EnableControls();
            });
    bool extensionEnabled = false;
    // This press turns pull-back on and so enables the extension edit, which the script types into
    // next.
    user.Press(kDoPullBackCheck);
    user.Do([&](HWND) { extensionEnabled = ControlEnabled(page, kPullBackExtension); });
    user.Type(kPullBackExtension, L"2.5");
    user.Type(kOvlpPullBackLength, L"-4");
    user.Type(kPullBackAngle, L"60");
    user.Do(
        [&](HWND)
        {
            // State 2 is neither ticked nor clear. The two switches stored through setters read it
            // as off, the two plain members as on. BM_SETCHECK sends no BN_CLICKED, so the handler
            // above doesn't run again.
            for (int id : {kDoPullBackCheck, kUseSuppressionCheck, kAddPullBackCodeCheck, kAvoidBeadsCheck})
                ::SendMessage(::GetDlgItem(page.m_hWnd, id), BM_SETCHECK, 2, 0); // indeterminate
        });
    RunPage(page);

    EXPECT_TRUE(extensionEnabled);
    EXPECT_FALSE(params.GetDoPullBack());
    EXPECT_FALSE(params.GetUseSuppressionVolumes());
    EXPECT_TRUE(params.addPullBackCode);
    EXPECT_TRUE(params.avoidExistingBeads);
    // The typed values are stored although the pull-back switch itself ended up off.
    EXPECT_EQ(params.GetPullBackExtension(), 2.5);
    EXPECT_EQ(params.GetPullBackAngle(), 60.0);
}

TEST_F(PlanePullBackSectionsTest, ValuesOutsideTheRangesAreNotTakenAndTheEditsShowTheStoredOnes)
{
    TestEngineParams engine;
    MCAMOp op(QUOROpInfo(), engine);
    QUORPullBackableParams params(true);
    params.SetDoPullBacks(true);
    params.SetPullBackLength(3.0);
    QUORPullBackPPSection section(op, params);
    SectionHostPage page(7403, {&section});
    // The order matters: the typed text is read, offered to the parameters, the edits are refilled
    // from what the parameters kept, and only then written to the controls. Refilling earlier
    // would show the refused text again.
    auto leave = [&]
    {
        page.UpdateData(TRUE);
        section.MapToParams();
        section.MapEditsToDialog();
        page.UpdateData(FALSE);
    };
    page.On(kPullBackLength, EN_KILLFOCUS, leave);
    page.On(kPullBackAngle, EN_KILLFOCUS, leave);
    std::wstring shown;
    user.Type(kPullBackLength, L"-2");
    user.Type(kPullBackAngle, L"10");
    // Moves the focus off the angle edit, so that its EN_KILLFOCUS handler has run before the
    // texts are read.
    user.Focus(kPullBackExtension);
    user.Do([&](HWND) { shown = ControlText(page, kPullBackLength) + L" " + ControlText(page, kPullBackAngle); });
    // Closing with Cancel leaves the focus handler as the one path by which a value could have
    // reached the parameters.
    RunPage(page, IDCANCEL);
    // The -2 is refused and the length returns to the 3 set above. The 10 typed as angle ends as
    // 40, a value this test never sets itself.
    EXPECT_EQ(shown, L"3 40");
    EXPECT_EQ(params.GetPullBackLength(), 3.0);
    EXPECT_EQ(params.GetPullBackAngle(), 40.0);
}

TEST_F(PlanePullBackSectionsTest, RaftLayersShowAndStoreTheCount)
{
    QUORRaftableParams params;
    params.SetNumUncompressedRaftLayers(4);
    QUORRaftPPSection section(params);
    SectionHostPage page(7404, {&section});
    std::wstring shown;
    // Queued ahead of the typing, so it captures the stored 4 and not the 7 typed after it.
    user.Do([&](HWND) { shown = ControlText(page, kUncompressedRaftLayers); });
    user.Type(kUncompressedRaftLayers, L"7");
    RunPage(page);
    EXPECT_EQ(shown, L"4");
    EXPECT_EQ(params.GetNumUncompressedRaftLayers(), 7);
}
