/*
 * Checks the toolpath engine and the linker with GoogleTest, both as a whole run and one step at a
 * time. In a whole run the test fills layerPaths, MakeToolpathGeometry must succeed first, and
 * GenerateToolpathInstructions then returns layers that hold sections, which hold segments with
 * approach, contour, lead-out and retract moves. Tests of a single step put hand-made layers into
 * m_tpLayers, or pass them to a ToolpathLinker, and call just that step. EngineRun keeps an engine
 * together with the parameters it works from, so a test can change those parameters after the
 * engine is built. The cancel test also goes through a global flag, which the engine does not
 * reset.
 */
#include "Baskel/Engines/ToolpathEngine.h"
#include "Baskel/Engines/ToolpathLinker.h"

#include "Baskel/tests/EngineTestSupport.h"
#include "Baskel/tests/ToolpathTestSupport.h"

#include <gtest/gtest.h>

using namespace enginetest;
using strategytest::Polyline;
using strategytest::Rectangle;
using strategytest::TestController;

namespace
{
// One closed 10 by 10 square at height z, so its area is 100. The tests use it both as a layer's
// path and as a shape to clip or offset.
ProfileList EngineSquare(double z)
{
    ProfileList list;
    list.Add(std::make_shared<Profile>(Rectangle(0, 0, 10, 10, z)));
    return list;
}

// Holds an engine and all it depends on. Members are built in the order they are declared, so
// params must stand before engine, and controller before strategyParams. Moving engine up would
// hand it a params object that is not built yet.
struct EngineRun
{
    explicit EngineRun(double layerHeight = 1.0) : engine(params, {}, 7)
    {
        // Set after the engine has been constructed, yet it still takes effect: a run with height
        // 2 lowers its layers by 1. The engine must therefore see this params object itself when
        // it runs, and tests rely on that when they change run.params later.
        params.SetLayerHeight(layerHeight);
        strategyParams.Bead().width = 1.0;
        strategyParams.Bead().height = 0.5;
        // Points into this same object. Keep an EngineRun where it was created: the pointer in a
        // copied one could still lead to the strategyParams of its source.
        engine.strategyParams = &strategyParams;
    }
    TestEngineParams params;
    TestController controller;
    ToolpathParams strategyParams{true, controller};
    TestEngine engine;
};

// A segment with a single contour move from a to b and no approach, lead-out or retract, so any
// such move found later was added by the step under test. Without settings the move gets a null
// controller.
std::shared_ptr<TpSegment> EngineSegment(VectorEnt a, VectorEnt b,
                                   std::shared_ptr<ControllerParams> settings = nullptr)
{
    auto segment = std::make_shared<TpSegment>(nullptr, PassTypeFlag::boundaryPass);
    segment->contourMoves.push_back(tptest::Move(a, b, std::move(settings)));
    return segment;
}

// Layers of sections of segments; counts[layer][section] segments each, along x at the layer's height.
std::vector<std::shared_ptr<TpLayer>> Layers(std::vector<std::vector<int>> const& counts)
{
    // For {{2, 1}, {}} this gives one layer at z 1 with segments at x 0 to 1, 2 to 3 and 4 to 5,
    // then a layer at z 2 without sections. Empty layers still use up a height, and a count of 0
    // still adds an empty section.
    std::vector<std::shared_ptr<TpLayer>> layers;
    double z = 1.0;
    for (auto const& sections : counts)
    {
        auto layer = std::make_shared<TpLayer>();
        // Lives outside the section loop, so x runs on from one section to the next and segments
        // of a layer never overlap. It starts again at 0 for each layer.
        double x = 0.0;
        for (int n : sections)
        {
            auto section = std::make_shared<TpSection>(ToolpathType::boundary);
            for (int i = 0; i < n; ++i, x += 2.0)
                section->Add(EngineSegment({x, 0, z}, {x + 1.0, 0, z}));
            layer->Add(section);
        }
        layers.push_back(layer);
        z += 1.0;
    }
    return layers;
}

// Flattens the layers in the order layer, section, segment, which is the order that the expected
// indices in the linker tests refer to. The pointers do not own anything: the layers must outlive
// the returned list.
std::vector<TpSegment*> EngineSegments(std::vector<std::shared_ptr<TpLayer>> const& layers)
{
    std::vector<TpSegment*> all;
    for (auto const& layer : layers)
        for (auto const& section : layer->Sections())
            for (auto const& segment : section->Segments())
                all.push_back(segment.get());
    return all;
}

std::wstring EngineCommentAt(TpLayer const& layer, std::size_t i)
{
    // The layer must have a pre-instruction list with more than i entries, so callers assert its
    // size first. An instruction of another kind gives an empty string, which then fails the
    // caller's comparison instead of crashing.
    auto const* comment = dynamic_cast<TpComment const*>((*layer.PreInstructions())[i].get());
    return comment ? std::wstring(comment->Comment().GetString()) : std::wstring();
}
} // namespace

TEST(ToolpathEngine, BaseAnswers)
{
    TestEngineParams generic;
    generic.SetLayerHeight(0.5);
    TestEngine engine(generic, 3);
    EXPECT_TRUE(engine.GetContainment().empty());
    EXPECT_TRUE(engine.GetDriveProfiles().empty());
    EXPECT_TRUE(engine.GetSlices().empty());
    EXPECT_EQ(engine.NumLayers(), 0u);
    // Half the layer height: 0.5 / 2 = 0.25.
    EXPECT_DOUBLE_EQ(engine.GetLayerZOffset(), 0.25);
    EXPECT_FALSE(engine.IsQUOR());
    EXPECT_FALSE(engine.OutputMessageToGUI(L"anything"));
    // The qualified name calls the base class's own answer, even if TestEngine overrides Strategy.
    EXPECT_EQ(engine.ToolpathEngine::Strategy(), ToolpathStrategy::base);
    EXPECT_FALSE(engine.IsRadialOperation() || engine.IsRotaryOperation() || engine.GetRadialIsID() ||
                 engine.IsMultiAxisSurfaceToolpath() || engine.IsSkelbinToolpath());
    EXPECT_EQ(engine.OperationId(), 3);

    TestEngineParams largeFormat(true, OperationType::largeFormat);
    EXPECT_TRUE(TestEngine(largeFormat, 0).IsQUOR());

    std::vector<Slice> slices(2);
    // One containment list against two drive lists, so a constructor that swapped the two would be
    // noticed.
    TestEngine withSlices(generic, {EngineSquare(0)}, {EngineSquare(1), EngineSquare(2)}, slices, 1);
    EXPECT_EQ(withSlices.GetContainment().size(), 1u);
    EXPECT_EQ(withSlices.GetDriveProfiles().size(), 2u);
    EXPECT_EQ(withSlices.GetSlices().size(), 2u);
}

TEST(ToolpathEngine, CopiesShareLayerGeometries)
{
    EngineRun run;
    run.engine.layerPaths = {EngineSquare(1), EngineSquare(2)};
    ASSERT_TRUE(run.engine.MakeToolpathGeometry());
    TestEngine copy(run.engine);
    // With no paths left, the second call on the original returns false. The copy must not feel
    // this: it still has both layer geometries from the first call and can generate from them.
    run.engine.layerPaths.clear();
    EXPECT_FALSE(run.engine.MakeToolpathGeometry());
    ASSERT_EQ(copy.m_layerGeometries.size(), 2u);
    EXPECT_EQ(copy.GenerateToolpathInstructions().size(), 2u);
}

TEST(ToolpathEngine, RunLowersSwitchesLinksAndMarks)
{
    // A layer height of 2 makes the lowering visible: each layer drops by half of it, so 10
    // becomes 9 and 14 becomes 13.
    EngineRun run(2.0);
    run.engine.layerPaths = {EngineSquare(10), EngineSquare(12), EngineSquare(14)};
    ASSERT_TRUE(run.engine.MakeToolpathGeometry());
    auto const layers = run.engine.GenerateToolpathInstructions();
    ASSERT_EQ(layers.size(), 3u);
    // Compares pointers: the returned list holds the same layer objects as the engine, not copies,
    // so a change through one is seen through the other.
    EXPECT_EQ(layers[0], run.engine.m_tpLayers[0]);
    EXPECT_DOUBLE_EQ(layers[0]->zHeight, 9.0);
    EXPECT_DOUBLE_EQ(layers[2]->zHeight, 13.0);
    // The sections' own geometry stays where it was.
    TpSegment const& first = *layers[0]->Sections()[0]->Segments()[0];
    EXPECT_DOUBLE_EQ(first.contourMoves.front()->Geometry().StartPt().z, 10.0);
    // Tool on before the first contour move, tool off after the last.
    ASSERT_TRUE(first.contourMoves.front()->PreInstructions());
    EXPECT_TRUE(first.contourMoves.back()->PostInstructions());

    // The dummy start move comes first, one tool vector back from the first point, and carries the
    // instructions meant for the move it precedes.
    ASSERT_GE(first.approachMoves.size(), 2u);
    // The size check before this guards the access to approachMoves[1] below. The dummy move has
    // to end exactly where the next approach move starts, and it starts one unit higher because
    // the tool vector is +z here.
    auto const& dummy = *first.approachMoves.front();
    VectorEnt const next = first.approachMoves[1]->Geometry().StartPt();
    tptest::ExpectNear(dummy.Geometry().EndPt(), next);
    tptest::ExpectNear(dummy.Geometry().StartPt(), next + VectorEnt(0, 0, 1));
    EXPECT_EQ(dummy.GetPathPosition(), TpMovement::PathPosition::Approach);
    EXPECT_EQ(first.contourMoves.front()->GetPathPosition(), TpMovement::PathPosition::Contour);

    // Later segments are approached from the previous segment's end; only the last gets a retract (rule off).
    auto const all = EngineSegments(layers);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_FALSE(all[1]->approachMoves.empty());
    EXPECT_EQ(all[0]->retractMove, nullptr);
    ASSERT_TRUE(all[2]->retractMove);
    EXPECT_EQ(all[2]->retractMove->GetPathPosition(), TpMovement::PathPosition::Retract);
}

TEST(ToolpathEngine, DummyStartMove)
{
    // There is no approach here, so the dummy move is made from the first contour point: that
    // point is (10, 0, 5), so the move runs from (10, 0, 6) down to it.
    EngineRun run;
    auto layer = std::make_shared<TpLayer>();
    auto section = std::make_shared<TpSection>(ToolpathType::boundary);
    auto segment = EngineSegment({10, 0, 5}, {20, 0, 5});
    segment->contourMoves.front()->AddPreInstruction(std::make_shared<TpComment>(CString(L"first")));
    segment->contourMoves.front()->SetPathPosition(TpMovement::PathPosition::LeadIn);
    section->Add(segment);
    layer->Add(section);
    run.engine.m_tpLayers = {layer};
    run.engine.AddDummyStartPt();
    run.engine.SetPathPositions();
    ASSERT_EQ(segment->approachMoves.size(), 1u);
    auto const& dummy = *segment->approachMoves.front();
    tptest::ExpectNear(dummy.Geometry().StartPt(), {10, 0, 6});
    tptest::ExpectNear(dummy.Geometry().EndPt(), {10, 0, 5});
    EXPECT_EQ(dummy.GetPathPosition(), TpMovement::PathPosition::Approach);
    ASSERT_TRUE(dummy.PostInstructions());
    // The comment has moved from the contour move's pre-instructions to the dummy's
    // post-instructions. It is still output between the two moves, and only once, since the old
    // list is left empty.
    EXPECT_EQ(dummy.PostInstructions()->size(), 1u);
    EXPECT_TRUE(segment->contourMoves.front()->PreInstructions()->empty());
    // A position already set is kept.
    EXPECT_EQ(segment->contourMoves.front()->GetPathPosition(), TpMovement::PathPosition::LeadIn);
}

TEST(ToolpathEngine, DwellBetweenLayers)
{
    // With timing 0 the dwell is used as it stands, so 0.5 gives 0.5 on both layers. With timing 1
    // it is a minimum layer time: 10 - 4 = 6 for the first layer, while 10 - 12 is negative and
    // becomes 0. An unknown timing such as 5, or a negative dwell, also gives 0 but still adds the
    // instruction; only the tiny dwell of 0.000001 adds none.
    struct Case
    {
        double dwell;
        int timing;
        std::vector<double> expected; // per layer; empty: no dwell instruction at all
    };
    // Layer 1 lasts 4 s, layer 2 12 s (at 60 units per minute, 1 unit per second).
    for (Case const& c : {Case{0.000001, 0, {}}, Case{0.5, 0, {0.5, 0.5}}, Case{10.0, 1, {6.0, 0.0}},
                          Case{10.0, 5, {0.0, 0.0}}, Case{-2.0, 0, {0.0, 0.0}}})
    {
        // A new engine for each case, since m_tpLayers is appended to and the dwell instructions
        // stay on the layers.
        EngineRun run;
        run.params.SetLayerDwellTime(c.dwell);
        run.params.layerTimingType = c.timing;
        auto speed = tptest::Speed(60.0);
        for (double length : {4.0, 12.0})
        {
            auto layer = std::make_shared<TpLayer>();
            auto section = std::make_shared<TpSection>(ToolpathType::fill);
            section->Add(EngineSegment({0, 0, 0}, {length, 0, 0}, speed));
            layer->Add(section);
            run.engine.m_tpLayers.push_back(layer);
        }
        run.engine.AddDwellTime();
        for (std::size_t i = 0; i < 2; ++i)
        {
            // A missing list and an empty one both count as no instruction, so the pointer is
            // tested before the size.
            auto const* post = run.engine.m_tpLayers[i]->PostInstructions();
            if (c.expected.empty())
            {
                EXPECT_TRUE(!post || post->empty()) << c.dwell;
                continue;
            }
            ASSERT_TRUE(post && post->size() == 1u) << c.dwell;
            auto const* dwell = dynamic_cast<TpMaterialDwell const*>(post->front().get());
            ASSERT_TRUE(dwell);
            EXPECT_NEAR(dwell->DwellTime(), c.expected[i], 1e-9) << c.dwell << " timing " << c.timing;
        }
    }
}

TEST(ToolpathEngine, CancelDuringGenerationKeepsEarlierLayersUntouched)
{
    CancelGuard guard;
    EngineRun run;
    run.engine.layerPaths = {EngineSquare(1), EngineSquare(2), EngineSquare(3), EngineSquare(4)};
    ASSERT_TRUE(run.engine.MakeToolpathGeometry());
    int seen = 0;
    // Raises the flag while the second of four layers is being generated. That layer is still
    // finished and returned, and the last two are never started.
    run.engine.onLayer = [&](TpLayer&)
    {
        if (++seen == 2)
            g_endTivuToolpathProcessing = true;
    };
    auto const layers = run.engine.GenerateToolpathInstructions();
    ASSERT_EQ(layers.size(), 2u);
    // The square's own height, not 1.5: after a cancel the lowering by half a layer is skipped.
    // The missing approach below shows that linking is skipped as well.
    EXPECT_DOUBLE_EQ(layers[1]->zHeight, 2.0);
    EXPECT_TRUE(EngineSegments(layers)[0]->approachMoves.empty());
    // The flag stays set for the caller to clear.
    EXPECT_TRUE(run.engine.DidUserCancel());
}

TEST(ToolpathEngine, NoLayersNoSteps)
{
    EngineRun run;
    // Turns the dwell on, so that the dwell step would have work to do if it did not cope with an
    // empty layer list.
    run.params.SetLayerDwellTime(1.0);
    EXPECT_FALSE(run.engine.MakeToolpathGeometry());
    EXPECT_TRUE(run.engine.GenerateToolpathInstructions().empty());
    // These two calls have no result to check; the test passes if they return without touching a
    // first layer that does not exist.
    run.engine.AddGlorinToolpathInfo(ToolpathType::fill, run.strategyParams);
    run.engine.AdjustLeadOutsBelowMinZ(0.0);
}

TEST(ToolpathLinker, RetractRules)
{
    TestEngineParams params;
    // Under off only the very last segment is retracted, and the empty layer at the end must not
    // hide it: {{1}, {2, 1}, {}} has segments 0 to 3, so 3 is expected. perSection takes the last
    // segment of each section, perSlice the last of each layer and perRapid all of them. A value
    // outside the enum, here 9, retracts none.
    struct Case
    {
        RetractRule rule;
        std::vector<std::vector<int>> layers;
        std::vector<int> retracted; // indices into all segments
    };
    for (Case const& c :
         {Case{RetractRule::off, {{1}, {2, 1}, {}}, {3}}, Case{RetractRule::perSection, {{3, 3}}, {2, 5}},
          Case{RetractRule::perSlice, {{2, 1}, {1}}, {2, 3}}, Case{RetractRule::perRapid, {{2}}, {0, 1}},
          Case{static_cast<RetractRule>(9), {{2}}, {}}})
    {
        params.retractRule = c.rule;
        auto layers = Layers(c.layers);
        // Calls AddRetracts alone, so the result depends on the rule and not on approaches.
        ToolpathLinker(ToolpathStrategy::planarSlice, params, params, 10, 5, 1, 0, 0, false, false)
            .AddRetracts(layers);
        auto const all = EngineSegments(layers);
        std::vector<int> retracted;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i]->retractMove)
                retracted.push_back(static_cast<int>(i));
        EXPECT_EQ(retracted, c.retracted) << static_cast<int>(c.rule);
    }
}

TEST(ToolpathLinker, ApproachesChainAcrossLayers)
{
    TestEngineParams params;
    // Gives each segment a retract, so the next approach has a retract end to start from. The last
    // check of this test reads that retract without testing it for null.
    params.retractRule = RetractRule::perRapid;
    auto layers = Layers({{}, {1}, {1}});
    ToolpathLinker(ToolpathStrategy::planarSlice, params, params, 10, 5, 1, 0, 0, false, false)
        .LinkToolpaths(layers);
    auto const all = EngineSegments(layers);
    ASSERT_EQ(all.size(), 2u);
    // The first segment found, in the second layer, gets the initial approach from above.
    ASSERT_FALSE(all[0]->approachMoves.empty());
    // The empty first layer used up z 1, so this segment lies at z 2 and anything greater is above
    // it.
    EXPECT_GT(all[0]->approachMoves.front()->Geometry().StartPt().z, 2.0);
    // The second starts where the first one's retract ended.
    ASSERT_FALSE(all[1]->approachMoves.empty());
    tptest::ExpectNear(all[1]->approachMoves.front()->Geometry().StartPt(),
                       all[0]->retractMove->Geometry().EndPt());

    // For these two strategy values LinkToolpaths must leave the layers as they are. Even
    // perRapid, still set from above, adds no retract.
    for (auto strategy : {ToolpathStrategy::base, static_cast<ToolpathStrategy>(10)})
    {
        auto untouched = Layers({{2}});
        ToolpathLinker(strategy, params, params, 10, 5, 1, 0, 0, false, false).LinkToolpaths(untouched);
        for (TpSegment* segment : EngineSegments(untouched))
        {
            EXPECT_TRUE(segment->approachMoves.empty());
            EXPECT_EQ(segment->retractMove, nullptr);
        }
    }
}

// Enough segments, over layers with and without any, that the linking runs in many pieces: each approach
// still starts where its predecessor's retract ended, across every piece and layer boundary.
TEST(ToolpathLinker, ManySegmentsChainInOrder)
{
    TestEngineParams params;
    params.retractRule = RetractRule::perRapid;
    auto layers = Layers({{300, 0, 250}, {}, {1}, {520, 3}});
    ToolpathLinker(ToolpathStrategy::planarSlice, params, params, 10, 5, 1, 0, 0, false, false)
        .LinkToolpaths(layers);
    auto const all = EngineSegments(layers);
    // 300 + 250 + 1 + 520 + 3 = 1074; the empty section and the empty layer add nothing.
    ASSERT_EQ(all.size(), 1074u);
    ASSERT_FALSE(all[0]->approachMoves.empty());
    EXPECT_GT(all[0]->approachMoves.front()->Geometry().StartPt().z, 2.0);
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        // Has to be an ASSERT: the next pass of the loop reads this retract through all[i - 1].
        ASSERT_NE(all[i]->retractMove, nullptr) << i;
        if (i == 0)
            continue;
        ASSERT_FALSE(all[i]->approachMoves.empty()) << i;
        EXPECT_EQ(all[i]->approachMoves.front()->Geometry().StartPt(),
                  all[i - 1]->retractMove->Geometry().EndPt())
            << i;
    }
}

TEST(ToolpathEngine, ToolpathInfoComment)
{
    EngineRun run;
    // The two numbers after Obround are the bead width 1.0 and height 0.5 set by EngineRun. The
    // last nine are the build plane's matrix, here the identity.
    EXPECT_EQ(GlorinToolpathInfoText(ToolpathType::fill, run.strategyParams, run.params),
              L"Glorin  Fill  Obround  1.000000  0.500000  0.000000  0.000000 0.000000 0.000000  1.000000 "
              L"0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 1.000000");
    // The matrix is written column by column: rows (1 0 0), (0 0 1), (0 -1 0) come out as 1 0 0, 0
    // 0 -1, 0 1 0. The identity above reads the same either way, so this turned plane is what
    // fixes the order.
    ASSERT_TRUE(run.params.SetBuildPlane(VectorEnt::Matrix3{1, 0, 0, 0, 0, 1, 0, -1, 0}));
    std::wstring const turned =
        GlorinToolpathInfoText(ToolpathType::boundary, run.strategyParams, run.params);
    EXPECT_NE(
        turned.find(L"  1.000000 0.000000 0.000000 0.000000 0.000000 -1.000000 0.000000 1.000000 0.000000"),
        std::wstring::npos)
        << turned;
    // Types without a name of their own in the text, including values outside the enum, are
    // written as Boundary.
    for (int type : {2, 9, -1, 11})
        EXPECT_EQ(GlorinToolpathInfoText(static_cast<ToolpathType>(type), run.strategyParams, run.params)
                      .substr(0, 16),
                  L"Glorin  Boundary");

    // Without layers nothing is added; with layers the later calls come first.
    run.engine.AddGlorinToolpathInfo(ToolpathType::fill, run.strategyParams);
    run.engine.m_tpLayers = Layers({{1}, {1}});
    run.engine.m_tpLayers[0]->AddPreInstruction(std::make_shared<TpComment>(CString(L"own")));
    // Each call puts its comment at the front of the first layer's list, so the order is reversed:
    // fill, boundary, thinWall, and then the comment that was there before. The second layer gets
    // none.
    for (auto type : {ToolpathType::thinWall, ToolpathType::boundary, ToolpathType::fill})
        run.engine.AddGlorinToolpathInfo(type, run.strategyParams);
    TpLayer const& first = *run.engine.m_tpLayers[0];
    ASSERT_EQ(first.PreInstructions()->size(), 4u);
    EXPECT_EQ(EngineCommentAt(first, 0).substr(0, 12), L"Glorin  Fill");
    EXPECT_EQ(EngineCommentAt(first, 1).substr(0, 16), L"Glorin  Boundary");
    EXPECT_EQ(EngineCommentAt(first, 2).substr(0, 16), L"Glorin  ThinWall");
    EXPECT_EQ(EngineCommentAt(first, 3), L"own");
    EXPECT_FALSE(run.engine.m_tpLayers[1]->PreInstructions());
}

TEST(ToolpathEngine, ClippingAndStockOffset)
{
    double const tol = 1e-6;
    // Neither an empty clip list nor a list of empty profile lists clips anything; the area stays
    // 100 instead of dropping to 0.
    ProfileList square = EngineSquare(0);
    TestEngine::ClipGeometry(square, {}, true);
    EXPECT_NEAR(square.GetXYArea(0.01), 100.0, tol);
    TestEngine::ClipGeometry(square, {ProfileList(), ProfileList()}, true);
    EXPECT_NEAR(square.GetXYArea(0.01), 100.0, tol);

    ProfileList inner;
    inner.Add(Rectangle(2, 2, 7, 7));
    ProfileList shifted;
    shifted.Add(Rectangle(4, 4, 20, 20));
    ProfileList once = EngineSquare(0);
    TestEngine::ClipGeometry(once, {inner}, true);
    EXPECT_NEAR(once.GetXYArea(0.01), 25.0, tol);
    ProfileList twice = EngineSquare(0);
    // Several clip lists are applied one after another, so only what lies in all of them remains:
    // 2 to 7 and 4 to 20 overlap in 4 to 7, which is 3 by 3 = 9.
    TestEngine::ClipGeometry(twice, {inner, shifted}, true);
    EXPECT_NEAR(twice.GetXYArea(0.01), 9.0, tol);

    std::vector<Profile> profiles{Rectangle(0, 0, 10, 10), Rectangle(30, 30, 40, 40)};
    // The square at 30 to 40 lies wholly outside the clip shape and is removed from the vector,
    // not left behind as an empty profile.
    TestEngine::ClipGeometry(profiles, {inner});
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_NEAR(profiles[0].GetXYArea(0.01), 25.0, tol);

    Surface region;
    region.m_outerProfile = Rectangle(0, 0, 10, 10);
    region.m_innerProfiles.push_back(Rectangle(6, 6, 8, 8));
    auto const unclipped = TestEngine::ClipGeometry(region, {}, true);
    ASSERT_EQ(unclipped.size(), 1u);
    EXPECT_EQ(unclipped[0].m_innerProfiles.size(), 1u);
    // The surface overload returns its result and leaves region unchanged, unlike the overloads
    // above, which work in place. The outer square is cut to 4 to 10, so 6 by 6 = 36, and the hole
    // at 6 to 8 survives because it lies inside the cut.
    auto const clipped = TestEngine::ClipGeometry(region, {shifted}, true);
    ASSERT_EQ(clipped.size(), 1u);
    EXPECT_NEAR(clipped[0].m_outerProfile.GetXYArea(0.01), 36.0, tol);
    EXPECT_EQ(clipped[0].m_innerProfiles.size(), 1u);
    EXPECT_NEAR(region.m_outerProfile.GetXYArea(0.01), 100.0, tol);

    EngineRun run;
    ProfileList stock = EngineSquare(0);
    // Grows the square by 1 on each side to 12 by 12 = 144. Rounded corners would give only about
    // 143.1, so the corners must stay sharp.
    run.engine.AddStockOffset(stock, 1.0, 0.0);
    ASSERT_EQ(stock.Size(), 1);
    EXPECT_NEAR(stock.GetAt(0)->XMin(), -1.0, tol);
    EXPECT_NEAR(stock.GetXYArea(0.01), 144.0, tol);
    ProfileList withHole = EngineSquare(0);
    withHole.Add(Rectangle(3, 3, 7, 7));
    // Stock is added on both boundaries: the outer square grows to 144 while the 4 by 4 hole
    // shrinks to 2 by 2 = 4. The areas are compared without sign, so the direction of the profiles
    // does not matter.
    run.engine.AddStockOffset(withHole, 1.0, 1.0);
    ASSERT_EQ(withHole.Size(), 2);
    EXPECT_NEAR(std::fabs(withHole.GetAt(0)->GetXYArea(0.01)), 144.0, tol);
    EXPECT_NEAR(std::fabs(withHole.GetAt(1)->GetXYArea(0.01)), 4.0, tol);
    ProfileList empty;
    run.engine.AddStockOffset(empty, 1.0, 1.0);
    EXPECT_EQ(empty.Size(), 0);
}

// A layer the check lets go on before the toolpath's floor is known comes out of the turns as it went in
// under every lower floor; one it holds back is turned under some floor.
TEST(ToolpathEngine, LeadOutsTheFloorCannotTurnAreKnownBeforeTheFloor)
{
    VectorEnt::Matrix3 const upright{1, 0, 0, 0, 0, -1, 0, 1, 0};
    struct Case
    {
        char const* name;
        VectorEnt start;
        VectorEnt end;
    } const cases[] = {
        // In the upright plane world +y is down: heights are -y.
        {"level", {0, 0, 0}, {8, 0, 0}},
        {"rising", {0, 0, 0}, {4, -6, 0}},
        {"diving", {0, 0, 0}, {0, 8, 0}},
        {"diving deep", {0, 7, 0}, {0, 9, 0}},
    };
    for (Case const& c : cases)
    {
        // Builds a new layer on each call, because AdjustLeadOuts changes the lead-outs in place
        // and one floor's result must not leak into the next.
        auto makeLayer = [&]
        {
            auto layer = std::make_shared<TpLayer>();
            layer->buildPlane = upright;
            auto section = std::make_shared<TpSection>(ToolpathType::boundary);
            auto segment = EngineSegment({-10, 5, 0}, c.start);
            segment->leadOuts.push_back(tptest::Move(c.start, c.end));
            section->Add(segment);
            layer->Add(section);
            return layer;
        };
        auto endAfter = [&](double floor)
        {
            auto const layer = makeLayer();
            TestEngine::AdjustLeadOuts(*layer, floor, upright, VectorEnt());
            return layer->Sections()[0]->Segments()[0]->leadOuts[0]->Geometry().EndPt();
        };
        bool turnedSomewhere = false;
        // These floors lie on both sides of the lead-outs' heights. The lead-out of "diving deep"
        // runs from height -7 to -9, so it needs a floor between the two, such as -7.5, to be
        // turned at all.
        for (double known : {-10.0, -7.5, -5.0, -1.0, 0.5, 3.0})
        {
            // The layer may go on early if its lowest diving lead-out is not below the floor known
            // so far. The final floor can only be equal or lower, which is why the inner loop
            // tries floors from known downwards.
            bool const stays = !(TestEngine::LowestDivingLeadOut(*makeLayer(), upright, VectorEnt()) < known);
            for (double floor : {known, known - 0.25, known - 2.0, known - 50.0})
            {
                VectorEnt const end = endAfter(floor);
                bool const turned = (end - c.end).Length() > 1e-12;
                turnedSomewhere = turnedSomewhere || turned;
                // Checked in one direction only: a layer that is held back may still turn out to
                // need no turn, which costs time but does not give a wrong path.
                if (stays)
                {
                    EXPECT_FALSE(turned) << c.name << ", known floor " << known << ", floor " << floor;
                }
            }
        }
        // Only a lead-out whose end lies below its start can be turned at all.
        EXPECT_EQ(turnedSomewhere, c.end.y > c.start.y) << c.name;
    }
}

TEST(ToolpathEngine, LeadOutsTurnedUpToTheFloor)
{
    // Upright layers: layer y runs down the world z axis, so a lead-out along +y dives below the part.
    VectorEnt::Matrix3 const upright{1, 0, 0, 0, 0, -1, 0, 1, 0};
    // The contour starts at y 5, which is world z -5. That is the lowest contour point of each
    // layer built here, and so the floor in all three parts of this test.
    auto makeLayer = [&](VectorEnt leadOutStart, VectorEnt leadOutEnd)
    {
        auto layer = std::make_shared<TpLayer>();
        layer->buildPlane = upright;
        auto section = std::make_shared<TpSection>(ToolpathType::boundary);
        auto segment = EngineSegment({-10, 5, 0}, leadOutStart);
        segment->leadOuts.push_back(tptest::Move(leadOutStart, leadOutEnd));
        section->Add(segment);
        layer->Add(section);
        return layer;
    };
    EngineRun run;
    run.engine.m_tpLayers = {makeLayer({0, 0, 0}, {0, 8, 0})};
    // The lowest contour point (world z -5) is below the given floor, so it sets the floor.
    run.engine.AdjustLeadOutsBelowMinZ(10.0);
    auto const& leadOut = *run.engine.m_tpLayers[0]->Sections()[0]->Segments()[0]->leadOuts[0];
    VectorEnt const end = leadOut.Geometry().EndPt();
    // The end is brought to 0.005 above the floor of -5. Its distance from the start is still 8,
    // so the lead-out was turned about its start and not shortened.
    EXPECT_NEAR(end.MapFromView(upright, VectorEnt()).z, -4.995, 1e-9);
    EXPECT_NEAR(end.Length(), 8.0, 1e-9);
    tptest::ExpectNear(leadOut.Geometry().StartPt(), {0, 0, 0});

    // A lead-out that starts below the floor is left alone.
    run.engine.m_tpLayers = {makeLayer({0, 4.999, 0}, {0, 8, 0})};
    run.engine.AdjustLeadOutsBelowMinZ(10.0);
    tptest::ExpectNear(
        run.engine.m_tpLayers[0]->Sections()[0]->Segments()[0]->leadOuts[0]->Geometry().EndPt(), {0, 8, 0});

    // Ends a quarter turn apart round the start can never all be above the floor: the turns stop, and the
    // lead-out keeps the shape the last turn left.
    run.engine.m_tpLayers = {makeLayer({0, 0, 0}, {8, 0, 0})};
    auto& corners = run.engine.m_tpLayers[0]->Sections()[0]->Segments()[0]->leadOuts;
    // Together with the moves below this puts ends at four points a quarter turn apart, 8 from the
    // start. However they are turned, one of them lies at least 8 * cos 45° = 5.66 below the
    // start, which is under the floor of -5.
    corners.push_back(tptest::Move({8, 0, 0}, {0, 8, 0}));
    corners.push_back(tptest::Move({0, 8, 0}, {-8, 0, 0}));
    corners.push_back(tptest::Move({-8, 0, 0}, {0, -8, 0}));
    run.engine.AdjustLeadOutsBelowMinZ(10.0);
    for (std::size_t i = 0; i < corners.size(); ++i)
    {
        // The moves are turned together as one rigid shape: each end keeps its distance of 8 from
        // the start, and each move still begins where the one before it ends.
        EXPECT_NEAR(corners[i]->Geometry().EndPt().Length(), 8.0, 1e-6) << i;
        if (i > 0)
            tptest::ExpectNear(corners[i]->Geometry().StartPt(), corners[i - 1]->Geometry().EndPt());
    }
}
