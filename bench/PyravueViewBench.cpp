// One frame of the build view off screen: all beads in one instanced draw over buffers uploaded once, so a
// frame costs the instances drawn, not the upload. Beads lie in a square grid of layers, each drawn as a box
// of 12 triangles or as the bead mesh the simulator is given (its generator's mesh.stl). And the time text of
// a view standing at the end of the simulator's limit of entries.
#include "Pyravue/BuildViewRenderer.h"
#include "Pyravue/GlContext.h"
#include "Pyravue/GraphicPart3D.h"
#include "Pyravue/SimulatorState.h"
#include "Pyravue/ViewCamera.h"
#include "Pyravue/ViewState.h"
#include "platform/gl/GlStub.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
// A bead shape of 12 triangles, as a box mesh gives it.
std::shared_ptr<m_renderingData> BeadShape()
{
    auto mesh = std::make_shared<m_renderingData>();
    mesh->meshKind = BeadShapeMesh;
    float const v[8][3] = {{-0.5f, -0.5f, -1}, {0.5f, -0.5f, -1}, {0.5f, 0.5f, -1}, {-0.5f, 0.5f, -1},
                           {-0.5f, -0.5f, 0},  {0.5f, -0.5f, 0},  {0.5f, 0.5f, 0},  {-0.5f, 0.5f, 0}};
    int const faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {1, 2, 6, 5}, {3, 0, 4, 7}};
    float const normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}};
    for (int f = 0; f < 6; ++f)
        for (int corner : {0, 1, 2, 0, 2, 3})
        {
            mesh->vertices.insert(mesh->vertices.end(), v[faces[f][corner]], v[faces[f][corner]] + 3);
            mesh->normals.insert(mesh->normals.end(), normals[f], normals[f] + 3);
        }
    return mesh;
}

// The binary STL's facets as the shape's triangles, each corner with its facet's normal; empty when unread.
std::shared_ptr<m_renderingData> BeadMeshFile()
{
    auto mesh = std::make_shared<m_renderingData>();
    mesh->meshKind = BeadShapeMesh;
    std::ifstream in(PYRAVUE_BEAD_MESH, std::ios::binary);
    std::string const bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() < 84)
        return mesh;
    std::uint32_t count = 0;
    std::memcpy(&count, bytes.data() + 80, 4);
    if (bytes.size() < 84 + std::size_t(count) * 50)
        return mesh;
    for (std::uint32_t f = 0; f < count; ++f)
    {
        float record[12];
        std::memcpy(record, bytes.data() + 84 + std::size_t(f) * 50, sizeof record);
        for (int corner = 1; corner <= 3; ++corner)
        {
            mesh->vertices.insert(mesh->vertices.end(), record + 3 * corner, record + 3 * corner + 3);
            mesh->normals.insert(mesh->normals.end(), record, record + 3);
        }
    }
    return mesh;
}

void BM_RenderFrame(benchmark::State& state, std::shared_ptr<m_renderingData> (*makeShape)())
{
    auto const beads = static_cast<std::size_t>(state.range(0));
    HWND const window = reinterpret_cast<HWND>(std::uintptr_t(0xbe0000) + beads);
    glstub::AttachWindow(window, 640, 480);
    HDC dc = nullptr;
    HGLRC context = nullptr;
    if (CreateGlContext(window, dc, context) != 1 || LoadGlExtensions() != 1)
    {
        state.SkipWithError("no GL context");
        return;
    }
    g_viewDc = dc;
    g_viewContext = context;
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    g_camera.viewWidth = 640;
    g_camera.viewHeight = 480;

    std::vector<float> positions, scales(3 * beads, 3.0f), colours(3 * beads, 0.6f),
        displays(3 * beads, 1.0f);
    positions.reserve(3 * beads);
    std::size_t const side = std::size_t(std::sqrt(double(beads) / 10.0)) + 1;
    for (std::size_t i = 0; i < beads; ++i)
    {
        positions.push_back(float(i % side));
        positions.push_back(float(i / side % side));
        positions.push_back(float(i / (side * side)));
        scales[3 * i + 2] = 1.0f;
    }
    auto const shape = makeShape();
    if (shape->vertices.empty())
    {
        state.SkipWithError("no bead mesh");
        return;
    }
    state.counters["triangles"] = double(shape->vertices.size() / 9);
    g_viewLists.Clear();
    g_viewLists.m_entityList.resize(beads);
    g_viewLists.m_entityList.front().meshes = {shape};
    g_beadExtent.min = {0, 0, 0};
    g_beadExtent.max = {float(side), float(side), 10};
    BeadResultArrays arrays;
    arrays.floatCount = std::int32_t(3 * beads);
    arrays.positions = positions.data();
    arrays.scales = scales.data();
    arrays.colours = colours.data();
    arrays.displays = displays.data();
    arrays.currentPosition = std::int32_t(beads);
    g_resultFloatCount = arrays.floatCount;
    g_jobLoaded = true;
    PublishPart(std::make_shared<GraphicPart3D>(GraphicPart3D::EmptyTag{}));
    ForgetViewGlObjects();
    UpdateCamera(0.1f, 100.0f);
    RenderFrame(arrays); // the upload
    glFinish();
    for (auto _ : state)
    {
        RenderFrame(arrays);
        glFinish();
    }
    state.counters["beads"] =
        benchmark::Counter(double(beads), benchmark::Counter::kIsIterationInvariantRate);

    PublishPart(nullptr);
    g_resultFloatCount = 0;
    g_viewLists.Clear();
    ForgetViewGlObjects();
    ReleaseGlContext(window, dc, context);
    ClearGlExtensions();
    glstub::DetachWindow(window);
}
BENCHMARK_CAPTURE(BM_RenderFrame, Box, BeadShape)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Arg(2'500'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_RenderFrame, BeadMesh, BeadMeshFile)
    ->Arg(100'000)
    ->Arg(2'500'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The elapsed time the dialog shows on every timer tick, the view standing at the end of the simulator's
// limit of entries: summed whole each time (0) or kept from the tick before (1).
void BM_ElapsedTimeAtTheEnd(benchmark::State& state)
{
    ViewRecordList entities(BeadLimit);
    for (std::size_t i = 0; i < entities.size(); ++i)
        entities[i].timeStep = 0.05 + 0.001 * double(i % 13);
    std::int32_t const end = std::int32_t(entities.size());
    ElapsedTime kept;
    std::int64_t seconds = 0;
    for (auto _ : state)
    {
        seconds = state.range(0) ? kept.Seconds(entities, 1, end) : ElapsedSeconds(entities, end);
        benchmark::DoNotOptimize(seconds);
    }
    state.counters["seconds"] = double(seconds);
}
BENCHMARK(BM_ElapsedTimeAtTheEnd)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
