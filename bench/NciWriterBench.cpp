// The NCI writer on toolpaths of 10^4 to 10^6 moves: layers of 10 segments of 100 contour moves, each with a
// lead-in and a lead-out, material and tool switches, a process comment per segment and a dwell per layer.
// The simpler way set beside it writes one bare five-axis record per move of the same layers, with none of
// the instruction handling. Building the layers is outside the timing.
#include "Dravin/DravinGeneric/nci/NciToolpathWriter.h"

#include "Baskel/Toolpath/TpLayer.h"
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

LayerList MakeLayers(int64_t moves)
{
    auto controller = std::make_shared<BenchController>();
    LayerList layers;
    int64_t const layerCount = moves / (kSegmentsPerLayer * kMovesPerSegment);
    for (int64_t l = 0; l < layerCount; ++l)
    {
        double const z = 0.5 * static_cast<double>(l);
        auto layer = std::make_shared<TpLayer>();
        layer->zHeight = z;
        auto section = std::make_shared<TpSection>(ToolpathType::boundary);
        for (int s = 0; s < kSegmentsPerLayer; ++s)
        {
            auto segment = std::make_shared<TpSegment>(nullptr, PassTypeFlag::boundaryPass);
            double const y = static_cast<double>(s);
            segment->leadIns.push_back(BenchMove({-1.0, y, z + 1.0}, {0.0, y, z}, controller));
            for (int m = 0; m < kMovesPerSegment; ++m)
                segment->contourMoves.push_back(
                    BenchMove({0.1 * m, y, z}, {0.1 * (m + 1), y, z}, controller));
            segment->leadOuts.push_back(BenchMove({0.1 * kMovesPerSegment, y, z},
                                                  {0.1 * kMovesPerSegment + 1.0, y, z + 1.0}, controller));
            segment->contourMoves.front()->AddPreInstruction(std::make_shared<TpMaterialFeedONOFF>(true));
            segment->contourMoves.back()->AddPostInstruction(std::make_shared<TpMaterialFeedONOFF>(false));
            section->Add(segment);
        }
        layer->Add(section);
        auto dwell = std::make_shared<TpMaterialDwell>();
        dwell->SetDwellTime(2.0);
        layer->AddPostInstruction(dwell);
        layers.push_back(layer);
    }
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
    explicit Run(int64_t moves)
    {
        hostsdk::ResetHost();
        operationId = hostsdk::AddOperation();
        double const base = ResidentMegabytes();
        layers = MakeLayers(moves);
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

void BM_NciWriter(benchmark::State& state)
{
    int64_t const moves = state.range(0);
    int64_t records = 0;
    std::unique_ptr<Run> run;
    for (auto _ : state)
    {
        state.PauseTiming();
        run = std::make_unique<Run>(moves);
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
BENCHMARK(BM_BareMoveRecords)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(2);

BENCHMARK_MAIN();
