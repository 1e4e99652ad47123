// A whole regeneration of a planar-slice operation over a host mesh, as the host runs it: the mesh entity
// tessellated into facets in memory, sliced, the large-format planar-slice engine, the report and the NCI
// records of the operation, timed stage by stage. On the largest bundled model (the torus of bench/data,
// 3 072 facets, 5.66 high) at two layer heights, and on tori made by the benchmark with 2 400 to 153 600
// facets at one layer height. Beside it, the same geometry sliced the way that writes an STL file first and
// slices from the file (`file_road_ms`), against the in-memory tessellation and slicing of the same run.
//   RegenBench --benchmark_filter='BM_RegenBundled/h1000:200'
//   RegenBench --benchmark_filter='BM_RegenTorus/around:240/tube:80'
#include "Baskel/BaskelGlobals.h"
#include "Baskel/QUORCore/Engines/QUORPlanarSliceEngine.h"
#include "Baskel/QUORCore/Engines/QUORSeamGeometry.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "Dravin/DravinGeneric/operation/OperationKinds.h"
#include "Dravin/DravinGeneric/operation/OperationLog.h"
#include "MCTivu/HostDatabase.h"
#include "bench/TorusMesh.h"
#include "platform/host/app/MeshImport.h"
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Host.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Nci.h"
#include "platform/host/sdk/Operations.h"
#include "platform/host/sdk/Solids.h"
#include "platform/win/HostFolders.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>

namespace
{
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct StageTimes
{
    double tessellation = 0.0;
    double slicingAndTessellation = 0.0;
    double engine = 0.0;
    double nci = 0.0;
    double fileRoad = 0.0;
    std::size_t facets = 0;
    std::size_t layers = 0;
};

// The engine of the road, timed in its geometry and instruction steps.
class TimedPlanarSliceEngine : public QUORPlanarSliceEngine
{
public:
    template <class... Args>
    TimedPlanarSliceEngine(StageTimes& times, Args&&... args)
        : QUORPlanarSliceEngine(std::forward<Args>(args)...), m_times(times)
    {
    }
    bool MakeToolpathGeometry() override
    {
        auto const start = Clock::now();
        bool const made = QUORPlanarSliceEngine::MakeToolpathGeometry();
        m_times.engine += Ms(Clock::now() - start);
        return made;
    }
    LayerList GenerateToolpathInstructions() override
    {
        auto const start = Clock::now();
        LayerList layers = QUORPlanarSliceEngine::GenerateToolpathInstructions();
        m_times.engine += Ms(Clock::now() - start);
        m_times.layers = layers.size();
        return layers;
    }

private:
    StageTimes& m_times;
};

class BenchPlanarSliceOperation : public PlanarSliceOperation
{
public:
    BenchPlanarSliceOperation(QUORPlanarSliceEngineParams& params, StageTimes& times)
        : PlanarSliceOperation(params), m_quorParams(params), m_times(times)
    {
        m_opInfo.name = L"Regeneration benchmark";
        m_opInfo.ownerName = L"RegenBench";
        m_opInfo.process = 3;
        m_opInfo.strategy = 1;
    }
    bool SelectEntities(GeometryPurpose purpose) override
    {
        std::vector<DB_LIST_ENT*> meshes;
        DB_LIST_ENT* entry = nullptr;
        ent e;
        for (bool first = true; get_raw_ent(first, &entry, e, 0x100000, 0); first = false)
            meshes.push_back(entry);
        HostBinding().SelectedEntities().AddEntities(meshes, purpose);
        return !meshes.empty();
    }
    bool RunGUI() override { return true; }
    void GetToolpathEngine() override
    {
        GeometryPurpose const part = static_cast<GeometryPurpose>(0);
        {
            std::vector<STLFacet> facets;
            auto const start = Clock::now();
            GenerateOperationSTL(*m_mcOp, m_quorParams, part, &facets, false, false);
            m_times.tessellation = Ms(Clock::now() - start);
            m_times.facets = facets.size();
        }
        auto const start = Clock::now();
        SliceList const slices = SliceOperationGeo(*m_mcOp, part, false);
        m_times.slicingAndTessellation = Ms(Clock::now() - start);
        if (!slices || slices->empty())
            return;
        double const chordTol = m_quorParams.ChordTol();
        double const height = m_quorParams.LayerHeight();
        QUORSeamGeometry const seams({}, chordTol, 0, m_quorParams.GetNumTopLayers(), height, slices->front().m_z,
                                     slices->back().m_z);
        PullBackSuppressVolumes const volumes({}, chordTol, 0, m_quorParams.GetNumTopLayers(), height,
                                              slices->front().m_z, slices->back().m_z);
        m_engine = std::make_shared<TimedPlanarSliceEngine>(
            m_times, m_quorParams, *slices, std::vector<ProfileList>(), std::vector<ProfileList>(), seams,
            ProfileList(), volumes, std::make_shared<std::vector<Slice>>(), static_cast<int>(m_mcOp->OperationId()));
    }

    // The road through a file: the facets written as an STL file and sliced from it.
    void FileRoad()
    {
        auto const start = Clock::now();
        std::vector<STLFacet> written;
        std::wstring const path =
            GenerateOperationSTL(*m_mcOp, m_quorParams, static_cast<GeometryPurpose>(0), &written, true, false);
        SliceTheModel(path, m_quorParams, static_cast<GeometryPurpose>(0), nullptr);
        m_times.fileRoad = Ms(Clock::now() - start);
    }

private:
    QUORPlanarSliceEngineParams& m_quorParams;
    StageTimes& m_times;
};

void SetBead(QUORPlanarSliceEngineParams& params, double bead)
{
    for (ToolpathParams* pass : {static_cast<ToolpathParams*>(&params.GetBoundaryParams()),
                                 static_cast<ToolpathParams*>(&params.GetFillParams())})
    {
        pass->Bead().width = bead;
        pass->Bead().minWidth = std::min(pass->Bead().minWidth, bead);
        pass->SetMinimumPassLength(std::min(pass->MinimumPassLength(), bead));
    }
    params.GetFillParams().SetDoToolpath(true);
}

// One regeneration of an operation over a mesh of the facets, on a fresh host.
void RunRegen(benchmark::State& state, std::vector<STLFacet> const& model, double layerHeight, double bead)
{
    std::random_device seed;
    std::filesystem::path const folder =
        std::filesystem::temp_directory_path() / ("regen-bench-" + std::to_string(seed()));
    std::filesystem::create_directories(folder);
    StageTimes times;
    double writeStart = 0.0;
    double writeEnd = 0.0;
    auto const origin = Clock::now();
    for (auto _ : state)
    {
        state.PauseTiming();
        hostsdk::ResetHost();
        winstub::SetHostDataFolder((folder / "").wstring());
        hostsdk::Triangles corners;
        corners.reserve(model.size() * 3);
        for (STLFacet const& f : model)
            for (int i = 0; i < 3; ++i)
                corners.push_back(P3D{f.getV(i).getX(), f.getV(i).getY(), f.getV(i).getZ()});
        hostsdk::AddMesh(std::move(corners));
        QUORPlanarSliceEngineParams params(true);
        params.SetLayerHeight(layerHeight);
        SetBead(params, bead);
        times = StageTimes{};
        int32_t opId = 0;
        {
            BenchPlanarSliceOperation create(params, times);
            create.Create();
            opId = create.Binding() ? static_cast<int32_t>(create.Binding()->OperationId()) : 0;
        }
        cur_op = *Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(opId);
        hostsdk::BeginRun(opId);
        hostsdk::SetHostCallListener([&](hostsdk::HostCall const& call) {
            if (call.name == L"UpdateStatusBarText" && call.text == L"\n Writing nci instructions to operation.")
                writeStart = Ms(Clock::now() - origin);
        });
        DravinGeneric::SetLogListener([&](std::wstring const& text, int) {
            if (text == L"Writing NCI to operation.")
                writeEnd = Ms(Clock::now() - origin);
        });
        BenchPlanarSliceOperation op(params, times);
        state.ResumeTiming();

        op.Regen();

        state.PauseTiming();
        times.nci = writeEnd > writeStart ? writeEnd - writeStart : 0.0;
        op.FileRoad();
        hostsdk::SetHostCallListener({});
        DravinGeneric::SetLogListener({});
        g_endTivuToolpathProcessing = false;
        state.ResumeTiming();
    }
    state.counters["facets"] = static_cast<double>(times.facets);
    state.counters["layers"] = static_cast<double>(times.layers);
    state.counters["tessellation_ms"] = times.tessellation;
    state.counters["slicing_ms"] = times.slicingAndTessellation - times.tessellation;
    state.counters["engine_ms"] = times.engine;
    state.counters["nci_ms"] = times.nci;
    state.counters["file_road_ms"] = times.fileRoad;
    state.counters["in_memory_ms"] = times.slicingAndTessellation;
    hostsdk::ResetHost();
    winstub::SetHostDataFolder(L"");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// range(0): layer height in 1/1000 of the model's unit; bead 1.
void BM_RegenBundled(benchmark::State& state)
{
    std::vector<STLFacet> facets;
    std::wstring error;
    // The import stops on the cancel flag, which every operation leaves set when it ends.
    g_endTivuToolpathProcessing = false;
    if (!ImportStlMesh(std::filesystem::path(ORVEX_BENCH_DATA "/torus.stl").wstring(), facets, error))
    {
        state.SkipWithError("the bundled torus could not be read");
        return;
    }
    RunRegen(state, facets, static_cast<double>(state.range(0)) / 1000.0, 1.0);
}
BENCHMARK(BM_RegenBundled)->ArgName("h1000")->Arg(200)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

// range(0), range(1): quads around and across the tube (2 facets a quad), layer 1.0, bead 2.
void BM_RegenTorus(benchmark::State& state)
{
    RunRegen(state, Torus(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))), 1.0, 2.0);
}
BENCHMARK(BM_RegenTorus)
    ->ArgNames({"around", "tube"})
    ->Args({60, 20})
    ->Args({240, 80})
    ->Args({480, 160})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
} // namespace

BENCHMARK_MAIN();
