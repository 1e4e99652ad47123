#include "Baskel/Features/Smoothable.h"

#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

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

TEST(Smoothing, OnRoundsTheCornersOfEveryProfile)
{
    SmoothableParams params(true);
    params.SetCurveRefitting(true);
    Smoothable smoothable(params, 4.0, 0.01, 0.0);
    ProfileList list;
    list.Add(FineSquare());
    ProfileList const smoothed = smoothable.SmoothenToolpaths(list);
    ASSERT_EQ(smoothed.Size(), 1);
    Profile const single = smoothable.SmoothenToolpaths(*list[0]);
    ASSERT_GT(single.Size(), 0);
    EXPECT_EQ(single.Size(), smoothed[0]->Size()) << "one profile is smoothed as every profile of a list";
    EXPECT_EQ(list[0]->Size(), 40) << "the input stays";
    // The corner at the origin is cut: no point of the smoothed path lies on it.
    for (auto const& entity : single.Entities())
        EXPECT_GT(entity->StartPt().Length(), 1e-3);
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
