#include "Baskel/QUORCore/Engines/QUOROutlineEngine.h"
#include "Baskel/QUORCore/Engines/QUORSeamGeometry.h"
#include "Baskel/QUORCore/Params/PlanarSliceWork.h"
#include "Baskel/Strategies/LayerGeometry.h"
#include "Baskel/Strategies/OutlineToolpath.h"
#include "Baskel/Toolpath/TpLayer.h"

#include "Baskel/QUORCore/tests/LargeFormatLayerFixtures.h"
#include "Baskel/tests/StrategyTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using lftest::AllTexts;
using lftest::Holds;
using lftest::Post;
using lftest::Pre;
using lftest::Texts;

namespace
{
class OpenEngine : public QUOROutlineEngine
{
public:
    using QUOROutlineEngine::m_layerGeometries;
    using QUOROutlineEngine::m_layerToolpaths;
    using QUOROutlineEngine::QUOROutlineEngine;
};

struct Fixture
{
    QUOROutlineEngineParams params{true};
    PullBackSuppressVolumes volumes{{}, 0.01, 0, 0, 0.0, 0.0, 0.0};

    Fixture()
    {
        params.SetNumberOfLayers(3);
        params.GetOutlineParams().SetNumPasses(1);
    }
    // One closed 200 x 100 chain, counter-clockwise from its lower left corner or from the middle of its
    // bottom side.
    std::shared_ptr<OpenEngine> Engine(SeamGeometry const& seams = SeamGeometry(), bool fromMiddle = false)
    {
        Profile chain = fromMiddle
                            ? strategytest::Polyline(
                                  {{100, 0, 0}, {200, 0, 0}, {200, 100, 0}, {0, 100, 0}, {0, 0, 0}}, true)
                            : strategytest::Rectangle(0, 0, 200, 100);
        return std::make_shared<OpenEngine>(params, std::vector<Profile>{chain}, std::vector<ProfileList>{},
                                            seams, ProfileList(), volumes, 3);
    }
};

// The start of the first pass of layer l, before instructions.
VectorEnt PassStart(OpenEngine const& engine, std::size_t l)
{
    return engine.m_layerToolpaths[l].m_toolpaths.front()->GetToolpathGeometry()->GetAt(0)->StartPt();
}
} // namespace

TEST(QUOROutlineEngine, LayersWithRaftsMarkersAndExtruderCodes)
{
    Fixture f;
    f.params.SetDoRafts(true);
    f.params.SetNumUncompressedRaftLayers(1);
    auto engine = f.Engine();
    EXPECT_EQ(f.params.retractRule, RetractRule::perRapid);
    EXPECT_FALSE(f.params.clearanceIsAbsolute);
    EXPECT_TRUE(engine->IsPlanarOperation());
    ASSERT_TRUE(engine->MakeToolpathGeometry());
    ASSERT_EQ(engine->m_layerGeometries.size(), 4u);
    ASSERT_EQ(engine->m_layerToolpaths.size(), 4u);

    ToolpathEngine::LayerList const layers = engine->GenerateToolpathInstructions();
    ASSERT_EQ(layers.size(), 4u);
    double const h = f.params.LayerHeight();
    for (std::size_t i = 0; i < layers.size(); ++i)
    {
        SCOPED_TRACE(i);
        Texts const texts = AllTexts(*layers[i]);
        EXPECT_TRUE(Holds(texts, L"M3"));
        EXPECT_TRUE(Holds(texts, L"M5"));
        EXPECT_TRUE(Holds(texts, L"[OPRMSG(1,\"Print Layer: " + std::to_wstring(i + 1) + L" of 4\""));
        auto const& move = layers[i]->Sections().front()->Segments().front()->contourMoves.front();
        // The raft one layer below the first; the layers on the layer grid from there.
        EXPECT_NEAR(move->Geometry().StartPt().z, (static_cast<double>(i) - 1.0) * h, 1e-9);
    }
    EXPECT_TRUE(Holds(Pre(*layers[0]), L"QUORToolpathLimits"));
}

TEST(QUOROutlineEngine, SeamGuidesPlaceTheStartsAndTheStaggerAlternates)
{
    struct Case
    {
        char const* name;
        double seekLimit;
    };
    // A guide rising at (100, 50) with its vector pointing +y: its leader meets the back side at x = 100 when
    // it reaches that far. A pass the leader misses keeps its start and is only staggered: by 5 clockwise on
    // layer 0 and 5 the other way on layer 1, once, although the generic engine asks for the seams of two
    // kinds (the second request finds the passes trimmed open).
    for (Case const& c : std::vector<Case>{{"aligned", 1000.0}, {"missed", 1.0}})
    {
        SCOPED_TRACE(c.name);
        Fixture f;
        static_cast<QUORSeamGuidableParams&>(f.params).SetSeamAvoidanceOffset(5.0);
        f.params.SetDoInfiniteLeaderSeek(false);
        f.params.SetLeaderSeekLimit(c.seekLimit);
        f.params.SetNumberOfLayers(2);
        ProfileList chain;
        chain.Add(strategytest::Polyline({{100, 50, -50}, {100, 50, 100}, {100, 60, 100}}));
        QUORSeamGeometry const seams({chain}, 0.01, 0, 0, f.params.LayerHeight(), 0.0,
                                     f.params.LayerHeight());
        // Started on a straight side, so that the overlap trimming does not reach round a corner; a second
        // stagger would move the starts by 10.
        auto engine = f.Engine(seams, true);
        ASSERT_TRUE(engine->MakeToolpathGeometry());
        ASSERT_EQ(engine->m_layerToolpaths.size(), 2u);
        VectorEnt const before0 = PassStart(*engine, 0);
        VectorEnt const before1 = PassStart(*engine, 1);
        engine->GenerateToolpathInstructions();
        VectorEnt const s0 = PassStart(*engine, 0);
        VectorEnt const s1 = PassStart(*engine, 1);
        if (c.seekLimit > 100.0)
        {
            EXPECT_NEAR(std::fabs(s0.x - 100.0), 5.0, 1e-6) << s0.x;
            EXPECT_NEAR(s0.x + s1.x, 200.0, 1e-6);
            EXPECT_NEAR(s0.y, s1.y, 1e-6);
        }
        else
        {
            EXPECT_NEAR(s0.Distance(before0), 5.0, 1e-6);
            EXPECT_NEAR(s1.Distance(before1), 5.0, 1e-6);
        }
    }
}

TEST(QUOROutlineEngine, CornerStartsMoveToTheLongSidesWithoutGuides)
{
    Fixture f;
    f.params.GetOutlineParams().setAvoidCornerStarts(true);
    auto engine = f.Engine();
    ASSERT_TRUE(engine->MakeToolpathGeometry());
    auto layers = engine->m_layerGeometries;
    engine->ApplySeamAvoidance(layers, ToolpathType::boundary);
    VectorEnt const seam = PassStart(*engine, 0);
    EXPECT_NEAR(seam.x, 100.0, 1e-6);
    for (std::size_t l = 0; l < engine->m_layerToolpaths.size(); ++l)
    {
        auto const pass = engine->m_layerToolpaths[l].m_toolpaths.front()->GetToolpathGeometry()->GetAt(0);
        EXPECT_NEAR(pass->StartPt().x, seam.x, 1e-6) << l;
        EXPECT_NEAR(pass->StartPt().y, seam.y, 1e-6) << l;
        EXPECT_NEAR(pass->EndPt().x, seam.x, 1e-6) << l;
    }
    EXPECT_FALSE(engine->GenerateToolpathInstructions().empty());
}

TEST(QUOROutlineEngine, RaftSwitchOffAddsNoLayers)
{
    Fixture f;
    f.params.SetNumUncompressedRaftLayers(2);
    auto engine = f.Engine();
    ASSERT_TRUE(engine->MakeToolpathGeometry());
    EXPECT_EQ(engine->m_layerGeometries.size(), 3u);
    QUOROutlineEngine const copy(*engine);
    EXPECT_EQ(copy.GetLayerGeometries().size(), 3u);
}

// The outline's work judged before its chains are sampled, in the planar slice's words: its layers, its passes
// along each chain and its beads across the chains. A count of layers or passes the set holds used to be
// worked out to the last one.
TEST(QUOROutlineEngine, WorkBeyondThePlanarSlicesLimitsIsRefusedInItsWords)
{
    struct Case
    {
        int layers;
        int passes;
        double extent;
        char const* refusal; // empty: within the limits
    } const cases[] = {
        {3, 1, 100.0, ""},
        {100000, 1, 100.0, ""},
        {100001, 1, 100.0,
         "too much work: a model 508005 mm high at a layer height of 5.08 mm gives 100001 layers; at most 100000 "
         "layers are sliced (lower the number of layers)"},
        {3, 200000, 100.0,
         "too much work: 200000 passes along each chain lay as many beads side by side; at most 100000 are laid"},
        {3, 1, 21e5, ""},
        {3, 1, 1e30,
         "too much work: a model 1e+30 mm wide with beads 21 mm wide lays 4.7619e+28 beads side by side; at most "
         "100000 are laid"},
    };
    for (Case const& c : cases)
    {
        QUOROutlineEngineParams params(true);
        ASSERT_TRUE(params.SetLayerHeight(5.08));
        params.GetOutlineParams().Bead().width = 21.0;
        params.SetNumberOfLayers(c.layers);
        ASSERT_TRUE(params.GetOutlineParams().SetNumPasses(c.passes));
        EXPECT_EQ(OutlineWorkRefusal(c.extent, params), std::wstring(c.refusal, c.refusal + std::strlen(c.refusal)))
            << c.layers << " layers, " << c.passes << " passes, " << c.extent;
    }
}
