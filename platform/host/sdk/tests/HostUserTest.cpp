#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/tests/HostFixture.h"

#include "platform/host/sdk/Events.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/ThreadMessages.h"

#include <stdexcept>

namespace
{
using HostUserTest = HostTest;
} // namespace

TEST_F(HostUserTest, YesNoQuestionsTakeTheAnswersInOrderAndADryScriptSaysNo)
{
    hostsdk::Answer(true);
    hostsdk::Answer(false);
    hostsdk::Answer(true);
    EXPECT_EQ(hostsdk::AnswersLeft(), 3u);
    EXPECT_TRUE(hostsdk::NextYesNoAnswer());
    EXPECT_FALSE(hostsdk::NextYesNoAnswer());
    EXPECT_TRUE(hostsdk::NextYesNoAnswer());
    EXPECT_FALSE(hostsdk::RanDry());

    EXPECT_FALSE(hostsdk::NextYesNoAnswer());
    EXPECT_TRUE(hostsdk::RanDry());
    // Dry stays recorded after later answers, until the script is reset.
    hostsdk::Answer(true);
    EXPECT_TRUE(hostsdk::NextYesNoAnswer());
    EXPECT_TRUE(hostsdk::RanDry());
    hostsdk::ResetHostUser();
    EXPECT_FALSE(hostsdk::RanDry());
}

TEST_F(HostUserTest, AnAnswerOfAnotherKindThrowsAndStaysForItsOwnQuestion)
{
    hostsdk::Point({1.0, 2.0, 3.0});
    hostsdk::Answer(true);
    EXPECT_THROW(hostsdk::NextYesNoAnswer(), std::logic_error);
    EXPECT_EQ(hostsdk::AnswersLeft(), 2u);
    P3D point;
    EXPECT_TRUE(hostsdk::NextPointAnswer(point));
    ExpectNear(point, {1.0, 2.0, 3.0});
    std::vector<int32_t> ids{9};
    EXPECT_THROW(hostsdk::NextOrderedPicks(ids), std::logic_error);
    EXPECT_TRUE(hostsdk::NextYesNoAnswer());
    EXPECT_FALSE(hostsdk::RanDry());
}

// A dialog wait runs the thread's messages until a dialog posts its end code; point answers stay for point
// waits.
TEST_F(HostUserTest, ADialogWaitAnswersTheEndCodeADialogPosts)
{
    hostsdk::Point(P3D{1, 2, 3});
    DWORD const thread = GetCurrentThreadId();
    {
        uistub::ScriptedUser user;
        user.Do([thread](HWND) { PostThreadMessage(thread, WM_APP + 7, 1, 0); });
        user.Do([thread](HWND) { PostThreadMessage(thread, WM_APP + 40, 2, 0); });
        MCEvent event;
        EXPECT_EQ(get_event(L"Editing", event, MCEventKind::Dialog, 0), 0);
        EXPECT_EQ(event.kind, MCEventKind::Dialog);
        EXPECT_EQ(event.code, 2);
        // Nothing more comes: the wait ends.
        EXPECT_NE(get_event(L"Editing", event, MCEventKind::Dialog, 0), 0);
        EXPECT_TRUE(user.RanDry());
    }
    MCEvent point;
    EXPECT_EQ(get_event(L"Point", point, MCEventKind::Point, 0), 0);
    EXPECT_EQ(point.point.y, 2.0);
    std::vector<hostsdk::HostCall> const waits = hostsdk::HostCalls(L"get_event");
    ASSERT_EQ(waits.size(), 3u);
    EXPECT_EQ(waits[0].text, L"Editing");
    EXPECT_EQ(waits[0].values, std::vector<double>{512.0});
}
