/*
 * Checks what a list of profiles does as a region: offsetting, conversion from integer paths,
 * boolean operations, nesting and orientation, and rasters with their skeletons. Inputs are simple
 * squares and lines, so that areas and counts can be worked out by hand. Lists hold profiles by
 * shared pointer, and several tests pin down which operations hand back the caller's own profiles,
 * which return copies and which change the caller's entities in place. Others compare a batch or
 * repeated call with the single or first call it has to agree with.
 */
#include "PolygonTestUtil.h"
#include "Tivu/ArcEnt.h"
#include "Tivu/ProfileGraph.h"
#include "Tivu/TivuGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using namespace PolygonTestUtil;

TEST(ProfileListOffset, SquaresTogetherAndApart)
{
    // The squares are 1 apart and grow by 1 on each side, so they overlap. Offset together they
    // give one outline from -1 to 22 by -1 to 11, which is 23 by 12.
    ProfileList squares = List({Square(0, 0, 10), Square(11, 0, 10)});
    ProfileList together = squares.Offset(1.0, true, OffsetJoinMiter, OffsetEndClosedPolygon, false);
    ASSERT_EQ(together.Size(), 1);
    EXPECT_NEAR(Area(together), 12.0 * 23.0, 1e-6);
    // With the second argument false each profile is offset by itself: two outlines of 12 by 12
    // that overlap, with the shared strip counted twice in the area.
    ProfileList apart = squares.Offset(1.0, false, OffsetJoinMiter, OffsetEndClosedPolygon, false);
    ASSERT_EQ(apart.Size(), 2);
    EXPECT_NEAR(Area(apart), 2 * 144.0, 1e-6);
    for (auto const& p : apart)
        EXPECT_TRUE(p->IsClosed(1e-5));

    // Shrinking by 1 from both sides leaves 8 by 8 of each square, so nothing meets and the joint
    // offset still yields both.
    ProfileList shrunk = squares.Offset(-1.0, true, OffsetJoinMiter, OffsetEndClosedPolygon, false);
    EXPECT_NEAR(Area(shrunk), 2 * 64.0, 1e-6);
    EXPECT_DOUBLE_EQ(shrunk[0]->StartPt().z, 0.0);
}

TEST(ProfileListOffset, OpenPolylineEnds)
{
    // A straight line of length 10 offset by 1: round ends add a circle, square ends two squares.
    auto line = Open({{0, 0, 3}, {10, 0, 3}});
    ProfileList list = List({line});
    ProfileList round = list.Offset(1.0, true, OffsetJoinRound, OffsetEndClosedPolygon, false);
    ASSERT_EQ(round.Size(), 1);
    // The looser tolerance allows for round ends made of short chords, whose area falls slightly
    // below that of the true circle.
    EXPECT_NEAR(Area(round), 20.0 + std::acos(-1.0), 1e-3);
    EXPECT_DOUBLE_EQ(round[0]->StartPt().z, 3.0);
    // Even with the closed-polygon end type, an open line is widened on both sides and lengthened
    // at both ends: 12 by 2. The butt end below adds no length, leaving 10 by 2.
    ProfileList square = list.Offset(1.0, true, OffsetJoinMiter, OffsetEndClosedPolygon, false);
    EXPECT_NEAR(Area(square), 24.0, 1e-6);
    ProfileList butt = list.Offset(1.0, true, OffsetJoinMiter, OffsetEndOpenButt, false);
    EXPECT_NEAR(Area(butt), 20.0, 1e-6);
}

TEST(ProfileListOffset, ClosingOpenProfilesLeavesThemAsTheyWere)
{
    // An open L closed for the conversion by the line from its end to its start: a right triangle grown by
    // 0.5.
    auto chain = Open({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}});
    auto const first = chain->Entities()[0];
    ProfileList list = List({chain});
    ProfileList grown = list.Offset(0.5, true, OffsetJoinMiter, OffsetEndClosedPolygon, true);
    ASSERT_EQ(grown.Size(), 1);
    // The triangle has area 6 and perimeter 12, so growing by 0.5 adds a band of 0.5 * 12 = 6. The
    // mitred corners add more, hence a lower bound instead of an exact value.
    EXPECT_GT(Area(grown), 6.0 + 0.5 * 12.0 - 1e-6);
    // The closing line belongs to the conversion alone: the caller's chain keeps its two entities,
    // the same objects, and stays open.
    EXPECT_EQ(chain->Size(), 2);
    EXPECT_EQ(chain->Entities()[0], first);
    EXPECT_FALSE(chain->IsClosed(1e-5));
}

TEST(ProfileListOffset, EmptyFirstProfileAndInfiniteDistances)
{
    ProfileList list = List({std::make_shared<Profile>(), Square(0, 0, 1)});
    // An empty profile in first place makes the whole result empty, although the square after it
    // could be offset.
    EXPECT_EQ(list.Offset(1.0, true, OffsetJoinRound, OffsetEndClosedPolygon, false).Size(), 0);
    EXPECT_EQ(ProfileList().Offset(1.0, true, OffsetJoinRound, OffsetEndClosedPolygon, false).Size(), 0);

    ProfileList square = List({Square(0, 0, 2)});
    // Distances that are infinite, not a number or too large to scale give the outline back
    // unchanged, with area 2 * 2 = 4, for growing and shrinking alike.
    for (double d : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::max(), std::numeric_limits<double>::quiet_NaN()})
    {
        ProfileList result = square.Offset(d, true, OffsetJoinRound, OffsetEndClosedPolygon, false);
        EXPECT_NEAR(Area(result), 4.0, 1e-9) << d;
    }
}

TEST(ProfileListConversion, PathsBecomeTheProfilesOfFromClipperPath)
{
    constexpr int64_t U = int64_t(1) << 32;
    // The paths cover a plain square, one that repeats its first point, one whose last point
    // misses the first by U / 200000 = 21474 integer steps, a single segment and a single point.
    // They probe when the closing line is added and when a path is too short to become a profile.
    ClipperLib::Paths const paths{
        {{0, 0}, {4 * U, 0}, {4 * U, 4 * U}, {0, 4 * U}},
        {{0, 0}, {4 * U, 0}, {4 * U, 4 * U}, {0, 0}},
        {{0, 0}, {4 * U, 0}, {4 * U, 4 * U}, {U / 200000, 0}},
        {{0, 0}, {U, 0}},
        {{3, 3}},
    };
    for (bool closed : {true, false})
    {
        ProfileList list;
        EXPECT_TRUE(list.FromClipperPaths(paths, 1.5, closed));
        size_t k = 0;
        for (ClipperLib::Path const& path : paths)
        {
            Profile expected;
            // A path refused on its own has no counterpart in the list, so k moves on for accepted
            // paths only. The check of k after the loop then shows that the list holds no extra
            // profiles.
            if (!expected.FromClipperPath(path, 1.5, closed))
                continue;
            ASSERT_LT(k, static_cast<size_t>(list.Size()));
            Profile const& got = *list[static_cast<int64_t>(k++)];
            ASSERT_EQ(got.Size(), expected.Size()) << closed << " " << k;
            for (int64_t e = 0; e < got.Size(); ++e)
            {
                auto const& a = got.Entities()[static_cast<size_t>(e)];
                auto const& b = expected.Entities()[static_cast<size_t>(e)];
                EXPECT_EQ(a->Type(), EntType::Line);
                // Exact equality, because the list conversion has to compute the same coordinates
                // as the single one, not merely close ones.
                EXPECT_EQ(a->StartPt().DistanceSquared(b->StartPt()), 0.0);
                EXPECT_EQ(a->EndPt().DistanceSquared(b->EndPt()), 0.0);
                EXPECT_EQ(a->GetLevel(), 1111);
                EXPECT_EQ(a->GetColor(), 6);
            }
        }
        EXPECT_EQ(k, static_cast<size_t>(list.Size()));
    }
}

TEST(ProfileListBoolean, ShortcutsShareOrCopy)
{
    auto clipSquare = Square(0, 0, 1);
    ProfileList const clip = List({clipSquare});
    ProfileList const unionResult =
        ProfileList().BooleanOp(ClipperLib::ctUnion, clip, true, false, ClipperLib::pftEvenOdd);
    ASSERT_EQ(unionResult.Size(), 1);
    // With an empty subject and a single clip, the union hands back the clip's own profile.
    // Changing the result would change the clip.
    EXPECT_EQ(unionResult[0], clipSquare);

    auto subjectSquare = Square(0, 0, 1);
    ProfileList const subject = List({subjectSquare});
    for (auto type : {ClipperLib::ctDifference, ClipperLib::ctUnion, ClipperLib::ctXor})
    {
        ProfileList const copy = subject.BooleanOp(type, ProfileList(), true, false, ClipperLib::pftEvenOdd);
        ASSERT_EQ(copy.Size(), 1);
        // With an empty clip the opposite holds: the profiles and their entities are new objects,
        // so the result can be edited without touching the subject.
        EXPECT_NE(copy[0], subjectSquare);
        EXPECT_NE(copy[0]->Entities()[0], subjectSquare->Entities()[0]);
        EXPECT_NEAR(Area(copy), 1.0, 1e-12);
    }
    // Nothing intersected with a region, and nothing minus a region, are empty whichever side is
    // the missing one.
    EXPECT_EQ(
        subject.BooleanOp(ClipperLib::ctIntersection, ProfileList(), true, false, ClipperLib::pftEvenOdd)
            .Size(),
        0);
    EXPECT_EQ(
        ProfileList().BooleanOp(ClipperLib::ctDifference, clip, true, false, ClipperLib::pftEvenOdd).Size(),
        0);
    EXPECT_EQ(ProfileList()
                  .BooleanOp(ClipperLib::ctUnion, ProfileList(), true, false, ClipperLib::pftEvenOdd)
                  .Size(),
              0);
}

TEST(ProfileListBoolean, EmptySubjectWithSeveralClipsGivesTheirUnion)
{
    // The squares share a unit square, so the union covers 4 + 4 - 1 = 7. The open line is left
    // out and doesn't appear as a second profile.
    ProfileList const overlapping = List({Square(0, 0, 2), Square(1, 1, 2), Open({{0, 5, 0}, {3, 5, 0}})});
    ProfileList const united =
        ProfileList().BooleanOp(ClipperLib::ctUnion, overlapping, true, false, ClipperLib::pftNonZero);
    ASSERT_EQ(united.Size(), 1);
    EXPECT_NEAR(Area(united), 7.0, 1e-9);

    ProfileList const disjoint = List({Square(0, 0, 1), Square(3, 0, 1)});
    ProfileList const xored =
        ProfileList().BooleanOp(ClipperLib::ctXor, disjoint, true, false, ClipperLib::pftEvenOdd);
    EXPECT_EQ(xored.Size(), 2);
    EXPECT_NEAR(Area(xored), 2.0, 1e-9);
}

TEST(ProfileListBoolean, RegionsAndLines)
{
    // The subject lies at z = 1.5 and the clip at 0. The results below are expected at the
    // subject's height.
    ProfileList const a = List({Square(0, 0, 2, false, 1.5)});
    ProfileList const b = List({Square(1, 1, 2)});
    struct Case
    {
        ClipperLib::ClipType type;
        double area;
        // A negative count means that the number of profiles isn't checked. For the exclusive or,
        // the two L-shaped rests touch at the points (2, 1) and (1, 2), so the same area can be
        // outlined in more than one way.
        int64_t profiles;
    } const cases[] = {{ClipperLib::ctIntersection, 1.0, 1},
                       {ClipperLib::ctUnion, 7.0, 1},
                       {ClipperLib::ctDifference, 3.0, 1},
                       {ClipperLib::ctXor, 6.0, -1}};
    for (Case const& c : cases)
    {
        ProfileList const result = a.BooleanOp(c.type, b, true, false, ClipperLib::pftEvenOdd);
        if (c.profiles >= 0)
        {
            EXPECT_EQ(result.Size(), c.profiles) << c.type;
        }
        EXPECT_NEAR(Area(result), c.area, 1e-9) << c.type;
        EXPECT_DOUBLE_EQ(result[0]->StartPt().z, 1.5) << c.type;
    }

    // An open clip takes no part.
    EXPECT_EQ(a.BooleanOp(ClipperLib::ctIntersection, List({Open({{-1, 1, 0}, {3, 1, 0}})}), true, false,
                          ClipperLib::pftEvenOdd)
                  .Size(),
              0);

    // A line crossing the square is trimmed to its inside piece, an open profile.
    ProfileList const line = List({Open({{-1, 1, 0}, {3, 1, 0}})});
    // The last two flags are swapped compared with the closed operations above: the subject is now
    // taken as an open line. Of its span from -1 to 3, the part from 0 to 2 is inside.
    ProfileList const trimmed =
        line.BooleanOp(ClipperLib::ctIntersection, a, false, true, ClipperLib::pftEvenOdd);
    ASSERT_EQ(trimmed.Size(), 1);
    EXPECT_FALSE(trimmed[0]->IsClosed(1e-5));
    EXPECT_NEAR(trimmed[0]->GetLength(), 2.0, 1e-9);

    // The difference leaves the two outside pieces of a line.
    ProfileList const outside =
        line.BooleanOp(ClipperLib::ctDifference, a, false, true, ClipperLib::pftEvenOdd);
    ASSERT_EQ(outside.Size(), 2);
    // The pieces run from -1 to 0 and from 2 to 3. Adding their lengths keeps the check
    // independent of the order in which they come back.
    EXPECT_NEAR(outside[0]->GetLength() + outside[1]->GetLength(), 2.0, 1e-9);

    // With the closed flags, open subjects take no part, and two of them leave nothing to
    // intersect.
    ProfileList const openOnly = List({Open({{0, 0, 0}, {1, 0, 0}}), Open({{0, 1, 0}, {1, 2, 0}})});
    EXPECT_EQ(openOnly.BooleanOp(ClipperLib::ctIntersection, b, true, false, ClipperLib::pftEvenOdd).Size(),
              0);

    // Both flags ask for open clipping into a flat result, which the clipping library refuses.
    try
    {
        b.BooleanOp(ClipperLib::ctIntersection, a, true, true, ClipperLib::pftEvenOdd);
        // Reached only if the call returns normally, which would otherwise let the test pass
        // without an exception.
        ADD_FAILURE() << "no exception";
    }
    catch (ClipperLib::clipperException const& e)
    {
        // The text is the library's own, so a version with another wording would break this check
        // without any change in behaviour.
        EXPECT_STREQ(e.what(), "Error: PolyTree struct is needed for open path clipping.");
    }
}

TEST(ProfileListBoolean, JoinsTheCallersEntityEnds)
{
    // A square whose sides leave gaps of 1e-3: the operation closes the chain in the caller's profile itself.
    auto gappy = Chain({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true);
    // The second side now starts 1e-3 to the right of the corner where the first one ends.
    gappy->Entities()[1]->SetStartPt(VectorEnt(1.001, 0, 0));
    ProfileList const subject = List({gappy, Square(5, 5, 1)});
    ProfileList const result = subject.BooleanOp(ClipperLib::ctUnion, List({Square(0.5, 0.5, 1)}), true,
                                                 false, ClipperLib::pftEvenOdd);
    // The gappy square and the clip overlap and merge into one outline; the square at (5, 5) stays
    // separate.
    EXPECT_EQ(result.Size(), 2);
    // The subject is const, but that doesn't extend to the entities its pointers lead to. The
    // start has been moved onto the end of the side before.
    EXPECT_TRUE(gappy->Entities()[1]->StartPt() == VectorEnt(1, 0, 0));
}

TEST(ProfileListBoolean, ClosedIntersectionsNotEmptyAnswerAsEachIntersectionDoes)
{
    // A square of 10 with a hole of 4 in its middle, against one surface at a time.
    ProfileList const region = List({Square(0, 0, 10), Square(3, 3, 4, true)});
    auto gappy = Chain({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}}, true);
    gappy->Entities()[1]->SetStartPt(VectorEnt(2.001, 1, 0));
    struct Case
    {
        char const* name;
        std::shared_ptr<Profile> surface;
        bool meets;
    };
    std::vector<Case> const cases{
        {"inside", Square(1, 1, 1), true},
        {"across the edge", Square(9, 4, 2), true},
        {"outside", Square(12, 0, 2), false},
        {"touching along a side", Square(10, 2, 2), false},
        {"in the hole", Square(4, 4, 2), false},
        {"over the whole region", Square(-1, -1, 12), true},
        {"open", Open({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}}), false},
        {"ends apart until joined", gappy, true},
    };
    // The surfaces go in the order of the cases, since answer k of the batch call belongs to
    // surface k.
    ProfileList surfaces;
    for (Case const& c : cases)
        surfaces.Add(c.surface);
    for (auto const fill : {ClipperLib::pftEvenOdd, ClipperLib::pftNonZero})
    {
        // This runs before the single operations, so the surface with the gap reaches the batch
        // call still open in the first round and has to be joined there.
        std::vector<bool> const meets = region.ClosedIntersectionsNotEmpty(surfaces, fill);
        ASSERT_EQ(meets.size(), cases.size());
        for (std::size_t k = 0; k < cases.size(); ++k)
        {
            SCOPED_TRACE(cases[k].name);
            bool const one =
                region.BooleanOp(ClipperLib::ctIntersection, List({cases[k].surface}), true, false, fill)
                    .Size() > 0;
            EXPECT_EQ(meets[k], one);
            // The expected column is compared under the even-odd rule; for the non-zero rule the
            // agreement with the single intersection is the whole check.
            if (fill == ClipperLib::pftEvenOdd)
            {
                EXPECT_EQ(meets[k], cases[k].meets);
            }
        }
    }
    EXPECT_TRUE(gappy->Entities()[1]->StartPt() == VectorEnt(2, 1, 0));
    // An empty region still answers for each surface, with false, while an empty list of surfaces
    // gives an empty answer. The result is as long as the list passed in.
    EXPECT_EQ(ProfileList().ClosedIntersectionsNotEmpty(surfaces, ClipperLib::pftEvenOdd),
              std::vector<bool>(cases.size(), false));
    EXPECT_TRUE(region.ClosedIntersectionsNotEmpty(ProfileList(), ClipperLib::pftEvenOdd).empty());
}

TEST(ProfileListBoolean, AUnionWithNothingAskedAgainGivesWhatAFirstAskingGives)
{
    auto const unite = [](ProfileList const& list, ClipperLib::PolyFillType fill)
    { return list.BooleanOp(ClipperLib::ctUnion, ProfileList(), true, false, fill); };
    auto const points = [](ProfileList const& list)
    {
        // The start points in order are enough to compare two closed results, because the end of a
        // line is the start of the next.
        std::vector<VectorEnt> all;
        for (auto const& profile : list)
            for (auto const& e : profile->Entities())
                all.push_back(e->StartPt());
        return all;
    };
    // The answer of a thread that has asked nothing before.
    auto const firstAsked = [&](ProfileList const& list, ClipperLib::PolyFillType fill)
    {
        std::vector<VectorEnt> answer;
        // Joining before the return is essential: the thread writes into a local variable captured
        // by reference. The comparison also depends on earlier answers being kept per thread; kept
        // for the whole process, they would be visible here too.
        std::thread([&] { answer = points(unite(list, fill)); }).join();
        return answer;
    };
    // Two squares overlapping in a unit square: the even-odd rule leaves the overlap out, the non-zero rule
    // keeps it.
    ProfileList const pair = List({Square(0, 0, 2), Square(1, 1, 2)});
    // The same region is asked for under two rules in a row, so an answer kept for one may not be
    // given for the other. Even-odd leaves 3 + 3 = 6, non-zero 7.
    ProfileList const evenOdd = unite(pair, ClipperLib::pftEvenOdd);
    ProfileList const nonZero = unite(pair, ClipperLib::pftNonZero);
    ASSERT_EQ(nonZero.Size(), 1);
    EXPECT_NEAR(Area(nonZero), 7.0, 1e-6);
    EXPECT_GT(std::fabs(Area(evenOdd) - 7.0), 0.5);

    // Asked again: the same points, in profiles of its own that the caller may change.
    ProfileList again = unite(pair, ClipperLib::pftEvenOdd);
    ProfileList const twice = unite(pair, ClipperLib::pftEvenOdd);
    EXPECT_EQ(points(again), points(evenOdd));
    ASSERT_GT(again.Size(), 0);
    // Two repeated answers are separate objects. The translation below moves one of them, and the
    // next request must still return the points where they were.
    EXPECT_NE(again[0], twice[0]);
    again[0]->Translate(VectorEnt(5, 0, 0));
    EXPECT_EQ(points(unite(pair, ClipperLib::pftEvenOdd)), points(evenOdd));
    // What the union gave back, united with nothing in turn.
    EXPECT_EQ(points(unite(twice, ClipperLib::pftEvenOdd)), firstAsked(twice, ClipperLib::pftEvenOdd));

    // The same outline at another height lies at that height; another region right after gets its own answer.
    ProfileList const raised =
        unite(List({Square(0, 0, 2, false, 3.0), Square(1, 1, 2, false, 3.0)}), ClipperLib::pftEvenOdd);
    // Height isn't part of the flat outline, so an answer reused on the outline alone would come
    // back at z = 0.
    ASSERT_EQ(raised.Size(), evenOdd.Size());
    EXPECT_DOUBLE_EQ(raised[0]->StartPt().z, 3.0);
    ProfileList const apart = List({Square(0, 0, 1), Square(5, 0, 1)});
    EXPECT_EQ(points(unite(apart, ClipperLib::pftEvenOdd)), firstAsked(apart, ClipperLib::pftEvenOdd));
    EXPECT_NEAR(Area(unite(apart, ClipperLib::pftEvenOdd)), 2.0, 1e-6);

    // A region too large to be kept (4 096 squares, 20 480 points as the library takes them), asked twice, and a
    // small one after it.
    ProfileList large;
    // Side 1 at a spacing of 2 leaves a gap of 1 between neighbours, so no squares merge and the
    // result is as large as the input.
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 64; ++j)
            large.Add(Square(2.0 * i, 2.0 * j, 1.0));
    std::vector<VectorEnt> const largeFirst = firstAsked(large, ClipperLib::pftEvenOdd);
    EXPECT_EQ(points(unite(large, ClipperLib::pftEvenOdd)), largeFirst);
    EXPECT_EQ(points(unite(large, ClipperLib::pftEvenOdd)), largeFirst);
    // The large region in between may not disturb the answer for the small one.
    EXPECT_EQ(points(unite(pair, ClipperLib::pftEvenOdd)), points(evenOdd));
}

TEST(ProfileListNesting, ContainmentOuterAndOrientation)
{
    auto outer = Square(0, 0, 10);
    auto hole = Square(2, 2, 2, true);
    ProfileList region = List({outer, hole});
    struct Case
    {
        VectorEnt point;
        bool boundaryCounts;
        // The first point lies in the hole and the second in the ring around it. (10, 5) is on the
        // right side of the outer square, where the flag alone decides; (11, 5) is outside even
        // when the boundary counts.
        bool inside;
    } const cases[] = {{{3, 3, 0}, true, false},
                       {{6, 6, 0}, false, true},
                       {{10, 5, 0}, true, true},
                       {{10, 5, 0}, false, false},
                       {{11, 5, 0}, true, false}};
    for (Case c : cases)
        EXPECT_EQ(region.EncompassesPoint(c.point, c.boundaryCounts), c.inside)
            << c.point.x << "," << c.point.y;
    EXPECT_EQ(region.OuterProfile(), outer);

    // The areas are 1, 9 and 1. The largest wins wherever it stands, and of two equal ones the
    // first in the list is returned.
    auto small = Square(20, 0, 1), big = Square(30, 0, 3), same = Square(40, 0, 1);
    EXPECT_EQ(List({small, big}).OuterProfile(), big);
    EXPECT_EQ(List({small, same}).OuterProfile(), small);
    EXPECT_EQ(ProfileList().OuterProfile(), nullptr);

    ProfileList outerMost, inner;
    // The hole comes first in the list, so a profile can't be judged by those before it alone. The
    // outermost ones keep their order in the list.
    EXPECT_TRUE(List({hole, outer, small}).GetOuterMost(outerMost, inner));
    ASSERT_EQ(outerMost.Size(), 2);
    EXPECT_EQ(outerMost[0], outer);
    EXPECT_EQ(outerMost[1], small);
    ASSERT_EQ(inner.Size(), 1);
    EXPECT_EQ(inner[0], hole);

    // A counter-clockwise outer square around a clockwise inner one: both turn.
    auto ccwOuter = Square(0, 0, 10), cwInner = Square(2, 2, 2, true);
    ProfileList directions = List({cwInner, ccwOuter});
    // The profiles are turned in place, which is why the caller's own pointers show the new
    // directions.
    directions.SetProfileDirections();
    EXPECT_EQ(ccwOuter->GetDirection(), ProfileDirection::Clockwise);
    EXPECT_EQ(cwInner->GetDirection(), ProfileDirection::CounterClockwise);
}

TEST(ProfileListNesting, OrientsNestedSquaresInAnyOrder)
{
    // The indices have to start sorted, because next_permutation stops after the last order in
    // sequence; from here it reaches all six.
    std::vector<int> order{0, 1, 2};
    do
    {
        // Built anew for each order, since orienting turns the profiles in place. The squares are
        // nested three deep and each starts with the opposite of the direction expected of it, so
        // a call that did nothing would fail on all three.
        std::shared_ptr<Profile> const squares[3] = {Square(0, 0, 10), Square(2, 2, 6, true),
                                                     Square(4, 4, 2)};
        ProfileList list;
        for (int k : order)
            list.Add(squares[k]);
        list.OrientProfilesAsSurfaces();
        EXPECT_EQ(squares[0]->GetDirection(), ProfileDirection::Clockwise);
        EXPECT_EQ(squares[1]->GetDirection(), ProfileDirection::CounterClockwise);
        EXPECT_EQ(squares[2]->GetDirection(), ProfileDirection::Clockwise);
    } while (std::next_permutation(order.begin(), order.end()));
}

// Collinearity of a list is that of its profiles with every further end on the first profile's line, by XY
// distance. The difference of the coordinate products (|(X-A).x (X-A).y - (X-B).x (X-B).y| < 1e-5, the first
// profile collinear whenever it has one entity) would take the slope (0,0)-(1,1), (2,2)-(3,3) for bent (the value
// at (2,2) is 3) and the circle of two half arcs for straight (every end on the x axis gives 0): plainly wrong
// answers. The direction by closing of two pieces of one sloped line would then be the sense that rounding gives
// their zero area (clockwise for the pieces below).
TEST(ProfileListNesting, CollinearityAndDirectionByClosing)
{
    // Two L-shaped halves of a square, head to tail, counter-clockwise.
    ProfileList halves =
        List({Open({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), Open({{1, 1, 0}, {0, 1, 0}, {0, 0, 0}})});
    EXPECT_EQ(halves.CheckDirByClosingProfiles(), ProfileDirection::CounterClockwise);
    halves.Reverse(true);
    EXPECT_EQ(halves.CheckDirByClosingProfiles(), ProfileDirection::Clockwise);
    // A single straight line, once closed, runs back over itself and encloses no area, so it has
    // no sense of turning.
    EXPECT_EQ(List({Open({{0, 0, 0}, {5, 0, 0}})}).CheckDirByClosingProfiles(),
              ProfileDirection::Undetermined);
    EXPECT_EQ(ProfileList().CheckDirByClosingProfiles(), ProfileDirection::Undetermined);

    // A circle in two halves.
    auto half = [](VectorEnt const& start, VectorEnt const& end)
    {
        auto arc = std::make_shared<ArcEnt>();
        EXPECT_TRUE(arc->SetFromPoints(start, end, VectorEnt(0, 0, 0), false));
        auto profile = std::make_shared<Profile>();
        profile->Add(arc);
        return profile;
    };
    // The halves run head to tail, and their four ends lie on the x axis. Judged by the ends alone
    // the circle would pass for a straight line, so the type of the entities has to count.
    auto const upper = half(VectorEnt(1, 0, 0), VectorEnt(-1, 0, 0));
    auto const lower = half(VectorEnt(-1, 0, 0), VectorEnt(1, 0, 0));
    struct Case
    {
        char const* name;
        ProfileList list;
        bool colinear;
    } const cases[] = {
        {"along y = 2", List({Open({{0, 2, 0}, {1, 2, 0}}), Open({{3, 2, 0}, {5, 2, 0}})}), true},
        {"along a slope", List({Open({{0, 0, 0}, {1, 1, 0}}), Open({{2, 2, 0}, {3, 3, 0}})}), true},
        {"second line off the first's line",
         List({Open({{0, 0, 0}, {1, 1, 0}}), Open({{2, 2, 0}, {3, 4, 0}})}), false},
        {"empty", ProfileList(), false},
        {"two half circles", List({upper, lower}), false},
        {"a single arc", List({upper}), false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.list.IsColinear(), c.colinear) << c.name;
    // The four points lie on one line of slope 2, but their coordinates have no exact binary form,
    // so the computed area may come out as a tiny value with a sign. It has to be treated as zero.
    EXPECT_EQ(List({Open({{0.3, 0.7, 0}, {1.1, 2.3, 0}}), Open({{1.9, 3.9, 0}, {2.7, 5.5, 0}})})
                  .CheckDirByClosingProfiles(),
              ProfileDirection::Undetermined);
}

TEST(ProfileListGrid, RasterOfAUnitSquare)
{
    ProfileList const square = List({Square(0, 0, 1)});
    double x0 = 0, y0 = 0;
    // The origin is an output: the two variables receive the lower left corner of the grid. Four
    // cells of 0.25 cover the square and one empty cell is added on each side, which gives 6 by 6
    // cells starting at -0.25.
    auto const grid = square.ToGrid(0.25, x0, y0);
    ASSERT_EQ(grid->Width(), 6u);
    ASSERT_EQ(grid->Height(), 6u);
    EXPECT_DOUBLE_EQ(x0, -0.25);
    EXPECT_DOUBLE_EQ(y0, -0.25);
    for (size_t i = 0; i < 6; ++i)
        for (size_t j = 0; j < 6; ++j)
        {
            // Cells 1 to 4 cover the square exactly; the outer ring touches its boundary but stays
            // clear.
            bool const ring = i == 0 || j == 0 || i == 5 || j == 5;
            EXPECT_EQ((*grid)(i, j), !ring) << i << "," << j;
        }

    // A hole clears the cells none of whose corners lie in the region.
    ProfileList const withHole = List({Square(0, 0, 2), Square(0.6, 0.6, 0.8, true)});
    auto const holed = withHole.ToGrid(0.25, x0, y0);
    // Cell (4, 4) spans 0.75 to 1.0 in both directions, wholly inside the hole from 0.6 to 1.4.
    // Cell (2, 2) spans 0.25 to 0.5, between the outer side and the hole.
    EXPECT_FALSE((*holed)(4, 4));
    EXPECT_TRUE((*holed)(2, 2));
}

TEST(ProfileListGrid, NothingToRasterGivesEmptyGridAndGraph)
{
    double x0 = 7, y0 = 7;
    EXPECT_TRUE(ProfileList().ToGrid(0.5, x0, y0)->Empty());
    ProfileList const square = List({Square(0, 0, 1)});
    // Not a number is listed separately because it compares false with everything, so a plain test
    // for a size of zero or less would let it through.
    for (double cell : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()})
    {
        EXPECT_TRUE(square.ToGrid(cell, x0, y0)->Empty()) << cell;
        EXPECT_TRUE(square.ToSkeletalGraph(cell)->Edges().empty()) << cell;
    }
    EXPECT_TRUE(ProfileList().ToSkeletalGraph(0.5)->Edges().empty());
}

TEST(ProfileListGrid, SkeletonOfAThinBar)
{
    // A bar 10 long rastered by 0.25: its longest skeleton edge runs inside the bar from end to end.
    ProfileList const bar = List({Chain({{0, 0, 0}, {10, 0, 0}, {10, 0.75, 0}, {0, 0.75, 0}}, true)});
    auto const graph = bar.ToSkeletalGraph(0.25);
    // max_element on an empty range returns the end, which may not be dereferenced below, so the
    // test has to stop here.
    ASSERT_FALSE(graph->Edges().empty());
    // A skeleton may have short side branches as well, so the longest edge is looked up instead of
    // assuming that there is one.
    auto const longest = std::max_element(graph->Edges().begin(), graph->Edges().end(),
                                          [](auto const& a, auto const& b)
                                          { return a->m_profile.GetLength() < b->m_profile.GetLength(); });
    Profile const& p = (*longest)->m_profile;
    EXPECT_GT(p.GetLength(), 9.0);
    // Which end of the edge comes first isn't fixed, so the smaller and the larger x are compared
    // with the two ends of the bar.
    EXPECT_LT(std::min(p.StartPt().x, p.EndPt().x), 0.5);
    EXPECT_GT(std::max(p.StartPt().x, p.EndPt().x), 9.5);
    for (auto const& e : p.Entities())
    {
        // The bar is three cells high, and its skeleton has to stay strictly between the long
        // sides.
        EXPECT_GT(e->StartPt().y, 0.0);
        EXPECT_LT(e->StartPt().y, 0.75);
    }
}
