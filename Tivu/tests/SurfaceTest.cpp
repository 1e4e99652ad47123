/*
 * Checks how closed profiles become surfaces, an outer profile with its holes, and how profiles
 * are subtracted from a surface. The tests build squares and chains with the polygon helpers, hand
 * them to GetSurfacesFromProfiles or Surface::Subtract, and compare counts, directions, heights
 * and areas. The shapes have simple sizes, so the expected areas can be worked out by hand.
 */
#include "Tivu/Surface.h"
#include "PolygonTestUtil.h"

#include <gtest/gtest.h>

using namespace PolygonTestUtil;

TEST(Surface, RegionsFromProfiles)
{
    EXPECT_TRUE(GetSurfacesFromProfiles(ProfileList(), true).empty());
    EXPECT_TRUE(GetSurfacesFromProfiles(List({Open({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}})}), false).empty());

    // The result must not depend on the input direction or on unite: a clockwise outer profile
    // comes out in all four combinations.
    for (bool clockwise : {false, true})
        for (bool unite : {false, true})
        {
            auto square = Square(0, 0, 4, clockwise, 2.5);
            // The open line at (9,9) bounds no region, so the square alone yields a surface.
            ProfileList const input = List({square, Open({{9, 9, 0}, {10, 9, 0}})});
            std::vector<Surface> const surfaces = GetSurfacesFromProfiles(input, unite);
            ASSERT_EQ(surfaces.size(), 1u);
            Profile const& outer = surfaces[0].m_outerProfile;
            EXPECT_EQ(outer.GetDirection(), ProfileDirection::Clockwise);
            EXPECT_EQ(outer.Size(), 4);
            EXPECT_TRUE(surfaces[0].m_innerProfiles.empty());
            for (auto const& e : outer.Entities())
            {
                EXPECT_EQ(e->Type(), EntType::Line);
                EXPECT_EQ(e->GetLevel(), 1111);
                EXPECT_EQ(e->GetColor(), 6);
                EXPECT_DOUBLE_EQ(e->StartPt().z, 2.5);
            }
            EXPECT_NEAR(outer.GetXYArea(1e-4), 16.0, 1e-12);
            // The input square keeps its own direction; the clockwise outer profile is not made by
            // reversing the input in place.
            EXPECT_EQ(square->GetDirection(),
                      clockwise ? ProfileDirection::Clockwise : ProfileDirection::CounterClockwise);
        }
}

TEST(Surface, HolesIslandsAndHeights)
{
    for (bool holeClockwise : {false, true})
    {
        // The hole comes first in the list and its outer square second, so nesting has to come
        // from the geometry. The outer profiles all end up at z 1.0, the height of the first
        // square listed, even though that one becomes a hole.
        std::vector<Surface> const surfaces =
            GetSurfacesFromProfiles(List({Square(2, 2, 2, holeClockwise, 1.0), Square(0, 0, 10, true, 3.0),
                                          Square(2.5, 2.5, 1, false, 7.0), Square(20, 0, 1)}),
                                    false);
        ASSERT_EQ(surfaces.size(), 3u);
        ASSERT_EQ(surfaces[0].m_innerProfiles.size(), 1u);
        EXPECT_EQ(surfaces[0].m_innerProfiles[0].GetDirection(), ProfileDirection::CounterClockwise);
        EXPECT_NEAR(surfaces[0].m_outerProfile.GetXYArea(1e-4), 100.0, 1e-9);
        EXPECT_NEAR(surfaces[1].m_outerProfile.GetXYArea(1e-4), 1.0, 1e-9); // the island in the hole
        EXPECT_EQ(surfaces[0].NumProfiles(), 2);
        for (Surface const& s : surfaces)
            EXPECT_DOUBLE_EQ(s.m_outerProfile.StartPt().z, 1.0);
    }

    std::vector<Surface> const united =
        GetSurfacesFromProfiles(List({Square(0, 0, 2), Square(1, 1, 2)}), true);
    ASSERT_EQ(united.size(), 1u);
    // The two 2 x 2 squares overlap in a 1 x 1 square: 4 + 4 - 1 = 7.
    EXPECT_NEAR(united[0].m_outerProfile.GetXYArea(1e-4), 7.0, 1e-9);
}

TEST(Surface, HoleTheBoundaryDoesNotContainIsDropped)
{
    // A U-shaped boundary and a contour whose two vertices lie on the notch's edge: the nesting takes it for
    // a hole, but its tip reaches into the notch, outside the region.
    auto u = Chain(
        {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {6, 10, 0}, {6, 4, 0}, {4, 4, 0}, {4, 10, 0}, {0, 10, 0}}, true);
    // The notch spans x 4 to 6 above y 4, so (4,5) and (4,7) lie on its left edge and (5,6) inside
    // it.
    auto poking = Chain({{1, 1, 0}, {4, 5, 0}, {5, 6, 0}, {4, 7, 0}, {1, 8, 0}}, true);
    std::vector<Surface> const surfaces = GetSurfacesFromProfiles(List({u, poking}), false);
    ASSERT_EQ(surfaces.size(), 1u);
    EXPECT_TRUE(surfaces[0].m_innerProfiles.empty());
}

TEST(Surface, ProfileListAndCount)
{
    Surface surface;
    surface.m_innerProfiles.push_back(*Square(0, 0, 1));
    // Without an outer profile the count is 0, yet AsProfileList still returns the inner one.
    EXPECT_EQ(surface.NumProfiles(), 0);
    ProfileList const list = surface.AsProfileList();
    ASSERT_EQ(list.Size(), 1);
    // Equal pointers: the list shares the entities with the surface instead of cloning them.
    EXPECT_EQ(list[0]->Entities()[0], surface.m_innerProfiles[0].Entities()[0]);

    surface.m_outerProfile = *Square(-1, -1, 5, true);
    surface.m_innerProfiles.push_back(Profile());
    // The empty inner profile counts here, outer plus two inner, but AsProfileList leaves it out.
    EXPECT_EQ(surface.NumProfiles(), 3);
    EXPECT_EQ(surface.AsProfileList().Size(), 2);
}

TEST(Surface, SubtractLeavesTheUncoveredPieces)
{
    Surface region;
    region.m_outerProfile = *Square(0, 0, 10, true);
    region.m_innerProfiles.push_back(*Square(4, 4, 2));
    // A band across the middle takes the hole with it and leaves two strips.
    std::vector<Surface> const pieces =
        region.Subtract(List({Chain({{-1, 3, 0}, {11, 3, 0}, {11, 7, 0}, {-1, 7, 0}}, true)}));
    // The band from y 3 to 7 covers the hole from 4 to 6, leaving two strips of 10 x 3, area 30
    // each.
    ASSERT_EQ(pieces.size(), 2u);
    for (Surface const& piece : pieces)
    {
        EXPECT_TRUE(piece.m_innerProfiles.empty());
        EXPECT_NEAR(piece.m_outerProfile.GetXYArea(1e-4), 30.0, 1e-9);
    }
    // Nothing to take away: the region with its hole.
    std::vector<Surface> const same = region.Subtract(ProfileList());
    ASSERT_EQ(same.size(), 1u);
    EXPECT_EQ(same[0].m_innerProfiles.size(), 1u);
    EXPECT_NEAR(same[0].m_outerProfile.GetXYArea(1e-4), 100.0, 1e-9);
    // The 12 x 12 square from (-1,-1) covers the whole region, so no piece remains.
    EXPECT_TRUE(region.Subtract(List({Square(-1, -1, 12)})).empty());
    // The region's own profiles are not touched.
    EXPECT_EQ(region.m_outerProfile.Size(), 4);
}
