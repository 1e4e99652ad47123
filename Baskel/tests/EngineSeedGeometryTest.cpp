/*
 * Tests how three seed geometries, built from slice regions, a single surface and a contour,
 * report their height and keep their data through translation and cloning. Height starts from the
 * first geometry given and is 0 without any. Strategies are added through a call that reports
 * refusal, and they move with the seed. What a clone shares differs by type, so each test changes
 * or compares the clone against its source.
 */
#include "Baskel/Engines/ContourSeedGeometry.h"
#include "Baskel/Engines/Slice2DSeedGeometry.h"

#include "Baskel/tests/StrategyFixtures.h"

#include <gtest/gtest.h>

using namespace strategytest;

namespace
{
// The controller is declared before the params because members are initialised in declaration
// order and the params are constructed from it.
struct EngineSeedFixture
{
    TestController controller;
    ToolpathParams params{true, controller};
};

// Sets only the outer profile, so the region has no holes unless a test adds one.
Surface EngineSeedSquare(double x0, double y0, double x1, double y1, double z)
{
    Surface s;
    s.m_outerProfile = Rectangle(x0, y0, x1, y1, z);
    return s;
}

ProfileList OneLine(VectorEnt a, VectorEnt b)
{
    ProfileList list;
    list.Add(std::make_shared<Profile>(Polyline({a, b})));
    return list;
}
} // namespace

TEST(Slice2DSeedGeometry, HeightFromTheFirstOuterProfile)
{
    EXPECT_DOUBLE_EQ(Slice2DSeedGeometry({}).GetSurfaceZHeight(), 0.0);
    // A first region without an outer entity gives no height, even when a later one has one.
    EXPECT_DOUBLE_EQ(Slice2DSeedGeometry({Surface(), EngineSeedSquare(0, 0, 1, 1, 4.0)}).GetSurfaceZHeight(), 0.0);
    // The first region decides: 12.5 is reported, neither the lowest height nor the last one, 3.0.
    Slice2DSeedGeometry seed({EngineSeedSquare(0, 0, 10, 10, 12.5), EngineSeedSquare(20, 0, 30, 10, 3.0)});
    EXPECT_DOUBLE_EQ(seed.GetSurfaceZHeight(), 12.5);
    ASSERT_EQ(seed.GetSliceSurfaces().size(), 2u);
    EXPECT_DOUBLE_EQ(seed.GetSliceSurfaces()[1].m_outerProfile.XMin(), 20.0);
    EXPECT_TRUE(seed.GetMaterialCoverage().Size() == 0);
}

// After a move of 5, height and toolpath both go from 1 to 6 while the region's outline stays at z
// = 1. Code that reads the regions of a moved seed therefore cannot take its height from them.
TEST(Slice2DSeedGeometry, TranslateMovesHeightAndStrategiesButNotRegions)
{
    EngineSeedFixture f;
    Slice2DSeedGeometry seed({EngineSeedSquare(0, 0, 10, 10, 1.0)});
    ASSERT_TRUE(
        seed.AddToolpathStrategy(std::make_shared<FixedToolpath>(f.params, OneLine({1, 1, 1}, {9, 1, 1}))));
    seed.Translate(VectorEnt(0, 0, 5));
    EXPECT_DOUBLE_EQ(seed.GetSurfaceZHeight(), 6.0);
    EXPECT_DOUBLE_EQ(seed.GetSliceSurfaces()[0].m_outerProfile.StartPt().z, 1.0);
    auto const geometry = seed.GetToolpathGeometry();
    ASSERT_EQ(geometry.size(), 1u);
    EXPECT_DOUBLE_EQ(geometry[0]->GetAt(0)->StartPt().z, 6.0);
}

TEST(Slice2DSeedGeometry, AddsStrategiesAsTheBaseDoesAndKeepsNoCoverage)
{
    EngineSeedFixture f;
    Slice2DSeedGeometry seed({EngineSeedSquare(0, 0, 10, 10, 0.0)});
    // A strategy with no passes and a null pointer are both refused without being stored, which is
    // why the count below is 1 after three calls.
    EXPECT_FALSE(seed.AddToolpathStrategy(std::make_shared<FixedToolpath>(f.params, ProfileList())));
    EXPECT_FALSE(seed.AddToolpathStrategy(nullptr));
    EXPECT_TRUE(
        seed.AddToolpathStrategy(std::make_shared<FixedToolpath>(f.params, OneLine({1, 1, 2}, {9, 1, 2}))));
    EXPECT_EQ(seed.GetToolpathStrategies().size(), 1u);
    // The height was 0 from the region; the accepted strategy's passes lie at z = 2 and replace
    // it.
    EXPECT_DOUBLE_EQ(seed.GetSurfaceZHeight(), 2.0);
    // Coverage is the base's no-op: raft layers are not cut into remaining areas.
    EXPECT_EQ(seed.GetMaterialCoverage().Size(), 0);
}

// Overwriting the whole clone with another seed swaps its region and height to 50 and 7, and the
// source must keep 0 for both.
TEST(Slice2DSeedGeometry, CloneOwnsItsRegionsAndStrategies)
{
    EngineSeedFixture f;
    auto seed = std::make_shared<Slice2DSeedGeometry>(std::vector<Surface>{EngineSeedSquare(0, 0, 10, 10, 0.0)});
    ASSERT_TRUE(
        seed->AddToolpathStrategy(std::make_shared<FixedToolpath>(f.params, OneLine({1, 1, 0}, {9, 1, 0}))));
    auto const clone = std::dynamic_pointer_cast<Slice2DSeedGeometry>(seed->Clone());
    ASSERT_TRUE(clone);
    ASSERT_EQ(clone->GetToolpathStrategies().size(), 1u);
    EXPECT_NE(clone->GetToolpathStrategies()[0], seed->GetToolpathStrategies()[0]);
    *clone = Slice2DSeedGeometry({EngineSeedSquare(50, 50, 60, 60, 7.0)});
    EXPECT_DOUBLE_EQ(seed->GetSliceSurfaces()[0].m_outerProfile.XMin(), 0.0);
    EXPECT_DOUBLE_EQ(seed->GetSurfaceZHeight(), 0.0);
    EXPECT_DOUBLE_EQ(clone->GetSurfaceZHeight(), 7.0);
}

TEST(Surface2DSeedGeometry, SetSurfaceAndCloneLeaveTheSourceAlone)
{
    Surface region = EngineSeedSquare(0, 0, 10, 10, 0.0);
    region.m_innerProfiles.push_back(Rectangle(4, 4, 6, 6));
    Surface2DSeedGeometry seed(region);
    EXPECT_TRUE(seed.GetRemainingSurfaceAreas().empty());
    EXPECT_EQ(seed.GetMaterialCoverage().Size(), 0);
    EXPECT_DOUBLE_EQ(seed.GetSurfaceZHeight(), 0.0);
    // Sets the region the seed already holds; the outline and its one hole must both survive,
    // giving the 2 profiles checked next.
    seed.SetSurface(seed.GetOriginalSurface());
    EXPECT_EQ(seed.AsProfileList().Size(), 2);
    EXPECT_DOUBLE_EQ(seed.AsProfileList().GetAt(0)->XMax(), 10.0);

    auto const clone = std::dynamic_pointer_cast<Surface2DSeedGeometry>(seed.Clone());
    ASSERT_TRUE(clone);
    // The replacement has no hole, so the seed's remaining inner profile shows that the clone's
    // surface is separate.
    clone->SetSurface(EngineSeedSquare(20, 20, 30, 30, 0.0));
    EXPECT_DOUBLE_EQ(seed.GetOriginalSurface().m_outerProfile.XMin(), 0.0);
    EXPECT_EQ(seed.GetOriginalSurface().m_innerProfiles.size(), 1u);
    EXPECT_TRUE(clone->GetOriginalSurface().m_innerProfiles.empty());
}

TEST(ContourSeedGeometry, HeightTranslateAndClone)
{
    EngineSeedFixture f;
    EXPECT_DOUBLE_EQ(ContourSeedGeometry(Profile()).GetSurfaceZHeight(), 0.0);
    // The points rise from 2 through 4 to 9, so a height of 2 can only come from the contour's
    // start.
    Profile contour = Polyline({{5, 0, 2}, {8, 0, 4}, {8, 0, 9}});
    ContourSeedGeometry seed(contour);
    EXPECT_DOUBLE_EQ(seed.GetSurfaceZHeight(), 2.0);
    // The contour shares the caller's entities.
    EXPECT_EQ(seed.GetContour().Entities()[0], contour.Entities()[0]);

    ASSERT_TRUE(
        seed.AddToolpathStrategy(std::make_shared<FixedToolpath>(f.params, OneLine({5, 0, 2}, {5, 1, 2}))));
    // The added path also starts at z = 2, so the height stays as it was.
    EXPECT_DOUBLE_EQ(seed.GetSurfaceZHeight(), 2.0);
    seed.Translate(VectorEnt(0, 0, 5));
    EXPECT_DOUBLE_EQ(seed.GetSurfaceZHeight(), 7.0);
    // Unlike the slice regions above, the contour itself moves: its last point goes from 9 to 9 +
    // 5 = 14.
    EXPECT_DOUBLE_EQ(seed.GetContour().Entities()[1]->EndPt().z, 14.0);
    EXPECT_DOUBLE_EQ(seed.GetToolpathGeometry()[0]->GetAt(0)->StartPt().z, 7.0);

    auto const clone = std::dynamic_pointer_cast<ContourSeedGeometry>(seed.Clone());
    ASSERT_TRUE(clone);
    ASSERT_EQ(clone->GetContour().Size(), 2);
    // The clone's contour points to the same entities as the seed's, while its strategies are
    // separate objects. A change made to an entity in place is therefore visible through both
    // contours.
    EXPECT_EQ(clone->GetContour().Entities()[0], seed.GetContour().Entities()[0]);
    EXPECT_DOUBLE_EQ(clone->GetSurfaceZHeight(), 7.0);
    EXPECT_NE(clone->GetToolpathStrategies()[0], seed.GetToolpathStrategies()[0]);
}
