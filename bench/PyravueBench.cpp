// Stepping of a job into beads, and one heat replay step over the beads laid before it, for 100 000 beads.
#include "Pyravue/BeadHeatModel.h"
#include "Pyravue/Console.h"
#include "Pyravue/GraphicPart3D.h"
#include "Pyravue/SimulatorState.h"
#include "platform/win/WideText.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace
{
constexpr std::size_t Beads = 100'000;

// A job of back-and-forth feed lines, each laying 100 beads of width 3, rising a layer every 10 lines.
SimulationJob BeadJob()
{
    auto op = std::make_shared<SimulationOperation>();
    op->commands.push_back(std::make_shared<DepositionOnCommand>());
    for (std::size_t line = 0; line <= Beads / 100; ++line)
    {
        auto m = std::make_shared<AMFeedMove>();
        m->tip = VectorEnt(line % 2 ? 100.0 : 0.0, 3.0 * (line % 10), 1.0 * (line / 10));
        m->toolAxis = VectorEnt(0, 0, 1);
        m->feed = 1200.0;
        m->beadWidth = 3.0;
        m->processNumber = static_cast<std::int64_t>(line / 10 + 1);
        op->commands.push_back(m);
    }
    SimulationJob job;
    job.operations.push_back(op);
    return job;
}

struct QuietConsole
{
    QuietConsole()
    {
        SetConsole(&sink);
        g_beadMeshPath = winstub::Utf8ToWide(std::string(ORVEX_BENCH_DATA) + "/box.stl");
    }
    ~QuietConsole() { SetConsole(nullptr); }
    std::ostringstream sink;
};

void BM_StepJob(benchmark::State& state)
{
    QuietConsole quiet;
    SimulationJob const job = BeadJob();
    std::size_t beads = 0;
    for (auto _ : state)
    {
        g_viewLists.m_entityList.clear();
        GraphicPart3D part{GraphicPart3D::EmptyTag{}};
        part.StepJob(job);
        beads = part.beads.size();
        benchmark::DoNotOptimize(part.beads.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * beads));
    state.counters["beads"] = double(beads);
}
BENCHMARK(BM_StepJob)->Unit(benchmark::kMillisecond);

// The last bead of the job as source over all earlier beads, on all cores: time per bead evaluation.
void BM_HeatStep(benchmark::State& state)
{
    QuietConsole quiet;
    g_viewLists.m_entityList.clear();
    GraphicPart3D part{GraphicPart3D::EmptyTag{}};
    part.StepJob(BeadJob());
    part.heatParams->SetBeads(std::make_shared<GraphicBeadList const>(part.beads));
    for (auto& bead : part.beads)
        bead.heat->temperature = 1200.0;
    std::size_t const i = part.beads.size() - 1;
    std::vector<float> row(i);
    for (auto _ : state)
    {
        RunHeatStep(*part.heatParams, part.beads, i, row.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * i));
}
BENCHMARK(BM_HeatStep)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
