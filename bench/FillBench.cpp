// Filling one layer of a real part with every fill style: the recycling-symbol plate, sliced at mid height,
// its regions filled with a 0.4 bead at 50 % overlap (75 % at most) and at 0 and 45 degrees.
#include "Baskel/Params/ControllerParams.h"
#include "Baskel/Strategies/Fill/FillLineEnt.h"
#include "Baskel/Strategies/Fill/FillLineLinkingStrategy.h"
#include "Baskel/Strategies/Fill/FillLineMaker.h"
#include "Baskel/Strategies/Fill/FillRowCrossings.h"
#include "Baskel/Strategies/Fill/FillToolpath.h"
#include "Baskel/Strategies/Fill/FillToolpathParams.h"
#include "Baskel/Strategies/SeedGeometry.h"
#include "Baskel/Toolpath/TpSection.h"
#include "Slicer/Slicer.h"
#include "Tivu/ProfileRowIndex.h"
#include "Tivu/Surface.h"
#include "platform/win/WideText.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iostream>
#include <numbers>
#include <random>
#include <optional>
#include <sstream>
#include <stdexcept>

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

class BenchFillParams : public FillToolpathParams
{
public:
    BenchFillParams() : BridgeableParams(true), FillToolpathParams(true, s_controller)
    {
        m_bead.width = 0.4;
        sparseFillSpacing = 1.2;
        SetFilletRadiusPercent(30.0, false);
    }
    ControllerParams const& GetcFillProcessParams() const override { return s_controller; }
    ControllerParams& GetFillProcessParams() override { return s_controller; }
    ControllerParams const& GetcBridgeProcessParams() const override { return s_controller; }
    ControllerParams& GetBridgeProcessParams() override { return s_controller; }

private:
    static inline BenchController s_controller;
};

class BenchFill : public FillToolpath
{
public:
    using FillToolpath::FillToolpath;
    std::shared_ptr<TpSection> GenerateToolpathInstructions() override { return m_toolpath; }
    std::shared_ptr<Toolpath> Clone() override { return std::make_shared<BenchFill>(*this); }
    bool CanFillRegion(Surface2DSeedGeometry const&) override { return true; }
};

// The regions of a model's section, sliced once.
std::vector<Surface> SlicedRegions(char const* model, double z)
{
    std::ostringstream quiet;
    std::streambuf* old = std::cout.rdbuf(quiet.rdbuf());
    Slicer slicer(0.01, 0.4, false, nullptr, true, false);
    std::wstring const path = winstub::Utf8ToWide(std::string(ORVEX_BENCH_DATA) + "/" + model);
    bool const ok = slicer.sliceModelAtZ(path, 0.2, VectorEnt::Matrix3::Identity(), VectorEnt(), z, nullptr);
    std::cout.rdbuf(old);
    auto const slices = slicer.getSlices();
    if (!ok || slices.empty())
        throw std::runtime_error("the model did not slice");
    return GetSurfacesFromProfiles(slices.front(), false);
}

// The regions of the plate's section at mid height.
std::vector<Surface> const& Layer()
{
    static std::vector<Surface> const regions = SlicedRegions("PLA_recycling_symbol.stl", 0.7);
    return regions;
}

// The bunny's body a third of the way up: one region of some 110 rows a bead apart.
std::vector<Surface> const& BunnyLayer()
{
    static std::vector<Surface> const regions = SlicedRegions("bunny.stl", 35.0);
    return regions;
}

void FillLayer(benchmark::State& state)
{
    std::vector<Surface> const& regions = Layer();
    BenchFillParams params;
    params.SetStyle(static_cast<FillStyle>(state.range(0)));
    double const angle = static_cast<double>(state.range(1)) * std::numbers::pi / 180.0;
    std::vector<std::shared_ptr<Surface2DSeedGeometry>> seeds;
    for (Surface const& region : regions)
        seeds.push_back(std::make_shared<Surface2DSeedGeometry>(region));
    int64_t passes = 0, entities = 0;
    double length = 0.0;
    for (auto _ : state)
    {
        passes = entities = 0;
        length = 0.0;
        for (auto const& seed : seeds)
        {
            BenchFill fill(params, angle, 0.001, ProfileList(), false);
            fill.MakeBeadPaths(*seed);
            for (auto const& pass : *fill.GetToolpathGeometry())
            {
                ++passes;
                entities += pass->Size();
                length += pass->GetLength();
            }
        }
        benchmark::DoNotOptimize(length);
    }
    state.SetLabel(winstub::WideToUtf8(FillStyleWord(params.Style())));
    state.counters["regions"] = static_cast<double>(regions.size());
    state.counters["passes"] = static_cast<double>(passes);
    state.counters["entities"] = static_cast<double>(entities);
    state.counters["lengthMM"] = length;
}

// The rows of the regions' placement areas (bead 0.4) a bead apart: range(0) 0 clips each row by the area,
// the simpler way; 1 takes the rows' crossings with the area's edges, as the fill makes them.
void FillRows(benchmark::State& state)
{
    std::vector<ProfileList> areas;
    for (Surface const& region : Layer())
    {
        ProfileList boundary;
        boundary.Add(region.m_outerProfile);
        for (Profile const& inner : region.m_innerProfiles)
            boundary.Add(inner);
        ConstantOverlapFillLineMaker const maker(false, boundary, ProfileList(), 0.0, 0.2, 0.16, 0.4, 0.4, 0.001,
                                                 false);
        areas.push_back(maker.GetFillLinePlacementArea());
    }
    bool const clipping = state.range(0) == 0;
    std::vector<std::pair<double, double>> pieces;
    int64_t count = 0, rowCount = 0;
    for (auto _ : state)
    {
        count = rowCount = 0;
        for (ProfileList const& area : areas)
        {
            double const from = area.XMin() - 1.0, to = area.XMax() + 1.0;
            FillRowCrossings rows(area);
            for (double y = area.YMin(); y <= area.YMax(); y += 0.4)
            {
                ++rowCount;
                if (clipping)
                {
                    ProfileList subject;
                    Profile row;
                    row.Add(LineEnt(VectorEnt(from, y, 0.0), VectorEnt(to, y, 0.0), 6, 1111));
                    subject.Add(row);
                    count += subject.BooleanOp(ClipperLib::ctIntersection, area, false, false,
                                               ClipperLib::pftEvenOdd)
                                 .Size();
                }
                else
                {
                    rows.Pieces(y, from, to, pieces);
                    count += static_cast<int64_t>(pieces.size());
                }
            }
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetLabel(clipping ? "clipping each row" : "crossings");
    state.counters["rows"] = static_cast<double>(rowCount);
    state.counters["pieces"] = static_cast<double>(count);
}
// The overlap splitting of every fill line of the regions (bead 0.4) against the lines laid before it, in row
// order, rows half a bead apart: range(0) 0 hands each split a copy of the lines laid so far, the simpler
// way; 1 hands it the list itself; 2 the lines laid with their heights in order, as the linking does, so that
// only the lines near each line are compared. range(1): 0 the plate's six regions, 1 the bunny's body.
void SplitByOverlap(benchmark::State& state)
{
    std::vector<std::vector<FillLineEnt>> regions;
    for (Surface const& region : state.range(1) == 1 ? BunnyLayer() : Layer())
    {
        ProfileList boundary;
        boundary.Add(region.m_outerProfile);
        for (Profile const& inner : region.m_innerProfiles)
            boundary.Add(inner);
        ConstantOverlapFillLineMaker maker(false, boundary, ProfileList(), 0.0, 0.2, 0.16, 0.4, 0.4, 0.001, false);
        double lo = 0.0, hi = 0.0;
        maker.CalculateYLimits(lo, hi);
        regions.push_back(maker.MakeLines(lo, hi, 0.2));
    }
    int64_t const way = state.range(0);
    AscendingOneWayStrategy const strategy(0.4);
    int64_t lines = 0, stretches = 0;
    std::vector<FillLineEnt> deposited;
    for (auto _ : state)
    {
        lines = stretches = 0;
        for (std::vector<FillLineEnt> const& region : regions)
        {
            deposited.clear();
            LaidFillLines laid;
            for (FillLineEnt const& line : region)
            {
                Profile const split =
                    way == 0 ? strategy.SplitFillLineByOverlap(line, std::vector<FillLineEnt>(deposited), 0.4)
                    : way == 1 ? strategy.SplitFillLineByOverlap(line, deposited, 0.4)
                               : strategy.SplitFillLineByOverlap(line, laid, 0.4);
                stretches += split.Size();
                if (way == 2)
                    laid.Add(line);
                else
                    deposited.push_back(line);
                ++lines;
            }
        }
        benchmark::DoNotOptimize(stretches);
    }
    state.SetLabel(way == 0   ? "a copy of the lines laid"
                   : way == 1 ? "the lines laid"
                              : "the lines laid, by height");
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["stretches"] = static_cast<double>(stretches);
}

// Rows a fifth of a millimetre apart across every region met with the region's outlines, as the fill meets
// its rows with the side-overlap boundary and its test bridges with the earlier coverage: range(0) 0 meets
// each row with every outline (Profile::Intersect), the simpler way; 1 through a ProfileRowIndex of the
// outlines, made once per region as the fill makes it.
void RowsAgainstOutlines(benchmark::State& state)
{
    std::vector<ProfileList> outlines;
    for (Surface const& region : Layer())
        outlines.push_back(region.AsProfileList());
    bool const banded = state.range(0) == 1;
    IntersectionPointList points;
    int64_t rows = 0, found = 0;
    for (auto _ : state)
    {
        rows = found = 0;
        for (ProfileList const& list : outlines)
        {
            std::optional<ProfileRowIndex> index;
            if (banded)
                index.emplace(list);
            for (double y = list.YMin(); y <= list.YMax(); y += 0.2)
            {
                ++rows;
                LineEnt const row(VectorEnt(list.XMin() - 1.0, y, 0.0), VectorEnt(list.XMax() + 1.0, y, 0.0),
                                  6, 1111);
                for (std::size_t i = 0; i < static_cast<std::size_t>(list.Size()); ++i)
                {
                    if (banded)
                        index->Intersect(i, row, points, false);
                    else
                        list[static_cast<int64_t>(i)]->Intersect(row, points, false);
                    found += points.size();
                }
            }
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(banded ? "by bands of y" : "every outline line");
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["points"] = static_cast<double>(found);
}

// A filled region's coverage, the union of its own and its remaining areas' (bead 0.4, passes half a bead
// apart): range(0) 0 unites the coverage with every remaining area, the simpler way; 1 as the region reads
// it, passing over the areas that cover nothing once a union gives back what it was given.
void RegionCoverage(benchmark::State& state)
{
    BenchFillParams params;
    params.SetStyle(FillStyle::LocalZZ);
    std::vector<std::shared_ptr<Surface2DSeedGeometry>> seeds;
    for (Surface const& region : Layer())
    {
        auto seed = std::make_shared<Surface2DSeedGeometry>(region);
        seed->AddToolpathStrategy(std::make_shared<BenchFill>(params, 0.0, 0.001, ProfileList(), false));
        seed->GetRemainingSurfaceAreas();
        seeds.push_back(seed);
    }
    bool const settling = state.range(0) == 1;
    int64_t areas = 0, profiles = 0, entities = 0;
    for (auto _ : state)
    {
        areas = profiles = entities = 0;
        for (auto const& seed : seeds)
        {
            ProfileList coverage;
            if (settling)
                coverage = seed->GetMaterialCoverage();
            else
            {
                coverage = seed->SeedGeometry::GetMaterialCoverage();
                for (auto const& area : seed->GetRemainingSurfaceAreas())
                    coverage = coverage.BooleanOp(ClipperLib::ctUnion, area->GetMaterialCoverage(), true,
                                                  false, ClipperLib::pftEvenOdd);
            }
            areas += static_cast<int64_t>(seed->GetRemainingSurfaceAreas().size());
            profiles += coverage.Size();
            for (auto const& profile : coverage)
                entities += profile->Size();
        }
        benchmark::DoNotOptimize(entities);
    }
    state.SetLabel(settling ? "until the union settles" : "every remaining area");
    state.counters["areas"] = static_cast<double>(areas);
    state.counters["profiles"] = static_cast<double>(profiles);
    state.counters["entities"] = static_cast<double>(entities);
}
// Telling a pass's entities apart, as the linking and the fill's instructions do for every entity: the
// bridge entities among fill lines (one bridge line and two arcs to twenty fill stretches, shuffled), by
// dynamic_cast (range(0) 0, the simpler way) or by the exact class (1).
void FillEntityKinds(benchmark::State& state)
{
    std::vector<std::shared_ptr<ProfileEnt>> entities;
    LineEnt const line(VectorEnt(0, 0, 0), VectorEnt(10, 0, 0), 0, 0);
    for (int i = 0; i < 23000; ++i)
    {
        int const kind = i % 23;
        if (kind < 20)
            entities.push_back(std::make_shared<FillLineEnt>(line));
        else if (kind == 20)
            entities.push_back(std::make_shared<BridgeLineEnt>(line));
        else
            entities.push_back(std::make_shared<BridgeArcEnt>(
                ArcEnt(1.0, VectorEnt(0, 0, 0), 0.0, std::numbers::pi / 2)));
    }
    std::shuffle(entities.begin(), entities.end(), std::mt19937(87));
    bool const exact = state.range(0) == 1;
    std::size_t bridges = 0;
    for (auto _ : state)
    {
        bridges = 0;
        for (auto const& entity : entities)
        {
            ProfileEnt* const e = entity.get();
            if (exact ? FillEntityAs<BridgeLineEnt>(e) != nullptr : dynamic_cast<BridgeLineEnt*>(e) != nullptr)
                ++bridges;
            else if (exact ? FillEntityAs<BridgeArcEnt>(e) != nullptr : dynamic_cast<BridgeArcEnt*>(e) != nullptr)
                ++bridges;
        }
        benchmark::DoNotOptimize(bridges);
    }
    state.SetLabel(exact ? "exact class" : "dynamic_cast");
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(entities.size()));
    state.counters["bridges"] = static_cast<double>(bridges);
}
} // namespace

BENCHMARK(FillEntityKinds)->ArgName("exact")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(RowsAgainstOutlines)->ArgName("banded")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(RegionCoverage)->ArgName("settling")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SplitByOverlap)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"way", "bunny"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FillRows)->ArgName("crossings")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(FillLayer)
    ->ArgsProduct({{0, 1, 2, 3, 5, 7}, {0, 45}})
    ->ArgNames({"style", "deg"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
