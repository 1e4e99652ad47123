/*
 * Checks seeds, which pair a surface region with toolpath strategies, and the layers that hold
 * such seeds. Adding a strategy makes its bead paths, unites the area they cover and turns what is
 * left of the region into smaller seeds that can take strategies themselves. Strategies with fixed
 * paths keep the expected coverage easy to work out by hand. The later tests cover copying against
 * sharing, coverage that is computed when read instead of when added, and the order, height and
 * plane of a layer.
 */
#include "Baskel/Strategies/SeedGeometry.h"
#include "Baskel/Strategies/HatchRaftToolpath.h"
#include "Baskel/Strategies/LayerGeometry.h"
#include "Baskel/Strategies/OffsetRaftToolpath.h"
#include "Baskel/Toolpath/TpLayer.h"

#include "Baskel/tests/StrategyFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace strategytest;

namespace
{
// The controller comes first because the parameters are built with it, and members are initialised
// from top to bottom.
struct SeedFixture
{
    TestController controller;
    ToolpathParams params{true, controller};
    BoundaryToolpathParams boundary{true, controller};
};

Surface SeedSquare(double x0, double y0, double x1, double y1)
{
    Surface s;
    s.m_outerProfile = Rectangle(x0, y0, x1, y1);
    return s;
}

// Turns each pair of points into an open profile with two points, that is, one straight bead.
ProfileList Lines(std::initializer_list<std::pair<VectorEnt, VectorEnt>> lines)
{
    ProfileList list;
    for (auto const& [a, b] : lines)
        list.Add(std::make_shared<Profile>(Polyline({a, b})));
    return list;
}

// Rafts that deposit given profiles on any seed, so that they can stand on a planar region.
class FixedHatchRaft : public HatchRaftToolpath
{
public:
    FixedHatchRaft(HatchRaftToolpathParams const& params, ProfileList paths)
        : HatchRaftToolpath(params, false), m_paths(std::move(paths))
    {
    }
    // The seed is ignored. Each call fills the strategy's geometry from a copy, so moving the bead
    // paths leaves m_paths as it was given.
    void MakeBeadPaths(SeedGeometry const&) override { m_toolpathGeometry = m_paths.AllocateCopy(); }
    std::shared_ptr<TpSection> GenerateToolpathInstructions() override { return m_toolpath; }
    std::shared_ptr<Toolpath> Clone() override { return std::make_shared<FixedHatchRaft>(*this); }

private:
    ProfileList m_paths;
};

class FixedOffsetRaft : public OffsetRaftToolpath
{
public:
    FixedOffsetRaft(OffsetRaftToolpathParams const& params, ProfileList paths)
        : OffsetRaftToolpath(params, 0.0, 0.0, false, false), m_paths(std::move(paths))
    {
    }
    void MakeBeadPaths(SeedGeometry const&) override { m_toolpathGeometry = m_paths.AllocateCopy(); }
    std::shared_ptr<Toolpath> Clone() override { return std::make_shared<FixedOffsetRaft>(*this); }
    // The bead paths come from m_paths, so no boundary toolpath is needed to make them.
    std::shared_ptr<BoundaryToolpath> MakeBoundaryToolpath() override { return nullptr; }

private:
    ProfileList m_paths;
};

// Adding the strategy also makes the coverage and the remaining areas, so the returned seed
// already has all three.
std::shared_ptr<Surface2DSeedGeometry> SeedWith(SeedFixture& f, Surface const& region, ProfileList const& paths)
{
    auto seed = std::make_shared<Surface2DSeedGeometry>(region);
    seed->AddToolpathStrategy(std::make_shared<FixedToolpath>(f.params, paths));
    return seed;
}
} // namespace

TEST(SeedGeometry, StrategyWithoutBeadPathsIsRefused)
{
    SeedFixture f;
    Surface2DSeedGeometry seed(SeedSquare(0, 0, 10, 10));
    ASSERT_TRUE(
        seed.AddToolpathStrategy(std::make_shared<FixedToolpath>(f.params, Lines({{{1, 1, 3}, {9, 1, 3}}}))));
    EXPECT_EQ(seed.GetToolpathGeometry().size(), 1u);
    // The region was given without a height; the seed's height follows the bead paths, which lie
    // at z 3.
    EXPECT_DOUBLE_EQ(seed.GetSurfaceZHeight(), 3.0);
    // The base form hands out the cache as it stands.
    EXPECT_EQ(seed.SeedGeometry::GetSomeToolpathGeometry(ToolpathType::fill).size(), 1u);
    // An empty list yields no bead paths, so the strategy is refused and the one added before it
    // stays in place.
    EXPECT_FALSE(seed.AddToolpathStrategy(std::make_shared<FixedToolpath>(f.params, ProfileList())));
    EXPECT_EQ(seed.GetToolpathStrategies().size(), 1u);
    // The caches were emptied all the same.
    EXPECT_TRUE(seed.SeedGeometry::GetSomeToolpathGeometry(ToolpathType::fill).empty());
    // A null strategy is answered with false and not with a failure.
    EXPECT_FALSE(seed.AddToolpathStrategy(nullptr));
}

TEST(SeedGeometry, GeometryOfOneKind)
{
    SeedFixture f;
    // One bead around the square keeps the boundary geometry to a single group.
    f.boundary.SetNumBeads(1);
    Surface2DSeedGeometry seed(SeedSquare(0, 0, 20, 20));
    ASSERT_TRUE(seed.AddToolpathStrategy(std::make_shared<TestBoundaryToolpath>(f.boundary)));
    ASSERT_TRUE(seed.AddToolpathStrategy(
        std::make_shared<FixedToolpath>(f.params, Lines({{{5, 5, 0}, {15, 5, 0}}}))));
    auto const strategies = seed.GetToolpathStrategies();
    auto const boundary = seed.GetSomeToolpathGeometry(ToolpathType::boundary);
    ASSERT_EQ(boundary.size(), 1u);
    // The pointers are equal: the seed hands out the strategy's own list, so a change made through
    // either one is seen by both.
    EXPECT_EQ(boundary[0], strategies[0]->GetToolpathGeometry());
    EXPECT_TRUE(seed.GetSomeToolpathGeometry(ToolpathType::voidFill).empty());
    // Asking without a kind collects the groups of both strategies.
    EXPECT_EQ(seed.GetToolpathGeometry().size(), 2u);
}

TEST(SeedGeometry, GeometryOfTheRaftKinds)
{
    SeedFixture f;
    HatchRaftToolpathParams hatchParams(true, f.controller);
    OffsetRaftToolpathParams offsetParams(true, f.controller);
    // The hatch raft covers a band across the middle; the offset raft stands on one of the two pieces left.
    Surface2DSeedGeometry seed(SeedSquare(0, 0, 10, 10));
    ASSERT_TRUE(seed.AddToolpathStrategy(
        std::make_shared<FixedHatchRaft>(hatchParams, Lines({{{-1, 5, 0}, {11, 5, 0}}}))));
    ASSERT_EQ(seed.GetRemainingSurfaceAreas().size(), 2u);
    // Remaining areas are seeds too, so a strategy can be added to one of them just as to the seed
    // itself.
    auto const area = seed.GetRemainingSurfaceAreas()[0];
    ASSERT_TRUE(area->AddToolpathStrategy(
        std::make_shared<FixedOffsetRaft>(offsetParams, Lines({{{1, 1, 0}, {9, 1, 0}}}))));

    auto const hatch = seed.GetSomeToolpathGeometry(ToolpathType::hatchRaft);
    ASSERT_EQ(hatch.size(), 1u);
    EXPECT_EQ(hatch[0], seed.GetToolpathStrategies()[0]->GetToolpathGeometry());
    // The offset raft was added to the remaining area, yet it is found through the outer seed, so
    // the search goes down into the remaining areas.
    auto const offset = seed.GetSomeToolpathGeometry(ToolpathType::offsetRaft);
    ASSERT_EQ(offset.size(), 1u);
    EXPECT_EQ(offset[0], area->GetToolpathStrategies()[0]->GetToolpathGeometry());
    // Kinds that no strategy in the tree has give an empty result, even though rafts are present.
    for (ToolpathType const none : {ToolpathType::boundary, ToolpathType::voidFill, ToolpathType::rotary,
                                    ToolpathType::exactOverlap})
        EXPECT_TRUE(seed.GetSomeToolpathGeometry(none).empty()) << static_cast<int>(none);
}

TEST(SeedGeometry, CoverageLeavesRemainingAreas)
{
    SeedFixture f;
    // A band across the middle of the square leaves two uncovered pieces.
    auto seed = SeedWith(f, SeedSquare(0, 0, 10, 10), Lines({{{-1, 5, 0}, {11, 5, 0}}}));
    EXPECT_EQ(seed->GetRemainingSurfaceAreas().size(), 2u);
    ProfileList const coverage = seed->GetMaterialCoverage();
    ASSERT_EQ(coverage.Size(), 1);
    // The band lies around y = 5 and is 1.01 wide, so it reaches from about 4.495 to 5.505.
    EXPECT_NEAR(coverage.YMax() - coverage.YMin(), 1.01, 1e-6);

    // A marginal area that covers a piece wholly drops it; one that covers a piece in part keeps it whole.
    Surface2DSeedGeometry marginal(SeedSquare(0, 0, 10, 10));
    ProfileList covered;
    covered.Add(std::make_shared<Profile>(Rectangle(-1, 4, 11, 6)));
    ProfileList margin;
    margin.Add(std::make_shared<Profile>(Rectangle(-1, -1, 11, 4.5)));
    // The covered band from 4 to 6 leaves the pieces 0 to 4 and 6 to 10, each 10 * 4 = 40 in area.
    // The margin reaches from -1 to 4.5 and swallows the lower one.
    marginal.AddCoverage(covered, margin);
    ASSERT_EQ(marginal.GetRemainingSurfaceAreas().size(), 1u);
    EXPECT_NEAR(marginal.GetRemainingSurfaceAreas()[0]->BoundingBoxXYArea(), 40.0, 1e-6);
    margin.RemoveAll();
    margin.Add(std::make_shared<Profile>(Rectangle(-1, 7, 11, 11)));
    // The margin from 7 to 11 leaves 6 to 7 of the upper piece free, so that piece is kept uncut.
    // The lower one is back as well, because each call works the remaining areas out again from
    // the whole region.
    marginal.AddCoverage(covered, margin);
    ASSERT_EQ(marginal.GetRemainingSurfaceAreas().size(), 2u);
    for (auto const& area : marginal.GetRemainingSurfaceAreas())
        EXPECT_NEAR(area->BoundingBoxXYArea(), 40.0, 1e-6);
}

TEST(SeedGeometry, AreasOfTheOuterProfile)
{
    Surface region = SeedSquare(0, 0, 10, 10);
    region.m_innerProfiles.push_back(Rectangle(4, 4, 6, 6));
    Surface2DSeedGeometry seed(region);
    // The hole of 2 by 2 is not taken off, so the area is 100 and not 96.
    EXPECT_NEAR(seed.XYArea(0.001), 100.0, 1e-9);
    EXPECT_NEAR(seed.BoundingBoxXYArea(), 100.0, 1e-9);
    // The profile list does include the hole: one outer and one inner profile.
    EXPECT_EQ(seed.AsProfileList().Size(), 2);
}

TEST(SeedGeometry, SectionsWithSegmentsOnlyAndFreshLists)
{
    SeedFixture f;
    auto seed = SeedWith(f, SeedSquare(0, 0, 10, 10), Lines({{{1, 1, 0}, {9, 1, 0}}, {{1, 3, 0}, {9, 3, 0}}}));
    // A strategy whose section stays without segments.
    class Silent : public FixedToolpath
    {
    public:
        using FixedToolpath::FixedToolpath;
        // Returns the section without adding segments, although the strategy has bead paths and is
        // therefore accepted.
        std::shared_ptr<TpSection> GenerateToolpathInstructions() override { return m_toolpath; }
    };
    seed->AddToolpathStrategy(std::make_shared<Silent>(f.params, Lines({{{1, 8, 0}, {9, 8, 0}}})));
    seed->SetSeedFlag(true);
    auto first = seed->GetToolpath();
    auto second = seed->GetToolpath();
    // Two strategies are present, but the section without segments is left out. The other holds
    // one segment for each of its two lines.
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->Segments().size(), 2u);
    EXPECT_NE(&first, &second);
    // The flag set on the seed is passed on to the strategies it holds.
    EXPECT_TRUE(seed->GetToolpathStrategies()[0]->GetSeedFlag());
}

TEST(SeedGeometry, CopiesCloneAndAssignmentShares)
{
    SeedFixture f;
    auto seed = SeedWith(f, SeedSquare(0, 0, 10, 10), Lines({{{-1, 5, 0}, {11, 5, 0}}}));
    // The copy constructor clones strategies and remaining areas, so the copy can be moved without
    // touching the source.
    Surface2DSeedGeometry copy(*seed);
    ASSERT_EQ(copy.GetToolpathStrategies().size(), 1u);
    EXPECT_NE(copy.GetToolpathStrategies()[0], seed->GetToolpathStrategies()[0]);
    ASSERT_EQ(copy.GetRemainingSurfaceAreas().size(), 2u);
    EXPECT_NE(copy.GetRemainingSurfaceAreas()[0], seed->GetRemainingSurfaceAreas()[0]);
    Surface2DSeedGeometry assigned(Surface{});
    // Assignment takes over the pointers instead. A later move of either seed's bead paths shows
    // in both.
    assigned = *seed;
    EXPECT_EQ(assigned.GetToolpathStrategies()[0], seed->GetToolpathStrategies()[0]);
    EXPECT_EQ(assigned.GetRemainingSurfaceAreas()[0], seed->GetRemainingSurfaceAreas()[0]);
}

namespace
{
// A fill-like strategy whose bead surface a seed may offset only when its coverage is read.
class WaitingToolpath : public FixedToolpath
{
public:
    using FixedToolpath::FixedToolpath;
    // Answering true allows the seed to put off the costly step of offsetting the beads into a
    // covered surface.
    bool BeadSurfaceMayWait() const override { return true; }
    // The clone has to be of this type as well. Otherwise a copied seed would hold a plain
    // FixedToolpath, and the case that copies would no longer exercise the waiting.
    std::shared_ptr<Toolpath> Clone() override { return std::make_shared<WaitingToolpath>(*this); }
};

// What a reader sees of a seed's coverage: its coverage and its remaining areas, their heights included.
std::wstring CoverageText(Surface2DSeedGeometry& seed)
{
    // Reading the coverage is what makes a waiting seed compute it. The text keeps the order of
    // profiles and areas, so two seeds compare equal only if that order agrees too.
    std::wstring text = seed.GetMaterialCoverage().DebugString();
    for (auto const& area : seed.GetRemainingSurfaceAreas())
        text +=
            L"|" + area->AsProfileList().DebugString() + L"@" + std::to_wstring(area->GetSurfaceZHeight());
    return text;
}
} // namespace

TEST(SeedGeometry, CoverageReadLateIsTheCoverageOfTheBeadsAsAdded)
{
    // Whatever happens between adding a strategy and reading the seed's coverage, a coverage made when read
    // is the one made when the strategy was added.
    struct Case
    {
        char const* name;
        std::function<void(Surface2DSeedGeometry&, SeedFixture&)> between;
    };
    // Each case changes something that a late computation could wrongly pick up. When the bead
    // paths move by 3, for instance, the coverage must still lie around y = 5 and not around 8.
    Case const cases[] = {
        {"nothing", [](Surface2DSeedGeometry&, SeedFixture&) {}},
        {"the bead paths move",
         [](Surface2DSeedGeometry& seed, SeedFixture&)
         { seed.GetToolpathStrategies()[0]->GetToolpathGeometry()->Translate(VectorEnt(0, 3, 0)); }},
        {"the seed moves",
         [](Surface2DSeedGeometry& seed, SeedFixture&) { seed.Translate(VectorEnt(0, 0, 2)); }},
        {"more coverage is united",
         [](Surface2DSeedGeometry& seed, SeedFixture&)
         {
             ProfileList more;
             more.Add(std::make_shared<Profile>(Rectangle(2, -1, 3, 11)));
             seed.UpdateMaterialCoverage(more);
         }},
        {"a second strategy is added",
         [](Surface2DSeedGeometry& seed, SeedFixture& f)
         {
             seed.AddToolpathStrategy(
                 std::make_shared<FixedToolpath>(f.params, Lines({{{-1, 8, 0}, {11, 8, 0}}})));
         }},
        {"the seed is copied",
         [](Surface2DSeedGeometry& seed, SeedFixture&)
         {
             // The copy is taken while the coverage may still be waiting, and the bead paths of
             // the source move before the copy is assigned back. The waiting work must therefore
             // travel with the copy.
             Surface2DSeedGeometry const copy(seed);
             seed.GetToolpathStrategies()[0]->GetToolpathGeometry()->Translate(VectorEnt(0, 1, 0));
             seed = copy;
         }},
    };
    for (Case const& c : cases)
    {
        SeedFixture f;
        Surface const region = SeedSquare(0, 0, 10, 10);
        // The first line splits the square. The second ends at x = 4 and so cuts a notch into the
        // lower piece, which makes the shape less regular.
        ProfileList const band = Lines({{{-1, 5, 0}, {11, 5, 0}}, {{-1, 2, 0}, {4, 2, 0}}});
        // Two seeds over the same region get the same beads and the same change; they differ in
        // when the coverage is computed.
        Surface2DSeedGeometry now(region), later(region);
        ASSERT_TRUE(now.AddToolpathStrategy(std::make_shared<FixedToolpath>(f.params, band)));
        ASSERT_TRUE(later.AddToolpathStrategy(std::make_shared<WaitingToolpath>(f.params, band)));
        // Until read, the waiting seed has no areas of its own that hold strategies, as the other one.
        EXPECT_EQ(later.GetToolpath().size(), now.GetToolpath().size()) << c.name;
        EXPECT_EQ(later.GetToolpathGeometry().size(), now.GetToolpathGeometry().size()) << c.name;
        c.between(now, f);
        c.between(later, f);
        std::wstring const expected = CoverageText(now);
        // Makes sure that at least one remaining area is left, so that the comparison below covers
        // areas as well as coverage.
        EXPECT_NE(expected.find(L"|"), std::wstring::npos) << c.name;
        EXPECT_EQ(CoverageText(later), expected) << c.name;
    }
}

TEST(LayerGeometry, PlacingSeedGeometries)
{
    SeedFixture f;
    auto make = [&] { return SeedWith(f, SeedSquare(0, 0, 10, 10), Lines({{{1, 1, 0}, {9, 1, 0}}})); };
    auto a = make(), b = make(), c = make(), x = make(), y = make();
    // This seed has no strategy and so no bead paths, which is why the layer refuses it, just as
    // it refuses null.
    auto empty = std::make_shared<Surface2DSeedGeometry>(SeedSquare(0, 0, 1, 1));

    LayerGeometry layer;
    layer.AddSeedGeometry(empty);
    layer.AddSeedGeometry(nullptr);
    EXPECT_TRUE(layer.GetSeedGeometries().empty());
    // The starting order is c, x, b, a.
    for (auto const& seed : {c, x, b, a})
        layer.AddSeedGeometry(seed);
    // Placing a seed that is already in the list moves it. The order goes from c, x, b, a to a, c,
    // x, b and then to a, b, c, x, where c already stands at 2.
    layer.PlaceGeometryInPosition(a, 0);
    layer.PlaceGeometryInPosition(b, 1);
    layer.PlaceGeometryInPosition(c, 2);
    layer.PlaceGeometryInPosition(empty, 0);
    EXPECT_EQ(layer.GetSeedGeometries(), (LayerGeometry::SeedGeometries{a, b, c, x}));
    // A new one is inserted without removing anything; a position beyond the list appends.
    layer.PlaceGeometryInPosition(y, 1);
    EXPECT_EQ(layer.GetSeedGeometries(), (LayerGeometry::SeedGeometries{a, y, b, c, x}));
    // The seed is taken out of its old place first and then appended, so it does not appear twice.
    layer.PlaceGeometryInPosition(a, 99);
    EXPECT_EQ(layer.GetSeedGeometries(), (LayerGeometry::SeedGeometries{y, b, c, x, a}));
    // A negative position counts as the front.
    layer.PlaceGeometryInPosition(a, -3);
    EXPECT_EQ(layer.GetSeedGeometries(), (LayerGeometry::SeedGeometries{a, y, b, c, x}));
    layer.ReverseOrderOfGeometry();
    EXPECT_EQ(layer.GetSeedGeometries().front(), x);
}

TEST(LayerGeometry, HeightPlaneAndOrigin)
{
    SeedFixture f;
    auto seed = SeedWith(f, SeedSquare(0, 0, 10, 10), Lines({{{1, 1, 2}, {9, 1, 2}}}));
    LayerGeometry layer;
    layer.AddSeedGeometry(seed);
    // With false the height is noted for the layer alone, while true also moves the seeds by the
    // difference.
    layer.SetZHeight(2.0, false);
    // A change of 5e-9 is too small to count, so neither the layer nor the seed moves.
    layer.SetZHeight(2.0 + 5e-9, true);
    EXPECT_DOUBLE_EQ(layer.GetZHeight(), 2.0);
    EXPECT_DOUBLE_EQ(seed->GetSurfaceZHeight(), 2.0);
    layer.SetZHeight(3.0, true);
    EXPECT_DOUBLE_EQ(seed->GetSurfaceZHeight(), 3.0);
    EXPECT_NEAR(seed->GetToolpathGeometry()[0]->GetAt(0)->StartPt().z, 3.0, 1e-12);
    // The layer now says 4 while its seed stays at 3, so the two heights can differ after a call
    // with false.
    layer.SetZHeight(4.0, false);
    EXPECT_DOUBLE_EQ(seed->GetSurfaceZHeight(), 3.0);

    // A shift of the origin by 5e-6 is ignored, while one of 2e-5 is taken over exactly.
    layer.SetSlicePlaneOrigin(VectorEnt(5e-6, 0, 0));
    EXPECT_EQ(layer.GetSlicePlaneOrigin().x, 0.0);
    layer.SetSlicePlaneOrigin(VectorEnt(2e-5, 0, 0));
    EXPECT_EQ(layer.GetSlicePlaneOrigin().x, 2e-5);
    layer.TranslateSeedGeometry(VectorEnt(0, 0, 5e-9));
    EXPECT_DOUBLE_EQ(seed->GetSurfaceZHeight(), 3.0);

    LayerGeometry empty;
    auto m = LayerGeometry::Matrix3::Identity();
    m(0, 1) = 1.0;
    empty.SetSlicePlane(m);
    empty.SetZHeight(7.0, false);
    // A layer without seeds still yields an instruction layer, which has no sections but carries
    // the height and the build plane.
    auto instructions = empty.GetToolpathInstructions(0);
    EXPECT_TRUE(instructions->Sections().empty());
    EXPECT_DOUBLE_EQ(instructions->zHeight, 7.0);
    EXPECT_EQ(instructions->buildPlane(0, 1), 1.0);
}

TEST(LayerGeometry, CloneCopiesSeedGeometries)
{
    SeedFixture f;
    LayerGeometry layer;
    layer.AddSeedGeometry(SeedWith(f, SeedSquare(0, 0, 10, 10), Lines({{{1, 1, 0}, {9, 1, 0}}})));
    // The copy constructor shares the seeds, so moving them through one layer moves them in the
    // other. Clone is the way to an independent layer, the opposite of how copying a seed behaves.
    LayerGeometry shared(layer);
    LayerGeometry clone = layer.Clone();
    EXPECT_EQ(shared.GetSeedGeometries()[0], layer.GetSeedGeometries()[0]);
    EXPECT_NE(clone.GetSeedGeometries()[0], layer.GetSeedGeometries()[0]);
    // The cloned seed brings its bead paths along, so they need not be made again.
    EXPECT_EQ(clone.GetToolpathGeometry().size(), 1u);
}
