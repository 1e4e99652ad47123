/*
 * Pins down the list's contract on ownership, bounds, bulk changes, searching and view mapping.
 * Most tests start from the same two squares, whose known positions let the expected values be
 * worked out by hand. Copying a list shares its profiles, adding a profile by reference makes a
 * new profile around the same entities, and a deep copy separates them. Several tests change one
 * list step by step, so their later expectations depend on the order of the earlier calls.
 */
#include "Tivu/ProfileList.h"

#include "ProfileTestUtil.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <stdexcept>

using namespace ProfileTestUtil;

namespace
{
// Both squares run counter-clockwise and have four entities. The first covers x from 0 to 1 and
// the second x from 5 to 7, both starting at y = 0.
ProfileList TwoSquares()
{
    ProfileList list;
    list.Add(UnitSquare());
    Profile second = Square(2.0);
    second.Translate(VectorEnt(5, 0, 0));
    list.Add(second);
    return list;
}
} // namespace

TEST(ProfileList, CopiesShareProfilesWhileAllocateCopyDoesNot)
{
    ProfileList source = TwoSquares();
    source[0]->SetLevel(5);
    source[0]->SetColor(3);

    ProfileList copy(source);
    EXPECT_EQ(copy[0], source[0]);
    // Reversing through the copy turns the source's profile as well, since both lists hold the
    // same object.
    copy[0]->Reverse();
    EXPECT_EQ(source[0]->GetDirection(), ProfileDirection::Clockwise);

    std::shared_ptr<ProfileList> deep = source.AllocateCopy();
    ASSERT_EQ(deep->Size(), 2);
    EXPECT_NE(deep->GetAt(0), source[0]);
    // Level and color do not travel with a deep copy: 5 and 3 in the source become 1111 and 6.
    EXPECT_EQ(deep->GetAt(0)->Level(), 1111);
    EXPECT_EQ(deep->GetAt(0)->Color(), 6);
    deep->GetAt(0)->Reverse();
    EXPECT_EQ(source[0]->GetDirection(), ProfileDirection::Clockwise);
    EXPECT_EQ(deep->GetAt(0)->GetDirection(), ProfileDirection::CounterClockwise);

    // A null list pointer is accepted and gives an empty list; a valid one shares the profiles.
    EXPECT_EQ(ProfileList(static_cast<ProfileList const*>(nullptr)).Size(), 0);
    EXPECT_EQ(ProfileList(&source).GetAt(1), source[1]);
}

TEST(ProfileList, SelfAssignmentKeepsTheList)
{
    ProfileList list = TwoSquares();
    auto const first = list[0];
    ProfileList& alias = list;
    // An assignment that cleared the target before reading the source would lose both profiles
    // here.
    list = alias;
    ASSERT_EQ(list.Size(), 2);
    EXPECT_EQ(list[0], first);

    ProfileList other;
    other = list;
    EXPECT_EQ(other.Size(), 2);
    other = ProfileList();
    EXPECT_EQ(other.Size(), 0);
}

TEST(ProfileList, InsertionBounds)
{
    ProfileList list;
    auto profile = std::make_shared<Profile>(UnitSquare());
    // Index 0 is refused while the list is empty, so the first profile has to come in through Add.
    EXPECT_FALSE(list.Insert(0, profile));
    // A profile without entities is refused by reference but accepted by pointer, so code that
    // walks a list must cope with empty profiles.
    EXPECT_FALSE(list.Add(Profile()));
    EXPECT_TRUE(list.Add(std::make_shared<Profile>()));
    EXPECT_FALSE(list.Add(std::shared_ptr<Profile>()));
    EXPECT_EQ(list.Size(), 1);

    struct Case
    {
        int64_t index;
        bool accepted;
    };
    // With one profile present, index 1 equals the size and is refused, so Insert cannot append.
    // For index 0 both forms succeed and the size goes from 1 to 3.
    for (Case c : {Case{-1, false}, Case{1, false}, Case{0, true}})
    {
        SCOPED_TRACE(c.index);
        ProfileList l;
        l.Add(std::make_shared<Profile>());
        EXPECT_EQ(l.Insert(c.index, profile), c.accepted);
        EXPECT_EQ(l.Insert(c.index, *profile), c.accepted);
        EXPECT_EQ(l.Size(), c.accepted ? 3 : 1);
    }
    // Index 0 is valid by now, so these refusals come from the null pointer and the empty profile.
    EXPECT_FALSE(list.Insert(0, std::shared_ptr<Profile>()));
    EXPECT_FALSE(list.Insert(0, Profile()));

    // The reference forms make a new profile that shares the entities.
    ASSERT_TRUE(list.Insert(0, *profile));
    EXPECT_NE(list[0], profile);
    // Equal vectors of pointers mean the same entity objects, so a change to one entity shows in
    // both profiles.
    EXPECT_EQ(list[0]->Entities(), profile->Entities());

    EXPECT_FALSE(list.Append(ProfileList()));
    EXPECT_EQ(list.Size(), 2);
    // Appending a list to itself must take the size before growing, or it would chase its own end.
    // Two profiles with 4 and 0 entities become four with 8 in total.
    EXPECT_TRUE(list.Append(list));
    EXPECT_EQ(list.Size(), 4);
    EXPECT_EQ(list.GetEntityCount(), 8);
}

TEST(ProfileList, AccessOutsideTheList)
{
    ProfileList list = TwoSquares();
    // GetAt answers a bad index with null, whereas the subscript operator throws.
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.GetAt(2), nullptr);
    ProfileList const& constList = list;
    for (int64_t index : {int64_t{-1}, int64_t{2}})
    {
        try
        {
            (void)list[index];
            ADD_FAILURE() << "no exception for " << index;
        }
        catch (std::out_of_range const& e)
        {
            // The message text is part of the contract, not just the exception type.
            EXPECT_STREQ(e.what(), "invalid vector subscript");
        }
        EXPECT_THROW((void)constList[index], std::out_of_range);
    }
}

TEST(ProfileList, Removal)
{
    ProfileList list = TwoSquares();
    list.Delete(-1);
    list.Delete(2);
    EXPECT_EQ(list.Size(), 2);
    auto second = list[1];
    // Removal goes by pointer identity, so a copy with equal contents matches nothing; null is
    // ignored too.
    list.Remove(std::make_shared<Profile>(*second));
    list.Remove(nullptr);
    EXPECT_EQ(list.Size(), 2);
    list.Remove(second);
    EXPECT_EQ(list.Size(), 1);

    // The entity goes only from the first profile that holds it.
    ProfileList shared;
    // The first entry is the very profile from the other list, the second a new profile around the
    // same entities, so both hold the entity to be deleted.
    shared.Add(list[0]);
    shared.Add(*list[0]);
    auto ent = list[0]->Entities()[2];
    // Must be read before the deletion, which changes this same profile. The later comparison
    // would catch a length that was not updated.
    double const before = list[0]->GetLength();
    shared.DeleteEntity(ent);
    EXPECT_EQ(shared[0]->Size(), 3);
    EXPECT_EQ(shared[1]->Size(), 4);
    EXPECT_LT(shared[0]->GetLength(), before);
    list.RemoveAll();
    EXPECT_EQ(list.Size(), 0);
    list.DeleteEntity(ent);
}

TEST(ProfileList, ChangesReachEveryProfile)
{
    ProfileList list = TwoSquares();
    auto first = list[0];
    // The flag decides whether the profiles turn as well: false swaps only their order, true swaps
    // the order and reverses each one.
    list.Reverse(false);
    EXPECT_EQ(list[1], first);
    EXPECT_EQ(first->GetDirection(), ProfileDirection::CounterClockwise);
    list.Reverse(true);
    EXPECT_EQ(list[0], first);
    EXPECT_EQ(first->GetDirection(), ProfileDirection::Clockwise);
    list.ReverseDirections();
    EXPECT_EQ(first->GetDirection(), ProfileDirection::CounterClockwise);

    // A color of -1 is stored on the profile but leaves its entities at 10, while 4 is passed down
    // to them.
    list.SetColor(-1);
    EXPECT_EQ(list[1]->Color(), -1);
    EXPECT_EQ(list[1]->Entities()[0]->GetColor(), 10);
    list.SetColor(4);
    EXPECT_EQ(list[1]->Entities()[3]->GetColor(), 4);

    EXPECT_DOUBLE_EQ(list.XMax(), 7.0);
    list.Translate(VectorEnt(1, 1, 0));
    EXPECT_DOUBLE_EQ(list.XMax(), 8.0);
    EXPECT_DOUBLE_EQ(list.YMin(), 1.0);
    list.SetZHeight(2.5);
    EXPECT_DOUBLE_EQ(list[0]->MinPt().z, 2.5);
    EXPECT_DOUBLE_EQ(list[1]->MaxPt().z, 2.5);
    // After the shift the squares reach from x = 1 to 8, so half a turn about the origin puts the
    // far edge at -8. Adding 0.123456 gives -7.876544, which rounds to -7.88.
    list.RotateXY(TivuNum::Pi, VectorEnt());
    EXPECT_DOUBLE_EQ(list.XMin(), -8.0);
    list.Translate(VectorEnt(0.123456, 0, 0));
    list.Round(2);
    EXPECT_DOUBLE_EQ(list.XMin(), -7.88);

    ProfileList empty;
    // An empty list reports reversed extremes, minimum above maximum, so check the size before
    // using the bounds.
    EXPECT_EQ(empty.XMin(), std::numeric_limits<double>::max());
    EXPECT_EQ(empty.XMax(), -std::numeric_limits<double>::max());
}

TEST(ProfileList, NearestEntity)
{
    ProfileList list;
    list.Add(std::make_shared<Profile>());
    // The -7 values are markers: a failed search must leave the outputs untouched.
    int64_t profileIndex = -7, entityIndex = -7;
    double parameter = -7.0;
    EXPECT_FALSE(list.FindNearestEntity(VectorEnt(), profileIndex, entityIndex, parameter));
    EXPECT_EQ(profileIndex, -7);
    EXPECT_FALSE(ProfileList().FindNearestEntity(VectorEnt(), profileIndex, entityIndex, parameter));

    list = TwoSquares();
    // The nearest point is (6.5, 0) on the second square's bottom edge, which runs from 5 to 7, so
    // the parameter is 1.5 / 2 = 0.75.
    ASSERT_TRUE(list.FindNearestEntity(VectorEnt(6.5, -1, 0), profileIndex, entityIndex, parameter));
    EXPECT_EQ(profileIndex, 1);
    EXPECT_EQ(entityIndex, 0);
    EXPECT_DOUBLE_EQ(parameter, 0.75);

    // Two profiles at the same distance: the first wins.
    ProfileList twins;
    twins.Add(Polyline({{0, 1, 0}, {1, 1, 0}}));
    twins.Add(Polyline({{0, -1, 0}, {1, -1, 0}}));
    ASSERT_TRUE(twins.FindNearestEntity(VectorEnt(0.5, 0, 0), profileIndex, entityIndex, parameter));
    EXPECT_EQ(profileIndex, 0);

    // A line whose ends coincide still gives a parameter on the line.
    ProfileList point;
    point.Add(Polyline({{2, 2, 0}, {2, 2, 0}}));
    ASSERT_TRUE(point.FindNearestEntity(VectorEnt(0, 0, 0), profileIndex, entityIndex, parameter));
    // Dividing by the line's zero length would give NaN, which fails this comparison.
    EXPECT_EQ(parameter, 0.0);
}

TEST(ProfileList, SeamsMoveToTheTopRight)
{
    ProfileList list;
    list.Add(UnitSquare());
    list.Add(Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
    // Only the closed square can start elsewhere without changing its shape. The open line keeps
    // its start although it passes through (1, 1).
    list.ShiftStartsToTopRightMostPt();
    ExpectPoint(list[0]->StartPt(), 1, 1);
    ExpectPoint(list[1]->StartPt(), 0, 0);
}

TEST(ProfileList, ViewMappingMakesNewProfiles)
{
    ProfileList list = TwoSquares();
    list[0]->SetLevel(9);
    list.Add(std::make_shared<Profile>());
    // The empty profile is dropped, so three become two. Mapping subtracts the origin, taking x
    // from 0 to -1, and mapping back adds it again.
    ProfileList mapped = list.MapToView(VectorEnt::Matrix3::Identity(), VectorEnt(1, 0, 0));
    ASSERT_EQ(mapped.Size(), 2);
    EXPECT_EQ(mapped[0]->Level(), 1111);
    ExpectPoint(mapped[0]->StartPt(), -1, 0);
    ProfileList back = mapped.MapFromView(VectorEnt::Matrix3::Identity(), VectorEnt(1, 0, 0));
    ExpectPoint(back[1]->StartPt(), 5, 0);
    ProfileList between = list.MapBetweenViews(VectorEnt::Matrix3::Identity(), VectorEnt(1, 0, 0),
                                               VectorEnt::Matrix3::Identity(), VectorEnt(1, 0, 0));
    EXPECT_EQ(between.Size(), 2);
    // The source list stays where it was through all three mappings.
    ExpectPoint(list[0]->StartPt(), 0, 0);
}

TEST(ProfileList, DebugText)
{
    ProfileList list = TwoSquares();
    std::wstring const text = list.DebugString();
    // The printed number counts from 1 while the index passed down counts from 0. Searching
    // backwards from position 0 can match only at the very beginning, so this tests the prefix.
    EXPECT_EQ(text.rfind(L"1) " + list[0]->DebugString(0) + L"\n", 0), 0u);
    EXPECT_NE(text.find(L"\n2) " + list[1]->DebugString(1) + L"\n"), std::wstring::npos);
    std::wostringstream out;
    out << list;
    EXPECT_EQ(out.str(), text);
}
