// The shared engine run over a real part: the torus sliced into 50, 100 and 200 layers, every layer clipped
// into regions, each region given two boundary passes and a scan-line fill of what they leave, then the run
// that lowers, switches, dwells, links and marks the layers. Slicing is done once per layer count; each
// iteration builds the layer geometry and the instruction layers. The bead width sets how many beads a
// contour is wide (contour size in beads).
#include "Baskel/Engines/ToolpathEngine.h"
#include "Baskel/Params/ControllerParams.h"
#include "Baskel/Strategies/BoundaryToolpath.h"
#include "Baskel/Strategies/BoundaryToolpathParams.h"
#include "Baskel/Strategies/Fill/FillToolpath.h"
#include "Baskel/Strategies/Fill/FillToolpathParams.h"
#include "Baskel/Strategies/LayerGeometry.h"
#include "Baskel/Strategies/SeedGeometry.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "Slicer/Slicer.h"
#include "platform/win/WideText.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A minimal concrete ControllerParams, just enough to let the engine run; Clone goes through the
// defaulted copy constructor, so a clone keeps the travel speed set here.
class BenchController : public ControllerParams
{
public:
    BenchController() : ControllerParams(true, nullptr) { travelSpeed = 3000.0; }
    BenchController(BenchController const&) = default;
    std::wstring AsString(ToolpathType, int, double) override { return L"bench"; }
    std::shared_ptr<ControllerParams> Clone() override { return std::make_shared<BenchController>(*this); }
};

// One settings object behind every strategy here: BenchFillParams hands out references to it, some
// of them mutable, so a write through those getters reaches each later user. AddSegments copies it
// before giving it to segments.
BenchController g_controller;

// Turns a strategy's geometry into segments, one per profile, in the order of the list. The
// segments of one call share a single copy of the controller settings.
void AddSegments(Toolpath& strategy, ProfileList const& geometry, PassTypeFlag type)
{
    auto const section = strategy.GetToolpath();
    // Clearing first makes a repeated call replace the segments instead of doubling them.
    section->Segments().clear();
    auto const settings = std::make_shared<BenchController>(g_controller);
    for (auto const& profile : geometry)
    {
        // The segment is built from a clone, so the strategy's own geometry is not what gets
        // handed over.
        Profile copy(*profile->Clone());
        section->Add(std::make_shared<TpSegment>(nullptr, copy, settings, type, 0.001, 1.0));
    }
}

class BenchBoundary : public BoundaryToolpath
{
public:
    explicit BenchBoundary(BoundaryToolpathParams const& params)
        : BoundaryToolpath(params, 0.001, 0.001, false)
    {
    }
    BenchBoundary(BenchBoundary const&) = default;
    std::shared_ptr<TpSection> GenerateToolpathInstructions() override
    {
        AddSegments(*this, *m_toolpathGeometry, PassTypeFlag::boundaryPass);
        return m_toolpath;
    }
    std::shared_ptr<Toolpath> Clone() override { return std::make_shared<BenchBoundary>(*this); }
};

class BenchFillParams : public FillToolpathParams
{
public:
    // BridgeableParams is a virtual base, so this most derived class has to construct it itself;
    // the initialiser that FillToolpathParams may give it is ignored here.
    BenchFillParams() : BridgeableParams(true), FillToolpathParams(true, g_controller) {}
    ControllerParams const& GetcFillProcessParams() const override { return g_controller; }
    ControllerParams& GetFillProcessParams() override { return g_controller; }
    ControllerParams const& GetcBridgeProcessParams() const override { return g_controller; }
    ControllerParams& GetBridgeProcessParams() override { return g_controller; }
};

class BenchFill : public FillToolpath
{
public:
    using FillToolpath::FillToolpath;
    BenchFill(BenchFill const&) = default;
    // Accepts whatever region is offered, so this check never drops a fill.
    bool CanFillRegion(Surface2DSeedGeometry const&) override { return true; }
    std::shared_ptr<TpSection> GenerateToolpathInstructions() override
    {
        AddSegments(*this, *m_toolpathGeometry, PassTypeFlag::fillPass);
        return m_toolpath;
    }
    std::shared_ptr<Toolpath> Clone() override { return std::make_shared<BenchFill>(*this); }
};

class BenchEngineParams : public ToolpathEngineParams
{
public:
    BenchEngineParams() : ToolpathEngineParams(true) {}
    void ExtractToolInformation(ToolInfo&) const override {}
    OperationType GetProcess() override { return OperationType::none; }
    ToolpathOperation GetStrategy() override { return ToolpathOperation::planarSlice; }

protected:
    std::vector<BeadParams const*> PossibleBeadDimensions() const override { return {}; }
};

// One layer geometry per slice: every region gets boundary passes, and fill on what they leave.
class BenchEngine : public ToolpathEngine
{
public:
    // The two parameter sets are kept by reference, not copied, so the caller must keep them alive
    // as long as the engine.
    BenchEngine(BenchEngineParams& params, std::vector<Slice> const& slices,
                BoundaryToolpathParams const& boundary, FillToolpathParams const& fill)
        : ToolpathEngine(params, {}, {}, slices, 0), m_boundary(boundary), m_fill(fill)
    {
    }
    // Rebuilds the layer geometries from the slices and returns false when no layer ends up with a
    // region. Clearing at the start keeps a second call from appending to the first one's layers.
    bool MakeToolpathGeometry() override
    {
        m_layerGeometries.clear();
        std::vector<SlicedLayer> layers;
        ClipSlicesIntoLayers(m_slices, m_containment, layers);
        double angle = 0.0;
        for (SlicedLayer const& layer : layers)
        {
            auto geometry = std::make_shared<LayerGeometry>();
            geometry->SetZHeight(layer.m_height, false);
            for (ProfileList const& region : layer.m_regions)
            {
                auto seed = std::make_shared<Surface2DSeedGeometry>(region, true);
                // The boundary strategy has to be added before the remaining areas are asked for,
                // since the fill goes into what these passes leave.
                seed->AddToolpathStrategy(std::make_shared<BenchBoundary>(m_boundary));
                // The loop walks its own copy of the list, so the areas stay alive and the
                // iteration valid whatever adding a strategy does to the seed.
                for (auto const& rest : std::vector(seed->GetRemainingSurfaceAreas()))
                    rest->AddToolpathStrategy(
                        std::make_shared<BenchFill>(m_fill, angle, 0.001, seed->GetMaterialCoverage(), true));
                geometry->AddSeedGeometry(seed);
            }
            // A quarter turn per layer, so neighbouring layers are filled crosswise: 0, then pi/2,
            // then pi. The angle is not wrapped, and it advances even for a layer that is dropped
            // below, so the direction follows the position in the clipped list.
            angle += 1.5707963267948966;
            if (!geometry->GetSeedGeometries().empty())
                m_layerGeometries.push_back(geometry);
        }
        return !m_layerGeometries.empty();
    }
    // Looks at the slices, not the layer geometries, so the answer does not depend on
    // MakeToolpathGeometry having run.
    bool IsEmpty() override { return m_slices.empty(); }
    bool IsPlanarOperation() override { return true; }
    ToolpathStrategy Strategy() override { return ToolpathStrategy::planarSlice; }

private:
    BoundaryToolpathParams const& m_boundary;
    FillToolpathParams const& m_fill;
};

// Slices the torus on the first request for a layer count and returns the stored result
// afterwards. References into a std::map survive later insertions, so a caller may keep the one it
// gets. A failed slicing is stored too, as an empty list, and is not tried again.
std::vector<Slice> const& TorusSlices(int layers)
{
    static std::map<int, std::vector<Slice>> cache;
    auto found = cache.find(layers);
    if (found != cache.end())
        return found->second;
    Slicer slicer(0.01, 0.4, false, nullptr, true, false);
    std::wstring const path = winstub::Utf8ToWide(std::string(ORVEX_BENCH_DATA) + "/torus.stl");
    std::vector<Slice> slices;
    // The layer step is 5.66 divided by the count: 0.1132 for 50 layers, 0.0283 for 200.
    // BM_EngineTorus derives its layer height the same way, and the two must stay equal.
    if (slicer.sliceModel(path, 5.66 / layers, Slicer::Matrix3::Identity(), VectorEnt(), true, 0, 0,
                          MergeFromBoth, nullptr))
        slices = slicer.getLayers(0.001, 0.025, false);
    return cache.emplace(layers, std::move(slices)).first->second;
}

void BM_EngineTorus(benchmark::State& state)
{
    std::vector<Slice> const& slices = TorusSlices(static_cast<int>(state.range(0)));
    if (slices.empty())
    {
        state.SkipWithError("the model gave no slices");
        return;
    }
    // The argument is in hundredths because benchmark arguments are integers: 100 gives a width of
    // 1.0, 50 gives 0.5.
    double const beadWidth = static_cast<double>(state.range(1)) / 100.0;
    BenchEngineParams params;
    params.SetLayerHeight(5.66 / static_cast<double>(state.range(0)));
    BoundaryToolpathParams boundary(true, g_controller);
    boundary.SetNumBeads(2);
    boundary.Bead().width = beadWidth;
    BenchFillParams fill;
    fill.Bead().width = beadWidth;
    std::size_t layers = 0, segments = 0;
    for (auto _ : state)
    {
        // A new engine per iteration starts without earlier layer geometry; its construction is
        // part of the measured time.
        BenchEngine engine(params, slices, boundary, fill);
        engine.MakeToolpathGeometry();
        auto const result = engine.GenerateToolpathInstructions();
        layers = result.size();
        // Reset each time round, so the counter reports one run's segments and not a sum over
        // iterations.
        segments = 0;
        for (auto const& layer : result)
            for (auto const& section : layer->Sections())
                segments += section->Segments().size();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["layers"] = static_cast<double>(layers);
    state.counters["segments"] = static_cast<double>(segments);
    // The rate is layers times iterations over elapsed time, and inverting it gives seconds per
    // layer: 100 layers in 0.5 s make 200 per second, shown as 0.005.
    state.counters["per_layer"] =
        benchmark::Counter(static_cast<double>(layers),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// Six runs, each layer count with both widths, and a single iteration each, so the reported time
// is one pass and not an average.
BENCHMARK(BM_EngineTorus)
    ->ArgsProduct({{50, 100, 200}, {100, 50}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
} // namespace
BENCHMARK_MAIN();
