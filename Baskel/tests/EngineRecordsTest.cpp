/*
 * Tests two records built from chains of line entities. An outline seed takes its height from its
 * chains, carries toolpath strategies along when it is translated, and clones into an independent
 * copy. A spine guide reduces a user selection to one entity and a direction vector, or stays
 * empty when the selection does not name exactly one usable chain.
 */
#include "Baskel/Engines/OutlineSeedGeometry.h"
#include "Baskel/Engines/SpineGuide.h"

#include "Baskel/tests/StrategyFixtures.h"

#include <gtest/gtest.h>

using namespace strategytest;

TEST(OutlineSeedGeometry, HeightSkipsEmptyChains)
{
    EXPECT_DOUBLE_EQ(OutlineSeedGeometry({}).GetSurfaceZHeight(), 0.0);
    OutlineSeedGeometry seed({Profile(), Polyline({{0, 0, 4}, {5, 0, 4}})});
    EXPECT_DOUBLE_EQ(seed.GetSurfaceZHeight(), 4.0);
}

// The clone is moved and reordered, then both sides are read. Its height goes from 1 to 1 + 3 = 4,
// and reversing the order brings the chain at y = 5 to index 0.
TEST(OutlineSeedGeometry, CopiesAreIndependent)
{
    TestController controller;
    ToolpathParams params(true, controller);
    Profile a = Polyline({{0, 0, 1}, {5, 0, 1}});
    Profile b = Polyline({{0, 5, 1}, {5, 5, 1}});
    OutlineSeedGeometry seed({a, b});
    ProfileList path;
    path.Add(Polyline({{0, 0, 1}, {5, 0, 1}}));
    ASSERT_TRUE(seed.AddToolpathStrategy(std::make_shared<FixedToolpath>(params, path)));

    auto const copy = std::dynamic_pointer_cast<OutlineSeedGeometry>(seed.Clone());
    ASSERT_TRUE(copy);
    // Different entity pointers show a deep copy; with shared entities the translation below would
    // also move the seed.
    EXPECT_NE(copy->GetProfiles()[0].Entities()[0], seed.GetProfiles()[0].Entities()[0]);
    copy->Translate(VectorEnt(0, 0, 3));
    copy->ReverseOrder();
    EXPECT_DOUBLE_EQ(copy->GetSurfaceZHeight(), 4.0);
    EXPECT_DOUBLE_EQ(copy->GetProfiles()[0].StartPt().y, 5.0);
    EXPECT_DOUBLE_EQ(copy->GetProfiles()[0].StartPt().z, 4.0);
    EXPECT_DOUBLE_EQ(copy->GetToolpathGeometry()[0]->GetAt(0)->StartPt().z, 4.0);
    // The source, and the caller's chains, are untouched.
    EXPECT_DOUBLE_EQ(seed.GetSurfaceZHeight(), 1.0);
    EXPECT_DOUBLE_EQ(seed.GetProfiles()[0].StartPt().y, 0.0);
    EXPECT_DOUBLE_EQ(a.StartPt().z, 1.0);
    EXPECT_DOUBLE_EQ(seed.GetToolpathGeometry()[0]->GetAt(0)->StartPt().z, 1.0);
}

TEST(SpineGuide, FromSelectedChains)
{
    struct Case
    {
        VectorEnt end;
        VectorEnt expected;
    };
    // The expected vector is the first entity's direction turned 90 degrees about X, so (x, y, z)
    // becomes (x, -z, y): (0, 5, 0) gives (0, 0, 5). The second segment, to (20, 20, 0), must not
    // count.
    for (Case const& c :
         {Case{{10, 0, 0}, {10, 0, 0}}, Case{{0, 5, 0}, {0, 0, 5}}, Case{{0, 0, 2}, {0, -2, 0}}})
    {
        ProfileList chain;
        chain.Add(Polyline({{0, 0, 0}, c.end, {20, 20, 0}}));
        SpineGuide const guide({chain});
        EXPECT_FALSE(guide.IsEmpty());
        EXPECT_EQ(guide.m_guideProfile.Entities()[0], chain.GetAt(0)->Entities()[0]);
        EXPECT_DOUBLE_EQ(guide.m_guideVector.x, c.expected.x);
        EXPECT_DOUBLE_EQ(guide.m_guideVector.y, c.expected.y);
        EXPECT_DOUBLE_EQ(guide.m_guideVector.z, c.expected.z);
    }
    ProfileList one, two;
    one.Add(Polyline({{0, 0, 0}, {1, 0, 0}}));
    two.Add(Polyline({{0, 0, 0}, {1, 0, 0}}));
    two.Add(Polyline({{0, 1, 0}, {1, 1, 0}}));
    ProfileList hollow;
    hollow.Add(std::make_shared<Profile>());
    // Four selections that yield no guide: nothing, two lists, one list of two chains, and one
    // chain without entities.
    for (auto const& selection : {std::vector<ProfileList>{}, std::vector<ProfileList>{one, one},
                                  std::vector<ProfileList>{two}, std::vector<ProfileList>{hollow}})
    {
        SpineGuide const guide(selection);
        EXPECT_TRUE(guide.IsEmpty());
        EXPECT_DOUBLE_EQ(guide.m_guideVector.Length(), 0.0);
    }
}
