/*
 * Drives the scripted user who answers the host's questions in tests. Answers are queued in order,
 * and each question looks at the next one: a matching kind is used up, while another kind stays in
 * place and is noted as a mismatch. An empty queue is noted separately as having run dry. Dialog
 * waits differ, since they get their result from messages posted to the thread and not from the
 * queue.
 */
#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Picking.h"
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

// The question goes unanswered (nothing thrown into the add-in that asked it), the first mismatch is kept in
// words, and the answer stays for its own question.
TEST_F(HostUserTest, AnAnswerOfAnotherKindLeavesTheQuestionUnansweredAndIsRecorded)
{
    hostsdk::Point({1.0, 2.0, 3.0});
    hostsdk::Answer(true);
    EXPECT_TRUE(hostsdk::AnswerMismatch().empty());
    EXPECT_FALSE(hostsdk::NextYesNoAnswer());
    EXPECT_EQ(hostsdk::AnswerMismatch(), L"the host asked for a yes/no answer, but the script's next answer is a point");
    // The refused question used nothing up, so the point is still first and the yes/no answer is
    // behind it.
    EXPECT_EQ(hostsdk::AnswersLeft(), 2u);
    P3D point;
    EXPECT_TRUE(hostsdk::NextPointAnswer(point));
    ExpectNear(point, {1.0, 2.0, 3.0});
    // The list starts with an entry to show that refused picks empty it and do not leave old ids
    // behind.
    std::vector<int32_t> ids{9};
    EXPECT_FALSE(hostsdk::NextOrderedPicks(ids));
    EXPECT_TRUE(ids.empty());
    // The first mismatch stays the one reported.
    EXPECT_EQ(hostsdk::AnswerMismatch(), L"the host asked for a yes/no answer, but the script's next answer is a point");
    EXPECT_TRUE(hostsdk::NextYesNoAnswer());
    EXPECT_FALSE(hostsdk::RanDry());
    hostsdk::ResetHostUser();
    EXPECT_TRUE(hostsdk::AnswerMismatch().empty());
}

// A dialog wait runs the thread's messages until a dialog posts its end code; point answers stay for point
// waits.
TEST_F(HostUserTest, ADialogWaitAnswersTheEndCodeADialogPosts)
{
    hostsdk::Point(P3D{1, 2, 3});
    DWORD const thread = GetCurrentThreadId();
    {
        uistub::ScriptedUser user;
        // This message is no end code, so the wait has to run past it; the next one ends the wait
        // and its first parameter, 2, becomes the event's code.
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
    // The dialog wait that failed is recorded as well, next to the successful one and the point
    // wait.
    ASSERT_EQ(waits.size(), 3u);
    EXPECT_EQ(waits[0].text, L"Editing");
    EXPECT_EQ(waits[0].values, std::vector<double>{512.0});
}

TEST_F(HostUserTest, TheFileDialogTakesTheChosenPathAndKeepsItOnCancel)
{
    hostsdk::ChooseFile(L"/nc/part.nc");
    hostsdk::CancelFile();
    std::wstring path = L"/nc/";
    EXPECT_TRUE(OpenFile(path, nullptr, true));
    EXPECT_EQ(path, L"/nc/part.nc");
    EXPECT_FALSE(OpenFile(path, nullptr, true));
    EXPECT_EQ(path, L"/nc/part.nc");
    EXPECT_FALSE(hostsdk::RanDry());
    // A cancel and an empty script both return false and leave the path alone; only RanDry tells
    // them apart.
    EXPECT_FALSE(OpenFile(path, nullptr, true));
    EXPECT_TRUE(hostsdk::RanDry());

    auto const calls = hostsdk::HostCalls(L"OpenFile");
    ASSERT_EQ(calls.size(), 3u);
    // The path is recorded as it was passed in, before the choice replaces it.
    EXPECT_EQ(calls[0].text, L"/nc/");
    EXPECT_EQ(calls[0].values, std::vector<double>{1.0});

    hostsdk::Answer(true);
    EXPECT_FALSE(OpenFile(path, nullptr, true));
    EXPECT_NE(hostsdk::AnswerMismatch().find(L"asked for a file"), std::wstring::npos);
}
