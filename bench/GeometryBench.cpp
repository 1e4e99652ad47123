// Intersector queries and arc linearisation: the inner loops of profile intersection, fills and offsets.
#include "Tivu/ArcEnt.h"
#include "Tivu/Intersector.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{

// The generator has a fixed seed, so every run measures the same lines. Without `flat`, z stays
// within 1e-5 of zero (100 * 1e-7), the same size as the tolerance the intersector is given. Those
// extra draws also shift the sequence, so the flat and 3D sets differ in x and y too.
std::vector<LineEnt> RandomLines(std::size_t count, bool flat)
{
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(-100.0, 100.0);
    std::vector<LineEnt> lines;
    lines.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        VectorEnt a(u(rng), u(rng), flat ? 0.0 : u(rng) * 1e-7);
        VectorEnt b(u(rng), u(rng), flat ? 0.0 : u(rng) * 1e-7);
        lines.emplace_back(a, b, 10, 1);
    }
    return lines;
}

void LineLine(benchmark::State& state, bool bounded, bool xyOnly)
{
    std::vector<LineEnt> lines = RandomLines(1024, xyOnly);
    Intersector intersector(1e-5);
    std::size_t i = 0;
    int64_t hits = 0;
    for (auto _ : state)
    {
        // The mask wraps the index and works only while the count is a power of two. The partner
        // steps by 7, which is odd, so 1024 queries use each line once on either side: 0 meets 3,
        // 1 meets 10, 146 meets 1. The difference 6i + 3 is odd, so a line is never paired with
        // itself.
        intersector.Intersect(lines[i & 1023], lines[(i * 7 + 3) & 1023], bounded, xyOnly);
        hits += intersector.m_points.size();
        ++i;
    }
    // Using the sum keeps the compiler from dropping the point counts as dead work.
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}

void BM_IntersectLinesXYBounded(benchmark::State& state)
{
    LineLine(state, true, true);
}
BENCHMARK(BM_IntersectLinesXYBounded);

void BM_IntersectLinesXYUnbounded(benchmark::State& state)
{
    LineLine(state, false, true);
}
BENCHMARK(BM_IntersectLinesXYUnbounded);

void BM_IntersectLines3D(benchmark::State& state)
{
    LineLine(state, true, false);
}
BENCHMARK(BM_IntersectLines3D);

void BM_IntersectLineArc(benchmark::State& state)
{
    std::vector<LineEnt> lines = RandomLines(1024, true);
    ArcEnt arc;
    // The last argument is the sweep in radians, so this arc turns about 258 degrees. It lies
    // inside the square the lines are drawn from.
    arc.Set(60.0, VectorEnt(5, -3, 0), 0.4, 4.5);
    Intersector intersector(1e-5);
    std::size_t i = 0;
    int64_t hits = 0;
    for (auto _ : state)
    {
        intersector.Intersect(lines[i & 1023], arc, true, true);
        hits += intersector.m_points.size();
        ++i;
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IntersectLineArc);

// Points of a half circle of radius 50 at chord tolerances from 1e-2 down to 1e-5.
void BM_ArcLinearise(benchmark::State& state)
{
    ArcEnt arc;
    arc.Set(50.0, VectorEnt(1, 2, 3), 0.25, TivuNum::Pi);
    // The argument is the negative exponent: 2 gives 0.01 and 5 gives 0.00001.
    double const tol = std::pow(10.0, -static_cast<double>(state.range(0)));
    PointList points;
    for (auto _ : state)
    {
        arc.Linearise(tol, points);
        benchmark::DoNotOptimize(points.Points().data());
    }
    state.counters["points"] = static_cast<double>(points.Size());
    // An item here is a point, not a call, so rates at different tolerances compare the cost per
    // point. The count comes from the last pass, as the same arc and tolerance are used each time.
    state.SetItemsProcessed(state.iterations() * points.Size());
}
BENCHMARK(BM_ArcLinearise)->DenseRange(2, 5);

void BM_ArcLineariseToLines(benchmark::State& state)
{
    ArcEnt arc;
    // A full turn, where the benchmark above takes half of one.
    arc.Set(50.0, VectorEnt(1, 2, 3), 0.0, TivuNum::TwoPi);
    double const tol = std::pow(10.0, -static_cast<double>(state.range(0)));
    std::vector<std::shared_ptr<ProfileEnt>> lines;
    for (auto _ : state)
    {
        arc.LineariseToLines(tol, lines, false, false);
        benchmark::DoNotOptimize(lines.data());
    }
    state.counters["lines"] = static_cast<double>(lines.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_ArcLineariseToLines)->DenseRange(2, 4);

} // namespace

BENCHMARK_MAIN();
