#include "Tivu/EllipseEnt.h"
#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"

#include "ProfileTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace ProfileTestUtil;

TEST(ProfileQuery, NearestPointAndEntity)
{
    Profile square = UnitSquare();
    int64_t index = -7;
    double squared = 0.0;
    ExpectPoint(square.FindNearestPoint(VectorEnt(0.5, -0.25, 0), index, squared), 0.5, 0);
    EXPECT_EQ(index, 0);
    EXPECT_DOUBLE_EQ(squared, 0.0625);
    double distance = 0.0;
    square.ClosestPointAndDistance(VectorEnt(0.5, -0.25, 0), index, distance);
    EXPECT_DOUBLE_EQ(distance, 0.25);
    // At a vertex the entity that ends there comes first.
    square.FindNearestPoint(VectorEnt(1, 0, 0), index, squared);
    EXPECT_EQ(index, 0);

    Profile empty;
    ExpectPoint(empty.FindNearestPoint(VectorEnt(1, 2, 3), index, squared), 0, 0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(squared, std::numeric_limits<double>::max());
    empty.ClosestPointAndDistance(VectorEnt(), index, distance);
    EXPECT_DOUBLE_EQ(distance, 1.3407807929942596e+154);

    EXPECT_EQ(square.FindEntityNear(VectorEnt(1.000001, 0.5, 0), 1e-5), 1);
    EXPECT_EQ(square.FindEntityNear(VectorEnt(0.5, 0.5, 0), 0.4), -1);
    EXPECT_TRUE(square.IsNearEntity(VectorEnt(0.5, 0.5, 0), 0.51));
    EXPECT_FALSE(empty.IsNearEntity(VectorEnt(), 1.0));
}

TEST(ProfileQuery, LengthAlong)
{
    Profile p = Polyline({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}, {8, 4, 0}});
    EXPECT_DOUBLE_EQ(p.LengthAlong(0.0, 2, 0.0), 7.0);
    EXPECT_DOUBLE_EQ(p.LengthAlong(0.5, 2, 0.5), 8.0);
    EXPECT_DOUBLE_EQ(p.LengthAlong(0.75, 0, 0.25), 1.5);
    EXPECT_EQ(p.LengthAlong(0.0, 3, 0.0), 0.0);
    EXPECT_EQ(Profile().LengthAlong(0.0, 0, 1.0), 0.0);
}

TEST(ProfileQuery, PointContainmentOnTheClipperGrid)
{
    Profile square = UnitSquare();
    struct Case
    {
        std::string name;
        VectorEnt point;
        int location;
    };
    for (Case const& c : {Case{"inside", {0.5, 0.5, 7}, 1}, Case{"outside", {1.5, 0.5, 0}, 2},
                          Case{"on an edge", {0.5, 0, 0}, 3}, Case{"at a vertex", {1, 1, 0}, 3},
                          Case{"1e-9 inside an edge", {0.5, 1e-9, 0}, 1},
                          Case{"below half a grid step off an edge", {0.5, -1e-10, 0}, 3}})
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(square.PointLocation(c.point), c.location);
    }
    bool onBoundary = false;
    EXPECT_TRUE(square.EncompassesPoint(VectorEnt(0.5, 0, 0), true, onBoundary, 0.0));
    EXPECT_TRUE(onBoundary);
    EXPECT_FALSE(square.EncompassesPoint(VectorEnt(0.5, 0, 0), false, onBoundary, 0.0));
    EXPECT_TRUE(square.EncompassesPoint(VectorEnt(0.5, 0.5, 0), false, onBoundary, 0.0));
    EXPECT_FALSE(onBoundary);
    EXPECT_FALSE(square.EncompassesPoint(VectorEnt(0.5, 0.5, 0), true, -1.0));
    EXPECT_FALSE(square.EncompassesPoint(VectorEnt(0.5, 0.5, 0), true, onBoundary, -1.0));
    EXPECT_EQ(Profile().PointLocation(VectorEnt()), 2);

    // An arc is linearised for the test: the middle of its chord is inside the disc.
    Profile disc;
    disc.Add(Arc({1, 0, 0}, {-1, 0, 0}, {0, 0, 0}, false));
    disc.Add(Arc({-1, 0, 0}, {1, 0, 0}, {0, 0, 0}, false));
    EXPECT_EQ(disc.PointLocation(VectorEnt(0, 0.99, 0)), 1);
    EXPECT_EQ(disc.PointLocation(VectorEnt(0.8, 0.8, 0)), 2);
}

TEST(ProfileQuery, ProfileContainment)
{
    Profile big = Square(10.0);
    Profile inside = Square(2.0);
    inside.Translate(VectorEnt(4, 4, 3));
    Profile crossing = Square(2.0);
    crossing.Translate(VectorEnt(9, 4, 0));
    Profile outside = Square(2.0);
    outside.Translate(VectorEnt(20, 0, 0));
    Profile twin = Square(10.0);

    EXPECT_TRUE(big.Encompasses(inside));
    EXPECT_FALSE(big.Encompasses(crossing));
    EXPECT_FALSE(big.Encompasses(outside));
    EXPECT_FALSE(big.Encompasses(big));
    EXPECT_TRUE(big.Encompasses(twin));
    EXPECT_FALSE(big.Encompasses(static_cast<Profile const*>(nullptr)));
    EXPECT_FALSE(big.Encompasses(Profile()));
    EXPECT_TRUE(IsInside(&inside, big));
    EXPECT_FALSE(IsInside(nullptr, big));

    ProfileList list;
    auto shared = std::make_shared<Profile>(big);
    list.Add(shared);
    list.Add(inside);
    EXPECT_TRUE(inside.IsInsideAny(list));
    EXPECT_FALSE(shared->IsInsideAny(list));
    EXPECT_TRUE(shared->EnclosesAll(list));
    list.Add(outside);
    EXPECT_FALSE(shared->EnclosesAll(list));
    EXPECT_TRUE(big.EnclosesAll(ProfileList()));
    EXPECT_FALSE(big.IsInsideAny(ProfileList()));
}

TEST(ProfileQuery, IntersectWithAnEntity)
{
    Profile square = Square(10.0);
    IntersectionPointList points;
    square.Intersect(*Line({-1, 5, 0}, {11, 5, 0}), points, false);
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[0].m_index1, 1);
    ExpectPoint(points[0].Point(), 10, 5);
    EXPECT_EQ(points[1].m_index1, 3);

    square.Intersect(*Line({20, 20, 0}, {30, 30, 0}), points, false);
    EXPECT_EQ(points.size(), 0);

    // Through a vertex both sides meet the line there; without duplicates it is listed once.
    square.Intersect(*Line({-5, 5, 0}, {5, -5, 0}), points, false);
    ASSERT_EQ(points.size(), 1);
    ExpectPoint(points[0].Point(), 0, 0);
    square.Intersect(*Line({-5, 5, 0}, {5, -5, 0}), points, true);
    EXPECT_EQ(points.size(), 2);

    square.Intersect(*Arc({5, -1, 0}, {5, 1, 0}, {5, 0, 0}, false), points, false);
    EXPECT_EQ(points.size(), 1);
    // The profile's own arcs give nothing.
    Profile disc;
    disc.Add(Arc({1, 0, 0}, {-1, 0, 0}, {0, 0, 0}, false));
    disc.Add(Arc({-1, 0, 0}, {1, 0, 0}, {0, 0, 0}, false));
    disc.Intersect(*Line({-2, 0.5, 0}, {2, 0.5, 0}), points, false);
    EXPECT_EQ(points.size(), 0);
}

TEST(ProfileQuery, IntersectWithAProfile)
{
    Profile square = Square(10.0);
    Profile other = Polyline({{20, 5, 0}, {15, 5, 0}, {5, 5, 0}});
    IntersectionPointList points;
    EXPECT_EQ(square.Intersect(other, points, false), 1);
    ASSERT_EQ(points.size(), 1);
    EXPECT_EQ(points[0].m_index1, 1);
    EXPECT_EQ(points[0].m_index2, 1);

    // Only the other profile's lines take part: a profile of arcs alone meets nothing, and in a mixed one the
    // first line that meets this profile gives the index, even behind an arc that crosses it.
    Profile arcs;
    arcs.Add(Arc({-1, 5, 0}, {11, 5, 0}, {5, 5, 0}, false));
    EXPECT_EQ(square.Intersect(arcs, points, false), -1);
    EXPECT_EQ(points.size(), 0);
    Profile mixed = arcs;
    mixed.Add(Line({11, 5, 0}, {9, 5, 0}));
    EXPECT_EQ(square.Intersect(mixed, points, false), 1);
    ASSERT_EQ(points.size(), 1);
    EXPECT_EQ(points[0].m_index2, 1);
    EXPECT_NEAR(points[0].Point().Distance(VectorEnt(10, 5, 0)), 0.0, 1e-9);
    // An ellipse gives no points and does not stop the search.
    Profile withEllipse;
    withEllipse.Add(std::make_shared<EllipseEnt>());
    withEllipse.Add(Line({5, -5, 0}, {5, 5, 0}));
    EXPECT_EQ(square.Intersect(withEllipse, points, false), 1);
    EXPECT_EQ(points.size(), 1);
}

// Collinearity is the XY distance of every end from the first line, and only lines can be collinear. A test on
// the difference of the coordinate products, |(X-A).x (X-A).y - (X-B).x (X-B).y| < 1e-5, would answer false for
// every straight chain on a slope ((0,0)-(1,1)-(2,2): the value at (2,2) is 3), true for any profile of one
// entity (a single arc) and true for the circle of two half arcs (every end on the x axis gives 0): plainly
// wrong answers. The direction by closing would then close a straight sloped chain and take the sense that
// rounding gives its zero area (ProfileEdit.GapsAndDirectionByClosing).
TEST(ProfileQuery, Colinear)
{
    struct Case
    {
        std::string name;
        Profile profile;
        bool colinear;
    };
    Profile withArc = Polyline({{-2, 0, 0}, {-1, 0, 0}});
    withArc.Add(Arc({-1, 0, 0}, {1, 0, 0}, {0, 0, 0}, true));
    Profile arcOnly;
    arcOnly.Add(Arc({-1, 0, 0}, {1, 0, 0}, {0, 0, 0}, true));
    // Each half's ends lie on the x axis, yet the chain is a circle.
    Profile circle;
    circle.Add(Arc({1, 0, 0}, {-1, 0, 0}, {0, 0, 0}, false));
    circle.Add(Arc({-1, 0, 0}, {1, 0, 0}, {0, 0, 0}, false));
    Profile offset = Polyline({{0, 0, 0}, {1, 1, 0}});
    offset.Add(Line({2, 2.001, 0}, {3, 3, 0}));
    for (Case const& c : {
             Case{"along y = 2", Polyline({{0, 2, 0}, {1, 2, 0}, {5, 2, 0}}), true},
             Case{"along y = x", Polyline({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}), true},
             Case{"slanted and long", Polyline({{-300, 100, 0}, {0, 0, 0}, {600, -200, 0}}), true},
             Case{"back along the line", Polyline({{0, 0, 0}, {3, 1, 0}, {-3, -1, 0}}), true},
             Case{"a corner", Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), false},
             Case{"1e-3 off the line", offset, false},
             Case{"an arc between lines", withArc, false},
             Case{"a single arc", arcOnly, false},
             Case{"two half circles", circle, false},
             Case{"a single line", Polyline({{0, 0, 0}, {1, 7, 0}}), true},
             Case{"empty", Profile(), false},
         })
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.profile.IsColinear(), c.colinear);
    }
}

TEST(ProfileQuery, Corners)
{
    Profile square = UnitSquare();
    EXPECT_EQ(square.FindCorners(0.5), 1);
    ASSERT_EQ(square.Corners().size(), 4u);
    ProfileCorner const& first = square.Corners()[0];
    EXPECT_EQ(first.beforeIndex, 3);
    EXPECT_EQ(first.afterIndex, 0);
    EXPECT_EQ(first.before, 3);
    EXPECT_EQ(first.after, 0);
    EXPECT_DOUBLE_EQ(first.angle, TivuNum::HalfPi);
    EXPECT_EQ(first.turn, 1);
    square.Reverse();
    square.FindCorners(0.5);
    ASSERT_EQ(square.Corners().size(), 4u);
    EXPECT_DOUBLE_EQ(square.Corners()[2].angle, -TivuNum::HalfPi);
    EXPECT_EQ(square.Corners()[2].turn, 2);

    // Open: the first line is compared with itself and only a zero angle limit records it.
    Profile open = Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1.1, 2, 0}});
    EXPECT_EQ(open.FindCorners(0.5), 1);
    ASSERT_EQ(open.Corners().size(), 1u);
    EXPECT_EQ(open.Corners()[0].afterIndex, 1);
    EXPECT_EQ(open.Corners()[0].after, 1);
    EXPECT_EQ(open.FindCorners(0.0), 1);
    ASSERT_EQ(open.Corners().size(), 3u);
    EXPECT_EQ(open.Corners()[0].beforeIndex, 2);
    EXPECT_EQ(open.Corners()[0].afterIndex, 0);

    Profile lineArc = Polyline({{-2, 0, 0}, {-1, 0, 0}});
    lineArc.Add(Arc({-1, 0, 0}, {1, 0, 0}, {0, 0, 0}, true));
    EXPECT_EQ(lineArc.FindCorners(0.1), 0);
    EXPECT_EQ(Polyline({{0, 0, 0}, {1, 0, 0}}).FindCorners(0.1), 0);
}

TEST(ProfileQuery, Centroid)
{
    Profile rect = Polyline({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}}, true);
    ExpectPoint(rect.GetCentroid(0.01), 2, 1, 0, 1e-12);
    rect.Reverse();
    ExpectPoint(rect.GetCentroid(0.01), 2, 1, 0, 1e-12);
    rect.Translate(VectorEnt(-10, 5, 3));
    ExpectPoint(rect.GetCentroid(0.01), -8, 6, 0, 1e-12);

    Profile disc;
    disc.Add(Arc({3, 2, 0}, {1, 2, 0}, {2, 2, 0}, false));
    disc.Add(Arc({1, 2, 0}, {3, 2, 0}, {2, 2, 0}, false));
    ExpectPoint(disc.GetCentroid(1e-4), 2, 2, 0, 1e-6);

    ExpectPoint(Profile().GetCentroid(0.01), 0, 0, 0, 0.0);
    ExpectPoint(Polyline({{1, 1, 0}, {2, 2, 0}, {3, 3, 0}}).GetCentroid(0.01), 0, 0, 0, 0.0);
}
