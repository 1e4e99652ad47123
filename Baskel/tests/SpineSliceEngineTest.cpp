/*
 * Tests how the engine sets the bead height and travel speed of each move from the gap between its
 * layer's plane and the one before. Some tests run the whole path, from slices through
 * MakeToolpathGeometry() and GenerateToolpathInstructions(), with one boundary bead as the only
 * toolpath; others put finished layers straight into m_tpLayers and call
 * CalcSetInsBeadHeightTravelSpeed() alone. Expected speeds fall linearly as beads get higher, from
 * the top speed at the lowest height limit to the lowest speed at the greatest. The rest covers
 * type numbers, cancelling and the XML round trip of the settings.
 */
#include "Baskel/Engines/SpineSliceEngine.h"
#include "Baskel/Strategies/BoundaryToolpathParams.h"
#include "Baskel/Strategies/SpiralToolpathParams.h"
#include "Baskel/Strategies/ThinWall/ThinWallToolpathParams.h"
#include "Baskel/Strategies/VoidToolpathParams.h"

#include "Baskel/tests/EngineTestSupport.h"
#include "Baskel/tests/FillFixtures.h"
#include "Baskel/tests/SliceEngineFixtures.h"
#include "Baskel/tests/ToolpathTestSupport.h"
#include "Baskel/tests/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace enginetest;
using strategytest::Rectangle;
using strategytest::TestBoundaryToolpath;
using strategytest::TestController;

namespace
{
// Boundary passes only.
class TestSpineParams : public slicetest::PlanarSets<SpineSliceEngineParams, TestController>
{
public:
    // The layer height of 0.4 is also the bead height expected where no previous plane can give
    // one. A single bead puts the only pass half a bead inside the contour, which the heights of
    // 0.21 and 0.59 in the bent-spine test rest on.
    TestSpineParams()
    {
        SetLayerHeight(0.4);
        boundary.SetNumBeads(1);
        boundarySpiral.SetDoToolpath(false);
        fillSpiral.SetDoToolpath(false);
        thinWall.SetDoToolpath(false);
        voids.SetDoToolpath(false);
        fill.SetDoToolpath(false);
    }
};

// Boundary passes whose moves carry the given controller settings.
class SettledBoundary : public TestBoundaryToolpath
{
public:
    SettledBoundary(BoundaryToolpathParams const& params, std::shared_ptr<ControllerParams> settings)
        : TestBoundaryToolpath(params), m_settings(std::move(settings))
    {
    }
    SettledBoundary(SettledBoundary const&) = default;
    std::shared_ptr<TpSection> GenerateToolpathInstructions() override
    {
        // m_toolpath outlives the call, so the old segments go first; a second call would
        // otherwise add each pass again.
        m_toolpath->Segments().clear();
        for (auto const& profile : *m_toolpathGeometry)
        {
            Profile copy(*profile->Clone());
            m_toolpath->Add(std::make_shared<TpSegment>(nullptr, copy, m_settings, PassTypeFlag::boundaryPass,
                                                        0.001, 1.0));
        }
        return m_toolpath;
    }
    std::shared_ptr<Toolpath> Clone() override { return std::make_shared<SettledBoundary>(*this); }

private:
    // One object for all passes and clones, as copying copies only the pointer. It supplies the
    // limits; speeds that differ from move to move have to be read from feedControllerParams.
    std::shared_ptr<ControllerParams> m_settings;
};

// Its factories hand out only the boundary passes above: fill and void creation return null and
// there are no raft layers. m_tpLayers is made public for the tests that build layers by hand.
class TestSpineEngine : public BoundaryAndFillOnly<SpineSliceEngine>
{
public:
    TestSpineEngine(TestSpineParams& params, std::vector<Slice> const& slices, SpineGuide const& guide = {})
        : BoundaryAndFillOnly(params, slices, guide, {}, {}, {}, 1), m_test(params)
    {
    }
    bool IsPlanarOperation() override { return true; }
    std::shared_ptr<BoundaryToolpath> CreateBoundaryToolpath() override
    {
        return std::make_shared<SettledBoundary>(m_test.boundary, m_settings);
    }
    std::shared_ptr<FillToolpath> CreateFillToolpath(double, ProfileList const&, ProfileList const&,
                                                     std::vector<ProfileList> const&, bool) override
    {
        return nullptr;
    }
    std::shared_ptr<VoidFillToolpath> CreateVoidToolpath(ProfileList const&) override { return nullptr; }
    int GetNumberOfRaftLayers() override { return 0; }

    using SpineSliceEngine::m_tpLayers;

    TestSpineParams& m_test;
    std::shared_ptr<ControllerParams> m_settings = std::make_shared<TestController>();
};

using Matrix3 = VectorEnt::Matrix3;

// The frame of a plane turned by angle about the y axis: rows x, y and the normal.
Matrix3 TurnedAboutY(double angle)
{
    // The entries not set here have to be zero from the default constructor. The normal row is
    // (sin, 0, cos), so angle 0 gives the identity.
    Matrix3 m;
    m(0, 0) = std::cos(angle);
    m(0, 2) = -std::sin(angle);
    m(1, 1) = 1.0;
    m(2, 0) = std::sin(angle);
    m(2, 2) = std::cos(angle);
    return m;
}

// A square of side 20 from local x = 0 in each plane; the planes are those of a spine slicer, contours in
// the plane's frame at the plane's level.
Slice SpineSlice(Matrix3 const& plane, double level)
{
    Slice slice;
    slice.m_plane = plane;
    slice.m_z = level;
    // The contour's z repeats the level because points are in the plane's frame, where the third
    // coordinate runs along the normal.
    slice.m_profiles.Add(Rectangle(0, 0, 20, 20, level));
    return slice;
}

template <typename Visit> void ForEachContourMove(ToolpathEngine::LayerList const& layers, Visit&& visit)
{
    for (auto const& layer : layers)
        for (auto const& section : layer->Sections())
            for (auto const& segment : section->Segments())
                for (auto const& move : segment->contourMoves)
                    visit(*layer, *section, *move);
}
} // namespace

TEST(SpineSliceEngine, StraightSpineGivesNominalHeights)
{
    TestSpineParams params;
    std::vector<Slice> slices;
    for (int k = 1; k <= 3; ++k)
        slices.push_back(SpineSlice(Matrix3::Identity(), 0.4 * k));
    TestSpineEngine engine(params, slices);
    EXPECT_EQ(engine.Strategy(), ToolpathStrategy::spineSlice);
    EXPECT_EQ(engine.GetLayerZOffset(), 0.0);
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    auto const layers = engine.GenerateToolpathInstructions();
    ASSERT_EQ(layers.size(), 3u);

    int moves = 0;
    ForEachContourMove(layers,
                       [&](TpLayer const& layer, TpSection const&, TpMovement const& move)
                       {
                           ++moves;
                           // Not lowered by half a layer.
                           EXPECT_NEAR(move.Geometry().EndPt().z, 0.4 * layer.layerNumber, 1e-9);
                           EXPECT_NEAR(move.beadHeight, 0.4, 1e-9);
                           EXPECT_NEAR(move.feedControllerParams->TravelSpeed(), 850.0, 1e-9);
                       });
    EXPECT_GT(moves, 0);
    EXPECT_FALSE(engine.OutOfLimits());
    // Index 1 is the type number of boundaries and 2 that of fill, as in
    // ToolpathTypeToTypeNumber(); with fill off, its entry stays unset.
    auto const& stats = engine.GetTypeStats()[1];
    EXPECT_TRUE(engine.GetTypeStatsSet()[1]);
    EXPECT_FALSE(engine.GetTypeStatsSet()[2]);
    EXPECT_NEAR(stats.minBeadHeight, 0.4, 1e-9);
    EXPECT_NEAR(stats.maxBeadHeight, 0.4, 1e-9);
    EXPECT_NEAR(stats.minTravelSpeed, 850.0, 1e-9);
    EXPECT_NEAR(stats.maxTravelSpeed, 850.0, 1e-9);
}

// Planes turned step by step about a line 10 before the squares: a bead at distance s from that line is
// s tan(step) high, from 0.2 at the near edge of each square to 0.6 at the far edge.
TEST(SpineSliceEngine, BentSpineThickensAwayFromTheBend)
{
    TestSpineParams params;
    double const step = std::atan(0.02);
    double const r = 10.0;
    std::vector<Slice> slices;
    // All three planes meet in the line x = -10, z = 0, since sin(a) x + cos(a) z = -10 sin(a)
    // holds there for each angle a. The level is the plane's offset along its own normal.
    for (int k = 0; k < 3; ++k)
        slices.push_back(SpineSlice(TurnedAboutY(k * step), -r * std::sin(k * step)));
    TestSpineEngine engine(params, slices);
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    auto const layers = engine.GenerateToolpathInstructions();
    ASSERT_EQ(layers.size(), 3u);

    int later = 0;
    double lowest = 1e9, highest = -1e9, slowest = 1e9, fastest = -1e9;
    ForEachContourMove(layers,
                       [&](TpLayer const& layer, TpSection const&, TpMovement const& move)
                       {
                           ControllerParams const& limits = *move.controllerParams;
                           double const speed = move.feedControllerParams->TravelSpeed();
                           lowest = std::min(lowest, move.beadHeight);
                           highest = std::max(highest, move.beadHeight);
                           slowest = std::min(slowest, speed);
                           fastest = std::max(fastest, speed);
                           if (layer.layerNumber == 1)
                           {
                               EXPECT_NEAR(move.beadHeight, 0.4, 1e-9);
                               return;
                           }
                           ++later;
                           int const k = layer.layerNumber - 1;
                           // The bend line lies at local x = -r cos(k step) in plane k, so this
                           // sum is the distance from it. Going along the normal to the previous
                           // plane then takes s tan(step): s = 20 gives 0.4.
                           double const s = move.Geometry().EndPt().x + r * std::cos(k * step);
                           EXPECT_NEAR(move.beadHeight, s * 0.02, 1e-9);
                           // The limits come from the move's controllerParams, the result from its
                           // feedControllerParams. With heights from 0.2 to 0.6 and speeds from
                           // 750 to 950, a bead of 0.3 gets 750 + 200 / 0.4 * 0.3 = 900.
                           double const expected =
                               limits.MinTravelSpeed() + (limits.MaxTravelSpeed() - limits.MinTravelSpeed()) /
                                                             (limits.MaxBeadHgt() - limits.MinBeadHgt()) *
                                                             (limits.MaxBeadHgt() - move.beadHeight);
                           EXPECT_NEAR(speed, expected, 1e-6);
                       });
    EXPECT_GT(later, 0);
    // The boundary runs half a bead inside the squares: heights from 0.21 to 0.59.
    EXPECT_NEAR(lowest, 0.21, 1e-3);
    // The loose tolerance takes up the tilt: in the third plane the bend line is at local x =
    // -9.992 instead of -10, which shifts a height by about 0.00016.
    EXPECT_NEAR(highest, 0.59, 1e-3);
    auto const& stats = engine.GetTypeStats()[1];
    EXPECT_DOUBLE_EQ(stats.minBeadHeight, lowest);
    EXPECT_DOUBLE_EQ(stats.maxBeadHeight, highest);
    EXPECT_DOUBLE_EQ(stats.minTravelSpeed, slowest);
    EXPECT_DOUBLE_EQ(stats.maxTravelSpeed, fastest);
    EXPECT_FALSE(engine.OutOfLimits());
}

namespace
{
// Lets a test choose the plane, end points, type and limits of single moves. The engine gets no
// slices; AddLayer() fills m_tpLayers directly. params has to be declared before engine, which
// keeps a reference to it.
struct HandLayers
{
    TestSpineParams params;
    TestSpineEngine engine{params, {}};
    std::shared_ptr<TestController> settings = std::make_shared<TestController>();

    // A layer in the plane z = level (or the given frame) with one section of one segment per move end.
    std::shared_ptr<TpSection> AddLayer(Matrix3 const& plane, std::vector<VectorEnt> const& ends,
                                        ToolpathType type = ToolpathType::boundary)
    {
        auto layer = std::make_shared<TpLayer>();
        layer->buildPlane = plane;
        layer->layerNumber = static_cast<int32_t>(engine.m_tpLayers.size()) + 1;
        auto section = std::make_shared<TpSection>(type);
        auto segment = std::make_shared<TpSegment>(nullptr, PassTypeFlag::boundaryPass);
        // Each move runs 1 along local x to the given end, the point its height is measured at.
        // The z of the ends also carries the level, as the layer itself is given just the frame.
        for (VectorEnt const& e : ends)
            segment->contourMoves.push_back(tptest::Move(e - VectorEnt(1, 0, 0), e, settings));
        section->Add(segment);
        layer->Add(section);
        engine.m_tpLayers.push_back(layer);
        return section;
    }
    // Looks at the first section's first segment only; moves in sections added later have to be
    // checked through their own pointers.
    double Height(std::size_t layer, std::size_t move = 0) const
    {
        return engine.m_tpLayers[layer]->Sections()[0]->Segments()[0]->contourMoves[move]->beadHeight;
    }
    double Speed(std::size_t layer, std::size_t move = 0) const
    {
        return engine.m_tpLayers[layer]
            ->Sections()[0]
            ->Segments()[0]
            ->contourMoves[move]
            ->feedControllerParams->TravelSpeed();
    }
};
} // namespace

TEST(SpineSliceEngine, BeadHeightAgainstThePreviousPlane)
{
    struct Case
    {
        char const* name;
        Matrix3 plane; // of the second layer
        VectorEnt end; // of its move, in that plane's frame
        double height; // expected bead height
        double speed;  // expected travel speed
        bool outOfLimits;
    };
    // In world terms the end (2, 0, 5) of the last case is (5, 0, -2), and a line from there along
    // x never meets z = 0. Without a crossing the height falls back to the nominal 0.4.
    Matrix3 quarter; // normal along x: the normal line of every move runs parallel to the plane z = 0
    quarter(0, 2) = -1.0;
    quarter(1, 1) = 1.0;
    quarter(2, 0) = 1.0;
    Case const cases[] = {
        {"gap of 0.3", Matrix3::Identity(), {2, 0, 0.3}, 0.3, 900.0, false},
        {"in the previous plane", Matrix3::Identity(), {2, 0, 0.0}, 0.0, 1050.0, true},
        {"normal line parallel to the previous plane", quarter, {2, 0, 5.0}, 0.4, 850.0, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        HandLayers hand;
        hand.AddLayer(Matrix3::Identity(), {{5, 0, 0}});
        hand.AddLayer(c.plane, {c.end});
        // The second layer is measured against the plane of the first. A gap of 0 gives 750 + 200
        // / 0.4 * 0.6 = 1050, above the top speed of 950, and it stays there because speed
        // limiting is not switched on.
        hand.engine.CalcSetInsBeadHeightTravelSpeed();
        EXPECT_NEAR(hand.Height(0), 0.4, 1e-12);
        EXPECT_NEAR(hand.Speed(0), 850.0, 1e-9);
        EXPECT_NEAR(hand.Height(1), c.height, 1e-9);
        EXPECT_NEAR(hand.Speed(1), c.speed, 1e-6);
        EXPECT_EQ(hand.engine.OutOfLimits(), c.outOfLimits);
    }
}

// With both height limits at 0.4 the speed formula would divide by zero. The mean of the speed
// limits, (750 + 950) / 2 = 850, is expected instead.
TEST(SpineSliceEngine, EqualHeightLimitsUseTheMiddleSpeed)
{
    HandLayers hand;
    hand.settings->SetMinBeadHgt(0.4);
    hand.settings->SetMaxBeadHgt(0.4);
    hand.AddLayer(Matrix3::Identity(), {{5, 0, 0}});
    hand.AddLayer(Matrix3::Identity(), {{5, 0, 0.4}});
    hand.engine.CalcSetInsBeadHeightTravelSpeed();
    for (std::size_t l = 0; l < 2; ++l)
    {
        EXPECT_TRUE(std::isfinite(hand.Speed(l)));
        EXPECT_NEAR(hand.Speed(l), 850.0, 1e-9);
    }
    EXPECT_TRUE(hand.engine.OutOfLimits());
}

// Limits are loaded when the section type changes, not for each section or layer. Those of `fast`
// are taken at the first boundary section and stay in force to the end, though the later moves
// carry hand.settings.
TEST(SpineSliceEngine, RaftsLimitsAndLeads)
{
    HandLayers hand;
    // A raft section, then two boundary sections; the second boundary keeps the first one's limits.
    auto raft = hand.AddLayer(Matrix3::Identity(), {{5, 0, 0}}, ToolpathType::hatchRaft);
    auto fast = std::make_shared<TestController>();
    fast->SetMinTravelSpeed(1000.0);
    fast->SetMaxTravelSpeed(2000.0);
    auto boundary = std::make_shared<TpSection>(ToolpathType::boundary);
    auto segment = std::make_shared<TpSegment>(nullptr, PassTypeFlag::boundaryPass);
    segment->contourMoves.push_back(tptest::Move({0, 0, 0}, {1, 0, 0}, fast));
    segment->leadIns.push_back(tptest::Move({-1, 0, 0}, {0, 0, 0}, fast));
    segment->leadOuts.push_back(tptest::Move({1, 0, 0}, {2, 0, 0}, fast));
    boundary->Add(segment);
    hand.engine.m_tpLayers[0]->Add(boundary);
    auto second = std::make_shared<TpSection>(ToolpathType::boundary);
    auto clamped = std::make_shared<TpSegment>(nullptr, PassTypeFlag::boundaryPass);
    // With its own settings this move would get 850; the 1500 expected below shows that the limits
    // of the section before were used.
    clamped->contourMoves.push_back(tptest::Move({0, 0, 0}, {1, 0, 0}, hand.settings));
    second->Add(clamped);
    hand.engine.m_tpLayers[0]->Add(second);
    // The second layer's move lies in the first layer's plane: bead height 0 and a speed above the limit.
    hand.AddLayer(Matrix3::Identity(), {{5, 0, 0}});
    // The flag sits on the feed settings of this one move. Without it the overshoot would be kept,
    // as with the 1050 in the table of cases above.
    hand.engine.m_tpLayers[1]
        ->Sections()[0]
        ->Segments()[0]
        ->contourMoves[0]
        ->feedControllerParams->SetLimitTravelSpeed(true);
    hand.engine.CalcSetInsBeadHeightTravelSpeed();

    TpMovement const& raftMove = *raft->Segments()[0]->contourMoves[0];
    EXPECT_NEAR(raftMove.beadHeight, 0.4, 1e-12);
    EXPECT_NEAR(raftMove.feedControllerParams->TravelSpeed(), 850.0, 1e-9);
    // Limits reloaded at the change of type: 1000 + 1000 / 0.4 * 0.2.
    EXPECT_NEAR(segment->contourMoves[0]->feedControllerParams->TravelSpeed(), 1500.0, 1e-9);
    // Leads are set along with the contour moves, so the speed does not jump where a pass begins
    // or ends.
    EXPECT_NEAR(segment->leadIns[0]->feedControllerParams->TravelSpeed(), 1500.0, 1e-9);
    EXPECT_NEAR(segment->leadOuts[0]->feedControllerParams->TravelSpeed(), 1500.0, 1e-9);
    EXPECT_NEAR(clamped->contourMoves[0]->feedControllerParams->TravelSpeed(), 1500.0, 1e-9);
    // Clamped into 1000..2000 from 1000 + 1000 / 0.4 * 0.6 = 2500.
    EXPECT_NEAR(hand.Speed(1), 2000.0, 1e-9);
    // Clamping does not hide the problem: the flag is raised although the speed ended up on its
    // limit.
    EXPECT_TRUE(hand.engine.OutOfLimits());
    // Rafts keep no statistics; the boundary's range spans both layers.
    auto const& stats = hand.engine.GetTypeStats();
    EXPECT_FALSE(hand.engine.GetTypeStatsSet()[0]);
    EXPECT_NEAR(stats[1].minBeadHeight, 0.0, 1e-12);
    EXPECT_NEAR(stats[1].maxBeadHeight, 0.4, 1e-12);
    EXPECT_NEAR(stats[1].minTravelSpeed, 1500.0, 1e-9);
    // The statistics take the speed after clamping, 2000, not the computed 2500.
    EXPECT_NEAR(stats[1].maxTravelSpeed, 2000.0, 1e-9);
}

TEST(SpineSliceEngine, TypeNumbersAndCancel)
{
    TestSpineParams params;
    TestSpineEngine engine(params, {SpineSlice(Matrix3::Identity(), 1.0)});
    // Both raft types share number 4, and 0 collects the types without a number of their own, the
    // values cast from 11 and -1 included.
    std::pair<ToolpathType, int64_t> const numbers[] = {
        {ToolpathType::boundary, 1},        {ToolpathType::fill, 2},      {ToolpathType::voidFill, 3},
        {ToolpathType::offsetRaft, 4},      {ToolpathType::hatchRaft, 4}, {ToolpathType::thinWall, 0},
        {ToolpathType::outline, 0},         {ToolpathType::rotary, 0},    {static_cast<ToolpathType>(11), 0},
        {static_cast<ToolpathType>(-1), 0},
    };
    for (auto const& [type, number] : numbers)
        EXPECT_EQ(engine.ToolpathTypeToTypeNumber(type), number) << static_cast<int>(type);

    CancelGuard guard;
    // Raised before the call, the global flag makes the geometry step fail. The same engine has to
    // succeed once it is lowered, so a cancelled run must leave nothing behind that blocks the
    // next.
    g_endTivuToolpathProcessing = true;
    EXPECT_FALSE(engine.MakeToolpathGeometry());
    g_endTivuToolpathProcessing = false;
    EXPECT_TRUE(engine.MakeToolpathGeometry());
    // An engine without layers, or whose first layer has no section, changes nothing.
    HandLayers hand;
    hand.engine.CalcSetInsBeadHeightTravelSpeed();
    hand.engine.m_tpLayers.push_back(std::make_shared<TpLayer>());
    hand.engine.CalcSetInsBeadHeightTravelSpeed();
    EXPECT_FALSE(hand.engine.OutOfLimits());
}

// The spine settings are written as an outer element around the planar ones, and the suffix is
// part of the outer name only.
TEST(SpineSliceEngineParams, RoundTrip)
{
    TestSpineParams params;
    EXPECT_EQ(params.GetStrategy(), ToolpathOperation::spineSlice);
    EXPECT_EQ(params.GetProcess(), OperationType::none);
    params.SetOuterOffset(1.25);
    params.SetNumTopLayers(2);
    params.SetLayerHeight(0.75);
    std::string const xml = xmltest::Exported(params, L"_1");
    EXPECT_EQ(xml.rfind("<SpineSliceEngineParams_1><PlanarSliceEngineParams ", 0), 0u) << xml;
    // Exactly one child element.
    EXPECT_EQ(xml.find("<PlanarSliceEngineParams", 1), xml.rfind("<PlanarSliceEngineParams"));
    EXPECT_NE(xml.find("</PlanarSliceEngineParams></SpineSliceEngineParams_1>"), std::string::npos) << xml;

    TestSpineParams back;
    xmltest::Imported(back, xml, L"_1");
    EXPECT_EQ(back.OuterOffset(), 1.25);
    EXPECT_EQ(back.GetNumTopLayers(), 2);
    EXPECT_EQ(back.LayerHeight(), 0.75);
    // No element has the suffix _2, so the import leaves `other` at the 0.4 set by its constructor
    // instead of the exported 0.75.
    TestSpineParams other;
    xmltest::Imported(other, xml, L"_2");
    EXPECT_EQ(other.LayerHeight(), 0.4);
}
