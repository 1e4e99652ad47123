/*
 * Checks how chains of lines are joined, closed, turned and put in order. The stitching tests
 * build a small list, run a join on it and look at the profiles left, their entity counts and
 * their end points. The sorting tests place profiles at known distances from a start point or
 * along a guide and compare the resulting order by pointer. Profiles are changed in place behind
 * shared pointers, so a pointer kept by a test shows the change, and a profile used in two steps
 * enters the second one as the first left it.
 */
#include "PolygonTestUtil.h"

#include <gtest/gtest.h>

using namespace PolygonTestUtil;

TEST(ProfileListStitch, StitchTogetherWithTolerance)
{
    // With a tolerance of 0.1, a gap of 0.0005 is absorbed by moving an end point, while 0.05 gets
    // a line of its own. The start to start and end to end rows need one line reversed before they
    // can join. Closing a line of length 1 takes a line back of length 1, which 0.1 forbids and
    // 2.0 allows; when it is forbidden, the line is also dropped from the list.
    struct Case
    {
        char const* name;
        ProfileList list;
        double tol;
        bool closeProfiles;
        bool result;
        // Expected entity count of each profile left, in list order, so it fixes the number of
        // profiles too.
        std::vector<int64_t> sizes;
    } const cases[] = {
        {"small gap snapped",
         List({Open({{0, 0, 0}, {1, 0, 0}}), Open({{1.0005, 0, 0}, {2, 0, 0}})}),
         0.1,
         false,
         true,
         {2}},
        {"larger gap bridged",
         List({Open({{0, 0, 0}, {1, 0, 0}}), Open({{1.05, 0, 0}, {2, 0, 0}})}),
         0.1,
         false,
         true,
         {3}},
        {"gap at tol stays",
         List({Open({{0, 0, 0}, {1, 0, 0}}), Open({{1.1, 0, 0}, {2, 0, 0}})}),
         0.1,
         false,
         true,
         {1, 1}},
        {"start to start",
         List({Open({{1, 0, 0}, {0, 0, 0}}), Open({{1, 0.0001, 0}, {2, 0, 0}})}),
         0.1,
         false,
         true,
         {2}},
        {"end to end",
         List({Open({{0, 0, 0}, {1, 0, 0}}), Open({{2, 0, 0}, {1, 0.0001, 0}})}),
         0.1,
         false,
         true,
         {2}},
        {"open line cannot close", List({Open({{0, 0, 0}, {1, 0, 0}})}), 0.1, true, false, {}},
        {"open line closed by a line back", List({Open({{0, 0, 0}, {1, 0, 0}})}), 2.0, true, true, {2}},
        {"closed squares sharing a start join",
         List({Square(0, 0, 1), Square(0, 0, 2)}),
         0.1,
         false,
         true,
         {8}},
    };
    for (Case const& c : cases)
    {
        // The table is const, so a copy of the list is stitched. It still points to the row's own
        // profiles, which stay changed afterwards.
        ProfileList list = c.list;
        EXPECT_EQ(list.StitchTogether(c.tol, c.closeProfiles), c.result) << c.name;
        std::vector<int64_t> sizes;
        for (auto const& p : list)
            sizes.push_back(p->Size());
        EXPECT_EQ(sizes, c.sizes) << c.name;
        for (auto const& p : list)
        {
            // Excludes one value instead of demanding Clockwise, because some rows leave open
            // lines, which enclose no area.
            EXPECT_NE(p->GetDirection(), ProfileDirection::CounterClockwise) << c.name;
            if (c.closeProfiles)
            {
                // 1e-5 is far below the stitching tolerances, so a gap that was merely tolerated
                // and not closed would fail here.
                EXPECT_TRUE(p->IsClosed(1e-5)) << c.name;
            }
        }
    }

    ProfileList snapped = List({Open({{0, 0, 0}, {1, 0, 0}}), Open({{1.0005, 0, 0}, {2, 0, 0}})});
    snapped.StitchTogether(0.1, false);
    // Entity counts cannot tell which point moved: it is the earlier line that is stretched, from
    // 1 to 1.0005.
    EXPECT_TRUE(snapped[0]->Entities()[0]->EndPt() == VectorEnt(1.0005, 0, 0));

    auto ccw = Square(0, 0, 1);
    ProfileList square = List({ccw});
    EXPECT_TRUE(square.StitchTogether(0.1, true));
    EXPECT_EQ(ccw->GetDirection(), ProfileDirection::Clockwise);
}

TEST(ProfileListStitch, StitchOpenProfilesInOnePass)
{
    // The lines meet end to end at (1, 0, 0), so the second has to be turned for the result to run
    // from 0 to 2.
    ProfileList ab = List({Open({{0, 0, 0}, {1, 0, 0}}), Open({{2, 0, 0}, {1, 0, 0}})});
    ab.StitchOpenProfiles();
    ASSERT_EQ(ab.Size(), 1);
    EXPECT_TRUE(ab[0]->StartPt() == VectorEnt(0, 0, 0));
    EXPECT_TRUE(ab[0]->EndPt() == VectorEnt(2, 0, 0));

    // The join of the third line to the first is not followed by a join with the second.
    ProfileList three =
        List({Open({{0, 0, 0}, {1, 0, 0}}), Open({{2, 0, 0}, {3, 0, 0}}), Open({{1, 0, 0}, {2, 0, 0}})});
    // The first line skips the second, takes the third and then ends at 2, where the second
    // begins. The second has already been passed over, so two profiles remain.
    three.StitchOpenProfiles();
    ASSERT_EQ(three.Size(), 2);
    EXPECT_TRUE(three[0]->StartPt() == VectorEnt(0, 0, 0));
    EXPECT_TRUE(three[0]->EndPt() == VectorEnt(2, 0, 0));
    EXPECT_TRUE(three[1]->StartPt() == VectorEnt(2, 0, 0));

    // Joined at the front, in both directions.
    ProfileList front =
        List({Open({{1, 0, 0}, {2, 0, 0}}), Open({{0, 0, 0}, {1, 0, 0}}), Open({{0, 0, 0}, {-1, 1, 0}})});
    // The chain's start moves from 1 to 0 with the second line, and only then touches the third,
    // which must be turned to end there.
    front.StitchOpenProfiles();
    ASSERT_EQ(front.Size(), 1);
    EXPECT_EQ(front[0]->Size(), 3);
    EXPECT_TRUE(front[0]->StartPt() == VectorEnt(-1, 1, 0));
    EXPECT_TRUE(front[0]->EndPt() == VectorEnt(2, 0, 0));

    auto closed1 = Square(5, 5, 1), closed2 = Square(8, 8, 1);
    auto open = Open({{0, 0, 0}, {1, 0, 0}});
    ProfileList mixed = List({closed1, open, closed2});
    // Closed profiles are not joined; they move behind the open one and keep their order among
    // themselves.
    mixed.StitchOpenProfiles();
    ASSERT_EQ(mixed.Size(), 3);
    EXPECT_EQ(mixed[0], open);
    EXPECT_EQ(mixed[1], closed1);
    EXPECT_EQ(mixed[2], closed2);
}

TEST(ProfileListSort, NearestStartEndPoints)
{
    auto l1 = Open({{0, 0, 0}, {1, 0, 0}});
    auto l2 = Open({{9, 0, 0}, {5, 0, 0}});
    VectorEnt const start(10, 0, 0);
    ProfileList list = List({l1, l2});
    // The line starting at 9 is 1 away from the start point and goes first. It ends at 5, from
    // where the other line's end at 1 is nearer than its start at 0, so that line is reversed.
    list.SortByNearestStartEndPoints(&start, true);
    ASSERT_EQ(list.Size(), 2);
    EXPECT_EQ(list[0], l2);
    EXPECT_EQ(list[1], l1);
    EXPECT_TRUE(l1->StartPt() == VectorEnt(1, 0, 0));

    auto m1 = Open({{0, 0, 0}, {1, 0, 0}});
    auto m2 = Open({{9, 0, 0}, {5, 0, 0}});
    ProfileList kept = List({m1, m2});
    kept.SortByNearestStartEndPoints(&start, false);
    EXPECT_EQ(kept[0], m2);
    EXPECT_TRUE(m1->StartPt() == VectorEnt(0, 0, 0));

    // A closed profile is never reversed; a profile without entities is dropped.
    auto square = Square(20, 0, 1);
    // Taken by value before sorting, so it still holds the old point if the sort moves the start.
    VectorEnt const startOfSquare = square->StartPt();
    ProfileList withEmpty = List({Open({{0, 0, 0}, {1, 0, 0}}), std::make_shared<Profile>(), square});
    VectorEnt const far(30, 0, 0);
    withEmpty.SortByNearestStartEndPoints(&far, true);
    ASSERT_EQ(withEmpty.Size(), 2);
    EXPECT_EQ(withEmpty[0], square);
    EXPECT_TRUE(square->StartPt() == startOfSquare);
    EXPECT_EQ(square->GetDirection(), ProfileDirection::CounterClockwise);

    // Without a start the chain grows at whichever end lies nearer a remaining profile.
    auto a = Open({{5, 0, 0}, {6, 0, 0}});
    auto b = Open({{0, 0, 0}, {4.5, 0, 0}});
    auto c = Open({{6.2, 0, 0}, {8, 0, 0}});
    ProfileList grow = List({a, b, c});
    // The gaps beside a are 0.2 to c and 0.5 to b, so c is attached behind it and b in front, all
    // without reversing.
    grow.SortByNearestStartEndPoints(nullptr, true);
    ASSERT_EQ(grow.Size(), 3);
    EXPECT_EQ(grow[0], b);
    EXPECT_EQ(grow[1], a);
    EXPECT_EQ(grow[2], c);

    ProfileList source = List({Open({{0, 0, 0}, {1, 0, 0}}), Open({{9, 0, 0}, {5, 0, 0}})});
    // This form sorts copies: the source keeps its order and directions, and the result holds
    // different profile objects.
    auto const sorted = source.AsSortedByNearestStartEndPoints(&start, true);
    ASSERT_EQ(sorted->Size(), 2);
    EXPECT_TRUE(source[0]->StartPt() == VectorEnt(0, 0, 0));
    EXPECT_NE((*sorted)[0], source[1]);
    EXPECT_TRUE((*sorted)[1]->StartPt() == VectorEnt(1, 0, 0));
}

TEST(ProfileListSort, FollowingAClosedGuide)
{
    auto guide = Square(0, 0, 10); // counter-clockwise from (0, 0)
    auto first = Open({{2, 0, 0}, {4, 0, 0}});
    auto onTop = Open({{3, 10, 0}, {7, 10, 0}});
    auto onRight = Open({{10, 6, 0}, {10, 2, 0}});
    ProfileList list = List({first, onTop, onRight});
    // Measured along the guide from (0, 0), the lines begin at 2, 12 and 23 once turned to its
    // direction: up the right side, then leftwards along the top.
    list.SortByFollowingClosedProfile(*guide);
    ASSERT_EQ(list.Size(), 3);
    EXPECT_EQ(list[0], first);
    EXPECT_EQ(list[1], onRight);
    EXPECT_EQ(list[2], onTop);
    // Each runs along the guide's direction.
    EXPECT_TRUE(onRight->StartPt() == VectorEnt(10, 2, 0));
    EXPECT_TRUE(onTop->StartPt() == VectorEnt(7, 10, 0));
    EXPECT_TRUE(first->StartPt() == VectorEnt(2, 0, 0));
    EXPECT_EQ(guide->Size(), 4);

    auto offGuide = Open({{3, 10, 0}, {7, 11, 0}});
    ProfileList unchanged = List({onTop, offGuide});
    // One end of offGuide lies at y = 11, off the square, and that is enough to leave the order
    // alone.
    unchanged.SortByFollowingClosedProfile(*guide);
    EXPECT_EQ(unchanged[0], onTop);
    EXPECT_EQ(unchanged[1], offGuide);

    auto openGuide = Open({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    ProfileList notClosed = List({onRight, first});
    // Sorting along this guide would put first ahead of onRight, so the kept order shows that an
    // open guide changes nothing.
    notClosed.SortByFollowingClosedProfile(*openGuide);
    EXPECT_EQ(notClosed[0], onRight);
}

TEST(ProfileListSort, FromUnorderedEntities)
{
    ProfileList list = List({Square(0, 0, 1)});
    std::vector<std::shared_ptr<ProfileEnt>> none;
    // The square put in beforehand shows that old contents are cleared even when there is nothing
    // to fill in.
    EXPECT_EQ(list.FromUnorderedEntities(none), ProfileListEmpty);
    EXPECT_EQ(list.Size(), 0);

    std::vector<std::shared_ptr<ProfileEnt>> loose{
        std::make_shared<LineEnt>(VectorEnt(1, 0, 0), VectorEnt(1, 1, 0), 10, 1),
        std::make_shared<LineEnt>(VectorEnt(0, 0, 0), VectorEnt(1, 0, 0), 10, 1),
        std::make_shared<LineEnt>(VectorEnt(5, 5, 0), VectorEnt(6, 5, 0), 10, 1),
    };
    EXPECT_EQ(list.FromUnorderedEntities(loose), ProfileListFilled);
    EXPECT_EQ(list.GetEntityCount(), 3);
    // The caller's vector is emptied by the call, so a caller that still needs the entities must
    // keep its own pointers.
    EXPECT_TRUE(loose.empty());
}
