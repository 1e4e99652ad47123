// The whole road of the host application on the bundled bunny (108 x 87 x 107 mm): STL import, slicing at
// the layer height, the large-format planar-slice engine and the toolpath text and report, timed stage by
// stage, with the process's peak resident memory. One configuration per run keeps the peak its own:
//   CamHostBench --benchmark_filter='BM_WholeRoad/h:508'
#include "platform/host/app/CamHost.h"
#include "platform/host/app/MeshImport.h"
#include "platform/host/app/PlanarSliceJob.h"
#include "platform/host/app/ToolpathOutput.h"
#include "platform/win/DebugOutput.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
double PeakMegabytes()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// range(0): layer height in 1/100 mm; range(1): bead width in 1/100 mm (narrower beads shorten the least pass
// and bead width with them); range(2): the fill on or off (the defaults leave it off).
void BM_WholeRoad(benchmark::State& state)
{
    double const height = static_cast<double>(state.range(0)) / 100.0;
    double const bead = static_cast<double>(state.range(1)) / 100.0;
    std::wstring const model = std::filesystem::path(CAMHOST_MODELS "/bunny.stl").wstring();
    double const startPeak = PeakMegabytes();
    double importTime = 0, sliceTime = 0, engineTime = 0, outputTime = 0;
    std::size_t layers = 0, segments = 0;
    for (auto _ : state)
    {
        QUORPlanarSliceEngineParams params(true);
        params.SetLayerHeight(height);
        for (ToolpathParams* pass : {static_cast<ToolpathParams*>(&params.GetBoundaryParams()),
                                     static_cast<ToolpathParams*>(&params.GetFillParams())})
        {
            pass->Bead().width = bead;
            pass->Bead().minWidth = std::min(pass->Bead().minWidth, bead);
            pass->SetMinimumPassLength(std::min(pass->MinimumPassLength(), bead));
        }
        params.GetFillParams().SetDoToolpath(state.range(2) != 0);
        auto t = std::chrono::steady_clock::now();
        std::vector<STLFacet> facets;
        std::wstring error;
        if (!ImportStlMesh(model, facets, error))
        {
            state.SkipWithError("the model cannot be read");
            return;
        }
        importTime = Seconds(t);
        t = std::chrono::steady_clock::now();
        std::vector<Slice> const slices = SlicePart(facets, params);
        sliceTime = Seconds(t);
        t = std::chrono::steady_clock::now();
        HostLayerList result;
        bool made = false;
        {
            // The engine's progress texts go to a listener, as in the program.
            winstub::DebugOutputCapture quiet([](wchar_t const*) {});
            made = RunLargeFormatEngine(params, slices, CamHostOperationId, result, error);
        }
        engineTime = Seconds(t);
        if (!made)
        {
            state.SkipWithError("the engine made no toolpath");
            return;
        }
        t = std::chrono::steady_clock::now();
        std::wstring const text = ToolpathText(result, CamHostOperationId);
        std::wstring const report = ToolpathReportText(result, true, "now");
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(report.data());
        outputTime = Seconds(t);
        ToolpathTotals const totals = SumToolpath(result);
        layers = totals.layers;
        segments = totals.segments;
    }
    double const perLayer = layers ? 1000.0 / static_cast<double>(layers) : 0.0;
    state.counters["layers"] = static_cast<double>(layers);
    state.counters["beads"] = static_cast<double>(segments);
    state.counters["import_ms"] = importTime * 1000.0;
    state.counters["slice_ms_per_layer"] = sliceTime * perLayer;
    state.counters["engine_ms_per_layer"] = engineTime * perLayer;
    state.counters["output_ms_per_layer"] = outputTime * perLayer;
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["peak_kB_per_layer"] =
        layers ? (PeakMegabytes() - startPeak) * 1024.0 / static_cast<double>(layers) : 0.0;
}
BENCHMARK(BM_WholeRoad)
    ->ArgNames({"h", "bead", "fill"})
    ->Args({508, 2100, 0})
    ->Args({200, 800, 1})
    ->Args({100, 400, 1})
    ->Args({50, 200, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
} // namespace
BENCHMARK_MAIN();
