/*
 * Runs each listed build of the field engine through its loaded library and checks the answers
 * against worked-out values. A test fills a storage with paths that point to beads of a given
 * width and height, then finalizes it into a parameters object, which answers distances, boxes,
 * counts, slice images and isosurface meshes. The fixture loads the build named by the test
 * parameter before the body runs, and skips the test where the processor cannot run it. The last
 * test stands apart: it feeds the same rings to two builds and compares the results.
 */
#include "Glorin/Grelm/tests/GrelmLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace
{
BeadContext bead(double width, double height, double ctwDist = 0.0)
{
    BeadContext b;
    b.width = width;
    b.height = height;
    b.ctwDist = ctwDist;
    return b;
}

PathPoint at(double x, double y, double z, PathVector up = {0, 0, 1})
{
    return PathPoint{PathVector{x, y, z}, PathVector{0, 0, 0}, up, PathVector{0, 0, 0}};
}

// A straight path along x from x0 to x1 with n points.
PathBatch line(BeadContext const& b, double x0, double x1, int n, double y = 0, double z = 0)
{
    // The batch holds the address of the bead, not a copy, so the bead must outlive every use of
    // the batch.
    PathBatch batch{{}, &b};
    // Both ends are included: 0 to 4 with n = 3 gives 0, 2, 4. n must be at least 2, since one
    // point would divide zero by zero and give a NaN position.
    for (int i = 0; i < n; ++i)
        batch.points.push_back(at(x0 + (x1 - x0) * i / (n - 1), y, z));
    return batch;
}

template <typename Interface> Interface& face(ITivuUnknown& object)
{
    // A missing interface ends the test with an exception instead of a null dereference. The
    // reference owns nothing; the object must stay alive while it is used.
    Interface* i = lookupInterface<Interface>(object);
    if (i == nullptr)
        throw std::runtime_error("missing interface");
    return *i;
}

} // namespace

// Must stay in the global namespace beside GrelmBuildInfo: GoogleTest finds it by
// argument-dependent lookup and would otherwise print the raw bytes of the struct.
void PrintTo(GrelmBuildInfo const& build, std::ostream* os)
{
    *os << "Grelm-" << build.name;
}

namespace
{
// GoogleTest accepts only letters, digits and underscores here, and each name must be unique
// within the suite.
std::string buildName(testing::TestParamInfo<GrelmBuildInfo> const& info)
{
    return info.param.name;
}

class GrelmBuild : public testing::TestWithParam<GrelmBuildInfo>
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so no test reaches the library
        // pointer while it is null.
        if (!processorRuns(GetParam()))
            GTEST_SKIP() << "this processor cannot run Grelm-" << GetParam().name;
        library = &loadGrelm(GetParam());
    }

    std::unique_ptr<ITivuUnknown> storage(std::int64_t points, Grelm::Backend backend = Grelm::X64) const
    {
        return library->create(backend, points);
    }

    // A storage filled with the batches and finalized.
    std::unique_ptr<ITivuUnknown> field(std::vector<PathBatch> const& batches, std::int64_t points = 0) const
    {
        // The storage is destroyed when this method returns, so every test built on it also relies
        // on the parameters object outliving its storage.
        auto s = storage(points);
        for (PathBatch const& b : batches)
            face<IGrelmStorage>(*s).addPath(b);
        return face<IGrelmStorageFinalizable>(*s).finalize();
    }

    // Extraction over the box of the beads as the part model asks for it: one cell of margin on every side.
    IsosurfaceMesh extract(ITivuUnknown& parameters, double cellSize) const
    {
        // The extractor takes a centre and half extents. A bead of width 2 from x = 0 to 10 has a
        // box from -1 to 11, so with cells of 0.1 the centre is 5 and the half extent 6.1. Without
        // the margin the surface would touch the edge of the grid and the mesh could stay open.
        auto& p = face<IGrelmGlorinParameters>(parameters);
        double lo[3], hi[3];
        p.boundingBox(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
        auto extractor = p.createIsosurfaceExtractor();
        IsosurfaceMesh mesh;
        extractor->extract(mesh, (lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2,
                           (hi[0] - lo[0]) / 2 + cellSize, (hi[1] - lo[1]) / 2 + cellSize,
                           (hi[2] - lo[2]) / 2 + cellSize, cellSize);
        return mesh;
    }

    // Points in a block, 32 or 64 by build; the tests size their paths by it to land on and just
    // past block borders.
    std::int64_t B() const { return GetParam().blockSize; }

    GrelmLibrary const* library = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Builds, GrelmBuild, testing::ValuesIn(grelmBuilds()), buildName);
} // namespace

TEST_P(GrelmBuild, ExportsAnswerTheBlockSizeOfTheBuild)
{
    EXPECT_EQ(library->nativeAlignment(Grelm::X64), B());
    EXPECT_EQ(library->nativeAlignment(Grelm::OpenCL), 16);
    // A backend value outside the enumeration gets the same answer as OpenCL.
    EXPECT_EQ(library->nativeAlignment(static_cast<Grelm::Backend>(7)), 16);
}

TEST_P(GrelmBuild, ObjectsAnswerExactlyTheirInterfaces)
{
    auto s = storage(10);
    EXPECT_EQ(s->lookup(ITivuUnknown::id), s.get());
    EXPECT_NE(s->lookup(IGrelmStorage::id), nullptr);
    EXPECT_NE(s->lookup(IGrelmStorageFinalizable::id), nullptr);
    // The two interfaces must have addresses of their own, so a caller has to go through lookup
    // and cannot cast one to the other.
    EXPECT_NE(s->lookup(IGrelmStorage::id), s->lookup(IGrelmStorageFinalizable::id));
    EXPECT_EQ(s->lookup(IGrelmGlorinParameters::id), nullptr);
    EXPECT_EQ(s->lookup(IGrelmStorageNCICountable::id), nullptr);

    BeadContext b = bead(2, 1);
    face<IGrelmStorage>(*s).addPath(line(b, 0, 4, 3));
    auto p = face<IGrelmStorageFinalizable>(*s).finalize();
    EXPECT_EQ(p->lookup(ITivuUnknown::id), p.get());
    for (InterfaceId id :
         {IGrelmGlorinParameters::id, IGrelmStorageAllocationTrackable::id, IGrelmStorageNCICountable::id})
        EXPECT_NE(p->lookup(id), nullptr);
    EXPECT_EQ(p->lookup(IGrelmStorage::id), nullptr);

    auto extractor = face<IGrelmGlorinParameters>(*p).createIsosurfaceExtractor();
    // The extractor arrives as its own interface, so the root is found by a cast at run time,
    // which gives null if the object has no such base.
    auto* extractorRoot = static_cast<ITivuUnknown*>(dynamic_cast<ITivuUnknown*>(extractor.get()));
    ASSERT_NE(extractorRoot, nullptr);
    EXPECT_EQ(extractorRoot->lookup(IGrelmIsosurfaceExtractor::id), extractor.get());
    EXPECT_EQ(extractorRoot->lookup(IGrelmStorage::id), nullptr);
    InterfaceId unknown = ITivuUnknown::id;
    // Flipping one bit of the last byte makes an id that differs as little as possible; a
    // comparison that stops short of the end would still accept it.
    unknown.data4[7] ^= 1;
    EXPECT_EQ(p->lookup(unknown), nullptr);
}

TEST_P(GrelmBuild, StorageReservesWholeBlocksAndGrowsOnlyWhenFull)
{
    // Created capacity shows in the reserved bytes: 12 bytes a point in each of the five arrays.
    for (std::int64_t n : {0, 65})
    {
        auto p = field({}, n);
        // Rounds up to whole blocks: 65 points become 96 with blocks of 32 and 128 with blocks of
        // 64, while 0 stays 0. For 96 the reserved figure is 60 * 96 + 248 = 6008 bytes.
        std::int64_t capacity = (n + B() - 1) / B() * B();
        EXPECT_EQ(face<IGrelmStorageAllocationTrackable>(*p).reservedBytes(), 60u * capacity + 248u) << n;
        EXPECT_EQ(face<IGrelmStorageAllocationTrackable>(*p).usedBytes(), 248u) << n;
    }

    // One point reserves a block; the used figure counts 136 bytes for every reserved point.
    BeadContext b = bead(2, 1);
    PathBatch one{{at(0, 0, 0)}, &b};
    auto p = field({one}, B());
    auto& counts = face<IGrelmStorageNCICountable>(*p);
    EXPECT_EQ(counts.pointCount(), 1u);
    EXPECT_EQ(counts.pathCount(), 1u);
    // With blocks of 32 this is 4352 + 24 + 248 = 4624 bytes, although only one point is stored.
    // The 24 bytes belong to the path, hence 48 for the two paths below.
    EXPECT_EQ(face<IGrelmStorageAllocationTrackable>(*p).usedBytes(), 136u * B() + 24u + 248u);
    EXPECT_EQ(face<IGrelmStorageAllocationTrackable>(*p).growCount(), 0u);

    // Two paths of 5B/8 points in a storage for B: the second grows it once to 2B.
    auto grown = field({line(b, 0, 1, int(B() * 5 / 8)), line(b, 0, 1, int(B() * 5 / 8), 3)}, B());
    EXPECT_EQ(face<IGrelmStorageAllocationTrackable>(*grown).growCount(), 1u);
    EXPECT_EQ(face<IGrelmStorageNCICountable>(*grown).pointCount(), 2u * (B() * 5 / 8));
    EXPECT_EQ(face<IGrelmStorageAllocationTrackable>(*grown).usedBytes(), 136u * 2 * B() + 48u + 248u);

    // A storage made for no points still takes points.
    auto fromEmpty = field({line(b, 0, 10, int(B() + 1))}, 0);
    // The path needs two blocks, yet one growth must do: the new capacity has to fit the whole
    // path, not just add a block.
    EXPECT_EQ(face<IGrelmStorageAllocationTrackable>(*fromEmpty).growCount(), 1u);
    EXPECT_EQ(face<IGrelmStorageNCICountable>(*fromEmpty).pointCount(), std::size_t(B() + 1));
    EXPECT_NEAR(face<IGrelmGlorinParameters>(*fromEmpty).valueAt(5, 0, 1.5), 0.5, 1e-5);
}

TEST_P(GrelmBuild, EmptinessAndGroupMarks)
{
    auto s = storage(0);
    auto& st = face<IGrelmStorage>(*s);
    // A group mark alone does not make the storage non-empty, but a path without points does, as
    // the next lines show.
    st.endGroup();
    EXPECT_TRUE(st.isEmpty());
    st.addPath(PathBatch{});
    EXPECT_FALSE(st.isEmpty());
    st.endGroup();
    st.endGroup();
    auto p = face<IGrelmStorageFinalizable>(*s).finalize();
    EXPECT_TRUE(st.isEmpty()); // finalize leaves the storage empty
    // Marks are counted, not groups with content: one came before the path and two after it.
    EXPECT_EQ(face<IGrelmStorageNCICountable>(*p).groupCount(), 3u);
    EXPECT_EQ(face<IGrelmStorageNCICountable>(*p).pathCount(), 1u);
    EXPECT_EQ(face<IGrelmStorageNCICountable>(*p).pointCount(), 0u);
    s.reset(); // the storage may go before the parameters object
    // Without a segment there is no distance to give, and FLT_MAX stands for that.
    EXPECT_EQ(face<IGrelmGlorinParameters>(*p).valueAt(0, 0, 0), FLT_MAX);
}

TEST_P(GrelmBuild, SegmentDistanceAtTheSamplePoints)
{
    // Width 2, height 1: a flat strip of half width 0.5 rounded by 0.5; the axis lies 0.5 above the
    // positions.
    BeadContext b = bead(2, 1);
    auto p = field({line(b, 0, 10, 2)}, 64);
    auto& f = face<IGrelmGlorinParameters>(*p);
    struct Case
    {
        double x, y, z, value;
    };
    // The value is the distance to the strip less 0.5. At y = 3 the strip ends at 0.5, so 2.5 -
    // 0.5 = 2. At x = 11 the strip's round end reaches 10.5, so 0.5 - 0.5 = 0. Anywhere on the
    // strip itself the value is -0.5, at its edge y = 0.5 as well as on the axis.
    for (Case c :
         {Case{5, 0, 1.0, 0.0}, Case{5, 0, 1.5, 0.5}, Case{5, 0, 0.5, -0.5}, Case{5, 1.0, 0.5, 0.0},
          Case{11, 0, 0.5, 0.0}, Case{-1, 0, 0.5, 0.0}, Case{5, 3.0, 0.5, 2.0}, Case{5, 0.5, 0.5, -0.5}})
        EXPECT_NEAR(f.valueAt(c.x, c.y, c.z), c.value, 2e-5) << c.x << " " << c.y << " " << c.z;

    // ctwDist lowers the axis; the up vector is used as stored, here along y.
    BeadContext lowered = bead(2, 1, 0.25);
    auto q = field({line(lowered, 0, 10, 2)}, 64);
    // The axis is now at 0.5 - 0.25 = 0.25, where the field has its lowest value.
    EXPECT_NEAR(face<IGrelmGlorinParameters>(*q).valueAt(5, 0, 0.25), -0.5, 2e-5);
    // With up along y the axis moves to y = 0.5 and the width runs along z. The point y = 1.5 is 1
    // above the strip, giving 0.5; z = 1 is 0.5 past its edge, giving 0.
    PathBatch sideways{{at(0, 0, 0, {0, 1, 0}), at(10, 0, 0, {0, 1, 0})}, &b};
    auto r = field({sideways}, 64);
    EXPECT_NEAR(face<IGrelmGlorinParameters>(*r).valueAt(5, 1.5, 0), 0.5, 2e-5);
    EXPECT_NEAR(face<IGrelmGlorinParameters>(*r).valueAt(5, 0.5, 1.0), 0.0, 2e-5);
}

TEST_P(GrelmBuild, OnlyRealSegmentsCount)
{
    BeadContext b = bead(1, 1);
    BeadContext wide = bead(4, 2);
    // Paths of one point and empty paths give no segment; the box still covers the points.
    auto dots = field({PathBatch{{at(1, 2, 3)}, &wide}, PathBatch{}, PathBatch{{at(-1, 0, 0)}, &b}});
    auto& f = face<IGrelmGlorinParameters>(*dots);
    EXPECT_EQ(f.valueAt(1, 2, 4), FLT_MAX);
    double lo[3], hi[3];
    f.boundingBox(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
    // The box extends half the width from the axis in all directions, also in z. The narrow bead
    // gives -1 - 0.5 here; the wide one gives 1 + 2 in x and, from its axis at 4, 4 + 2 in z.
    EXPECT_DOUBLE_EQ(lo[0], -1.5);
    EXPECT_DOUBLE_EQ(lo[2], 0.0); // the axis lies half a height above the position
    EXPECT_DOUBLE_EQ(hi[0], 3.0);
    EXPECT_DOUBLE_EQ(hi[2], 3.0 + 1.0 + 2.0);
    EXPECT_TRUE(extract(*dots, 0.25).triangles.empty());

    // B + 1 points make B segments, B + 2 points one more in a partial block. The padding lanes sit at the
    // origin with zero size and must not pull the field there down.
    for (std::int64_t n : {B() + 1, B() + 2})
    {
        auto p = field({line(b, 0, double(n - 1), int(n), 10.0), PathBatch{}});
        auto& g = face<IGrelmGlorinParameters>(*p);
        // The round bead lies 10 away with radius 0.5, hence 9.5. A padding lane taken for a
        // segment at the origin would give about 0.5 instead.
        EXPECT_NEAR(g.valueAt(0, 0, 0.5), 9.5, 1e-4) << n;
        // This point and the next depend on the last segment, the one that falls into the partial
        // block when n is B + 2.
        EXPECT_NEAR(g.valueAt(double(n - 1) + 0.5, 10.0, 0.5), 0.0, 1e-5) << n;
        EXPECT_NEAR(g.valueAt(double(n - 1) - 0.5, 11.0, 0.5), 0.5, 1e-5) << n;
    }

    double w, h;
    // The beads are temporaries that die at the end of this statement, so their sizes must have
    // been taken over by the time finalize returns.
    auto sizes = field({line(bead(2.0, 1.0), 0, 1, 2), line(bead(1.0, 0.4), 0, 1, 2, 5)});
    face<IGrelmGlorinParameters>(*sizes).minimumHalfSize(w, h);
    EXPECT_NEAR(w, 0.5, 1e-7);
    EXPECT_NEAR(h, 0.2, 1e-7);
    auto none = field({});
    face<IGrelmGlorinParameters>(*none).minimumHalfSize(w, h);
    EXPECT_EQ(w, FLT_MAX);
    face<IGrelmGlorinParameters>(*none).boundingBox(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
    // With no points the box stays inverted, its low corner above its high one, so it must not be
    // used for an extraction.
    EXPECT_EQ(lo[1], FLT_MAX);
    EXPECT_EQ(hi[1], -FLT_MAX);
}

TEST_P(GrelmBuild, DegenerateSegmentsLeaveTheRestOfTheFieldAlone)
{
    BeadContext b = bead(2, 1);
    // A repeated point and a segment whose up vector lies along it.
    PathBatch path{{at(0, 0, 0), at(0, 0, 0), at(5, 0, 0), at(5, 0, 0, {1, 0, 0}), at(10, 0, 0, {1, 0, 0})},
                   &b};
    auto p = field({path, line(b, 0, 10, 3, 20)});
    auto& f = face<IGrelmGlorinParameters>(*p);
    // A zero length or a zero cross product can turn into NaN, which might spread through the
    // minimum over segments. The sound path at y = 20 and the sound segment from 0 to 5 must keep
    // their exact distances.
    EXPECT_NEAR(f.valueAt(5, 20, 1.5), 0.5, 1e-5);
    EXPECT_NEAR(f.valueAt(2.5, 0, 1.5), 0.5, 1e-5);
    // Along the degenerate stretch only finite values are required, since an up vector parallel to
    // the segment leaves its width direction undefined.
    for (double x : {0.0, 2.5, 5.0, 7.5, 10.0})
        EXPECT_TRUE(std::isfinite(f.valueAt(x, 0, 0.5))) << x;
}

TEST_P(GrelmBuild, SliceImageFillsEveryPixel)
{
    BeadContext b = bead(2, 1);
    auto p = field({line(b, -5, 5, 11)});
    auto& f = face<IGrelmGlorinParameters>(*p);
    // The marker colour shows up any pixel that the call leaves unwritten.
    std::vector<std::uint32_t> pixels(32 * 16, 0xDEADBEEF);
    f.sliceImage(pixels.data(), 32, 16, 0.5, 4.0, 0.0, 0.0);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xDEADBEEF), 0);
    EXPECT_NE(pixels[8 * 32 + 16], pixels[0]); // the bead's middle differs from the corner
    // An image without rows, and one without any pixels and a null buffer, must be accepted; the
    // calls only have to return.
    f.sliceImage(pixels.data(), 32, 0, 0.5, 4.0, 0.0, 0.0);
    f.sliceImage(nullptr, 0, 0, 0.5, 4.0, 0.0, 0.0);
}

TEST_P(GrelmBuild, OneBeadGivesAClosedOrientedMeshOfItsVolume)
{
    BeadContext b = bead(2, 1);
    auto p = field({line(b, 0, 10, 21)});
    IsosurfaceMesh mesh = extract(*p, 0.1);
    ASSERT_FALSE(mesh.triangles.empty());
    std::string why;
    EXPECT_TRUE(isClosedAndConsistentlyOriented(mesh, &why)) << why;
    // Obround section (1 + pi/4) along 10, and a pancake of radius 0.5 rounded by 0.5 split over both ends.
    double const pancake = M_PI * 0.25 + (M_PI * 0.25 / 2) * 2 * M_PI * (0.5 + 2.0 / (3 * M_PI));
    // The straight part is 1.785 * 10 = 17.85 and the ends add about 2.54, together about 20.4.
    // The tolerance of 2 percent allows for flat triangles cutting the curves.
    EXPECT_NEAR(signedVolume(mesh), (1 + M_PI / 4) * 10 + pancake, 0.02 * 20.4);
    // Samples one vertex in 31. The step is a multiple of 3 so that v stays on an x coordinate.
    for (std::size_t v = 0; v < mesh.vertices.size(); v += 3 * 31)
    {
        float value = face<IGrelmGlorinParameters>(*p).valueAt(mesh.vertices[v], mesh.vertices[v + 1],
                                                               mesh.vertices[v + 2]);
        // Mesh vertices should lie on the zero surface; the limit is a fifth of a cell.
        EXPECT_LT(std::fabs(value), 0.02f);
    }
}

TEST_P(GrelmBuild, CrossingBeadsGiveAClosedMeshWrittenAsBinaryStl)
{
    BeadContext b = bead(2, 1);
    BeadContext upper = bead(1.5, 0.8, 0.1);
    PathBatch across{{}, &upper};
    for (int i = 0; i <= 12; ++i)
        across.points.push_back(at(4, -5 + i * 10.0 / 12, 0.9));
    auto p = field({line(b, 0, 8, 9), across, line(b, 0, 8, 5, 2.5)}, 3 * B());
    IsosurfaceMesh mesh = extract(*p, 0.125);
    std::string why;
    ASSERT_TRUE(isClosedAndConsistentlyOriented(mesh, &why)) << why;
    EXPECT_GT(signedVolume(mesh), 0.0);

    // The process id keeps test programs running at the same time out of each other's folder, and
    // the build name in the file keeps the builds apart.
    auto folder = std::filesystem::temp_directory_path() / ("GrelmTests-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto file = folder / (std::string("crossing-") + GetParam().name + ".stl");
    writeBinaryStl(mesh, file);
    ASSERT_EQ(std::filesystem::file_size(file), 84 + 50 * mesh.triangles.size());
    std::ifstream in(file, std::ios::binary);
    in.seekg(80);
    std::uint32_t count = 0;
    in.read(reinterpret_cast<char*>(&count), 4);
    EXPECT_EQ(count, mesh.triangles.size());
    float facet[12];
    in.read(reinterpret_cast<char*>(facet), sizeof(facet));
    auto const& t0 = mesh.triangles[0];
    // The first three floats are the normal, so index 3 is x of the first vertex and index 11 is z
    // of the third.
    EXPECT_EQ(facet[3], mesh.vertices[3 * t0[0]]);
    EXPECT_EQ(facet[11], mesh.vertices[3 * t0[2] + 2]);
    in.close();
    std::filesystem::remove_all(folder);
}

TEST_P(GrelmBuild, OpenCLStorageKeepsPathsButCannotBeFinalized)
{
    auto s = storage(17, Grelm::OpenCL);
    ASSERT_NE(s->lookup(IGrelmStorage::id), nullptr);
    BeadContext b = bead(2, 1);
    // The 40 points exceed the 17 asked for, so this storage must grow as well; only finalize
    // refuses the backend.
    face<IGrelmStorage>(*s).addPath(line(b, 0, 4, 40));
    EXPECT_FALSE(face<IGrelmStorage>(*s).isEmpty());
    EXPECT_THROW(face<IGrelmStorageFinalizable>(*s).finalize(), std::runtime_error);
}

TEST_P(GrelmBuild, ImpossibleStoragesAreBadAllocations)
{
    // The first two counts overflow 64 bits once rounded to blocks or multiplied into bytes.
    // Rounding to blocks as above would turn -5 into 0, so a negative count has to be refused
    // before that.
    for (std::int64_t n : {std::numeric_limits<std::int64_t>::max(), std::int64_t{1} << 61, std::int64_t{-5}})
    {
        try
        {
            storage(n);
            FAIL() << n;
        }
        catch (std::bad_alloc const& e)
        {
            // The standard library's own bad_alloc carries a different text here, so the match
            // shows that the engine throws with its own message.
            EXPECT_STREQ(e.what(), "bad allocation");
        }
    }
    // A path with points needs a bead, whereas the empty path in the group test is accepted.
    EXPECT_THROW(face<IGrelmStorage>(*storage(0)).addPath(PathBatch{{at(0, 0, 0)}, nullptr}),
                 std::invalid_argument);
}

TEST(GrelmBuilds, SSE2AndAVX2AgreeWithinRounding)
{
    GrelmBuildInfo const& wide = grelmBuild("AVX2");
    // This test does not use the fixture, so it has to make the processor check itself.
    if (!processorRuns(wide))
        GTEST_SKIP() << "this processor cannot run Grelm-AVX2";
    BeadContext b = bead(2, 1);
    BeadContext thin = bead(0.8, 1.0, 0.2);
    std::vector<PathBatch> paths;
    for (int layer = 0; layer < 3; ++layer)
    {
        PathBatch ring{{}, layer == 1 ? &thin : &b};
        for (int i = 0; i <= 40; ++i)
        {
            double a = 2 * M_PI * i / 40;
            // The last point repeats the first and closes the ring. The up vector leans further
            // with each layer and is not of unit length.
            ring.points.push_back(at(5 * std::cos(a), 4 * std::sin(a), layer * 0.9, {0.1 * layer, 0, 1}));
        }
        paths.push_back(ring);
    }
    std::unique_ptr<ITivuUnknown> fields[2];
    IsosurfaceMesh meshes[2];
    int k = 0;
    // SSE2 comes first, so index 0 is the reference in the comparisons below.
    for (GrelmBuildInfo const* build : {&grelmBuild("SSE2"), &wide})
    {
        auto s = loadGrelm(*build).create(Grelm::X64, 0);
        for (PathBatch const& path : paths)
            face<IGrelmStorage>(*s).addPath(path);
        fields[k] = face<IGrelmStorageFinalizable>(*s).finalize();
        auto extractor = face<IGrelmGlorinParameters>(*fields[k]).createIsosurfaceExtractor();
        // A fixed box puts both meshes on the same grid, whatever box each build computes.
        extractor->extract(meshes[k], 0, 0, 1, 6.5, 5.5, 2, 0.2);
        ++k;
    }
    for (double x = -6; x <= 6; x += 0.7)
    {
        for (double y = -5; y <= 5; y += 0.9)
        {
            for (double z = -0.5; z <= 3; z += 0.6)
            {
                float a = face<IGrelmGlorinParameters>(*fields[0]).valueAt(x, y, z);
                float c = face<IGrelmGlorinParameters>(*fields[1]).valueAt(x, y, z);
                // The tolerance is absolute up to a value of 1 and relative beyond it: 1e-5 at
                // 0.3, but 5e-5 at 5.
                ASSERT_NEAR(a, c, 1e-5f * std::max(1.0f, std::fabs(a))) << x << " " << y << " " << z;
            }
        }
    }
    double lo[2][3], hi[2][3];
    for (int i = 0; i < 2; ++i)
        face<IGrelmGlorinParameters>(*fields[i])
            .boundingBox(lo[i][0], lo[i][1], lo[i][2], hi[i][0], hi[i][1], hi[i][2]);
    // Unlike the field values, the lower corner must match bit for bit.
    EXPECT_EQ(std::memcmp(lo[0], lo[1], sizeof(lo[0])), 0);
    ASSERT_FALSE(meshes[0].triangles.empty());
    double t0 = double(meshes[0].triangles.size()), t1 = double(meshes[1].triangles.size());
    // Rounding can move a value near zero to the other side and change the triangles of a cell, so
    // the counts may differ by 0.2 percent, or 20 in 10000.
    EXPECT_NEAR(t0, t1, 0.002 * t0);
    EXPECT_NEAR(signedVolume(meshes[0]), signedVolume(meshes[1]), 1e-3 * signedVolume(meshes[0]));
}
