#pragma once
// Planar-slice, radial-slice and exact-overlap parameter sets for the page tests, with their strategy settings as members.
#include "Baskel/Params/ExactOverlapEngineParams.h"
#include "Baskel/Params/PlanarSliceEngineParams.h"
#include "Baskel/Params/RadialSliceEngineParams.h"
#include "Baskel/Strategies/BoundaryToolpathParams.h"
#include "Baskel/Strategies/ExactOverlapToolpathParams.h"
#include "Baskel/Strategies/SpiralToolpathParams.h"
#include "Baskel/Strategies/ThinWall/ThinWallToolpathParams.h"
#include "Baskel/Strategies/VoidToolpathParams.h"
#include "Baskel/tests/FillFixtures.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/tests/ToolpathFixtures.h"

class PagePlanarParams : public PlanarSliceEngineParams
{
public:
    PagePlanarParams()
        : PlanarSliceEngineParams(true), boundary(true, controller), boundarySpiral(true, controller),
          fillSpiral(true, controller), thinWall(true, controller), voids(true, controller)
    {
    }
    BoundaryToolpathParams const& GetcBoundaryParams() const override { return boundary; }
    BoundaryToolpathParams& GetBoundaryParams() override { return boundary; }
    SpiralToolpathParams const& GetcBoundarySpiralParams() const override { return boundarySpiral; }
    SpiralToolpathParams& GetBoundarySpiralParams() override { return boundarySpiral; }
    SpiralToolpathParams const& GetcFillSpiralParams() const override { return fillSpiral; }
    SpiralToolpathParams& GetFillSpiralParams() override { return fillSpiral; }
    FillToolpathParams const& GetcFillParams() const override { return fill; }
    FillToolpathParams& GetFillParams() override { return fill; }
    VoidToolpathParams const& GetcVoidParams() const override { return voids; }
    VoidToolpathParams& GetVoidParams() override { return voids; }
    ThinWallToolpathParams const& GetcThinWallParams() const override { return thinWall; }
    ThinWallToolpathParams& GetThinWallParams() override { return thinWall; }

    toolpathtest::TestController controller;
    BoundaryToolpathParams boundary;
    SpiralToolpathParams boundarySpiral;
    SpiralToolpathParams fillSpiral;
    filltest::TestFillParams fill;
    ThinWallToolpathParams thinWall;
    VoidToolpathParams voids;
};

class PageRadialParams : public RadialSliceEngineParams
{
public:
    PageRadialParams()
        : RadialSliceEngineParams(true), boundary(true, controller), boundarySpiral(true, controller),
          fillSpiral(true, controller), thinWall(true, controller)
    {
    }
    void ExtractToolInformation(ToolInfo& info) const override { info = ToolInfo{}; }
    ThinWallToolpathParams const& GetcThinWallParams() const override { return thinWall; }
    ThinWallToolpathParams& GetThinWallParams() override { return thinWall; }
    BoundaryToolpathParams const& GetcBoundaryParams() const override { return boundary; }
    BoundaryToolpathParams& GetBoundaryParams() override { return boundary; }
    FillToolpathParams const& GetcFillParams() const override { return fill; }
    FillToolpathParams& GetFillParams() override { return fill; }
    SpiralToolpathParams const& GetcBoundarySpiralParams() const override { return boundarySpiral; }
    SpiralToolpathParams& GetBoundarySpiralParams() override { return boundarySpiral; }
    SpiralToolpathParams const& GetcFillSpiralParams() const override { return fillSpiral; }
    SpiralToolpathParams& GetFillSpiralParams() override { return fillSpiral; }

    toolpathtest::TestController controller;
    BoundaryToolpathParams boundary;
    SpiralToolpathParams boundarySpiral;
    SpiralToolpathParams fillSpiral;
    filltest::TestFillParams fill;
    ThinWallToolpathParams thinWall;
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

    ControllerParams& controller;
};

class PageExactOverlapParams : public ExactOverlapEngineParams
{
public:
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
    info.strategy = strategy;
    return info;
}
