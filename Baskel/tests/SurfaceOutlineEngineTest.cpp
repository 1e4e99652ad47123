/*
 * Runs the surface-outline engine from slices to linked segments and checks what each stage leaves
 * behind. MakeToolpathGeometry turns the slices that have contours into layer geometries and
 * strategies, and GenerateToolpathInstructions makes the layers from them, so it comes second. The
 * cancel flag and the progress record are shared by the whole process: the cancel test holds a
 * CancelGuard, and the progress test resets the record before and after its work.
 */
#include "Baskel/Engines/SurfaceOutlineEngine.h"

#include "Baskel/BaskelGlobals.h"
#include "Baskel/Engines/OutlineSeedGeometry.h"
#include "Baskel/Strategies/LayerGeometry.h"
#include "Baskel/Strategies/SeedGeometry.h"
#include "Baskel/Toolpath/TpInstruction.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "Baskel/Toolpath/TpSection.h"
#include "Baskel/Toolpath/TpSegment.h"
#include "platform/win/DebugOutput.h"

#include "Baskel/tests/EngineTestSupport.h"
#include "Baskel/tests/SurfaceOutlineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using enginetest::CancelGuard;
using strategytest::Rectangle;
using surfacetest::TestSurfaceEngine;
using surfacetest::TestSurfaceParams;

namespace
{
// One square contour per height; an empty slice for a height given as a negative number.
std::vector<Slice> SquareSlices(std::vector<double> const& heights, double side = 10.0)
{
    std::vector<Slice> slices;
    for (double z : heights)
    {
        // The sign marks emptiness and the height keeps its absolute value: -10.5 gives a slice at
        // 10.5 without a contour. Zero counts as a height and gets its square.
        Slice slice;
        slice.m_z = std::abs(z);
        if (z >= 0.0)
            slice.m_profiles.Add(Rectangle(0, 0, side, side, z));
        slices.push_back(slice);
    }
    return slices;
}

// Flattens the layers in layer, section and segment order, the order in which the linking checks
// expect neighbours. The pointers own nothing, so the layers must outlive the result.
std::vector<TpSegment*> AllSegments(std::vector<std::shared_ptr<TpLayer>> const& layers)
{
    std::vector<TpSegment*> all;
    for (auto const& layer : layers)
        for (auto const& section : layer->Sections())
            for (auto const& segment : section->Segments())
                all.push_back(segment.get());
    return all;
}

// Dereferences the pre-instructions unchecked, so the caller asserts them first. An instruction
// that is no comment gives an empty text, which fails the comparison instead of crashing.
std::wstring OutlineCommentAt(TpLayer const& layer, std::size_t i)
{
    auto const* comment = dynamic_cast<TpComment const*>((*layer.PreInstructions())[i].get());
    return comment ? std::wstring(comment->Comment().GetString()) : std::wstring();
}

// The x of the lowest corner of the first chain of every seed of the layer geometry, in seed order.
std::vector<double> SeedPositions(LayerGeometry const& layer)
{
    std::vector<double> xs;
    for (auto const& seed : layer.GetSeedGeometries())
    {
        // A seed of another kind is reported as -1, which cannot be mistaken for a square here,
        // since they start at x 0 or 40.
        auto const* outline = dynamic_cast<OutlineSeedGeometry const*>(seed.get());
        xs.push_back(outline ? outline->GetProfiles().front().MinPt().x : -1.0);
    }
    return xs;
}
} // namespace

TEST(SurfaceOutlineEngine, ThreeSquareLayersEndToEnd)
{
    TestSurfaceParams params;
    params.SetLayerHeight(1.0);
    std::vector<Slice> const slices = SquareSlices({1, 2, 3});
    TestSurfaceEngine engine(params, slices);
    EXPECT_FALSE(engine.IsEmpty());
    EXPECT_EQ(engine.NumLayers(), 3u);
    EXPECT_EQ(engine.Strategy(), ToolpathStrategy::outline);
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    ASSERT_EQ(engine.m_layerGeometries.size(), 3u);
    ASSERT_EQ(engine.GetLayerToolpaths().size(), 3u);
    EXPECT_EQ(engine.GetLayerToolpaths()[1].m_toolpaths.size(), 1u);
    // The counter-clockwise squares were turned to the chosen (clockwise) direction, in the engine's own
    // slices, which share the caller's contours when nothing clips them.
    for (Slice const& slice : engine.GetSlices())
        EXPECT_EQ(slice.m_profiles[0]->GetDirection(), ProfileDirection::Clockwise);
    EXPECT_EQ(slices[0].m_profiles[0]->GetDirection(), ProfileDirection::Clockwise);

    auto const layers = engine.GenerateToolpathInstructions();
    ASSERT_EQ(layers.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        TpLayer const& layer = *layers[static_cast<std::size_t>(i)];
        EXPECT_EQ(layer.layerNumber, i + 1);
        // The layer height is 1, so each layer reports its slice height less one half: the slice
        // at 1 gives 0.5 and the one at 3 gives 2.5.
        EXPECT_DOUBLE_EQ(layer.zHeight, i + 1 - 0.5);
        ASSERT_EQ(layer.Size(), 1);
        EXPECT_EQ(layer.Sections()[0]->GetToolpathType(), ToolpathType::outline);
        ASSERT_FALSE(layer.Sections()[0]->Segments().empty());
        // The sections themselves are lowered by half a layer.
        TpSegment const& segment = *layer.Sections()[0]->Segments()[0];
        EXPECT_NEAR(segment.contourMoves.front()->Geometry().StartPt().z, i + 0.5, 1e-9);
    }
    ASSERT_TRUE(layers[0]->PreInstructions());
    // Compares the first 15 characters, the length of the expected text, so whatever follows in
    // the comment is free to vary.
    EXPECT_EQ(OutlineCommentAt(*layers[0], 0).substr(0, 15), L"Glorin  Outline");

    // Linked: the first segment is approached (dummy start first), later ones from the one before, and the
    // last one retracts.
    auto const all = AllSegments(layers);
    ASSERT_EQ(all.size(), 3u);
    ASSERT_GE(all[0]->approachMoves.size(), 2u);
    EXPECT_FALSE(all[1]->approachMoves.empty());
    EXPECT_FALSE(all[2]->approachMoves.empty());
    ASSERT_TRUE(all[2]->retractMove);
    EXPECT_EQ(all[2]->retractMove->GetPathPosition(), TpMovement::PathPosition::Retract);
}

TEST(SurfaceOutlineEngine, SwitchesAlternateOnlyAfterProductiveLayers)
{
    TestSurfaceParams params;
    params.reverseAlternatingLayerDir = true;
    params.reverseOrderEachLayer = true;
    params.reverseContoursEachLayer = true;
    // Two squares a layer; the second layer is empty.
    std::vector<Slice> slices = SquareSlices({1, -2, 3, 4});
    for (Slice& slice : slices)
    {
        // The guard keeps the second layer empty; without it that layer would be productive and
        // shift the alternation.
        if (slice.m_profiles.Size() > 0)
            slice.m_profiles.Add(Rectangle(40, 0, 50, 10, slice.m_z));
    }
    TestSurfaceEngine engine(params, slices);
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    using Flags = std::pair<bool, bool>;
    // Each productive layer asks twice, once per square. The empty slice at 2 asks for nothing and
    // leaves the switches as they are, so the slice at 3 is the first reversed one and the slice
    // at 4 runs forwards again.
    EXPECT_EQ(
        engine.requests,
        (std::vector<Flags>{
            {false, false}, {false, false}, {true, true}, {true, true}, {false, false}, {false, false}}));
    ASSERT_EQ(engine.m_layerGeometries.size(), 3u);
    std::vector<double> const first = SeedPositions(*engine.m_layerGeometries[0]);
    std::vector<double> second = SeedPositions(*engine.m_layerGeometries[1]);
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(SeedPositions(*engine.m_layerGeometries[2]), first);
    std::reverse(second.begin(), second.end());
    EXPECT_EQ(second, first) << "the second productive layer deposits its contours in reverse order";
    std::vector<bool> seedFlags;
    for (auto const& layer : engine.m_layerGeometries)
        seedFlags.push_back(layer->GetSeedGeometries().front()->GetSeedFlag());
    EXPECT_EQ(seedFlags, (std::vector<bool>{false, true, false}));
    // Three productive layers flip the state three times, from false to true, and the next run
    // starts from there.
    EXPECT_TRUE(engine.ReverseDirectionState());

    // A second run continues the alternation and keeps the earlier toolpath lists.
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    // The layer geometries are replaced, 3 as before, while the toolpath lists grow to 3 + 3.
    // Request 6 is the first of the second run, as the first run made requests 0 to 5.
    EXPECT_EQ(engine.m_layerGeometries.size(), 3u);
    EXPECT_EQ(engine.GetLayerToolpaths().size(), 6u);
    EXPECT_EQ(engine.requests[6], (Flags{true, true}));
}

TEST(SurfaceOutlineEngine, TopLayersCopyTheLastProductiveSlice)
{
    struct Case
    {
        int topLayers;
        std::vector<double> heights;
        std::vector<double> geometryHeights;
    };
    // With a layer height of 0.5 and two top layers, the last slice with a contour, at 10, is
    // copied to 10.5 and 11; the empty slice at 10.5 adds no layer of its own. When all slices are
    // empty there is nothing to copy and the run reports failure.
    Case const cases[] = {
        {2, {9.5, 10, -10.5}, {9.5, 10, 10.5, 11}},
        {0, {9.5, 10}, {9.5, 10}},
        {2, {-1, -2}, {}},
    };
    for (Case const& c : cases)
    {
        TestSurfaceParams params;
        params.SetLayerHeight(0.5);
        params.SetNumTopLayers(c.topLayers);
        TestSurfaceEngine engine(params, SquareSlices(c.heights));
        EXPECT_EQ(engine.MakeToolpathGeometry(), !c.geometryHeights.empty());
        std::vector<double> heights;
        for (auto const& layer : engine.m_layerGeometries)
            heights.push_back(layer->GetZHeight());
        EXPECT_EQ(heights, c.geometryHeights) << c.topLayers;
        // Four heights occur in the first case alone, where layer 3 is the second copy and slice 1
        // its source.
        if (heights.size() == 4u)
        {
            // The copies are raised; the slice they were made from stays where it was.
            auto const seed = engine.m_layerGeometries[3]->GetSeedGeometries().front();
            EXPECT_DOUBLE_EQ(seed->GetSurfaceZHeight(), 11.0);
            EXPECT_DOUBLE_EQ(engine.GetSlices()[1].m_profiles[0]->StartPt().z, 10.0);
        }
    }
}

TEST(SurfaceOutlineEngine, CancelEmptyAndFailingFactory)
{
    CancelGuard guard;
    TestSurfaceParams params;
    TestSurfaceEngine engine(params, SquareSlices({1, 2}));
    g_endTivuToolpathProcessing = true;
    EXPECT_FALSE(engine.MakeToolpathGeometry());
    EXPECT_TRUE(engine.m_layerGeometries.empty());
    EXPECT_TRUE(engine.GenerateToolpathInstructions().empty());
    // Cleared before the next engines run, as otherwise the flag could be the cause of their
    // failures too.
    g_endTivuToolpathProcessing = false;

    TestSurfaceEngine none(params, {});
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.NumLayers(), 0u);
    EXPECT_FALSE(none.MakeToolpathGeometry());
    EXPECT_TRUE(none.GenerateToolpathInstructions().empty());

    TestSurfaceEngine failing(params, SquareSlices({1, 2}));
    failing.failFactory = true;
    EXPECT_FALSE(failing.MakeToolpathGeometry());
    // A null strategy does not stop the run: both layers still ask for one, but no toolpath list
    // is kept for either.
    EXPECT_EQ(failing.requests.size(), 2u);
    EXPECT_TRUE(failing.GetLayerToolpaths().empty());
}

TEST(SurfaceOutlineEngine, DeleteEmptyGeometryKeepsTheOrder)
{
    TestSurfaceParams params;
    std::vector<Slice> slices = SquareSlices({1, 2});
    slices[0].m_profiles.Add(Rectangle(40, 0, 50, 10, 1));
    TestSurfaceEngine engine(params, slices);
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    // Named after their number of squares. The list below puts an empty geometry between them and
    // another at the end, so both positions are covered.
    auto const two = engine.m_layerGeometries[0], one = engine.m_layerGeometries[1];
    engine.m_layerGeometries = {two, std::make_shared<LayerGeometry>(), one,
                                std::make_shared<LayerGeometry>()};
    engine.DeleteEmptyGeometry();
    // The lists hold shared pointers, so equality means the same objects in the same order, not
    // merely equal contents.
    EXPECT_EQ(engine.m_layerGeometries, (SurfaceOutlineEngine::LayerGeometries{two, one}));
}

TEST(SurfaceOutlineEngine, ProgressEstimatesTheRemainingTime)
{
    winstub::DebugOutputCapture capture;
    SurfaceOutlineProgress& progress = GetSurfaceOutlineProgress();
    // Starts from a fresh record, since earlier engine runs in the same process may have left
    // times in it.
    progress = SurfaceOutlineProgress();
    EXPECT_EQ(ReportLayerProgress(0, 10), L"\n Calculating layer 1 of 10");
    // The layer just finished took 2 s. The share is 10 / 2 = 5, so 5 x 2 s = 10 s in all, and
    // less the 2 s already spent 8.0 s remain.
    progress.layerSeconds = 2.0f;
    EXPECT_EQ(ReportLayerProgress(1, 10),
              L"\n Calculating layer 2 of 10 - estimated time remaining: 8.0 seconds");
    EXPECT_FLOAT_EQ(progress.estimatedSeconds, 10.0f);
    // Adds to the 2 s before it, which makes the 5 s accumulated that the next estimate uses.
    progress.layerSeconds = 3.0f;
    // The share in whole layers: 10 / 3 = 3, so 3 x 5 s in all and 10.0 s left.
    EXPECT_EQ(ReportLayerProgress(2, 10),
              L"\n Calculating layer 3 of 10 - estimated time remaining: 10.0 seconds");
    EXPECT_FLOAT_EQ(progress.estimatedSeconds, 15.0f);
    EXPECT_FLOAT_EQ(progress.accumulatedSeconds, 5.0f);
    EXPECT_NE(progress.layerStartTicks, 0);
    EXPECT_EQ(capture.Calls().size(), 5u);
    progress = SurfaceOutlineProgress();
}

TEST(SurfaceOutlineEngine, ClipsItsOwnSlicesOnly)
{
    TestSurfaceParams params;
    std::vector<Slice> const slices = SquareSlices({1});
    ProfileList clip;
    clip.Add(Rectangle(-1, -1, 5, 11, 1));
    TestSurfaceEngine engine(params, slices, {clip});
    // The constructor has already clipped, as no run was started. The clip area ends at x = 5, so
    // the square from 0 to 10 is cut to 5 in the engine while the caller's contour still reaches
    // 10.
    ASSERT_EQ(engine.GetSlices()[0].m_profiles.Size(), 1);
    EXPECT_NEAR(engine.GetSlices()[0].m_profiles[0]->MaxPt().x, 5.0, 1e-6);
    EXPECT_NEAR(slices[0].m_profiles[0]->MaxPt().x, 10.0, 1e-12);
}
