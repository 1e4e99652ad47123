// The indexed field against the exhaustive one, and the cells of a slab on every processor against the cells
// one after another: the same mesh, vertex for vertex and triangle for triangle, on each build this processor
// runs; and the extraction's slice reports and its stop.
#include "Glorin/Grelm/tests/GrelmLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace indexedfield
{
template <typename Interface> Interface& face(ITivuUnknown& object)
{
    Interface* i = lookupInterface<Interface>(object);
    if (i == nullptr)
        throw std::runtime_error("missing interface");
    return *i;
}

ITivuUnknown& rootOf(IGrelmIsosurfaceExtractor& extractor)
{
    auto* root = dynamic_cast<ITivuUnknown*>(&extractor);
    if (root == nullptr)
        throw std::runtime_error("extractor without root");
    return *root;
}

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

struct Job
{
    char const* name;
    double cellSize;
    std::vector<PathBatch> (*paths)(std::vector<BeadContext>& beads);
};

// Two beads crossing in a layer and a third across them a layer up, pressed into them.
std::vector<PathBatch> crossing(std::vector<BeadContext>& beads)
{
    beads = {bead(3.07, 1.013)};
    std::vector<PathBatch> paths(3, PathBatch{{}, &beads[0]});
    for (int i = 0; i <= 5; ++i)
    {
        double const t = i / 5.0;
        paths[0].points.push_back(at(0.137 + 5.03 * t, 0.291 + 0.011 * t, 0));
        paths[1].points.push_back(at(2.6 + 0.013 * t, -4.87 + 9.97 * t, 0));
        paths[2].points.push_back(at(0.31 + 5.01 * t, 4.17 - 4.93 * t, 0.83));
    }
    return paths;
}

// Rings of three beads in turn, some tilted, one with the tip below the axis, and a path of a repeated point.
std::vector<PathBatch> rings(std::vector<BeadContext>& beads)
{
    beads = {bead(2, 1), bead(0.8, 1.0, 0.2), bead(0.45, 0.2)};
    std::vector<PathBatch> paths;
    for (int layer = 0; layer < 9; ++layer)
    {
        PathBatch ring{{}, &beads[static_cast<std::size_t>(layer % 3)]};
        for (int i = 0; i <= 60; ++i)
        {
            double a = 2 * M_PI * i / 60;
            ring.points.push_back(at(5 * std::cos(a), 4 * std::sin(a), layer * 0.45, {0.1 * (layer % 4), 0, 1}));
        }
        paths.push_back(ring);
    }
    paths.push_back(PathBatch{{at(1, 1, 1), at(1, 1, 1), at(1.5, 1, 1)}, &beads[0]});
    return paths;
}

// Many short beads at random, crossing each other in every direction, in more blocks than one.
std::vector<PathBatch> scattered(std::vector<BeadContext>& beads)
{
    beads = {bead(0.6, 0.3), bead(1.1, 0.5, 0.1)};
    std::mt19937 random(84);
    std::uniform_real_distribution<double> place(-4, 4);
    std::uniform_real_distribution<double> step(-0.7, 0.7);
    std::vector<PathBatch> paths;
    for (int k = 0; k < 40; ++k)
    {
        PathBatch path{{}, &beads[static_cast<std::size_t>(k % 2)]};
        double x = place(random), y = place(random), z = place(random) / 4;
        for (int i = 0; i < 11; ++i, x += step(random), y += step(random), z += step(random) / 5)
            path.points.push_back(at(x, y, z, {step(random) / 3, step(random) / 3, 1}));
        paths.push_back(path);
    }
    return paths;
}

// Two layers of touching raster beads over a square wide enough that the cells of a slab are shared out.
std::vector<PathBatch> raster(std::vector<BeadContext>& beads)
{
    beads = {bead(0.5, 0.25)};
    std::vector<PathBatch> paths;
    for (int layer = 0; layer < 2; ++layer)
        for (int line = 0; line < 48; ++line)
        {
            double const across = 0.5 * line, z = 0.25 * layer;
            paths.push_back(PathBatch{layer == 0 ? std::vector<PathPoint>{at(0, across, z), at(12, across, z), at(24, across, z)}
                                                 : std::vector<PathPoint>{at(across, 0, z), at(across, 24, z)},
                                      &beads[0]});
        }
    return paths;
}

// Round beads (as wide as high, so no flat part widens the band) in upright layers, crossing from layer to
// layer: the field just above and below a layer comes from segments within half a bead's height.
std::vector<PathBatch> tubes(std::vector<BeadContext>& beads)
{
    beads = {bead(1.0, 1.0)};
    std::vector<PathBatch> paths;
    for (int layer = 0; layer < 3; ++layer)
        for (int line = 0; line < 4; ++line)
        {
            double const across = 0.93 * line + 0.1 * layer, z = 0.87 * layer;
            paths.push_back(PathBatch{layer % 2 == 0 ? std::vector<PathPoint>{at(0, across, z), at(2.1, across, z), at(4.3, across, z)}
                                                     : std::vector<PathPoint>{at(across, 0, z), at(across, 4.3, z)},
                                      &beads[0]});
        }
    return paths;
}

Job const jobs[] = {
    {"crossing", 0.13, &crossing},
    {"tubes", 0.1, &tubes},
    {"rings", 0.09, &rings},
    {"scattered", 0.07, &scattered},
};

class IndexedField : public testing::TestWithParam<GrelmBuildInfo>
{
protected:
    void SetUp() override
    {
        if (!processorRuns(GetParam()))
            GTEST_SKIP() << "this processor cannot run Grelm-" << GetParam().name;
        library = &loadGrelm(GetParam());
    }

    std::unique_ptr<ITivuUnknown> field(std::vector<PathBatch> const& paths) const
    {
        auto s = library->create(Grelm::X64, 0);
        for (PathBatch const& path : paths)
            face<IGrelmStorage>(*s).addPath(path);
        return face<IGrelmStorageFinalizable>(*s).finalize();
    }

    static IsosurfaceMesh extract(ITivuUnknown& parameters, double cellSize, bool indexed,
                                  bool parallelCells = true)
    {
        face<IGrelmFieldControl>(parameters).setIndexedField(indexed);
        face<IGrelmFieldControl>(parameters).setParallelCells(parallelCells);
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

    GrelmLibrary const* library = nullptr;
};

std::string buildName(testing::TestParamInfo<GrelmBuildInfo> const& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Builds, IndexedField, testing::ValuesIn(grelmBuilds()), buildName);
void expectSameMesh(IsosurfaceMesh const& made, IsosurfaceMesh const& reference, std::string const& what)
{
    ASSERT_GT(reference.triangles.size(), 1000u) << what;
    ASSERT_EQ(made.vertices.size(), reference.vertices.size()) << what;
    ASSERT_EQ(made.triangles.size(), reference.triangles.size()) << what;
    for (std::size_t i = 0; i < reference.vertices.size(); ++i)
        ASSERT_EQ(std::memcmp(&made.vertices[i], &reference.vertices[i], sizeof(float)), 0)
            << what << " vertex coordinate " << i << ": " << made.vertices[i] << " against "
            << reference.vertices[i];
    EXPECT_TRUE(made.triangles == reference.triangles) << what;
}

TEST_P(IndexedField, GivesTheExhaustiveFieldsMeshVertexForVertex)
{
    for (Job const& job : jobs)
    {
        std::vector<BeadContext> beads;
        std::vector<PathBatch> const paths = job.paths(beads);
        auto p = field(paths);
        EXPECT_TRUE(face<IGrelmFieldControl>(*p).indexedField()) << "the indexed field is the default";
        IsosurfaceMesh const exhaustive = extract(*p, job.cellSize, false);
        IsosurfaceMesh const indexed = extract(*p, job.cellSize, true);
        expectSameMesh(indexed, exhaustive, job.name);
    }
}

// The cells of every slab shared out by rows, against the sweep of one cell after another: the same vertices
// in the same order, bit for bit, and the same triangles (the cells see only the slices' values, whichever
// field gave them).
TEST_P(IndexedField, CellsOnEveryProcessorGiveTheSweepsMeshVertexForVertex)
{
    std::vector<Job> all(std::begin(jobs), std::end(jobs));
    all.push_back({"raster", 0.09, &raster});
    for (Job const& job : all)
    {
        std::vector<BeadContext> beads;
        auto p = field(job.paths(beads));
        EXPECT_TRUE(face<IGrelmFieldControl>(*p).parallelCells()) << "the cells on every processor are the default";
        IsosurfaceMesh const swept = extract(*p, job.cellSize, true, false);
        IsosurfaceMesh const shared = extract(*p, job.cellSize, true, true);
        expectSameMesh(shared, swept, job.name);
    }
}

TEST_P(IndexedField, ReportsEverySliceAndStopsWhenTheReportSaysSo)
{
    std::vector<BeadContext> beads;
    auto p = field(rings(beads));
    struct Seen
    {
        std::vector<std::int64_t> done;
        std::int64_t total = 0;
        std::int64_t stopAt = -1;
    };
    auto const report = [](void* context, std::int64_t done, std::int64_t total)
    {
        auto& seen = *static_cast<Seen*>(context);
        seen.done.push_back(done);
        seen.total = total;
        return done != seen.stopAt;
    };
    auto& parameters = face<IGrelmGlorinParameters>(*p);
    double lo[3], hi[3];
    parameters.boundingBox(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
    for (std::int64_t stopAt : {std::int64_t(-1), std::int64_t(1), std::int64_t(7)})
    {
        auto extractor = parameters.createIsosurfaceExtractor();
        auto& progress = face<IGrelmExtractionProgress>(rootOf(*extractor));
        Seen seen;
        seen.stopAt = stopAt;
        progress.setProgress(report, &seen);
        IsosurfaceMesh mesh;
        extractor->extract(mesh, 0, 0, 2, 6, 5, 2.5, 0.2);
        ASSERT_FALSE(seen.done.empty());
        if (stopAt < 0)
        {
            EXPECT_FALSE(progress.stopped());
            EXPECT_FALSE(mesh.triangles.empty());
            ASSERT_EQ(static_cast<std::int64_t>(seen.done.size()), seen.total);
            for (std::size_t k = 0; k < seen.done.size(); ++k)
                EXPECT_EQ(seen.done[k], static_cast<std::int64_t>(k + 1));
        }
        else
        {
            EXPECT_TRUE(progress.stopped()) << stopAt;
            EXPECT_TRUE(mesh.triangles.empty() && mesh.vertices.empty()) << stopAt;
            EXPECT_EQ(seen.done.back(), stopAt);
        }
    }
}
} // namespace indexedfield
