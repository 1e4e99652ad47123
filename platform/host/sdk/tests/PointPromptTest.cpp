/*
 * Scripts a point and then an ended prompt, and checks over three point_proc calls the result, the
 * caller's point and the host's record of the calls.
 */
#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Picking.h"
#include "platform/host/sdk/tests/HostFixture.h"

namespace
{
using PointPromptTest = HostTest;
} // namespace

TEST_F(PointPromptTest, APointIsTakenAndAnEndedOrDryPromptLeavesThePoint)
{
    hostsdk::Point({4.0, -2.5, 1.0});
    hostsdk::EndPrompt();
    P3D point{7.0, 8.0, 9.0};
    bool picked = false;
    EXPECT_TRUE(point_proc(L"Pick the start", L"*", point, picked));
    EXPECT_TRUE(picked);
    ExpectNear(point, {4.0, -2.5, 1.0});

    point = {7.0, 8.0, 9.0};
    EXPECT_FALSE(point_proc(L"Pick the start", L"*", point, picked));
    EXPECT_FALSE(picked);
    ExpectNear(point, {7.0, 8.0, 9.0});
    // An ended prompt is itself a scripted answer, so the script runs dry only at the third call.
    EXPECT_FALSE(hostsdk::RanDry());

    // Set to true so that the dry call must clear it itself.
    picked = true;
    EXPECT_FALSE(point_proc(nullptr, nullptr, point, picked));
    EXPECT_FALSE(picked);
    EXPECT_TRUE(hostsdk::RanDry());
    ExpectNear(point, {7.0, 8.0, 9.0});

    auto const calls = hostsdk::HostCalls(L"point_proc");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].text, L"Pick the start");
    EXPECT_EQ(calls[0].values, std::vector<double>{static_cast<double>(L'*')});
    EXPECT_EQ(calls[2].text, L"");
    EXPECT_TRUE(calls[2].values.empty());
}
