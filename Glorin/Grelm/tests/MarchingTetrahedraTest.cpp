/*
 * Checks surface extraction from a sampled field in layers: first the tables that map a cell's
 * corner signs to triangles and edges, then the sampling grid, then whole meshes. The mesh tests
 * feed fields one z slice at a time through a callback that fills nx * ny floats, and judge the
 * result by closedness, orientation, volume or equality with another run. The last two tests cover
 * the variants that split the work: cells shared among threads must match the single sweep, and a
 * slab's exception must wait for the slice still being written.
 */
#include "Glorin/Grelm/MarchingTetrahedra.h"
#include "Glorin/Grelm/tests/GrelmLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <new>
#include <random>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using Edge = std::pair<std::int64_t, std::int64_t>;

// The edges a cell makes vertices on, in table order. Variant 0 lists them in full; the bits of a
// variant name lower faces whose edges are left out.
std::vector<Edge> edgeList(int cellCase, int variant)
{
    auto const& t = MarchingTetrahedraTables::instance();
    std::vector<Edge> edges;
    for (std::int64_t e = 0; e < t.edgeCounts[cellCase][variant]; ++e)
        edges.emplace_back(t.edges[cellCase][variant][e][0], t.edges[cellCase][variant][e][1]);
    return edges;
}

// A field given on every sample of a grid.
IsosurfaceMesh extractSampled(SamplingGrid const& grid, std::vector<float> const& samples)
{
    IsosurfaceMesh mesh;
    // Counts calls rather than using z, so the samples are right only if slices are asked for once
    // each, from the lowest up.
    std::int64_t slice = 0;
    marchTetrahedra(mesh, grid,
                    [&](float* out, float)
                    {
                        std::size_t const n = static_cast<std::size_t>(grid.nx * grid.ny);
                        std::copy_n(samples.begin() +
                                        static_cast<std::ptrdiff_t>(n * static_cast<std::size_t>(slice++)),
                                    n, out);
                    });
    return mesh;
}
} // namespace

// Bit c of a case number is set when corner c is below 0, so case 1 has corner 0 alone inside, and
// the surface cuts only edges that start there.
TEST(MarchingTetrahedraTables, CornerZeroAloneGivesOneTriangleInEachOfItsTetrahedra)
{
    auto const& t = MarchingTetrahedraTables::instance();
    ASSERT_EQ(t.triangleCounts[1], 5);
    std::set<Edge> used;
    for (int tri = 0; tri < 5; ++tri)
    {
        for (int v = 0; v < 3; ++v)
            used.insert({t.triangles[1][tri][v][0], t.triangles[1][tri][v][1]});
    }
    EXPECT_EQ(used, (std::set<Edge>{{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 6}, {0, 7}}));
    EXPECT_EQ(edgeList(1, 0), (std::vector<Edge>{{0, 4}, {0, 3}, {0, 7}, {0, 1}, {0, 2}, {0, 6}}));
    // The lower x face's edges were made by the cell before.
    EXPECT_EQ(edgeList(1, 1), (std::vector<Edge>{{0, 1}, {0, 2}, {0, 6}}));
    // With the three lower faces named, only edge 0-6 is left: it lies on none of them, so no
    // earlier cell can have made its vertex.
    EXPECT_EQ(edgeList(1, 7), (std::vector<Edge>{{0, 6}}));
    EXPECT_EQ(t.triangleCounts[0], 0);
    // With the corners all above or all below 0 there is no crossing, hence no triangles.
    EXPECT_EQ(t.triangleCounts[255], 0);
    EXPECT_EQ(edgeList(255, 0).size(), 0u);
}

TEST(MarchingTetrahedraTables, EveryCaseUsesOnlyCrossingEdgesAndAtMostTwelveTriangles)
{
    auto const& t = MarchingTetrahedraTables::instance();
    for (int c = 0; c < 256; ++c)
    {
        // Case 5, binary 101, has corners 0 and 2 below. An edge is cut exactly when this differs
        // between its ends.
        auto below = [c](std::int64_t corner) { return (c >> corner & 1) != 0; };
        auto all = edgeList(c, 0);
        std::set<Edge> crossing(all.begin(), all.end());
        ASSERT_LE(t.triangleCounts[c], 12) << c;
        for (std::int64_t tri = 0; tri < t.triangleCounts[c]; ++tri)
        {
            for (int v = 0; v < 3; ++v)
            {
                Edge e{t.triangles[c][tri][v][0], t.triangles[c][tri][v][1]};
                EXPECT_NE(below(e.first), below(e.second)) << c;
                // A triangle corner on an edge missing from the variant 0 list would refer to a
                // vertex that no cell makes. The pair is looked up as ordered, so both tables must
                // name an edge's ends in the same order.
                EXPECT_TRUE(crossing.count(e)) << c;
            }
        }
        // A variant leaves out exactly the edges of the lower faces it names.
        for (int variant = 1; variant < 8; ++variant)
        {
            for (Edge e : edgeList(c, variant))
                EXPECT_TRUE(crossing.count(e)) << c << " " << variant;
            EXPECT_LE(edgeList(c, variant).size(), all.size());
        }
    }
}

TEST(SamplingGrid, CountsAndSpacingFollowTheCellSize)
{
    // The first three numbers are the centre, the next three half extents: x runs from -10 to 10,
    // which is 20 cells of 1.0 and so 21 samples.
    SamplingGrid g = SamplingGrid::make(0, 0, 0, 10, 4, 2, 1.0);
    EXPECT_EQ(g.h, 1.0f);
    EXPECT_EQ(g.nx, 21);
    EXPECT_EQ(g.ny, 9);
    EXPECT_EQ(g.slices, 5);
    EXPECT_EQ(g.cellCount(), 20 * 8 * 4);
    EXPECT_EQ(g.x0, -10.0f);
    EXPECT_EQ(g.y0, -4.0f);
    EXPECT_EQ(g.z0, -2.0f);
}

TEST(SamplingGrid, SamplesSpanTheWholeBoxWhenXIsNotAWholeNumberOfCells)
{
    struct Case
    {
        double hx, hy, hz, cell;
    };
    for (Case c : {Case{1.5, 10, 1, 1.0}, Case{0.3, 25, 7.1, 0.4}, Case{3.3, 0.2, 0.9, 0.125}})
    {
        SamplingGrid g = SamplingGrid::make(5, -3, 2, c.hx, c.hy, c.hz, c.cell);
        EXPECT_LE(g.h, c.cell);
        double const halves[3] = {c.hx, c.hy, c.hz};
        std::int64_t const counts[3] = {g.nx, g.ny, g.slices};
        for (int axis = 0; axis < 3; ++axis)
        {
            double span = static_cast<double>(counts[axis] - 1) * g.h;
            // The allowance covers h being a float while the extents are doubles.
            EXPECT_GE(span, 2.0 * halves[axis] - 1e-5) << axis;
            // Less than one cell of overshoot means that no axis has a sample more than it needs
            // to cover the box.
            EXPECT_LT(span, 2.0 * halves[axis] + g.h) << axis;
        }
    }
    // x is 3 wide and takes 4 cells of 0.75. The other axes use that same h and round up: y needs
    // 20 / 0.75 = 26.7, so 27 cells and 28 samples; z needs 2 / 0.75 = 2.7, so 3 cells and 4
    // slices.
    SamplingGrid g = SamplingGrid::make(0, 0, 0, 1.5, 10, 1, 1.0);
    EXPECT_EQ(g.h, 0.75f);
    EXPECT_EQ(g.nx, 5);
    EXPECT_EQ(g.ny, 28);
    EXPECT_EQ(g.slices, 4);
}

TEST(SamplingGrid, RefusesEmptyBoxesAndCells)
{
    EXPECT_THROW(SamplingGrid::make(0, 0, 0, 1, 1, 1, 0.0), std::invalid_argument);
    EXPECT_THROW(SamplingGrid::make(0, 0, 0, 1, 0, 1, 0.1), std::invalid_argument);
    // Not a number compares false with everything, so a plain "cell <= 0" test would let it
    // through.
    EXPECT_THROW(SamplingGrid::make(0, 0, 0, 1, 1, 1, std::nan("")), std::invalid_argument);
}

TEST(MarchingTetrahedra, PositiveFieldGivesAnEmptyMesh)
{
    SamplingGrid g = SamplingGrid::make(0, 0, 0, 2, 2, 2, 0.5);
    IsosurfaceMesh mesh;
    // Starts with old content, so the empty result also shows that extraction clears the mesh it
    // is given.
    mesh.vertices = {1, 2, 3};
    mesh.triangles = {{0, 0, 0}};
    marchTetrahedra(mesh, g, [&](float* out, float) { std::fill_n(out, g.nx * g.ny, 1.0f); });
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_TRUE(mesh.triangles.empty());
}

TEST(MarchingTetrahedra, RandomFieldsInsideTheGridGiveClosedOrientedMeshes)
{
    // Random signs everywhere but on the outer faces exercise every case and variant together.
    std::mt19937 random(25);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    SamplingGrid g = SamplingGrid::make(0, 0, 0, 4, 3, 3, 1.0);
    for (int round = 0; round < 20; ++round)
    {
        std::vector<float> samples(static_cast<std::size_t>(g.nx * g.ny * g.slices));
        for (std::int64_t k = 0; k < g.slices; ++k)
        {
            for (std::int64_t j = 0; j < g.ny; ++j)
            {
                for (std::int64_t i = 0; i < g.nx; ++i)
                {
                    // Positive outer samples keep the surface from reaching the grid's boundary,
                    // where it would be cut open and fail the closedness check.
                    bool outer =
                        i == 0 || j == 0 || k == 0 || i + 1 == g.nx || j + 1 == g.ny || k + 1 == g.slices;
                    float v = outer ? 1.0f : value(random);
                    // About a tenth of the inner samples in rounds 0, 5, 10 and 15. They were
                    // negative already, so the replacement changes no sign, only the value to
                    // interpolate with.
                    if (!outer && round % 5 == 0 && v < -0.8f)
                        v = std::nanf(""); // not a number counts as below 0
                    // x runs fastest, then y, then the slice: the layout extractSampled cuts into
                    // slices of nx * ny.
                    samples[static_cast<std::size_t>((k * g.ny + j) * g.nx + i)] = v;
                }
            }
        }
        IsosurfaceMesh mesh = extractSampled(g, samples);
        std::string why;
        ASSERT_FALSE(mesh.triangles.empty());
        ASSERT_TRUE(isClosedAndConsistentlyOriented(mesh, &why)) << round << ": " << why;
        if (round % 5 != 0) // vertices on edges to a value that is not a number have no position
        {
            EXPECT_GT(signedVolume(mesh), 0.0) << round; // normals point out of the material
        }
        EXPECT_EQ(mesh.vertices.size() % 3, 0u);
    }
}

TEST(MarchingTetrahedra, SphereVerticesLieOnTheSurfaceAndTheSweepIsDeterministic)
{
    // The unit sphere shares the box's centre, leaving a margin of 0.5 on each side, so the mesh
    // must be closed.
    SamplingGrid g = SamplingGrid::make(0.1, -0.2, 0.3, 1.5, 1.5, 1.5, 0.1);
    auto sphere = [&](float* out, float z)
    {
        for (std::int64_t j = 0; j < g.ny; ++j)
        {
            for (std::int64_t i = 0; i < g.nx; ++i)
            {
                float x = g.x0 + static_cast<float>(i) * g.h - 0.1f;
                float y = g.y0 + static_cast<float>(j) * g.h + 0.2f;
                out[j * g.nx + i] = std::sqrt(x * x + y * y + (z - 0.3f) * (z - 0.3f)) - 1.0f;
            }
        }
    };
    IsosurfaceMesh mesh;
    marchTetrahedra(mesh, g, sphere);
    std::string why;
    ASSERT_TRUE(isClosedAndConsistentlyOriented(mesh, &why)) << why;
    // The tolerance is one percent of the sphere's volume, about 4.19, since flat triangles only
    // approximate it.
    EXPECT_NEAR(signedVolume(mesh), 4.0 / 3.0 * M_PI, 0.01 * 4.19);
    for (std::size_t v = 0; v < mesh.vertices.size(); v += 3)
    {
        double r = std::hypot(mesh.vertices[v] - 0.1, mesh.vertices[v + 1] + 0.2, mesh.vertices[v + 2] - 0.3);
        // Linear interpolation of the distance along a cell's diagonal, about 0.17 long, errs by
        // roughly 0.17 * 0.17 / 8 = 0.004, well within the tolerance.
        ASSERT_NEAR(r, 1.0, 0.01);
    }
    IsosurfaceMesh again;
    marchTetrahedra(again, g, sphere);
    EXPECT_EQ(again.vertices, mesh.vertices);
    EXPECT_EQ(again.triangles, mesh.triangles);
}

namespace
{
// A smooth field of many small blobs, with samples that are not numbers here and there.
std::vector<float> blobs(SamplingGrid const& g, unsigned seed)
{
    // The same grid and seed give the same samples. The outer faces are not forced positive here,
    // so the surface may be open at the boundary; these fields serve to compare two extractions,
    // not to check closedness.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> phase(0.0f, 6.0f);
    float const a = phase(random), b = phase(random), c = phase(random);
    std::vector<float> samples(static_cast<std::size_t>(g.nx * g.ny * g.slices));
    for (std::int64_t k = 0; k < g.slices; ++k)
        for (std::int64_t j = 0; j < g.ny; ++j)
            for (std::int64_t i = 0; i < g.nx; ++i)
            {
                float v = std::sin(0.37f * static_cast<float>(i) + a) * std::sin(0.29f * static_cast<float>(j) + b) +
                          std::sin(0.61f * static_cast<float>(k) + c) * 0.5f - 0.1f;
                if ((i * 7 + j * 13 + k * 3) % 997 == 0)
                    v = std::nanf("");
                samples[static_cast<std::size_t>((k * g.ny + j) * g.nx + i)] = v;
            }
    return samples;
}
} // namespace

// Every slab's cells shared out by rows (below and above the size from which the team takes the rows) give
// the sweep's mesh: the same vertices in the same order, bit for bit, and the same triangles.
TEST(MarchingTetrahedra, CellsSharedByRowsGiveTheSweepsMeshBitForBit)
{
    RowTeam team(3);
    struct Case
    {
        double halfX, halfY, halfZ, cell;
    };
    // Cells per slab range from 16 x 12 to about 520 x 440, with a long narrow slab of about 20 x
    // 600 between them.
    for (Case const c : {Case{4, 3, 3, 0.5}, Case{13, 11, 0.1, 0.05}, Case{1, 30, 0.2, 0.1}})
    {
        SamplingGrid const g = SamplingGrid::make(0.3, -0.1, 0.2, c.halfX, c.halfY, c.halfZ, c.cell);
        std::vector<float> const samples = blobs(g, static_cast<unsigned>(g.nx));
        std::size_t const n = static_cast<std::size_t>(g.nx * g.ny);
        std::int64_t slice = 0;
        auto start = [&](float* out, float)
        { std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(n * static_cast<std::size_t>(slice++)), n, out); };
        IsosurfaceMesh swept, shared;
        // The start callback fills its slice before returning, so the finish callback has nothing
        // to wait for.
        marchTetrahedraPipelined(swept, g, start, [] {});
        // Both runs share this counter through the callback; without the reset the second would
        // read past the end of the samples.
        slice = 0;
        marchTetrahedraParallel(shared, g, start, [] {}, team);
        // Keeps the comparison from passing on two empty or nearly empty meshes.
        ASSERT_GT(swept.triangles.size(), 100u) << g.nx << " x " << g.ny;
        ASSERT_EQ(shared.vertices.size(), swept.vertices.size()) << g.nx << " x " << g.ny;
        // Compared as bytes because vertices next to samples that are not numbers may be not
        // numbers themselves, and such floats never equal themselves.
        EXPECT_EQ(std::memcmp(shared.vertices.data(), swept.vertices.data(), swept.vertices.size() * sizeof(float)), 0)
            << g.nx << " x " << g.ny;
        EXPECT_TRUE(shared.triangles == swept.triangles) << g.nx << " x " << g.ny;
    }
}

// A slab that fails (out of memory, say) while the next slice is being filled: the failure reaches the caller
// only after that slice is done, so nothing writes into the freed slices, and the mesh is left empty.
TEST(MarchingTetrahedra, AFailingSlabWaitsForTheSliceUnderWay)
{
    // Two units in each half at 0.5 make 8 slabs, so when the second fails there are still slices
    // to fill.
    SamplingGrid const g = SamplingGrid::make(0, 0, 0, 2, 2, 2, 0.5);
    std::thread writer;
    bool pending = false;
    auto start = [&](float* out, float)
    {
        pending = true;
        // Assigning over a thread that has not been joined ends the process, so each start must be
        // followed by its finish before the next. The delay makes it likely that the slab fails
        // while this write is pending.
        writer = std::thread(
            [out, n = g.nx * g.ny]
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                std::fill_n(out, n, -1.0f);
            });
    };
    auto finish = [&]
    {
        writer.join();
        pending = false;
    };
    int slabs = 0;
    auto failing = [&](IsosurfaceMesh& out, float const*, float const*, std::int64_t, float)
    {
        // Leaves something in the mesh before the failure, so that finding it empty afterwards
        // proves it was cleared.
        out.vertices.push_back(1.0f);
        if (++slabs == 2)
            throw std::bad_alloc();
    };
    IsosurfaceMesh mesh;
    // Starts as true so that the test also fails if no exception arrives.
    bool pendingWhenThrown = true;
    try
    {
        marchSlabs(mesh, g, start, finish, failing, nullptr);
    }
    catch (std::bad_alloc const&)
    {
        pendingWhenThrown = pending;
    }
    // If finish was skipped, the thread must still be joined here: destroying it joinable would
    // end the process instead of reporting the failure.
    if (writer.joinable())
        writer.join();
    EXPECT_EQ(slabs, 2);
    EXPECT_FALSE(pendingWhenThrown);
    EXPECT_TRUE(mesh.vertices.empty());
}
