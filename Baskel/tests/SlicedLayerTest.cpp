/*
 * Builds one layer by hand and checks that Clone() gives it profiles and entities of its own and
 * leaves out regions without geometry, while plain copying keeps sharing the profiles.
 */
#include "Baskel/Engines/SlicedLayer.h"

#include "Baskel/tests/StrategyTestSupport.h"

#include <gtest/gtest.h>

using strategytest::Rectangle;

TEST(SlicedLayer, CloneIsDeepAndDropsEmptyLists)
{
    SlicedLayer layer;
    EXPECT_EQ(layer.m_plane, VectorEnt::Matrix3());
    ProfileList one, three, hollow;
    one.Add(Rectangle(0, 0, 10, 10, 2));
    for (double x : {20.0, 22.0, 26.0})
        three.Add(Rectangle(x, 0, x + 1, 1, 2));
    // A list whose one profile has no entities counts as empty too, so the three rectangles move
    // from index 2 to index 1 in the clone.
    hollow.Add(std::make_shared<Profile>());
    layer.m_regions = {one, hollow, three};
    layer.m_plane = VectorEnt::Matrix3::Identity();
    layer.m_origin = VectorEnt(1, 2, 3);
    layer.m_height = 2.0;

    SlicedLayer const copy = layer.Clone();
    ASSERT_EQ(copy.m_regions.size(), 2u);
    EXPECT_EQ(copy.m_regions[0].Size(), 1);
    EXPECT_EQ(copy.m_regions[1].Size(), 3);
    EXPECT_EQ(copy.m_plane, layer.m_plane);
    EXPECT_DOUBLE_EQ(copy.m_origin.y, 2.0);
    EXPECT_DOUBLE_EQ(copy.m_height, 2.0);
    EXPECT_NE(copy.m_regions[0].GetAt(0), layer.m_regions[0].GetAt(0));
    EXPECT_NE(copy.m_regions[0].GetAt(0)->Entities()[0], layer.m_regions[0].GetAt(0)->Entities()[0]);
    EXPECT_DOUBLE_EQ(copy.m_regions[1].GetAt(2)->XMin(), 26.0);

    // The copy's constness does not reach the profiles behind its pointers; raising one must leave
    // the original at z = 2.
    copy.m_regions[0].GetAt(0)->Translate(VectorEnt(0, 0, 5));
    EXPECT_DOUBLE_EQ(layer.m_regions[0].GetAt(0)->StartPt().z, 2.0);
    // A plain copy shares the profiles.
    SlicedLayer const shared = layer;
    EXPECT_EQ(shared.m_regions[0].GetAt(0), layer.m_regions[0].GetAt(0));
}
