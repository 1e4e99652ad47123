/*
 * Runs a planar slicing engine over a sliced 200 x 100 box and checks the layers and instructions
 * that come out. A test fills in the fixture's params, has BoxSlices cut the mesh, builds the
 * engine, then calls MakeToolpathGeometry before GenerateToolpathInstructions, which turns that
 * geometry into layers of instructions. The engine shares the params object with the fixture: it
 * writes to it while being built, and a setting changed later takes effect on the next call. Tests
 * of single steps call the engine's hooks directly on hand-made layers or regions.
 */
#include "Baskel/QUORCore/Engines/QUORPlanarSliceEngine.h"
#include "Baskel/QUORCore/Engines/QUORSeamGeometry.h"
#include "Baskel/Strategies/BoundaryToolpath.h"
#include "Baskel/Strategies/LayerGeometry.h"
#include "Baskel/Strategies/SeedGeometry.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "Slicer/Slicer.h"

#include "Baskel/QUORCore/tests/LargeFormatLayerFixtures.h"
#include "Baskel/tests/StrategyTestSupport.h"
#include "Slicer/tests/MeshUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using lftest::AllTexts;
using lftest::Holds;
using lftest::Post;
using lftest::Pre;
using lftest::Texts;

namespace
{
// The protected steps opened up.
class OpenPlanarEngine : public QUORPlanarSliceEngine
{
public:
    using QUORPlanarSliceEngine::ApplySurfaceModifications;
    using QUORPlanarSliceEngine::DropEmptyLayers;
    using QUORPlanarSliceEngine::m_layerGeometries;
    using QUORPlanarSliceEngine::m_layerToolpaths;
    using QUORPlanarSliceEngine::QUORPlanarSliceEngine;
};

// The slices of a 200 x 100 box as the add-in's slicer hands them over: five layers of 5.08.
std::vector<Slice> BoxSlices(double height = 25.4)
{
    // A height of 25.4 cut every 5.08 gives the five layers that the tests count on; another
    // height also changes the "of 5" in the expected messages.
    std::vector<STLFacet> const box = meshutil::Box(0, 0, 0, 200, 100, height);
    MessageCapture quiet;
    Slicer slicer(0.01, 21.0, false, nullptr, true, false);
    VectorEnt::Matrix3 const identity = VectorEnt::Matrix3::Identity();
    EXPECT_TRUE(slicer.sliceModel(L"", 5.08, identity, VectorEnt(), true, 0, 0, MergeFromBoth, &box));
    return slicer.getLayers(0.0, 21.0, false);
}

// Declare the fixture before the engine and keep it alive at least as long, because the engine
// goes on reading params after it has been built.
struct PlanarFixture
{
    QUORPlanarSliceEngineParams params{true};
    PullBackSuppressVolumes volumes{{}, 0.01, 0, 0, 0.0, 0.0, 0.0};

    PlanarFixture()
    {
        // One boundary bead plus the fill puts both kinds of section on a layer. Tests that look
        // at the boundary start alone switch the fill off again.
        params.GetBoundaryParams().SetNumBeads(1);
        params.GetFillParams().SetDoToolpath(true);
    }
    std::shared_ptr<OpenPlanarEngine> Engine(std::vector<Slice> const& slices,
                                       SeamGeometry const& seams = SeamGeometry())
    {
        return std::make_shared<OpenPlanarEngine>(params, slices, std::vector<ProfileList>{},
                                            std::vector<ProfileList>{}, seams, ProfileList(), volumes,
                                            std::make_shared<std::vector<Slice>>(), 7);
    }
};

// Follows the first section to its first segment and first contour move. Each front() needs a
// non-empty container, so call this on layers known to hold a contour.
VectorEnt FirstContourStart(TpLayer const& layer)
{
    return layer.Sections().front()->Segments().front()->contourMoves.front()->Geometry().StartPt();
}

// Reads the height from the toolpath geometry, so it works after MakeToolpathGeometry and before
// any instructions exist. The layer must have at least one path.
double LayerZ(LayerGeometry const& layer)
{
    return layer.GetToolpathGeometry().front()->GetAt(0)->StartPt().z;
}
} // namespace

TEST(QUORPlanarSliceEngine, BoxRunsEndToEndWithMarkersAndExtruderCodes)
{
    PlanarFixture f;
    std::vector<Slice> const slices = BoxSlices();
    // The loop below indexes slices with the layer number, so a wrong count has to stop the test
    // here.
    ASSERT_EQ(slices.size(), 5u);
    auto engine = f.Engine(slices);
    // The engine takes over the retract rule and the clearance for the operation.
    EXPECT_EQ(f.params.retractRule, RetractRule::perRapid);
    EXPECT_FALSE(f.params.clearanceIsAbsolute);
    EXPECT_TRUE(engine->IsPlanarOperation());
    ASSERT_FALSE(engine->IsEmpty());
    ASSERT_TRUE(engine->MakeToolpathGeometry());
    ToolpathEngine::LayerList const layers = engine->GenerateToolpathInstructions();

    ASSERT_EQ(layers.size(), 5u);
    EXPECT_EQ(layers.size(), engine->GetTpLayers().size());
    // Lies far below any layer, so that the first comparison in the loop passes and later ones
    // demand a rising height.
    double previousZ = -1e9;
    for (std::size_t i = 0; i < layers.size(); ++i)
    {
        SCOPED_TRACE(i);
        TpLayer const& layer = *layers[i];
        ASSERT_GT(layer.Size(), 0);
        // Boundary and fill sections, each segment started and stopped by the extruder codes.
        EXPECT_TRUE(std::any_of(layer.Sections().begin(), layer.Sections().end(),
                                [](auto const& s)
                                { return s->GetToolpathType() == ToolpathType::boundary; }));
        EXPECT_TRUE(std::any_of(layer.Sections().begin(), layer.Sections().end(),
                                [](auto const& s) { return s->GetToolpathType() == ToolpathType::fill; }));
        Texts const texts = AllTexts(layer);
        EXPECT_TRUE(Holds(texts, L"M3")) << i;
        EXPECT_TRUE(Holds(texts, L"M5")) << i;
        EXPECT_TRUE(Holds(texts, L"[OPRMSG(1,\"Print Layer: " + std::to_wstring(i + 1) + L" of 5\""));
        EXPECT_TRUE(Holds(texts, L"QUORLayerLimits"));
        EXPECT_TRUE(Holds(texts, L"G54 Z[QUOR_Z_ADJ]"));
        EXPECT_EQ(Post(layer), Texts{L"G315"});
        // Slice i is printed half a layer, 5.08 / 2 = 2.54, below its cutting height, so a cut at
        // 2.54 is laid down at 0.
        double const z = FirstContourStart(layer).z;
        EXPECT_GT(z, previousZ);
        previousZ = z;
        // Inside the box, at a slice height lowered half a layer.
        VectorEnt const p = FirstContourStart(layer);
        EXPECT_GE(p.x, 0.0);
        EXPECT_LE(p.x, 200.0);
        EXPECT_NEAR(z, slices[i].m_z - 2.54, 1e-6);
    }
    // The toolpath limits, the layer thickness and the plane code belong to the operation's
    // header, which is looked for in front of the first layer.
    Texts const first = Pre(*layers[0]);
    EXPECT_TRUE(Holds(first, L"QUORToolpathLimits"));
    EXPECT_TRUE(Holds(first, L"QUORLayerThickness 5.080000"));
    EXPECT_TRUE(Holds(first, L"G17"));
}

// With the switch off and 2 + 1 raft layers set, counting the layers alone would add the raft anyway (and
// report 3 raft layers to the stock union while 2 were added, taking the first part layer for a raft); the
// switch off gives the 5 layers of the part and 0 raft layers.
TEST(QUORPlanarSliceEngine, RaftLayersOnlyWhileTheRaftSwitchIsOn)
{
    struct Case
    {
        char const* name;
        bool doRafts;
        std::size_t layers;
    };
    // With the switch on, 5 part layers plus 2 uncompressed and 1 compressed raft layers make 8.
    for (Case const& c : std::vector<Case>{{"off", false, 5}, {"on", true, 8}})
    {
        SCOPED_TRACE(c.name);
        PlanarFixture f;
        f.params.SetDoRafts(c.doRafts);
        f.params.SetNumUncompressedRaftLayers(2);
        f.params.SetNumCompressedRaftLayers(1);
        f.params.SetCompressionRatio(0.5);
        auto engine = f.Engine(BoxSlices());
        EXPECT_EQ(engine->GetNumberOfRaftLayers(), c.doRafts ? 3 : 0);
        ASSERT_TRUE(engine->MakeToolpathGeometry());
        // Both lists must grow together, since entry i of one describes layer i of the other; the
        // indexing below relies on the sizes.
        ASSERT_EQ(engine->m_layerGeometries.size(), c.layers);
        ASSERT_EQ(engine->m_layerToolpaths.size(), c.layers);
        if (c.doRafts)
        {
            // Two whole layers below the first, then one at half a layer further down.
            double const z0 = LayerZ(*engine->m_layerGeometries[3]);
            // The raft is put in front, so index 3 is the first part layer. The compressed layer
            // adds 5.08 x 0.5 = 2.54 to the two whole steps: 10.16 + 2.54 = 12.7.
            EXPECT_NEAR(LayerZ(*engine->m_layerGeometries[2]), z0 - 5.08, 1e-9);
            EXPECT_NEAR(LayerZ(*engine->m_layerGeometries[1]), z0 - 10.16, 1e-9);
            EXPECT_NEAR(LayerZ(*engine->m_layerGeometries[0]), z0 - 12.7, 1e-9);
            // The raft's references point at the raft layer's own strategies.
            auto const& entry = engine->m_layerToolpaths[0].m_toolpaths.front();
            ASSERT_EQ(entry.m_boundaries.size(), 1u);
            EXPECT_EQ(entry.m_fills.size(), 1u);
            auto const strategies =
                engine->m_layerGeometries[0]->GetSeedGeometries().front()->GetToolpathStrategies();
            // Compares pointers, not contents: the raft layer is a clone, and a reference still
            // aimed at the part layer's boundary would fail here. The cast brings both sides to
            // the common base type.
            EXPECT_EQ(std::static_pointer_cast<Toolpath>(entry.m_boundaries[0]), strategies.front());
        }
        // Raft layers must also yield instructions, or they would be missing from this count.
        EXPECT_EQ(engine->GenerateToolpathInstructions().size(), c.layers);
    }
}

TEST(QUORPlanarSliceEngine, CornerStartAvoidancePutsSeamsOnTheLongSides)
{
    PlanarFixture f;
    f.params.GetBoundaryParams().setAvoidCornerStarts(true);
    // Without fill, the first section is the boundary, so FirstContourStart reads the seam under
    // test.
    f.params.GetFillParams().SetDoToolpath(false);
    auto engine = f.Engine(BoxSlices());
    ASSERT_TRUE(engine->MakeToolpathGeometry());
    ToolpathEngine::LayerList const layers = engine->GenerateToolpathInstructions();
    ASSERT_EQ(layers.size(), 5u);
    VectorEnt const seam = FirstContourStart(*layers[0]);
    // The middle of a long side of the pass half a bead inside the box, the same on every layer.
    EXPECT_NEAR(seam.x, 100.0, 1e-6);
    // Either long side will do: 10.5 from the front edge, or 100 - 10.5 = 89.5 at the back.
    EXPECT_TRUE(std::fabs(seam.y - 10.5) < 1e-6 || std::fabs(seam.y - 89.5) < 1e-6) << seam.y;
    for (auto const& layer : layers)
    {
        EXPECT_NEAR(FirstContourStart(*layer).x, seam.x, 1e-6);
        EXPECT_NEAR(FirstContourStart(*layer).y, seam.y, 1e-6);
    }
}

TEST(QUORPlanarSliceEngine, EmptyLayersGoAndTheFirstLayersHeaderMovesOn)
{
    // Builds a bare layer; a section without segments is enough for the layer to count as not
    // empty.
    auto layer = [](bool withSection, int number)
    {
        auto l = std::make_shared<TpLayer>();
        l->layerNumber = number;
        if (withSection)
            l->Add(std::make_shared<TpSection>(ToolpathType::boundary));
        return l;
    };
    ToolpathEngine::LayerList layers{layer(false, 1), layer(true, 2), layer(false, 3), layer(true, 4)};
    // The header sits on a layer that is about to be dropped. It has to move to the first layer
    // kept and stand ahead of that layer's own instructions.
    layers[0]->AddPreInstruction(std::make_shared<TpComment>(L"toolpath info"));
    layers[1]->AddPreInstruction(std::make_shared<TpComment>(L"own"));
    OpenPlanarEngine::DropEmptyLayers(layers);
    ASSERT_EQ(layers.size(), 2u);
    // The layers that stay keep their numbers: 2 and 4 are not closed up to 1 and 2.
    EXPECT_EQ(layers[0]->layerNumber, 2);
    EXPECT_EQ(layers[1]->layerNumber, 4);
    EXPECT_EQ(Pre(*layers[0]), (Texts{L"toolpath info", L"own"}));

    // With no layer left to take over the header, the list simply ends up empty.
    ToolpathEngine::LayerList lone{layer(false, 1)};
    lone[0]->AddPreInstruction(std::make_shared<TpComment>(L"toolpath info"));
    OpenPlanarEngine::DropEmptyLayers(lone);
    EXPECT_TRUE(lone.empty());
}

TEST(QUORPlanarSliceEngine, RegionHooksIgnoreInnersAndDelayTheStockOffset)
{
    PlanarFixture f;
    auto engine = f.Engine(BoxSlices());
    ProfileList region;
    region.Add(strategytest::Rectangle(0, 0, 100, 100));
    region.Add(strategytest::Rectangle(10, 10, 20, 20));
    region.Add(strategytest::Rectangle(50, 50, 60, 60));

    ProfileList kept = region;
    engine->ApplySurfaceModifications(kept);
    // Inner contours stay by default, so the outer rectangle and both holes come through.
    EXPECT_EQ(kept.Size(), 3);
    f.params.SetIgnoreInnerContours(true);
    engine->ApplySurfaceModifications(kept);
    ASSERT_EQ(kept.Size(), 1);
    // The comparison is by pointer: the outer contour is kept as the same profile, not rebuilt.
    EXPECT_EQ(kept.GetAt(0), region.GetAt(0));

    // With the offset delayed to the switched-on boundary toolpath nothing happens here.
    ProfileList delayed;
    delayed.Add(strategytest::Rectangle(0, 0, 100, 100));
    f.params.SetDelayStockOffset(true);
    engine->AddStockOffset(delayed, 2.0, 2.0);
    // The perimeter shows whether an offset took place: 4 x 100 = 400 means the square is
    // unchanged. This relies on the boundary toolpath being on by default.
    EXPECT_NEAR(delayed.GetAt(0)->GetLength(), 400.0, 1e-9);
    f.params.GetBoundaryParams().SetDoToolpath(false);
    engine->AddStockOffset(delayed, 2.0, 2.0);
    // An offset of 2 on each side gives a 104 square, 4 x 104 = 416. Rounded corners would give
    // about 412.6, so the corners must stay sharp.
    EXPECT_NEAR(delayed.GetAt(0)->GetLength(), 416.0, 1e-6);
}

TEST(QUORPlanarSliceEngine, FillSpiralBoundariesTakeTheFillSettings)
{
    // The fill values differ from one another, so a setting copied into the wrong field shows up.
    PlanarFixture f;
    QUORFillToolpathParams& fill = f.params.GetFillParams();
    fill.Bead().width = 12.0;
    fill.Bead().height = 3.0;
    fill.SetOverlapPercent(20.0, false);
    fill.SetLeadInLength(1.5);
    fill.SetLeadOutLength(2.5);
    fill.GetFillProcessParams().SetCoastDistance(4.0);
    // The cast names the base class whose switch is meant; the same is done when reading the
    // result.
    static_cast<LeadOutZRampableParams&>(fill).doRamp = true;
    fill.SetZRampDistance(7.0);
    static_cast<LeadOutDirectionableParams&>(fill).adjustAngle = 30.0;
    auto engine = f.Engine(BoxSlices());

    QUORBoundaryToolpathParams const& b = engine->GetFillBoundaryParams();
    EXPECT_TRUE(b.DoToolpath());
    EXPECT_EQ(b.BeadWidth(), 12.0);
    EXPECT_EQ(b.Bead().height, 3.0);
    // This is the largest 32-bit signed integer, in effect no limit on the number of beads.
    EXPECT_EQ(b.NumBeads(), 2147483647);
    EXPECT_NEAR(b.OverlapPercent(), 20.0, 1e-9);
    EXPECT_EQ(b.LeadInLength(), 1.5);
    EXPECT_EQ(b.LeadOutLength(), 2.5);
    EXPECT_EQ(b.GetcProcessParams().CoastDistance(), 4.0);
    EXPECT_TRUE(static_cast<LeadOutZRampableParams const&>(b).doRamp);
    EXPECT_EQ(b.GetZRampDistance(), 7.0);
    EXPECT_EQ(static_cast<LeadOutDirectionableParams const&>(b).adjustAngle, 30.0);
    // The operation's own boundary settings are not touched.
    EXPECT_EQ(f.params.GetcBoundaryParams().NumBeads(), 1);
}

// The spirals of the layers made first read their pull-back settings while later layers are made: the
// settings are the boundary set's from the start, for the spirals that are on, and stay so while the layers
// are made.
TEST(QUORPlanarSliceEngine, SpiralsHoldTheBoundaryPullBacksBeforeAnyLayerIsMade)
{
    struct Case
    {
        char const* what;
        bool boundarySpiral;
        bool fillSpiral;
    } const cases[] = {
        {"both spirals", true, true},
        {"the boundary spiral alone", true, false},
        {"the fill spiral alone", false, true},
        {"no spiral", false, false},
    };
    // True when a set carries all the boundary values given below. Exact comparison works because
    // the numbers are copied, not computed. The 1.25 goes in through
    // SetOverlappingPullBackExtension and is read here through GetReducedPullBackExtension.
    auto const fromBoundary = [](QUORPullBackableParams const& p)
    {
        return p.GetDoPullBack() && p.GetPullBackLength() == 3.5 && p.GetReducedPullBackExtension() == 1.25 &&
               p.GetPullBackAngle() == 25.0 && p.addPullBackCode && !p.avoidExistingBeads &&
               !p.GetUseSuppressionVolumes();
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        PlanarFixture f;
        QUORBoundaryToolpathParams& boundary = f.params.GetBoundaryParams();
        boundary.SetDoPullBacks(true);
        boundary.SetPullBackLength(3.5);
        boundary.SetOverlappingPullBackExtension(1.25);
        boundary.SetPullBackAngle(25.0);
        boundary.SetUseSuppressionVolumes(false);
        boundary.addPullBackCode = true;
        boundary.avoidExistingBeads = false;
        f.params.GetBoundarySpiralParams().SetDoToolpath(c.boundarySpiral);
        f.params.GetFillSpiralParams().SetDoToolpath(c.fillSpiral);
        auto engine = f.Engine(BoxSlices());
        // Nothing has been called since construction, so the constructor itself must have copied
        // the settings. For a spiral that is off the answer must be false, meaning it did not
        // receive the set.
        EXPECT_EQ(fromBoundary(f.params.GetcBoundarySpiralParams()), c.boundarySpiral);
        EXPECT_EQ(fromBoundary(f.params.GetcFillSpiralParams()), c.fillSpiral);
        ASSERT_TRUE(engine->MakeToolpathGeometry());
        EXPECT_FALSE(engine->GenerateToolpathInstructions().empty());
        // Repeated after both passes to show that making the layers neither changes the sets nor
        // fills in those of a spiral that is off.
        EXPECT_EQ(fromBoundary(f.params.GetcBoundarySpiralParams()), c.boundarySpiral);
        EXPECT_EQ(fromBoundary(f.params.GetcFillSpiralParams()), c.fillSpiral);
    }
}

TEST(QUORPlanarSliceEngine, SeamGuidesPlaceTheBoundaryStarts)
{
    PlanarFixture f;
    f.params.GetFillParams().SetDoToolpath(false);
    // A guide rising through the box at x = 150 whose vector points in +y: the seams go to the back side.
    ProfileList chain;
    // The rising leg runs from z = -10 to 40 and so crosses all the layers of the 25.4 high box.
    // The last leg, from y = 50 to 60, gives the direction.
    chain.Add(strategytest::Polyline({{150, 50, -10}, {150, 50, 40}, {150, 60, 40}}));
    // The last three values are the layer height and the first and last slice heights: 2.54 + 4 x
    // 5.08 = 22.86. They must agree with what BoxSlices cuts.
    QUORSeamGeometry const seams({chain}, 0.01, 0, 0, 5.08, 2.54, 22.86);
    auto engine = f.Engine(BoxSlices(), seams);
    ASSERT_TRUE(engine->MakeToolpathGeometry());
    ToolpathEngine::LayerList const layers = engine->GenerateToolpathInstructions();
    ASSERT_EQ(layers.size(), 5u);
    for (auto const& layer : layers)
    {
        VectorEnt const start = FirstContourStart(*layer);
        // From (150, 50) the +y direction meets the boundary pass at y = 100 - 10.5 = 89.5, on
        // each of the five layers.
        EXPECT_NEAR(start.x, 150.0, 1e-6);
        EXPECT_NEAR(start.y, 89.5, 1e-6);
    }
}
