// Planar slicing of large meshes: bucketing, parallel contouring and repair over a million facets and more,
// at several layer heights and thread counts, from facets held and from facets read where they are; and layer
// building of the result. Each configuration reports the process's peak resident memory, so run one
// configuration per process to read it for that configuration.
#include "Slicer/Slicer.h"
#include "Tivu/tests/ProcessorLimit.h"
#include "bench/TorusMesh.h"
#include "platform/tests/ResidentMemory.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>

namespace
{
std::vector<STLFacet> const& Mesh(int64_t facets)
{
    static std::map<int64_t, std::vector<STLFacet>> meshes;
    auto& m = meshes[facets];
    if (m.empty())
    {
        // around : tube = 2 : 1
        int tube = static_cast<int>(std::sqrt(static_cast<double>(facets) / 4.0));
        m = Torus(2 * tube, tube);
    }
    return m;
}

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Times one slicing a run on range(2) processors, the slicer's messages kept off the output, and counts the
// facets, the good slices and the peak.
template <class Slice> void TimeSlicings(benchmark::State& state, std::size_t facets, Slice const& slice)
{
    ProcessorLimit processors(static_cast<int>(state.range(2)));
    std::ostringstream quiet;
    std::streambuf* old = std::cout.rdbuf(quiet.rdbuf());
    std::size_t slices = 0;
    for (auto _ : state)
    {
        Slicer slicer(0.01, 1.0, false, nullptr, true, false);
        bool ok = slice(slicer);
        slices = slicer.getGoodSlices().size();
        benchmark::DoNotOptimize(ok);
        quiet.str(std::string());
    }
    std::cout.rdbuf(old);
    state.counters["facets"] = static_cast<double>(facets);
    state.counters["slices"] = static_cast<double>(slices);
    state.counters["peakMB"] = PeakMegabytes();
}

// Arguments: facet count, layer height in hundredths, thread count.
void PlanarSlicing(benchmark::State& state)
{
    std::vector<STLFacet> const& mesh = Mesh(state.range(0));
    double const h = static_cast<double>(state.range(1)) / 100.0;
    TimeSlicings(state, mesh.size(),
                 [&](Slicer& slicer)
                 {
                     return slicer.sliceModel(L"", h, VectorEnt::Matrix3::Identity(), VectorEnt(), true, 0, 0,
                                              MergeFromBoth, &mesh);
                 });
}

// The same slicing as the roads take it now, the facets read from where they are held as the slicing needs
// them and each slice's facets let go once contoured: from the list above (range(3) 0), or made facet by
// facet (range(3) 1), where no facet is held and the peak is the slicing's own. Arguments as for
// PlanarSlicing, with range(3).
void PlanarSlicingFromSource(benchmark::State& state)
{
    int const tube = static_cast<int>(std::sqrt(static_cast<double>(state.range(0)) / 4.0));
    std::unique_ptr<FacetSource> const source =
        state.range(3) == 0
            ? std::unique_ptr<FacetSource>(std::make_unique<FacetListSource>(Mesh(state.range(0))))
            : std::make_unique<TorusFacets>(2 * tube, tube);
    double const h = static_cast<double>(state.range(1)) / 100.0;
    TimeSlicings(state, source->Size(),
                 [&](Slicer& slicer)
                 {
                     slicer.m_releaseFacetsOnceContoured = true;
                     return slicer.sliceModel(*source, h, VectorEnt::Matrix3::Identity(), VectorEnt(), true,
                                              0, 0, MergeFromBoth);
                 });
}

// A source's slicing and its layers as the direct road makes them, on range(1) processors: range(2) 0 is the
// simpler way, every slice's segments cut at once and the layers built once all are contoured; 1 cuts the
// segments in bands of 16 MB and builds each layer as its slice is contoured. The facets are read from the
// list above, as the road reads them from the file; addedMB is what the run's resident peak rose above what
// the process held at its start (run one row per process: the allocator keeps what an earlier row freed).
void SourceSlicingInBands(benchmark::State& state)
{
    FacetListSource const source(Mesh(state.range(0)));
    bool const inBands = state.range(2) != 0;
    ProcessorLimit processors(static_cast<int>(state.range(1)));
    std::ostringstream quiet;
    std::streambuf* old = std::cout.rdbuf(quiet.rdbuf());
    std::size_t layers = 0;
    double added = 0.0;
    for (auto _ : state)
    {
        peaktest::SetBackResidentPeak();
        double const before = peaktest::ResidentMegabytes("VmRSS:");
        {
            Slicer slicer(0.01, 1.0, false, nullptr, true, false);
            slicer.m_releaseFacetsOnceContoured = true;
            if (inBands)
                slicer.BuildLayersAsContoured(0.025);
            else
                slicer.SetSegmentBand(std::numeric_limits<std::size_t>::max());
            if (slicer.sliceModel(source, 0.2, VectorEnt::Matrix3::Identity(), VectorEnt(), true, 0, 0,
                                  MergeFromBoth))
                layers = slicer.getLayers(0.001, 0.025, false).size();
        }
        added = std::max(added, peaktest::ResidentMegabytes("VmHWM:") - before);
        quiet.str(std::string());
    }
    std::cout.rdbuf(old);
    state.counters["facets"] = static_cast<double>(source.Size());
    state.counters["layers"] = static_cast<double>(layers);
    state.counters["addedMB"] = added;
}

// The stages of one slicing timed apart: loading the facets (working and reference copies), bucketing, and
// parallel contouring. Arguments as for PlanarSlicing.
void PlanarStages(benchmark::State& state)
{
    std::vector<STLFacet> const& mesh = Mesh(state.range(0));
    double const h = static_cast<double>(state.range(1)) / 100.0;
    ProcessorLimit processors(static_cast<int>(state.range(2)));
    std::ostringstream quiet;
    std::streambuf* old = std::cout.rdbuf(quiet.rdbuf());
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b)
    { return std::chrono::duration<double, std::milli>(b - a).count(); };
    double load = 0, bucket = 0, contour = 0;
    for (auto _ : state)
    {
        Slicer slicer(0.01, 1.0, false, nullptr, true, false);
        auto t0 = Clock::now();
        slicer.readModelFromFile(L"", &mesh);
        auto t1 = Clock::now();
        slicer.sliceFacets(slicer.ModelZMin() + h / 2, slicer.ModelZMax(), h);
        auto t2 = Clock::now();
        slicer.contourSlices();
        auto t3 = Clock::now();
        load += ms(t0, t1);
        bucket += ms(t1, t2);
        contour += ms(t2, t3);
        quiet.str(std::string());
    }
    std::cout.rdbuf(old);
    double const n = static_cast<double>(state.iterations());
    state.counters["load_ms"] = load / n;
    state.counters["bucket_ms"] = bucket / n;
    state.counters["contour_ms"] = contour / n;
}

// Layer building of a finished slicing: paths to profiles, orientation, union, start points.
void LayerBuilding(benchmark::State& state)
{
    std::vector<STLFacet> const& mesh = Mesh(state.range(0));
    double const h = static_cast<double>(state.range(1)) / 100.0;
    std::ostringstream quiet;
    std::streambuf* old = std::cout.rdbuf(quiet.rdbuf());
    Slicer slicer(0.01, 1.0, false, nullptr, true, false);
    slicer.sliceModel(L"", h, VectorEnt::Matrix3::Identity(), VectorEnt(), true, 0, 0, MergeFromBoth, &mesh);
    std::size_t layers = 0;
    for (auto _ : state)
    {
        layers = slicer.getLayers(0.001, 0.025, false).size();
        quiet.str(std::string());
    }
    std::cout.rdbuf(old);
    state.counters["layers"] = static_cast<double>(layers);
    state.counters["peakMB"] = PeakMegabytes();
}
} // namespace

BENCHMARK(PlanarSlicing)
    ->ArgNames({"facets", "h100", "threads"})
    ->ArgsProduct({{250000, 1000000, 2000000}, {50, 20}, {8}})
    ->Args({1000000, 10, 8})
    ->ArgsProduct({{1000000}, {20}, {1, 2, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(PlanarSlicingFromSource)
    ->ArgNames({"facets", "h100", "threads", "made"})
    ->ArgsProduct({{1000000}, {20}, {1, 8}, {0}})
    ->ArgsProduct({{1000000, 4000000}, {20}, {1, 8}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(SourceSlicingInBands)
    ->ArgNames({"facets", "threads", "bands"})
    ->ArgsProduct({{1000000, 4000000}, {1, 8}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(PlanarStages)
    ->ArgNames({"facets", "h100", "threads"})
    ->ArgsProduct({{1000000}, {20}, {1, 2, 4, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(LayerBuilding)->ArgNames({"facets", "h100"})->Args({1000000, 20})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
