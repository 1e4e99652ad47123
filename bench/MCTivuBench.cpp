// The host surface adapter: projections onto a set of trimmed cylinder patches as multi-axis paths ask for
// them, and the construction of one surface (point cloud, boundaries, extremes). The host kernel projecting
// onto the right patch directly is the simpler way the adapter's projections are set against.
#include "MCTivu/MCMultiAxSurfaces.h"
#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Host.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double kPi = 3.141592653589793;
constexpr double kRadius = 50.0;
constexpr double kBand = 10.0;

// Band k of a half cylinder about z (radius 50, height 10 a band), trimmed inside its parameter rectangle.
int32_t TrimmedBand(int k)
{
    double const v0 = k * kBand, v1 = v0 + kBand;
    int32_t const base = hostsdk::AddCylinderPatch(P3D{}, P3D{1, 0, 0}, P3D{0, 1, 0}, kRadius, 0.0, kPi, v0, v1);
    std::vector<p_2d> const loop{{0.01, v0 + 0.1}, {kPi - 0.01, v0 + 0.1}, {kPi - 0.01, v1 - 0.1}, {0.01, v1 - 0.1}};
    return hostsdk::AddTrimmedSurface(base, {loop}, true);
}

struct BandSet
{
    MCMultiAxSurfaces surfaces;
    std::vector<int32_t> ids;
    // Points 0.3 outside the cylinder through every band.
    std::vector<VectorEnt> path;
};

std::unique_ptr<BandSet> MakeBands(int count)
{
    hostsdk::ResetHost();
    auto set = std::make_unique<BandSet>();
    for (int k = 0; k < count; ++k)
    {
        set->ids.push_back(TrimmedBand(k));
        set->surfaces.push_back(std::make_shared<MCTivuSurf>(hostsdk::FindEntity(set->ids.back())->e, 0.01, 1));
    }
    // Band by band, 64 points each, turning back at every band as a zig-zag path does.
    for (int k = 0; k < count; ++k)
        for (int j = 0; j < 64; ++j)
        {
            double a = 0.2 + (kPi - 0.4) * (j + 0.5) / 64.0;
            if (k % 2 == 1)
                a = kPi - a;
            double const z = k * kBand + 2.0 + 6.0 * j / 63.0;
            set->path.emplace_back(50.3 * std::cos(a), 50.3 * std::sin(a), z);
        }
    return set;
}

void BM_ProjectAlongPath(benchmark::State& state)
{
    auto set = MakeBands(static_cast<int>(state.range(0)));
    SurfacePoint result;
    bool continuing = false;
    std::size_t i = 0, projected = 0;
    for (auto _ : state)
    {
        VectorEnt const& p = set->path[i++ % set->path.size()];
        if (set->surfaces.CalcProjectedPoint(p, false, 1.0, 0.0, result, continuing) != NoProjection)
            ++projected;
    }
    state.counters["projected"] = static_cast<double>(projected) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProjectAlongPath)->Arg(1)->Arg(10)->Arg(100);

void BM_ProjectFirstHit(benchmark::State& state)
{
    auto set = MakeBands(static_cast<int>(state.range(0)));
    SurfacePoint result;
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(set->surfaces.CalcProjectedPoint(set->path[i++ % set->path.size()], false, 1.0, 0.0,
                                                                  result));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProjectFirstHit)->Arg(1)->Arg(10)->Arg(100);

void BM_ProjectClosest(benchmark::State& state)
{
    auto set = MakeBands(static_cast<int>(state.range(0)));
    SurfacePoint result;
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            set->surfaces.CalcClosestPoint(set->path[i++ % set->path.size()], false, 1.0, 0.0, result));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProjectClosest)->Arg(1)->Arg(10)->Arg(100);

// The host kernel alone on the band the point lies over: what every adapter projection ends in.
void BM_KernelOnly(benchmark::State& state)
{
    auto set = MakeBands(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state)
    {
        VectorEnt const& p = set->path[i++ % set->path.size()];
        std::size_t const band = std::min(set->ids.size() - 1, static_cast<std::size_t>(p.z / kBand));
        p_2d uv;
        P3D foot;
        benchmark::DoNotOptimize(project_pt_onto_surf(hostsdk::FindEntity(set->ids[band])->e.u.sf, -1, false,
                                                      P3D{p.x, p.y, p.z}, p_2d{}, uv, foot));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KernelOnly)->Arg(1)->Arg(10)->Arg(100);

void BM_SurfaceConstruction(benchmark::State& state)
{
    hostsdk::ResetHost();
    int32_t const id = TrimmedBand(0);
    ent const e = hostsdk::FindEntity(id)->e;
    for (auto _ : state)
    {
        MCTivuSurf const surface(e, 0.01, 1);
        benchmark::DoNotOptimize(surface.m_edges.size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SurfaceConstruction)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
