#pragma once
// The cells of one slab worked out on all processors, giving the vertices and triangles in the very order
// (and bit for bit) that the sweep of the cells one after another gives. First every row counts what its
// cells make; the counts place each row's vertices and triangles; then the rows make their vertices, noting
// each one's number by its grid edge, and last the triangles read those numbers. A grid edge is known by its
// lower sample and one of seven directions, so the numbers live in plain arrays rather than a map: the
// in-plane edges of the slab's lower and upper slice and the edges that rise through the slab.
#include "Glorin/Grelm/IsosurfaceMesh.h"
#include "Glorin/Grelm/MarchingTetrahedraTables.h"
#include "Glorin/Grelm/RowTeam.h"
#include "Glorin/Grelm/SamplingGrid.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

// Corner positions of a cell in cells along x, y and z (corners as MarchingTetrahedraTables numbers them).
inline constexpr int cellCornerSteps[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                              {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

// The vertex of a crossing edge from corner a (value va) to corner b (value vb) of the cell at `corner`;
// one expression for every sweep, so that all of them round alike.
inline void crossingVertex(float const (&corner)[3], float const (&pa)[3], float const (&pb)[3], float va,
                           float vb, float* out)
{
    float const t = va / (va - vb);
    for (int axis = 0; axis < 3; ++axis)
        out[axis] = corner[axis] + pa[axis] + t * (pb[axis] - pa[axis]);
}

class SlabCellPass
{
public:
    // Slices of more samples than the 32-bit edge numbers can count within a slab are not taken.
    static bool fits(SamplingGrid const& grid)
    {
        return grid.nx > 1 && grid.ny > 1 &&
               static_cast<double>(grid.nx) * static_cast<double>(grid.ny) * 7.0 < 4294967295.0;
    }

    SlabCellPass(SamplingGrid const& grid, RowTeam& team) : grid(grid), team(team)
    {
        if (!fits(grid))
            throw std::length_error("Grelm: a slice too large for the parallel cell pass");
        std::size_t const n = static_cast<std::size_t>(grid.nx * grid.ny);
        planes[0] = std::make_unique_for_overwrite<std::uint32_t[]>(3 * n);
        planes[1] = std::make_unique_for_overwrite<std::uint32_t[]>(3 * n);
        rising = std::make_unique_for_overwrite<std::uint32_t[]>(4 * n);
        cases.resize(n);
        rowVertices.resize(static_cast<std::size_t>(grid.ny));
        rowTriangles.resize(static_cast<std::size_t>(grid.ny));
        // The sweep sums its positions step by step; so do these, once.
        xs.resize(static_cast<std::size_t>(grid.nx));
        float x = grid.x0;
        for (std::int64_t ix = 0; ix < grid.nx; ++ix, x += grid.h)
            xs[static_cast<std::size_t>(ix)] = x;
        ys.resize(static_cast<std::size_t>(grid.ny));
        float y = grid.y0;
        for (std::int64_t iy = 0; iy < grid.ny; ++iy, y += grid.h)
            ys[static_cast<std::size_t>(iy)] = y;
        for (int a = 0; a < 8; ++a)
            for (int axis = 0; axis < 3; ++axis)
                cornerPositions[a][axis] = cellCornerSteps[a][axis] != 0 ? grid.h : 0.0f;
        for (int a = 0; a < 8; ++a)
            for (int b = 0; b < 8; ++b)
                slots[a][b] = slotOf(a, b);
    }

    // The cells between the slices `lower` and `upper` of slab `slab`, whose lower slice lies at z.
    void operator()(IsosurfaceMesh& out, float const* lower, float const* upper, std::int64_t slab, float z)
    {
        std::int64_t const rows = grid.ny - 1;
        forEachRow(rows, [&](std::int64_t iy) { countRow(lower, upper, slab, iy); });

        std::uint64_t const firstVertex = out.vertices.size() / 3;
        std::uint64_t vertexCount = 0;
        std::uint64_t triangleCount = 0;
        for (std::int64_t iy = 0; iy < rows; ++iy)
        {
            std::size_t const r = static_cast<std::size_t>(iy);
            vertexCount += std::exchange(rowVertices[r], vertexCount);
            triangleCount += std::exchange(rowTriangles[r], triangleCount);
        }
        if (vertexCount >= 4294967295u)
            throw std::length_error("Grelm: a slab of more vertices than the parallel cell pass numbers");
        std::size_t const firstTriangle = out.triangles.size();
        grow(out.vertices, 3 * vertexCount);
        grow(out.triangles, triangleCount);

        // The lower slice's in-plane edges were numbered by the slab below (by this one when it is the first).
        if (slab == 0)
            planeFirst[0] = firstVertex;
        planeFirst[1] = firstVertex;
        risingFirst = firstVertex;
        forEachRow(rows, [&](std::int64_t iy) { makeVertices(out, lower, upper, slab, iy, z, firstVertex); });
        forEachRow(rows, [&](std::int64_t iy) { makeTriangles(out, iy, firstTriangle); });

        std::swap(planes[0], planes[1]);
        planeFirst[0] = planeFirst[1];
    }

private:
    // A slab of fewer samples takes less time than handing its rows out three times over.
    static constexpr std::int64_t sharedSamples = std::int64_t(1) << 16;

    void forEachRow(std::int64_t rows, std::function<void(std::int64_t)> const& work)
    {
        if (grid.nx * grid.ny < sharedSamples)
        {
            for (std::int64_t iy = 0; iy < rows; ++iy)
                work(iy);
        }
        else
            team.run(rows, work);
    }

    // Room for `more` elements at the end. A mesh of gigabytes would otherwise pause for seconds in one slab
    // while its storage is copied to a larger block on one thread: the copy is shared out by rows as well.
    template <typename Storage> void grow(Storage& storage, std::size_t more)
    {
        std::size_t const size = storage.size();
        if (size + more <= storage.capacity())
        {
            storage.resize(size + more);
            return;
        }
        Storage larger;
        larger.reserve(std::max(size + more, 2 * storage.capacity()));
        larger.resize(size + more); // the storage's allocator leaves new elements unwritten
        std::size_t const piece = std::size_t(1) << 18;
        std::int64_t const pieces = static_cast<std::int64_t>((size + piece - 1) / piece);
        auto const copy = [&](std::int64_t k)
        {
            std::size_t const first = static_cast<std::size_t>(k) * piece;
            std::size_t const n = std::min(piece, size - first);
            std::memcpy(static_cast<void*>(larger.data() + first), storage.data() + first,
                        n * sizeof(typename Storage::value_type));
        };
        if (size < 4 * piece)
            for (std::int64_t k = 0; k < pieces; ++k)
                copy(k);
        else
            team.run(pieces, copy);
        storage.swap(larger);
    }

    // Where the number of the edge from corner a to corner b (a the lower sample) is kept: which array
    // (0 the lower slice's, 1 the upper slice's, 2 the rising edges'), the sample of a from the cell's first
    // sample in samples along x and rows, and the direction's place.
    struct Slot
    {
        int array = -1;
        int dx = 0;
        int dy = 0;
        int direction = 0;
    };

    static Slot slotOf(int a, int b)
    {
        int const d[3] = {cellCornerSteps[b][0] - cellCornerSteps[a][0], cellCornerSteps[b][1] - cellCornerSteps[a][1],
                          cellCornerSteps[b][2] - cellCornerSteps[a][2]};
        Slot s;
        s.dx = cellCornerSteps[a][0];
        s.dy = cellCornerSteps[a][1];
        auto is = [&](int x, int y, int zz) { return d[0] == x && d[1] == y && d[2] == zz; };
        if (is(1, 0, 0) || is(0, 1, 0) || is(1, 1, 0))
        {
            s.array = cellCornerSteps[a][2];
            s.direction = is(1, 0, 0) ? 0 : is(0, 1, 0) ? 1 : 2;
        }
        else if (cellCornerSteps[a][2] == 0 && (is(0, 0, 1) || is(0, 1, 1) || is(-1, 0, 1) || is(1, 1, 1)))
        {
            s.array = 2;
            s.direction = is(0, 0, 1) ? 0 : is(0, 1, 1) ? 1 : is(-1, 0, 1) ? 2 : 3;
        }
        return s; // any other pair is no edge of the split
    }

    std::uint32_t& number(Slot const& s, std::int64_t ix, std::int64_t iy) const
    {
        std::size_t const sample = static_cast<std::size_t>((iy + s.dy) * grid.nx + ix + s.dx);
        if (s.array == 2)
            return rising[4 * sample + static_cast<std::size_t>(s.direction)];
        return planes[s.array][3 * sample + static_cast<std::size_t>(s.direction)];
    }

    int variantOf(std::int64_t ix, std::int64_t iy, std::int64_t slab) const
    {
        return (ix != 0 ? 1 : 0) | (iy != 0 ? 2 : 0) | (slab != 0 ? 4 : 0);
    }

    void cornerValues(float const* lower, float const* upper, std::int64_t ix, std::int64_t iy,
                      float (&values)[8]) const
    {
        std::size_t const first = static_cast<std::size_t>(iy * grid.nx + ix);
        std::size_t const nx = static_cast<std::size_t>(grid.nx);
        values[0] = lower[first];
        values[1] = lower[first + 1];
        values[2] = lower[first + nx + 1];
        values[3] = lower[first + nx];
        values[4] = upper[first];
        values[5] = upper[first + 1];
        values[6] = upper[first + nx + 1];
        values[7] = upper[first + nx];
    }

    void countRow(float const* lower, float const* upper, std::int64_t slab, std::int64_t iy)
    {
        MarchingTetrahedraTables const& tables = MarchingTetrahedraTables::instance();
        std::uint64_t vertices = 0;
        std::uint64_t triangles = 0;
        for (std::int64_t ix = 0; ix + 1 < grid.nx; ++ix)
        {
            float values[8];
            cornerValues(lower, upper, ix, iy, values);
            int cellCase = 0;
            for (int k = 0; k < 8; ++k)
                cellCase |= !(values[k] >= 0.0f) ? 1 << k : 0; // not a number counts as below 0
            cases[static_cast<std::size_t>(iy * grid.nx + ix)] = static_cast<std::uint8_t>(cellCase);
            vertices += static_cast<std::uint64_t>(tables.edgeCounts[cellCase][variantOf(ix, iy, slab)]);
            triangles += static_cast<std::uint64_t>(tables.triangleCounts[cellCase]);
        }
        rowVertices[static_cast<std::size_t>(iy)] = vertices;
        rowTriangles[static_cast<std::size_t>(iy)] = triangles;
    }

    void makeVertices(IsosurfaceMesh& out, float const* lower, float const* upper, std::int64_t slab,
                      std::int64_t iy, float z, std::uint64_t firstVertex)
    {
        MarchingTetrahedraTables const& tables = MarchingTetrahedraTables::instance();
        std::uint64_t v = rowVertices[static_cast<std::size_t>(iy)];
        float* at = out.vertices.data() + 3 * (firstVertex + v);
        float const y = ys[static_cast<std::size_t>(iy)];
        for (std::int64_t ix = 0; ix + 1 < grid.nx; ++ix)
        {
            int const cellCase = cases[static_cast<std::size_t>(iy * grid.nx + ix)];
            int const variant = variantOf(ix, iy, slab);
            std::int64_t const edgeCount = tables.edgeCounts[cellCase][variant];
            if (edgeCount == 0)
                continue;
            float values[8];
            cornerValues(lower, upper, ix, iy, values);
            float const corner[3] = {xs[static_cast<std::size_t>(ix)], y, z};
            for (std::int64_t e = 0; e < edgeCount; ++e)
            {
                auto const& edge = tables.edges[cellCase][variant][e];
                int const a = static_cast<int>(edge[0]);
                int const b = static_cast<int>(edge[1]);
                crossingVertex(corner, cornerPositions[a], cornerPositions[b], values[a], values[b], at);
                at += 3;
                number(slots[a][b], ix, iy) = static_cast<std::uint32_t>(v++);
            }
        }
    }

    void makeTriangles(IsosurfaceMesh& out, std::int64_t iy, std::size_t firstTriangle) const
    {
        MarchingTetrahedraTables const& tables = MarchingTetrahedraTables::instance();
        auto* at = out.triangles.data() + firstTriangle + rowTriangles[static_cast<std::size_t>(iy)];
        std::uint64_t const first[3] = {planeFirst[0], planeFirst[1], risingFirst};
        for (std::int64_t ix = 0; ix + 1 < grid.nx; ++ix)
        {
            int const cellCase = cases[static_cast<std::size_t>(iy * grid.nx + ix)];
            std::int64_t const triangleCount = tables.triangleCounts[cellCase];
            for (std::int64_t tri = 0; tri < triangleCount; ++tri)
            {
                auto const& edges = tables.triangles[cellCase][tri];
                std::array<std::uint64_t, 3> corners{};
                for (int k = 0; k < 3; ++k)
                {
                    Slot const& s = slots[edges[k][0]][edges[k][1]];
                    corners[static_cast<std::size_t>(k)] = first[s.array] + number(s, ix, iy);
                }
                *at++ = corners;
            }
        }
    }

    SamplingGrid const grid;
    RowTeam& team;
    // The edge numbers, counted from the first vertex of the slab that made them.
    std::unique_ptr<std::uint32_t[]> planes[2];
    std::unique_ptr<std::uint32_t[]> rising;
    std::uint64_t planeFirst[2] = {0, 0};
    std::uint64_t risingFirst = 0;
    std::vector<std::uint8_t> cases;
    // Per row: first what its cells make, then where that starts within the slab.
    std::vector<std::uint64_t> rowVertices;
    std::vector<std::uint64_t> rowTriangles;
    std::vector<float> xs;
    std::vector<float> ys;
    float cornerPositions[8][3] = {};
    Slot slots[8][8];
};
