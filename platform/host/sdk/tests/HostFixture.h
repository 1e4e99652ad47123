#pragma once
// Every host test starts and ends with a fresh host, so no test sees another's entities or chains.
#include "platform/host/sdk/Host.h"

#include "platform/host/sdk/Chains.h"
#include "platform/host/sdk/HostTypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numbers>
#include <vector>

class HostTest : public ::testing::Test
{
protected:
    void SetUp() override { hostsdk::ResetHost(); }
    void TearDown() override { hostsdk::ResetHost(); }
};

inline constexpr double kPi = std::numbers::pi;

inline void ExpectNear(P3D const& a, P3D const& b, double tolerance = 1e-9)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The member ids of a chain in order, negative where the member runs reversed.
inline std::vector<int32_t> MemberIds(CHAIN const* chain)
{
    std::vector<int32_t> ids;
    for (CHAIN_ENT const* m = chain->first; m; m = m->next)
        ids.push_back(m->rev ? -m->eptr->e.id : m->eptr->e.id);
    return ids;
}
