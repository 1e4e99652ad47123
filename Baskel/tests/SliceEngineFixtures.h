#pragma once
// Slicing settings whose strategy sets are members of their own, all on one controller of the caller's kind
// (the engine tests' and the page tests' controllers answer differently).
#include "Baskel/Params/PlanarSliceEngineParams.h"
#include "Baskel/Params/RadialSliceEngineParams.h"
#include "Baskel/Strategies/BoundaryToolpathParams.h"
#include "Baskel/Strategies/SpiralToolpathParams.h"
#include "Baskel/Strategies/ThinWall/ThinWallToolpathParams.h"
#include "Baskel/Strategies/VoidToolpathParams.h"

#include "Baskel/tests/FillFixtures.h"

namespace slicetest
{
// The sets both slicing settings hold.
template <class Controller> struct SliceSets
{
    Controller controller;
    BoundaryToolpathParams boundary{true, controller};
    SpiralToolpathParams boundarySpiral{true, controller};
    SpiralToolpathParams fillSpiral{true, controller};
    filltest::TestFillParams fill;
    ThinWallToolpathParams thinWall{true, controller};
};

// `Engine` is the planar-slice settings or a kind of them (the spine-slice settings).
template <class Engine, class Controller> class PlanarSets : public Engine, public SliceSets<Controller>
{
public:
    PlanarSets() : Engine(true) {}
    BoundaryToolpathParams const& GetcBoundaryParams() const override { return this->boundary; }
    BoundaryToolpathParams& GetBoundaryParams() override { return this->boundary; }
    SpiralToolpathParams const& GetcBoundarySpiralParams() const override { return this->boundarySpiral; }
    SpiralToolpathParams& GetBoundarySpiralParams() override { return this->boundarySpiral; }
    SpiralToolpathParams const& GetcFillSpiralParams() const override { return this->fillSpiral; }
    SpiralToolpathParams& GetFillSpiralParams() override { return this->fillSpiral; }
    FillToolpathParams const& GetcFillParams() const override { return this->fill; }
    FillToolpathParams& GetFillParams() override { return this->fill; }
    VoidToolpathParams const& GetcVoidParams() const override { return voids; }
    VoidToolpathParams& GetVoidParams() override { return voids; }
    ThinWallToolpathParams const& GetcThinWallParams() const override { return this->thinWall; }
    ThinWallToolpathParams& GetThinWallParams() override { return this->thinWall; }

    VoidToolpathParams voids{true, this->controller};
};

// The radial-slice settings have no voids; their tool information is left to the caller.
template <class Controller> class RadialSets : public RadialSliceEngineParams, public SliceSets<Controller>
{
public:
    RadialSets() : RadialSliceEngineParams(true) {}
    ThinWallToolpathParams const& GetcThinWallParams() const override { return this->thinWall; }
    ThinWallToolpathParams& GetThinWallParams() override { return this->thinWall; }
    BoundaryToolpathParams const& GetcBoundaryParams() const override { return this->boundary; }
    BoundaryToolpathParams& GetBoundaryParams() override { return this->boundary; }
    FillToolpathParams const& GetcFillParams() const override { return this->fill; }
    FillToolpathParams& GetFillParams() override { return this->fill; }
    SpiralToolpathParams const& GetcBoundarySpiralParams() const override { return this->boundarySpiral; }
    SpiralToolpathParams& GetBoundarySpiralParams() override { return this->boundarySpiral; }
    SpiralToolpathParams const& GetcFillSpiralParams() const override { return this->fillSpiral; }
    SpiralToolpathParams& GetFillSpiralParams() override { return this->fillSpiral; }
};
} // namespace slicetest
