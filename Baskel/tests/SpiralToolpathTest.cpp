/*
 * Drives the spiral strategy stage by stage and then as a whole. The stage tests call the steps by
 * hand in their working order: nested passes are grouped into chains, lines are divided,
 * neighbouring passes are trimmed at a pair of close points, and the trimmed passes are linked
 * into one path. Trimming leaves its cut points in the spiral object, and the layer tests hand
 * them to the next layer's spiral through SeamAvoidanceLayerData before it makes its paths. The
 * expected numbers rest on the fixture's bead width of 1, which gives a step of 0.5 between passes
 * and a link limit of 0.625.
 */
#include "Baskel/Strategies/SpiralToolpath.h"

#include "Baskel/Strategies/SeedGeometry.h"
#include "Baskel/Strategies/TpLineEntity.h"

#include "Baskel/tests/StrategyFixtures.h"
#include "Baskel/tests/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace strategytest;
using xmltest::Exported;
using xmltest::Imported;

namespace
{
// Adds just enough to create and copy the strategy in a test. The inherited constructors keep the
// base's argument list, so Make passes its values straight through.
class TestSpiralToolpath : public SpiralToolpath
{
public:
    using SpiralToolpath::SpiralToolpath;
    std::shared_ptr<TpSection> GenerateToolpathInstructions() override { return m_toolpath; }
    std::shared_ptr<Toolpath> Clone() override { return std::make_shared<TestSpiralToolpath>(*this); }
};

// A spiral parameter set whose overlap a deriving set may place at a whole bead width.
class WholeOverlapSpiralParams : public SpiralToolpathParams
{
public:
    using SpiralToolpathParams::SpiralToolpathParams;
    // Writes the inherited field directly. At a ratio of 1 the step between passes, bead width
    // times one minus the ratio, comes to 0.
    void SetWholeOverlap() { overlapRatio = 1.0; }
};

struct SpiralFixture
{
    // Has to stay the first member: members are built in declaration order, and both parameter
    // sets below take the controller in their initialisers.
    TestController controller;
    BoundaryToolpathParams boundaryParams{true, controller};
    SpiralToolpathParams spiralParams{true, controller};

    explicit SpiralFixture(int beads = 3)
    {
        // The bead count sits in the boundary set and the switch that turns the spiral on in the
        // spiral set, so a test that wants no spiral has to switch it off again before calling
        // Make.
        boundaryParams.SetNumBeads(beads);
        spiralParams.SetDoToolpath(true);
    }

    // Builds a new spiral from the parameter sets as they stand, so tests adjust them first. The
    // seam offset is the distance that new cuts try to keep from earlier ones; the tests vary it
    // between 2 and 8.
    std::shared_ptr<TestSpiralToolpath> Make(double seamOffset = 3.0, bool reverseOrder = false,
                                             bool reverseDirection = false)
    {
        return std::make_shared<TestSpiralToolpath>(std::make_shared<TestBoundaryToolpath>(boundaryParams),
                                                    spiralParams, ToolpathType::boundary, 0.001, 1e-5, false,
                                                    seamOffset, reverseOrder, reverseDirection, 0.0);
    }
};

// The square has its lower left corner at the origin, so inset and corner distances in the tests
// can be read straight off the coordinates.
Surface SquareRegion(double side, double z = 0.0)
{
    ProfileList profiles;
    profiles.Add(std::make_shared<Profile>(Rectangle(0, 0, side, side, z)));
    return GetFirstSurfaceFromProfiles(profiles, false);
}

// Lists pass numbers in order of travel, one entry for each unbroken stretch. Entities of kind 1
// numbered 1, 1, 2, 2, 3 give {1, 2, 3}, and a path that came back to pass 1 later would show a
// second 1. Links have kind 0 and are skipped, so they neither add an entry nor split a stretch.
std::vector<int64_t> PassNumbers(Profile const& p)
{
    std::vector<int64_t> numbers;
    for (auto const& e : p.Entities())
    {
        auto const line = std::dynamic_pointer_cast<TpLineEntity>(e);
        if (line && line->Kind() == 1 && (numbers.empty() || numbers.back() != line->PassNumber()))
            numbers.push_back(line->PassNumber());
    }
    return numbers;
}

// Counts entities of kind 0. The condition is a bool added to an int, so an entity that is no
// TpLineEntity adds 0.
int LinkCount(Profile const& p)
{
    int links = 0;
    for (auto const& e : p.Entities())
    {
        auto const line = std::dynamic_pointer_cast<TpLineEntity>(e);
        links += line && line->Kind() == 0;
    }
    return links;
}

// Compares squared distances, so the limit of 1e-10 allows a gap of 1e-5 between one end and the
// next start. Counting from 1 lets an empty or single-entity profile pass without a size
// underflow. The gap between the last end and the first start is not looked at, so an open path
// counts as continuous.
bool IsContinuous(Profile const& p)
{
    for (size_t k = 1; k < p.Entities().size(); ++k)
    {
        if (p.Entities()[k]->StartPt().DistanceSquared(p.Entities()[k - 1]->EndPt()) > 1e-10)
            return false;
    }
    return true;
}

// Gives a node that stands alone; Adopt has to hang it into a tree before the chain search can
// reach it from its parent.
std::shared_ptr<PathNode> Node(Profile const& p)
{
    auto node = std::make_shared<PathNode>(p.ToClipperPath());
    node->XYArea();
    return node;
}

// A run of passes, innermost first, divided as the spiral divides them (cut points are sought from entity
// starts) and numbered from the outermost.
ProfileList DividedPasses(SpiralToolpath& spiral, std::vector<Profile> const& passes)
{
    // Works on clones, because BreakDownLines changes the list it is given and the caller's passes
    // are const.
    ProfileList plain;
    for (Profile const& p : passes)
        plain.Add(p.Clone());
    spiral.BreakDownLines(&plain);
    ProfileList run;
    // Size minus index turns the innermost-first order into numbers from the outside: three passes
    // at indices 0, 1 and 2 are numbered 3, 2 and 1.
    for (int64_t k = 0; k < plain.Size(); ++k)
        run.Add(std::make_shared<Profile>(
            ConvertToTpLineEntities(*plain[k], static_cast<int>(plain.Size() - k))));
    return run;
}

// Sets both directions of the link, so the tree can be walked down from the parent and up from the
// child. The children keep the order of the calls.
void Adopt(std::shared_ptr<PathNode> const& parent, std::shared_ptr<PathNode> const& child)
{
    parent->m_children.push_back(child);
    child->m_parent = parent;
}
} // namespace

TEST(SpiralToolpathParams, DefaultsDirectionAndXml)
{
    TestController controller;
    SpiralToolpathParams params(true, controller);
    EXPECT_FALSE(params.DoToolpath());
    std::string const fresh = Exported(params);
    EXPECT_NE(
        fresh.find("<SpiralToolpathParams makePassesInsideOut=\"false\" makePassesSameDirection=\"false\" "
                   "direction=\"clockwise\">"),
        std::string::npos)
        << fresh;
    EXPECT_NE(fresh.find("doToolpath=\"false\""), std::string::npos);

    // The direction goes to CounterClockwise before each try, so the Clockwise result must come
    // from the second call and cannot be the default left in place.
    for (auto d : {ProfileDirection::Open, ProfileDirection::Undetermined})
    {
        params.SetDirection(ProfileDirection::CounterClockwise);
        params.SetDirection(d);
        EXPECT_EQ(params.Direction(), ProfileDirection::Clockwise);
    }

    // The rows run in order on one parameter set, so each starts from the value the row before it
    // left. The last row expects Clockwise because the third row set it. Letter case does not
    // matter, and text after a recognised word is ignored.
    struct Case
    {
        char const* text;
        ProfileDirection expected;
    } const cases[] = {
        {"COUNTERCLOCKWISE", ProfileDirection::CounterClockwise},
        {"counterClockwiseAndMore", ProfileDirection::CounterClockwise},
        {"Clockwise", ProfileDirection::Clockwise},
        {"anticlockwise", ProfileDirection::Clockwise}, // unchanged from the value before
    };
    params.SetDirection(ProfileDirection::CounterClockwise);
    for (auto const& c : cases)
    {
        Imported(params, std::string("<SpiralToolpathParams direction=\"") + c.text + "\"/>");
        EXPECT_EQ(params.Direction(), c.expected) << c.text;
    }

    // Another parent's set is not read.
    Imported(params, "<SpiralToolpathParams_Fill makePassesInsideOut=\"true\"/>", L"_Boundary");
    EXPECT_FALSE(params.makePassesInsideOut);

    // Each value set here differs from what a fresh set exports or is expected to hold, so one
    // lost on the way out or in shows up in the target.
    SpiralToolpathParams source(true, controller);
    source.makePassesInsideOut = true;
    source.makePassesSameDirection = true;
    source.SetDirection(ProfileDirection::CounterClockwise);
    source.SetDoToolpath(true);
    // With true as the second argument, 0.25 is taken as the ratio itself and reads back as 0.25.
    source.SetOverlapPercent(0.25, true);
    SpiralToolpathParams target(true, controller);
    Imported(target, Exported(source, L"_Boundary"), L"_Boundary");
    EXPECT_TRUE(target.makePassesInsideOut);
    EXPECT_TRUE(target.makePassesSameDirection);
    EXPECT_EQ(target.Direction(), ProfileDirection::CounterClockwise);
    EXPECT_TRUE(target.DoToolpath());
    EXPECT_DOUBLE_EQ(target.OverlapRatio(), 0.25);
}

TEST(SpiralStartPoints, PairHashIsFixedAndOrdered)
{
    SpiralToolpath::pair_hash const hash;
    SpiralToolpath::PointPair const pair({1, 2, 3}, {4, 5, 6});
    // The values are pinned, so a change to the mixing shows here. Swapping the two points gives
    // another hash, because a tried pair is ordered: the point on the searched profile comes
    // first.
    EXPECT_EQ(static_cast<uint64_t>(hash(pair)), 0x4738121f36d64a81ull);
    EXPECT_EQ(static_cast<uint64_t>(hash({pair.second, pair.first})), 0xde3ef650a64041f1ull);
}

TEST(SpiralStartPoints, ClosestPointSkipsTriedPairs)
{
    SpiralFixture f;
    auto const spiral = f.Make();
    SpiralToolpath::TriedPairs tried;
    int64_t index = 0;
    double d2 = 0.0;

    // An empty profile yields the origin, which could also be a real point. Only the index of -1
    // and the largest double tell the caller that nothing was found.
    VectorEnt const none = spiral->ClosestPoint(tried, Profile(), {1, 1, 0}, index, d2);
    EXPECT_EQ(none, VectorEnt(0, 0, 0));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(d2, std::numeric_limits<double>::max());

    // (0, 5) is as near to both lines: the first wins until its pair is tried.
    Profile two = Polyline({{-5, 0, 0}, {-1, 0, 0}});
    two.Add(std::make_shared<LineEnt>(VectorEnt(1, 0, 0), VectorEnt(5, 0, 0), 6, 1111));
    VectorEnt const from(0, 5, 0);
    VectorEnt const first = spiral->ClosestPoint(tried, two, from, index, d2);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(first, VectorEnt(-1, 0, 0));
    // The squared distance from (0, 5) to (-1, 0) is 1 + 25 = 26, and (1, 0) gives the same, so
    // only the order of the lines decides.
    EXPECT_DOUBLE_EQ(d2, 26.0);
    // The candidate goes first and the point searched from second. In the other order the pair
    // would not match and the same point would be found again.
    tried.insert({first, from});
    EXPECT_EQ(spiral->ClosestPoint(tried, two, from, index, d2), VectorEnt(1, 0, 0));
    EXPECT_EQ(index, 1);

    // Every candidate tried: the unset point twice.
    Profile const single = Polyline({{0, 1, 0}, {0, 2, 0}});
    VectorEnt onA, onB;
    // The pair tried above holds (0, 5, 0) as its second point, so it does not rule out (-1, 0, 0)
    // together with (0, 1, 0).
    spiral->FindClosestPoints(tried, two, single, onA, onB, 0.0);
    EXPECT_EQ(onA, VectorEnt(-1, 0, 0));
    EXPECT_EQ(onB, VectorEnt(0, 1, 0));
    for (VectorEnt const& candidate : {VectorEnt(-1, 0, 0), VectorEnt(1, 0, 0)})
        tried.insert({candidate, VectorEnt(0, 1, 0)});
    spiral->FindClosestPoints(tried, two, single, onA, onB, 0.0);
    // Callers recognise the failed search by g_maxVector, since this function returns no index.
    EXPECT_EQ(onA.x, g_maxVector.x);
    EXPECT_EQ(onB.x, g_maxVector.x);
}

TEST(SpiralStartPoints, PassKeepsAwayFromThePreviousCuts)
{
    SpiralFixture f;
    auto const spiral = f.Make(8.0);
    Profile square = Rectangle(0, 0, 20, 20);
    double offset = 8.0;
    // Without earlier cuts there is nothing to keep away from, so the pass stays whole and closed.
    EXPECT_TRUE(spiral->OtherStartPointsPossible({}, square, offset));
    EXPECT_TRUE(square.IsClosed(1e-5));

    // Everything within 3 of the lower left corner goes; the rest stays, no longer closed.
    offset = 3.0;
    ASSERT_TRUE(spiral->OtherStartPointsPossible({{0, 0, 0}}, square, offset));
    EXPECT_DOUBLE_EQ(offset, 3.0);
    EXPECT_FALSE(square.IsClosed(1e-5));
    for (auto const& e : square.Entities())
        EXPECT_GE(e->StartPt().Distance({0, 0, 0}), 3.0);
    // The corner cut takes 3.001 from each of the two sides that meet there, leaving 80 - 6.002 =
    // 73.998.
    EXPECT_NEAR(square.GetLength(), 80.0 - 2 * 3.001, 1e-3);

    // A pass within 2 of the cut: 8 -> 4 -> 2, and 2 / 2 is not above the bead width.
    Profile small = Rectangle(-1, -1, 1, 1);
    offset = 8.0;
    EXPECT_FALSE(spiral->OtherStartPointsPossible({{0, 0, 0}}, small, offset));
    EXPECT_DOUBLE_EQ(offset, 2.0);
    EXPECT_EQ(spiral->GetPassOffsetDistance(Rectangle(-1, -1, 1, 1), {{0, 0, 0}}), 2.0);
    // The corners of this square lie about 4.24 from the cut. A radius of 8 covers them and 4 does
    // not, so one halving is enough.
    EXPECT_EQ(spiral->GetPassOffsetDistance(Rectangle(-3, -3, 3, 3), {{0, 0, 0}}), 4.0);
}

TEST(SpiralPassChains, NestedPassesFormChains)
{
    SpiralFixture f;
    auto const spiral = f.Make();
    // Step 0.5, link limit 0.625.
    auto outer = Node(Rectangle(0, 0, 20, 20));
    auto middle = Node(Rectangle(0.5, 0.5, 19.5, 19.5));
    auto inner = Node(Rectangle(1, 1, 19, 19));
    Adopt(outer, middle);
    Adopt(middle, inner);
    SpiralToolpath::Chains chains = spiral->GetSpiralPaths(PathTree{outer});
    ASSERT_EQ(chains.size(), 1u);
    // A chain runs from the innermost pass outwards, though the search starts at the outermost
    // node. The trimming tests build their runs in the same order.
    EXPECT_EQ(chains[0], (SpiralToolpath::Chain{inner, middle, outer}));

    // Two islands: the near one continues the pass's chain, the far one (3 steps away) is a chain of its own.
    auto pass = Node(Rectangle(0, 0, 20, 10));
    auto near = Node(Rectangle(0.5, 0.5, 9, 9.5));
    auto far = Node(Rectangle(11.5, 1.5, 18.5, 8.5));
    Adopt(pass, near);
    Adopt(pass, far);
    chains = spiral->GetSpiralPaths(PathTree{pass});
    ASSERT_EQ(chains.size(), 2u);
    EXPECT_EQ(chains[0], (SpiralToolpath::Chain{near, pass}));
    EXPECT_EQ(chains[1], (SpiralToolpath::Chain{far}));

    // Equally long chains: the larger innermost pass wins, the first of equal ones.
    auto both = Node(Rectangle(0, 0, 20, 10));
    // Both islands lie 0.5 inside the pass, so either could continue its chain. Their areas are
    // 9.25 x 9 = 83.25 and 9.4 x 9 = 84.6. The smaller is adopted first, so child order alone
    // would give the wrong winner.
    auto small = Node(Rectangle(10.25, 0.5, 19.5, 9.5));
    auto large = Node(Rectangle(0.5, 0.5, 9.9, 9.5));
    Adopt(both, small);
    Adopt(both, large);
    chains = spiral->GetSpiralPaths(PathTree{both});
    ASSERT_EQ(chains.size(), 2u);
    EXPECT_EQ(chains[0].front(), large);

    int64_t ia = 0, ib = 0;
    VectorEnt pa, pb;
    double d2 = 0.0;
    // Empty profiles are reported as in ClosestPoint: index -1 and the largest double, which a
    // caller must test before using the points.
    FindNearestPointsBetween(Profile(), Profile(), ia, ib, pa, pb, d2);
    EXPECT_EQ(ia, -1);
    EXPECT_EQ(ib, -1);
    EXPECT_EQ(d2, std::numeric_limits<double>::max());
}

TEST(SpiralTrimming, TwoConcentricPassesLinkInsideOut)
{
    SpiralFixture f;
    auto const spiral = f.Make();
    ProfileList run = DividedPasses(*spiral, {Rectangle(1, 1, 9, 9), Rectangle(0.5, 0.5, 9.5, 9.5)});
    // The 7 is no valid index in a run of two, so finding it again shows that i is left alone when
    // no direction changes. The second index ends on the last pass, 1.
    int64_t i = 7, j = 0;
    EXPECT_FALSE(SpiralToolpath::DirectionChanges(run, i, j));
    EXPECT_EQ(i, 7);
    EXPECT_EQ(j, 1);

    // Trimming replaces the pointer in the run instead of changing the old profile, so whoever
    // still holds the old pointer keeps the untrimmed pass. An empty return means that the run was
    // not split.
    std::shared_ptr<Profile> const before = run[0];
    EXPECT_TRUE(spiral->TrimProfilesForSpiral(run, true, false, ProfileDirection::Clockwise).empty());
    EXPECT_NE(run[0], before) << "the run takes the prepared copy";
    ASSERT_EQ(spiral->GetCurrentStartPoints().size(), 1u);
    ASSERT_EQ(spiral->GetCurrentOuterPoints().size(), 1u);
    // Two passes need one link, hence one pair. Its points lie on neighbouring passes, so they are
    // one step of 0.5 apart.
    auto const [a, b] = spiral->GetCurrentStartPoints()[0];
    EXPECT_NEAR(a.Distance(b), 0.5, 1e-6);
    // Trimmed by one bead width less the start/stop overlap: 0.5 off each pass.
    EXPECT_NEAR(run[0]->GetLength(), 32.0 - 0.5, 1e-6);
    EXPECT_NEAR(run[1]->GetLength(), 36.0 - 0.5, 1e-6);

    Profile const spiralPath = spiral->LinkProfilesForSpiral(run);
    EXPECT_EQ(LinkCount(spiralPath), 1);
    EXPECT_TRUE(IsContinuous(spiralPath));
    // The link is a single entity of its own; the passes keep their entity counts.
    EXPECT_EQ(spiralPath.Size(), run[0]->Size() + run[1]->Size() + 1);

    EXPECT_EQ(spiral->LinkProfilesForSpiral(ProfileList()).Size(), 0);
    ProfileList one;
    // A run of one pass has no neighbour to link to, so no link entity is added.
    one.Add(run[0]);
    EXPECT_EQ(spiral->LinkProfilesForSpiral(one).Size(), run[0]->Size());
}

TEST(SpiralTrimming, PassesTooFarApartAreSplit)
{
    SpiralFixture f;
    auto const spiral = f.Make();
    ProfileList run = DividedPasses(
        *spiral, {Rectangle(3, 3, 7, 7), Rectangle(2.5, 2.5, 7.5, 7.5), Rectangle(0, 0, 10, 10)});
    std::vector<ProfileList> const parts =
        spiral->TrimProfilesForSpiral(run, true, false, ProfileDirection::Clockwise);
    // The outermost pass lies 2.5 away, so every pair fails there and each pass goes on as a part of its own.
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].Size(), 1);
    EXPECT_EQ(parts[1].Size(), 1);
    EXPECT_EQ(parts[2].Size(), 1);
    // The inner two passes are only 0.5 apart and would link by themselves, yet no cut is kept
    // once the run is split. The parts therefore start without stale cut points.
    EXPECT_TRUE(spiral->GetCurrentStartPoints().empty());
}

TEST(SpiralTrimming, SinglePassStartMovesAwayFromThePreviousCutAndEnds)
{
    SpiralFixture f;
    auto const spiral = f.Make(2.0);
    ProfileList run;
    run.Add(std::make_shared<Profile>(ConvertToTpLineEntities(Rectangle(0, 0, 10, 10), 1)));
    // The previous cut lies on a corner of the pass, so the start has to move along the square
    // until it is the seam offset of 2 away.
    spiral->SetUpSinglePassSpiral(run, {{VectorEnt(0, 0, 0), VectorEnt(0, 0, 0)}});
    ASSERT_EQ(spiral->GetCurrentStartPoints().size(), 1u);
    VectorEnt const s = spiral->GetCurrentStartPoints()[0].first;
    EXPECT_NEAR(s.Distance({0, 0, 0}), 2.0, 1e-6);
    EXPECT_LT(run[0]->GetLength(), 40.0) << "the start/stop overlap shortens the pass";

    // An open pass does not move: its start keeps meeting the previous cut exactly, and the setup still ends.
    ProfileList open;
    open.Add(std::make_shared<Profile>(ConvertToTpLineEntities(Polyline({{0, 0, 0}, {10, 0, 0}}), 1)));
    spiral->SetUpSinglePassSpiral(open, {{VectorEnt(0, 0, 0), VectorEnt(5, 0, 0)}});
    // Reads the newest entry, as this spiral has already been set up once for the closed pass.
    EXPECT_EQ(spiral->GetCurrentStartPoints().back().first, VectorEnt(0, 0, 0));
}

TEST(SpiralToolpath, ThreeConcentricPassesBecomeOneSpiral)
{
    for (bool insideOut : {false, true})
    {
        SpiralFixture f;
        f.spiralParams.makePassesInsideOut = insideOut;
        auto const spiral = f.Make();
        Surface2DSeedGeometry seed(SquareRegion(20));
        spiral->MakeBeadPaths(seed);
        auto const geometry = spiral->GetToolpathGeometry();
        ASSERT_EQ(geometry->Size(), 1) << insideOut;
        Profile const& path = *(*geometry)[0];
        // The same list is expected both ways, so the numbers follow the order of travel and not
        // the place of the pass: 1 is the outermost pass outside in and the innermost inside out.
        EXPECT_EQ(PassNumbers(path), (std::vector<int64_t>{1, 2, 3}));
        EXPECT_EQ(LinkCount(path), 2);
        EXPECT_TRUE(IsContinuous(path));
        // Outside in starts on the outermost pass, 0.5 inside the region; inside out on the innermost, 1.5.
        VectorEnt const start = path.StartPt();
        // The smallest distance to the four sides gives the inset whichever side the start lies
        // on. The third pass sits at 0.5 + 2 x 0.5 = 1.5.
        double const inset = std::min({start.x, start.y, 20 - start.x, 20 - start.y});
        EXPECT_NEAR(inset, insideOut ? 1.5 : 0.5, 1e-6);
        EXPECT_EQ(spiral->GetPassRecords().size(), 3u);
    }
}

TEST(SpiralToolpath, SeamsOfTheNextLayerKeepAwayFromTheLayerBelow)
{
    SpiralFixture f;
    SpiralData::SeamAvoidanceLayerData seams;
    std::vector<SpiralToolpath::PointPairs> cuts;
    for (double z : {0.0, 1.0, 2.0})
    {
        auto const spiral = f.Make(3.0);
        // The earlier cuts have to be set before MakeBeadPaths, which chooses the new ones. On the
        // first layer both lists are still empty.
        spiral->SetPreviousStartPoints(seams.m_pairs);
        spiral->SetPreviousOuterPoints(seams.m_points);
        Surface2DSeedGeometry seed(SquareRegion(20, z));
        spiral->MakeBeadPaths(seed);
        ASSERT_EQ(spiral->GetToolpathGeometry()->Size(), 1);
        EXPECT_NEAR(spiral->GetToolpathGeometry()->GetAt(0)->StartPt().z, z, 1e-12);
        cuts.push_back(spiral->GetCurrentStartPoints());
        ASSERT_EQ(cuts.back().size(), 1u);
        seams.AddLayer(spiral->GetCurrentStartPoints(), spiral->GetCurrentOuterPoints());
    }
    for (size_t layer = 1; layer < cuts.size(); ++layer)
    {
        VectorEnt a = cuts[layer][0].first, below = cuts[layer - 1][0].first;
        // Heights are levelled so that the distance is measured in plan. With the layers 1 apart,
        // cuts only 2.9 apart in plan would otherwise measure about 3.07 and pass.
        a.z = below.z = 0.0;
        EXPECT_GE(a.Distance(below), 3.0 - 1e-6) << layer;
    }
}

TEST(SpiralToolpath, NothingIsMadeWhereTheSpiralCannotRun)
{
    {
        SpiralFixture f;
        f.spiralParams.SetDoToolpath(false);
        auto const spiral = f.Make();
        Surface2DSeedGeometry seed(SquareRegion(20));
        spiral->MakeBeadPaths(seed);
        // The geometry list exists even when nothing is made, so it can be asked for its size.
        EXPECT_EQ(spiral->GetToolpathGeometry()->Size(), 0);
    }
    {
        // Area 0.81 against a bead width of 1.
        SpiralFixture f;
        auto const spiral = f.Make();
        Surface2DSeedGeometry seed(SquareRegion(0.9));
        spiral->MakeBeadPaths(seed);
        EXPECT_EQ(spiral->GetToolpathGeometry()->Size(), 0);
    }
    {
        // A whole-bead overlap leaves no step between the passes: neither division nor spiral.
        TestController controller;
        BoundaryToolpathParams boundary(true, controller);
        // Built by hand, because the fixture's parameter set has no SetWholeOverlap.
        WholeOverlapSpiralParams params(true, controller);
        params.SetDoToolpath(true);
        params.SetWholeOverlap();
        TestSpiralToolpath spiral(std::make_shared<TestBoundaryToolpath>(boundary), params,
                                  ToolpathType::boundary, 0.001, 1e-5, false, 3.0, false, false, 0.0);
        ProfileList lines;
        // With the fixture's limit of 0.625 this line would be cut into floor(30 / 0.625) = 48
        // pieces. Here the limit shrinks to 0 along with the step, so there is no piece length to
        // divide by and the line stays whole.
        lines.Add(std::make_shared<Profile>(Polyline({{0, 0, 0}, {30, 0, 0}})));
        spiral.BreakDownLines(&lines);
        EXPECT_EQ(lines[0]->Size(), 1);
        Surface2DSeedGeometry seed(SquareRegion(20));
        spiral.MakeBeadPaths(seed);
        EXPECT_EQ(spiral.GetToolpathGeometry()->Size(), 0);
    }
}

TEST(SpiralToolpath, BreakDownLinesAndSeamData)
{
    SpiralFixture f;
    auto const spiral = f.Make();
    ProfileList lines;
    lines.Add(std::make_shared<Profile>(Polyline({{0, 0, 0}, {3, 0, 0}, {4, 0, 0}})));
    spiral->BreakDownLines(&lines);
    // floor(3 / 0.625) = 4 pieces of the long line; the short one stays.
    ASSERT_EQ(lines[0]->Size(), 5);
    // Rounding the count down makes the pieces longer than the limit: 3 / 4 = 0.75. The line of
    // length 1 gives floor(1 / 0.625) = 1 and so is not divided.
    EXPECT_NEAR(lines[0]->Entities()[0]->Length(), 0.75, 1e-12);
    EXPECT_EQ(lines[0]->Entities()[4]->StartPt(), VectorEnt(3, 0, 0));

    SpiralData::SeamAvoidanceLayerData data;
    for (int layer = 0; layer < 5; ++layer)
    {
        double const z = layer;
        data.AddLayer(
            {{VectorEnt(layer, 0, z), VectorEnt(layer, 1, z)}, {VectorEnt(layer, 2, z), VectorEnt(0, 0, z)}},
            {VectorEnt(layer, 0, z)});
    }
    // Of the five layers only the last three, at heights 2, 3 and 4, are kept. The pairs lie in
    // one flat list, and the counts tell how many of them belong to each layer.
    EXPECT_EQ(data.m_pairCounts, (std::vector<int64_t>{2, 2, 2}));
    ASSERT_EQ(data.m_pairs.size(), 6u);
    EXPECT_DOUBLE_EQ(data.m_pairs.front().first.z, 2.0);
    ASSERT_EQ(data.m_points.size(), 3u);
    EXPECT_DOUBLE_EQ(data.m_points.front().z, 2.0);
    // A second spiral at the same height joins its layer.
    data.AddLayer({{VectorEnt(9, 9, 4), VectorEnt(9, 8, 4)}}, {});
    // The count of the top layer grows from 2 to 3. As a layer of its own, the new pair would have
    // pushed out the one at height 2.
    EXPECT_EQ(data.m_pairCounts.back(), 3);
}
