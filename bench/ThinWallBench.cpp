// Thin-wall bead paths for every region of every layer of a real part: the thin recycling symbol sliced at
// 0.2. The slicing and the regions are made once; each iteration runs the thin-wall strategy on all regions,
// as the planar-slice engine does, with one shared list of path ends. And the walk of a growing graph: a
// lattice of thin walls between k x k square holes, whose graph has about 2k(k+1) edges; the walk's time per
// edge stays flat as k grows, while asking the edge list itself for a node's free edges grows with the graph.
// And the crossing splits of a mesh of k x k crossings, pair by pair beside the grid of candidates.
#include "Baskel/Params/ControllerParams.h"
#include "Baskel/Strategies/SeedGeometry.h"
#include "Baskel/Strategies/ThinWall/ThinWallGraph.h"
#include "Baskel/Strategies/ThinWall/ThinWallGraphNode.h"
#include "Baskel/Strategies/ThinWall/ThinWallSegments.h"
#include "Baskel/Strategies/ThinWall/ThinWallToolpath.h"
#include "Baskel/tests/PathOrderScan.h"
#include "Slicer/Slicer.h"
#include "Tivu/Intersector.h"
#include "Tivu/Surface.h"
#include "platform/win/WideText.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
class BenchController : public ControllerParams
{
public:
    BenchController() : ControllerParams(true, nullptr) {}
    BenchController(BenchController const&) = default;
    std::wstring AsString(ToolpathType, int, double) override { return L"bench"; }
    std::shared_ptr<ControllerParams> Clone() override { return std::make_shared<BenchController>(*this); }
};

class BenchThinWallToolpath : public ThinWallToolpath
{
public:
    using ThinWallToolpath::ThinWallToolpath;
    BenchThinWallToolpath(BenchThinWallToolpath const&) = default;
    std::shared_ptr<Toolpath> Clone() override { return std::make_shared<BenchThinWallToolpath>(*this); }
};

// Every region of every layer of a model of bench/data sliced at 0.2.
std::vector<Surface> SlicedRegions(char const* model)
{
    Slicer slicer(0.01, 0.4, false, nullptr, true, false);
    Slicer::Matrix3 const identity = Slicer::Matrix3::Identity();
    std::vector<Surface> all;
    std::wstring const path = winstub::Utf8ToWide(std::string(ORVEX_BENCH_DATA) + "/" + model);
    if (!slicer.sliceModel(path, 0.2, identity, VectorEnt(), true, 0, 0, MergeFromBoth, nullptr))
        return all;
    for (Slice const& layer : slicer.getLayers(0.001, 0.025, false))
    {
        std::vector<Surface> const surfaces = GetSurfacesFromProfiles(layer.m_profiles, false);
        all.insert(all.end(), surfaces.begin(), surfaces.end());
    }
    return all;
}

std::vector<Surface> const& Regions()
{
    static std::vector<Surface> const regions = SlicedRegions("PLA_recycling_symbol.stl");
    return regions;
}

// The thin-wall strategy on every region of a part sliced at 0.2, bead range(0) / 100.
void ThinWallOfRegions(benchmark::State& state, std::vector<Surface> const& regions)
{
    if (regions.empty())
    {
        state.SkipWithError("the model gave no regions");
        return;
    }
    BenchController controller;
    ThinWallToolpathParams params(true, controller);
    params.Bead().width = static_cast<double>(state.range(0)) / 100.0;
    params.m_zigZagThinWall = false;
    std::size_t paths = 0;
    for (auto _ : state)
    {
        ThinWallToolpath::PathEndNodes ends;
        paths = 0;
        for (Surface const& region : regions)
        {
            Surface2DSeedGeometry seed(region);
            auto strategy = std::make_shared<BenchThinWallToolpath>(params, ends, 0.01, 0.001);
            if (seed.AddToolpathStrategy(strategy))
                paths += static_cast<std::size_t>(strategy->GetBeadPaths()->Size());
        }
        benchmark::DoNotOptimize(paths);
    }
    state.counters["regions"] = static_cast<double>(regions.size());
    state.counters["paths"] = static_cast<double>(paths);
}

void BM_ThinWallRecyclingSymbol(benchmark::State& state)
{
    ThinWallOfRegions(state, Regions());
}

// The ring torus, whose walls are thin all round: its two sides of many short lines are matched pair by pair
// (MakeParallelSection), most pairs far apart.
void BM_ThinWallRingTorus(benchmark::State& state)
{
    static std::vector<Surface> const regions = SlicedRegions("torus.stl");
    ThinWallOfRegions(state, regions);
}

// The walls of a lattice: a square of k x k cells of pitch 3 with a square hole in each, 0.4 of wall between
// neighbouring holes and around them.
std::shared_ptr<ThinWallGraph::Profiles> LatticeWalls(int k)
{
    double const pitch = 3.0, wall = 0.4;
    auto square = [](double x0, double y0, double x1, double y1, bool clockwise)
    {
        std::vector<VectorEnt> corners{{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
        if (clockwise)
            std::reverse(corners.begin(), corners.end());
        auto p = std::make_shared<Profile>();
        for (std::size_t i = 0; i < corners.size(); ++i)
            p->Add(std::make_shared<LineEnt>(corners[i], corners[(i + 1) % corners.size()], 6, 1111));
        return p;
    };
    auto walls = std::make_shared<ThinWallGraph::Profiles>();
    walls->push_back(square(0, 0, k * pitch + wall, k * pitch + wall, false));
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j)
            walls->push_back(
                square(i * pitch + wall, j * pitch + wall, (i + 1) * pitch, (j + 1) * pitch, true));
    return walls;
}

// One lattice graph built as the thin-wall strategy builds it, at bead 0.45.
void BuildLatticeGraph(ThinWallGraph& graph)
{
    BenchController controller;
    ThinWallToolpathParams params(true, controller);
    double const bead = 0.45;
    double widest = 0.0;
    graph.BuildGraph(0.01 + bead * (2.0 - params.MaxOverlapRatio()), 0.01 + bead + 0.001,
                     params.MaxThinWallDeviation(), params.MaxStitchDistance(),
                     params.MaxIntersectionDistance(), bead, params.OverlapRatio(), false, widest);
}

// range(0): k. The graph's build alone (sections, repair steps, crossing splits), as the strategy makes it.
void BM_ThinWallLatticeGraph(benchmark::State& state)
{
    int const k = static_cast<int>(state.range(0));
    std::size_t edges = 0;
    for (auto _ : state)
    {
        ThinWallGraph graph(LatticeWalls(k), false, false, 0.001);
        BuildLatticeGraph(graph);
        edges = graph.GetGraphEdges() ? graph.GetGraphEdges()->size() : 0;
    }
    state.counters["edges"] = static_cast<double>(edges);
}

// range(0): k. The walk alone (ExtractBeadPaths); the graph is built outside the timing.
void BM_ThinWallLatticeWalk(benchmark::State& state)
{
    int const k = static_cast<int>(state.range(0));
    std::size_t edges = 0, paths = 0;
    double walked = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            ThinWallGraph graph(LatticeWalls(k), false, false, 0.001);
            BuildLatticeGraph(graph);
            edges = graph.GetGraphEdges() ? graph.GetGraphEdges()->size() : 0;
            ThinWallGraph::Nodes ends;
            state.ResumeTiming();
            auto const start = std::chrono::steady_clock::now();
            graph.ExtractBeadPaths(ends);
            walked += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            paths = graph.GetBeadPaths()->size();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["edges"] = static_cast<double>(edges);
    state.counters["paths"] = static_cast<double>(paths);
    state.counters["us_per_edge"] =
        edges ? walked * 1e6 / static_cast<double>(edges) / static_cast<double>(state.iterations()) : 0.0;
}

// range(0): k; range(1): 0 asks the edge list for every node's free edges, 1 asks the walk's index.
void BM_ThinWallFreeEdgeQueries(benchmark::State& state)
{
    int const k = static_cast<int>(state.range(0));
    ThinWallGraph graph(LatticeWalls(k), false, false, 0.001);
    BuildLatticeGraph(graph);
    if (!graph.GetGraphEdges())
    {
        state.SkipWithError("the lattice gave no graph");
        return;
    }
    ThinWallGraph::Edges const& edges = *graph.GetGraphEdges();
    auto const nodes = ThinWallGraph::GetNodes(edges);
    std::size_t free = 0;
    auto const start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        free = 0;
        if (state.range(1) == 0)
        {
            for (auto const& node : *nodes)
                free += ThinWallGraph::GetFreeEdgesAt(node, edges)->size();
        }
        else
        {
            ThinWallEdgeIndex const index(edges);
            for (auto const& node : *nodes)
                free += index.FreeEdgeCountAt(*node);
        }
        benchmark::DoNotOptimize(free);
    }
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["edges"] = static_cast<double>(edges.size());
    state.counters["ns_per_node"] = seconds * 1e9 / static_cast<double>(state.iterations()) /
                                    static_cast<double>(std::max<std::size_t>(nodes->size(), 1));
}
// range(0): paths, short strokes of 1 to 3 in random places and directions, about one to every 9 square
// units; range(1): 0 orders them by a pass over the remaining paths per step, 1 by the grid of starts.
void BM_ThinWallPathOrder(benchmark::State& state)
{
    std::size_t const n = static_cast<std::size_t>(state.range(0));
    std::mt19937 random(1);
    std::uniform_real_distribution<double> place(0.0, 3.0 * std::sqrt(static_cast<double>(n)));
    std::uniform_real_distribution<double> turn(0.0, 6.283185307179586), length(1.0, 3.0);
    ThinWallGraph::Profiles paths;
    for (std::size_t i = 0; i < n; ++i)
    {
        VectorEnt const from(place(random), place(random), 0.0);
        double const a = turn(random), l = length(random);
        auto p = std::make_shared<Profile>();
        p->Add(std::make_shared<LineEnt>(from, from + VectorEnt(l * std::cos(a), l * std::sin(a), 0.0), 6,
                                         1111));
        paths.push_back(p);
    }
    std::size_t ordered = 0;
    auto const start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        if (state.range(1) == 0)
            ordered = pathorderscan::OrderPathsByScan(paths).size();
        else
            ordered = OrderPathsByNearestStart(paths)->size();
        benchmark::DoNotOptimize(ordered);
    }
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["ns_per_path"] =
        seconds * 1e9 / static_cast<double>(state.iterations()) / static_cast<double>(n);
}
// A mesh of k wavy lines across and k up, 3 apart, each of 4k short entities whose directions all differ:
// k x k crossings, edges as the graph makes them (fresh end nodes).
ThinWallGraph::Edges CrossingMesh(int k)
{
    ThinWallGraph::Edges edges;
    double const pitch = 3.0, span = pitch * (k + 1);
    int const steps = 4 * k;
    for (int up = 0; up < 2; ++up)
        for (int i = 1; i <= k; ++i)
        {
            auto p = std::make_shared<Profile>();
            auto at = [&](int j)
            {
                double const along = span * j / steps, across = pitch * i + 0.2 * std::sin(0.7 * j + i);
                return up ? VectorEnt(across, along, 0.0) : VectorEnt(along, across, 0.0);
            };
            for (int j = 0; j < steps; ++j)
                p->Add(std::make_shared<LineEnt>(at(j), at(j + 1), 6, 1111));
            auto e = std::make_shared<ThinWallGraphEdge>(p, true, 0.45);
            ThinWallGraphEdge::SetStartNode(e, std::make_shared<ThinWallGraphNode>(p->StartPt()), true);
            ThinWallGraphEdge::SetEndNode(e, std::make_shared<ThinWallGraphNode>(p->EndPt()), true);
            edges.push_back(e);
        }
    return edges;
}

// range(0): k; range(1): 0 tries every pair pass after pass, 1 asks the grid of extents and directions.
void BM_ThinWallCrossingSplits(benchmark::State& state)
{
    int const k = static_cast<int>(state.range(0));
    std::size_t pieces = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            ThinWallGraphArena arena;
            ThinWallGraph::Edges const edges = CrossingMesh(k);
            state.ResumeTiming();
            pieces = state.range(1) == 0 ? ThinWallGraph::SplitAllCrossingEdgesByPairs(edges).size()
                                         : ThinWallGraph::SplitAllCrossingEdges(edges).size();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["pieces"] = static_cast<double>(pieces);
}
// The path ends of a part whose layers each add `ends` ends that no later node lies on (as on the small
// torus, whose list grows by about 1 500 a layer): each layer's two walks ask for each of their `nodes` nodes
// whether it lies on an end. range(0): layers; range(1): 0 puts the whole list in cells for every walk, as
// each walk once did, 1 keeps the ends in shared blocks that each layer adds to.
void BM_ThinWallPathEnds(benchmark::State& state)
{
    int const layers = static_cast<int>(state.range(0));
    std::size_t const ends = 1500, nodes = 800;
    std::mt19937 random(3);
    std::uniform_real_distribution<double> place(-15.0, 15.0);
    std::vector<std::vector<VectorEnt>> added(static_cast<std::size_t>(layers)), asked(added.size());
    for (std::size_t k = 0; k < added.size(); ++k)
    {
        for (std::size_t i = 0; i < ends; ++i)
            added[k].push_back({place(random), place(random), 0.2 * static_cast<double>(k)});
        for (std::size_t i = 0; i < nodes; ++i)
            asked[k].push_back({place(random), place(random), 0.2 * static_cast<double>(k)});
    }
    std::size_t known = 0;
    for (auto _ : state)
    {
        known = 0;
        std::vector<VectorEnt> list;
        ThinWallEndPoints blocks;
        for (std::size_t k = 0; k < added.size(); ++k)
        {
            for (int walk = 0; walk < 2; ++walk)
            {
                if (state.range(1) == 0)
                {
                    ThinWallPointCells const cells(list);
                    for (VectorEnt const& p : asked[k])
                        known += cells.AnyNear(p) ? 1 : 0;
                }
                else
                {
                    for (VectorEnt const& p : asked[k])
                        known += blocks.AnyNearXY(p) ? 1 : 0;
                }
            }
            list.insert(list.end(), added[k].begin(), added[k].end());
            if (state.range(1) != 0)
                blocks.Add(added[k]);
        }
        benchmark::DoNotOptimize(known);
    }
    state.counters["known"] = static_cast<double>(known);
}

// Pairs of short random segments in a small area, as the repair steps and the crossing splits try them;
// range(0): 0 asks the segment query of every pair, 1 first passes over the pairs certainly apart.
void BM_ThinWallSegmentPairs(benchmark::State& state)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> place(0.0, 10.0), step(-1.0, 1.0);
    std::vector<LineEnt> lines;
    for (int i = 0; i < 400; ++i)
    {
        VectorEnt const a(place(random), place(random), 0.0);
        lines.emplace_back(a, a + VectorEnt(step(random), step(random), 0.0), 6, 1111);
    }
    Intersector intersector(1e-5);
    std::size_t met = 0;
    for (auto _ : state)
    {
        met = 0;
        for (std::size_t i = 0; i < lines.size(); ++i)
            for (std::size_t j = i + 1; j < lines.size(); ++j)
            {
                LineEnt const& a = lines[i];
                LineEnt const& b = lines[j];
                if (state.range(0) != 0 && SegmentsApartXY(a.StartPt(), a.EndPt(), b.StartPt(), b.EndPt()))
                    continue;
                intersector.Intersect(a, b, true, true);
                met += intersector.m_points.m_points.empty() ? 0 : 1;
            }
        benchmark::DoNotOptimize(met);
    }
    state.counters["met"] = static_cast<double>(met);
    state.counters["pairs"] = static_cast<double>(lines.size() * (lines.size() - 1) / 2);
}
} // namespace

BENCHMARK(BM_ThinWallPathEnds)
    ->ArgNames({"layers", "blocks"})
    ->ArgsProduct({{28, 112}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThinWallSegmentPairs)->ArgName("apart")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThinWallPathOrder)
    ->ArgNames({"paths", "grid"})
    ->ArgsProduct({{1000, 4000, 16000}, {0, 1}})
    ->Args({64000, 1})
    ->Args({256000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThinWallCrossingSplits)
    ->ArgNames({"k", "grid"})
    ->ArgsProduct({{4, 8, 16}, {0, 1}})
    ->Args({32, 1})
    ->Args({64, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThinWallLatticeGraph)->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ThinWallLatticeWalk)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Arg(32)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_ThinWallFreeEdgeQueries)
    ->ArgNames({"k", "index"})
    ->ArgsProduct({{8, 16, 32}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// Bead widths 0.6, 0.8 and 1.0: the symbol's walls count as thin from about 0.8 on.
BENCHMARK(BM_ThinWallRecyclingSymbol)->Arg(60)->Arg(80)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThinWallRingTorus)->Arg(45)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
