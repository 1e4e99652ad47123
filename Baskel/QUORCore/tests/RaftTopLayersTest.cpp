/*
 * Checks how raft layers are put below a part and top layers above it. Both features work in two
 * forms: on layer geometries with a parallel list of outline toolpath references, and on plain
 * slices. In either form existing layers are copied, the copies are shifted by the layer height,
 * and they are added at the front for a raft or at the end for top layers. The fixture holds the
 * settings and makes small layers at known heights, so that the results can be compared with
 * numbers worked out by hand.
 */
#include "Baskel/Engines/OutlineSeedGeometry.h"
#include "Baskel/QUORCore/Features/QUORRaftable.h"
#include "Baskel/QUORCore/Features/QUORTopLayerable.h"
#include "Baskel/QUORCore/Params/QUOROutlineToolpathParams.h"
#include "Baskel/QUORCore/Params/QUORRaftableParams.h"
#include "Baskel/QUORCore/Params/QUORTopLayerableParams.h"
#include "Baskel/Strategies/LayerGeometry.h"
#include "Baskel/Strategies/OutlineToolpath.h"
#include "Slicer/Slice.h"

#include "Baskel/tests/StrategyFixtures.h"

#include <gtest/gtest.h>

using strategytest::FixedToolpath;
using strategytest::Rectangle;

namespace
{
// A concrete outline toolpath for the fixture's layers, which have to be cloneable because raft
// and top layers are made from copies.
class TestOutline : public OutlineToolpath
{
public:
    // Bridgeable is a virtual base, so the most derived class has to initialise it. It gets the
    // bead width and the spacing of neighbouring beads, the width less the overlap.
    explicit TestOutline(OutlineToolpathParams const& params)
        : Bridgeable(params, params.BeadWidth(), params.BeadWidth() - params.OverlapDistance()),
          OutlineToolpath(params, false, false, 0.001, 0.001)
    {
    }
    // Returns the same derived type; without this override a cloned strategy would not be a
    // TestOutline.
    std::shared_ptr<Toolpath> Clone() override { return std::make_shared<TestOutline>(*this); }
};

struct RaftFixture
{
    QUOROutlineToolpathParams outline{true};
    QUORRaftableParams raft;
    QUORTopLayerableParams top;

    // One layer at height z whose seed holds a fill strategy and then an outline strategy.
    std::shared_ptr<LayerGeometry> Layer(double z)
    {
        // The order of the two strategies matters: tests expect an empty reference at index 0 for
        // the fill and the outline toolpath at index 1.
        auto seed = std::make_shared<OutlineSeedGeometry>(std::vector<Profile>{Rectangle(0, 0, 40, 20, z)});
        ProfileList fill;
        fill.Add(Rectangle(5, 5, 35, 15, z));
        seed->AddToolpathStrategy(std::make_shared<FixedToolpath>(outline, fill));
        seed->AddToolpathStrategy(std::make_shared<TestOutline>(outline));
        auto layer = std::make_shared<LayerGeometry>();
        layer->AddSeedGeometry(seed);
        layer->SetZHeight(z, false);
        return layer;
    }
};

// The height of a layer's deposited paths.
double PathZ(LayerGeometry const& layer)
{
    // Reads the first point of the first path, so the layer must hold geometry. It looks at the
    // paths themselves, not at a stored height.
    auto const geometry = layer.GetToolpathGeometry();
    return geometry.front()->GetAt(0)->StartPt().z;
}

std::vector<double> Heights(QUORRaftable::Layers const& layers)
{
    std::vector<double> z;
    for (auto const& layer : layers)
        z.push_back(PathZ(*layer));
    return z;
}

std::vector<Slice> Slices(std::vector<double> const& heights)
{
    std::vector<Slice> slices;
    for (std::size_t i = 0; i < heights.size(); ++i)
    {
        Slice slice;
        slice.m_layerIndex = static_cast<int64_t>(i);
        slice.m_z = heights[i];
        // Values other than zero, so that a test can tell whether a copy's region was cleared.
        slice.m_region = Region(1.0, 2.0, 3.0);
        slice.m_profiles.Add(Rectangle(0, 0, 10, 10, heights[i]));
        slices.push_back(slice);
    }
    return slices;
}

// Kept apart from the slice's m_z because the two can differ: with a half first layer the contours
// and the heights move by different amounts.
double ContourZ(Slice const& slice)
{
    return slice.m_profiles.GetAt(0)->StartPt().z;
}
} // namespace

TEST(QUORRaftable, UncompressedThenCompressedCopiesStackBelowTheFirstLayer)
{
    RaftFixture f;
    f.raft.SetDoRafts(true);
    f.raft.SetNumUncompressedRaftLayers(2);
    f.raft.SetNumCompressedRaftLayers(1);
    // With a layer height of 5 and a ratio of 0.8, a compressed layer steps down 5 x 0.8 = 4.
    f.raft.SetCompressionRatio(0.8);
    QUORRaftable const raftable(f.raft, 5.0);
    QUORRaftable::Layers layers{f.Layer(0.0)};
    // One reference entry for the one layer; the two lists must have equal length before and after
    // the call.
    std::vector<QUORRaftable::OutlineToolpaths> toolpaths(1);

    raftable.AddRaftLayers(layers, toolpaths);

    std::vector<double> const heights = Heights(layers);
    ASSERT_EQ(heights.size(), 4u);
    // Built downwards from 0: two whole steps reach -5 and -10, then the compressed one reaches
    // -14 and ends up at the front.
    EXPECT_NEAR(heights[0], -14.0, 1e-9);
    EXPECT_NEAR(heights[1], -10.0, 1e-9);
    EXPECT_NEAR(heights[2], -5.0, 1e-9);
    EXPECT_NEAR(heights[3], 0.0, 1e-9);
    ASSERT_EQ(toolpaths.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        // Fill strategy first (no outline toolpath), then the clone's own outline toolpath.
        ASSERT_EQ(toolpaths[i].m_toolpaths.size(), 2u) << i;
        // The empty entry is kept so that an index here matches the index in the strategy list.
        EXPECT_EQ(toolpaths[i].m_toolpaths[0], nullptr);
        ASSERT_NE(toolpaths[i].m_toolpaths[1], nullptr);
        auto const strategies = layers[i]->GetSeedGeometries().front()->GetToolpathStrategies();
        // The reference must point into the clone, not at the strategy of the layer it was copied
        // from.
        EXPECT_EQ(toolpaths[i].m_toolpaths[1], strategies[1]);
    }
    // The part layer's own entry, left empty by the test, moves from index 0 to 3 together with
    // its layer.
    EXPECT_TRUE(toolpaths[3].m_toolpaths.empty());
    // The copies are deep: the original layer did not move.
    EXPECT_NEAR(PathZ(*layers[3]), 0.0, 1e-9);
    EXPECT_EQ(raftable.NumRaftLayers(), 3);
}

// The raft switch decides whether there is a raft at all. Left to the counts alone, settings with the switch off
// and 2 uncompressed and 1 compressed raft layers (as a bead parameter file with "rafts" false may bring) would
// give the 2 + 1 raft layers below the part all the same: layers the user switched off, printed.
TEST(QUORRaftable, NothingWhileTheRaftSwitchIsOffOrWithoutLayers)
{
    RaftFixture f;
    f.raft.SetNumUncompressedRaftLayers(2);
    f.raft.SetNumCompressedRaftLayers(1);
    QUORRaftable const raftable(f.raft, 5.0);
    QUORRaftable::Layers layers{f.Layer(0.0)};
    std::vector<QUORRaftable::OutlineToolpaths> toolpaths(1);
    raftable.AddRaftLayers(layers, toolpaths);
    EXPECT_EQ(layers.size(), 1u);
    EXPECT_EQ(toolpaths.size(), 1u);
    EXPECT_EQ(raftable.NumRaftLayers(), 0);

    // The slice form obeys the same switch, so both slices stay as they are.
    std::vector<Slice> slices = Slices({0.0, 5.0});
    raftable.AddRaftLayers(slices, std::make_shared<std::vector<Slice>>(), false);
    EXPECT_EQ(slices.size(), 2u);

    f.raft.SetDoRafts(true);
    // An empty list has no first layer to copy and must stay empty, along with its references.
    QUORRaftable::Layers none;
    std::vector<QUORRaftable::OutlineToolpaths> noToolpaths;
    raftable.AddRaftLayers(none, noToolpaths);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(noToolpaths.empty());
}

TEST(QUORRaftable, ZeroLayerHeightLeavesTheCopiesInPlace)
{
    RaftFixture f;
    f.raft.SetDoRafts(true);
    f.raft.SetNumUncompressedRaftLayers(2);
    QUORRaftable const raftable(f.raft, 0.0);
    QUORRaftable::Layers layers{f.Layer(3.0)};
    std::vector<QUORRaftable::OutlineToolpaths> toolpaths(1);
    raftable.AddRaftLayers(layers, toolpaths);
    // Both copies move by 0, so exact comparison works. The count still grows to three: a zero
    // height does not suppress the raft.
    EXPECT_EQ(Heights(layers), (std::vector<double>{3.0, 3.0, 3.0}));
}

TEST(QUORRaftable, SliceFormHeightsIndicesAndCompanions)
{
    // One run of the slice form. Companions are a second list of slices that gets copies of its
    // own where its height matches the main slice being copied.
    struct Case
    {
        char const* name;
        bool half;
        double companionZ;
        // Bottom-up: contour z and height of the raft slices.
        std::vector<double> contourZ;
        std::vector<double> heights;
        // Counts the companion list after the call, the original included.
        std::size_t companions;
        std::vector<double> companionZs;
    };
    // U = 2, C = 1, h = 5, r = 0.8, slices at 0 and 5.
    std::vector<Case> const cases{
        {"whole layers",
         false,
         0.0,
         {-14.0, -10.0, -5.0},
         {-14.0, -10.0, -5.0},
         4,
         {-14.0, -10.0, -5.0, 0.0}},
        // The first raft slice moves half a layer while its height steps from the second slice's height, so
        // the second raft slice no longer matches the companion (moved a whole layer); the compressed step
        // matches again and moves its companion with the main slice, half layer included.
        {"half first layer", true, 0.0, {-14.0, -7.5, -2.5}, {-9.0, -5.0, 0.0}, 3, {-11.5, -5.0, 0.0}},
        {"companion off height", false, 2e-5, {-14.0, -10.0, -5.0}, {-14.0, -10.0, -5.0}, 1, {2e-5}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        RaftFixture f;
        f.raft.SetDoRafts(true);
        f.raft.SetNumUncompressedRaftLayers(2);
        f.raft.SetNumCompressedRaftLayers(1);
        f.raft.SetCompressionRatio(0.8);
        QUORRaftable const raftable(f.raft, 5.0);
        std::vector<Slice> slices = Slices({0.0, 5.0});
        // A companion just 2e-5 away from the slice already counts as being at another height, so
        // the third case gets no copies.
        auto companions = std::make_shared<std::vector<Slice>>(Slices({c.companionZ}));

        raftable.AddRaftLayers(slices, companions, c.half);

        ASSERT_EQ(slices.size(), 5u);
        // Indices are renumbered from 0 at the lowest raft slice, so the part's slices move from 0
        // and 1 to 3 and 4.
        for (std::size_t i = 0; i < slices.size(); ++i)
            EXPECT_EQ(slices[i].m_layerIndex, static_cast<int64_t>(i));
        for (std::size_t i = 0; i < 3; ++i)
        {
            // With a half first layer the contours go 0 - 2.5 = -2.5, then -7.5, then down 4 + 2.5
            // to -14. The heights start from the second slice: 5 - 5 = 0, then -5, then -9.
            EXPECT_NEAR(ContourZ(slices[i]), c.contourZ[i], 1e-9) << i;
            EXPECT_NEAR(slices[i].m_z, c.heights[i], 1e-9) << i;
        }
        EXPECT_NEAR(ContourZ(slices[3]), 0.0, 1e-9);
        ASSERT_EQ(companions->size(), c.companions);
        for (std::size_t i = 0; i < c.companions; ++i)
        {
            // In the half-layer case the first companion copy goes to -5. The second step sees
            // height 0 against -5 and adds none; the third sees -5 on both sides and goes down 6.5
            // to -11.5.
            EXPECT_NEAR(ContourZ((*companions)[i]), c.companionZs[i], 1e-9) << i;
            if (i + 1 < c.companions)
            {
                // Copied companions carry index -1. The last entry is the original and is left out
                // of this check.
                EXPECT_EQ((*companions)[i].m_layerIndex, -1);
            }
        }
    }
}

TEST(QUORRaftable, SliceFormNeedsTwoSlicesAndToleratesNoCompanions)
{
    RaftFixture f;
    f.raft.SetDoRafts(true);
    f.raft.SetNumUncompressedRaftLayers(1);
    QUORRaftable const raftable(f.raft, 5.0);
    // A single slice is left alone even with the raft on, although one layer is enough for the
    // geometry form.
    std::vector<Slice> one = Slices({0.0});
    raftable.AddRaftLayers(one, std::make_shared<std::vector<Slice>>(), false);
    EXPECT_EQ(one.size(), 1u);

    std::vector<Slice> two = Slices({0.0, 5.0});
    raftable.AddRaftLayers(two, nullptr, false);
    ASSERT_EQ(two.size(), 3u);
    // With no companion list the main slices still get their raft, one whole layer down at 0 - 5 =
    // -5.
    EXPECT_NEAR(two[0].m_z, -5.0, 1e-9);
}

TEST(QUORTopLayerable, CopiesOfTheLastLayerStackAboveIt)
{
    RaftFixture f;
    f.top.SetNumTopLayers(2);
    QUORTopLayerable const top(f.top, 5.0);
    QUORRaftable::Layers layers{f.Layer(0.0), f.Layer(5.0), f.Layer(10.0)};
    std::vector<QUORRaftable::OutlineToolpaths> toolpaths(3);
    top.AddTopLayers(layers, toolpaths);
    // Steps up from the last layer: 10 + 5 = 15 and 10 + 10 = 20.
    EXPECT_EQ(Heights(layers), (std::vector<double>{0.0, 5.0, 10.0, 15.0, 20.0}));
    ASSERT_EQ(toolpaths.size(), 5u);
    // A copied layer gets one reference per strategy, as in the raft: the fill's and the
    // outline's.
    EXPECT_EQ(toolpaths[4].m_toolpaths.size(), 2u);
    EXPECT_NEAR(PathZ(*layers[2]), 10.0, 1e-9);
}

TEST(QUORTopLayerable, SliceFormNumbersOnAndClearsTheRegion)
{
    RaftFixture f;
    f.top.SetNumTopLayers(2);
    QUORTopLayerable const top(f.top, 5.0);
    std::vector<double> heights;
    for (int i = 0; i < 10; ++i)
        heights.push_back(5.0 * i);
    std::vector<Slice> slices = Slices(heights);
    top.AddTopLayers(slices);
    ASSERT_EQ(slices.size(), 12u);
    // The ten part slices end at index 9 and height 45, so the copies take 10 and 11 at 50 and 55.
    for (std::size_t i : {10u, 11u})
    {
        EXPECT_EQ(slices[i].m_layerIndex, static_cast<int64_t>(i));
        EXPECT_NEAR(slices[i].m_z, 5.0 * static_cast<double>(i), 1e-9);
        EXPECT_NEAR(ContourZ(slices[i]), 5.0 * static_cast<double>(i), 1e-9);
        // The source slice had a region of 1, 2 and 3, so the zeros show that the copy's region
        // was reset, not taken over.
        EXPECT_EQ(slices[i].m_region.zMin(), 0.0);
        EXPECT_EQ(slices[i].m_region.step, 0.0);
    }
    // Deep copies: the last part slice stays where it was.
    EXPECT_NEAR(ContourZ(slices[9]), 45.0, 1e-9);
}

TEST(QUORTopLayerable, NoCountOrNoLayersChangesNothing)
{
    RaftFixture f;
    // No count is set here, so this relies on the default giving no top layers.
    QUORTopLayerable const top(f.top, 5.0);
    QUORRaftable::Layers layers{f.Layer(0.0)};
    std::vector<QUORRaftable::OutlineToolpaths> toolpaths(1);
    top.AddTopLayers(layers, toolpaths);
    std::vector<Slice> slices = Slices({0.0});
    top.AddTopLayers(slices);
    EXPECT_EQ(layers.size(), 1u);
    EXPECT_EQ(slices.size(), 1u);
    // A negative count must add nothing; it must not turn into a huge number of copies.
    f.top.SetNumTopLayers(-3);
    top.AddTopLayers(slices);
    EXPECT_EQ(slices.size(), 1u);
}
