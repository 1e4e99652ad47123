/*
 * Checks how the spine, outline, planar and rotary operations bind to the host's current
 * operation, stop without geometry, report moves outside the limits and choose their slicing layer
 * height. Small subclasses complete the parameter sets, accept the sheet at once and supply a
 * spine engine with a preset result. That result, a SpineOutcome, goes by reference from the test
 * through the operation into the engine, and comes back as message box text. The fixture provides
 * one host operation as cur_op, and resets the global cancel flag and message box log before and
 * after a test.
 */
#include "Baskel/BaskelGlobals.h"
#include "Baskel/Engines/SpineSliceEngine.h"
#include "Baskel/QUORCore/Params/QUOROutlineEngineParams.h"
#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"
#include "Baskel/Strategies/HelixToolpathParams.h"
#include "Dravin/DravinGeneric/operation/OperationKinds.h"
#include "Dravin/DravinGeneric/tests/BindingTestSupport.h"
#include "Dravin/DravinGeneric/tests/ToolpathFixtures.h"
#include "MCTivu/HostDatabase.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Nci.h"
#include "platform/ui/ScriptedUser.h"

#include <functional>

namespace
{
// The spine settings over the toolpath sets of a complete large-format parameter object.
class KindsSpineParams : public SpineSliceEngineParams
{
public:
    // The spine base and the toolpath sets are built separately, both with true. Settings of the
    // base and those inside sets are not linked to each other.
    KindsSpineParams() : SpineSliceEngineParams(true), sets(true) {}
    // The const and the writable getter of a pair lead to the same object in sets, so a change
    // made through one is seen through the other.
    BoundaryToolpathParams const& GetcBoundaryParams() const override { return sets.GetcBoundaryParams(); }
    BoundaryToolpathParams& GetBoundaryParams() override { return sets.GetBoundaryParams(); }
    SpiralToolpathParams const& GetcBoundarySpiralParams() const override { return sets.GetcBoundarySpiralParams(); }
    SpiralToolpathParams& GetBoundarySpiralParams() override { return sets.GetBoundarySpiralParams(); }
    SpiralToolpathParams const& GetcFillSpiralParams() const override { return sets.GetcFillSpiralParams(); }
    SpiralToolpathParams& GetFillSpiralParams() override { return sets.GetFillSpiralParams(); }
    FillToolpathParams const& GetcFillParams() const override { return sets.GetcFillParams(); }
    FillToolpathParams& GetFillParams() override { return sets.GetFillParams(); }
    VoidToolpathParams const& GetcVoidParams() const override { return sets.GetcVoidParams(); }
    VoidToolpathParams& GetVoidParams() override { return sets.GetVoidParams(); }
    ThinWallToolpathParams const& GetcThinWallParams() const override { return sets.GetcThinWallParams(); }
    ThinWallToolpathParams& GetThinWallParams() override { return sets.GetThinWallParams(); }

    QUORPlanarSliceEngineParams sets;
};

class KindsRotaryParams : public UniformRotaryEngineParams
{
public:
    KindsRotaryParams() : UniformRotaryEngineParams(true), surface(true, controller), deposition(true, controller) {}
    UniformRotaryToolpathParams& GetSurfaceParams() override { return surface; }
    UniformRotaryToolpathParams const& GetcSurfaceParams() const override { return surface; }
    UniformRotaryToolpathParams& GetDepositionParams() override { return deposition; }
    UniformRotaryToolpathParams const& GetcDepositionParams() const override { return deposition; }

    // Must stay declared above the two parameter sets: members are built in declaration order, and
    // both sets take the controller in their constructors.
    toolpathtest::TestController controller;
    UniformRotaryToolpathParams surface;
    UniformRotaryToolpathParams deposition;
};

// What the spine engine met: slot flags and ranges, and whether it fell outside its limits.
struct SpineOutcome
{
    // True by default, so an outcome left as it is means "outside the limits, but with no slot to
    // show for it".
    bool outOfLimits = true;
    // Shares its index with stats; the numbers in a slot are meant to be shown just when its flag
    // here is true.
    std::array<bool, SpineSliceEngine::NumTypeStats> set{};
    std::array<SpineSliceEngine::TypeStats, SpineSliceEngine::NumTypeStats> stats{};
    // Makes the engine raise the global cancel flag in its geometry step, when the limit results
    // are already in place.
    bool cancelDuringGeometry = false;
};

class KindsSpineEngine : public SpineSliceEngine
{
public:
    KindsSpineEngine(SpineSliceEngineParams& params, SpineOutcome const& outcome)
        : SpineSliceEngine(params, {}, SpineGuide(), {}, {}, ProfileList(), 0), m_outcome(outcome)
    {
        // Written straight into the base's fields once the base is built. The geometry step below
        // computes nothing, so these values are still there when the operation looks at them.
        outOfLimits = outcome.outOfLimits;
        typeStatsSet = outcome.set;
        typeStats = outcome.stats;
    }
    bool IsEmpty() override { return false; }
    bool IsPlanarOperation() override { return true; }
    bool MakeToolpathGeometry() override
    {
        // The step still returns true after raising the flag, so the cancellation shows in the
        // flag alone and not as a failed step.
        if (m_outcome.cancelDuringGeometry)
            g_endTivuToolpathProcessing = true;
        return true;
    }
    // No layers come out, so what a test sees is the reporting around the engine, not a toolpath.
    LayerList GenerateToolpathInstructions() override { return {}; }
    // No strategy is ever asked for: the geometry step above makes none.
    std::shared_ptr<BoundaryToolpath> CreateBoundaryToolpath() override { return nullptr; }
    std::shared_ptr<ThinWallToolpath> CreateThinWallToolpath(ThinWallNodes&) override { return nullptr; }
    std::shared_ptr<SpiralToolpath> CreateBoundarySpiralToolpath(std::shared_ptr<BoundaryToolpath>, bool) override
    {
        return nullptr;
    }
    std::shared_ptr<SpiralToolpath> CreateFillSpiralToolpath(std::shared_ptr<BoundaryToolpath>, bool, bool) override
    {
        return nullptr;
    }
    std::shared_ptr<FillToolpath> CreateFillToolpath(double, ProfileList const&, ProfileList const&,
                                                     std::vector<ProfileList> const&, bool) override
    {
        return nullptr;
    }
    std::shared_ptr<VoidFillToolpath> CreateVoidToolpath(ProfileList const&) override { return nullptr; }
    std::shared_ptr<BoundaryToolpath> CreateBoundaryToolpathFromFillParams() override { return nullptr; }

protected:
    int GetNumberOfRaftLayers() override { return 0; }

private:
    // A reference, not a copy: the outcome has to outlive the engine and the operation that holds
    // it.
    SpineOutcome const& m_outcome;
};

class KindsSpineOperation : public SpineSliceOperation
{
public:
    KindsSpineOperation(SpineSliceEngineParams& params, SpineOutcome const& outcome)
        : SpineSliceOperation(params), m_outcome(outcome)
    {
    }
    bool RunGUI() override { return true; }
    // Regeneration stops at a geometry count of 0, as the outline test shows. Reporting 1 lets it
    // go on to the engine without real geometry.
    int OperationGeometryCount() override { return 1; }
    // Built on request, so the engine takes over the outcome as it stands at that moment.
    void GetToolpathEngine() override { m_engine = std::make_shared<KindsSpineEngine>(m_spineParams, m_outcome); }

private:
    SpineOutcome const& m_outcome;
};

// Leaves OperationGeometryCount() as the outline operation defines it, because that count is what
// its test is about.
class KindsOutlineOperation : public OutlineOperation
{
public:
    using OutlineOperation::OutlineOperation;
    bool RunGUI() override { return true; }
    // Counts the request and makes no engine, which lets a test prove that regeneration stopped
    // before this step.
    void GetToolpathEngine() override { ++engineRequests; }
    int engineRequests = 0;
};

class KindsPlanarOperation : public PlanarSliceOperation
{
public:
    using PlanarSliceOperation::PlanarSliceOperation;
    bool RunGUI() override { return true; }
    void GetToolpathEngine() override {}
    // Gives the test access to the layer height that the operation itself holds, as opposed to the
    // one in its parameters.
    double SlicingLayerHeight() const { return layerHeight; }
};

class KindsRotaryOperation : public UniformRotaryOperation
{
public:
    using UniformRotaryOperation::UniformRotaryOperation;
    bool RunGUI() override { return true; }
    void GetToolpathEngine() override {}
    double SlicingLayerHeight() const { return layerHeight; }
};

class OperationKindsTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        // A regeneration can leave this flag raised, as the spine test checks, so a value from an
        // earlier test must not leak into the next.
        g_endTivuToolpathProcessing = false;
        uistub::ClearMessageBoxLog();
        operation record{};
        record.op_type = 16;
        record.tool.diameter = 2.0;
        m_opId = hostsdk::AddOperation(record);
        // Operations bind to whatever cur_op holds, so it has to be filled in before a test
        // selects geometry or regenerates.
        cur_op = *OpList().OpByID(m_opId);
        hostsdk::BeginRun(m_opId);
    }
    void TearDown() override
    {
        uistub::ClearMessageBoxLog();
        g_endTivuToolpathProcessing = false;
        BindingTest::TearDown();
    }

    // Id of the operation added in SetUp(), which the binding test compares with the id that an
    // operation has bound.
    int32_t m_opId = 0;
};

// The part of the message that is there whatever the slots say. With no slot set it is the entire
// text.
constexpr wchar_t kSpineHead[] = L"Some moves of the spine-sliced toolpath lie outside the controller's limits of bead "
                                 L"height or travel speed.\n\n Ranges met by kind of toolpath:";
} // namespace

TEST_F(OperationKindsTest, TheSpineWarningListsEachSetSlotAndOnlyTheHeadWithoutOne)
{
    SpineOutcome boundaryAndVoid;
    boundaryAndVoid.set = {false, true, false, true};
    // The fields are minimum speed, maximum speed, minimum bead height and maximum bead height:
    // 100.0 and 250.5 become the two travel speeds in the text, 1.25 and 4.0 the two bead heights.
    boundaryAndVoid.stats[1] = {100.0, 250.5, 1.25, 4.0};
    boundaryAndVoid.stats[3] = {12.0, 13.0, 0.5, 0.75};
    boundaryAndVoid.stats[2] = {9.0, 9.0, 9.0, 9.0}; // not set: not shown
    SpineOutcome noSlot;
    // Copied once the slots are filled, so it differs from the first outcome in the cancel switch
    // alone and must give the same text.
    SpineOutcome cancelled = boundaryAndVoid;
    cancelled.cancelDuringGeometry = true;
    SpineOutcome withinLimits = boundaryAndVoid;
    // The slots stay filled, which shows that this flag decides whether a box appears, not the
    // presence of numbers.
    withinLimits.outOfLimits = false;

    // The text has its own order, minimum speed, maximum bead height, maximum speed, minimum bead
    // height, and prints four decimals: 250.5 reads 250.5000. Slot 1 gives the boundary part and
    // slot 3 the void part.
    std::wstring const listed = std::wstring(kSpineHead) +
                                L"\n\nBoundary passes\nMinimum travel speed: 100.0000\nMaximum bead height: 4.0000"
                                L"\nMaximum travel speed: 250.5000\nMinimum bead height: 1.2500"
                                L"\n\nVoid passes\nMinimum travel speed: 12.0000\nMaximum bead height: 0.7500"
                                L"\nMaximum travel speed: 13.0000\nMinimum bead height: 0.5000";
    struct Case
    {
        const char* name;
        SpineOutcome const* outcome;
        std::vector<std::wstring> boxes;
    };
    Case const cases[] = {
        {"two slots", &boundaryAndVoid, {listed}},
        {"no slot", &noSlot, {kSpineHead}},
        {"cancelled after the flag was set", &cancelled, {listed}},
        {"within the limits", &withinLimits, {}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The log is global and would otherwise still hold the boxes of the previous case.
        uistub::ClearMessageBoxLog();
        KindsSpineParams params;
        KindsSpineOperation op(params, *c.outcome);
        op.Regen();
        std::vector<std::wstring> boxes;
        for (uistub::MessageBoxRecord const& box : uistub::MessageBoxLog())
        {
            boxes.push_back(box.text);
            EXPECT_EQ(box.owner, nullptr);
            EXPECT_EQ(box.type, MB_OK);
            EXPECT_EQ(box.caption, L"The toolpath could not be written to the operation.");
        }
        // Comparing the whole list checks the number of boxes as well as their text; within the
        // limits the list must be empty.
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_TRUE(g_endTivuToolpathProcessing.load()) << "the warning comes after the clean-up";
    }
}

TEST_F(OperationKindsTest, AnOutlineWithoutChainsCountsNothingAndRegenerationStopsAtTheGeometryWarning)
{
    QUOROutlineEngineParams params(true);
    KindsOutlineOperation op(params);
    // Asked before anything is bound, the count has to answer 0 instead of reaching for a missing
    // binding.
    EXPECT_EQ(op.OperationGeometryCount(), 0) << "no binding yet";
    op.Regen();
    ASSERT_NE(op.Binding(), nullptr);
    // Regen() has bound the operation by now, so this 0 comes from a bound record that has no
    // chains.
    EXPECT_EQ(op.OperationGeometryCount(), 0);
    auto const warnings = hostsdk::HostCalls(L"post_warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].values.at(0), 221.0);
    // The warning ends the regeneration before an engine is asked for.
    EXPECT_EQ(op.engineRequests, 0);
}

TEST_F(OperationKindsTest, SelectingGeometryFirstBindsTheHostsCurrentOperation)
{
    QUOROutlineEngineParams outlineParams(true);
    QUORPlanarSliceEngineParams planarParams(true);
    KindsSpineParams spineParams;
    KindsRotaryParams rotaryParams;
    // Needed just to construct the spine operation; no engine is made from it in this test.
    SpineOutcome outcome;
    KindsOutlineOperation outline(outlineParams);
    KindsPlanarOperation planar(planarParams);
    KindsSpineOperation spine(spineParams, outcome);
    KindsRotaryOperation rotary(rotaryParams);
    // Held through the base class, so one loop can put all four kinds through the same check.
    std::pair<const char*, Operation*> const kinds[] = {
        {"outline", &outline}, {"planar", &planar}, {"spine", &spine}, {"rotary", &rotary}};
    for (auto const& [name, op] : kinds)
    {
        SCOPED_TRACE(name);
        // Construction alone binds nothing, so the binding found below must come from the
        // selection.
        EXPECT_EQ(op->Binding(), nullptr);
        // The answer of the selection is ignored, because what counts here is that the binding
        // exists afterwards whether or not geometry was chosen.
        op->SelectEntities(static_cast<GeometryPurpose>(0));
        ASSERT_NE(op->Binding(), nullptr);
        EXPECT_EQ(op->Binding()->OperationId(), m_opId);
    }
}

TEST_F(OperationKindsTest, TheRotaryOperationSlicesAtItsConstructedLayerHeightOthersFollowTheirParameters)
{
    KindsRotaryParams rotaryParams;
    // Asserted because a refused height would leave the old value in place and make the
    // comparisons below meaningless.
    ASSERT_TRUE(rotaryParams.SetLayerHeight(2.0));
    QUORPlanarSliceEngineParams planarParams(true);
    ASSERT_TRUE(planarParams.SetLayerHeight(2.0));
    // Both operations are built while the height is 2.0, and it changes to 3.0 afterwards. The
    // rotary one keeps the 2.0 from its construction; the planar one reports the new 3.0.
    KindsRotaryOperation rotary(rotaryParams);
    KindsPlanarOperation planar(planarParams);

    ASSERT_TRUE(rotaryParams.SetLayerHeight(3.0));
    ASSERT_TRUE(planarParams.SetLayerHeight(3.0));
    // The kept height and the height used for slicing are read separately, and both must still be
    // the one from construction.
    EXPECT_EQ(rotary.KeptLayerHeight(), 2.0);
    EXPECT_EQ(rotary.SlicingLayerHeight(), 2.0);
    EXPECT_EQ(planar.SlicingLayerHeight(), 3.0);
}
