// The whole road of the host application on the bundled bunny (108 x 87 x 107 mm): STL import, slicing at
// the layer height, the large-format planar-slice engine and the toolpath text and report, timed stage by
// stage, with the process's peak resident memory; and the same road on a finely tessellated torus made by the
// benchmark and written as a binary STL file, on 1, 2, 4 and 8 processors; the bunny at layer 0.2 and bead
// 0.45, mostly solid fill; and the peer slicer on the bunny and the torus, where it is installed. One
// configuration per run keeps the peak its own:
//   CamHostBench --benchmark_filter='BM_WholeRoad/h:508'
//   CamHostBench --benchmark_filter='BM_TorusRoad/around:1440/tube:360/h:20/bead:45/processors:8'
//   CamHostBench --benchmark_filter='BM_TorusAddInRoad/around:1440/tube:360/h:20/bead:45/processors:8'
#include "Baskel/BaskelGlobals.h"
#include "Dravin/DravinGeneric/nci/NCIParser.h"
#include "Baskel/Engines/TpLayerConsumer.h"
#include "Baskel/Params/AMTool.h"
#include "Baskel/QUORCore/Engines/QUORPlanarSliceEngine.h"
#include "Baskel/QUORCore/Engines/QUORSeamGeometry.h"
#include "Baskel/QUORCore/Params/PlanarSlicePasses.h"
#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"
#include "Baskel/Toolpath/APTWritingEngine.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "Baskel/Toolpath/TpWritingEngine.h"
#include "Tivu/AllocatorCache.h"
#include "Tivu/Parallel.h"
#include "Tivu/tests/ProcessorLimit.h"
#include "bench/TorusMesh.h"
#include "platform/host/app/AddInRoad.h"
#include "platform/host/app/CamHost.h"
#include "platform/host/app/MeshImport.h"
#include "platform/host/app/NciNumberText.h"
#include "platform/host/app/PlanarSliceJob.h"
#include "platform/host/app/ToolpathOutput.h"
#include "platform/host/app/ToolpathOutputStream.h"
#include "platform/host/app/ToolpathSummary.h"
#include "platform/host/app/tests/AddInRoadSupport.h"
#include "platform/host/sdk/Host.h"
#include "platform/host/sdk/Operations.h"
#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Nci.h"
#include "platform/host/sdk/Solids.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/FileSystem.h"
#include "platform/win/HostFolders.h"
#include "platform/win/WholeFile.h"
#include "platform/win/WideText.h"
#include "platform/xml/XmlWriter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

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

// The processor time of the process so far (user and system, all threads).
double CpuSeconds()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](timeval const& t) { return static_cast<double>(t.tv_sec) + 1e-6 * t.tv_usec; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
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

// Beads of one width for every pass, the least pass as long as a bead (the thin walls read their own bead
// width).
void SetBead(QUORPlanarSliceEngineParams& params, double bead)
{
    SetEveryBeadWidth(params, bead);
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
        SetBead(params, bead);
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
            winstub::DebugOutputCapture quiet([](wchar_t const*) {}, false);
            made = RunLargeFormatEngine(params, slices, CamHostOperationId, result, error);
        }
        engineTime = Seconds(t);
        if (!made)
        {
            state.SkipWithError("the engine made no toolpath");
            return;
        }
        t = std::chrono::steady_clock::now();
        std::string const text = ToolpathTextUtf8(result, CamHostOperationId);
        std::string const report = ToolpathReportUtf8(result, true, "now");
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

// The main job's road through the large-format add-in at the settings of BM_WholeRoad's rows: the add-in
// loaded into the in-process host, the STL imported as a mesh entity, a planar-slice operation created
// (its sheet's OK pressed) with the row's settings stored in it, regenerated through its regenerate entry,
// and its NCI written as text. The regeneration is split at its status texts: geometry and slicing until
// "Calculating tool path", the engine (generation, instructions and the steps after it, the report) until
// "Writing nci instructions", then the NCI records. The add-in's own share is creation, storage, NCI
// records and text; it should stay small beside slicing and engine and grow with the layers only.
void BM_AddInRoad(benchmark::State& state)
{
    double const height = static_cast<double>(state.range(0)) / 100.0;
    double const bead = static_cast<double>(state.range(1)) / 100.0;
    bool const fill = state.range(2) != 0;
    std::filesystem::path const data =
        std::filesystem::temp_directory_path() / ("camhostbench-addin-" + std::to_string(getpid()));
    winstub::SetHostDataFolder(data.wstring());
    std::wstring const model = std::filesystem::path(CAMHOST_MODELS "/bunny.stl").wstring();
    double importTime = 0, createTime = 0, storeTime = 0, sliceTime = 0, engineTime = 0, nciTime = 0,
           textTime = 0;
    double importPeak = 0, createPeak = 0, slicePeak = 0, enginePeak = 0, nciPeak = 0, textPeak = 0;
    ToolpathTotals totals;
    std::size_t records = 0;
    for (auto _ : state)
    {
        camhosttest::LoadedAddIn host(CAMHOST_ADDINS_W, L"DravinQUOR");
        if (!host.Loaded())
        {
            state.SkipWithError("the add-in DravinQUOR cannot be loaded");
            return;
        }
        // The last repetition's regeneration ended with the cancel flag set, on which the import stops.
        g_endTivuToolpathProcessing.store(false);
        auto t = std::chrono::steady_clock::now();
        std::vector<STLFacet> facets;
        std::wstring error;
        if (!ImportStlMesh(model, facets, error) || AddMeshOfFacets(facets, 1) == 0)
        {
            state.SkipWithError("the model cannot be imported");
            return;
        }
        importTime = Seconds(t);
        importPeak = PeakMegabytes();
        t = std::chrono::steady_clock::now();
        int id = 0;
        {
            uistub::ScriptedUser user;
            std::vector<int32_t> all;
            for (ent const& e : hostsdk::LiveEntities())
                all.push_back(e.id);
            hostsdk::Select(all);
            user.Press(1);
            id = host.Run("QUORPSliceCreate") == 0 && camhosttest::HostOpList().GetSize() == 1
                     ? camhosttest::HostOpList().GetAt(0)->op_idn
                     : 0;
        }
        createTime = Seconds(t);
        if (id == 0)
        {
            state.SkipWithError("no operation was created");
            return;
        }
        t = std::chrono::steady_clock::now();
        camhosttest::StoreOperationParams<QUORPlanarSliceEngineParams>(id, [&](QUORPlanarSliceEngineParams& p) {
            p.SetLayerHeight(height);
            SetBead(p, bead);
            p.GetFillParams().SetDoToolpath(fill);
        });
        storeTime = Seconds(t);
        createPeak = PeakMegabytes();

        // The stage boundaries are the regeneration's status texts.
        // The stage boundaries are the regeneration's status texts, with the peak so far at each.
        struct Mark
        {
            std::wstring text;
            std::chrono::steady_clock::time_point time;
            double peak = 0.0;
        };
        std::vector<Mark> marks;
        hostsdk::SetHostCallListener([&](hostsdk::HostCall const& call) {
            if (call.name == L"UpdateStatusBarText")
                marks.push_back({call.text, std::chrono::steady_clock::now(), PeakMegabytes()});
        });
        auto const start = std::chrono::steady_clock::now();
        int result = 0;
        bool ran = false;
        {
            winstub::DebugOutputCapture quiet([](wchar_t const*) {}, false);
            ran = RegenerateOperation(host.AddIn(), id, result, error);
        }
        auto const end = std::chrono::steady_clock::now();
        hostsdk::SetHostCallListener({});
        nciPeak = PeakMegabytes();
        auto markOf = [&](std::wstring const& text) {
            for (Mark const& mark : marks)
                if (mark.text.find(text) != std::wstring::npos)
                    return mark;
            return Mark{L"", end, nciPeak};
        };
        Mark const calculating = markOf(L"Calculating tool path");
        Mark const writing = markOf(L"Writing nci instructions");
        if (!ran || writing.time == end)
        {
            state.SkipWithError("the regeneration made no NCI");
            return;
        }
        using Span = std::chrono::duration<double>;
        sliceTime = Span(calculating.time - start).count();
        engineTime = Span(writing.time - calculating.time).count();
        nciTime = Span(end - writing.time).count();
        slicePeak = calculating.peak;
        enginePeak = writing.peak;
        t = std::chrono::steady_clock::now();
        std::ostringstream text;
        if (!WriteNciRunText(id, text))
        {
            state.SkipWithError("the NCI run could not be read back");
            return;
        }
        benchmark::DoNotOptimize(text.str().data());
        textTime = Seconds(t);
        textPeak = PeakMegabytes();
        totals = SumNciRun(id);
        int64_t first = 0, last = -1;
        records = hostsdk::NciRunPositions(id, first, last) ? static_cast<std::size_t>(last - first + 1) : 0;
    }
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    winstub::SetHostDataFolder(L"");
    double const perLayer = totals.layers ? 1000.0 / static_cast<double>(totals.layers) : 0.0;
    state.counters["layers"] = static_cast<double>(totals.layers);
    state.counters["sections"] = static_cast<double>(totals.sections);
    state.counters["records"] = static_cast<double>(records);
    state.counters["import_ms"] = importTime * 1000.0;
    state.counters["create_ms"] = createTime * 1000.0;
    state.counters["store_ms"] = storeTime * 1000.0;
    state.counters["slice_ms_per_layer"] = sliceTime * perLayer;
    state.counters["engine_ms_per_layer"] = engineTime * perLayer;
    state.counters["nci_ms_per_layer"] = nciTime * perLayer;
    state.counters["text_ms_per_layer"] = textTime * perLayer;
    // The add-in's own share: creation, storage, the NCI records and their text.
    state.counters["own_ms"] = (createTime + storeTime + nciTime + textTime) * 1000.0;
    state.counters["own_ms_per_layer"] = (nciTime + textTime) * perLayer;
    state.counters["import_peak_MB"] = importPeak;
    state.counters["create_peak_MB"] = createPeak;
    state.counters["slice_peak_MB"] = slicePeak;
    state.counters["engine_peak_MB"] = enginePeak;
    state.counters["nci_peak_MB"] = nciPeak;
    state.counters["peak_MB"] = textPeak;
    state.counters["load"] = LoadAverage();
}
BENCHMARK(BM_AddInRoad)
    ->ArgNames({"h", "bead", "fill"})
    ->Args({508, 2100, 0})
    ->Args({200, 800, 1})
    ->Args({100, 400, 1})
    ->Args({50, 200, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The torus as a binary STL file, written once per process into the temporary folder and removed at exit;
// with CAMHOSTBENCH_TORUS_DIR set, kept in that folder and written only when absent, so that a process can
// read it as `camhost` does, without having made and dropped the mesh first.
std::wstring TorusFile(int around, int tube)
{
    struct Files
    {
        std::map<std::pair<int, int>, std::wstring> paths;
        bool keep = false;
        ~Files()
        {
            std::error_code ignored;
            for (auto const& entry : paths)
            {
                if (!keep)
                    std::filesystem::remove(entry.second, ignored);
            }
        }
    };
    static Files files;
    std::wstring& file = files.paths[{around, tube}];
    if (file.empty())
    {
        std::string const name = "camhostbench-torus-" + std::to_string(around) + "x" + std::to_string(tube);
        char const* const kept = std::getenv("CAMHOSTBENCH_TORUS_DIR");
        files.keep = kept && *kept;
        std::filesystem::path const path =
            files.keep ? std::filesystem::path(kept) / (name + ".stl")
                       : std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()) + ".stl");
        std::error_code code;
        if (files.keep && std::filesystem::is_regular_file(path, code))
            return file = path.wstring();
        std::vector<STLFacet> const facets = Torus(around, tube);
        // Written under a name of this process and renamed when whole: a kept file is never a partial one.
        std::filesystem::path const written = path.string() + ".part" + std::to_string(getpid());
        {
            std::ofstream out(written, std::ios::binary);
            char const header[80] = {};
            uint32_t const count = static_cast<uint32_t>(facets.size());
            out.write(header, sizeof header);
            out.write(reinterpret_cast<char const*>(&count), sizeof count);
            for (STLFacet const& facet : facets)
                facet.saveToFile(out);
            out.close();
            if (!out.good())
            {
                std::filesystem::remove(written, code);
                return file;
            }
        }
        std::filesystem::rename(written, path, code);
        if (code)
            std::filesystem::remove(written, code);
        else
            file = path.wstring();
    }
    return file;
}

// The torus file, or an empty name with the benchmark skipped.
std::wstring TorusFileOrSkip(benchmark::State& state, int around, int tube)
{
    std::wstring model = TorusFile(around, tube);
    if (model.empty())
        state.SkipWithError("the torus cannot be written");
    return model;
}

// The model imported as camhost imports it; false, with the benchmark skipped, when it cannot be read.
bool ImportOrSkip(benchmark::State& state, std::wstring const& model, std::vector<STLFacet>& facets)
{
    std::wstring error;
    if (ImportStlMesh(model, facets, error))
        return true;
    state.SkipWithError("the torus cannot be read");
    return false;
}

// The model as camhost's direct road takes it, read from its file as the slicing needs it; false, with the
// benchmark skipped, when it cannot be read.
bool ImportModelOrSkip(benchmark::State& state, std::wstring const& path, std::unique_ptr<FacetSource>& model)
{
    std::wstring error;
    if (ImportStlModel(path, model, error))
        return true;
    state.SkipWithError("the model cannot be read");
    return false;
}

// The import of the torus file alone, against reading its bytes into memory (what the disk, or the page
// cache, takes at least). range(0): 0 the import, 1 the bytes only; range(1): the processors.
void BM_TorusImport(benchmark::State& state)
{
    std::wstring const model = TorusFileOrSkip(state, 1440, 360);
    if (model.empty())
        return;
    ProcessorLimit processors(static_cast<int>(state.range(1)));
    std::size_t count = 0;
    for (auto _ : state)
    {
        if (state.range(0) == 0)
        {
            std::vector<STLFacet> facets;
            if (!ImportOrSkip(state, model, facets))
                return;
            count = facets.size();
            benchmark::DoNotOptimize(facets.data());
        }
        else
        {
            std::ifstream in(std::filesystem::path(model), std::ios::binary);
            std::string bytes(std::filesystem::file_size(std::filesystem::path(model)), '\0');
            in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            count = static_cast<std::size_t>(in.gcount());
            benchmark::DoNotOptimize(bytes.data());
        }
    }
    state.counters["items"] = static_cast<double>(count);
    state.counters["load"] = LoadAverage();
}
// Processor time of every thread, so that work the processors repeat for one another shows.
BENCHMARK(BM_TorusImport)
    ->ArgNames({"bytes_only", "processors"})
    ->Args({0, 1})
    ->Args({0, 8})
    ->Args({1, 1})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// The torus file as the host's mesh, as `import-stl` made it: the file read straight into the corners, then
// each repeated corner found and held once. range(0): 1 for the read alone; range(1): the processors.
void BM_TorusMeshImport(benchmark::State& state)
{
    std::wstring const model = TorusFileOrSkip(state, 1440, 360);
    if (model.empty())
        return;
    ProcessorLimit processors(static_cast<int>(state.range(1)));
    std::size_t bytes = 0;
    for (auto _ : state)
    {
        std::vector<float> coordinates;
        std::wstring error;
        if (!ImportStlCorners(model, coordinates, error))
        {
            state.SkipWithError("the torus cannot be read");
            return;
        }
        bytes = coordinates.size() * sizeof(float);
        if (state.range(0) == 0)
        {
            hostsdk::MeshCorners const mesh =
                hostsdk::MeshCorners::OfSingles(std::move(coordinates), MeshProcessors());
            bytes = mesh.Bytes();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["load"] = LoadAverage();
}
BENCHMARK(BM_TorusMeshImport)
    ->ArgNames({"read_only", "processors"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 8})
    ->Args({1, 8})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// The torus file as the host's mesh, as `import-stl` makes it now: each block of the file's corners shared as
// it is read, the corners never held whole; the same mesh as BM_TorusMeshImport's. range(0): the processors.
void BM_TorusMeshStreamImport(benchmark::State& state)
{
    std::wstring const model = TorusFileOrSkip(state, 1440, 360);
    if (model.empty())
        return;
    ProcessorLimit processors(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state)
    {
        hostsdk::MeshCorners mesh;
        std::wstring error;
        if (!ImportStlMeshCorners(model, mesh, error))
        {
            state.SkipWithError("the torus cannot be read");
            return;
        }
        bytes = mesh.Bytes();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["load"] = LoadAverage();
}
BENCHMARK(BM_TorusMeshStreamImport)
    ->ArgName("processors")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// The first import of a process, which is what `camhost` does: the facets' memory is new to the process and
// the system clears it as it is first written. Meaningful in a process of its own with the torus already in
// CAMHOSTBENCH_TORUS_DIR (bench/torus-figures.sh runs it so, several times).
void BM_TorusFirstImport(benchmark::State& state)
{
    std::wstring const model = TorusFileOrSkip(state, 1440, 360);
    if (model.empty())
        return;
    double wall = 0, cpu = 0;
    std::size_t count = 0;
    for (auto _ : state)
    {
        double const cpuStart = CpuSeconds();
        auto const start = std::chrono::steady_clock::now();
        std::vector<STLFacet> facets;
        if (!ImportOrSkip(state, model, facets))
            return;
        wall = Seconds(start);
        cpu = CpuSeconds() - cpuStart;
        count = facets.size();
        benchmark::DoNotOptimize(facets.data());
    }
    state.counters["items"] = static_cast<double>(count);
    state.counters["wall_ms"] = wall * 1000.0;
    state.counters["cpu_ms"] = cpu * 1000.0;
    state.counters["load"] = LoadAverage();
}
BENCHMARK(BM_TorusFirstImport)->Unit(benchmark::kMillisecond)->Iterations(1);

// The moves of a layer and those whose feed settings are their own, added to the counts.
void FeedCopies(TpLayer const& layer, std::size_t& moves, std::size_t& copies)
{
    auto const count = [&](std::shared_ptr<TpMovement> const& move)
    {
        if (!move)
            return;
        ++moves;
        copies += move->feedControllerParams.IsCopied() ? 1 : 0;
    };
    for (auto const& section : layer.Sections())
        for (auto const& segment : section ? section->Segments() : std::vector<std::shared_ptr<TpSegment>>())
        {
            if (!segment)
                continue;
            for (auto const* list :
                 {&segment->approachMoves, &segment->leadIns, &segment->contourMoves, &segment->leadOuts})
                for (auto const& move : *list)
                    count(move);
            count(segment->retractMove);
        }
}

// Counts the moves of every layer before the writer has it.
class CountingMoves : public TpLayerConsumer
{
public:
    explicit CountingMoves(TpLayerConsumer& to) : m_to(to) {}
    void Prepare(std::size_t index, std::shared_ptr<TpLayer>& layer) override
    {
        std::size_t moves = 0, copies = 0;
        if (layer)
            FeedCopies(*layer, moves, copies);
        this->moves += moves;
        this->copies += copies;
        m_to.Prepare(index, layer);
    }
    void Take(std::size_t index, std::shared_ptr<TpLayer> layer) override
    {
        m_to.Take(index, std::move(layer));
    }
    bool Failed() const override { return m_to.Failed(); }

    std::atomic<std::size_t> moves{0};
    std::atomic<std::size_t> copies{0};

private:
    TpLayerConsumer& m_to;
};

// The output as `camhost` wrote it before the engine handed its layers over one at a time: the whole list
// first, then its text a few layers at a time (each layer let go once written), the report and the header.
bool WriteWholeList(std::filesystem::path const& folder, HostLayerList& layers, bool metric,
                    std::wstring& error)
{
    AMTool tool(metric);
    APTWritingEngine const header(CamHostOperationId, layers, tool);
    std::size_t const batch = 4 * static_cast<std::size_t>(tivu::ThreadCount());
    std::size_t written = 0;
    std::vector<OutputFile> const files = {
        {L"Toolpath.txt", std::string(),
         [&](std::string& piece)
         {
             if (written >= layers.size())
                 return false;
             piece = ToolpathTextUtf8(layers, CamHostOperationId, written, batch);
             for (std::size_t const end = std::min(layers.size(), written + batch); written < end; ++written)
                 layers[written].reset();
             return true;
         }},
        {L"ToolpathReport.txt", ToolpathReportUtf8(layers, metric, "now"), {}},
        {L"APTNC.txt", header.HeaderText(), {}},
    };
    return WriteOutputSet(folder, files, g_endTivuToolpathProcessing, error);
}

// The settings as the parameter document `camhost --params` and the script's `params` line read.
void WriteParamsDocument(QUORPlanarSliceEngineParams& params, std::filesystem::path const& path)
{
    std::ofstream out(path, std::ios::binary);
    auto writer = CreateXmlWriter();
    writer->SetOutput(&out);
    params.Export(*writer, L"");
    writer->Flush();
}

// How the road's output is written: as `camhost` writes it, each layer as the engine finishes it while it
// makes the later ones; the same with every layer's geometry made first and held (the engine's two stages
// in turn, as it ran them before); or the whole list made first.
enum class Output
{
    wholeList,
    streamed,
    twoStages,
};

// The engine of RunLargeFormatEngine with its two stages in turn: every layer's geometry made, then the
// layers handed over as their instructions are made.
bool RunEngineInTwoStages(QUORPlanarSliceEngineParams& params, std::vector<Slice> const& slices,
                          TpLayerConsumer& consumer)
{
    int const topLayers = params.GetNumTopLayers();
    int const uncompressedRafts = params.GetDoRafts() ? params.GetNumUncompressedRaftLayers() : 0;
    int const rafts = params.GetDoRafts() ? uncompressedRafts + params.GetNumCompressedRaftLayers() : 0;
    double const first = slices.front().m_z, last = slices.back().m_z;
    QUORSeamGeometry const seams({}, params.ChordTol(), uncompressedRafts, topLayers, params.LayerHeight(),
                                 first, last);
    PullBackSuppressVolumes const volumes({}, params.ChordTol(), rafts, topLayers, params.LayerHeight(),
                                          first, last);
    QUORPlanarSliceEngine engine(params, slices, std::vector<ProfileList>(), std::vector<ProfileList>(),
                                 seams, ProfileList(), volumes, std::make_shared<std::vector<Slice>>(),
                                 CamHostOperationId);
    return !engine.IsEmpty() &&
           engine.ToolpathEngine::MakeAndStreamToolpath(consumer, [](bool made) { return made; });
}

// Every stage `camhost` runs on the model at the settings, on the processors the process may use, with each
// stage's wall and processor time (all threads) and the peak resident size after it; the output set written
// into a temporary folder. Streamed, the engine stage takes in the writing of each layer and the output stage
// is the set put together and in place.
void MeasureRoad(benchmark::State& state, std::wstring const& model,
                 QUORPlanarSliceEngineParams const& settings, Output way = Output::streamed)
{
    double importTime = 0, sliceTime = 0, engineTime = 0, outputTime = 0, wall = 0, cpu = 0;
    // The processor time of each stage (all threads): the steady figure on a shared machine.
    double importCpu = 0, sliceCpu = 0, engineCpu = 0, outputCpu = 0;
    double importPeak = 0, slicePeak = 0, enginePeak = 0;
    std::size_t facetCount = 0, sliceCount = 0, layers = 0, segments = 0, moves = 0, feedCopies = 0;
    double beadLength = 0.0;
    // The settings' document, for running `camhost --params` on the same model as a process of its own.
    if (char const* const keep = std::getenv("CAMHOSTBENCH_PARAMS_OUT"))
    {
        QUORPlanarSliceEngineParams params(settings);
        WriteParamsDocument(params, keep);
    }
    std::filesystem::path const folder =
        std::filesystem::temp_directory_path() / ("camhostbench-road-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    for (auto _ : state)
    {
        QUORPlanarSliceEngineParams params(settings);
        double const cpuStart = CpuSeconds();
        auto const start = std::chrono::steady_clock::now();
        auto t = start;
        std::unique_ptr<FacetSource> part;
        if (!ImportModelOrSkip(state, model, part))
            return;
        importTime = Seconds(t);
        importCpu = CpuSeconds() - cpuStart;
        importPeak = PeakMegabytes();
        facetCount = part->Size();
        double stageCpu = CpuSeconds();
        t = std::chrono::steady_clock::now();
        std::vector<Slice> slices = SlicePart(*part, params);
        part.reset();
        sliceTime = Seconds(t);
        sliceCpu = CpuSeconds() - stageCpu;
        slicePeak = PeakMegabytes();
        sliceCount = slices.size();
        stageCpu = CpuSeconds();
        t = std::chrono::steady_clock::now();
        std::wstring error;
        bool made = false;
        ToolpathTotals totals;
        HostLayerList result;
        ToolpathOutputStream output(folder, CamHostOperationId, params.Metric());
        {
            winstub::DebugOutputCapture quiet([](wchar_t const*) {}, false);
            if (way != Output::wholeList)
            {
                CountingMoves counting(output);
                made = output.Open(error) &&
                       (way == Output::streamed
                            ? RunLargeFormatEngine(params, slices, CamHostOperationId, counting, error)
                            : RunEngineInTwoStages(params, slices, counting));
                moves = counting.moves;
                feedCopies = counting.copies;
            }
            else
            {
                made = RunLargeFormatEngine(params, slices, CamHostOperationId, result, error);
                moves = feedCopies = 0;
                for (auto const& layer : result)
                    FeedCopies(*layer, moves, feedCopies);
                totals = SumToolpath(result);
            }
        }
        engineTime = Seconds(t);
        engineCpu = CpuSeconds() - stageCpu;
        enginePeak = PeakMegabytes();
        std::vector<Slice>().swap(slices);
        if (!made)
        {
            state.SkipWithError("the engine made no toolpath");
            return;
        }
        stageCpu = CpuSeconds();
        t = std::chrono::steady_clock::now();
        bool const written = way != Output::wholeList
                                 ? output.Finish("now", g_endTivuToolpathProcessing, error)
                                 : WriteWholeList(folder, result, params.Metric(), error);
        outputTime = Seconds(t);
        outputCpu = CpuSeconds() - stageCpu;
        wall = Seconds(start);
        cpu = CpuSeconds() - cpuStart;
        if (!written)
        {
            state.SkipWithError(("the output was not written: " + winstub::WideToUtf8(error)).c_str());
            return;
        }
        if (way != Output::wholeList)
            totals = output.Totals();
        layers = totals.layers;
        segments = totals.segments;
        beadLength = totals.beadLength;
        // The toolpath text, outside the timing, for comparing builds byte for byte.
        if (char const* const keep = std::getenv("CAMHOSTBENCH_TEXT_OUT"))
        {
            std::error_code ignored;
            std::filesystem::copy_file(folder / "Toolpath.txt", keep,
                                       std::filesystem::copy_options::overwrite_existing, ignored);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    double const perLayer = layers ? 1000.0 / static_cast<double>(layers) : 0.0;
    state.counters["facets"] = static_cast<double>(facetCount);
    state.counters["slices"] = static_cast<double>(sliceCount);
    state.counters["layers"] = static_cast<double>(layers);
    state.counters["beads"] = static_cast<double>(segments);
    // Moves, and those whose feed settings are no longer their segment's (copied where a step changed them,
    // or replaced by a step): a copy made for every move at its making would be as many as the moves.
    state.counters["moves"] = static_cast<double>(moves);
    state.counters["feed_copies"] = static_cast<double>(feedCopies);
    state.counters["bead_mm"] = beadLength;
    state.counters["wall_s"] = wall;
    state.counters["cpu_s"] = cpu;
    state.counters["import_ms"] = importTime * 1000.0;
    state.counters["slice_ms"] = sliceTime * 1000.0;
    state.counters["engine_ms"] = engineTime * 1000.0;
    state.counters["output_ms"] = outputTime * 1000.0;
    state.counters["engine_ms_per_layer"] = engineTime * perLayer;
    state.counters["import_cpu_ms"] = importCpu * 1000.0;
    state.counters["slice_cpu_ms"] = sliceCpu * 1000.0;
    state.counters["engine_cpu_ms"] = engineCpu * 1000.0;
    state.counters["output_cpu_ms"] = outputCpu * 1000.0;
    state.counters["slice_cpu_ms_per_layer"] = sliceCpu * perLayer;
    state.counters["engine_cpu_ms_per_layer"] = engineCpu * perLayer;
    state.counters["output_cpu_ms_per_layer"] = outputCpu * perLayer;
    // The peak resident size after each stage, and for the whole road.
    state.counters["import_peak_MB"] = importPeak;
    state.counters["slice_peak_MB"] = slicePeak;
    state.counters["engine_peak_MB"] = enginePeak;
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["load"] = LoadAverage();
}

// Layer and bead for every pass, the fill on, its passes `overlap` of a bead apart less one.
QUORPlanarSliceEngineParams RoadSettings(double layer, double bead, double overlap = -1.0)
{
    QUORPlanarSliceEngineParams params(true);
    params.SetLayerHeight(layer);
    SetBead(params, bead);
    params.GetFillParams().SetDoToolpath(true);
    if (overlap >= 0.0)
        params.GetFillParams().SetOverlapPercent(overlap, true);
    return params;
}

// A torus row of either road. range(0), range(1): the torus's facets around the axis and around the tube
// (2 x around x tube facets); range(2): layer height in 1/100 mm; range(3): bead width in 1/100 mm, every
// pass; range(4): the processors the process may use, from the torus's writing on while the row
// lives. An empty model: the torus cannot be written and the benchmark is skipped.
class TorusRow
{
public:
    explicit TorusRow(benchmark::State& state)
        : model(TorusFileOrSkip(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))),
          settings(RoadSettings(static_cast<double>(state.range(2)) / 100.0,
                                static_cast<double>(state.range(3)) / 100.0)),
          m_processors(static_cast<int>(state.range(4)))
    {
    }

    std::wstring const model;
    QUORPlanarSliceEngineParams const settings;

private:
    ProcessorLimit m_processors;
};

void BM_TorusRoad(benchmark::State& state)
{
    TorusRow const row(state);
    if (!row.model.empty())
        MeasureRoad(state, row.model, row.settings);
}
BENCHMARK(BM_TorusRoad)
    ->ArgNames({"around", "tube", "h", "bead", "processors"})
    ->Args({1440, 360, 20, 45, 1})
    ->Args({1440, 360, 20, 45, 2})
    ->Args({1440, 360, 20, 45, 4})
    ->Args({1440, 360, 20, 45, 8})
    ->Args({720, 180, 20, 45, 8})
    ->Args({360, 90, 20, 45, 8})
    ->Args({1440, 360, 40, 45, 8})
    ->Args({1440, 360, 10, 45, 8})
    ->Args({2880, 720, 20, 45, 1})
    ->Args({2880, 720, 20, 45, 8})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The torus's road through the large-format add-in, as a user's script takes it in `camhost`: the add-in
// loaded, the STL imported as a mesh entity, a planar-slice operation made with its sheet's OK, the parameter
// document of BM_TorusRoad's settings stored in it (`params`), its regeneration and its NCI written as text.
// Beside BM_TorusRoad at the same arguments; wall time, processor time and peak memory of the whole script.
void BM_TorusAddInRoad(benchmark::State& state)
{
    TorusRow const row(state);
    if (row.model.empty())
        return;
    std::wstring const& model = row.model;
    std::filesystem::path const folder =
        std::filesystem::temp_directory_path() / ("camhostbench-torus-addin-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    QUORPlanarSliceEngineParams params(row.settings);
    std::filesystem::path const document = folder / "params.xml";
    WriteParamsDocument(params, document);
    double wall = 0, cpu = 0;
    std::string summary;
    for (auto _ : state)
    {
        std::ostringstream out, err;
        double const cpuStart = CpuSeconds();
        auto const start = std::chrono::steady_clock::now();
        int const status = RunCamHost({L"--addin-folder",
                                       CAMHOST_ADDINS_W,
                                       L"--data-folder",
                                       (folder / "data").wstring(),
                                       L"-c",
                                       L"load DravinQUOR",
                                       L"-c",
                                       L"import-stl " + model,
                                       L"-c",
                                       L"select all",
                                       L"-c",
                                       L"press 1",
                                       L"-c",
                                       L"run QUORPSliceCreate",
                                       L"-c",
                                       L"params 1 " + document.wstring(),
                                       L"-c",
                                       L"regen 1",
                                       L"-c",
                                       L"export-nci 1 " + (folder / "Toolpath.nci.txt").wstring()},
                                      out, err);
        wall = Seconds(start);
        cpu = CpuSeconds() - cpuStart;
        if (status != 0)
        {
            state.SkipWithError(("the script failed: " + err.str()).c_str());
            break;
        }
        std::string const text = out.str();
        std::size_t const at = text.find("Layers: ");
        summary = at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
    }
    std::error_code ignored;
    // The NCI as text, outside the timing, for comparing builds and roads byte for byte.
    if (char const* const keep = std::getenv("CAMHOSTBENCH_TEXT_OUT"))
        std::filesystem::copy_file(folder / "Toolpath.nci.txt", keep,
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    std::filesystem::remove_all(folder, ignored);
    std::size_t layers = 0;
    std::sscanf(summary.c_str(), "Layers: %zu", &layers);
    state.counters["layers"] = static_cast<double>(layers);
    state.counters["wall_s"] = wall;
    state.counters["cpu_s"] = cpu;
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["load"] = LoadAverage();
}
BENCHMARK(BM_TorusAddInRoad)
    ->ArgNames({"around", "tube", "h", "bead", "processors"})
    ->Args({1440, 360, 20, 45, 1})
    ->Args({1440, 360, 20, 45, 8})
    ->Args({2880, 720, 20, 45, 1})
    ->Args({2880, 720, 20, 45, 8})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The bundled bunny at layer 0.2 and bead 0.45, its layers mostly solid fill: range(0): the fill's overlap
// ratio in percent (0: passes a bead apart, abutting as the peer lays them; 50: the set's default, twice the
// bead length); range(1): the processors; range(2): 1 the output written as the engine hands each layer over
// while it makes the later ones (as `camhost` writes it), 2 the same once every layer's geometry is made (the
// engine's two stages in turn, holding every layer), 0 the whole list made first and written after it.
void BM_BunnyRoad(benchmark::State& state)
{
    ProcessorLimit processors(static_cast<int>(state.range(1)));
    Output const ways[] = {Output::wholeList, Output::streamed, Output::twoStages};
    MeasureRoad(state, std::filesystem::path(CAMHOST_MODELS "/bunny.stl").wstring(),
                RoadSettings(0.2, 0.45, static_cast<double>(state.range(0)) / 100.0), ways[state.range(2)]);
}
BENCHMARK(BM_BunnyRoad)
    ->ArgNames({"overlap", "processors", "streamed"})
    ->Args({0, 1, 0})
    ->Args({0, 1, 1})
    ->Args({0, 1, 2})
    ->Args({0, 8, 0})
    ->Args({0, 8, 1})
    ->Args({0, 8, 2})
    ->Args({50, 8, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The model file CAMHOSTBENCH_MODEL names, or an empty name with the benchmark skipped.
std::wstring ModelFromEnvironmentOrSkip(benchmark::State& state)
{
    char const* const model = std::getenv("CAMHOSTBENCH_MODEL");
    if (model && *model)
        return std::filesystem::path(model).wstring();
    state.SkipWithError("CAMHOSTBENCH_MODEL names no model");
    return std::wstring();
}

// BM_BunnyRoad's abutting-fill road on the model CAMHOSTBENCH_MODEL names (bench/models-figures.sh runs it
// on every model beside the peer); range(0): the processors.
void BM_ModelRoad(benchmark::State& state)
{
    std::wstring const model = ModelFromEnvironmentOrSkip(state);
    if (model.empty())
        return;
    ProcessorLimit processors(static_cast<int>(state.range(0)));
    MeasureRoad(state, model, RoadSettings(0.2, 0.45, 0.0));
}
BENCHMARK(BM_ModelRoad)->ArgName("processors")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);

// The bunny's toolpath text and report (abutting fill, its layers made once, outside the timing) on one
// processor: range(0) 0 composes both in wide characters and converts them to UTF-8 (the simpler way), 1
// writes the UTF-8 bytes directly. The bytes are the same.
void BM_BunnyText(benchmark::State& state)
{
    static HostLayerList const layers = []
    {
        QUORPlanarSliceEngineParams params = RoadSettings(0.2, 0.45, 0.0);
        std::vector<STLFacet> facets;
        std::wstring error;
        HostLayerList made;
        if (!ImportStlMesh(std::filesystem::path(CAMHOST_MODELS "/bunny.stl").wstring(), facets, error))
            return made;
        std::vector<Slice> const slices = SlicePart(std::move(facets), params);
        winstub::DebugOutputCapture quiet([](wchar_t const*) {}, false);
        RunLargeFormatEngine(params, slices, CamHostOperationId, made, error);
        return made;
    }();
    if (layers.empty())
    {
        state.SkipWithError("no toolpath for the bunny");
        return;
    }
    ProcessorLimit one(1);
    bool const direct = state.range(0) == 1;
    std::size_t bytes = 0;
    double cpu = 0.0;
    for (auto _ : state)
    {
        double const start = CpuSeconds();
        std::string text = direct ? ToolpathTextUtf8(layers, CamHostOperationId)
                                  : winstub::WideToUtf8(ToolpathText(layers, CamHostOperationId));
        std::string report = direct ? ToolpathReportUtf8(layers, true, "now")
                                    : winstub::WideToUtf8(ToolpathReportText(layers, true, "now"));
        cpu = CpuSeconds() - start;
        bytes = text.size() + report.size();
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(report.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["cpu_ms"] = cpu * 1000.0;
    state.counters["load"] = LoadAverage();
}
BENCHMARK(BM_BunnyText)->ArgName("direct")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The numbers of the toolpath text ("%f") and of the NCI text ("%.10g") as the roads write them, against
// std::to_chars (the simpler way; the same characters): a million coordinates of a toolpath's kind, metres
// either side of the origin with the digits a computed point has, a tenth of them whole or zero.
// range(0): 0 to_chars fixed, 1 FixedChars, 2 to_chars general at precision 10, 3 NciNumberText.
void BM_NumberText(benchmark::State& state)
{
    std::vector<double> values(1000000);
    std::mt19937_64 random(87);
    std::uniform_real_distribution<double> coordinate(-150.0, 150.0);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = i % 10 == 0 ? std::round(coordinate(random)) * (i % 20 == 0 ? 0.0 : 1.0) : coordinate(random);
    int const way = static_cast<int>(state.range(0));
    std::size_t characters = 0;
    for (auto _ : state)
    {
        characters = 0;
        char text[FixedCharsSize];
        for (double const value : values)
        {
            char const* const end =
                way == 0   ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6).ptr
                : way == 1 ? FixedChars(text, value)
                : way == 2 ? std::to_chars(text, text + sizeof text, value, std::chars_format::general, 10).ptr
                           : NciNumberText(text, value);
            characters += static_cast<std::size_t>(end - text);
        }
        benchmark::DoNotOptimize(characters);
    }
    char const* const labels[] = {"to_chars fixed", "FixedChars", "to_chars general 10", "NciNumberText"};
    state.SetLabel(labels[way]);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
    state.counters["characters"] = static_cast<double>(characters);
}
BENCHMARK(BM_NumberText)->ArgName("way")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The numbers of a million moves' NCI lines in their order (tip, axis, feed, secondary and auxiliary
// vectors): fill lines a bead apart across a layer, a move every 0.3-0.8 mm along x, the axis 10.5 mm over
// the tip, 200 layers. range(0): 0 each number made by NciNumberText (the simpler way, as before); 1 through
// NciNumberTexts, a number said again copied. The same characters.
void BM_MoveLineNumbers(benchmark::State& state)
{
    std::vector<double> values;
    values.reserve(13 * 1000000);
    std::mt19937_64 random(87);
    std::uniform_real_distribution<double> step(0.3, 0.8);
    double x = -40.0, y = -30.0, z = 0.2;
    for (int move = 0; move < 1000000; ++move)
    {
        x += step(random);
        if (x > 40.0)
        {
            x = -40.0 + step(random);
            y += 0.45;
            if (y > 30.0)
            {
                y = -30.0;
                z += 0.2;
            }
        }
        for (double const v :
             {x, y, z, x, y, z + 10.5, move % 50 == 0 ? 1500.0 : 22860.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0})
            values.push_back(v);
    }
    bool const kept = state.range(0) == 1;
    std::size_t characters = 0;
    for (auto _ : state)
    {
        characters = 0;
        NciNumberTexts numbers;
        char text[32];
        for (double const value : values)
        {
            char const* const end = kept ? numbers.Write(text, value) : NciNumberText(text, value);
            characters += static_cast<std::size_t>(end - text);
        }
        benchmark::DoNotOptimize(characters);
    }
    state.SetLabel(kept ? "NciNumberTexts" : "NciNumberText");
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
    state.counters["characters"] = static_cast<double>(characters);
}
BENCHMARK(BM_MoveLineNumbers)->ArgName("kept")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The peer on the same model at the same layer, bead and full rectilinear fill, run as a program of its own
// (Debian's prusa-slicer, when installed; skipped otherwise): its wall time, processor time and peak resident
// size. range(0): 0 the bunny, 1 the 1 036 800-facet torus, 2 the model CAMHOSTBENCH_MODEL names; range(1): the
// processors it may use.
std::string PeerProgram()
{
    char const* const path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
    {
        std::string const candidate = dir + "/prusa-slicer";
        if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::string();
}

void BM_PeerSlicer(benchmark::State& state)
{
    std::string const program = PeerProgram();
    if (program.empty())
    {
        state.SkipWithError("prusa-slicer is not installed");
        return;
    }
    std::wstring const model = state.range(0) == 0   ? std::filesystem::path(CAMHOST_MODELS "/bunny.stl").wstring()
                               : state.range(0) == 1 ? TorusFileOrSkip(state, 1440, 360)
                                                     : ModelFromEnvironmentOrSkip(state);
    if (model.empty())
        return;
    ProcessorLimit processors(static_cast<int>(state.range(1)));
    std::string const output =
        (std::filesystem::temp_directory_path() / ("camhostbench-peer-" + std::to_string(getpid()) + ".gcode"))
            .string();
    std::string const input = std::filesystem::path(model).string();
    std::vector<std::string> args = {program,         "--export-gcode",   "--layer-height", "0.2",
                                     "--nozzle-diameter", "0.4",          "--extrusion-width", "0.45",
                                     "--fill-density", "100%",            "--fill-pattern", "rectilinear",
                                     "--output",      output,             input};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    double wall = 0, cpu = 0, peak = 0;
    for (auto _ : state)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        auto const start = std::chrono::steady_clock::now();
        pid_t child = 0;
        int const spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        rusage usage = {};
        if (spawned != 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
        {
            state.SkipWithError("prusa-slicer failed");
            return;
        }
        wall = Seconds(start);
        auto seconds = [](timeval const& t) { return static_cast<double>(t.tv_sec) + 1e-6 * t.tv_usec; };
        cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
        peak = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    std::error_code ignored;
    std::filesystem::remove(output, ignored);
    state.counters["wall_s"] = wall;
    state.counters["cpu_s"] = cpu;
    state.counters["peak_MB"] = peak;
    state.counters["load"] = LoadAverage();
}
BENCHMARK(BM_PeerSlicer)
    ->ArgNames({"torus", "processors"})
    ->Args({0, 1})
    ->Args({0, 8})
    ->Args({1, 1})
    ->Args({1, 8})
    ->Args({2, 1})
    ->Args({2, 8})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A run's start as camhost's launcher makes it: `--version`, which camhost-main answers before loading any
// add-in. 0: the launcher linked against the C++ runtime, as it was; 1: the static launcher camhost is now;
// 2: camhost-main started alone with the allocator's cache already set, which is what no launcher costs.
void BM_LauncherStart(benchmark::State& state)
{
    char const* const names[] = {"camhost-dynamic-launcher", "camhost", "camhost-main"};
    std::string program = std::string(CAMHOST_PROGRAMS "/") + names[state.range(0)];
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "GLIBC_TUNABLES=", 15) != 0)
            environment.emplace_back(*e);
    if (state.range(0) == 2)
        environment.push_back("GLIBC_TUNABLES=" +
                              tivu::TunablesWithAllocatorCache(nullptr, tivu::AffinityProcessors()));
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string version = "--version";
    char* argv[] = {program.data(), version.data(), nullptr};
    for (auto _ : state)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        int const spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
        {
            state.SkipWithError((program + " did not start").c_str());
            return;
        }
    }
}
BENCHMARK(BM_LauncherStart)->ArgName("way")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 32 MB file made over 64 ms, as the road makes its toolpath text: 1 MB pieces with 2 ms of work before
// each, timed from the first piece to the file whole on disk under its name. 0: written and synced at the
// end, the simpler way the writers took before; 1: the output set, which syncs the data behind the writes on
// a thread of its own (platform/win/BackgroundSync.h); 2: the whole-file writer, which does the same.
void BM_FileMadeOverTime(benchmark::State& state)
{
    std::filesystem::path const folder =
        std::filesystem::temp_directory_path() / ("camhost-bench-sync-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::string const piece(1 << 20, 'x');
    auto const work = []
    {
        auto const until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
        while (std::chrono::steady_clock::now() < until)
        {
        }
    };
    std::size_t syncs = 0;
    for (auto _ : state)
    {
        if (state.range(0) == 0)
        {
            std::filesystem::path const temporary = folder / ".plain.tmp";
            int const fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            bool whole = fd >= 0;
            for (int i = 0; i < 32 && whole; ++i)
            {
                work();
                whole = ::write(fd, piece.data(), piece.size()) == static_cast<ssize_t>(piece.size());
            }
            whole = whole && ::fsync(fd) == 0;
            whole = ::close(fd) == 0 && whole;
            if (!whole || ::rename(temporary.c_str(), (folder / "plain.txt").c_str()) != 0)
                state.SkipWithError("the plain file was not written");
        }
        else if (state.range(0) == 1)
        {
            OutputSetWriter set(folder, {L"set.txt"});
            std::wstring error;
            bool whole = set.Open(error);
            for (int i = 0; i < 32 && whole; ++i)
            {
                work();
                set.WriteAt(0, set.Reserve(0, piece.size()), piece);
            }
            std::atomic<bool> cancel{false};
            if (!whole || !set.Finish(cancel, error))
                state.SkipWithError("the output set was not written");
            syncs += set.SyncsBehind();
        }
        else
        {
            winstub::WholeFileWriter writer(folder / "whole.txt");
            bool whole = writer.Open();
            for (int i = 0; i < 32 && whole; ++i)
            {
                work();
                whole = writer.Write(piece);
            }
            if (!whole || !writer.Commit())
                state.SkipWithError("the whole file was not written");
            syncs += writer.SyncsBehind();
        }
    }
    state.counters["syncs_behind"] = static_cast<double>(syncs) / static_cast<double>(state.iterations());
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_FileMadeOverTime)
    ->ArgName("way")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(3);
// An operation's run of the bunny's size written to the host's NCI file (blocks on disk): about 880 000
// records over 520 layers of three sections each. The operation's id, or 0 when the run was not written.
int32_t WriteBunnySizedRun()
{
    hostsdk::ResetHost();
    int32_t const op = hostsdk::AddOperation();
    BnciFile& file = Cnc::Globals::Database::NciBinFileClass();
    auto comment = [&](std::wstring const& text)
    {
        nci_bin record{};
        record.code = NciCode::Comment;
        record.op_idn = op;
        SetText(record.u.text, text);
        return record;
    };
    bool written = hostsdk::BeginRun(op);
    bnci_write_to_disk(file, comment(L"Glorin  Fill  Obround  0.450000  0.200000  0.5  0 0 0"), written);
    nci_bin move{};
    move.code = NciCode::FiveAxisMove;
    move.op_idn = op;
    for (int layer = 1; layer <= 520 && written; ++layer)
    {
        bnci_write_to_disk(file, comment(L"QUOR " + std::to_wstring(layer) + L" 0.5  Fill"), written);
        for (int section = 0; section < 3; ++section)
        {
            nci_bin start{};
            start.code = NciCode::StartOfOperation;
            start.op_idn = op;
            bnci_write_to_disk(file, start, written);
            for (int i = 0; i < 560; ++i)
            {
                double const a = 0.011 * (i + 561 * section);
                move.u.move.tip = ToNciPoint(P3D{30 * std::cos(a), 30 * std::sin(a) + 0.05 * i, layer * 0.2});
                move.u.move.axis = ToNciPoint(P3D{30 * std::cos(a), 30 * std::sin(a) + 0.05 * i, layer * 0.2 + 1});
                move.u.move.feed = i == 0 ? -2.0 : 1200.0;
                move.u.move.kind = 20;
                move.u.move.flags = i == 1 ? 1 : i == 559 ? 2 : 0;
                bnci_write_to_disk(file, move, written);
            }
        }
    }
    return written && hostsdk::CloseRun(op) ? op : 0;
}

// The summary of that run on 1, 2 and 8 processors: 0, the parser's one pass over the run's records (the
// simpler way, as before); 1, SumNciRun, which reads and measures the run a piece at a time on every
// processor and adds up in order. Both give the same totals.
void BM_NciRunSummary(benchmark::State& state)
{
    int32_t const op = WriteBunnySizedRun();
    if (op == 0)
    {
        state.SkipWithError("the run was not written");
        return;
    }
    BnciFile const& file = Cnc::Globals::Database::NciBinFileClass();
    ProcessorLimit limit(static_cast<int>(state.range(1)));
    double length = 0.0;
    for (auto _ : state)
    {
        if (state.range(0) == 0)
        {
            std::vector<int32_t> const ops{op};
            NCIParser parser(ops);
            parser.ResetValues();
            int64_t first = 0, last = -1;
            hostsdk::NciRunPositions(op, first, last);
            parser.StartRun();
            int64_t index = 0;
            bool ended = false;
            file.VisitRecords(first + 1, last, [&](int64_t, nci_bin const& record)
                              { ended = ended || parser.ParseRunRecord(record, op, ++index); });
            length = parser.PrintPathLength();
        }
        else
            length = SumNciRun(op).beadLength;
        benchmark::DoNotOptimize(length);
    }
    state.counters["records"] = static_cast<double>(file.Size());
    state.counters["blocks_on_disk"] = static_cast<double>(file.BlocksOnDisk());
    hostsdk::ResetHost();
}
BENCHMARK(BM_NciRunSummary)
    ->ArgNames({"way", "processors"})
    ->ArgsProduct({{0, 1}, {1, 2, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The NCI text of the same run (120 MB) as `export-nci` writes it, into a file in the temporary folder or
// discarded (range(1) 0; the making and handing over alone), on 1, 2 and 8 processors: on one the lines are
// made and written in turn (the simpler way); on more, pieces of them are made on every processor and written
// in order by one thread at a time.
void BM_NciRunText(benchmark::State& state)
{
    int32_t const op = WriteBunnySizedRun();
    if (op == 0)
    {
        state.SkipWithError("the run was not written");
        return;
    }
    struct Discarded final : std::streambuf
    {
        std::streamsize xsputn(char const*, std::streamsize size) override { return size; }
        int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    };
    std::filesystem::path const target =
        std::filesystem::temp_directory_path() / ("camhostbench-nci-" + std::to_string(getpid()) + ".txt");
    bool const toFile = state.range(1) != 0;
    ProcessorLimit limit(static_cast<int>(state.range(0)));
    std::uintmax_t bytes = 0;
    for (auto _ : state)
    {
        Discarded discarded;
        std::ofstream file;
        if (toFile)
            file.open(target, std::ios::binary | std::ios::trunc);
        std::ostream out(toFile ? static_cast<std::streambuf*>(file.rdbuf()) : &discarded);
        if (!WriteNciRunText(op, out) || !out.flush())
        {
            state.SkipWithError("the text was not written");
            break;
        }
        bytes = toFile ? std::filesystem::file_size(target) : 0;
    }
    std::error_code ignored;
    std::filesystem::remove(target, ignored);
    if (toFile)
        state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    hostsdk::ResetHost();
}
BENCHMARK(BM_NciRunText)
    ->ArgNames({"processors", "file"})
    ->ArgsProduct({{1, 2, 8}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The resource texts of the host's operation library and of the large-format add-in, parsed as each library's
// load parses its own (the first at every start of camhost, the second at `load DravinQUOR`).
void BM_ResourceFileParse(benchmark::State& state)
{
    std::wstring const folder = std::wstring(CAMHOST_ADDINS_W) + L"Resources/Orvex/";
    std::string const name = state.range(0) == 0 ? "DravinGenericRes.rsc" : "DravinQUORRes.rsc";
    std::ifstream in(winstub::ToPath(folder) / name, std::ios::binary);
    std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.empty())
    {
        state.SkipWithError(("no resource file " + name).c_str());
        return;
    }
    std::wstring error;
    for (auto _ : state)
        if (!uistub::CheckResourceText(text, error))
        {
            state.SkipWithError(winstub::WideToUtf8(error).c_str());
            return;
        }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ResourceFileParse)->ArgName("quor")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // As camhost sets it.
    tivu::RestartWithAllocatorCache(argv);
    tivu::PrepareAllocatorForThreads();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
