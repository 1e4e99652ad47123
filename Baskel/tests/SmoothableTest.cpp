#include "Baskel/Features/Smoothable.h"

#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// A closed square of side 10 whose sides are cut into collinear pieces of 1.
std::shared_ptr<Profile> FineSquare()
{
    auto profile = std::make_shared<Profile>();
    VectorEnt const corners[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}};
    for (int side = 0; side < 4; ++side)
    {
        for (int k = 0; k < 10; ++k)
        {
            VectorEnt const a = corners[side] + (corners[side + 1] - corners[side]) * (k / 10.0);
            VectorEnt const b = corners[side] + (corners[side + 1] - corners[side]) * ((k + 1) / 10.0);
            profile->Add(std::make_shared<LineEnt>(a, b, 6, 1111));
        }
    }
    return profile;
}

// A straight run from (0, 0) to (10, 0) with a tent of height 0.3 in it: the path turns left, right and left
// again within a short reach, the zig-zag smoothing is there for.
std::shared_ptr<Profile> Bump()
{
    auto profile = std::make_shared<Profile>();
    VectorEnt const points[] = {{0, 0, 0}, {5, 0, 0}, {5.3, 0.3, 0}, {5.6, 0, 0}, {10, 0, 0}};
    for (int i = 0; i + 1 < 5; ++i)
        profile->Add(std::make_shared<LineEnt>(points[i], points[i + 1], 6, 1111));
    return profile;
}

std::vector<VectorEnt> Vertices(Profile const& profile)
{
    std::vector<VectorEnt> points;
    for (auto const& entity : profile.Entities())
        points.push_back(entity->StartPt());
    if (profile.Size() > 0)
        points.push_back(profile.EndPt());
    return points;
}
} // namespace

TEST(Smoothing, OffOrEmptyGivesCopies)
{
    SmoothableParams params(true);
    Smoothable smoothable(params, 1.0, 0.01, 0.0);
    ProfileList list;
    list.Add(FineSquare());
    ProfileList const copy = smoothable.SmoothenToolpaths(list);
    ASSERT_EQ(copy.Size(), 1);
    EXPECT_EQ(copy[0], list[0]) << "a copy of the list shares its profiles";
    Profile const single = smoothable.SmoothenToolpaths(*list[0]);
    EXPECT_EQ(single.Size(), 40);

    params.SetCurveRefitting(true);
    ProfileList empty;
    EXPECT_EQ(smoothable.SmoothenToolpaths(empty).Size(), 0);
    Profile none;
    EXPECT_EQ(smoothable.SmoothenToolpaths(none).Size(), 0);
}

TEST(Smoothing, OnReplacesZigZagsAndKeepsCorners)
{
    SmoothableParams params(true);
    params.SetCurveRefitting(true);
    Smoothable smoothable(params, 4.0, 0.01, 0.05); // window 0.5, curve step 0.1
    ProfileList list;
    list.Add(FineSquare());
    list.Add(Bump());
    ProfileList const smoothed = smoothable.SmoothenToolpaths(list);
    ASSERT_EQ(smoothed.Size(), 2);
    EXPECT_EQ(list[0]->Size(), 40) << "the input stays";
    EXPECT_EQ(list[1]->Size(), 4);

    // Smoothing takes out zig-zags, not corners: the square bends one way only (and the closing corner of a
    // closed profile is never smoothed), so its corners stay, the origin among them; the simplification
    // joins the collinear pieces.
    EXPECT_EQ(Vertices(*smoothed[0]),
              (std::vector<VectorEnt>{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}));

    // The tent turns both ways within the window: a sampled curve replaces it, passing below its apex.
    std::vector<VectorEnt> const bump = Vertices(*smoothed[1]);
    ASSERT_GT(bump.size(), 10u);
    EXPECT_EQ(bump.front(), VectorEnt(0, 0, 0));
    EXPECT_EQ(bump.back(), VectorEnt(10, 0, 0));
    double highest = 0.0;
    for (VectorEnt const& v : bump)
    {
        EXPECT_GE(v.y, 0.0);
        EXPECT_GT(v.Distance(VectorEnt(5.3, 0.3, 0)), 0.1);
        highest = std::max(highest, v.y);
    }
    EXPECT_GT(highest, 0.1);
    EXPECT_LT(highest, 0.2);

    // The bead width and both tolerances reach the list smoothing in order; a profile alone is smoothed
    // exactly as in a list.
    ProfileList const direct = list.Smooth(4.0, 0.01, 0.05, nullptr, true);
    ProfileList const swapped = list.Smooth(4.0, 0.05, 0.01, nullptr, true);
    EXPECT_EQ(Vertices(*direct[1]), bump);
    EXPECT_NE(Vertices(*swapped[1]), bump);
    EXPECT_EQ(Vertices(smoothable.SmoothenToolpaths(*list[1])), bump);
    EXPECT_EQ(Vertices(smoothable.SmoothenToolpaths(*list[0])), Vertices(*smoothed[0]));

    // No curve step without a width: nothing comes out.
    Smoothable zeroWidth(params, 0.0, 0.01, 0.05);
    EXPECT_EQ(zeroWidth.SmoothenToolpaths(list).Size(), 0);
    EXPECT_EQ(zeroWidth.SmoothenToolpaths(*list[1]).Size(), 0);
}

TEST(Smoothing, ChordFilteringChangesTheInputToo)
{
    SmoothableParams params(true);
    Smoothable smoothable(params, 1.0, 0.01, 0.0);
    ProfileList list;
    list.Add(FineSquare());
    ProfileList const filtered = smoothable.FilterPointsUsingChordTol(list, 0.01);
    EXPECT_LT(list[0]->Size(), 40);
    EXPECT_EQ(filtered[0], list[0]);

    auto profile = FineSquare();
    Profile const copy = smoothable.FilterPointsUsingChordTol(*profile, 0.01);
    EXPECT_LT(profile->Size(), 40);
    EXPECT_EQ(copy.Size(), profile->Size());
}
