/*
 * Runs the outline engine on small hand-made chains and checks the layers, passes, toolpath
 * records and instructions that come out. A settings class and an engine subclass supply what the
 * engine asks for: the subclass builds a test toolpath from the settings, logs factory calls,
 * messages and seam calls, and can return null or raise the cancel flag on demand. The layer count
 * and reversal flags are set before MakeToolpathGeometry runs, and the layers and instructions are
 * read after it. The cancel flag is global state shared by the engines, so its effect outlasts the
 * engine that raised it.
 */
#include "Baskel/Engines/OutlineEngine.h"

#include "Baskel/Engines/OutlineSeedGeometry.h"
#include "Baskel/Strategies/LayerGeometry.h"
#include "Baskel/Toolpath/TpInstruction.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "platform/win/DebugOutput.h"

#include "Baskel/tests/EngineTestSupport.h"
#include "Baskel/tests/OutlineTestSupport.h"

#include <gtest/gtest.h>

using namespace enginetest;
using strategytest::Polyline;
using strategytest::TestController;
using strategytest::TestOutlineParams;
using strategytest::TestOutlineToolpath;

namespace
{
// Owns the pass settings as well as the controller they are built with, so one object carries the
// whole configuration of a run. The engine keeps a reference into it and must not outlive it.
class TestOutlineRunParams : public OutlineEngineParams
{
public:
    TestOutlineRunParams() : OutlineEngineParams(true), passes(true, controller)
    {
        // With a height of 1.0, layer i has its seed surface at i + 0.5 above the chains, which is
        // where the expected heights in the tests come from.
        SetLayerHeight(1.0);
        passes.Bead().width = 1.0;
    }
    // Both getters hand out the same member that the engine subclass passes to its toolpaths, so a
    // change to passes is seen on either route.
    OutlineToolpathParams& GetOutlineParams() override { return passes; }
    OutlineToolpathParams const& GetcOutlineParams() const override { return passes; }
    // The setter refuses negative counts; a stored file can still hold one.
    void StoreLayerCount(int count) { numberOfLayers = count; }

    // Must stay declared before passes: members are built in declaration order, and the
    // constructor hands this controller to passes.
    TestController controller;
    TestOutlineParams passes;
};

class TestOutlineEngine : public OutlineEngine
{
public:
    // Binds m_passes to the member inside params, not to a copy. The empty ProfileList is the
    // auxiliary set, which AnswersAndLayerCounts reads back as size 0.
    TestOutlineEngine(TestOutlineRunParams& params, std::vector<Profile> const& chains)
        : OutlineEngine(params, chains, {}, ProfileList(), 7), m_passes(params.passes)
    {
    }
    bool IsPlanarOperation() override { return true; }
    std::shared_ptr<OutlineToolpath> CreateOutlineToolpath(bool reverseDirections, bool reverseOrder) override
    {
        // Logged before the null check, so a call that returns no toolpath is still counted.
        factoryFlags.emplace_back(reverseDirections, reverseOrder);
        if (nullToolpath)
            return nullptr;
        return std::make_shared<TestOutlineToolpath>(m_passes, reverseDirections, reverseOrder);
    }
    bool OutputMessageToGUI(std::wstring message) override
    {
        // The message is stored before the comparison, so the size is at least 1 here.
        // cancelAtMessage therefore counts from 1, and its default of 0 never matches.
        messages.push_back(message);
        if (cancelAtMessage == messages.size())
            g_endTivuToolpathProcessing = true;
        return true;
    }
    void ApplySeamAvoidance(Layers& layers, ToolpathType type) override
    {
        // Only the order of the calls is recorded; the base method still does the work, so the
        // instructions are those of the real engine.
        seamTypes.push_back(type);
        OutlineEngine::ApplySeamAvoidance(layers, type);
    }

    using OutlineEngine::m_layerGeometries;

    // One pair per factory call: reverseDirections first, then reverseOrder.
    std::vector<std::pair<bool, bool>> factoryFlags;
    std::vector<std::wstring> messages;
    std::vector<ToolpathType> seamTypes;
    std::size_t cancelAtMessage = 0;
    bool nullToolpath = false;

private:
    OutlineToolpathParams const& m_passes;
};

// Two open chains at z 0: A along y 0 and B along y 5, both running towards +x.
std::vector<Profile> TwoChains()
{
    return {Polyline({{0, 0, 0}, {10, 0, 0}}), Polyline({{0, 5, 0}, {10, 5, 0}})};
}

OutlineSeedGeometry const& SeedOf(LayerGeometry const& layer)
{
    // A missing seed or one of another type throws, through at() or the reference cast, so the
    // test fails instead of reading the wrong object.
    return dynamic_cast<OutlineSeedGeometry const&>(*layer.GetSeedGeometries().at(0));
}

ProfileList PassesOf(LayerGeometry const& layer)
{
    // Looks at the first geometry of the first seed only, which is enough for layers with a single
    // seed and a single toolpath.
    return *layer.GetSeedGeometries().at(0)->GetToolpathGeometry().at(0);
}

void ExpectOutlineNear(VectorEnt const& a, VectorEnt const& b)
{
    // Compares by distance, since lifting and reversing the chains may leave rounding in the
    // coordinates.
    EXPECT_LT(a.Distance(b), 1e-9) << a.x << " " << a.y << " " << a.z;
}
} // namespace

// An empty first chain has no start point: the layers stand on the first chain that has one, not at the largest
// double that an empty profile answers for its start.
TEST(OutlineEngine, EmptyFirstChainLeavesTheHeightToTheNextChain)
{
    TestOutlineRunParams params;
    params.StoreLayerCount(2);
    std::vector<Profile> chains = {Profile(), Polyline({{0, 0, 3}, {10, 0, 3}})};
    TestOutlineEngine engine(params, chains);
    winstub::DebugOutputCapture capture;
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    auto const& layers = engine.GetLayerGeometries();
    ASSERT_EQ(layers.size(), 2u);
    // The second chain lies at z 3, so the heights are 3 + 0.5 + 0 = 3.5 and 3 + 0.5 + 1 = 4.5.
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_DOUBLE_EQ(SeedOf(*layers[i]).GetSurfaceZHeight(), 3.5 + static_cast<double>(i)) << i;
}

TEST(OutlineEngine, AnswersAndLayerCounts)
{
    TestOutlineRunParams params;
    TestOutlineEngine engine(params, TwoChains());
    EXPECT_EQ(engine.Strategy(), ToolpathStrategy::outline);
    // Emptiness is about the input chains: no layer has been made yet, and the engine with chains
    // already answers false.
    EXPECT_FALSE(engine.IsEmpty());
    EXPECT_TRUE(TestOutlineEngine(params, {}).IsEmpty());
    EXPECT_EQ(engine.GetAuxiliaryProfiles().Size(), 0);

    // A negative stored count is no layer at all, not a huge unsigned number.
    struct Case
    {
        int stored;
        uint64_t layers;
    };
    for (Case const c : {Case{3, 3}, Case{1, 1}, Case{0, 0}, Case{-1, 0}, Case{-7, 0}})
    {
        params.StoreLayerCount(c.stored);
        // A new engine per case, because toolpath records are kept across runs and would add up in
        // the counts below.
        TestOutlineEngine counted(params, TwoChains());
        EXPECT_EQ(counted.NumLayers(), c.layers) << c.stored;
        winstub::DebugOutputCapture capture;
        bool const made = counted.MakeToolpathGeometry();
        // Having no layer to make counts as failure: the stored counts 0, -1 and -7 all return
        // false.
        EXPECT_EQ(made, c.layers > 0) << c.stored;
        EXPECT_EQ(counted.GetLayerGeometries().size(), c.layers) << c.stored;
        EXPECT_EQ(counted.GetLayerToolpaths().size(), c.layers) << c.stored;
        EXPECT_EQ(counted.messages.size(), c.layers) << c.stored;
        EXPECT_EQ(capture.Calls().size(), c.layers) << c.stored;
    }
}

TEST(OutlineEngine, ThreeLayersWithReversals)
{
    TestOutlineRunParams params;
    params.StoreLayerCount(3);
    params.reverseChainOrderDirectionEachLayer = true;
    params.reverseAlternatingLayerDir = true;
    // Kept in a named variable so that the end of the test can check that the engine did not alter
    // it.
    std::vector<Profile> const caller = TwoChains();
    TestOutlineEngine engine(params, caller);

    winstub::DebugOutputCapture capture;
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    ASSERT_EQ(engine.factoryFlags.size(), 1u);
    // The factory is asked once for three layers and without any reversal, so the flipping of the
    // second layer is not requested here but applied per layer.
    EXPECT_EQ(engine.factoryFlags[0], std::make_pair(false, false));
    std::vector<std::wstring> const progress = {L"\n Calculating tool path for layer 1 of 3",
                                                L"\n Calculating tool path for layer 2 of 3",
                                                L"\n Calculating tool path for layer 3 of 3"};
    EXPECT_EQ(engine.messages, progress);
    EXPECT_EQ(capture.Calls(), progress);

    auto const& layers = engine.GetLayerGeometries();
    ASSERT_EQ(layers.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_DOUBLE_EQ(layers[i]->GetZHeight(), static_cast<double>(i));
        ASSERT_EQ(layers[i]->GetSeedGeometries().size(), 1u);
        // Half a layer above the chains, plus one layer height per layer.
        EXPECT_DOUBLE_EQ(SeedOf(*layers[i]).GetSurfaceZHeight(), static_cast<double>(i) + 0.5);
        // Index 1 is the second layer, the only one of the three that is reversed.
        EXPECT_EQ(layers[i]->GetSeedGeometries()[0]->GetSeedFlag(), i == 1) << i;
    }

    // The first and third layers are as made: A then B, towards +x.
    for (std::size_t i : {0u, 2u})
    {
        double const z = static_cast<double>(i) + 0.5;
        ProfileList const passes = PassesOf(*layers[i]);
        ASSERT_EQ(passes.Size(), 2);
        ExpectOutlineNear(passes.GetAt(0)->StartPt(), {0, 0, z});
        ExpectOutlineNear(passes.GetAt(1)->StartPt(), {0, 5, z});
        ExpectOutlineNear(passes.GetAt(1)->EndPt(), {10, 5, z});
        EXPECT_DOUBLE_EQ(SeedOf(*layers[i]).GetProfiles()[0].StartPt().y, 0.0);
    }
    // The second: B before A in the seed, and the passes in reverse order, each run backwards.
    std::vector<Profile> const& chains = SeedOf(*layers[1]).GetProfiles();
    ASSERT_EQ(chains.size(), 2u);
    ExpectOutlineNear(chains[0].StartPt(), {0, 5, 1.5});
    ExpectOutlineNear(chains[1].StartPt(), {0, 0, 1.5});
    ProfileList const reversed = PassesOf(*layers[1]);
    ASSERT_EQ(reversed.Size(), 2);
    ExpectOutlineNear(reversed.GetAt(0)->StartPt(), {10, 5, 1.5});
    ExpectOutlineNear(reversed.GetAt(0)->EndPt(), {0, 5, 1.5});
    ExpectOutlineNear(reversed.GetAt(1)->StartPt(), {10, 0, 1.5});

    // Every layer has a toolpath of its own, and the caller's chains are untouched.
    auto const& records = engine.GetLayerToolpaths();
    ASSERT_EQ(records.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        ASSERT_EQ(records[i].m_toolpaths.size(), 1u);
        ASSERT_TRUE(records[i].m_toolpaths[0]);
        // The record and the seed must share one toolpath object, not equal copies. The cast to
        // the base type makes the two pointers comparable.
        EXPECT_EQ(std::static_pointer_cast<Toolpath>(records[i].m_toolpaths[0]),
                  layers[i]->GetSeedGeometries()[0]->GetToolpathStrategies()[0]);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(records[i].m_toolpaths[0], records[j].m_toolpaths[0]);
    }
    // The engine's own chains stay at z 0 too, so lifting and reversing must work on copies;
    // otherwise a second run would start from moved chains.
    ExpectOutlineNear(engine.GetChains()[0].StartPt(), {0, 0, 0});
    ExpectOutlineNear(caller[0].StartPt(), {0, 0, 0});

    auto const tpLayers = engine.GenerateToolpathInstructions();
    // Seam avoidance runs once per type over all layers, boundary before thin wall: two calls for
    // three layers.
    EXPECT_EQ(engine.seamTypes, (std::vector<ToolpathType>{ToolpathType::boundary, ToolpathType::thinWall}));
    ASSERT_EQ(tpLayers.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        TpLayer const& layer = *tpLayers[i];
        EXPECT_EQ(layer.layerNumber, static_cast<int32_t>(i + 1));
        EXPECT_DOUBLE_EQ(layer.zHeight, static_cast<double>(i));
        ASSERT_EQ(layer.Sections().size(), 1u);
        auto const& segments = layer.Sections()[0]->Segments();
        // One segment for each pass, and one pass for each of the two chains.
        ASSERT_EQ(segments.size(), 2u);
        // The moves of layer i lie i layer heights above the chains.
        VectorEnt const start = segments[0]->contourMoves.front()->Geometry().StartPt();
        // The second layer starts at the far end of B. Its pass lies at z 1.5 but its move at z 1,
        // half a layer lower.
        ExpectOutlineNear(start, i == 1 ? VectorEnt(10, 5, 1) : VectorEnt(0, 0, static_cast<double>(i)));
    }
    ASSERT_TRUE(tpLayers[0]->PreInstructions());
    auto const* comment = dynamic_cast<TpComment const*>(tpLayers[0]->PreInstructions()->front().get());
    ASSERT_TRUE(comment);
    // The expected text is 22 characters long; whatever follows it in the comment is not compared.
    EXPECT_EQ(std::wstring(comment->Comment().GetString()).substr(0, 22), L"Glorin  Outline  Obrou");
    // Either no list or an empty one will do: only the first layer opens with the comment.
    EXPECT_FALSE(tpLayers[1]->PreInstructions() && !tpLayers[1]->PreInstructions()->empty());

    // The records are kept across runs for the derived engines; the layers are made anew, at the same
    // heights.
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    EXPECT_EQ(engine.GetLayerGeometries().size(), 3u);
    ExpectOutlineNear(PassesOf(*engine.GetLayerGeometries()[0]).GetAt(0)->StartPt(), {0, 0, 0.5});
    // Three records from the first run plus three from the second make 6, while the layers stay at
    // 3.
    EXPECT_EQ(engine.GetLayerToolpaths().size(), 6u);
}

TEST(OutlineEngine, OnlyOrderOrOnlyDirectionReversed)
{
    struct Case
    {
        bool order;
        bool direction;
        // Read from the seed of the second layer, so it shows the effect of the order flag alone.
        VectorEnt firstChainStart;
        // Read from the passes, which follow the seed's order and also show the direction flag.
        VectorEnt firstPassStart;
    };
    // Swapping the order puts B first, so seed and pass both start at y 5. Reversing the direction
    // leaves A first in the seed, but its pass starts at x 10. The height is 1 + 0.5 = 1.5
    // throughout.
    for (Case const& c :
         {Case{true, false, {0, 5, 1.5}, {0, 5, 1.5}}, Case{false, true, {0, 0, 1.5}, {10, 0, 1.5}},
          Case{false, false, {0, 0, 1.5}, {0, 0, 1.5}}})
    {
        TestOutlineRunParams params;
        params.StoreLayerCount(2);
        params.reverseChainOrderDirectionEachLayer = c.order;
        params.reverseAlternatingLayerDir = c.direction;
        TestOutlineEngine engine(params, TwoChains());
        ASSERT_TRUE(engine.MakeToolpathGeometry());
        LayerGeometry const& second = *engine.GetLayerGeometries().at(1);
        ExpectOutlineNear(SeedOf(second).GetProfiles()[0].StartPt(), c.firstChainStart);
        ExpectOutlineNear(PassesOf(second).GetAt(0)->StartPt(), c.firstPassStart);
        // The seed flag follows the direction setting only; swapping the order leaves it false.
        EXPECT_EQ(second.GetSeedGeometries()[0]->GetSeedFlag(), c.direction);
    }
}

TEST(OutlineEngine, NullToolpathGivesNoLayers)
{
    TestOutlineRunParams params;
    params.StoreLayerCount(3);
    TestOutlineEngine engine(params, TwoChains());
    // Setting this after construction is early enough, because the factory is called from
    // MakeToolpathGeometry.
    engine.nullToolpath = true;
    EXPECT_FALSE(engine.MakeToolpathGeometry());
    // The engine gives up after the first null and does not ask again for the other layers.
    EXPECT_EQ(engine.factoryFlags.size(), 1u);
    EXPECT_TRUE(engine.GetLayerGeometries().empty());
    EXPECT_TRUE(engine.GetLayerToolpaths().empty());
    EXPECT_TRUE(engine.GenerateToolpathInstructions().empty());
}

TEST(OutlineEngine, CancelStopsTheLayerLoop)
{
    CancelGuard guard;
    TestOutlineRunParams params;
    // A count far beyond what the test could build: the loop must stop at the cancel.
    params.StoreLayerCount(1000000000);
    TestOutlineEngine engine(params, TwoChains());
    // The flag goes up while the second layer is being reported, inside OutputMessageToGUI.
    engine.cancelAtMessage = 2;
    EXPECT_FALSE(engine.MakeToolpathGeometry());
    // The layer being reported when the flag was set is finished; nothing after it is started.
    EXPECT_EQ(engine.messages.size(), 2u);
    EXPECT_EQ(engine.GetLayerGeometries().size(), 2u);
    // The flag is the caller's: it stays set.
    EXPECT_TRUE(g_endTivuToolpathProcessing);

    // The flag is still up from the first engine, so this one starts cancelled and must not report
    // or build even one layer.
    TestOutlineEngine before(params, TwoChains());
    EXPECT_FALSE(before.MakeToolpathGeometry());
    EXPECT_TRUE(before.messages.empty());
    EXPECT_TRUE(before.GetLayerGeometries().empty());
}
