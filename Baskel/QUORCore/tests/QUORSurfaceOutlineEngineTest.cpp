/*
 * Checks an engine that turns slice contours into outline passes, using a meshed cylinder and
 * hand-made contours. A fixture supplies the params and builds the engine; MakeToolpathGeometry
 * then creates the layer geometries and their outline toolpaths, and GenerateToolpathInstructions
 * turns them into moves. Starts are moved after the geometry is made: some tests call
 * ApplySeamAvoidance themselves, another lets instruction generation do it. The results are read
 * back from the engine's layer toolpaths, which these steps change in place.
 */
#include "Baskel/QUORCore/Engines/QUORSurfaceOutlineEngine.h"
#include "Baskel/QUORCore/Engines/QUORSeamGeometry.h"
#include "Baskel/QUORCore/Strategies/QUOROutlineToolpath.h"
#include "Baskel/Strategies/LayerGeometry.h"
#include "Baskel/Strategies/OutlineToolpath.h"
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
class OpenSurfaceEngine : public QUORSurfaceOutlineEngine
{
public:
    using QUORSurfaceOutlineEngine::m_initialHeight;
    using QUORSurfaceOutlineEngine::m_layerGeometries;
    using QUORSurfaceOutlineEngine::m_layerToolpaths;
    using QUORSurfaceOutlineEngine::QUORSurfaceOutlineEngine;
};

// A closed cylinder about the Z axis with n sides.
std::vector<STLFacet> Cylinder(double r, double z0, double z1, int n)
{
    std::vector<STLFacet> f;
    auto at = [r](double a, double z) { return Point3D(r * std::cos(a), r * std::sin(a), z); };
    for (int i = 0; i < n; ++i)
    {
        // The last side ends at 2 pi instead of returning to 0, so its points meet those of the
        // first side to within rounding, not bit for bit.
        double const a0 = 2.0 * M_PI * i / n, a1 = 2.0 * M_PI * (i + 1) / n;
        // The corners run counterclockwise seen from outside, so the facets face outward. The two
        // caps below follow the same rule, which is why the bottom one takes a1 before a0.
        meshutil::Quad(f, at(a0, z0), at(a1, z0), at(a1, z1), at(a0, z1));
        f.push_back(meshutil::Facet(Point3D(0, 0, z1), at(a0, z1), at(a1, z1)));
        f.push_back(meshutil::Facet(Point3D(0, 0, z0), at(a1, z0), at(a0, z0)));
    }
    return f;
}

// Five slices 5.08 apart through a cylinder of radius 50.
std::vector<Slice> CylinderSlices()
{
    // A height of 25.4 at 5.08 per layer gives the five slices.
    std::vector<STLFacet> const mesh = Cylinder(50.0, 0.0, 25.4, 48);
    MessageCapture quiet;
    Slicer slicer(0.01, 21.0, false, nullptr, true, false);
    VectorEnt::Matrix3 const identity = VectorEnt::Matrix3::Identity();
    EXPECT_TRUE(slicer.sliceModel(L"", 5.08, identity, VectorEnt(), true, 0, 0, MergeFromBoth, &mesh));
    return slicer.getLayers(0.0, 21.0, false);
}

// One contour per slice, at heights 0, h, 2h, ...
std::vector<Slice> HandSlices(std::size_t count, double h, Profile const& contour)
{
    std::vector<Slice> slices;
    for (std::size_t i = 0; i < count; ++i)
    {
        Slice slice;
        slice.m_layerIndex = static_cast<int64_t>(i);
        slice.m_z = h * static_cast<double>(i);
        // A separate profile for each slice, since the entities are moved next. The shift adds to
        // the contour's own height, so contours are passed in at z = 0; with h = 5.08 the third
        // slice lies at 10.16.
        auto copy = std::make_shared<Profile>(contour);
        for (auto const& entity : copy->Entities())
            entity->Translate(VectorEnt(0.0, 0.0, slice.m_z));
        // The entities were moved directly, so anything the profile had cached still belongs to
        // the old height and must be dropped.
        copy->InvalidateCache();
        slice.m_profiles.Add(copy);
        slices.push_back(slice);
    }
    return slices;
}

// Must outlive the engine built from it; tests read back what the constructor wrote into params.
struct SurfaceFixture
{
    QUORSurfaceOutlineEngineParams params;
    PullBackSuppressVolumes volumes{{}, 0.01, 0, 0, 0.0, 0.0, 0.0};

    explicit SurfaceFixture(bool metric = true) : params(metric)
    {
        // The same thickness in both units: 0.2 inch x 25.4 = 5.08 mm.
        params.SetLayerHeight(metric ? 5.08 : 0.2);
        params.GetOutlineParams().SetNumPasses(1);
    }
    std::shared_ptr<OpenSurfaceEngine> Engine(std::vector<Slice> const& slices, SeamGeometry const& seams = {},
                                       ProfileList const& startPoints = {})
    {
        return std::make_shared<OpenSurfaceEngine>(params, slices, std::vector<ProfileList>{}, seams, startPoints,
                                            volumes, 4);
    }
};

// Returns the profile held by the toolpath, not a copy, so reversing it changes the engine's own
// pass. Needs geometry to have been made for layer l.
std::shared_ptr<Profile> FirstPass(OpenSurfaceEngine const& engine, std::size_t l)
{
    return engine.m_layerToolpaths[l].m_toolpaths.front()->GetToolpathGeometry()->GetAt(0);
}
} // namespace

TEST(QUORSurfaceOutlineEngine, CylinderSlicesBecomeRaftedLayersWithMarkersAndExtruderCodes)
{
    SurfaceFixture f;
    f.params.SetDoRafts(true);
    f.params.SetNumUncompressedRaftLayers(1);
    std::vector<Slice> const slices = CylinderSlices();
    ASSERT_EQ(slices.size(), 5u);
    auto engine = f.Engine(slices);
    EXPECT_EQ(f.params.retractRule, RetractRule::perRapid);
    EXPECT_FALSE(f.params.clearanceIsAbsolute);
    EXPECT_DOUBLE_EQ(engine->m_initialHeight, f.params.InitialZHeight());
    EXPECT_TRUE(engine->IsPlanarOperation());
    ASSERT_TRUE(engine->MakeToolpathGeometry());
    // Five part layers and one uncompressed raft layer.
    ASSERT_EQ(engine->m_layerGeometries.size(), 6u);
    ASSERT_EQ(engine->m_layerToolpaths.size(), 6u);
    // The raft's toolpaths are clones and must still be of the derived type, not the plain outline
    // toolpath.
    for (auto const& layer : engine->m_layerToolpaths)
        for (auto const& toolpath : layer.m_toolpaths)
            EXPECT_TRUE(std::dynamic_pointer_cast<QUOROutlineToolpath>(toolpath));

    // A copy taken after the geometry was made has to carry the layer toolpaths along, not start
    // out empty.
    QUORSurfaceOutlineEngine const copy(*engine);
    EXPECT_EQ(copy.GetLayerToolpaths().size(), 6u);
    EXPECT_EQ(copy.GetSeamGeometry().m_seamGuides.size(), 0u);

    ToolpathEngine::LayerList const layers = engine->GenerateToolpathInstructions();
    ASSERT_EQ(layers.size(), 6u);
    double const h = f.params.LayerHeight();
    double previousZ = -1e9;
    for (std::size_t i = 0; i < layers.size(); ++i)
    {
        SCOPED_TRACE(i);
        Texts const texts = AllTexts(*layers[i]);
        EXPECT_TRUE(Holds(texts, L"M3"));
        EXPECT_TRUE(Holds(texts, L"M5"));
        EXPECT_TRUE(Holds(texts, L"[OPRMSG(1,\"Print Layer: " + std::to_wstring(i + 1) + L" of 6\""));
        ASSERT_FALSE(layers[i]->Sections().empty());
        auto const& moves = layers[i]->Sections().front()->Segments().front()->contourMoves;
        ASSERT_FALSE(moves.empty());
        // Every move of the pass on the cylinder wall, layers one layer height apart from the raft up.
        double const z = moves.front()->Geometry().StartPt().z;
        for (auto const& move : moves)
        {
            VectorEnt const p = move->Geometry().EndPt();
            EXPECT_NEAR(p.z, z, 1e-6);
            // Leaves room for a pass half a bead off the wall. The extra 0.5 covers the flat
            // sides, which lie at most 50 x (1 - cos(pi / 48)), about 0.11, inside the circle.
            EXPECT_NEAR(std::hypot(p.x, p.y), 50.0, 0.5 * f.params.GetcOutlineParams().BeadWidth() + 0.5);
        }
        if (i > 0)
        {
            // An uncompressed raft layer lies one whole layer below the part, so the step from
            // raft to part is h as well.
            EXPECT_NEAR(z - previousZ, h, 1e-6);
        }
        previousZ = z;
    }
    EXPECT_TRUE(Holds(Pre(*layers[0]), L"QUORToolpathLimits"));
}

TEST(QUORSurfaceOutlineEngine, UnitsSetTheDescentSpeedAndKeepTheLeadOutSpeed)
{
    struct Case
    {
        bool metric;
        double descent;
    };
    // The two descent speeds are one speed in two units, 900 x 25.4 = 22860. The lead-out speed is
    // the same number in both.
    for (Case const c : {Case{true, 22860.0}, Case{false, 900.0}})
    {
        SCOPED_TRACE(c.metric);
        SurfaceFixture f(c.metric);
        // No slices are needed, as the speeds are in place once the engine is constructed.
        auto engine = f.Engine({});
        EXPECT_DOUBLE_EQ(engine->zDescentSpeed, c.descent);
        EXPECT_DOUBLE_EQ(engine->leadOutSpeed, 999999.9);
        EXPECT_TRUE(
            std::dynamic_pointer_cast<QUOROutlineToolpath>(engine->CreateOutlineToolpath(true, false)));
    }
}

TEST(QUORSurfaceOutlineEngine, NoLayerGeometryAnswersFalseEvenWithRafts)
{
    SurfaceFixture f;
    // The raft is switched on so that its copying step would be asked for layers it cannot find.
    f.params.SetDoRafts(true);
    f.params.SetNumUncompressedRaftLayers(2);
    Slice empty;
    // Covers no slice at all and a slice without contours; neither gives a layer to copy for the
    // raft.
    for (auto const& slices : {std::vector<Slice>{}, std::vector<Slice>{empty}})
    {
        auto engine = f.Engine(slices);
        EXPECT_FALSE(engine->MakeToolpathGeometry());
        EXPECT_TRUE(engine->m_layerGeometries.empty());
        // Asking for instructions after a failed geometry step is allowed and gives an empty list.
        EXPECT_TRUE(engine->GenerateToolpathInstructions().empty());
    }
}

TEST(QUORSurfaceOutlineEngine, CornerStartsMoveToTheLongSidesWithoutGuidesOrStartPoints)
{
    SurfaceFixture f;
    f.params.GetOutlineParams().setAvoidCornerStarts(true);
    auto engine = f.Engine(HandSlices(3, 5.08, strategytest::Rectangle(0, 0, 200, 100)));
    ASSERT_TRUE(engine->MakeToolpathGeometry());
    // The list is copied, yet the moved starts are read from the engine's toolpaths below, so the
    // step must act on the shared objects behind it.
    auto layers = engine->m_layerGeometries;
    engine->ApplySeamAvoidance(layers, ToolpathType::thinWall);
    VectorEnt const seam = FirstPass(*engine, 0)->StartPt();
    // The middle of a side that runs from x = 0 to 200; the other layers must match both
    // coordinates of this start.
    EXPECT_NEAR(seam.x, 100.0, 1e-6);
    for (std::size_t l = 0; l < engine->m_layerToolpaths.size(); ++l)
    {
        EXPECT_NEAR(FirstPass(*engine, l)->StartPt().x, seam.x, 1e-6) << l;
        EXPECT_NEAR(FirstPass(*engine, l)->StartPt().y, seam.y, 1e-6) << l;
    }
    // Passes whose starts were moved must still give instructions.
    EXPECT_FALSE(engine->GenerateToolpathInstructions().empty());
}

TEST(QUORSurfaceOutlineEngine, SeamGuidesPlaceTheStartsOfClosedCylinderPasses)
{
    SurfaceFixture f;
    // The guide's vector is 10 long while the wall is 50 from the axis, so the leader has to be
    // followed beyond its end.
    f.params.SetDoInfiniteLeaderSeek(true);
    static_cast<QUORSeamGuidableParams&>(f.params).SetSeamAvoidanceOffset(0.0);
    // A guide rising through the axis whose vector points +y: its leader meets the wall at (0, 50).
    ProfileList chain;
    chain.Add(strategytest::Polyline({{0, 0, -50}, {0, 0, 100}, {0, 10, 100}}));
    std::vector<Slice> const slices = CylinderSlices();
    QUORSeamGeometry const seams({chain}, 0.01, 0, 0, f.params.LayerHeight(), slices.front().m_z,
                                 slices.back().m_z);
    auto engine = f.Engine(slices, seams);
    ASSERT_TRUE(engine->MakeToolpathGeometry());
    // The slicer starts every contour at (0, -50).
    EXPECT_LT(FirstPass(*engine, 0)->StartPt().y, -49.0);
    // Called for its effect on the toolpaths: the starts were still at the slicer's point before
    // it and must be near the guide after it.
    engine->GenerateToolpathInstructions();
    for (std::size_t l = 0; l < engine->m_layerToolpaths.size(); ++l)
    {
        SCOPED_TRACE(l);
        VectorEnt const s = FirstPass(*engine, l)->StartPt();
        // The start/stop overlap trims at most one side of the 48-gon (6.54 long) off the guided start.
        EXPECT_LT(std::hypot(s.x, s.y - 50.0), 7.0) << s.x << " " << s.y;
    }
}

TEST(QUORSurfaceOutlineEngine, StartPointsTurnOpenPassesToStartAtTheEdge)
{
    SurfaceFixture f;
    // An open wall from (0, 0) to (100, 0) and a start edge rising at its far end.
    ProfileList edges;
    // Runs from z = -10 to 50, past all three slices at 0, 5.08 and 10.16.
    edges.Add(strategytest::Polyline({{100, 0, -10}, {100, 0, 50}}));
    auto engine = f.Engine(HandSlices(3, 5.08, strategytest::Polyline({{0, 0, 0}, {50, 0, 0}, {100, 0, 0}})),
                           SeamGeometry(), edges);
    ASSERT_TRUE(engine->MakeToolpathGeometry());
    ASSERT_EQ(engine->m_layerToolpaths.size(), 3u);
    // Passes that run away from the edge are turned back by the start-point step.
    for (std::size_t l = 0; l < 3; ++l)
    {
        auto const pass = FirstPass(*engine, l);
        // Brings the passes into the wrong direction first, whichever way they were made;
        // otherwise the check at the end could pass without the step doing anything.
        if (pass->StartPt().x > 50.0)
            pass->Reverse();
        ASSERT_LT(pass->StartPt().x, 50.0);
    }
    auto layers = engine->m_layerGeometries;
    // An open pass can start at either of its ends, so starting at the edge means turning it
    // round.
    engine->ApplySeamAvoidance(layers, ToolpathType::boundary);
    for (std::size_t l = 0; l < 3; ++l)
        EXPECT_GT(FirstPass(*engine, l)->StartPt().x, 50.0) << l;
}
