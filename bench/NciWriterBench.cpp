// The NCI writer on toolpaths of 10^4 to 10^6 moves: layers of 10 segments of 100 contour moves, each with a
// lead-in and a lead-out, material and tool switches, a process comment per segment and a dwell per layer.
// The simpler way set beside it writes one bare five-axis record per move of the same layers, with none of
// the instruction handling. Building the layers is outside the timing. BM_NciWriterMadeElsewhere writes
// layers made as an engine makes them: on the other processors, each move with its own copy of the feed
// settings.
#include "Dravin/DravinGeneric/nci/NciToolpathWriter.h"

#include "Baskel/Toolpath/TpLayer.h"
#include "Tivu/Parallel.h"
#include "platform/host/sdk/Host.h"
#include "platform/host/sdk/Nci.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include <memory>
#include <vector>

namespace
{
using LayerList = std::vector<std::shared_ptr<TpLayer>>;

class BenchController : public ControllerParams
{
public:
    BenchController() : ControllerParams(true, nullptr) { SetTravelSpeed(1500.0); }
    std::wstring AsString(ToolpathType type, int number, double value) override
    {
        return L"QUOR " + std::to_wstring(number) + L" " + std::to_wstring(value) +
               ToolpathTypeAsString(type);
    }
    std::shared_ptr<ControllerParams> Clone() override { return std::make_shared<BenchController>(*this); }
};

constexpr int kSegmentsPerLayer = 10;
constexpr int kMovesPerSegment = 100;

std::shared_ptr<TpMovement> BenchMove(VectorEnt const& a, VectorEnt const& b,
                                      std::shared_ptr<ControllerParams> const& controller)
{
    return std::make_shared<TpLinearMove>(LineEnt(a, b, 10, 1), VectorEnt(0.0, 0.0, 1.0), controller, true);
}

// Layer l; ownSettings gives every move its own copy of the feed settings, as the engines' moves have once
// their speed is set (the settings of the process comment stay shared).
std::shared_ptr<TpLayer> MakeLayer(int64_t l, std::shared_ptr<ControllerParams> const& shared,
                                   bool ownSettings)
{
    // Elsewhere the moves lie among the engine's other allocations, as the work between them leaves them: a
    // block of 64 to 1 024 bytes after each, let go with the layer, and the next layer's moves in the gaps.
    std::vector<std::unique_ptr<char[]>> work;
    uint32_t seed = static_cast<uint32_t>(l) * 2654435761u + 1u;
    auto const move = [&](VectorEnt const& a, VectorEnt const& b)
    {
        std::shared_ptr<TpMovement> made = BenchMove(a, b, shared);
        if (ownSettings)
        {
            made->feedControllerParams->SetTravelSpeed(1500.0);
            seed = seed * 1664525u + 1013904223u;
            work.push_back(std::make_unique<char[]>(64 + (seed >> 22)));
        }
        return made;
    };
    double const z = 0.5 * static_cast<double>(l);
    auto layer = std::make_shared<TpLayer>();
    layer->zHeight = z;
    auto section = std::make_shared<TpSection>(ToolpathType::boundary);
    for (int s = 0; s < kSegmentsPerLayer; ++s)
    {
        auto segment = std::make_shared<TpSegment>(nullptr, PassTypeFlag::boundaryPass);
        double const y = static_cast<double>(s);
        segment->leadIns.push_back(move({-1.0, y, z + 1.0}, {0.0, y, z}));
        for (int m = 0; m < kMovesPerSegment; ++m)
            segment->contourMoves.push_back(move({0.1 * m, y, z}, {0.1 * (m + 1), y, z}));
        segment->leadOuts.push_back(
            move({0.1 * kMovesPerSegment, y, z}, {0.1 * kMovesPerSegment + 1.0, y, z + 1.0}));
        segment->contourMoves.front()->AddPreInstruction(std::make_shared<TpMaterialFeedONOFF>(true));
        segment->contourMoves.back()->AddPostInstruction(std::make_shared<TpMaterialFeedONOFF>(false));
        section->Add(segment);
    }
    layer->Add(section);
    auto dwell = std::make_shared<TpMaterialDwell>();
    dwell->SetDwellTime(2.0);
    layer->AddPostInstruction(dwell);
    return layer;
}

// Made on this thread with one settings object for all, or elsewhere as an engine makes them.
LayerList MakeLayers(int64_t moves, bool elsewhere)
{
    auto const controller = std::make_shared<BenchController>();
    std::size_t const layerCount = static_cast<std::size_t>(moves / (kSegmentsPerLayer * kMovesPerSegment));
    LayerList layers(layerCount);
    if (elsewhere)
        tivu::ParallelForEach(layerCount, [&](std::size_t l)
                              { layers[l] = MakeLayer(static_cast<int64_t>(l), controller, true); });
    else
        for (std::size_t l = 0; l < layerCount; ++l)
            layers[l] = MakeLayer(static_cast<int64_t>(l), controller, false);
    return layers;
}

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double ResidentMegabytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The layers of a run on a fresh host, with the memory they take and the peak before writing.
struct Run
{
    explicit Run(int64_t moves, bool elsewhere = false)
    {
        hostsdk::ResetHost();
        operationId = hostsdk::AddOperation();
        double const base = ResidentMegabytes();
        layers = MakeLayers(moves, elsewhere);
        toolpathMegabytes = ResidentMegabytes() - base;
        peakBeforeWrite = PeakMegabytes();
    }

    int32_t operationId = 0;
    LayerList layers;
    double toolpathMegabytes = 0.0;
    double peakBeforeWrite = 0.0;
};

// toolpath_MB: resident memory the layers take; write_MB: what writing added to the process's peak.
void Report(benchmark::State& state, int64_t records, int64_t moves, Run const& run)
{
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
    state.counters["moves/s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
    state.counters["records"] = static_cast<double>(records) / static_cast<double>(state.iterations());
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["toolpath_MB"] = run.toolpathMegabytes;
    state.counters["write_MB"] = PeakMegabytes() - run.peakBeforeWrite;
}

void WriteLayers(benchmark::State& state, bool elsewhere)
{
    int64_t const moves = state.range(0);
    int64_t records = 0;
    std::unique_ptr<Run> run;
    for (auto _ : state)
    {
        state.PauseTiming();
        run = std::make_unique<Run>(moves, elsewhere);
        state.ResumeTiming();
        NciToolpathWriter writer(run->layers, run->operationId, 1, 2.0);
        benchmark::DoNotOptimize(writer.Write());
        state.PauseTiming();
        records += Cnc::Globals::Database::NciBinFileClass().Size();
        run->layers.clear();
        hostsdk::ResetHost();
        state.ResumeTiming();
    }
    // Every contour move has its share of the lead-ins and lead-outs.
    Report(state, records, moves * (kMovesPerSegment + 2) / kMovesPerSegment * state.iterations(), *run);
}

void BM_NciWriter(benchmark::State& state)
{
    WriteLayers(state, false);
}

void BM_NciWriterMadeElsewhere(benchmark::State& state)
{
    WriteLayers(state, true);
}

// Only the bare five-axis records of the same moves.
void BM_BareMoveRecords(benchmark::State& state)
{
    int64_t const moves = state.range(0);
    int64_t records = 0;
    int64_t written = 0;
    std::unique_ptr<Run> run;
    for (auto _ : state)
    {
        state.PauseTiming();
        run = std::make_unique<Run>(moves);
        state.ResumeTiming();
        BnciFile& file = Cnc::Globals::Database::NciBinFileClass();
        bool ok = false;
        auto write = [&](TpMovement const& move)
        {
            VectorEnt const& e = move.Geometry().EndPt();
            wr_five_axis(file, P3D{e.x, e.y, e.z}, P3D{e.x, e.y, e.z + 1.0},
                         move.feedControllerParams->TravelSpeed(), 20, 0, P3D{0.0, 0.0, 1.0}, ok, P3D{});
            ++written;
        };
        for (auto const& layer : run->layers)
            for (auto const& section : layer->Sections())
                for (auto const& segment : section->Segments())
                {
                    for (auto const& move : segment->leadIns)
                        write(*move);
                    for (auto const& move : segment->contourMoves)
                        write(*move);
                    for (auto const& move : segment->leadOuts)
                        write(*move);
                }
        state.PauseTiming();
        records += file.Size();
        run->layers.clear();
        hostsdk::ResetHost();
        state.ResumeTiming();
    }
    Report(state, records, written, *run);
}
} // namespace

// Two repetitions: the first writes into memory the process touches for the first time, the second into the
// memory the cleared NCI file kept.
BENCHMARK(BM_NciWriter)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(2);
BENCHMARK(BM_NciWriterMadeElsewhere)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(2);
BENCHMARK(BM_BareMoveRecords)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(2);

BENCHMARK_MAIN();
