/*
 * Checks how raft layers are put in front of a part's first layer. Depending on the parameters
 * they are clones of that layer, hatch rafts or offset rafts, stacked downwards one layer height
 * apart. TestRaftable replaces the two strategy makers with ones that log their flags and deposit
 * a recognisable line. The fixture builds the parameters and a first layer at z 5. The tests then
 * call MakeRafts and read each layer's pass position, which tells both the strategy used and the
 * height reached.
 */
#include "Baskel/Features/Raftable.h"
#include "Baskel/Engines/Slice2DSeedGeometry.h"
#include "Baskel/Params/RaftableParams.h"
#include "Baskel/Strategies/HatchRaftToolpathParams.h"
#include "Baskel/Strategies/LayerGeometry.h"
#include "Baskel/Strategies/OffsetRaftToolpathParams.h"

#include "Baskel/tests/StrategyFixtures.h"
#include "Baskel/tests/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace strategytest;

namespace
{
// The raft strategies deposit one line whose x tells the strategy and its flags apart.
class TestRaftable : public Raftable
{
public:
    // The layer height is 1.0, which sets the spacing of the rafts. The strategy parameters are
    // held by reference and must outlive this object.
    TestRaftable(RaftableParams const& params, ToolpathParams const& strategyParams, bool alternateFirst,
                 bool alternateSecond)
        : Raftable(params, 1.0, 0.0, 0.0, alternateFirst, alternateSecond), m_strategyParams(strategyParams)
    {
    }

    // Mutable because the makers that fill these logs are const. The logs keep the order of the
    // calls, which the tests compare.
    mutable std::vector<bool> hatchCalls;
    mutable std::vector<std::pair<bool, bool>> offsetCalls;

    static double HatchX(bool variant) { return variant ? 100.0 : 200.0; }
    // The flags add 10 and 1, so the four combinations give 300, 301, 310 and 311, none of which
    // meets a hatch value.
    static double OffsetX(bool first, bool second)
    {
        return 300.0 + (first ? 10.0 : 0.0) + (second ? 1.0 : 0.0);
    }

protected:
    std::shared_ptr<Toolpath> MakeHatchRaftToolpath(bool variant) const override
    {
        hatchCalls.push_back(variant);
        return Line(HatchX(variant), ToolpathType::hatchRaft);
    }
    std::shared_ptr<Toolpath> MakeOffsetRaftToolpath(bool first, bool second) const override
    {
        offsetCalls.emplace_back(first, second);
        return Line(OffsetX(first, second), ToolpathType::offsetRaft);
    }

private:
    std::shared_ptr<Toolpath> Line(double x, ToolpathType type) const
    {
        ProfileList paths;
        // The line is laid at z 5, the height of the first layer. Passes found at other heights
        // have therefore been moved there along with their raft layer.
        paths.Add(std::make_shared<Profile>(Polyline({{x, 0, 5}, {x + 1, 0, 5}})));
        return std::make_shared<FixedToolpath>(m_strategyParams, paths, type);
    }

    ToolpathParams const& m_strategyParams;
};

// The order of the members matters: they are built from top to bottom, and each refers to ones
// above it. The raft parameters refer to the offset and hatch parameters, so switches set later
// still take effect.
struct RaftableFixture
{
    TestController controller;
    ToolpathParams params{true, controller};
    HatchRaftToolpathParams hatch{true, controller};
    OffsetRaftToolpathParams offset{true, controller};
    RaftableParams rafts{true, offset, hatch};

    RaftableFixture(int count, bool hatchOn, bool offsetOn)
    {
        rafts.SetNumberOfLayers(count);
        hatch.SetDoToolpath(hatchOn);
        offset.SetDoToolpath(offsetOn);
    }

    // A first layer at z 5 of square regions, each filled with one pass.
    std::shared_ptr<LayerGeometry> FirstLayer(std::vector<Profile> const& squares)
    {
        auto layer = std::make_shared<LayerGeometry>();
        Raftable::Matrix3 plane = Raftable::Matrix3::Identity();
        // A plane other than the identity, and an origin other than zero, let a test tell
        // inherited values from defaults.
        plane(0, 0) = -1.0;
        layer->SetSlicePlane(plane);
        layer->SetSlicePlaneOrigin(VectorEnt(1, 2, 3));
        for (Profile const& square : squares)
        {
            Surface region;
            region.m_outerProfile = square;
            // Each square becomes a seed of its own, so the layer has as many seeds as squares.
            auto seed = std::make_shared<Surface2DSeedGeometry>(region);
            ProfileList paths;
            // The pass runs along the square's first side, so its start x is that of the square's
            // first corner.
            paths.Add(std::make_shared<Profile>(Polyline({square.StartPt(), square.Entities()[0]->EndPt()})));
            seed->AddToolpathStrategy(std::make_shared<FixedToolpath>(params, paths));
            layer->AddSeedGeometry(seed);
        }
        return layer;
    }
};

// Compares by distance, which leaves room for rounding where exact equality would not.
void ExpectRaftNear(VectorEnt const& p, VectorEnt const& q)
{
    EXPECT_LT(p.Distance(q), 1e-12);
}

// The x at which the layer's only pass starts, and the pass's height.
std::pair<double, double> RaftPassOf(LayerGeometry const& layer)
{
    auto const groups = layer.GetToolpathGeometry();
    EXPECT_FALSE(groups.empty());
    // EXPECT_FALSE records a failure but goes on, and ASSERT cannot be used in a function that
    // returns a value. This return keeps front() from being called on an empty list.
    if (groups.empty())
        return {0.0, 0.0};
    VectorEnt const start = groups.front()->GetAt(0)->StartPt();
    return {start.x, start.z};
}
} // namespace

TEST(Raftable, RepeatedRaftsAreClonesOfTheFirstLayerOneLayerHeightApart)
{
    // Three raft layers with both strategies switched off, which leaves cloning as the way to make
    // them.
    RaftableFixture f(3, false, false);
    TestRaftable rafts(f.rafts, f.params, false, false);
    Raftable::Layers layers{f.FirstLayer({Rectangle(0, 0, 10, 10, 5)})};
    auto const part = layers.front();
    rafts.MakeRafts(layers);
    ASSERT_EQ(layers.size(), 4u);
    EXPECT_EQ(layers.back(), part);
    for (std::size_t i = 0; i < 3; ++i)
    {
        auto const seeds = layers[i]->GetSeedGeometries();
        ASSERT_EQ(seeds.size(), 1u);
        // The raft needs a seed object of its own: a shared one would move the part along when the
        // raft is lowered.
        EXPECT_NE(seeds.front(), part->GetSeedGeometries().front());
        // The list runs from the bottom up, so with the part at 5 the three rafts stand at 2, 3
        // and 4.
        EXPECT_DOUBLE_EQ(RaftPassOf(*layers[i]).second, 2.0 + static_cast<double>(i));
        EXPECT_EQ(RaftPassOf(*layers[i]).first, 0.0);
    }
    EXPECT_DOUBLE_EQ(RaftPassOf(*part).second, 5.0);
    EXPECT_TRUE(rafts.hatchCalls.empty());

    // A second call puts a second stack below the first.
    rafts.MakeRafts(layers);
    ASSERT_EQ(layers.size(), 7u);
    // The lowest layer stood at 2 after the first call, so three more below it reach 1, 0 and -1.
    EXPECT_DOUBLE_EQ(RaftPassOf(*layers.front()).second, -1.0);
}

TEST(Raftable, HatchRaftsAlternateTheirVariantsFromTheBottomUp)
{
    RaftableFixture f(4, true, true); // the hatch raft takes precedence
    TestRaftable rafts(f.rafts, f.params, true, true);
    Raftable::Layers layers{f.FirstLayer({Rectangle(0, 0, 10, 10, 5)})};
    rafts.MakeRafts(layers);
    ASSERT_EQ(layers.size(), 5u);
    // Two calls serve four layers: each variant is made once and used again for every second
    // layer.
    EXPECT_EQ(rafts.hatchCalls, (std::vector<bool>{true, false}));
    EXPECT_TRUE(rafts.offsetCalls.empty());
    bool variant = true;
    // The variant flips with each layer, starting with true at the bottom. The heights are 5 - 4 =
    // 1 up to 4.
    for (std::size_t i = 0; i < 4; ++i, variant = !variant)
    {
        auto const [x, z] = RaftPassOf(*layers[i]);
        EXPECT_EQ(x, TestRaftable::HatchX(variant)) << i;
        EXPECT_DOUBLE_EQ(z, 1.0 + static_cast<double>(i)) << i;
        // Each raft layer has the first layer's plane and a seed of its own over the raft region.
        EXPECT_EQ(layers[i]->GetSlicePlane()(0, 0), -1.0);
        ExpectRaftNear(layers[i]->GetSlicePlaneOrigin(), VectorEnt(1, 2, 3));
        // The first layer holds Surface2DSeedGeometry objects, so finding this other type shows
        // that the raft layer got a new seed and not a clone.
        auto const* seed =
            dynamic_cast<Slice2DSeedGeometry const*>(layers[i]->GetSeedGeometries().front().get());
        ASSERT_NE(seed, nullptr);
        EXPECT_DOUBLE_EQ(seed->GetSurfaceZHeight(), 1.0 + static_cast<double>(i));
    }
}

TEST(Raftable, OffsetRaftFlagsAlternateAsAsked)
{
    struct Case
    {
        bool alternateFirst;
        bool alternateSecond;
        std::vector<std::pair<bool, bool>> calls; // top raft first
    };
    // When alternation is asked for, a flag starts true at the top raft and flips on each layer
    // below. With three layers the top and bottom rafts therefore agree. When both alternate, they
    // change in step.
    Case const cases[] = {
        {false, false, {{false, false}, {false, false}, {false, false}}},
        {true, false, {{true, false}, {false, false}, {true, false}}},
        {true, true, {{true, true}, {false, false}, {true, true}}},
    };
    for (Case const& c : cases)
    {
        RaftableFixture f(3, false, true);
        TestRaftable rafts(f.rafts, f.params, c.alternateFirst, c.alternateSecond);
        Raftable::Layers layers{f.FirstLayer({Rectangle(0, 0, 10, 10, 5)})};
        rafts.MakeRafts(layers);
        ASSERT_EQ(layers.size(), 4u);
        // Unlike the hatch raft, the offset raft is made anew for each layer, so there are three
        // calls.
        EXPECT_EQ(rafts.offsetCalls, c.calls);
        for (std::size_t i = 0; i < 3; ++i)
        {
            // The calls were logged from the top down while the layers are listed from the bottom
            // up, so layer 0 belongs to call 2.
            auto const [first, second] = c.calls[2 - i];
            EXPECT_EQ(RaftPassOf(*layers[i]).first, TestRaftable::OffsetX(first, second));
            EXPECT_DOUBLE_EQ(RaftPassOf(*layers[i]).second, 2.0 + static_cast<double>(i));
        }
    }
}

TEST(Raftable, OneRaftRegionOverTheRegionsOfTheFirstLayer)
{
    struct Case
    {
        char const* what;
        std::vector<Profile> squares;
        std::size_t surfaces;
    };
    // The first pair lies 10 apart and stays two surfaces. The second pair shares the square from
    // (5, 5) to (10, 10) and merges into one.
    Case const cases[] = {
        {"separate", {Rectangle(0, 0, 10, 10, 5), Rectangle(20, 0, 30, 10, 5)}, 2},
        {"overlapping", {Rectangle(0, 0, 10, 10, 5), Rectangle(5, 5, 15, 15, 5)}, 1},
    };
    for (Case const& c : cases)
    {
        RaftableFixture f(2, true, false);
        TestRaftable rafts(f.rafts, f.params, false, false);
        Raftable::Layers layers{f.FirstLayer(c.squares)};
        rafts.MakeRafts(layers);
        ASSERT_EQ(layers.size(), 3u) << c.what;
        for (std::size_t i = 0; i < 2; ++i)
        {
            auto const seeds = layers[i]->GetSeedGeometries();
            // However many regions the first layer has, the raft layer gets one seed that holds
            // the united surfaces.
            ASSERT_EQ(seeds.size(), 1u) << c.what;
            auto const* seed = dynamic_cast<Slice2DSeedGeometry const*>(seeds.front().get());
            ASSERT_NE(seed, nullptr);
            EXPECT_EQ(seed->GetSliceSurfaces().size(), c.surfaces) << c.what;
        }
        // The first layer's regions are not changed by the union.
        EXPECT_EQ(layers.back()->GetSeedGeometries().size(), c.squares.size());
    }
}

TEST(Raftable, NothingToBuildLeavesTheListAlone)
{
    // No raft layers, a negative count read from a document, no layers at all.
    for (int count : {0, -2})
    {
        RaftableFixture f(0, true, false);
        // The import keeps the negative number as it is, so MakeRafts itself has to treat it as no
        // layers.
        xmltest::Imported(f.rafts, "<RaftableParams numberOfLayers=\"" + std::to_string(count) + "\"/>");
        EXPECT_EQ(f.rafts.GetNumberOfLayers(), count);
        TestRaftable rafts(f.rafts, f.params, false, false);
        Raftable::Layers layers{f.FirstLayer({Rectangle(0, 0, 10, 10, 5)})};
        rafts.MakeRafts(layers);
        EXPECT_EQ(layers.size(), 1u);
    }
    // Two layers with hatching on would normally give rafts, so an unchanged list here is due to
    // the input alone.
    RaftableFixture f(2, true, false);
    TestRaftable rafts(f.rafts, f.params, false, false);
    // With no first layer there is neither a region nor a height to start from.
    Raftable::Layers none;
    rafts.MakeRafts(none);
    EXPECT_TRUE(none.empty());
    // A first layer without regions gives no surfaces.
    Raftable::Layers empty{std::make_shared<LayerGeometry>()};
    rafts.MakeRafts(empty);
    EXPECT_EQ(empty.size(), 1u);
    // Neither strategy switched on: no raft-strategy layers for given regions.
    f.hatch.SetDoToolpath(false);
    // The switches are turned off after the Raftable was made, and it honours them because the
    // parameters are read when rafts are built.
    f.offset.SetDoToolpath(false);
    Surface region;
    region.m_outerProfile = Rectangle(0, 0, 10, 10, 5);
    // This form takes the regions directly and returns the raft layers. Unlike the form that takes
    // layers, it has no first layer to clone, so the result is empty.
    EXPECT_TRUE(rafts.MakeRafts({region}, Raftable::Matrix3::Identity(), VectorEnt()).empty());
}
