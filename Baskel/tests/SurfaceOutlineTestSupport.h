/*
 * Lets tests run the surface-outline engine, or single steps of it, on settings they control.
 * TestSurfaceParams owns the controller and the outline settings, and TestSurfaceEngine keeps a
 * reference to it, from which its factory builds every TestOutlineToolpath. Settings changed after
 * the engine was built therefore reach the strategies made later, and the settings must outlive
 * the engine.
 */
#pragma once
// Concrete surface-outline settings, an outline strategy that makes one segment per pass, and a
// surface-outline engine over them that records what it asks its factory for.
#include "Baskel/Engines/SurfaceOutlineEngine.h"
#include "Baskel/Params/SurfaceOutlineEngineParams.h"
#include "Baskel/Strategies/OutlineToolpath.h"
#include "Baskel/Strategies/OutlineToolpathParams.h"

#include "Baskel/tests/StrategyFixtures.h"
#include "Baskel/tests/StrategyTestSupport.h"

#include <memory>
#include <utility>
#include <vector>

namespace surfacetest
{
class TestOutlineParams : public OutlineToolpathParams
{
public:
    // The shared bridge settings are built by the most-derived set.
    TestOutlineParams(bool metric, ControllerParams const& controller)
        : BridgeableParams(metric), OutlineToolpathParams(metric, controller)
    {
    }
    // Pass and bridge settings are one object here, so a change made through either getter shows
    // in both.
    ControllerParams const& GetcPassProcessParams() const override { return m_pass; }
    ControllerParams& GetPassProcessParams() override { return m_pass; }
    ControllerParams const& GetcBridgeProcessParams() const override { return m_pass; }
    ControllerParams& GetBridgeProcessParams() override { return m_pass; }

private:
    // Default-built, and so independent of the controller given to the constructor.
    strategytest::TestController m_pass;
};

class TestSurfaceParams : public SurfaceOutlineEngineParams
{
public:
    // The process matters for ordering: with largeFormat the engine orders contours layer to layer
    // even without start edges.
    explicit TestSurfaceParams(bool metric = true, OperationType process = OperationType::none)
        : SurfaceOutlineEngineParams(metric), outline(metric, controller), m_process(process)
    {
    }
    OutlineToolpathParams& GetOutlineParams() override { return outline; }
    OutlineToolpathParams const& GetcOutlineParams() const override { return outline; }
    OperationType GetProcess() override { return m_process; }
    using SurfaceOutlineEngineParams::PossibleBeadDimensions;

    // Has to stay declared before outline: members are built in declaration order, and outline
    // takes this controller in its constructor.
    strategytest::TestController controller;
    TestOutlineParams outline;

private:
    OperationType m_process;
};

// One segment per pass, as the large-format outline strategy makes them.
class TestOutlineToolpath : public OutlineToolpath
{
public:
    // Bridgeable is a virtual base, so the most-derived class has to construct it. Its last
    // argument is the bead width less the overlap: a width of 2.5 with an overlap of 0.5 gives
    // 2.0.
    TestOutlineToolpath(OutlineToolpathParams const& params, bool reverseDirections, bool reverseOrder)
        : Bridgeable(params, params.BeadWidth(), params.BeadWidth() - params.OverlapDistance()),
          OutlineToolpath(params, reverseDirections, reverseOrder, 0.001, 0.001)
    {
    }
    std::shared_ptr<TpSection> GenerateToolpathInstructions() override
    {
        // Must come before AddSegments, which empties the section first, so that one segment per
        // contour remains whatever the base call put there.
        OutlineToolpath::GenerateToolpathInstructions();
        strategytest::AddSegments(*this, *m_toolpathGeometry);
        return m_toolpath;
    }
    std::shared_ptr<Toolpath> Clone() override { return std::make_shared<TestOutlineToolpath>(*this); }
};

class TestSurfaceEngine : public SurfaceOutlineEngine
{
public:
    TestSurfaceEngine(TestSurfaceParams& params, std::vector<Slice> const& slices,
                      std::vector<ProfileList> const& clipLists = {}, ProfileList const& startEdges = {})
        : SurfaceOutlineEngine(params, slices, clipLists, startEdges, 1), m_test(params)
    {
    }
    bool IsPlanarOperation() override { return true; }
    std::shared_ptr<OutlineToolpath> CreateOutlineToolpath(bool reverseDirection, bool reverseOrder) override
    {
        // Recorded before the failure check, so that refused requests are counted as well.
        requests.emplace_back(reverseDirection, reverseOrder);
        if (failFactory)
            return nullptr;
        return std::make_shared<TestOutlineToolpath>(m_test.outline, reverseDirection, reverseOrder);
    }

    using SurfaceOutlineEngine::m_layerGeometries;
    using SurfaceOutlineEngine::OrientContourToUserChosenDirection;
    using SurfaceOutlineEngine::OrientOpenContourUsingStartEdges;
    using SurfaceOutlineEngine::SetOrientationCW;
    using SurfaceOutlineEngine::SortAndOrientGeometry;
    using SurfaceOutlineEngine::SortSections;

    std::vector<Slice>& Slices() { return m_slices; }

    TestSurfaceParams& m_test;
    // The two flags of every strategy asked for, in order.
    std::vector<std::pair<bool, bool>> requests;
    bool failFactory = false;
};
} // namespace surfacetest
