// The part model's core: NCI records read per second into the engine's storage and into the sweep
// generator's (both passes: the counter's and the storage's) against a plain copy of every record and against
// the host's reading of the run into a reader followed by that copy (which each pass does once); sweep STL
// facets written per second, the layer files on one thread and on every hardware thread; and each engine
// build's mesh time (finalize, extract, write) at crease indexes 0 and 2. Jobs: the bunny's large-format
// toolpath at a 1.27 mm layer and a synthetic job of 10^5 and 10^6 records. Making the NCI is outside the
// timing.
// The layer viewer over two meshes on levels 1 and `top` (10^3, 10^6, 2*10^9): the dialog opened and closed
// as the command opens it (`BM_LayerViewerOpen`), and its list filled by the walk over the levels that hold
// meshes (`every_number:0`) beside the walk over every level number between the two with a search per number
// (`every_number:1`), as the viewer once did, which took seconds for levels far apart: the viewer's own time
// should not grow with `top`.
//   GlorinBench --benchmark_filter='BM_LayerViewer'
#include "bench/GlorinBenchNci.h"

#include "Glorin/CpuFeatures.h"
#include "Glorin/GlorinResources.h"
#include "Glorin/GlorinViewerDlg.h"
#include "Glorin/ModelBuild.h"
#include "Glorin/ModelBuildProgress.h"
#include "Glorin/StockFileNames.h"
#include "Glorin/STLGen/ExtrusionSet.h"
#include "Glorin/STLGen/GlorinIR.h"
#include "Glorin/STLGen/STLWriters.h"
#include "platform/host/sdk/Host.h"
#include "platform/host/sdk/Nci.h"
#include "platform/host/sdk/Operations.h"
#include "platform/host/sdk/Solids.h"
#include "platform/ui/Resources.h"
#include "platform/win/Module.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace
{
// The job's operation record: the bunny (0) or a synthetic job of that many records, written once into one
// host for the whole program.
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
        found = jobs.emplace(which, which == 0 ? WriteBunnyRun(1.27) : WriteSyntheticRun(which)).first;
    return *Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(found->second);
}

std::int64_t RecordCount(operation const& op)
{
    CBnciReadWrite reader;
    return reader.ReadSection(op.op_idn, false, 0);
}

ModelBuild& Engine(int set)
{
    static std::map<int, std::unique_ptr<ModelBuild>> builds;
    auto& build = builds[set];
    if (!build)
    {
        std::string const program = GLORIN_HOST_PROGRAM;
        winstub::SetModuleFileName(std::wstring(program.begin(), program.end()));
        build = std::make_unique<ModelBuild>();
        build->LoadEngine(set);
    }
    return *build;
}

void BM_ReadNci(benchmark::State& state)
{
    int const job = static_cast<int>(state.range(0));
    bool const useEngine = state.range(1) != 0;
    std::vector<operation> const ops{Job(job)};
    auto const records = static_cast<double>(RecordCount(ops[0]));
    ModelBuild& build = Engine(InstructionSetSSE2);
    SilentModelBuildProgress progress;
    for (auto _ : state)
    {
        std::unique_ptr<ITivuUnknown> storage = build.ReadOperations(progress, 4, useEngine, ops);
        benchmark::DoNotOptimize(storage.get());
        state.PauseTiming();
        storage.reset();
        state.ResumeTiming();
    }
    state.counters["records"] = records;
    state.counters["records_per_s"] = benchmark::Counter(records, benchmark::Counter::kIsIterationInvariantRate);
}

// The simpler way: every record copied out of the reader once, the moves counted.
void BM_CopyRecords(benchmark::State& state)
{
    operation const& op = Job(static_cast<int>(state.range(0)));
    CBnciReadWrite reader;
    reader.ReadSection(op.op_idn, false, 0);
    for (auto _ : state)
    {
        std::int64_t moves = 0;
        for (std::int64_t i = 0; i < reader.GetSize(); ++i)
            moves += reader.GetAt(i).code == NciCode::FiveAxisMove;
        benchmark::DoNotOptimize(moves);
    }
    state.counters["records_per_s"] = benchmark::Counter(static_cast<double>(reader.GetSize()),
                                                         benchmark::Counter::kIsIterationInvariantRate);
}

// The floor of any reader on this host: the operation's run read into a reader (as each pass does), then
// every record copied out once.
void BM_ReadSectionAndCopy(benchmark::State& state)
{
    operation const& op = Job(static_cast<int>(state.range(0)));
    std::int64_t records = 0;
    for (auto _ : state)
    {
        CBnciReadWrite reader;
        records = reader.ReadSection(op.op_idn, false, 0);
        std::int64_t moves = 0;
        for (std::int64_t i = 0; i < reader.GetSize(); ++i)
            moves += reader.GetAt(i).code == NciCode::FiveAxisMove;
        benchmark::DoNotOptimize(moves);
    }
    state.counters["records_per_s"] =
        benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsIterationInvariantRate);
}

// The sweep generator's storage of the bunny, read once per run (outside the timing).
std::unique_ptr<ITivuUnknown> SweepStorage(std::vector<operation> const& ops)
{
    SilentModelBuildProgress progress;
    return Engine(InstructionSetSSE2).ReadOperations(progress, 4, false, ops);
}

void BM_SweepFullFile(benchmark::State& state)
{
    std::vector<operation> const ops{Job(0)};
    std::filesystem::path const folder = std::filesystem::temp_directory_path() / "glorin-bench";
    std::filesystem::create_directories(folder);
    std::uint64_t facets = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<ITivuUnknown> root = SweepStorage(ops);
        auto& ir = dynamic_cast<STLGen::GlorinIR&>(*root);
        STLGen::ExtrusionSet const set(ir.Storage());
        facets = 0;
        for (std::int64_t i = 0; i < set.PathCount(); ++i)
            facets += set.Triangles(i).size();
        state.ResumeTiming();
        STLGen::WriteSectionsSTL(FullStockFile(folder), set, 0, set.PathCount(), {}, 0, 100, false);
    }
    std::filesystem::remove_all(folder);
    state.counters["facets"] = static_cast<double>(facets);
    state.counters["facets_per_s"] =
        benchmark::Counter(static_cast<double>(facets), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SweepLayerFiles(benchmark::State& state)
{
    unsigned const threads = state.range(0) == 0 ? std::thread::hardware_concurrency() : 1;
    std::vector<operation> const ops{Job(0)};
    std::filesystem::path const folder = std::filesystem::temp_directory_path() / "glorin-bench-layers";
    std::uint64_t facets = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        std::unique_ptr<ITivuUnknown> root = SweepStorage(ops);
        auto& ir = dynamic_cast<STLGen::GlorinIR&>(*root);
        state.ResumeTiming();
        // The full file and the layer files: every facet twice.
        ir.GenerateStock(folder, true, false, {}, threads);
    }
    {
        std::unique_ptr<ITivuUnknown> root = SweepStorage(ops);
        STLGen::ExtrusionSet const set(dynamic_cast<STLGen::GlorinIR&>(*root).Storage());
        for (std::int64_t i = 0; i < set.PathCount(); ++i)
            facets += 2 * set.Triangles(i).size();
    }
    std::filesystem::remove_all(folder);
    state.counters["threads"] = threads;
    state.counters["facets_per_s"] =
        benchmark::Counter(static_cast<double>(facets), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_EngineMesh(benchmark::State& state)
{
    int const set = static_cast<int>(state.range(0));
    int const crease = static_cast<int>(state.range(1));
    if (!CpuFeatures::Process().Runs(set))
    {
        state.SkipWithError("this processor does not run the build");
        return;
    }
    std::vector<operation> const ops{Job(0)};
    ModelBuild& build = Engine(set);
    std::filesystem::path const folder = std::filesystem::temp_directory_path() / "glorin-bench-engine";
    std::filesystem::create_directories(folder);
    build.outputFolder = folder;
    SilentModelBuildProgress progress;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<ITivuUnknown> storage = build.ReadOperations(progress, 4, true, ops);
        state.ResumeTiming();
        build.BuildEngineModel(progress, *storage, crease);
    }
    state.counters["facets"] = static_cast<double>((std::filesystem::file_size(FullStockFile(folder)) - 84) / 50);
    std::filesystem::remove_all(folder);
    state.SetLabel(InstructionSetName(set));
}

// A host holding only two layer meshes, on levels 1 and top, with the add-in's strings. It resets the host:
// the layer viewer's cases are registered last, after every case of the jobs.
void LayerMeshes(int top)
{
    static HINSTANCE const module = []
    {
        HINSTANCE const loaded = uistub::LoadResourceFile(GLORIN_RESOURCES);
        SetGlorinResourceHandle(loaded);
        return loaded;
    }();
    (void)module;
    hostsdk::ResetHost();
    hostsdk::Triangles const facet{P3D{0, 0, 0}, P3D{1, 0, 0}, P3D{0, 1, 0}};
    hostsdk::AddMesh(facet, 10, 1);
    hostsdk::AddMesh(facet, 10, top);
}

void BM_LayerViewerOpen(benchmark::State& state)
{
    LayerMeshes(static_cast<int>(state.range(0)));
    GlorinResourceSwitch const resources;
    for (auto _ : state)
    {
        GlorinViewerDlg viewer(nullptr);
        if (!viewer.Create(GlorinViewerDlg::IDD, nullptr))
        {
            state.SkipWithError("the layer viewer did not open");
            return;
        }
        benchmark::DoNotOptimize(viewer.List().GetItemCount());
        viewer.DestroyWindow();
    }
}

void BM_LayerViewerFill(benchmark::State& state)
{
    int const top = static_cast<int>(state.range(0));
    bool const everyNumber = state.range(1) != 0;
    LayerMeshes(top);
    GlorinResourceSwitch const resources;
    GlorinViewerDlg viewer(nullptr);
    if (!viewer.Create(GlorinViewerDlg::IDD, nullptr))
    {
        state.SkipWithError("the layer viewer did not open");
        return;
    }
    GlorinListCtrl& list = viewer.List();
    std::vector<int> const& levels = viewer.levels;
    for (auto _ : state)
    {
        if (!everyNumber)
            list.Fill(1, top);
        else
        {
            // The walk the viewer made before: every number from the highest level down, each searched for.
            list.DeleteAllItems();
            for (int g = top; g >= 1; --g)
            {
                if (std::find(levels.begin(), levels.end(), g) == levels.end())
                    continue;
                wchar_t text[96];
                std::swprintf(text, 96, L"Layer %d (on level %d)", g, g);
                int const row = list.InsertItem(list.GetItemCount(), text);
                list.SetItemData(row, static_cast<DWORD_PTR>(g));
            }
        }
        if (list.GetItemCount() != 2)
        {
            state.SkipWithError("the list does not hold the two levels");
            break;
        }
    }
    viewer.DestroyWindow();
}
} // namespace

BENCHMARK(BM_ReadNci)
    ->ArgsProduct({{0, 100'000, 1'000'000}, {0, 1}})
    ->ArgNames({"job", "engine"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyRecords)->Arg(0)->Arg(100'000)->Arg(1'000'000)->ArgName("job")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSectionAndCopy)->Arg(0)->Arg(100'000)->Arg(1'000'000)->ArgName("job")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SweepFullFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SweepLayerFiles)->Arg(1)->Arg(0)->ArgName("all")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineMesh)
    ->ArgsProduct({{InstructionSetSSE2, InstructionSetAVX, InstructionSetAVX2}, {0, 2}})
    ->ArgNames({"set", "crease"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_LayerViewerOpen)
    ->Arg(1'000)
    ->Arg(1'000'000)
    ->Arg(2'000'000'000)
    ->ArgName("top")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayerViewerFill)
    ->ArgsProduct({{1'000, 1'000'000, 2'000'000'000}, {0, 1}})
    ->ArgNames({"top", "every_number"})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
