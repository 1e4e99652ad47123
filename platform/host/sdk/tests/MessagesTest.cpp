/*
 * Checks what the host's message functions leave behind when add-in code calls them: warnings,
 * yes/no questions, OK boxes and event log entries. Each call becomes a HostCall with the
 * function's name, its text, its numbers and, for warnings, the owner's window, and the cases read
 * these back by name. Where a function takes several texts, they are joined by line breaks, with
 * null counting as empty. Questions take their answers from a script queued beforehand, and a
 * listener can hear calls as they are made.
 */
#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/tests/HostFixture.h"

#include "platform/ui/Resources.h"
#include "platform/ui/Wnd.h"

namespace
{
using MessagesTest = HostTest;
}

TEST_F(MessagesTest, AFormattedWarningIsRecordedWithItsTextFlagAndOwner)
{
    CWnd owner;
    // A made-up handle, only there to be recognised in the record. It is cleared at the end of the
    // case so that the CWnd is not destroyed holding a window that does not exist.
    owner.m_hWnd = reinterpret_cast<HWND>(0x40);
    post_warning(L"%s", L"No feed rate: 750 is used.", nullptr, false);
    post_warning(L"Layer %s failed", L"3", &owner, true);
    post_warning(L"%s", nullptr, nullptr, false);

    std::vector<hostsdk::HostCall> const calls = hostsdk::HostCalls(L"post_warning");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].text, L"No feed rate: 750 is used.");
    // The only number of a warning given as text is its flag, false as 0 and true as 1.
    EXPECT_EQ(calls[0].values, std::vector<double>{0.0});
    EXPECT_EQ(calls[0].owner, nullptr);
    EXPECT_EQ(calls[1].text, L"Layer 3 failed");
    EXPECT_EQ(calls[1].values, std::vector<double>{1.0});
    EXPECT_EQ(calls[1].owner, owner.m_hWnd);
    EXPECT_EQ(calls[2].text, L"");
    owner.m_hWnd = nullptr;
}

// The text is found only if both the module and the id in it are right: 299 is not in the table,
// and 298 without a module finds nothing. Both still leave a record with empty text, and the id
// goes before the flag in the values.
TEST_F(MessagesTest, AWarningByIdTakesTheModulesStringAndRecordsTheIdAndFlag)
{
    static HINSTANCE const module =
        uistub::LoadResourceText("[strings]\n298 = No machine group is active.\n");
    ASSERT_NE(module, nullptr);
    CWnd owner;
    owner.m_hWnd = reinterpret_cast<HWND>(0x44);
    post_warning(298, module, &owner, true);
    post_warning(299, module, nullptr, false);
    post_warning(298, nullptr, nullptr, false);

    std::vector<hostsdk::HostCall> const calls = hostsdk::HostCalls(L"post_warning");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].text, L"No machine group is active.");
    EXPECT_EQ(calls[0].values, (std::vector<double>{298.0, 1.0}));
    EXPECT_EQ(calls[0].owner, owner.m_hWnd);
    EXPECT_EQ(calls[1].text, L"");
    EXPECT_EQ(calls[1].values, (std::vector<double>{299.0, 0.0}));
    EXPECT_EQ(calls[2].text, L"");
    EXPECT_EQ(calls[2].values, (std::vector<double>{298.0, 0.0}));
    owner.m_hWnd = nullptr;
}

TEST_F(MessagesTest, AYesNoQuestionIsAnsweredByTheScriptAndRecordedWithItsAnswer)
{
    // Answers are used up in the order they were queued, so the first question gets yes and the
    // second no.
    hostsdk::Answer(true);
    hostsdk::Answer(false);
    EXPECT_TRUE(message_box_yes_no(L"Save the operation?", L"Planar slice", 36, nullptr));
    EXPECT_FALSE(message_box_yes_no(L"Delete it?", nullptr, 4, nullptr));
    // The script is dry: the cancel form.
    EXPECT_FALSE(message_box_yes_no(L"Again?", L"", 4, nullptr));
    EXPECT_TRUE(hostsdk::RanDry());

    std::vector<hostsdk::HostCall> const calls = hostsdk::HostCalls(L"message_box_yes_no");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].text, L"Save the operation?\nPlanar slice");
    // The box's style number comes first, then the answer given. The third question records 0
    // although no answer was queued for it.
    EXPECT_EQ(calls[0].values, (std::vector<double>{36.0, 1.0}));
    EXPECT_EQ(calls[1].text, L"Delete it?\n");
    EXPECT_EQ(calls[1].values, (std::vector<double>{4.0, 0.0}));
    EXPECT_EQ(calls[2].values, (std::vector<double>{4.0, 0.0}));
}

TEST_F(MessagesTest, EventLogEntriesAndEveryCallReachTheListenerInOrder)
{
    std::vector<std::wstring> heard;
    // The listener outlives a reset: it must not outlive this case.
    struct ListenerRemoval
    {
        // Running in a destructor, the removal also happens when an ASSERT leaves the case early.
        // `heard` is declared before this object and so destroyed after it, which means the
        // listener never outlives the vector it writes to.
        ~ListenerRemoval() { hostsdk::SetHostCallListener({}); }
    } const removal;
    hostsdk::SetHostCallListener([&heard](hostsdk::HostCall const& call) { heard.push_back(call.name); });
    LogMastercamEvent(2, L"Event Manager", L"Failed to Add File, Path -> /x/", L"");
    LogMastercamEvent(0, nullptr, L"Loaded", nullptr);
    post_warning(L"%s", L"w", nullptr, false);
    std::vector<hostsdk::HostCall> events = hostsdk::HostCalls(L"LogMastercamEvent");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].text, L"Event Manager\nFailed to Add File, Path -> /x/\n");
    EXPECT_EQ(events[0].values, std::vector<double>{2.0});
    EXPECT_EQ(events[1].text, L"\nLoaded\n");
    EXPECT_EQ(events[1].values, std::vector<double>{0.0});

    // A reset clears the calls but keeps the listener; removing it stops the hearing, not the recording.
    hostsdk::ResetMessages();
    LogMastercamEvent(1, L"Event Manager", L"After the reset", L"detail");
    hostsdk::SetHostCallListener({});
    LogMastercamEvent(1, L"Event Manager", L"Unheard", L"");
    // Three calls before the reset and one after it; the last entry came after the listener was
    // removed.
    EXPECT_EQ(heard, (std::vector<std::wstring>{L"LogMastercamEvent", L"LogMastercamEvent", L"post_warning",
                                                L"LogMastercamEvent"}));
    events = hostsdk::HostCalls();
    // The reset dropped the first three calls, while the unheard entry is still recorded.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].text, L"Event Manager\nAfter the reset\ndetail");
    EXPECT_EQ(events[1].text, L"Event Manager\nUnheard\n");
}

TEST_F(MessagesTest, AnOkBoxIsRecordedWithItsCaption)
{
    message_box_ok(L"No operation is selected.", L"Toolpath editor", nullptr);
    message_box_ok(nullptr, nullptr, nullptr);
    std::vector<hostsdk::HostCall> const calls = hostsdk::HostCalls(L"message_box_ok");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, L"No operation is selected.\nToolpath editor");
    // The line break between text and caption stays even when both are null.
    EXPECT_EQ(calls[1].text, L"\n");
}
