/*
 * Supplies concrete parameter sets that fill in the accessors their base classes leave to the
 * derived class, plus the operation record a page is bound to. A test builds a set, passes it with
 * SlicePageOperation to an MCAMOp, and must keep both alive while the page uses them.
 */
#pragma once
// Planar-slice, radial-slice and exact-overlap parameter sets for the page tests, with their strategy settings as members.
#include "Baskel/Params/ExactOverlapEngineParams.h"
#include "Baskel/Strategies/ExactOverlapToolpathParams.h"
#include "Baskel/tests/SliceEngineFixtures.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/tests/ToolpathFixtures.h"

using PagePlanarParams = slicetest::PlanarSets<PlanarSliceEngineParams, toolpathtest::TestController>;

class PageRadialParams : public slicetest::RadialSets<toolpathtest::TestController>
{
public:
    // Overwrites the caller's record with a default one, so nothing left in it from before
    // survives.
    void ExtractToolInformation(ToolInfo& info) const override { info = ToolInfo{}; }
};

class PageExactOverlapPasses : public ExactOverlapToolpathParams
{
public:
    explicit PageExactOverlapPasses(ControllerParams& controller_)
        : ExactOverlapToolpathParams(true, controller_), controller(controller_)
    {
    }
    ControllerParams const& GetcPassProcessParams() const override { return controller; }
    ControllerParams& GetPassProcessParams() override { return controller; }

    // Not owned: the controller passed to the constructor must outlive this object.
    ControllerParams& controller;
};

class PageExactOverlapParams : public ExactOverlapEngineParams
{
public:
    // Passes keeps a reference to controller, so controller has to stay declared before it;
    // members are built in declaration order.
    PageExactOverlapParams() : ExactOverlapEngineParams(true), passes(controller) {}
    ExactOverlapToolpathParams& GetExactOverlapParams() override { return passes; }
    ExactOverlapToolpathParams const& GetcExactOverlapParams() const override { return passes; }

    toolpathtest::TestController controller;
    PageExactOverlapPasses passes;
};

// The identity of an operation the pages' tests bind.
inline MCAMOp::OperationInfo SlicePageOperation(int32_t strategy)
{
    MCAMOp::OperationInfo info;
    info.name = L"Slice";
    info.planeId = 1;
    info.process = 3;
    // The page tests pass 1 with planar parameters and 6 with radial ones.
    info.strategy = strategy;
    return info;
}
