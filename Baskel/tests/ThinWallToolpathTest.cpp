#include "Baskel/Strategies/ThinWall/ThinWallToolpath.h"

#include "Baskel/Strategies/SeedGeometry.h"
#include "Baskel/Strategies/ThinWall/ThinWallGraph.h"
#include "Baskel/Strategies/TpLineEntity.h"
#include "Baskel/Toolpath/TpSection.h"
#include "Baskel/tests/StrategyFixtures.h"
#include "Baskel/tests/StrategyTestSupport.h"
#include "Tivu/TivuDebugger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using strategytest::Polyline;
using strategytest::Rectangle;
using strategytest::TestController;

namespace
{
// A concrete thin-wall strategy, as the large-format library makes one.
class TestThinWallToolpath : public ThinWallToolpath
{
public:
    using ThinWallToolpath::ThinWallToolpath;
    TestThinWallToolpath(TestThinWallToolpath const&) = default;
    std::shared_ptr<Toolpath> Clone() override { return std::make_shared<TestThinWallToolpath>(*this); }
};

Surface ThinWallRegion(Profile outer)
{
    ProfileList profiles;
    profiles.Add(std::make_shared<Profile>(std::move(outer)));
    return GetFirstSurfaceFromProfiles(profiles, false);
}

struct ThinWallFixture
{
    TestController controller;
    ThinWallToolpathParams params{true, controller};
    ThinWallToolpath::PathEndNodes ends;

    std::shared_ptr<TestThinWallToolpath> Run(Profile outer)
    {
        auto strategy = std::make_shared<TestThinWallToolpath>(params, ends, 0.0, 0.001);
        Surface2DSeedGeometry seed(ThinWallRegion(std::move(outer)));
        seed.AddToolpathStrategy(strategy);
        return strategy;
    }
};

// The path's ends, lower x first.
std::pair<VectorEnt, VectorEnt> Ends(Profile const& p)
{
    VectorEnt a = p.StartPt(), b = p.EndPt();
    if (a.x > b.x)
        std::swap(a, b);
    return {a, b};
}
} // namespace

TEST(ThinWallToolpath, ThinBarGivesOneBeadEndingHalfABeadInsideItsEnds)
{
    ThinWallFixture f;
    auto const strategy = f.Run(Rectangle(0, 0, 20, 0.8));
    auto const paths = strategy->GetBeadPaths();
    ASSERT_EQ(paths->Size(), 1);
    auto const [a, b] = Ends(*paths->GetAt(0));
    EXPECT_NEAR(a.x, 0.5, 1e-6);
    EXPECT_NEAR(b.x, 19.5, 1e-6);
    EXPECT_NEAR(a.y, 0.4, 1e-6);
    EXPECT_NEAR(b.y, 0.4, 1e-6);
    auto const* line = dynamic_cast<TpLineEntity const*>(paths->GetAt(0)->GetAt(0).get());
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(strategy->GetWidestBead(), 0.8, 1e-9);
    // Both ends were placed at the walls: nothing is recorded for later regions.
    EXPECT_TRUE(f.ends.empty());
    // The covered band and the end caps.
    ASSERT_TRUE(strategy->SimulatedBeadSurface(false));
    EXPECT_FALSE(strategy->GetMarginalCoverage().Size() == 0);
}

TEST(ThinWallToolpath, WideWallGivesTwoOffsetBeads)
{
    ThinWallFixture f;
    f.params.SetAutoCalcThickness(false);
    f.params.SetMaxThinWallThickness(2.0);
    auto const strategy = f.Run(Rectangle(0, 0, 20, 1.6));
    auto const paths = strategy->GetBeadPaths();
    ASSERT_EQ(paths->Size(), 2);
    std::vector<double> ys;
    for (auto const& p : *paths)
    {
        auto const [a, b] = Ends(*p);
        EXPECT_NEAR(a.y, b.y, 1e-6);
        EXPECT_GT(b.x - a.x, 18.0);
        ys.push_back(a.y);
    }
    std::sort(ys.begin(), ys.end());
    // Half a bead pitch (0.25) to either side of the middle.
    EXPECT_NEAR(ys[0], 0.55, 1e-6);
    EXPECT_NEAR(ys[1], 1.05, 1e-6);
    EXPECT_DOUBLE_EQ(strategy->GetWidestBead(), 1.0);
}

TEST(ThinWallToolpath, UnsuitableInputLeavesTheToolpathAlone)
{
    ThinWallFixture f;
    // Walls thicker than the thin-wall limit: no path, and the recorded ends are emptied.
    f.ends.push_back(std::make_shared<ThinWallGraphNode>(VectorEnt(50, 50, 0)));
    auto const thick = f.Run(Rectangle(0, 0, 20, 5));
    EXPECT_EQ(thick->GetBeadPaths()->Size(), 0);
    EXPECT_TRUE(f.ends.empty());
    EXPECT_EQ(thick->GetWidestBead(), 0.0);

    // Switched off, or a region below a bead width squared: the geometry list is not replaced.
    f.params.SetDoToolpath(false);
    auto const off = std::make_shared<TestThinWallToolpath>(f.params, f.ends, 0.0, 0.001);
    auto const before = off->GetToolpathGeometry();
    Surface2DSeedGeometry seed(ThinWallRegion(Rectangle(0, 0, 20, 0.8)));
    off->MakeBeadPaths(seed);
    EXPECT_EQ(off->GetToolpathGeometry(), before);
    f.params.SetDoToolpath(true);
    auto const tiny = std::make_shared<TestThinWallToolpath>(f.params, f.ends, 0.0, 0.001);
    auto const tinyBefore = tiny->GetToolpathGeometry();
    Surface2DSeedGeometry small(ThinWallRegion(Rectangle(0, 0, 1.1, 0.8)));
    tiny->MakeBeadPaths(small);
    EXPECT_EQ(tiny->GetToolpathGeometry(), tinyBefore);
}

TEST(ThinWallToolpath, ExtensionAndStartStopBackup)
{
    ThinWallFixture f;
    f.params.SetExtensionDist(0.25);
    auto const strategy = f.Run(Rectangle(0, 0, 20, 0.8));
    auto const paths = strategy->GetBeadPaths();
    ASSERT_EQ(paths->Size(), 1);
    auto const [a, b] = Ends(*paths->GetAt(0));
    EXPECT_NEAR(a.x, 0.25, 1e-6);
    EXPECT_NEAR(b.x, 19.75, 1e-6);

    double const length = paths->GetAt(0)->GetLength();
    strategy->GenerateToolpathInstructions();
    strategy->ResetToBeforeStartStopOverlap();
    EXPECT_NEAR(strategy->GetToolpathGeometry()->GetAt(0)->GetLength(), length, 1e-9);
    strategy->SaveBackUpBeforeStartStopOverlap();
    EXPECT_EQ(strategy->GetBackupGeometry(), strategy->GetToolpathGeometry());
}

TEST(ThinWallToolpath, SeedGeometryFindsThinWallGeometryByKind)
{
    ThinWallFixture f;
    auto strategy = std::make_shared<TestThinWallToolpath>(f.params, f.ends, 0.0, 0.001);
    Surface2DSeedGeometry seed(ThinWallRegion(Rectangle(0, 0, 20, 0.8)));
    ASSERT_TRUE(seed.AddToolpathStrategy(strategy));
    EXPECT_EQ(seed.GetSomeToolpathGeometry(ToolpathType::thinWall).size(), 1u);
    EXPECT_TRUE(seed.GetSomeToolpathGeometry(ToolpathType::boundary).empty());
}

TEST(ThinWallToolpath, TAndLShapedWallsJoinAtTheirJunctions)
{
    ThinWallFixture f;
    // The stem meets the bar's middle: the bar's two dead ends there are joined across the stem, the stem's
    // dead end is carried onto the bar, and the junction becomes a node. The bar is walked straight through
    // it; the stem, walked from the junction afterwards, stops one bead pitch short of the bar it meets.
    Profile const t = Polyline({{0, 0, 0},
                                {20, 0, 0},
                                {20, 0.8, 0},
                                {10.4, 0.8, 0},
                                {10.4, 10, 0},
                                {9.6, 10, 0},
                                {9.6, 0.8, 0},
                                {0, 0.8, 0}},
                               true);
    auto const tPaths = f.Run(t)->GetBeadPaths();
    ASSERT_EQ(tPaths->Size(), 2);
    auto const [barA, barB] = Ends(*tPaths->GetAt(0));
    EXPECT_LT(barA.Distance(VectorEnt(0.5, 0.4, 0)), 1e-6);
    EXPECT_LT(barB.Distance(VectorEnt(19.5, 0.4, 0)), 1e-6);
    Profile& stem = *tPaths->GetAt(1);
    VectorEnt lo = stem.StartPt(), hi = stem.EndPt();
    if (lo.y > hi.y)
        std::swap(lo, hi);
    EXPECT_LT(lo.Distance(VectorEnt(10, 0.9, 0)), 1e-6);
    EXPECT_LT(hi.Distance(VectorEnt(10, 9.5, 0)), 1e-6);

    // The corner of an L: one path round it.
    Profile const l =
        Polyline({{0, 0, 0}, {10, 0, 0}, {10, 0.8, 0}, {0.8, 0.8, 0}, {0.8, 10, 0}, {0, 10, 0}}, true);
    auto const lPaths = f.Run(l)->GetBeadPaths();
    ASSERT_EQ(lPaths->Size(), 1);
    Profile& corner = *lPaths->GetAt(0);
    ASSERT_EQ(corner.Size(), 2);
    EXPECT_NEAR(corner.GetAt(0)->EndPt().Distance(VectorEnt(0.4, 0.4, 0)), 0.0, 1e-6);
    // Clockwise as judged by closing it.
    EXPECT_EQ(corner.CheckDirByClosing(), ProfileDirection::Clockwise);
}

TEST(ThinWallToolpath, WideWallGivesOneZigZagWhenZigZagIsOn)
{
    ThinWallFixture f;
    f.params.SetAutoCalcThickness(false);
    f.params.SetMaxThinWallThickness(2.0);
    f.params.m_zigZagThinWall = true;
    auto const strategy = f.Run(Rectangle(0, 0, 20, 1.6));
    auto const paths = strategy->GetBeadPaths();
    ASSERT_EQ(paths->Size(), 1);
    Profile& z = *paths->GetAt(0);
    EXPECT_GT(z.Size(), 20);
    // The bead's outer edges reach the sides: the swing runs between 0.5 and 1.1.
    double lo = 1e9, hi = -1e9;
    for (auto const& e : z.Entities())
    {
        lo = std::min(lo, e->EndPt().y);
        hi = std::max(hi, e->EndPt().y);
    }
    EXPECT_NEAR(lo, 0.5, 1e-6);
    EXPECT_NEAR(hi, 1.1, 1e-6);
    EXPECT_NEAR(strategy->GetWidestBead(), 1.6, 1e-9);
}

TEST(ThinWallToolpath, WideWallKeepsItsMidlineBeadWhereNoZigZagCanBeMade)
{
    // An overlap a hair below a whole bead leaves the zig-zag a pitch of almost nothing: as many swings
    // as 10^12 pitches along the wall, more than any memory holds. The wall keeps its one bead along the
    // midline instead.
    ThinWallFixture f;
    f.params.SetAutoCalcThickness(false);
    f.params.SetMaxThinWallThickness(2.0);
    f.params.m_zigZagThinWall = true;
    ASSERT_TRUE(f.params.SetOverlapPercent(1.0 - 1e-13, true));
    auto const strategy = f.Run(Rectangle(0, 0, 20, 1.6));
    auto const paths = strategy->GetBeadPaths();
    ASSERT_EQ(paths->Size(), 1);
    Profile& bead = *paths->GetAt(0);
    auto const [a, b] = Ends(bead);
    EXPECT_NEAR(a.y, 0.8, 1e-6);
    EXPECT_NEAR(b.y, 0.8, 1e-6);
    EXPECT_GT(b.x - a.x, 18.0);
    for (auto const& e : bead.Entities())
        EXPECT_NEAR(e->EndPt().y, 0.8, 1e-6);
}

TEST(ThinWallToolpath, ThinRingGivesOneClosedClockwiseBead)
{
    // A square frame one wall thick: the four sides are one loop along the middle of the wall, closed and
    // turned clockwise, whichever way the walk went round.
    ThinWallFixture f;
    ProfileList profiles;
    profiles.Add(std::make_shared<Profile>(Rectangle(0, 0, 20, 20)));
    profiles.Add(std::make_shared<Profile>(Rectangle(0.8, 0.8, 19.2, 19.2)));
    auto strategy = std::make_shared<TestThinWallToolpath>(f.params, f.ends, 0.0, 0.001);
    Surface2DSeedGeometry seed(GetFirstSurfaceFromProfiles(profiles, false));
    seed.AddToolpathStrategy(strategy);
    auto const paths = strategy->GetBeadPaths();
    ASSERT_EQ(paths->Size(), 1);
    Profile& loop = *paths->GetAt(0);
    EXPECT_LT(loop.StartPt().Distance(loop.EndPt()), 1e-9);
    EXPECT_EQ(loop.GetDirection(), ProfileDirection::Clockwise);
    EXPECT_NEAR(loop.GetLength(), 4 * 19.2, 1e-6);
    for (auto const& e : loop.Entities())
    {
        VectorEnt const p = e->StartPt();
        EXPECT_TRUE(std::fabs(p.x - 0.4) < 1e-6 || std::fabs(p.x - 19.6) < 1e-6 ||
                    std::fabs(p.y - 0.4) < 1e-6 || std::fabs(p.y - 19.6) < 1e-6);
    }
}

TEST(ThinWallToolpath, EndsLogCarriesWalksOntoEndsTheyWouldReadAlike)
{
    // Square frames one wall thick, each walked as one closed bead whose start and end are recorded.
    auto frame = [](double x)
    {
        ProfileList profiles;
        profiles.Add(std::make_shared<Profile>(Rectangle(x, 0, x + 20, 20)));
        profiles.Add(std::make_shared<Profile>(Rectangle(x + 0.8, 0.8, x + 19.2, 19.2)));
        return GetFirstSurfaceFromProfiles(profiles, false);
    };
    ThinWallFixture f;
    auto walk = [&](Surface const& region, ThinWallEndsLog& log, ThinWallToolpath::PathEndNodes& list)
    {
        ThinWallEndsLog::Scope const recording(log);
        Surface2DSeedGeometry seed(region);
        auto strategy = std::make_shared<TestThinWallToolpath>(f.params, list, 0.0, 0.001);
        seed.AddToolpathStrategy(strategy);
        return strategy->GetBeadPaths();
    };
    auto pointsOf = [](ThinWallToolpath::PathEndNodes const& list)
    {
        std::vector<VectorEnt> points;
        for (auto const& e : list)
            points.push_back(e->GetPoint());
        return points;
    };
    auto endsAt = [](std::vector<VectorEnt> points)
    {
        auto ends = std::make_shared<ThinWallEndPoints>();
        ends->Add(std::move(points));
        return ends;
    };
    ThinWallEndsLog first;
    walk(frame(0), first, f.ends);
    ThinWallToolpath::PathEndNodes const afterFirst = f.ends;
    ASSERT_FALSE(afterFirst.empty());
    EXPECT_EQ(ThinWallEndsLog::Current(), nullptr);
    EXPECT_FALSE(first.Cleared());

    VectorEnt const far(-50, -50, 0);
    VectorEnt const onStart = afterFirst.front()->GetPoint();
    // Ends that no node of the frame lies on are read alike; an end on a node would have been read.
    EXPECT_TRUE(first.ReadsAlike(ThinWallEndPoints()));
    EXPECT_TRUE(first.ReadsAlike(*endsAt({far})));
    EXPECT_FALSE(first.ReadsAlike(*endsAt({far, onStart})));

    // The frame walked again with the first walk's ends before its list finds every node on them: it
    // empties its list, which drops them, as a walk of one list holding them does; the log carries that
    // only onto ends on which every node lies too.
    ThinWallEndsLog again;
    again.Begin(endsAt(pointsOf(afterFirst)));
    ThinWallToolpath::PathEndNodes added;
    auto const pathsAgain = walk(frame(0), again, added);
    EXPECT_TRUE(again.Cleared());
    ThinWallEndsLog serial;
    ThinWallToolpath::PathEndNodes whole = afterFirst;
    auto const pathsWhole = walk(frame(0), serial, whole);
    EXPECT_TRUE(serial.Cleared());
    ASSERT_FALSE(added.empty());
    EXPECT_EQ(std::find(added.begin(), added.end(), afterFirst.front()), added.end());
    EXPECT_EQ(pointsOf(added), pointsOf(whole));
    ASSERT_EQ(pathsAgain->Size(), pathsWhole->Size());
    for (int64_t i = 0; i < pathsAgain->Size(); ++i)
    {
        ASSERT_EQ(pathsAgain->GetAt(i)->Size(), pathsWhole->GetAt(i)->Size());
        for (int64_t j = 0; j < pathsAgain->GetAt(i)->Size(); ++j)
        {
            EXPECT_EQ(pathsAgain->GetAt(i)->GetAt(j)->StartPt(), pathsWhole->GetAt(i)->GetAt(j)->StartPt());
            EXPECT_EQ(pathsAgain->GetAt(i)->GetAt(j)->EndPt(), pathsWhole->GetAt(i)->GetAt(j)->EndPt());
        }
    }
    EXPECT_TRUE(again.ReadsAlike(*endsAt({far, onStart})));
    EXPECT_FALSE(again.ReadsAlike(ThinWallEndPoints()));
    EXPECT_FALSE(again.ReadsAlike(*endsAt({far})));
}
