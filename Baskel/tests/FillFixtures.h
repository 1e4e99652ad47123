/*
 * Supplies fill settings that own their controllers and a fill strategy whose steps tests can call
 * directly. Tests pass the settings to the strategy's inherited constructors and take regions from
 * the helpers at the end. The strategy's overrides are stubs, so results come from the base class
 * steps.
 */
#pragma once
// Concrete fill settings and a fill strategy for the tests, with the protected steps opened up.
#include "Baskel/Strategies/Fill/FillToolpath.h"
#include "Baskel/Strategies/Fill/FillToolpathParams.h"
#include "Baskel/Strategies/SeedGeometry.h"
#include "Baskel/Toolpath/TpSection.h"

#include "Baskel/tests/StrategyTestSupport.h"

#include <memory>

namespace filltest
{
class TestFillParams : public FillToolpathParams
{
public:
    // BridgeableParams is a virtual base, so this most derived class has to initialise it; the
    // call inside FillToolpathParams is ignored.
    explicit TestFillParams(bool metric = true)
        : BridgeableParams(metric), FillToolpathParams(metric, m_controllerHeld)
    {
    }
    // Fill and bridge controllers are left out of the list, so a copy starts with default ones.
    TestFillParams(TestFillParams const& other) : BridgeableParams(other), FillToolpathParams(other) {}

    ControllerParams const& GetcFillProcessParams() const override { return m_fill; }
    ControllerParams& GetFillProcessParams() override { return m_fill; }
    ControllerParams const& GetcBridgeProcessParams() const override { return m_bridge; }
    ControllerParams& GetBridgeProcessParams() override { return m_bridge; }

    BeadParams& BeadSettings() { return m_bead; }
    void SetMaxOverlapRatioRaw(double ratio) { maxOverlapRatio = ratio; }

private:
    // Static because the base constructor receives it before this object's own members exist; all
    // instances share it.
    static inline strategytest::TestController m_controllerHeld;
    strategytest::TestController m_fill;
    strategytest::TestController m_bridge;
};

class TestFillToolpath : public FillToolpath
{
public:
    using FillToolpath::FillToolpath;
    TestFillToolpath(TestFillToolpath const&) = default;

    // Generates nothing: it hands back whatever m_toolpath already holds.
    std::shared_ptr<TpSection> GenerateToolpathInstructions() override { return m_toolpath; }
    std::shared_ptr<Toolpath> Clone() override { return std::make_shared<TestFillToolpath>(*this); }
    bool CanFillRegion(Surface2DSeedGeometry const&) override { return true; }

    using FillToolpath::ApplyFillStrategy;
    using FillToolpath::ApplyFillToleranceModifications;
    using FillToolpath::CheckForOverlappingLines;
    using FillToolpath::CombineCoincidentFillLines;
    using FillToolpath::CreateConstantOverlapFillLineMaker;
    using FillToolpath::DetermineOptimalStepover;
    using FillToolpath::GetMinMaxSpacings;
    using FillToolpath::IntersectYWithAllBoundaries;
    using FillToolpath::MakeFillRows;
    using FillToolpath::MakeToolpathLine;
    using FillToolpath::MakeToolpathLinesAtY;
};

// A planar region as the engines make it: outer boundary clockwise, holes counter-clockwise.
inline Surface RegionOf(ProfileList const& profiles)
{
    // Only the first surface is kept, so profiles forming several separate regions lose the rest;
    // no surface gives a default Surface.
    auto surfaces = GetSurfacesFromProfiles(profiles, false);
    return surfaces.empty() ? Surface() : surfaces.front();
}

inline Surface Square(double x0, double y0, double x1, double y1)
{
    ProfileList list;
    list.Add(strategytest::Rectangle(x0, y0, x1, y1));
    return RegionOf(list);
}
} // namespace filltest
