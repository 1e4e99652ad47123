/*
 * Checks the path from recorded bead tips to a closed swept solid. MakeSweepIR records the paths,
 * an ExtrusionSet is built on the IR's storage, and its vertices, triangle lists and volumes are
 * compared with values worked out by hand. The index arithmetic relies on the vertex order: start
 * cap, one ring per path point, end cap. With f profile points a ring has R = 2 (f - 1) vertices,
 * and at n = 4 a cap has three turned copies of the f - 2 points between bottom and top.
 */
#include "Glorin/BeadSection.h"
#include "Glorin/tests/SweepTestSupport.h"

#include <cmath>

namespace
{
std::vector<STLGen::Float4> PathVertices(STLGen::ExtrusionSet const& set, std::int64_t path)
{
    STLGen::SweepBuffers buffers = set.MakeBuffers();
    set.SectionVertices(path, buffers);
    buffers.vertices.resize(static_cast<std::size_t>(set.VertexCount(path)));
    return buffers.vertices;
}
} // namespace

TEST(SweepIR, PathsKeepTheirSectionCentresAndAxesAndLayersTheirRanges)
{
    // The layer ends {1, 1, 2} close a layer twice after the first path and once after the second.
    // The up vector has length 2, so that normalising it would change the values below.
    auto ir = MakeSweepIR({{{{0, 0, 0}, {10, 0, 0}}, {0, 0, 2}, L"Oval  3  1  0.25"},
                           {{{0, 5, 0}, {10, 5, 0}, {20, 5, 0}}, {0, 0, 2}, L"Oval  3  1  0.25"}},
                          {1, 1, 2});
    EXPECT_FALSE(ir->isEmpty());
    EXPECT_EQ(ir->lookup(IGrelmStorageFinalizable::id), nullptr);
    EXPECT_EQ(ir->lookup(IGrelmStorage::id), static_cast<IGrelmStorage*>(ir.get()));
    STLGen::IRStorage& s = ir->Storage();
    EXPECT_EQ(s.pathCount, 2);
    EXPECT_EQ(s.stepCounts, (std::vector<std::int64_t>{4, 4}));
    // The section is stored again for the second path, each span on a point boundary.
    ASSERT_EQ(s.profile.Spans().size(), 2u);
    // A point takes four floats: 20 are 5 profile points, and the centres take 8 for the first
    // path's 2 points and 12 for the second path's 3.
    EXPECT_EQ(s.profile.Spans()[0].length, 20);
    EXPECT_EQ(s.profile.Spans()[1].start, 20);
    EXPECT_EQ(s.centre.Spans()[1].start, 8);
    EXPECT_EQ(s.centre.Spans()[1].length, 12);
    // Centre = tip + axis (H / 2 - ctwDist), the axis not normalised.
    float const* c = s.centre.Data() + s.centre.Spans()[1].start;
    // With H = 1 and ctwDist = 0.25, z is 0 + 2 (0.5 - 0.25) = 0.5. The fourth float is 1 for a
    // position and 0 for a direction.
    EXPECT_EQ(std::vector<float>(c, c + 4), (std::vector<float>{0, 5, 0.5f, 1}));
    float const* a = s.axis.Data() + s.axis.Spans()[1].start;
    EXPECT_EQ(std::vector<float>(a, a + 4), (std::vector<float>{0, 0, 2, 0}));
    // An endGroup without a path in between records an empty layer.
    using Layer = std::pair<std::int64_t, std::int64_t>;
    // A layer is a half-open range of path indices, so {1, 1} holds none.
    EXPECT_EQ(s.layers, (std::vector<Layer>{{0, 1}, {1, 1}, {1, 2}}));
    EXPECT_TRUE(STLGen::GlorinIR().isEmpty());
}

TEST(SweepIR, AStreamDoublesWhenItsBufferIsFull)
{
    STLGen::PointStream stream(8);
    stream.OpenSpan();
    stream.Append(1, 2, 3, 1);
    stream.Append(4, 5, 6, 1);
    // Eight floats hold two points, and the capacity is already doubled once the second point has
    // filled them, before a third asks for room.
    EXPECT_EQ(stream.Capacity(), 16);
    stream.OpenSpan();
    stream.Append(7, 8, 9, 1);
    EXPECT_EQ(stream.Spans()[1].start, 8);
    EXPECT_EQ(std::vector<float>(stream.Data(), stream.Data() + 12),
              (std::vector<float>{1, 2, 3, 1, 4, 5, 6, 1, 7, 8, 9, 1}));
}

TEST(SweepGeometry, AStraightPathHasEqualUnscaledRingsAcrossIt)
{
    auto ir = MakeSweepIR({{{{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, {0, 0, 1}, L"Obround  3  1", 4}});
    STLGen::ExtrusionSet const set(ir->Storage());
    std::vector<STLGen::Float4> const v = PathVertices(set, 0);
    std::vector<SectionPoint> const profile = MakeBeadSection(Obround, 3, 1, 4);
    // Both sides of a ring share the profile's bottom and top points, hence R = 12 for f = 7. The
    // start cap's 3 * 5 = 15 vertices come first; the total is 36 + 30 = 66.
    std::int64_t const f = 7, R = 12, ringsStart = 3 * (f - 2);
    EXPECT_EQ(set.VertexCount(0), 3 * R + 2 * 3 * (f - 2));
    for (std::int64_t j = 0; j < 3; ++j)
    {
        for (std::int64_t k = 0; k < R; ++k)
        {
            STLGen::Float4 const& p = v[static_cast<std::size_t>(ringsStart + j * R + k)];
            // Ring order: bottom, +X side (X = tangent x up = -y here), top, then the mirrored side.
            SectionPoint const& q = profile[static_cast<std::size_t>(k < f ? k : R - k)];
            // From k = 7 on, the ring runs back down the other side: k = 7 reads profile point 5
            // and k = 11 reads point 1, with the sign across reversed.
            double const across = k < f ? -q[0] : q[0];
            EXPECT_NEAR(p.x, 5.0 * j, 1e-6);
            EXPECT_NEAR(p.y, across, 1e-6) << j << " " << k;
            EXPECT_NEAR(p.z, q[2] + 0.5, 1e-6);
        }
    }
}

TEST(SweepGeometry, ACornerRingIsMitredWiderByTheSquareRootOfTwo)
{
    auto ir = MakeSweepIR({{{{-10, 0, 0}, {0, 0, 0}, {0, 10, 0}}, {0, 0, 1}, L"Oval  2  1", 4}});
    STLGen::ExtrusionSet const set(ir->Storage());
    std::vector<STLGen::Float4> const v = PathVertices(set, 0);
    std::int64_t const f = 5, R = 8, ringsStart = 3 * (f - 2);
    double lateral = 0, lowest = 1e9, highest = -1e9;
    for (std::int64_t k = 0; k < R; ++k)
    {
        // Skipping one ring of R vertices lands on the corner's ring. The corner is the origin, so
        // the hypot below is the distance from the path.
        STLGen::Float4 const& p = v[static_cast<std::size_t>(ringsStart + R + k)];
        lateral = std::max(lateral, std::hypot(double(p.x), double(p.y)));
        lowest = std::min(lowest, double(p.z));
        highest = std::max(highest, double(p.z));
        // The ring lies in the bisector plane x = -y... of the corner.
        EXPECT_NEAR(p.x, -p.y, 1e-5) << k;
    }
    // The half width of 1 is stretched by 1 / cos 45 degrees, which keeps the straight stretches
    // on both sides at full width.
    EXPECT_NEAR(lateral, std::sqrt(2.0) * 1.0, 1e-5);
    // Height 1 with k = 1.5 (w / h >= 2): the unchanged half height is 0.75 round the centre 0.5.
    EXPECT_NEAR(lowest, 0.5 - 0.75, 1e-6);
    EXPECT_NEAR(highest, 0.5 + 0.75, 1e-6);
}

TEST(SweepGeometry, EndCapCopiesBulgeBehindTheFirstAndBeforeTheLastPoint)
{
    auto ir = MakeSweepIR({{{{0, 0, 0}, {10, 0, 0}}, {0, 0, 1}, L"Oval  2  1", 4}});
    STLGen::ExtrusionSet const set(ir->Storage());
    std::vector<STLGen::Float4> const v = PathVertices(set, 0);
    std::int64_t const f = 5, halfSize = f - 2, R = 8;
    // Three copies of 3 points and two rings of 8 come before the end cap, which starts at 25.
    std::int64_t const endCap = 3 * halfSize + 2 * R;
    for (std::int64_t i = 0; i < halfSize; ++i)
    {
        // Copy k = 2 of each cap is the profile turned 90 degrees.
        STLGen::Float4 const& start = v[static_cast<std::size_t>(1 * halfSize + i)];
        STLGen::Float4 const& end = v[static_cast<std::size_t>(endCap + 1 * halfSize + i)];
        EXPECT_LT(start.x, 0.0f);
        EXPECT_NEAR(start.y, 0.0f, 1e-6);
        EXPECT_GT(end.x, 10.0f);
        EXPECT_NEAR(end.y, 0.0f, 1e-6);
    }
    // Copies at 45 and 135 degrees lie half behind, half to the sides.
    STLGen::Float4 const& first = v[0];
    EXPECT_NEAR(first.x, -first.y, 1e-5);
}

TEST(SweepTessellation, CountsOfTrianglesAndVertices)
{
    struct Case
    {
        STLGen::TessellationKey key;
        std::int64_t triangles;
    };
    // A key is {m, f, n}: path points, profile points, steps. The count is (4 f - 4)(m - 1) + (4 f
    // - 8) n, so {2, 5, 4} gives 16 + 48 = 64, and {1, 5, 4} has just the caps' 48.
    Case const cases[] = {
        {{2, 5, 4}, 64}, {{3, 7, 4}, 2 * 24 + 20 * 4}, {{1, 5, 4}, 48}, {{1, 3, 2}, 8}, {{2, 2, 0}, 4},
        {{1, 2, 3}, 0},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(STLGen::TriangleCount(c.key), c.triangles);
        if (c.key.f >= 3)
        {
            EXPECT_EQ(static_cast<std::int64_t>(STLGen::TessellateSection(c.key).size()), c.triangles);
        }
    }
    // Paths of one shape share one list.
    auto ir = MakeSweepIR({{{{0, 0, 0}, {10, 0, 0}}}, {{{0, 5, 0}, {10, 5, 0}}}, {{{0, 9, 0}, {4, 9, 0}, {9, 9, 0}}}});
    STLGen::ExtrusionSet const set(ir->Storage());
    EXPECT_EQ(set.DistinctShapes(), 2u);
    // Addresses are compared, not contents: paths 0 and 1 have two points each, while path 2 has
    // three and needs its own list.
    EXPECT_EQ(&set.Triangles(0), &set.Triangles(1));
    EXPECT_NE(&set.Triangles(0), &set.Triangles(2));
}

TEST(SweepSolids, EveryPathIsAClosedOutwardSolidAlsoWhereItsFrameIsUndefined)
{
    struct Case
    {
        char const* what;
        SweepPath path;
    };
    // Many rows leave no direction to build a frame from: repeated points give no tangent, a
    // reversal makes the directions at its point cancel, and an axis that is zero or runs along
    // the path has no cross product with the tangent.
    Case const cases[] = {
        {"straight", {{{0, 0, 0}, {10, 0, 0}}}},
        {"oval in many steps", {{{0, 0, 0}, {3, 1, 0}, {6, 0, 0}}, {0, 0, 1}, L"Oval  3  1", 10}},
        {"corner", {{{-10, 0, 0}, {0, 0, 0}, {0, 10, 0}}, {0, 0, 1}, L"Rectangular  2  1", 3}},
        {"tilted axis", {{{0, 0, 0}, {10, 0, 0}, {20, 2, 1}}, {0.3, 0.1, 1}}},
        {"one point", {{{1, 2, 3}}}},
        {"zero-length segment", {{{0, 0, 0}, {0, 0, 0}, {10, 0, 0}}}},
        {"zero-length end", {{{0, 0, 0}, {10, 0, 0}, {10, 0, 0}}}},
        {"reversal", {{{0, 0, 0}, {10, 0, 0}, {5, 0, 0}}}},
        {"axis along the path", {{{0, 0, 0}, {0, 0, 10}}}},
        {"no axis", {{{0, 0, 0}, {10, 0, 0}}, {0, 0, 0}}},
        {"all points alike", {{{4, 4, 4}, {4, 4, 4}, {4, 4, 4}}}},
    };
    for (Case const& c : cases)
    {
        auto ir = MakeSweepIR({c.path});
        STLGen::ExtrusionSet const set(ir->Storage());
        IndexedMesh const solid = SweepSolid(set, 0);
        std::string why;
        EXPECT_TRUE(EveryEdgeTwiceOpposite(solid, &why)) << c.what << ": " << why;
        for (auto const& p : solid.vertices)
        {
            // Normalising a zero vector would show up here as NaN, before the volume is taken.
            for (float x : p)
                ASSERT_TRUE(std::isfinite(x)) << c.what;
        }
        EXPECT_GT(MeshVolume(solid), 0.0) << c.what;
    }
}

TEST(SweepSolids, AStraightBeadHasTheVolumeOfItsSectionAlongTheLength)
{
    // Obround 3 x 1 in 20 steps: a section of about (3 - 1) + pi / 4 square units; the two half caps together
    // make one solid of revolution of the half profile.
    auto ir = MakeSweepIR({{{{0, 0, 0}, {10, 0, 0}}, {0, 0, 1}, L"Obround  3  1", 20}});
    STLGen::ExtrusionSet const set(ir->Storage());
    double const section = 2.0 + M_PI / 4;
    // Revolving the half profile (a 1 x 1 rectangle and a half disc of radius 0.5 beside it) about the axis.
    double const revolution = M_PI * 1.0 * 1.0 * 1.0 + 2 * M_PI * (1.0 + 2 * 0.5 / (3 * M_PI) * 2) * (M_PI / 8);
    EXPECT_NEAR(MeshVolume(SweepSolid(set, 0)), section * 10 + revolution, 0.01 * (section * 10 + revolution));
}

TEST(SweepSolids, AStepCountBelowTwoIsRefused)
{
    for (std::int64_t n : {1, 0, -3})
    {
        // Building the IR stays outside the expectation: it has to accept the step count, since
        // the refusal is expected from the ExtrusionSet constructor.
        auto ir = MakeSweepIR({{{{0, 0, 0}, {10, 0, 0}}, {0, 0, 1}, L"Obround  3  1", n}});
        EXPECT_THROW(STLGen::ExtrusionSet{ir->Storage()}, std::runtime_error) << n;
    }
}
