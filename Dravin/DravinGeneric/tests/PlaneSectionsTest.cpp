/*
 * Runs two dialog sections, one that picks a build plane and one that picks a rotary axis, on a
 * small host page under a scripted user, and checks what reaches the engine parameters and the
 * operation. Each test sets up the parameters, builds the operation and then the section from
 * them, queues user actions, and finally runs the page, which plays the queue. Control contents
 * are copied into locals by queued callbacks while the page is open, and compared after it has
 * closed.
 */
#include "Dravin/DravinGeneric/sections/PlaneSections.h"

#include "Baskel/Params/ControllerParams.h"
#include "Baskel/Params/UniformRotaryEngineParams.h"
#include "Baskel/Strategies/HelixToolpathParams.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/tests/SectionTestSupport.h"
#include "MCTivu/PlanesAndViews.h"

#include <gtest/gtest.h>

using uistub::InspectWindow;

namespace
{
class PlaneSectionController : public ControllerParams
{
public:
    PlaneSectionController() : ControllerParams(true, nullptr) {}
    std::wstring AsString(ToolpathType, int, double) override { return L"plane section"; }
    std::shared_ptr<ControllerParams> Clone() override { return std::make_shared<PlaneSectionController>(*this); }
};

// Rotary parameters whose surface and deposition sets are both built from the one controller. The
// controller must stay declared before them, because members are constructed in declaration order
// and their constructors take it as an argument.
class PlaneSectionRotaryParams : public UniformRotaryEngineParams
{
public:
    PlaneSectionRotaryParams() : UniformRotaryEngineParams(true), surface(true, controller), deposition(true, controller) {}
    UniformRotaryToolpathParams& GetSurfaceParams() override { return surface; }
    UniformRotaryToolpathParams const& GetcSurfaceParams() const override { return surface; }
    UniformRotaryToolpathParams& GetDepositionParams() override { return deposition; }
    UniformRotaryToolpathParams const& GetcDepositionParams() const override { return deposition; }

    PlaneSectionController controller;
    UniformRotaryToolpathParams surface;
    UniformRotaryToolpathParams deposition;
};

MCAMOp::OperationInfo PlaneSectionInfo(int32_t planeId)
{
    MCAMOp::OperationInfo info;
    info.name = L"Planar slice";
    info.planeId = planeId;
    info.process = 3;
    info.strategy = 1;
    return info;
}

// The nine values are read row by row, so values[5] lands in m(1, 2). Taking the array by
// reference fixes its length at nine at compile time.
VectorEnt::Matrix3 BuildPlaneRows(double const (&values)[9])
{
    VectorEnt::Matrix3 m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m(r, c) = values[3 * r + c];
    return m;
}

using PlaneSectionsTest = ParameterSectionTest;

// The engine's matrix decides the plane, not the number stored in the operation: the first case
// stores plane 1 but its rows are those of plane 2, and 2 wins. The second case matches no plane
// exactly, since its middle row is (0, 0.1, 0.995), and falls to the nearest, 5. Stored planes 0
// and -1 give way to the matrix in the same way.
TEST_F(PlaneSectionsTest, TheBuildPlaneChoosesTheOperationsPlaneExactlyElseTheClosest)
{
    struct Case
    {
        const char* name;
        double rows[9];
        int32_t storedPlane;
        PlaneID expected;
    };
    Case const cases[] = {
        {"front exactly", {1, 0, 0, 0, 0, 1, 0, -1, 0}, 1, 2},
        {"nearly right", {0, 1, 0, 0, 0.1, 0.995, 1, 0, 0}, 1, 5},
        {"top with plane 0", {1, 0, 0, 0, 1, 0, 0, 0, 1}, 0, 1},
        {"top with plane -1", {1, 0, 0, 0, 1, 0, 0, 0, 1}, -1, 1},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestEngineParams engine;
        ASSERT_TRUE(engine.SetBuildPlane(BuildPlaneRows(c.rows)));
        MCAMOp op(PlaneSectionInfo(c.storedPlane), engine);
        PlanePPSection section(op, engine);
        // The page receives a bare pointer, so the section is declared first and is destroyed
        // after the page.
        SectionHostPage page(7303, {&section});
        PlaneID selected = 0;
        int rows = 0;
        user.Do(
            [&](HWND)
            {
                PlanesComboBox* box = static_cast<PlanesComboBox*>(page.GetDlgItem(273));
                selected = box->GetSelectedPlaneID();
                rows = box->GetCount();
            });
        // Closing with cancel shows that the operation and the construction plane take the matched
        // plane without the user accepting the page.
        RunPage(page, IDCANCEL);
        EXPECT_EQ(op.PlaneId(), c.expected);
        EXPECT_EQ(selected, c.expected);
        EXPECT_EQ(GetSystemCplaneID(), c.expected);
        EXPECT_EQ(rows, 6);
    }
}

TEST_F(PlaneSectionsTest, AChoiceMovesTheConstructionPlaneAtOnceAndTheOperationOnlyWhenMapped)
{
    TestEngineParams engine;
    // The origin starts away from zero so that the zeros checked at the end can come only from the
    // plane change.
    ASSERT_TRUE(engine.SetTPlaneOrigin(VectorEnt(5.0, 6.0, 7.0)));
    MCAMOp op(PlaneSectionInfo(1), engine);
    PlanePPSection section(op, engine);
    SectionHostPage page(7303, {&section});
    // Routes the combo box's selection change to the section's handler, which is what moves the
    // construction plane while the page is still open.
    page.On(273, CBN_SELCHANGE, [&] { section.OnCbnSelchangeBuildPlaneDd(); });
    int32_t cplaneAfterChoice = 0, opPlaneAfterChoice = 0;
    user.Choose(273, 4); // plane 5, right
    // Queued after the choice, so it sees the state between choosing and accepting: the
    // construction plane is already 5 while the operation still holds 1.
    user.Do(
        [&](HWND)
        {
            cplaneAfterChoice = GetSystemCplaneID();
            opPlaneAfterChoice = op.PlaneId();
        });
    RunPage(page);

    EXPECT_EQ(cplaneAfterChoice, 5);
    EXPECT_EQ(opPlaneAfterChoice, 1);
    EXPECT_EQ(op.PlaneId(), 5);
    Plane right;
    ASSERT_TRUE(GetPlaneFromId(5, right));
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            EXPECT_NEAR(engine.BuildPlane()(r, col), right[r][col], 1e-12);
    EXPECT_EQ(engine.Origin().x, 0.0);
    EXPECT_EQ(engine.Origin().y, 0.0);
    EXPECT_EQ(engine.Origin().z, 0.0);
}

// Row numbers and axis values differ: axis 3 is shown in row 0 and axis 1 in row 3. Accepting the
// page untouched must translate the row back to the axis it came from, so an error in either
// direction of the mapping shows up.
TEST_F(PlaneSectionsTest, TheAxisDropDownMapsRowsToAxesByItsTable)
{
    struct Case
    {
        int32_t stored;
        int row;
    };
    for (Case c : {Case{3, 0}, Case{1, 3}, Case{5, 4}, Case{0, 1}})
    {
        SCOPED_TRACE(c.stored);
        PlaneSectionRotaryParams rotary;
        rotary.SetRotaryAxis(static_cast<RotaryAxisType>(c.stored));
        MCAMOp op(PlaneSectionInfo(1), rotary);
        AxisPlanePPSection section(op, rotary);
        SectionHostPage page(7303, {&section});
        int shown = -1;
        std::vector<std::wstring> texts;
        user.Do(
            [&](HWND)
            {
                UICombobox* box = static_cast<UICombobox*>(page.GetDlgItem(18692));
                shown = box->GetCurSel();
                for (int i = 0; i < box->GetCount(); ++i)
                    texts.push_back(box->GetLBText(i));
            });
        RunPage(page);
        EXPECT_EQ(shown, c.row);
        EXPECT_EQ(texts.size(), 6u);
        EXPECT_EQ(texts.front(), L"Negative X axis");
        EXPECT_EQ(rotary.RotaryAxis(), static_cast<RotaryAxisType>(c.stored));
    }
}

TEST_F(PlaneSectionsTest, WithNoAxisRowSelectedTheSectionStoresAxisThree)
{
    PlaneSectionRotaryParams rotary;
    // Starts from axis 1 so that a result of axis 3 cannot be the old value left in place.
    rotary.SetRotaryAxis(RotaryAxisType::axis1);
    MCAMOp op(PlaneSectionInfo(1), rotary);
    AxisPlanePPSection section(op, rotary);
    SectionHostPage page(7303, {&section});
    RotaryAxisType asked = RotaryAxisType::axis0;
    user.Do(
        [&](HWND)
        {
            static_cast<UICombobox*>(page.GetDlgItem(18692))->SetCurSel(-1);
            asked = section.GetRotaryAxis();
            // Mapping is called by hand while the row is still cleared. The page is then
            // cancelled, so the stored axis comes from this call and not from accepting.
            section.MapToParams();
        });
    RunPage(page, IDCANCEL);
    EXPECT_EQ(asked, RotaryAxisType::axis3);
    EXPECT_EQ(rotary.RotaryAxis(), RotaryAxisType::axis3);
}
} // namespace
