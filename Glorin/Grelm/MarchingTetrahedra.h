#pragma once
// Zero isosurface of a field sampled slice by slice on a regular grid; every cell is split into six
// tetrahedra and every crossing grid edge gets one shared vertex, made by the first cell (in sweep order)
// that holds it.
#include "Glorin/Grelm/GrelmInterfaces.h"
#include "Glorin/Grelm/MarchingTetrahedraTables.h"
#include "Glorin/Grelm/RowTeam.h"
#include "Glorin/Grelm/SamplingGrid.h"
#include "Glorin/Grelm/SlabCells.h"

#include <tsl/hopscotch_map.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

struct GridEdgeKey
{
    std::uint64_t lower; // the smaller sample index
    std::uint64_t upper;
    friend bool operator==(GridEdgeKey const&, GridEdgeKey const&) = default;
};

struct GridEdgeKeyHash
{
    std::size_t operator()(GridEdgeKey const& k) const noexcept
    {
        // The map keeps a power-of-two bucket count, so mix the high bits down into the low ones.
        std::uint64_t x = k.lower * 0x9E3779B97F4A7C15ull ^ (k.upper + 0x632BE59BD9B4E019ull);
        x ^= x >> 31;
        x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 29;
        return static_cast<std::size_t>(x);
    }
};

using GridEdgeMap =
    tsl::hopscotch_map<GridEdgeKey, std::uint64_t, GridEdgeKeyHash, std::equal_to<GridEdgeKey>,
                       std::allocator<std::pair<GridEdgeKey, std::uint64_t>>, 62, false,
                       tsl::hh::power_of_two_growth_policy<2>>;

// Where an extraction reports its slices; a report answered false stops it.
struct SliceReport
{
    GrelmSliceProgress progress = nullptr;
    void* context = nullptr;
    bool stopped = false;
};

// The cells of a slab one after another, as the sweep goes: a grid edge's vertex is found by its pair of
// samples in a map. A grid edge is shared only by the cells of its own slab and of the slab above: the
// vertices of the slab before the previous one are never looked up again, so only two slabs' edges are kept.
class SweptSlabCells
{
public:
    explicit SweptSlabCells(SamplingGrid const& grid) : grid(grid)
    {
        edgeVertices.max_load_factor(0.9f);
        previousEdgeVertices.max_load_factor(0.9f);
        for (int a = 0; a < 8; ++a)
            for (int axis = 0; axis < 3; ++axis)
                cornerPositions[a][axis] = cellCornerSteps[a][axis] != 0 ? grid.h : 0.0f;
    }

    void operator()(IsosurfaceMesh& out, float const* lower, float const* upper, std::int64_t slab, float z)
    {
        MarchingTetrahedraTables const& tables = MarchingTetrahedraTables::instance();
        std::int64_t const nx = grid.nx;
        std::int64_t const ny = grid.ny;
        std::int64_t const offsets[8] = {0, 1, nx + 1, nx, nx * ny, nx * ny + 1, nx * ny + nx + 1, nx * ny + nx};
        auto vertexOf = [&](GridEdgeKey const& k)
        {
            auto found = edgeVertices.find(k);
            return found != edgeVertices.end() ? found->second : previousEdgeVertices.at(k);
        };
        std::uint64_t vertexCount = out.vertices.size() / 3;
        float y = grid.y0;
        for (std::int64_t iy = 0; iy + 1 < ny; ++iy, y += grid.h)
        {
            float x = grid.x0;
            for (std::int64_t ix = 0; ix + 1 < nx; ++ix, x += grid.h)
            {
                std::size_t const first = static_cast<std::size_t>(iy * nx + ix);
                float values[8];
                for (int k = 0; k < 4; ++k)
                    values[k] = lower[first + static_cast<std::size_t>(offsets[k])];
                for (int k = 4; k < 8; ++k)
                    values[k] = upper[first + static_cast<std::size_t>(offsets[k] - nx * ny)];
                int cellCase = 0;
                for (int k = 0; k < 8; ++k)
                    cellCase |= !(values[k] >= 0.0f) ? 1 << k : 0; // not a number counts as below 0
                if (cellCase == 0 || cellCase == 255)
                    continue;

                std::uint64_t const sample = static_cast<std::uint64_t>(slab * nx * ny + iy * nx + ix);
                auto key = [&](std::int64_t const(&edge)[2])
                {
                    return GridEdgeKey{sample + static_cast<std::uint64_t>(offsets[edge[0]]),
                                       sample + static_cast<std::uint64_t>(offsets[edge[1]])};
                };
                int const variant = (ix != 0 ? 1 : 0) | (iy != 0 ? 2 : 0) | (slab != 0 ? 4 : 0);
                std::int64_t const edgeCount = tables.edgeCounts[cellCase][variant];
                float const corner[3] = {x, y, z};
                for (std::int64_t e = 0; e < edgeCount; ++e)
                {
                    auto const& edge = tables.edges[cellCase][variant][e];
                    edgeVertices.insert_or_assign(key(edge), vertexCount++);
                    int const a = static_cast<int>(edge[0]);
                    int const b = static_cast<int>(edge[1]);
                    float made[3];
                    crossingVertex(corner, cornerPositions[a], cornerPositions[b], values[a], values[b], made);
                    out.vertices.insert(out.vertices.end(), made, made + 3);
                }
                std::int64_t const triangleCount = tables.triangleCounts[cellCase];
                for (std::int64_t tri = 0; tri < triangleCount; ++tri)
                {
                    auto const& edges = tables.triangles[cellCase][tri];
                    out.triangles.push_back(
                        {vertexOf(key(edges[0])), vertexOf(key(edges[1])), vertexOf(key(edges[2]))});
                }
            }
        }
        std::swap(previousEdgeVertices, edgeVertices);
        edgeVertices.clear();
    }

private:
    SamplingGrid const grid;
    GridEdgeMap edgeVertices;
    GridEdgeMap previousEdgeVertices;
    float cornerPositions[8][3] = {};
};

// start(slice, z) begins filling grid.nx * grid.ny values at height z, row by row, and finish() waits until
// they are there: the next slice is evaluated while cells(out, lower, upper, slab, z) works out the cells of
// the slab below it. A stopped extraction leaves the mesh empty; one that fails waits for the slice under
// way before the failure goes on, so that nothing is written into a freed slice.
template <typename SliceStart, typename SliceFinish, typename SlabCells>
IsosurfaceMesh& marchSlabs(IsosurfaceMesh& out, SamplingGrid const& grid, SliceStart&& start,
                           SliceFinish&& finish, SlabCells&& cells, SliceReport* report)
{
    out.vertices.clear();
    out.triangles.clear();
    if (grid.cellCount() == 0)
        return out;

    std::size_t const sliceSize = static_cast<std::size_t>(grid.nx * grid.ny);
    std::vector<float> lower(sliceSize);
    std::vector<float> upper(sliceSize);
    std::vector<float> next(grid.slices > 2 ? sliceSize : 0);
    bool underWay = false;
    auto begin = [&](float* slice, float at)
    {
        start(slice, at);
        underWay = true;
    };
    auto wait = [&]
    {
        underWay = false;
        finish();
    };
    try
    {
        float const h = grid.h;
        float z = grid.z0;
        begin(lower.data(), z);
        wait();
        if (report && report->progress && !report->progress(report->context, 1, grid.slices))
        {
            report->stopped = true;
            return out;
        }
        begin(upper.data(), z + h);
        for (std::int64_t slab = 0; slab + 1 < grid.slices; ++slab)
        {
            wait();
            // The slice above the next slab, at the height the next slab will ask for (z + h) + h.
            if (slab + 2 < grid.slices)
                begin(next.data(), (z + h) + h);
            cells(out, lower.data(), upper.data(), slab, z);
            z += h;
            std::swap(lower, upper);
            std::swap(upper, next);
            if (report && report->progress && !report->progress(report->context, slab + 2, grid.slices))
            {
                if (underWay)
                    wait();
                report->stopped = true;
                out.vertices = {};
                out.triangles = {};
                return out;
            }
        }
    }
    catch (...)
    {
        if (underWay)
            wait();
        out.vertices = {};
        out.triangles = {};
        throw;
    }
    return out;
}

// The sweep of the cells one after another, on the calling thread.
template <typename SliceStart, typename SliceFinish>
IsosurfaceMesh& marchTetrahedraPipelined(IsosurfaceMesh& out, SamplingGrid const& grid, SliceStart&& start,
                                         SliceFinish&& finish, SliceReport* report = nullptr)
{
    SweptSlabCells cells(grid);
    return marchSlabs(out, grid, start, finish, cells, report);
}

// The same mesh, each slab's cells shared by the team's workers (the sweep where a slice is too large for it).
template <typename SliceStart, typename SliceFinish>
IsosurfaceMesh& marchTetrahedraParallel(IsosurfaceMesh& out, SamplingGrid const& grid, SliceStart&& start,
                                        SliceFinish&& finish, RowTeam& team, SliceReport* report = nullptr)
{
    if (!SlabCellPass::fits(grid) || grid.cellCount() == 0)
        return marchTetrahedraPipelined(out, grid, start, finish, report);
    SlabCellPass cells(grid, team);
    return marchSlabs(out, grid, start, finish, cells, report);
}

// evaluate(slice, z) fills grid.nx * grid.ny values at height z, row by row, before it answers.
template <typename SliceEvaluator>
IsosurfaceMesh& marchTetrahedra(IsosurfaceMesh& out, SamplingGrid const& grid, SliceEvaluator&& evaluate,
                                SliceReport* report = nullptr)
{
    return marchTetrahedraPipelined(out, grid, evaluate, [] {}, report);
}

// The extractor object: samples a parameters object's field through its thread pool. It refers to the
// parameters object without owning it.
template <typename Parameters>
class MarchingTetrahedra : public Implements<IGrelmIsosurfaceExtractor, IGrelmExtractionProgress>
{
public:
    explicit MarchingTetrahedra(Parameters const* parameters) : parameters(parameters) {}

    void setProgress(GrelmSliceProgress progress, void* context) override
    {
        report.progress = progress;
        report.context = context;
    }
    bool stopped() override { return report.stopped; }

    IsosurfaceMesh& extract(IsosurfaceMesh& out, double centreX, double centreY, double centreZ, double halfX,
                            double halfY, double halfZ, double cellSize) override
    {
        SamplingGrid const grid =
            SamplingGrid::make(centreX, centreY, centreZ, halfX, halfY, halfZ, cellSize);
        report.stopped = false;
        auto start = [&](float* slice, float z)
        { parameters->startSlice(slice, grid.nx, grid.ny, grid.h, grid.x0, grid.y0, z); };
        auto finish = [&] { parameters->finishSlice(); };
        if (!parameters->cellsInParallel())
            return marchTetrahedraPipelined(out, grid, start, finish, &report);
        RowTeam team;
        return marchTetrahedraParallel(out, grid, start, finish, team, &report);
    }

private:
    Parameters const* parameters;
    SliceReport report;
};
