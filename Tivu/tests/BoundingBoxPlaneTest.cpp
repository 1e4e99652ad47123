/*
 * Checks the limits a BoundingBox stores and how a Plane is built from three points and cut by
 * line segments. The plane tests look at the output point as well as the returned flag, since the
 * point can be written even when the answer is false.
 */
#include "Tivu/BoundingBox.h"
#include "Tivu/Plane.h"

#include <gtest/gtest.h>

#include <limits>

TEST(BoundingBox, AllSpaceAndLimitsInMaxMinOrder)
{
    double const big = std::numeric_limits<double>::max();
    BoundingBox box;
    EXPECT_EQ(box.XMin(), -big);
    EXPECT_EQ(box.XMax(), big);
    EXPECT_EQ(box.ZMin(), -big);
    // Each axis takes its maximum before its minimum. Six different numbers reveal a swapped pair,
    // and limits with maximum below minimum are kept as given.
    box.SetLimits(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(box.XMax(), 1);
    EXPECT_EQ(box.XMin(), 2);
    EXPECT_EQ(box.YMax(), 3);
    EXPECT_EQ(box.YMin(), 4);
    EXPECT_EQ(box.ZMax(), 5);
    EXPECT_EQ(box.ZMin(), 6);
    BoundingBox copy;
    copy = box;
    EXPECT_EQ(copy.YMin(), 4);
    copy.MakeAllSpace();
    EXPECT_EQ(copy.YMax(), big);
}

TEST(Plane, FromThreePoints)
{
    // Seen from the second point, the first and third lie along x and y, so the normal points
    // along positive z.
    Tivu::Plane plane(VectorEnt(1, 0, 0), VectorEnt(0, 0, 0), VectorEnt(0, 1, 0));
    EXPECT_TRUE(plane.IsValid());
    EXPECT_EQ(plane.Normal().z, 1.0);
    EXPECT_EQ(plane.Origin().x, 1.0);
    EXPECT_TRUE(plane.OnPlane(VectorEnt(5, -3, 0)));
    EXPECT_FALSE(plane.OnPlane(VectorEnt(0, 0, 1e-12)));
    Tivu::Plane line(VectorEnt(0, 0, 0), VectorEnt(1, 1, 1), VectorEnt(2, 2, 2));
    EXPECT_FALSE(line.IsValid());
    EXPECT_EQ(line.Normal().LengthSquared(), 0.0);
    EXPECT_FALSE(Tivu::Plane().IsValid());
}

TEST(Plane, IntersectionWithLines)
{
    Tivu::Plane plane(VectorEnt(1, 0, 0), VectorEnt(0, 0, 0), VectorEnt(0, 1, 0));
    VectorEnt p(9, 9, 9);
    EXPECT_TRUE(plane.Intersection(LineEnt(VectorEnt(0, 0, -1), VectorEnt(0, 0, 1), 10, 1), p));
    EXPECT_EQ(p.LengthSquared(), 0.0);
    p = VectorEnt(9, 9, 9);
    EXPECT_FALSE(plane.Intersection(LineEnt(VectorEnt(0, 0, 1), VectorEnt(0, 0, 2), 10, 1), p));
    EXPECT_EQ(p.LengthSquared(), 0.0); // written although off the segment
    p = VectorEnt(9, 9, 9);
    // The segment runs parallel to the plane at height 1, so there is no crossing and p keeps its
    // 9s.
    EXPECT_FALSE(plane.Intersection(LineEnt(VectorEnt(0, 0, 1), VectorEnt(3, 0, 1), 10, 1), p));
    EXPECT_EQ(p.x, 9.0);
    // The normal as set is used unnormalised.
    plane.SetNormal(VectorEnt(0, 0, 5));
    EXPECT_TRUE(plane.Intersection(LineEnt(VectorEnt(1, 1, -2), VectorEnt(1, 1, 2), 10, 1), p));
    EXPECT_EQ(p.z, 0.0);
}
