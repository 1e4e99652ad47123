// The operation library's radial and spine slicing of a host mesh, as an operation's regeneration calls them:
// the bundled torus (bench/data, 3 072 facets, 5.66 high, around the z axis) sliced radially into coaxial
// shells, timed a shell; and spine slicing of the same torus along a straight spine across it at two station
// counts, timed a station (it should stay flat: one spine slicer a station). Beside the spine rows, the planar
// slicing of the same operation at the same layer height, the simpler way to cut the same mesh into as many
// sections.
//   SliceableBench --benchmark_filter='BM_RadialTorus'
//   SliceableBench --benchmark_filter='BM_SpineTorus/h1000:500'
#include "Baskel/BaskelGlobals.h"
#include "Baskel/Engines/SpineGuide.h"
#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/slicing/Sliceable.h"
#include "Tivu/LineEnt.h"
#include "platform/host/app/MeshImport.h"
#include "platform/host/sdk/Chains.h"
#include "platform/host/sdk/Host.h"
#include "platform/host/sdk/Solids.h"
#include "platform/win/HostFolders.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

namespace
{
using Clock = std::chrono::steady_clock;

class BenchSliceable : public Sliceable
{
public:
    BenchSliceable(QUORPlanarSliceEngineParams& params, SlicerParams& settings)
        : Sliceable(settings, params.Metric(), params.LayerHeight(), params.BuildPlane(), params.Origin())
    {
    }
};

bool ReadTorus(std::vector<STLFacet>& facets)
{
    std::wstring error;
    g_endTivuToolpathProcessing = false;
    return ImportStlMesh(std::filesystem::path(ORVEX_BENCH_DATA "/torus.stl").wstring(), facets, error);
}

// A fresh host holding the facets as one mesh entity, in a data folder of its own.
class SliceHost
{
public:
    explicit SliceHost(std::vector<STLFacet> const& facets)
    {
        std::random_device seed;
        m_folder = std::filesystem::temp_directory_path() / ("sliceable-bench-" + std::to_string(seed()));
        std::filesystem::create_directories(m_folder);
        hostsdk::ResetHost();
        winstub::SetHostDataFolder((m_folder / "").wstring());
        hostsdk::Triangles corners;
        corners.reserve(facets.size() * 3);
        for (STLFacet const& f : facets)
            for (int i = 0; i < 3; ++i)
                corners.push_back(P3D{f.getV(i).getX(), f.getV(i).getY(), f.getV(i).getZ()});
        m_mesh = hostsdk::AddMesh(std::move(corners));
    }
    ~SliceHost()
    {
        hostsdk::ResetHost();
        winstub::SetHostDataFolder(L"");
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    int32_t Mesh() const { return m_mesh; }

private:
    std::filesystem::path m_folder;
    int32_t m_mesh = 0;
};

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// range(0): shell spacing in 1/1000 mm.
void BM_RadialTorus(benchmark::State& state)
{
    std::vector<STLFacet> facets;
    if (!ReadTorus(facets))
    {
        state.SkipWithError("the bundled torus could not be read");
        return;
    }
    SliceHost const host(facets);
    QUORPlanarSliceEngineParams params(true);
    params.SetLayerHeight(static_cast<double>(state.range(0)) / 1000.0);
    SlicerParams settings(true, true);
    std::size_t shells = 0;
    double total = 0.0;
    for (auto _ : state)
    {
        MCAMOp op(MCAMOp::OperationInfo{}, params);
        const_cast<operation&>(op.Operation()).strategy = 1;
        op.SelectedEntities().AddEntId(host.Mesh(), GeometryPurposePart);
        BenchSliceable slicer(params, settings);
        auto const start = Clock::now();
        SliceList const slices = slicer.SliceThePartRadially(op, false);
        double const ms = Ms(Clock::now() - start);
        total += ms;
        state.SetIterationTime(ms / 1000.0);
        shells = slices ? slices->size() : 0;
        benchmark::DoNotOptimize(slices);
    }
    state.counters["shells"] = static_cast<double>(shells);
    state.counters["ms_per_shell"] =
        shells ? total / static_cast<double>(state.iterations()) / static_cast<double>(shells) : 0.0;
}
// Only the slicing call is timed (the operation and its chains are made anew each iteration).
BENCHMARK(BM_RadialTorus)->ArgName("h1000")->Arg(1000)->Arg(500)->Unit(benchmark::kMillisecond)->UseManualTime();

// A straight spine along x across the torus at mid height, through its tube on both sides; range(0): the
// layer height (station spacing) in 1/1000 mm. range(1) 1 slices planar at the same height instead.
void BM_SpineTorus(benchmark::State& state)
{
    std::vector<STLFacet> facets;
    if (!ReadTorus(facets))
    {
        state.SkipWithError("the bundled torus could not be read");
        return;
    }
    SliceHost const host(facets);
    QUORPlanarSliceEngineParams params(true);
    params.SetLayerHeight(static_cast<double>(state.range(0)) / 1000.0);
    SlicerParams settings(true, true);
    bool const planar = state.range(1) != 0;
    VectorEnt const from(-14.0, 0.0, 2.83);
    VectorEnt const to(14.0, 0.0, 2.83);
    std::size_t sections = 0;
    double total = 0.0;
    for (auto _ : state)
    {
        MCAMOp op(MCAMOp::OperationInfo{}, params);
        const_cast<operation&>(op.Operation()).strategy = 1;
        op.SelectedEntities().AddEntId(host.Mesh(), GeometryPurposePart);
        int32_t const line = hostsdk::AddLine(P3D{from.x, from.y, from.z}, P3D{to.x, to.y, to.z});
        hostsdk::AttachChain(static_cast<int32_t>(op.OperationId()), 1, {line});
        Profile spineProfile;
        spineProfile.Add(std::make_shared<LineEnt>(from, to, 10, 1));
        SpineGuide const spine(spineProfile, VectorEnt(0, 0, 1));
        BenchSliceable slicer(params, settings);
        auto const start = Clock::now();
        SliceList const slices = planar ? slicer.SliceOperationGeo(op, GeometryPurposePart, false)
                                        : slicer.SliceOperationGeo(op, spine, GeometryPurposePart, false);
        double const ms = Ms(Clock::now() - start);
        total += ms;
        state.SetIterationTime(ms / 1000.0);
        sections = slices ? slices->size() : 0;
        benchmark::DoNotOptimize(slices);
    }
    state.counters["sections"] = static_cast<double>(sections);
    state.counters["ms_per_section"] =
        sections ? total / static_cast<double>(state.iterations()) / static_cast<double>(sections) : 0.0;
}
BENCHMARK(BM_SpineTorus)
    ->ArgNames({"h1000", "planar"})
    ->Args({1000, 0})
    ->Args({250, 0})
    ->Args({1000, 1})
    ->Args({250, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
} // namespace

BENCHMARK_MAIN();
