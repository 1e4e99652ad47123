// Distance-field engine: field evaluations per second of each build on one thread and on all cores, and the
// time to extract the isosurface of a part of 100 000 bead segments at two cell sizes.
#include "Glorin/Grelm/Grelm.h"
#include "Glorin/Grelm/GrelmInterfaces.h"
#include "Glorin/Grelm/MarchingTetrahedra.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace
{
struct Build
{
    char const* name;
    char const* path;
};

Build const builds[] = {
    {"SSE2", GRELM_SSE2_PATH},
    {"AVX", GRELM_AVX_PATH},
    {"AVX2", GRELM_AVX2_PATH},
};

bool processorRuns(Build const& build)
{
    __builtin_cpu_init();
    if (std::strcmp(build.name, "AVX2") == 0)
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    if (std::strcmp(build.name, "AVX") == 0)
        return __builtin_cpu_supports("avx");
    return __builtin_cpu_supports("sse2");
}

template <typename Interface> Interface& face(ITivuUnknown& object)
{
    auto* i = lookupInterface<Interface>(object);
    if (i == nullptr)
        throw std::runtime_error("missing interface");
    return *i;
}

// A block printed in 40 layers of 25 raster lines of 100 segments each, the lines turning by a right angle
// from layer to layer: 100 000 segments in a box of about 50 x 50 x 40.
struct PrintedBlock
{
    std::unique_ptr<ITivuUnknown> parameters;
    std::size_t segments = 0;
    double lo[3], hi[3];
};

PrintedBlock& printedBlock(Build const& build)
{
    static std::map<std::string, PrintedBlock> blocks;
    auto found = blocks.find(build.name);
    if (found != blocks.end())
        return found->second;
    void* handle = dlopen(build.path, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        throw std::runtime_error(dlerror());
    auto create = reinterpret_cast<Grelm::CreatePlatformSpecificStorageFunction>(
        dlsym(handle, Grelm::createPlatformSpecificStorageName));
    auto alignment =
        reinterpret_cast<Grelm::GetNativeAlignmentFunction>(dlsym(handle, Grelm::getNativeAlignmentName));
    static BeadContext bead;
    bead.width = 2.0;
    bead.height = 1.0;
    constexpr int layers = 40, lines = 25, points = 101;
    std::int64_t const block = alignment(Grelm::X64);
    auto storage = create(Grelm::X64, layers * lines * ((points + block - 1) / block * block));
    auto& s = face<IGrelmStorage>(*storage);
    PrintedBlock p;
    for (int layer = 0; layer < layers; ++layer)
    {
        for (int line = 0; line < lines; ++line)
        {
            PathBatch batch{{}, &bead};
            for (int i = 0; i < points; ++i)
            {
                double along = 0.5 * i, across = 2.0 * line;
                PathVector position = layer % 2 == 0 ? PathVector{along, across, double(layer)}
                                                     : PathVector{across, along, double(layer)};
                batch.points.push_back(PathPoint{position, PathVector{}, PathVector{0, 0, 1}, PathVector{}});
            }
            s.addPath(batch);
            p.segments += points - 1;
        }
        s.endGroup();
    }
    p.parameters = face<IGrelmStorageFinalizable>(*storage).finalize();
    face<IGrelmGlorinParameters>(*p.parameters)
        .boundingBox(p.lo[0], p.lo[1], p.lo[2], p.hi[0], p.hi[1], p.hi[2]);
    return blocks.emplace(build.name, std::move(p)).first->second;
}

void evaluateOneThread(benchmark::State& state, Build const* build)
{
    PrintedBlock& p = printedBlock(*build);
    auto& field = face<IGrelmGlorinParameters>(*p.parameters);
    constexpr int samples = 64;
    float sink = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < samples; ++i)
            sink += field.valueAt(1.0 + 0.7 * i, 25.0, 0.37 * i);
        benchmark::DoNotOptimize(sink);
    }
    state.counters["points/s"] =
        benchmark::Counter(double(samples) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["segment evaluations/s"] = benchmark::Counter(
        double(samples) * double(p.segments) * state.iterations(), benchmark::Counter::kIsRate);
}

// The pool evaluates every sample of the grid; the sweep adds little next to 100 000 segments a sample.
void extract(benchmark::State& state, Build const* build, double cellSize)
{
    PrintedBlock& p = printedBlock(*build);
    auto& field = face<IGrelmGlorinParameters>(*p.parameters);
    auto extractor = field.createIsosurfaceExtractor();
    double centre[3], half[3];
    for (int a = 0; a < 3; ++a)
    {
        centre[a] = (p.lo[a] + p.hi[a]) / 2;
        half[a] = (p.hi[a] - p.lo[a]) / 2 + cellSize;
    }
    std::size_t triangles = 0;
    double samples = 0;
    for (auto _ : state)
    {
        IsosurfaceMesh mesh;
        extractor->extract(mesh, centre[0], centre[1], centre[2], half[0], half[1], half[2], cellSize);
        triangles = mesh.triangles.size();
        // The grid takes its spacing from x and spans every axis with it.
        double h = 2 * half[0] / (2 * std::ceil(half[0] / cellSize));
        samples = 1;
        for (double hv : half)
            samples *= std::ceil(2 * hv / h * (1 - 1e-6)) + 1;
    }
    state.counters["triangles"] = double(triangles);
    state.counters["samples"] = samples;
    state.counters["segment evaluations/s"] =
        benchmark::Counter(samples * double(p.segments) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["threads"] = double(std::max(1u, std::thread::hardware_concurrency()));
}
// The cells alone, on a field sampled beforehand: a lattice of touching beads (the shape of a part model's
// surface, which runs around every bead) on n x n x n samples, its cells shared by the team's rows against the
// sweep of one cell after another. range(0): n; range(1): 1 shared, 0 swept.
void marchCells(benchmark::State& state)
{
    std::int64_t const n = state.range(0);
    bool const shared = state.range(1) == 1;
    SamplingGrid grid;
    grid.nx = grid.ny = grid.slices = n;
    grid.h = 0.0333f; // the finest cell of a 0.2 mm layer at the default crease index
    std::vector<float> field(static_cast<std::size_t>(n * n * n));
    for (std::int64_t k = 0; k < n; ++k)
        for (std::int64_t j = 0; j < n; ++j)
            for (std::int64_t i = 0; i < n; ++i)
            {
                // Beads along x, 0.45 apart, in layers 0.2 apart: the distance to the nearest bead's axis.
                double const y = std::fmod(0.0333 * double(j), 0.45) - 0.225;
                double const z = std::fmod(0.0333 * double(k), 0.2) - 0.1;
                field[static_cast<std::size_t>((k * n + j) * n + i)] =
                    float(std::sqrt(y * y / (0.225 * 0.225) + z * z / (0.1 * 0.1)) - 0.97);
            }
    std::size_t const sliceSize = static_cast<std::size_t>(n * n);
    std::int64_t slice = 0;
    auto start = [&](float* out, float)
    {
        std::copy_n(field.begin() + static_cast<std::ptrdiff_t>(sliceSize * static_cast<std::size_t>(slice++)), sliceSize, out);
    };
    RowTeam team;
    std::size_t triangles = 0;
    for (auto _ : state)
    {
        slice = 0;
        IsosurfaceMesh mesh;
        if (shared)
            marchTetrahedraParallel(mesh, grid, start, [] {}, team);
        else
            marchTetrahedraPipelined(mesh, grid, start, [] {});
        triangles = mesh.triangles.size();
    }
    state.counters["triangles"] = double(triangles);
    state.counters["cells/s"] = benchmark::Counter(double((n - 1) * (n - 1) * (n - 1)) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
} // namespace

int main(int argc, char** argv)
{
    for (Build const& build : builds)
    {
        if (!processorRuns(build))
        {
            std::fprintf(stderr, "this processor cannot run Grelm-%s: skipped\n", build.name);
            continue;
        }
        std::string name = std::string("Grelm-") + build.name;
        benchmark::RegisterBenchmark((name + "/EvaluateOneThread").c_str(), evaluateOneThread, &build)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "/Extract/cell:2.2").c_str(), extract, &build, 2.2)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((name + "/Extract/cell:1.1").c_str(), extract, &build, 1.1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
    }
    benchmark::RegisterBenchmark("MarchCells", marchCells)
        ->ArgsProduct({{64, 320}, {0, 1}})
        ->ArgNames({"n", "shared"})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
