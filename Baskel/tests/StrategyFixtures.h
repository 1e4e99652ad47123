#pragma once
// Strategies for the tests: one that deposits given profiles, and a boundary and a fill strategy that make one
// segment per pass contour, as the concrete strategies of the large-format library do.
#include "Baskel/Strategies/BoundaryToolpath.h"
#include "Baskel/Strategies/Fill/FillToolpath.h"
#include "Baskel/Strategies/Toolpath.h"
#include "Baskel/Toolpath/TpSection.h"
#include "Baskel/Toolpath/TpSegment.h"

#include "Baskel/tests/StrategyTestSupport.h"

#include <memory>

namespace strategytest
{
inline void AddSegments(Toolpath& strategy, ProfileList const& geometry)
{
    auto const section = strategy.GetToolpath();
    section->Segments().clear();
    for (auto const& profile : geometry)
    {
        Profile copy(*profile->Clone());
        section->Add(
            std::make_shared<TpSegment>(nullptr, copy, nullptr, PassTypeFlag::boundaryPass, 0.001, 1.0));
    }
}

// Deposits the profiles it was given as its toolpath geometry.
class FixedToolpath : public Toolpath
{
public:
    FixedToolpath(ToolpathParams const& params, ProfileList paths, ToolpathType type = ToolpathType::fill)
        : Toolpath(params, type), m_paths(std::move(paths))
    {
    }
    FixedToolpath(FixedToolpath const&) = default;

    void MakeBeadPaths(SeedGeometry const& seed) override
    {
        Toolpath::MakeBeadPaths(seed);
        m_toolpathGeometry = m_paths.AllocateCopy();
    }
    std::shared_ptr<TpSection> GenerateToolpathInstructions() override
    {
        AddSegments(*this, *m_toolpathGeometry);
        return m_toolpath;
    }
    std::shared_ptr<Toolpath> Clone() override { return std::make_shared<FixedToolpath>(*this); }

    using Toolpath::RemoveXYReversalsInDirection;

private:
    ProfileList m_paths;
};

// A boundary strategy that makes its instructions: one segment per pass contour.
class TestBoundaryToolpath : public BoundaryToolpath
{
public:
    explicit TestBoundaryToolpath(BoundaryToolpathParams const& params, bool reversePassOrder = false)
        : BoundaryToolpath(params, 0.001, 0.001, reversePassOrder)
    {
    }
    TestBoundaryToolpath(TestBoundaryToolpath const&) = default;

    std::shared_ptr<TpSection> GenerateToolpathInstructions() override
    {
        AddSegments(*this, *m_toolpathGeometry);
        return m_toolpath;
    }
    std::shared_ptr<Toolpath> Clone() override { return std::make_shared<TestBoundaryToolpath>(*this); }

    using BoundaryToolpath::OrderPassesByDepth;
};

// A fill strategy that takes every region.
class SegmentFill : public FillToolpath
{
public:
    using FillToolpath::FillToolpath;
    SegmentFill(SegmentFill const&) = default;
    bool CanFillRegion(Surface2DSeedGeometry const&) override { return true; }
    std::shared_ptr<TpSection> GenerateToolpathInstructions() override
    {
        AddSegments(*this, *m_toolpathGeometry);
        return m_toolpath;
    }
    std::shared_ptr<Toolpath> Clone() override { return std::make_shared<SegmentFill>(*this); }
};
} // namespace strategytest
