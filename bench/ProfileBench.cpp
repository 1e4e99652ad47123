// Profile conversions and queries that every polygon operation of a layer goes through, and list copies,
// which must cost one pointer copy per profile and no geometry.
#include "Tivu/ProfileList.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// A closed polygon of n lines on a circle of radius 50.
Profile Circle(int64_t n)
{
    Profile p;
    double const step = 2.0 * TivuNum::Pi / static_cast<double>(n);
    VectorEnt prev(50.0, 0.0, 0.0);
    for (int64_t i = 1; i <= n; ++i)
    {
        VectorEnt next = i == n ? VectorEnt(50.0, 0.0, 0.0)
                                : VectorEnt(50.0 * std::cos(step * i), 50.0 * std::sin(step * i), 0.0);
        p.Add(std::make_shared<LineEnt>(prev, next, 10, 1));
        prev = next;
    }
    return p;
}

void ToClipperPaths(benchmark::State& state)
{
    Profile const p = Circle(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(p.ToClipperPaths());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ToClipperPaths)->Arg(64)->Arg(512)->Arg(1024)->Arg(4096);

void FromClipperPath(benchmark::State& state)
{
    ClipperLib::Path const path = Circle(state.range(0)).ToClipperPath();
    Profile p;
    for (auto _ : state)
        benchmark::DoNotOptimize(p.FromClipperPath(path, 0.0, true));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FromClipperPath)->Arg(64)->Arg(4096);

void PointLocation(benchmark::State& state)
{
    Profile const p = Circle(state.range(0));
    double x = 0.0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(p.PointLocation(VectorEnt(x, 10.0, 0.0)));
        x = x > 60.0 ? -60.0 : x + 0.37;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PointLocation)->Arg(64)->Arg(4096);

void Encompasses(benchmark::State& state)
{
    Profile const outer = Circle(state.range(0));
    Profile inner = Circle(state.range(0));
    inner.Translate(VectorEnt(5.0, 0.0, 0.0));
    for (auto _ : state)
        benchmark::DoNotOptimize(outer.Encompasses(inner));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Encompasses)->Arg(64)->Arg(4096);

void FindNearestPoint(benchmark::State& state)
{
    Profile const p = Circle(state.range(0));
    int64_t index = 0;
    double squared = 0.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(p.FindNearestPoint(VectorEnt(3.0, 70.0, 0.0), index, squared));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FindNearestPoint)->Arg(4096);

// The copy of a list of 1000 profiles costs the same whatever the profiles hold.
void ListCopy(benchmark::State& state)
{
    ProfileList list;
    for (int i = 0; i < 1000; ++i)
        list.Add(Circle(state.range(0)));
    for (auto _ : state)
    {
        ProfileList copy(list);
        benchmark::DoNotOptimize(copy.Size());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(ListCopy)->Arg(8)->Arg(512);
} // namespace

BENCHMARK_MAIN();
