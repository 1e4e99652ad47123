#pragma once
// Concrete surface-outline settings and a surface-outline engine over them that records what it asks its
// factory for.
#include "Baskel/Engines/SurfaceOutlineEngine.h"
#include "Baskel/Params/SurfaceOutlineEngineParams.h"
#include "Baskel/Strategies/OutlineToolpath.h"
#include "Baskel/Strategies/OutlineToolpathParams.h"

#include "Baskel/tests/OutlineTestSupport.h"

#include <memory>
#include <utility>
#include <vector>

namespace surfacetest
{
class TestSurfaceParams : public SurfaceOutlineEngineParams
{
public:
    explicit TestSurfaceParams(bool metric = true, OperationType process = OperationType::none)
        : SurfaceOutlineEngineParams(metric), outline(metric, controller), m_process(process)
    {
    }
    OutlineToolpathParams& GetOutlineParams() override { return outline; }
    OutlineToolpathParams const& GetcOutlineParams() const override { return outline; }
    OperationType GetProcess() override { return m_process; }
    using SurfaceOutlineEngineParams::PossibleBeadDimensions;

    strategytest::TestController controller;
    strategytest::TestOutlineParams outline;

private:
    OperationType m_process;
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
        requests.emplace_back(reverseDirection, reverseOrder);
        if (failFactory)
            return nullptr;
        return std::make_shared<strategytest::TestOutlineToolpath>(m_test.outline, reverseDirection,
                                                                   reverseOrder);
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
