/*
 * Checks the per-layer decisions of ExactOverlapEngine apart from the making of passes. An engine
 * subclass overrides the toolpath factory: it records what each call was asked for and returns a
 * plain toolpath that deposits the region as given. MakeToolpathGeometry has to run first, since
 * it fills both the recorded calls and m_layerGeometries; seam avoidance and instruction
 * generation then work on those geometries. The engine subclass keeps a reference into the
 * settings object, so a test declares the settings before the engine and lets them outlive it.
 */
#include "Baskel/Engines/ExactOverlapEngine.h"
#include "Baskel/Strategies/ExactOverlapToolpathParams.h"
#include "Baskel/Strategies/LayerGeometry.h"

#include "Baskel/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace enginetest;
using strategytest::AddSegments;
using strategytest::Rectangle;
using strategytest::TestController;

namespace
{
class TestPasses : public ExactOverlapToolpathParams
{
public:
    using ExactOverlapToolpathParams::ExactOverlapToolpathParams;
    ControllerParams const& GetcPassProcessParams() const override { return m_pass; }
    ControllerParams& GetPassProcessParams() override { return m_pass; }

private:
    TestController m_pass;
};

class TestExactOverlapParams : public ExactOverlapEngineParams
{
public:
    TestExactOverlapParams() : ExactOverlapEngineParams(true), passes(true, controller)
    {
        passes.Bead().width = 1.0;
        SetLayerHeight(1.0);
    }
    ExactOverlapToolpathParams& GetExactOverlapParams() override { return passes; }
    ExactOverlapToolpathParams const& GetcExactOverlapParams() const override { return passes; }

    // Must stay declared before passes: members are built in order of declaration, and passes
    // takes the controller in its constructor.
    TestController controller;
    TestPasses passes;
};

// Deposits the seed's region as it stands, as one fragment, which runs reversed when asked to.
class RegionToolpath : public Toolpath
{
public:
    explicit RegionToolpath(ToolpathParams const& params, bool reversedFragment = false)
        : Toolpath(params, ToolpathType::exactOverlap), m_reversedFragment(reversedFragment)
    {
    }
    RegionToolpath(RegionToolpath const&) = default;
    void MakeBeadPaths(SeedGeometry const& seed) override
    {
        Toolpath::MakeBeadPaths(seed);
        // The cast to a reference throws std::bad_cast for another kind of seed, so this class
        // works only with exact overlap seeds.
        auto const& region = dynamic_cast<ExactOverlapSeedGeometry const&>(seed);
        m_toolpathGeometry = region.GetSeedPaths().AllocateCopy();
    }
    // Returns one clone instead of splitting the geometry. The seed flag set on it is what later
    // shows as the reversed mark on the section and its segments.
    std::vector<std::shared_ptr<Toolpath>> FragmentToolpath() override
    {
        auto fragment = Clone();
        fragment->SetSeedFlag(m_reversedFragment);
        return {fragment};
    }
    std::shared_ptr<TpSection> GenerateToolpathInstructions() override
    {
        AddSegments(*this, *m_toolpathGeometry);
        return m_toolpath;
    }
    std::shared_ptr<Toolpath> Clone() override { return std::make_shared<RegionToolpath>(*this); }

private:
    bool m_reversedFragment;
};

// One recorded factory call. z is the start height of the region's first path; it tells top layers
// apart, because they share the index of the layer they are copied from.
struct FactoryCall
{
    bool reverseDirection;
    bool reverseOrder;
    BeadOffsetDirection side;
    uint64_t index;
    double z;
};

class TestExactOverlapEngine : public ExactOverlapEngine
{
public:
    using ExactOverlapEngine::ExactOverlapEngine;
    bool IsPlanarOperation() override { return true; }
    std::shared_ptr<Toolpath> CreateExactOverlapToolpath(ProfileList const& region,
                                                         std::vector<ProfileList> const&,
                                                         std::vector<Slice> const&, bool reverseDirection,
                                                         bool reverseOrder, BeadOffsetDirection side,
                                                         uint64_t layerIndex, DriveGeoType) override
    {
        // Recorded before the cancel and failure checks, so calls counts attempts: two slices with
        // failAll set still give two entries. The region needs at least one path, whose start
        // gives z.
        calls.push_back({reverseDirection, reverseOrder, side, layerIndex, region.GetAt(0)->StartPt().z});
        if (calls.back().z > cancelAbove)
            g_endTivuToolpathProcessing = true;
        if (failAll)
            return nullptr;
        return std::make_shared<RegionToolpath>(strategyParams, reverseDirection);
    }
    using ExactOverlapEngine::m_layerGeometries;

    ToolpathParams const& strategyParams;
    std::vector<FactoryCall> calls;
    bool failAll = false;
    // A cancel pressed as a layer above this height is made.
    double cancelAbove = 1e300;

    // The default drive is one square; passing {} instead gives an engine with no drive profiles
    // at all.
    TestExactOverlapEngine(TestExactOverlapParams& params, std::vector<Slice> const& slices,
                           std::vector<ProfileList> const& drive = {Square()})
        : ExactOverlapEngine(params, slices, {}, drive, {}, 1), strategyParams(params.passes)
    {
    }
    static ProfileList Square()
    {
        ProfileList list;
        list.Add(Rectangle(0, 0, 10, 10));
        return list;
    }
};

// Makes one slice per height, in the given order, each with a single square from the origin whose
// z equals the slice's m_z. No heights give no slices.
std::vector<Slice> Slices(std::vector<double> const& heights, double side = 10.0)
{
    std::vector<Slice> slices;
    for (double z : heights)
    {
        Slice slice;
        slice.m_z = z;
        slice.m_profiles.Add(Rectangle(0, 0, side, side, z));
        slices.push_back(slice);
    }
    return slices;
}
} // namespace

TEST(ExactOverlapEngine, AlternationsPerLayer)
{
    TestExactOverlapParams params;
    params.reverseAlternatingLayerDir = true;
    params.offsetBeadsAlternatingLayer = true;
    TestExactOverlapEngine engine(params, Slices({1, 2, 3}));
    EXPECT_FALSE(engine.IsEmpty());
    EXPECT_EQ(engine.NumLayers(), 0u);
    EXPECT_EQ(engine.Strategy(), ToolpathStrategy::exactOverlap);
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    ASSERT_EQ(engine.calls.size(), 3u);
    std::vector<bool> directions;
    std::vector<BeadOffsetDirection> sides;
    for (auto const& call : engine.calls)
    {
        directions.push_back(call.reverseDirection);
        sides.push_back(call.side);
        EXPECT_FALSE(call.reverseOrder);
    }
    // Layers 0 and 2 keep the direction and take the right side; layer 1 is reversed and takes the
    // left. The order of passes stays unreversed throughout.
    EXPECT_EQ(directions, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(sides, (std::vector<BeadOffsetDirection>{BeadOffsetDirection::right, BeadOffsetDirection::left,
                                                       BeadOffsetDirection::right}));
    EXPECT_EQ(engine.calls[2].index, 2u);

    TestExactOverlapParams plain;
    TestExactOverlapEngine unset(plain, Slices({1, 2}));
    ASSERT_TRUE(unset.MakeToolpathGeometry());
    for (auto const& call : unset.calls)
        EXPECT_EQ(call.side, BeadOffsetDirection::none);
}

TEST(ExactOverlapEngine, TopLayersAndFailures)
{
    TestExactOverlapParams params;
    params.SetLayerHeight(0.5);
    params.SetNumTopLayers(2);
    TestExactOverlapEngine engine(params, Slices({9.5, 10}));
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    // Two slices plus two top layers: z runs 9.5, 10, 10.5, 11, each top layer one layer height of
    // 0.5 above the one before.
    ASSERT_EQ(engine.calls.size(), 4u);
    // Both copies keep index 1, that of the last slice, instead of counting on to 2 and 3.
    EXPECT_EQ(engine.calls[2].index, 1u);
    EXPECT_EQ(engine.calls[3].index, 1u);
    EXPECT_DOUBLE_EQ(engine.calls[2].z, 10.5);
    EXPECT_DOUBLE_EQ(engine.calls[3].z, 11.0);
    EXPECT_EQ(engine.m_layerGeometries.size(), 4u);
    // The source layer was not moved by its copies.
    EXPECT_DOUBLE_EQ(engine.GetSlicedLayers()[1].m_regions[0].GetAt(0)->StartPt().z, 10.0);

    // A cancel pressed as the first top layer is made: the top layers are made to the last all the same.
    {
        // The cancel flag is global, so the guard clears it on leaving this block; otherwise the
        // engines below would start with it set.
        CancelGuard guard;
        TestExactOverlapEngine cancelled(params, Slices({9.5, 10}));
        // 10.25 lies between the last slice at 10 and the first top layer at 10.5, so the third
        // call raises the flag.
        cancelled.cancelAbove = 10.25;
        EXPECT_TRUE(cancelled.MakeToolpathGeometry());
        EXPECT_TRUE(g_endTivuToolpathProcessing.load());
        EXPECT_EQ(cancelled.calls.size(), 4u);
        EXPECT_EQ(cancelled.m_layerGeometries.size(), 4u);
    }

    TestExactOverlapEngine failing(params, Slices({1, 2}));
    failing.failAll = true;
    EXPECT_FALSE(failing.MakeToolpathGeometry());
    // The settings still ask for two top layers, but when the slices yield no toolpath no copies
    // are tried: two calls, not four.
    EXPECT_EQ(failing.calls.size(), 2u);

    // A chain drive without profiles stops before the factory is called, while a surface drive
    // goes on without them.
    TestExactOverlapParams chainDriven;
    chainDriven.driveGeometryType = DriveGeoType::chain;
    TestExactOverlapEngine withoutDrive(chainDriven, Slices({1}), {});
    EXPECT_FALSE(withoutDrive.MakeToolpathGeometry());
    EXPECT_TRUE(withoutDrive.calls.empty());
    TestExactOverlapParams surfaceDriven;
    surfaceDriven.driveGeometryType = DriveGeoType::surface;
    TestExactOverlapEngine surfaces(surfaceDriven, Slices({1}), {});
    EXPECT_TRUE(surfaces.MakeToolpathGeometry());
}

TEST(ExactOverlapEngine, RegionsInReadingOrder)
{
    TestExactOverlapParams params;
    TestExactOverlapEngine engine(params, {});
    std::vector<ProfileList> regions(4);
    regions[0].Add(Rectangle(-1, 4, 1, 6));
    regions[2].Add(Rectangle(2, 4, 4, 6));
    regions[3].Add(Rectangle(0, 8, 2, 10));
    auto const a = regions[0].GetAt(0), b = regions[2].GetAt(0), c = regions[3].GetAt(0);
    engine.SortSurfaces(regions);
    // Higher regions come first, then left before right: c spans y 8 to 10, while a and b share y
    // 4 to 6 and a starts further left at x -1. The empty region, second in the input, ends up
    // last.
    EXPECT_EQ(regions[0].GetAt(0), c);
    EXPECT_EQ(regions[1].GetAt(0), a);
    EXPECT_EQ(regions[2].GetAt(0), b);
    EXPECT_EQ(regions[3].Size(), 0);
}

TEST(ExactOverlapEngine, SeamsKeptApart)
{
    TestExactOverlapParams params;
    params.SetSeamAvoidanceOffset(2.0);
    // The region offset by half a bead inwards gives a path of side 9 from (0.5, 0.5).
    TestExactOverlapEngine engine(params, Slices({1, 2}));
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    engine.ExactOverlapSeamAvoidance();
    auto startOf = [&](std::size_t layer)
    {
        return engine.m_layerGeometries[layer]
            ->GetToolpathGeometry(ToolpathType::exactOverlap)[0]
            ->GetAt(0)
            ->StartPt();
    };
    VectorEnt const first = startOf(0);
    VectorEnt const second = startOf(1);
    // Seams are a layer apart in z as well.
    double const apart = first.Distance(second);
    // With the layers 1 apart in z, a distance of about 1.73 in the plane is enough: the root of 3
    // + 1 is 2. The upper bound shows that the seam moves hardly further than asked.
    EXPECT_GE(apart, 2.0 - 1e-9);
    EXPECT_LT(apart, 2.1);

    // A path shorter than one step has no position to try and keeps its own start.
    TestExactOverlapParams tinyParams;
    tinyParams.SetSeamAvoidanceOffset(2.0);
    // Without a bead width nothing is taken off the outline; an inset of 0.5, half a bead of 1,
    // would leave nothing of a square of side 0.02.
    tinyParams.passes.Bead().width = 0.0;
    TestExactOverlapEngine tiny(tinyParams, Slices({1, 2}, 0.02));
    ASSERT_TRUE(tiny.MakeToolpathGeometry());
    VectorEnt const before =
        tiny.m_layerGeometries[1]->GetToolpathGeometry(ToolpathType::exactOverlap)[0]->GetAt(0)->StartPt();
    tiny.ExactOverlapSeamAvoidance();
    VectorEnt const after =
        tiny.m_layerGeometries[1]->GetToolpathGeometry(ToolpathType::exactOverlap)[0]->GetAt(0)->StartPt();
    EXPECT_LT(before.Distance(after), 1e-9);
}

TEST(ExactOverlapEngine, InstructionLayers)
{
    TestExactOverlapParams params;
    TestExactOverlapEngine engine(params, Slices({1, 2, 3}));
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    auto const layers = engine.GenerateToolpathInstructions();
    ASSERT_EQ(layers.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(layers[static_cast<std::size_t>(i)]->layerNumber, i + 1);
        auto const& segment = *layers[static_cast<std::size_t>(i)]->Sections()[0]->Segments()[0];
        // The path lies 0.5 below the slice height: slices at 1, 2 and 3 give 0.5, 1.5 and 2.5.
        EXPECT_DOUBLE_EQ(segment.contourMoves.front()->Geometry().StartPt().z, i + 1 - 0.5);
    }
    ASSERT_TRUE(layers[0]->PreInstructions());
    auto const* comment = dynamic_cast<TpComment const*>(layers[0]->PreInstructions()->front().get());
    ASSERT_TRUE(comment);
    EXPECT_EQ(std::wstring(comment->Comment().GetString()).substr(0, 20), L"Glorin  ExactOverlap");
}

TEST(ExactOverlapEngine, ReversedFragmentsMarkTheirSegments)
{
    TestExactOverlapParams params;
    params.reverseAlternatingLayerDir = true;
    TestExactOverlapEngine engine(params, Slices({1, 2, 3}));
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    auto const layers = engine.GenerateToolpathInstructions();
    ASSERT_EQ(layers.size(), 3u);
    // The second layer's fragment runs reversed: its section and every segment of it are marked.
    for (std::size_t i = 0; i < layers.size(); ++i)
    {
        ASSERT_EQ(layers[i]->Sections().size(), 1u);
        auto const& section = *layers[i]->Sections()[0];
        EXPECT_EQ(section.reversed, i == 1) << i;
        ASSERT_FALSE(section.Segments().empty());
        for (auto const& segment : section.Segments())
            EXPECT_EQ(segment->reversed, i == 1) << i;
    }
}
