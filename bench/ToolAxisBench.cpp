// The tool-axis controller's public pass over wall passes on a cylinder: one boundary segment a layer running
// around the cylinder one unit outside it, every contour move projected onto the surface for its tangent
// vector. The simpler way set against it is the same pass over a later pass with nothing to adjust (no
// surface is asked), and the pass over no layers is the one-off collection of the operation's surfaces.
#include "Dravin/DravinGeneric/toolaxis/ToolAxisController.h"
#include "platform/host/sdk/Associations.h"
#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Host.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double kPi = 3.141592653589793;
constexpr double kRadius = 20.0;
constexpr long kOperation = 3;
constexpr int kMovesPerLayer = 120;
constexpr double kLayerHeight = 0.5;

struct CylinderRun
{
    int32_t maxPasses = 10;
    FiveAxisParams five{true, &maxPasses, true, VariableTilt::passCount, false, false};
    AxisControlParamsMap map;
};

// The cylinder about z as four quarter patches, and the settings of a boundary wall with one variable-tilt
// pass (tangents) or none (nothing to adjust).
std::unique_ptr<CylinderRun> MakeRun(bool tangents, int layers)
{
    hostsdk::ResetHost();
    for (int q = 0; q < 4; ++q)
    {
        int32_t const id = hostsdk::AddCylinderPatch(P3D{}, P3D{1, 0, 0}, P3D{0, 1, 0}, kRadius, q * kPi / 2,
                                                     (q + 1) * kPi / 2, -1.0, layers * kLayerHeight + 1.0);
        hostsdk::Associate(kOperation, id);
    }
    auto run = std::make_unique<CylinderRun>();
    run->five.SetNumberOfVariableTiltPasses(tangents ? 1 : 0, false);
    AxisControlParams& settings = run->map[ToolpathType::boundary];
    settings.toolpathType = ToolpathType::boundary;
    settings.fiveAxisParams = &run->five;
    return run;
}

std::vector<std::shared_ptr<TpLayer>> WallLayers(int layers, int64_t passNumber)
{
    std::vector<std::shared_ptr<TpLayer>> result;
    result.reserve(static_cast<std::size_t>(layers));
    double const r = kRadius + 1.0;
    for (int l = 0; l < layers; ++l)
    {
        double const z = l * kLayerHeight;
        auto segment = std::make_shared<TpSegment>(nullptr, PassTypeFlag::boundaryPass);
        for (int i = 0; i < kMovesPerLayer; ++i)
        {
            double const a0 = 2 * kPi * i / kMovesPerLayer;
            double const a1 = 2 * kPi * (i + 1) / kMovesPerLayer;
            auto move = std::make_shared<TpLinearMove>(
                LineEnt(VectorEnt(r * std::cos(a0), r * std::sin(a0), z), VectorEnt(r * std::cos(a1), r * std::sin(a1), z),
                        10, 1),
                VectorEnt(0, 0, 1), nullptr, true);
            move->passNumber = passNumber;
            segment->contourMoves.push_back(move);
        }
        auto section = std::make_shared<TpSection>(ToolpathType::boundary);
        section->Add(segment);
        auto layer = std::make_shared<TpLayer>();
        layer->Add(section);
        result.push_back(layer);
    }
    return result;
}

void RunPass(benchmark::State& state, bool tangents)
{
    int const layers = static_cast<int>(state.range(0));
    auto run = MakeRun(tangents, layers);
    auto const identity = mathkit::Matrix<3, 3, double>::Identity();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto toolpath = WallLayers(layers, tangents ? 1 : 2);
        auto controller = std::make_unique<ToolAxisController>(run->map, identity, false, 2.0, 0.5);
        state.ResumeTiming();
        controller->AdjustToolVectors(kOperation, toolpath);
        benchmark::DoNotOptimize(toolpath.back()->Sections().front()->Segments().front()->contourMoves.back()->toolVector);
        state.PauseTiming();
        controller.reset();
        toolpath.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * layers * kMovesPerLayer);
    state.counters["moves"] = layers * kMovesPerLayer;
    hostsdk::ResetHost();
}

void TangentPass(benchmark::State& state)
{
    RunPass(state, true);
}

void UnadjustedPass(benchmark::State& state)
{
    RunPass(state, false);
}

void SurfaceCollection(benchmark::State& state)
{
    auto run = MakeRun(true, 200);
    auto const identity = mathkit::Matrix<3, 3, double>::Identity();
    for (auto _ : state)
    {
        ToolAxisController controller(run->map, identity, false, 2.0, 0.5);
        controller.AdjustToolVectors(kOperation, {});
        benchmark::DoNotOptimize(controller.Surfaces());
    }
    hostsdk::ResetHost();
}
} // namespace

BENCHMARK(TangentPass)->ArgName("layers")->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(UnadjustedPass)->ArgName("layers")->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(SurfaceCollection)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
