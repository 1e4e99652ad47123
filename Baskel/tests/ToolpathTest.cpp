#include "Baskel/Strategies/SeedGeometry.h"

#include "Baskel/tests/StrategyFixtures.h"

#include <gtest/gtest.h>

using namespace strategytest;

namespace
{
struct ToolpathFixture
{
    TestController controller;
    ToolpathParams params{true, controller};
};

ProfileList OneList(Profile const& p)
{
    ProfileList list;
    list.Add(std::make_shared<Profile>(p));
    return list;
}

void ExpectPoint(VectorEnt const& p, double x, double y, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}
} // namespace

TEST(Toolpath, BeadPathsAreTheGeometryUntilSaved)
{
    ToolpathFixture f;
    FixedToolpath strategy(f.params, OneList(Polyline({{0, 0, 0}, {10, 0, 0}})));
    Surface2DSeedGeometry seed{Surface()};
    strategy.MakeBeadPaths(seed);
    EXPECT_EQ(strategy.GetBeadPaths(), strategy.GetToolpathGeometry());

    auto saved = std::make_shared<ProfileList>(OneList(Polyline({{0, 0, 0}, {5, 5, 0}})));
    strategy.SaveBeadPaths(saved);
    ASSERT_NE(strategy.GetBeadPaths(), saved);
    saved->GetAt(0)->Entities().front()->SetEndPt(VectorEnt(9, 9, 0));
    ExpectPoint(strategy.GetBeadPaths()->GetAt(0)->EndPt(), 5, 5);
    // Even an empty saved list stands for the bead paths.
    strategy.SaveBeadPaths(std::make_shared<ProfileList>());
    EXPECT_EQ(strategy.GetBeadPaths()->Size(), 0);
    EXPECT_EQ(strategy.SimulatedBeadSurface(false)->Size(), 0);
}

TEST(Toolpath, SimulatedSurfaceIsABandAroundEachPath)
{
    ToolpathFixture f;
    FixedToolpath strategy(f.params, OneList(Polyline({{0, 0, 0}, {10, 0, 0}})));
    strategy.MakeBeadPaths(Surface2DSeedGeometry{Surface()});
    auto round = strategy.SimulatedBeadSurface(false);
    ASSERT_EQ(round->Size(), 1);
    EXPECT_NEAR(round->YMax() - round->YMin(), 1.01, 1e-6);
    // Round ends are arcs of chords: within the polygon library's arc tolerance.
    EXPECT_NEAR(round->XMax() - round->XMin(), 10 + 1.01, 1e-3);
    // Round ends: the corners of the bounding box are not covered.
    EXPECT_FALSE(round->GetAt(0)->EncompassesPoint(VectorEnt(-0.5, 0.5, 0), true, 1e-9));
    auto square = strategy.SimulatedBeadSurface(true);
    ASSERT_EQ(square->Size(), 1);
    EXPECT_TRUE(square->GetAt(0)->EncompassesPoint(VectorEnt(-0.5, 0.5, 0), true, 1e-9));
    EXPECT_NEAR(square->GetAt(0)->GetXYArea(0.001), 11.01 * 1.01, 1e-4);
}

TEST(Toolpath, CopiesCarryGeometryAndSectionButNoBeadPaths)
{
    ToolpathFixture f;
    FixedToolpath strategy(f.params, OneList(Rectangle(0, 0, 4, 4)));
    strategy.MakeBeadPaths(Surface2DSeedGeometry{Surface()});
    strategy.SaveBeadPaths(std::make_shared<ProfileList>(OneList(Rectangle(0, 0, 1, 1))));
    strategy.SimulatedBeadSurface(false);
    strategy.GenerateToolpathInstructions();
    strategy.SetSeedFlag(true);

    FixedToolpath copy(strategy);
    EXPECT_TRUE(copy.GetSeedFlag());
    EXPECT_EQ(copy.GetToolpathType(), ToolpathType::fill);
    ASSERT_EQ(copy.GetToolpathGeometry()->Size(), 1);
    EXPECT_NE(copy.GetToolpathGeometry()->GetAt(0), strategy.GetToolpathGeometry()->GetAt(0));
    // Without saved bead paths the copy's bead paths are its geometry.
    EXPECT_EQ(copy.GetBeadPaths(), copy.GetToolpathGeometry());
    EXPECT_NE(copy.GetToolpath(), strategy.GetToolpath());
    EXPECT_EQ(copy.GetToolpath()->Segments().size(), 1u);
    EXPECT_EQ(copy.GetMarginalCoverage().Size(), 0);
}

TEST(Toolpath, ReverseOrderKeepsProfileDirections)
{
    ToolpathFixture f;
    ProfileList paths;
    paths.Add(std::make_shared<Profile>(Polyline({{0, 0, 0}, {1, 0, 0}})));
    paths.Add(std::make_shared<Profile>(Polyline({{0, 5, 0}, {1, 5, 0}})));
    FixedToolpath strategy(f.params, paths);
    strategy.MakeBeadPaths(Surface2DSeedGeometry{Surface()});
    strategy.GenerateToolpathInstructions();
    auto firstSegment = strategy.GetToolpath()->Segments().front();
    strategy.ReverseOrder();
    auto geometry = strategy.GetToolpathGeometry();
    ExpectPoint(geometry->GetAt(0)->StartPt(), 0, 5);
    ExpectPoint(geometry->GetAt(0)->EndPt(), 1, 5);
    EXPECT_EQ(strategy.GetToolpath()->Segments().back(), firstSegment);

    strategy.Translate(VectorEnt(0, 0, 2));
    EXPECT_NEAR(geometry->GetAt(0)->StartPt().z, 2.0, 1e-12);
}

TEST(Toolpath, RemovesXYReversalsWithinHalfABead)
{
    struct Case
    {
        char const* what;
        Profile profile;
        std::vector<VectorEnt> points; // start of every entity, then the end of the last
    };
    Case const cases[] = {
        {"fold back within half a bead",
         Polyline({{0, 0, 0}, {10, 0, 0}, {4, 0.1, 0}}),
         {{0, 0, 0}, {4, 0.1, 0}}},
        {"fold back beyond half a bead",
         Polyline({{0, 0, 0}, {10, 0, 0}, {4, 0.6, 0}}),
         {{0, 0, 0}, {10, 0, 0}, {4, 0.6, 0}}},
        {"zero-length entity inside",
         Polyline({{0, 0, 0}, {5, 0, 0}, {5, 0, 0}, {5, 5, 0}}),
         {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}}},
        {"zero-length first entity", Polyline({{0, 0, 0}, {0, 0, 0}, {5, 0, 0}}), {{0, 0, 0}, {5, 0, 0}}},
        {"right angle", Polyline({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}}), {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}}},
    };
    ToolpathFixture f;
    FixedToolpath strategy(f.params, ProfileList());
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto profile = std::make_shared<Profile>(*c.profile.Clone());
        strategy.RemoveXYReversalsInDirection(profile);
        ASSERT_EQ(profile->Size() + 1, static_cast<int64_t>(c.points.size()));
        for (int64_t i = 0; i < profile->Size(); ++i)
            ExpectPoint(profile->GetAt(i)->StartPt(), c.points[i].x, c.points[i].y);
        ExpectPoint(profile->EndPt(), c.points.back().x, c.points.back().y);
    }
}

TEST(Toolpath, ReversalStartsBeyondTheLimitAngle)
{
    // A short second line turning by just under and just over the limit (about 114.89 degrees); its end lies
    // within half a bead of the first line either way.
    ToolpathFixture f;
    FixedToolpath strategy(f.params, ProfileList());
    double const limit = 2.0052719065466764;
    for (auto [turn, entities] : {std::pair{limit - 1e-9, 2}, std::pair{limit + 1e-3, 1}})
    {
        SCOPED_TRACE(turn);
        VectorEnt const end(10 + 0.5 * std::cos(turn), 0.5 * std::sin(turn), 0);
        auto profile = std::make_shared<Profile>(Polyline({{0, 0, 0}, {10, 0, 0}, end}));
        strategy.RemoveXYReversalsInDirection(profile);
        EXPECT_EQ(profile->Size(), entities);
    }
}

TEST(Toolpath, RunningBackBeyondTheStartCutsTheCorner)
{
    // The second line runs back past the first one's start and ends 0.3 beside it; it crosses the first line
    // shifted half a bead towards it at (0.1, 0.5), where the corner is cut.
    ToolpathFixture f;
    FixedToolpath strategy(f.params, ProfileList());
    auto profile = std::make_shared<Profile>();
    profile->Add(std::make_shared<LineEnt>(VectorEnt(0, 0, 0), VectorEnt(1, 0, 0), 6, 1111));
    profile->Add(std::make_shared<LineEnt>(VectorEnt(0.9, 0.9, 0), VectorEnt(-0.3, 0.3, 0), 6, 1111));
    strategy.RemoveXYReversalsInDirection(profile);
    ASSERT_EQ(profile->Size(), 3);
    ExpectPoint(profile->GetAt(0)->StartPt(), 0, 0);
    ExpectPoint(profile->GetAt(0)->EndPt(), 0.1, 0.5);
    // The inserted line runs from the foot on the first line to the cut point.
    ExpectPoint(profile->GetAt(1)->StartPt(), 0.1, 0);
    ExpectPoint(profile->GetAt(1)->EndPt(), 0.1, 0.5);
    ExpectPoint(profile->GetAt(2)->StartPt(), 0.1, 0);
    ExpectPoint(profile->GetAt(2)->EndPt(), -0.3, 0.3);

    // Ending back beside the start without crossing the shifted line: the entity is dropped.
    auto dropped = std::make_shared<Profile>(Polyline({{0, 0, 0}, {1, 0, 0}, {-3, 0.3, 0}}));
    strategy.RemoveXYReversalsInDirection(dropped);
    ASSERT_EQ(dropped->Size(), 1);
    ExpectPoint(dropped->EndPt(), 1, 0);
}
