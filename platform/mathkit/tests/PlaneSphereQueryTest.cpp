#include "platform/mathkit/IntrLine3Sphere3.h"
#include "platform/mathkit/IntrPlane3Plane3.h"
#include "platform/mathkit/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using mathkit::Vector3d;
using Plane = mathkit::Plane3<double>;
using Line = mathkit::Line3<double>;
using Sphere = mathkit::Sphere3<double>;
using PlanePlane = mathkit::FIQuery<double, Plane, Plane>;
using LineSphere = mathkit::FIQuery<double, Line, Sphere>;

double Residual(Plane const& plane, Vector3d const& p)
{
    return mathkit::Dot(plane.normal, p) - plane.constant;
}

TEST(PlanePlaneQuery, MeetingPlanesGiveTheirCommonLine)
{
    struct Case
    {
        Plane a, b;
    };
    Case const cases[] = {
        {Plane({0, 0, 2}, 2.0), Plane({1, 0, 0}, 3.0)}, // z = 1 and x = 3, normals unscaled
        {Plane({0, 0, 1}, Vector3d{0, 0, 0.5}), Plane({1, 2, -1}, Vector3d{4, -3, 7})},
        {Plane({0.3, -0.4, 0.866}, 1e4), Plane({-0.2, 0.9, 0.1}, -2.5e3)}, // far from the origin
    };
    for (auto const& c : cases)
    {
        auto const result = PlanePlane()(c.a, c.b);
        ASSERT_TRUE(result.intersect);
        ASSERT_TRUE(result.isLine);
        EXPECT_NEAR(mathkit::Length(result.line.direction), 1.0, 1e-15);
        EXPECT_NEAR(mathkit::Dot(result.line.direction, c.a.normal), 0.0, 1e-15);
        EXPECT_NEAR(mathkit::Dot(result.line.direction, c.b.normal), 0.0, 1e-15);
        double const scale = 1.0 + mathkit::Length(result.line.origin);
        for (double t : {0.0, 10.0, -250.0})
        {
            Vector3d const p = result.line.origin + t * result.line.direction;
            EXPECT_NEAR(Residual(c.a, p), 0.0, 1e-13 * scale);
            EXPECT_NEAR(Residual(c.b, p), 0.0, 1e-13 * scale);
        }
    }

    auto const first = PlanePlane()(cases[0].a, cases[0].b);
    EXPECT_NEAR(first.line.origin[0], 3.0, 1e-15);
    EXPECT_NEAR(first.line.origin[1], 0.0, 1e-15);
    EXPECT_NEAR(first.line.origin[2], 1.0, 1e-15);
    EXPECT_NEAR(first.line.direction[1], 1.0, 1e-15); // along Cross(n0, n1)
}

TEST(PlanePlaneQuery, ParallelCoincidentAndDegeneratePlanes)
{
    // Apart: no intersection.
    auto apart = PlanePlane()(Plane({0, 0, 1}, 1.0), Plane({0, 0, 1}, 2.0));
    EXPECT_FALSE(apart.intersect);
    EXPECT_FALSE(apart.isLine);

    // The same plane written with an opposite, scaled normal: coincident, not a line.
    auto same = PlanePlane()(Plane({0, 0, 1}, 1.0), Plane({0, 0, -3}, -3.0));
    EXPECT_TRUE(same.intersect);
    EXPECT_FALSE(same.isLine);
    EXPECT_EQ(same.plane.constant, 1.0);

    // Normals equal up to rounding count as parallel rather than as a line at an absurd distance.
    Vector3d n{1, 1, 1};
    Vector3d m = 3.0 * n;
    mathkit::Normalize(n);
    auto rounded = PlanePlane()(Plane(n, 0.5), Plane(m, 7.0));
    EXPECT_FALSE(rounded.isLine);
    EXPECT_FALSE(rounded.intersect);

    // A zero normal is no plane.
    EXPECT_FALSE(PlanePlane()(Plane({0, 0, 0}, 0.0), Plane({0, 0, 1}, 0.0)).intersect);
}

TEST(LineSphereQuery, NoneOneOrTwoPointsInParameterOrder)
{
    Sphere const sphere({1, 2, 3}, 2.0);
    struct Case
    {
        Line line;
        int hits;
        double t0, t1;
    };
    Case const cases[] = {
        {Line({1, 5, 3}, {1, 0, 0}), 0, 0, 0},    // passes 3 from the centre
        {Line({-4, 4, 3}, {1, 0, 0}), 1, 5, 5},   // tangent at (1, 4, 3)
        {Line({1, 2, 13}, {0, 0, -1}), 2, 8, 12}, // through the centre
        {Line({1, 2, 13}, {0, 0, -2}), 2, 4, 6},  // parameters in units of the direction
        {Line({1, 2, 3}, {0, 1, 0}), 2, -2, 2},   // from the centre
        {Line({1, 2, 3}, {0, 0, 0}), 0, 0, 0},    // no direction, no line
    };
    for (auto const& c : cases)
    {
        auto const result = LineSphere()(c.line, sphere);
        ASSERT_EQ(result.numIntersections, c.hits);
        EXPECT_EQ(result.intersect, c.hits > 0);
        if (c.hits == 0)
            continue;
        EXPECT_DOUBLE_EQ(result.parameter[0], c.t0);
        EXPECT_DOUBLE_EQ(result.parameter[1], c.t1);
        for (auto const& p : result.point)
            EXPECT_NEAR(mathkit::Length(p - sphere.center), sphere.radius, 1e-14);
    }

    // A line starting far away still gives points on the sphere.
    Vector3d dir{1, 1, 0.5};
    mathkit::Normalize(dir);
    Line const far(sphere.center - 1e7 * dir + Vector3d{0, 0.5, -0.5}, dir);
    auto const result = LineSphere()(far, sphere);
    ASSERT_EQ(result.numIntersections, 2);
    EXPECT_LT(result.parameter[0], result.parameter[1]);
    for (auto const& p : result.point)
        EXPECT_NEAR(mathkit::Length(p - sphere.center), sphere.radius, 1e-8);
}

TEST(Matrix, FromRowsBuildsAFrame)
{
    Vector3d const u{0, 0, 1}, v{1, 0, 0}, w{0, 1, 0};
    auto const frame = mathkit::Matrix3x3d::FromRows({u, v, w});
    EXPECT_EQ(frame.GetRow(0), u);
    EXPECT_EQ(frame.GetRow(2), w);
    EXPECT_EQ(frame * mathkit::Transpose(frame), mathkit::Matrix3x3d::Identity());
    // Mapping into the frame takes dot products with its rows; the row vector product with its columns.
    Vector3d const p{2, 3, 5};
    EXPECT_EQ(frame * p, (Vector3d{5, 2, 3}));
    EXPECT_EQ(p * frame, (Vector3d{3, 5, 2}));
}

} // namespace
