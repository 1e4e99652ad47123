/*
 * Runs the whole stock generation into a scratch folder and judges it by what it leaves behind:
 * the full, layer and reduced STL files, the debug messages, the progress reports and the error
 * that reaches the caller. The fixture's Run builds a fresh IR and calls GenerateStock, and the
 * tests then read the files back and compare facet counts with TriangleCount. Some tests drive
 * VoxelSpace directly to check which paths a voxel holds and which count as visible. Messages,
 * progress and files pile up over several runs in one test, so a test clears what it compares.
 */
#include "Glorin/StockFileNames.h"
#include "Glorin/STLGen/VoxelSpace.h"
#include "Glorin/tests/SweepTestSupport.h"

#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Host.h"
#include "platform/win/DebugOutput.h"

#include <algorithm>
#include <cmath>

namespace
{
class SweepRunTest : public ::testing::Test
{
protected:
    // Some tests switch the host's units, so the host is reset on both sides of a test to keep one
    // from affecting the next.
    void SetUp() override { hostsdk::ResetHost(); }
    void TearDown() override { hostsdk::ResetHost(); }

    // The IR is kept in a member so that a test can look at it after the run. Progress values are
    // appended to those of earlier runs, and an exception from GenerateStock passes through to the
    // test.
    int Run(std::vector<SweepPath> const& paths, std::vector<std::size_t> const& layers, bool layerMeshes,
            bool reduced, unsigned threads = 0)
    {
        ir = MakeSweepIR(paths, layers);
        return ir->GenerateStock(folder.Path(), layerMeshes, reduced, [this](int p) { progress.push_back(p); },
                                 threads);
    }

    std::vector<std::wstring> Lines() const
    {
        std::vector<std::wstring> lines = debug.Calls();
        for (auto& line : lines)
        {
            // Just one closing newline is dropped. Newlines inside a message stay, and a message
            // that ended in two keeps one, as the voxelization heading does.
            if (!line.empty() && line.back() == L'\n')
                line.pop_back();
        }
        return lines;
    }

    ScratchFolder folder;
    winstub::DebugOutputCapture debug;
    std::unique_ptr<STLGen::GlorinIR> ir;
    std::vector<int> progress;
};

SweepPath Bead(double y, double z, double from = 0, double to = 30, std::wstring bead = L"Obround  3  1")
{
    // The midpoint makes three path points whatever the length, so a bead of the default section
    // has the key {3, 7, 4} and 128 facets.
    return {{{from, y, z}, {(from + to) / 2, y, z}, {to, y, z}}, {0, 0, 1}, std::move(bead), 4};
}
} // namespace

TEST_F(SweepRunTest, OnePathWritesTheFullFileOfItsFacets)
{
    // m = 2, f = 5, n = 4: (4 * 5 - 4) * 1 + (4 * 5 - 8) * 4 = 64 facets.
    ASSERT_EQ(Run({{{{0, 0, 0}, {10, 0, 0}}, {0, 0, 1}, L"Oval  3  1", 4}}, {1}, false, false), STLGen::StockWritten);
    std::uint32_t count = 0;
    IndexedMesh const mesh = ReadBinaryStl(FullStockFile(folder.Path()), &count);
    EXPECT_EQ(count, 64u);
    // A binary STL has 84 bytes before its facets and 50 for each: 84 + 50 * 64 = 3284.
    EXPECT_EQ(FileBytes(FullStockFile(folder.Path())), 3284u);
    std::string why;
    EXPECT_TRUE(EveryEdgeTwiceOpposite(mesh, &why)) << why;
    EXPECT_GT(MeshVolume(mesh), 0.0);
    EXPECT_FALSE(std::filesystem::exists(LayerStockFile(folder.Path(), 0)));
    EXPECT_FALSE(std::filesystem::exists(ReducedStockFile(folder.Path())));
    // The IR's buffers went to the run.
    EXPECT_TRUE(ir->isEmpty());

    std::vector<std::wstring> const lines = Lines();
    std::vector<std::wstring> const expected{L"directory: " + folder.Path().wstring() + L"/",
                                             L"IR generation complete",
                                             L"Begin tesselation",
                                             L"Number of unique tesselations: 1",
                                             L"Extrusion generation complete",
                                             L"Writing full STL",
                                             L"Writing " + FullStockFile(folder.Path()).wstring()};
    EXPECT_EQ(lines, expected);
}

TEST_F(SweepRunTest, LayerFilesAreNumberedInLayerOrderWhicheverThreadWroteThem)
{
    std::vector<SweepPath> const paths{Bead(0, 0), Bead(3, 0), Bead(0, 1)};
    for (unsigned threads : {1u, 4u})
    {
        // Run appends to progress, so the values of the one-thread pass must go before the next
        // pass.
        progress.clear();
        // Layers: two paths, none, one.
        ASSERT_EQ(Run(paths, {2, 2, 3}, true, false, threads), STLGen::StockWritten);
        std::uint32_t counts[3] = {};
        for (int k = 0; k < 3; ++k)
            ReadBinaryStl(LayerStockFile(folder.Path(), k), &counts[k]);
        std::uint32_t const onePath = static_cast<std::uint32_t>(STLGen::TriangleCount({3, 7, 4}));
        EXPECT_EQ(counts[0], 2 * onePath);
        // An empty layer still gets its file, of 84 bytes and no facet, which keeps file numbers
        // equal to layer numbers.
        EXPECT_EQ(FileBytes(LayerStockFile(folder.Path(), 1)), 84u);
        EXPECT_EQ(counts[2], onePath);
        EXPECT_FALSE(std::filesystem::exists(LayerStockFile(folder.Path(), 3)));
        // One thread reports in layer order, in whole numbers: 50 + 50 * 1 / 3 + 1 = 67 for the
        // second of three layers. With four threads the order is not fixed, so just the lower
        // bound is checked for them.
        if (threads == 1)
        {
            // h = 50: each layer reports h + h k / L + 1.
            EXPECT_EQ(progress, (std::vector<int>{51, 67, 84})) << threads;
        }
        for (int p : progress)
            EXPECT_GE(p, 51);
    }
}

TEST_F(SweepRunTest, AnExistingFolderIsUsedAndAMissingParentEndsTheRun)
{
    EXPECT_EQ(Run({Bead(0, 0)}, {1}, false, false), STLGen::StockWritten);
    EXPECT_EQ(Run({Bead(0, 0)}, {1}, false, false), STLGen::StockWritten);
    auto again = MakeSweepIR({Bead(0, 0)}, {1});
    // Neither "no" nor "model" exists, so the folder's parent is missing too. GenerateStock is
    // called directly because Run can only write to the scratch folder.
    std::filesystem::path const missing = folder.Path() / "no" / "model";
    debug.Clear();
    EXPECT_EQ(again->GenerateStock(missing, true, true, {}), STLGen::StockFolderFailed);
    EXPECT_FALSE(std::filesystem::exists(missing));
    std::vector<std::wstring> const lines = Lines();
    // The directory line and the error are the whole output: the run ends before it reports any
    // generation step.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], L"Error: Could not create directory: " + missing.wstring());
}

TEST_F(SweepRunTest, ASurroundedPathIsLeftOutOfTheReducedModel)
{
    // Nine beads stacked three by three; the middle one is cut in three, so its middle third is enclosed on
    // every side by the others.
    std::vector<SweepPath> paths;
    for (double z : {0.0, 1.0, 2.0})
    {
        // The spacing equals the bead's width of 3 and height of 1, so neighbours touch. Paths are
        // numbered along y first, then z: the bottom row is 0 to 2, the middle row 3 to 7 with its
        // cut bead as 4, 5 and 6, and the top row 8 to 10.
        for (double y : {0.0, 3.0, 6.0})
        {
            if (y == 3.0 && z == 1.0)
            {
                paths.push_back(Bead(y, z, 0, 10));
                paths.push_back(Bead(y, z, 10, 20));
                paths.push_back(Bead(y, z, 20, 30));
            }
            else
                paths.push_back(Bead(y, z));
        }
    }
    ASSERT_EQ(Run(paths, {paths.size()}, false, true, 3), STLGen::StockWritten);
    std::uint32_t full = 0, reduced = 0;
    ReadBinaryStl(FullStockFile(folder.Path()), &full);
    ReadBinaryStl(ReducedStockFile(folder.Path()), &reduced);
    std::uint32_t const onePath = static_cast<std::uint32_t>(STLGen::TriangleCount({3, 7, 4}));
    EXPECT_EQ(full, 11 * onePath);
    EXPECT_EQ(reduced, 10 * onePath);

    // The same through the voxel space itself: every path but the enclosed one (index 5) is visible.
    auto ir2 = MakeSweepIR(paths);
    STLGen::ExtrusionSet const set(ir2->Storage());
    STLGen::VoxelSpace space(set, STLGen::InchVoxelSize * 25.4f);
    // Binning has to come first, as it fills the voxels from which CollectVisible picks the paths.
    // The result is expected in ascending order although three threads take part.
    space.Bin(2);
    std::vector<std::int64_t> const visible = STLGen::CollectVisible(space, 3);
    EXPECT_EQ(visible, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 6, 7, 8, 9, 10}));
}

TEST_F(SweepRunTest, APathThatFillsNoVoxelIsNeverVisible)
{
    // A bead a thousandth wide, away from every lattice point across it, beside an ordinary one.
    SweepPath const thin = Bead(0, 0, 0, 30, L"Obround  0.001  0.001");
    ASSERT_EQ(Run({thin, Bead(10, 0)}, {2}, false, true, 2), STLGen::StockWritten);
    std::uint32_t reduced = 0;
    ReadBinaryStl(ReducedStockFile(folder.Path()), &reduced);
    EXPECT_EQ(reduced, static_cast<std::uint32_t>(STLGen::TriangleCount({3, 7, 4})));

    // With no visible path at all the reduced file has no facet.
    SweepPath high = Bead(10.3, 5, 0, 30, L"Obround  0.001  0.001");
    ASSERT_EQ(Run({thin, high}, {2}, false, true, 2), STLGen::StockWritten);
    // A value the file cannot hold, so that the 0 below must have been read from it.
    reduced = 7;
    ReadBinaryStl(ReducedStockFile(folder.Path()), &reduced);
    EXPECT_EQ(reduced, 0u);
    EXPECT_EQ(FileBytes(ReducedStockFile(folder.Path())), 84u);
}

TEST_F(SweepRunTest, ASeventeenthPathInAVoxelFailsTheRunAtTheCaller)
{
    // Identical beads cover the same voxels, so a voxel they fill is asked to hold 17 paths.
    std::vector<SweepPath> const crowd(17, Bead(0, 0, 0, 5));
    try
    {
        Run(crowd, {17}, false, true, 4);
        // Without this a run that throws nothing would skip the catch block and pass. The catch is
        // written out because the message is checked, not just the type.
        ADD_FAILURE() << "no error";
    }
    catch (std::runtime_error const& error)
    {
        EXPECT_STREQ(error.what(), "Attempted to add past the number of meshes allowed per voxel!");
    }
    // The full file stays; no reduced file.
    EXPECT_GT(FileBytes(FullStockFile(folder.Path())), 84u);
    EXPECT_FALSE(std::filesystem::exists(ReducedStockFile(folder.Path())));
    // Sixteen fit.
    std::vector<SweepPath> const sixteen(16, Bead(0, 0, 0, 5));
    EXPECT_EQ(Run(sixteen, {16}, false, true, 4), STLGen::StockWritten);
}

TEST(VoxelAdd, APathAlreadyHeldChangesNothing)
{
    auto ir = MakeSweepIR({Bead(0, 0, 0, 5)});
    STLGen::ExtrusionSet const set(ir->Storage());
    STLGen::VoxelSpace space(set, 1.0f);
    for (int k = 0; k < 3; ++k)
        space.AddMesh(0, 7);
    EXPECT_EQ(space.At(0).count.load(), 1);
    // Fifteen new paths, 20 to 34, join path 7 and bring the voxel to its limit of 16. The numbers
    // need not be paths of the set.
    for (int path = 20; path < 35; ++path)
        space.AddMesh(0, path);
    EXPECT_EQ(space.At(0).count.load(), 16);
    // Path 25 is already held, so even a full voxel takes it without an error; path 100 is new and
    // is refused.
    space.AddMesh(0, 25);
    EXPECT_THROW(space.AddMesh(0, 100), std::runtime_error);
}

TEST_F(SweepRunTest, TheVoxelEdgeIsThree128thsOfAnInchInEitherUnit)
{
    std::vector<SweepPath> const paths{Bead(0, 0, 0, 1, L"Oval  0.5  0.25")};
    for (bool metric : {true, false})
    {
        hostsdk::SetMetric(metric);
        debug.Clear();
        ASSERT_EQ(Run(paths, {1}, false, true, 1), STLGen::StockWritten);
        std::vector<std::wstring> const lines = Lines();
        // 3 / 128 = 0.0234375 inch, and times 25.4 that is 0.5953125 mm, printed with six
        // significant digits.
        auto const size = std::find(lines.begin(), lines.end(), metric ? L"Voxel size:\n0.595312" : L"Voxel size:\n0.0234375");
        EXPECT_NE(size, lines.end()) << metric;
    }
}

TEST_F(SweepRunTest, AReducedModelBeyondTheVoxelBudgetIsRefused)
{
    // Two beads a metre apart on every axis: about 1700 voxels an edge in a metric document.
    std::vector<SweepPath> const paths{Bead(0, 0, 0, 3), Bead(1000, 1000, 1000, 1003)};
    // About 1003 / 0.595 = 1685 voxels an edge would make some 4.8 thousand million in all.
    EXPECT_THROW(Run(paths, {2}, false, true, 2), std::runtime_error);
    // The full file is written before the voxel space is set up, so it is complete: 84 + 50 * 256
    // = 12884 bytes.
    EXPECT_EQ(FileBytes(FullStockFile(folder.Path())), 84u + 50u * 2 * STLGen::TriangleCount({3, 7, 4}));
}

TEST_F(SweepRunTest, TheVoxelStatisticsComeInTheirOrder)
{
    hostsdk::SetMetric(false);
    ASSERT_EQ(Run({{{{0, 0, 0}, {1, 0, 0}}, {0, 0, 1}, L"Oval  0.5  0.25", 2}}, {1}, false, true, 1),
              STLGen::StockWritten);
    std::vector<std::wstring> const lines = Lines();
    auto start = std::find(lines.begin(), lines.end(), L"--- Voxelization --- \n");
    ASSERT_NE(start, lines.end());
    std::vector<std::wstring> const heads{L"--- Voxelization --- \n", L"World object min max:", L"",
                                          L"World object dimensions:", L"", L"Voxel size:",
                                          L"Voxels per dimension:", L"World size aligned to voxels:",
                                          L"World origin:", L"Voxel space min max:", L"", L"---",
                                          L"Voxel Space Min Voxels:", L"Voxel Space Max Voxels:",
                                          L"Computing visible meshes"};
    // The loop and the fixed indices below read this many messages from start, so a shorter output
    // has to stop the test here.
    ASSERT_GE(lines.end() - start, static_cast<std::ptrdiff_t>(heads.size()));
    // An empty head stands for a message made of numbers alone; it keeps its place in the order
    // but its text is not compared.
    for (std::size_t k = 0; k < heads.size(); ++k)
    {
        if (!heads[k].empty())
        {
            EXPECT_EQ(start[static_cast<std::ptrdiff_t>(k)].substr(0, heads[k].size()), heads[k]) << k;
        }
    }
    // The world box: three lines of minimum and maximum in columns of one width.
    std::wstring const box = start[2];
    EXPECT_EQ(std::count(box.begin(), box.end(), L'\n'), 2);
    // Half the voxel counts, negated for the lowest voxel.
    std::wstring const counts = start[6].substr(start[6].find(L'\n') + 1);
    // stoll stops at the first character that is no digit, so this is the count along the first
    // dimension alone.
    std::int64_t const nx = std::stoll(counts);
    // The heading takes 23 characters and its newline is at index 23, so a search from 24 finds
    // the end of the first number. Integer division rounds toward zero: an odd count of 7 would
    // give -3 and 3.
    EXPECT_EQ(start[12].substr(0, start[12].find(L'\n', 24)), L"Voxel Space Min Voxels:\n" + std::to_wstring(-nx / 2));
    EXPECT_EQ(start[13].substr(0, start[13].find(L'\n', 24)), L"Voxel Space Max Voxels:\n" + std::to_wstring(nx / 2));
}
