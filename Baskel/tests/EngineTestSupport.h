#pragma once
// Engines for the tests: concrete engine settings and an engine that turns given layer profiles into layer
// geometries of fixed strategies, with the protected steps of the base opened up.
#include "Baskel/BaskelGlobals.h"
#include "Baskel/Engines/ToolpathEngine.h"
#include "Baskel/Strategies/LayerGeometry.h"
#include "Baskel/Strategies/SeedGeometry.h"
#include "Baskel/Toolpath/TpLayer.h"

#include "Baskel/tests/StrategyFixtures.h"

#include <functional>
#include <memory>
#include <vector>

class BoundaryToolpath;
class SpiralToolpath;
class ThinWallToolpath;

namespace enginetest
{
class TestEngineParams : public ToolpathEngineParams
{
public:
    explicit TestEngineParams(bool metric = true, OperationType process = OperationType::none)
        : ToolpathEngineParams(metric), m_process(process)
    {
    }
    void ExtractToolInformation(ToolInfo&) const override {}
    OperationType GetProcess() override { return m_process; }
    ToolpathOperation GetStrategy() override { return ToolpathOperation::none; }

protected:
    std::vector<BeadParams const*> PossibleBeadDimensions() const override { return {}; }

private:
    OperationType m_process;
};

// Clears the cancel flag around a test that sets it.
struct CancelGuard
{
    CancelGuard() { g_endTivuToolpathProcessing = false; }
    ~CancelGuard() { g_endTivuToolpathProcessing = false; }
};

// One layer geometry per list of paths, each path list deposited by a fixed strategy on one region.
class TestEngine : public ToolpathEngine
{
public:
    using ToolpathEngine::ToolpathEngine;

    bool MakeToolpathGeometry() override
    {
        m_layerGeometries.clear();
        for (std::size_t i = 0; i < layerPaths.size(); ++i)
        {
            auto layer = std::make_shared<LayerGeometry>();
            auto seed = std::make_shared<Surface2DSeedGeometry>(Surface());
            seed->AddToolpathStrategy(std::make_shared<strategytest::FixedToolpath>(
                *strategyParams, layerPaths[i], ToolpathType::boundary));
            layer->AddSeedGeometry(seed);
            layer->SetZHeight(layerPaths[i].GetAt(0)->StartPt().z, false);
            m_layerGeometries.push_back(layer);
        }
        return !m_layerGeometries.empty();
    }
    bool IsEmpty() override { return layerPaths.empty(); }
    bool IsPlanarOperation() override { return true; }
    ToolpathStrategy Strategy() override { return strategy; }

    void OrderToolpathsAccordingToUsersChoice(std::shared_ptr<TpLayer> layer) override
    {
        if (onLayer)
            onLayer(*layer);
    }

    using ToolpathEngine::AddDummyStartPt;
    using ToolpathEngine::AddDwellTime;
    using ToolpathEngine::AddGlorinToolpathInfo;
    using ToolpathEngine::AdjustLeadOuts;
    using ToolpathEngine::AdjustLeadOutsBelowMinZ;
    using ToolpathEngine::ClipGeometry;
    using ToolpathEngine::DidUserCancel;
    using ToolpathEngine::LinkToolpaths;
    using ToolpathEngine::LowestDivingLeadOut;
    using ToolpathEngine::m_layerGeometries;
    using ToolpathEngine::m_tpLayers;
    using ToolpathEngine::SetPathPositions;

    std::vector<ProfileList> layerPaths;
    ToolpathParams const* strategyParams = nullptr;
    ToolpathStrategy strategy = ToolpathStrategy::planarSlice;
    std::function<void(TpLayer&)> onLayer;
};

// A slicing engine of the tests that makes no thin walls, no spirals and no boundaries from the fill
// settings; `Engine` is one of the slicing engines.
template <class Engine> class BoundaryAndFillOnly : public Engine
{
public:
    using Engine::Engine;

    std::shared_ptr<ThinWallToolpath> CreateThinWallToolpath(typename Engine::ThinWallNodes&) override
    {
        return nullptr;
    }
    std::shared_ptr<SpiralToolpath> CreateBoundarySpiralToolpath(std::shared_ptr<BoundaryToolpath>,
                                                                 bool) override
    {
        return nullptr;
    }
    std::shared_ptr<SpiralToolpath> CreateFillSpiralToolpath(std::shared_ptr<BoundaryToolpath>, bool,
                                                             bool) override
    {
        return nullptr;
    }
    std::shared_ptr<BoundaryToolpath> CreateBoundaryToolpathFromFillParams() override { return nullptr; }
};
} // namespace enginetest
