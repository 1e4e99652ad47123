/*
 * Checks a list that collects intersection points and filters them as they are added. Add refuses
 * certain type codes whatever its flag says and, unless the flag keeps duplicates, points too near
 * one already held. Append puts another list through the same duplicate rule. Reading outside the
 * list yields a zero point instead of failing.
 */
#include "Tivu/IntersectionPoint.h"

#include <gtest/gtest.h>

TEST(IntersectionPointList, RefusesNoIntersectionCodesEvenWithDuplicatesKept)
{
    IntersectionPointList list;
    for (int type : {0, 1, 8, 9, 10, 14})
    {
        // The type doubles as x, so no two points coincide and a refusal can come from the code
        // alone.
        EXPECT_FALSE(list.Add(IntersectionPoint(VectorEnt(type, 0, 0), 0, 0, type), true)) << type;
    }
    EXPECT_EQ(list.size(), 0);
    for (int type : {-1, 2, 3, 7, 11, 13, 15, 1000})
    {
        EXPECT_TRUE(list.Add(IntersectionPoint(VectorEnt(type, 0, 0), 0, 0, type), true)) << type;
    }
    EXPECT_EQ(list.size(), 8);
}

TEST(IntersectionPointList, DropsDuplicatesWithinTheTolerance)
{
    IntersectionPointList list;
    ASSERT_TRUE(list.Add(VectorEnt(1, 1, 0), 0.1, 0.2, ArcTangent));
    // Types and parameters play no part: only the place.
    EXPECT_FALSE(list.Add(VectorEnt(1 + 0.9e-5, 1, 0), 0.7, 0.9, Crossing));
    EXPECT_TRUE(list.Add(VectorEnt(1 + 1.1e-5, 1, 0), 0.7, 0.9, Crossing));
    // This lies within 1e-5 of both points held, and goes in because the flag keeps duplicates.
    EXPECT_TRUE(list.Add(IntersectionPoint(VectorEnt(1 + 0.9e-5, 1, 0), 0, 0, Crossing), true));
    EXPECT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].Type(), ArcTangent);
    EXPECT_EQ(list[0].m_index1, -1);

    // Append merges within the other list too: A, B, A' give A, B.
    IntersectionPointList other, merged;
    other.Add(VectorEnt(0, 0, 0), 0, 0, Crossing);
    other.Add(VectorEnt(5, 0, 0), 0, 0, Crossing);
    other.Add(IntersectionPoint(VectorEnt(0, 0.5e-5, 0), 0, 0, Crossing), true);
    ASSERT_EQ(other.size(), 3);
    merged.Append(other, false);
    ASSERT_EQ(merged.size(), 2);
    EXPECT_EQ(merged[1].Point().x, 5.0);
    // Nothing is merged now: the 2 held plus all 3 of the other list make 5.
    merged.Append(other, true);
    EXPECT_EQ(merged.size(), 5);
    // Appending a list to itself reads a copy, not the growing list.
    merged.Append(merged, true);
    EXPECT_EQ(merged.size(), 10);
}

TEST(IntersectionPointList, IndexOutsideTheListGivesTheZeroPoint)
{
    IntersectionPointList list;
    IntersectionPoint& none = list[0];
    EXPECT_EQ(none.Type(), Unset);
    EXPECT_EQ(none.m_index1, 0);
    none.m_point.x = 42; // a caller's write through the spare point must not show later
    list.Add(VectorEnt(1, 2, 3), 0.25, 0.5, Crossing);
    EXPECT_EQ(list[-1].Point().x, 0.0);
    EXPECT_EQ(list[1].Param1(), 0.0);
    EXPECT_EQ(list[0].Param2(), 0.5);
    // Index 1 is one past the single entry, so this call and the Delete after it must change
    // nothing.
    list.SetType(1, Disjoint);
    list.Delete(1);
    EXPECT_EQ(list.size(), 1);
    list.SetType(0, OverlapPartial);
    EXPECT_EQ(list[0].Type(), OverlapPartial);
    list.Add(VectorEnt(7, 0, 0), 0, 0, Crossing);
    list.Delete(0);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].Point().x, 7.0);
    IntersectionPointList copy;
    copy = list;
    EXPECT_EQ(copy.size(), 1);
}
