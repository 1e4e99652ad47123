// Thin-wall bead paths for every region of every layer of a real part: the thin recycling symbol sliced at
// 0.2. The slicing and the regions are made once; each iteration runs the thin-wall strategy on all regions,
// as the planar-slice engine does, with one shared list of path ends.
#include "Baskel/Params/ControllerParams.h"
#include "Baskel/Strategies/SeedGeometry.h"
#include "Baskel/Strategies/ThinWall/ThinWallGraphNode.h"
#include "Baskel/Strategies/ThinWall/ThinWallToolpath.h"
#include "Slicer/Slicer.h"
#include "Tivu/Surface.h"
#include "platform/win/WideText.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class BenchController : public ControllerParams
{
public:
    BenchController() : ControllerParams(true, nullptr) {}
    BenchController(BenchController const&) = default;
    std::wstring AsString(ToolpathType, int, double) override { return L"bench"; }
    std::shared_ptr<ControllerParams> Clone() override { return std::make_shared<BenchController>(*this); }
};

class BenchThinWallToolpath : public ThinWallToolpath
{
public:
    using ThinWallToolpath::ThinWallToolpath;
    BenchThinWallToolpath(BenchThinWallToolpath const&) = default;
    std::shared_ptr<Toolpath> Clone() override { return std::make_shared<BenchThinWallToolpath>(*this); }
};

std::vector<Surface> const& Regions()
{
    static std::vector<Surface> const regions = []
    {
        Slicer slicer(0.01, 0.4, false, nullptr, true, false);
        Slicer::Matrix3 const identity = Slicer::Matrix3::Identity();
        std::vector<Surface> all;
        std::wstring const path =
            winstub::Utf8ToWide(std::string(ORVEX_BENCH_DATA) + "/PLA_recycling_symbol.stl");
        if (!slicer.sliceModel(path, 0.2, identity, VectorEnt(), true, 0, 0, MergeFromBoth, nullptr))
            return all;
        for (Slice const& layer : slicer.getLayers(0.001, 0.025, false))
        {
            std::vector<Surface> const surfaces = GetSurfacesFromProfiles(layer.m_profiles, false);
            all.insert(all.end(), surfaces.begin(), surfaces.end());
        }
        return all;
    }();
    return regions;
}

void BM_ThinWallRecyclingSymbol(benchmark::State& state)
{
    std::vector<Surface> const& regions = Regions();
    if (regions.empty())
    {
        state.SkipWithError("the model gave no regions");
        return;
    }
    BenchController controller;
    ThinWallToolpathParams params(true, controller);
    params.Bead().width = static_cast<double>(state.range(0)) / 100.0;
    params.m_zigZagThinWall = false;
    std::size_t paths = 0;
    for (auto _ : state)
    {
        ThinWallToolpath::PathEndNodes ends;
        paths = 0;
        for (Surface const& region : regions)
        {
            Surface2DSeedGeometry seed(region);
            auto strategy = std::make_shared<BenchThinWallToolpath>(params, ends, 0.01, 0.001);
            if (seed.AddToolpathStrategy(strategy))
                paths += static_cast<std::size_t>(strategy->GetBeadPaths()->Size());
        }
        benchmark::DoNotOptimize(paths);
    }
    state.counters["regions"] = static_cast<double>(regions.size());
    state.counters["paths"] = static_cast<double>(paths);
}
} // namespace

// Bead widths 0.6, 0.8 and 1.0: the symbol's walls count as thin from about 0.8 on.
BENCHMARK(BM_ThinWallRecyclingSymbol)->Arg(60)->Arg(80)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
