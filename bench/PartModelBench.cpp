// The part model of whole jobs, from the NCI to the written model: the distance-field engine as the command
// runs it (indexed field, each slab's cells on every processor), with the cells one after another, with the
// exhaustive field, and the sweep, each with its wall time, processor time (all threads) and peak resident
// size over the build. Jobs, their toolpaths as a user's regeneration makes them (every bead as high as the
// layer): the main job (the bunny at the large-format defaults), the bunny at 1.27 / 2.54, the ring torus of
// bench/data at the printing resolution, 0.2 / 0.45, and the benchmarks' 1 036 800-facet torus at 0.2 / 0.45.
// Making the NCI is outside the timing; run one row per process (bench/part-model-figures.sh) so that each
// peak is its own.
//
//   PartModelBench --benchmark_filter='BM_PartModel/job:2/builder:0'
//
// The engine's model of the large torus is beyond any disk (its mesh grows with the beads' whole surface):
// BM_EngineSlices makes a few slices of a job's grid, as the command does, and scales time and facets to the
// whole grid; it also times the exhaustive field on those slices.
#include "bench/GlorinBenchNci.h"

#include "Glorin/CpuFeatures.h"
#include "Glorin/EngineMeshSTL.h"
#include "Glorin/ModelBuild.h"
#include "Glorin/ModelBuildProgress.h"
#include "Glorin/StockFileNames.h"
#include "Glorin/STLGen/GlorinIR.h"
#include "Glorin/Grelm/SamplingGrid.h"
#include "platform/host/sdk/Host.h"
#include "platform/host/sdk/Nci.h"
#include "platform/host/sdk/Operations.h"
#include "platform/win/Module.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace
{
double ProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](timeval const& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ResidentMegabytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double LoadAverage()
{
    double load = 0.0;
    if (FILE* f = std::fopen("/proc/loadavg", "r"))
    {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = 0.0;
        std::fclose(f);
    }
    return load;
}

// The largest resident size while it lives, sampled every 5 ms.
class PeakSampler
{
public:
    PeakSampler()
        : m_thread([this]
                   {
                       while (!m_done.load())
                       {
                           m_peak.store(std::max(m_peak.load(), ResidentMegabytes()));
                           std::this_thread::sleep_for(std::chrono::milliseconds(5));
                       }
                   })
    {
    }
    ~PeakSampler() { Stop(); }
    double Stop()
    {
        m_done.store(true);
        if (m_thread.joinable())
            m_thread.join();
        m_peak.store(std::max(m_peak.load(), ResidentMegabytes()));
        return m_peak.load();
    }

private:
    std::atomic<bool> m_done{false};
    std::atomic<double> m_peak{0.0};
    std::thread m_thread;
};

operation const& Job(int which)
{
    static bool const reset = []
    {
        hostsdk::ResetHost();
        return true;
    }();
    (void)reset;
    static std::map<int, int32_t> jobs;
    auto found = jobs.find(which);
    if (found == jobs.end())
    {
        int32_t const id = which == 0   ? WriteBunnyRun(5.08)
                           : which == 1 ? WriteStlRun(ORVEX_BENCH_DATA "/bunny.stl", 1.27, 2.54)
                           : which == 2 ? WriteStlRun(ORVEX_BENCH_DATA "/torus.stl", 0.2, 0.45)
                                        : WriteTorusRun(1440, 360, 0.2, 0.45);
        found = jobs.emplace(which, id).first;
    }
    return *Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(found->second);
}

ModelBuild& Build()
{
    static std::unique_ptr<ModelBuild> build;
    if (!build)
    {
        std::string const program = GLORIN_HOST_PROGRAM;
        winstub::SetModuleFileName(std::wstring(program.begin(), program.end()));
        build = std::make_unique<ModelBuild>();
        build->LoadEngine(CpuFeatures::Process().Runs(InstructionSetAVX2) ? InstructionSetAVX2 : InstructionSetSSE2);
    }
    return *build;
}

// BuildEngineModel's steps with the field and the cells' pass chosen.
bool EngineBuild(ModelBuild& build, ModelBuildProgress& progress, ITivuUnknown& storage, bool indexed,
                 bool parallelCells)
{
    std::unique_ptr<ITivuUnknown> parameters = lookupInterface<IGrelmStorageFinalizable>(storage)->finalize();
    lookupInterface<IGrelmFieldControl>(*parameters)->setIndexedField(indexed);
    lookupInterface<IGrelmFieldControl>(*parameters)->setParallelCells(parallelCells);
    auto& field = *lookupInterface<IGrelmGlorinParameters>(*parameters);
    IsosurfaceMesh mesh;
    auto extractor = field.createIsosurfaceExtractor();
    if (!ModelBuild::ExtractEngineMesh(progress, field, *extractor, 2, mesh))
        return false;
    extractor.reset();
    return WriteEngineMeshSTL(mesh, FullStockFile(build.outputFolder));
}

// range(0): the job (0 main, 1 bunny at 1.27 / 2.54, 2 ring torus at 0.2 / 0.45, 3 the large torus at
// 0.2 / 0.45); range(1): 0 the engine as the command runs it, 1 the engine with the cells one after another,
// 2 the engine with the exhaustive field, 3 the sweep. The default crease index (2), as the command's.
void BM_PartModel(benchmark::State& state)
{
    int const job = static_cast<int>(state.range(0));
    int const builder = static_cast<int>(state.range(1));
    std::vector<operation> const ops{Job(job)};
    ModelBuild& build = Build();
    std::filesystem::path const folder =
        std::filesystem::temp_directory_path() / ("part-model-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    build.outputFolder = folder;
    SilentModelBuildProgress progress;
    double wall = 0, processor = 0, peak = 0, before = 0;
    std::uintmax_t bytes = 0;
    for (auto _ : state)
    {
        malloc_trim(0);
        before = ResidentMegabytes();
        double const processorStart = ProcessorSeconds();
        auto const start = std::chrono::steady_clock::now();
        PeakSampler sampler;
        std::unique_ptr<ITivuUnknown> storage = build.ReadOperations(progress, 5, builder != 3, ops);
        if (!storage)
        {
            state.SkipWithError("nothing read");
            return;
        }
        bool written = false;
        if (builder == 3)
        {
            auto& ir = dynamic_cast<STLGen::GlorinIR&>(*storage);
            written = ir.GenerateStock(folder, false, false, {}) == STLGen::StockWritten;
        }
        else
        {
            written = builder == 0 ? build.BuildEngineModel(progress, *storage, 2)
                                   : EngineBuild(build, progress, *storage, builder != 2, builder != 1);
        }
        storage.reset();
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        processor = ProcessorSeconds() - processorStart;
        peak = sampler.Stop();
        if (!written)
        {
            state.SkipWithError("no model written");
            return;
        }
        bytes = std::filesystem::file_size(FullStockFile(folder));
    }
    std::filesystem::remove_all(folder);
    state.counters["wall_s"] = wall;
    state.counters["cpu_s"] = processor;
    state.counters["peak_MB"] = peak;
    state.counters["before_MB"] = before;
    state.counters["stl_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["facets"] = static_cast<double>((bytes - 84) / 50);
    state.counters["processors"] = static_cast<double>(std::thread::hardware_concurrency());
    state.counters["load"] = LoadAverage();
}
} // namespace

// `slices` slices of the job's grid at the default crease index, from the middle of its height, made as the
// command makes them (indexed field, cells on every processor) and, where range(2) says so, with the
// exhaustive field; the counters
// scale time and facets to the whole grid (every slice is evaluated once, and the middle of a part holds about
// its average share of the surface).
void BM_EngineSlices(benchmark::State& state)
{
    int const job = static_cast<int>(state.range(0));
    int const slices = static_cast<int>(state.range(1));
    bool const exhaustiveToo = state.range(2) != 0;
    std::vector<operation> const ops{Job(job)};
    ModelBuild& build = Build();
    SilentModelBuildProgress progress;
    std::unique_ptr<ITivuUnknown> storage = build.ReadOperations(progress, 5, true, ops);
    std::unique_ptr<ITivuUnknown> parameters = lookupInterface<IGrelmStorageFinalizable>(*storage)->finalize();
    storage.reset();
    auto& field = *lookupInterface<IGrelmGlorinParameters>(*parameters);
    auto& stats = *lookupInterface<IGrelmStorageNCICountable>(*parameters);
    double lo[3], hi[3], halfWidth = 0, halfHeight = 0;
    field.boundingBox(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
    field.minimumHalfSize(halfWidth, halfHeight);
    double const s = std::min(halfWidth, halfHeight) / 3;
    SamplingGrid const grid = SamplingGrid::make((lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2,
                                                 (hi[0] - lo[0]) / 2 + s, (hi[1] - lo[1]) / 2 + s,
                                                 (hi[2] - lo[2]) / 2 + s, s);
    double seconds[2] = {};
    double processor = 0;
    std::size_t facets = 0;
    for (auto _ : state)
    {
        for (int indexed = 1; indexed >= (exhaustiveToo ? 0 : 1); --indexed)
        {
            lookupInterface<IGrelmFieldControl>(*parameters)->setIndexedField(indexed == 1);
            // A box of `slices` slices about the middle height, the grid's own rows and columns.
            auto extractor = field.createIsosurfaceExtractor();
            IsosurfaceMesh mesh;
            double const halfZ = s * (slices - 1) / 2.0;
            double const processorStart = ProcessorSeconds();
            auto const start = std::chrono::steady_clock::now();
            extractor->extract(mesh, (lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2,
                               (hi[0] - lo[0]) / 2 + s, (hi[1] - lo[1]) / 2 + s, halfZ, s);
            seconds[indexed] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (indexed == 1)
            {
                processor = ProcessorSeconds() - processorStart;
                facets = mesh.triangles.size();
            }
        }
    }
    double const scale = static_cast<double>(grid.slices) / slices;
    state.counters["grid_slices"] = static_cast<double>(grid.slices);
    state.counters["samples"] = static_cast<double>(grid.nx) * static_cast<double>(grid.ny) * static_cast<double>(grid.slices);
    state.counters["points"] = static_cast<double>(stats.pointCount());
    state.counters["indexed_s_whole_grid"] = seconds[1] * scale;
    state.counters["indexed_cpu_s_whole_grid"] = processor * scale;
    if (exhaustiveToo)
        state.counters["exhaustive_s_whole_grid"] = seconds[0] * scale;
    state.counters["facets_whole_grid"] = static_cast<double>(facets) * scale;
    state.counters["stl_GB_whole_grid"] = (84.0 + 50.0 * static_cast<double>(facets) * scale) / 1e9;
    state.counters["load"] = LoadAverage();
}

// The exhaustive field finishes only on the main job within minutes; BM_EngineSlices scales it on the others.
BENCHMARK(BM_PartModel)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 3}})
    ->Args({0, 2})
    ->Args({3, 3})
    ->ArgNames({"job", "builder"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_EngineSlices)
    ->Args({1, 9, 1})
    ->Args({2, 9, 1})
    ->Args({3, 3, 0})
    ->ArgNames({"job", "slices", "exhaustive"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

BENCHMARK_MAIN();
