#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/tests/HostFixture.h"

#include "platform/ui/Wnd.h"

namespace
{
using MessagesTest = HostTest;
}

TEST_F(MessagesTest, AFormattedWarningIsRecordedWithItsTextFlagAndOwner)
{
    CWnd owner;
    owner.m_hWnd = reinterpret_cast<HWND>(0x40);
    post_warning(L"%s", L"No feed rate: 750 is used.", nullptr, false);
    post_warning(L"Layer %s failed", L"3", &owner, true);
    post_warning(L"%s", nullptr, nullptr, false);

    std::vector<hostsdk::HostCall> const calls = hostsdk::HostCalls(L"post_warning");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].text, L"No feed rate: 750 is used.");
    EXPECT_EQ(calls[0].values, std::vector<double>{0.0});
    EXPECT_EQ(calls[0].owner, nullptr);
    EXPECT_EQ(calls[1].text, L"Layer 3 failed");
    EXPECT_EQ(calls[1].values, std::vector<double>{1.0});
    EXPECT_EQ(calls[1].owner, owner.m_hWnd);
    EXPECT_EQ(calls[2].text, L"");
    owner.m_hWnd = nullptr;
}
