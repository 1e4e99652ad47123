#pragma once
// Shared pieces of the binding's tests: points compared within a tolerance and profiles built from points.
#include "Tivu/ArcEnt.h"
#include "Tivu/LineEnt.h"
#include "Tivu/Profile.h"
#include "platform/host/sdk/HostTypes.h"
#include "platform/host/sdk/tests/HostFixture.h"

#include <cstdint>
#include <memory>
#include <vector>

inline void ExpectNear(VectorEnt const& a, VectorEnt const& b, double tolerance = 1e-9)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A chain of lines through the points.
inline std::shared_ptr<Profile> Polyline(std::vector<VectorEnt> const& points)
{
    auto profile = std::make_shared<Profile>();
    for (std::size_t i = 1; i < points.size(); ++i)
        profile->Add(std::make_shared<LineEnt>(points[i - 1], points[i], 6, 1111));
    return profile;
}
