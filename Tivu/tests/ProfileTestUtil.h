#pragma once
// Small builders shared by the profile tests.
#include "Tivu/ArcEnt.h"
#include "Tivu/LineEnt.h"
#include "Tivu/Profile.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace ProfileTestUtil
{
inline std::shared_ptr<LineEnt> Line(VectorEnt const& a, VectorEnt const& b)
{
    return std::make_shared<LineEnt>(a, b, 10, 1);
}

// Lines through the points in order; closed repeats the first point at the end.
inline Profile Polyline(std::initializer_list<VectorEnt> points, bool closed = false)
{
    std::vector<VectorEnt> p(points);
    if (closed)
        p.push_back(p.front());
    Profile profile;
    for (std::size_t i = 1; i < p.size(); ++i)
        profile.Add(Line(p[i - 1], p[i]));
    return profile;
}

// The unit square from (0,0) through (1,0) first: counter-clockwise.
inline Profile UnitSquare()
{
    return Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true);
}

inline Profile Square(double side)
{
    return Polyline({{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, 0}}, true);
}

inline std::shared_ptr<ArcEnt> Arc(VectorEnt const& start, VectorEnt const& end, VectorEnt const& centre,
                                   bool clockwise)
{
    auto arc = std::make_shared<ArcEnt>();
    EXPECT_TRUE(arc->SetFromPoints(start, end, centre, clockwise));
    return arc;
}

inline void ExpectPoint(VectorEnt const& p, double x, double y, double z = 0.0, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

// The start points of the entities in order, for comparing whole chains at once.
inline std::vector<VectorEnt> Starts(Profile const& profile)
{
    std::vector<VectorEnt> starts;
    for (auto const& ent : profile.Entities())
        starts.push_back(ent->StartPt());
    return starts;
}

inline void ExpectStarts(Profile const& profile, std::initializer_list<VectorEnt> expected, double tol = 1e-9)
{
    std::vector<VectorEnt> starts = Starts(profile);
    ASSERT_EQ(starts.size(), expected.size());
    std::size_t i = 0;
    for (VectorEnt const& e : expected)
    {
        SCOPED_TRACE(i);
        ExpectPoint(starts[i++], e.x, e.y, e.z, tol);
    }
}
} // namespace ProfileTestUtil
