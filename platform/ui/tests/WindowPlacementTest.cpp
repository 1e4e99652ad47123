/*
 * Checks where points and windows are placed, which window a thread counts as its main one, and
 * the start and end of an extension module. The monitor list and the main window outlast a single
 * test, so the first is restored by the fixture and the second set back to null. Window state is
 * read as a snapshot from InspectWindow, which has to be called again after each change.
 */
#include "platform/ui/ExtensionModule.h"
#include "platform/ui/Monitors.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
struct MonitorsRestored : ::testing::Test
{
    void TearDown() override { uistub::ResetMonitors(); }
};
} // namespace

TEST_F(MonitorsRestored, MonitorSearchFollowsTheListAndItsDefaults)
{
    EXPECT_NE(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_NE(MonitorFromPoint(POINT{1919, 1079}, MONITOR_DEFAULTTONULL), nullptr);
    // Right and bottom lie outside, as for every rectangle.
    EXPECT_EQ(MonitorFromPoint(POINT{1920, 10}, MONITOR_DEFAULTTONULL), nullptr);

    uistub::SetMonitors({RECT{0, 0, 100, 100}, RECT{100, 0, 300, 100}});
    HMONITOR first = MonitorFromPoint(POINT{50, 50}, MONITOR_DEFAULTTONULL);
    HMONITOR second = MonitorFromPoint(POINT{150, 50}, MONITOR_DEFAULTTONULL);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(MonitorFromPoint(POINT{-5, 50}, MONITOR_DEFAULTTONULL), nullptr);
    // The point is 400 to the right of the first monitor and 200 to the right of the second, so
    // nearest gives the second, while the first in the list counts as primary.
    EXPECT_EQ(MonitorFromPoint(POINT{500, 50}, MONITOR_DEFAULTTOPRIMARY), first);
    EXPECT_EQ(MonitorFromPoint(POINT{500, 50}, MONITOR_DEFAULTTONEAREST), second);
    uistub::SetMonitors({});
    EXPECT_EQ(MonitorFromPoint(POINT{50, 50}, MONITOR_DEFAULTTONEAREST), nullptr);
}

TEST(FrameWindow, PlacesMovesTopmostAndServesAsTheThreadsMainWindow)
{
    CWnd frame;
    HWND handle = uistub::CreateFrameWindow(RECT{10, 20, 410, 320}, L"Host", &frame);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(frame.m_hWnd, handle);
    uistub::WindowState state = uistub::InspectWindow(handle);
    EXPECT_EQ(state.kind, uistub::WindowKind::Frame);
    EXPECT_EQ(state.text, L"Host");
    EXPECT_FALSE(state.topmost);

    // SetWindowPos takes a place and a size, not corners: 50 + 400 and 60 + 300 give right 450 and
    // bottom 360.
    EXPECT_TRUE(SetWindowPos(handle, HWND_TOPMOST, 50, 60, 400, 300, SWP_NOREDRAW));
    state = uistub::InspectWindow(handle);
    EXPECT_EQ(state.rect.left, 50);
    EXPECT_EQ(state.rect.top, 60);
    EXPECT_EQ(state.rect.right, 450);
    EXPECT_EQ(state.rect.bottom, 360);
    EXPECT_TRUE(state.topmost);
    EXPECT_EQ(state.positionFlags, SWP_NOREDRAW);

    // Size and place kept by their flags; the z order kept without a change of it.
    EXPECT_TRUE(SetWindowPos(handle, HWND_NOTOPMOST, 0, 0, 1, 1, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER));
    state = uistub::InspectWindow(handle);
    EXPECT_EQ(state.rect.left, 50);
    EXPECT_EQ(state.rect.right, 450);
    EXPECT_TRUE(state.topmost);
    EXPECT_TRUE(SetWindowPos(handle, HWND_NOTOPMOST, 0, 0, 1, 1, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_FALSE(uistub::InspectWindow(handle).topmost);

    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    uistub::SetThreadMainWindow(&frame);
    EXPECT_EQ(AfxGetMainWnd(), &frame);
    // Starts as &frame so that the null seen after the join must have come from the other thread.
    CWnd* elsewhere = &frame;
    std::thread([&] { elsewhere = AfxGetMainWnd(); }).join();
    EXPECT_EQ(elsewhere, nullptr);
    // frame is a local, and the thread must not keep a pointer to it after the test.
    uistub::SetThreadMainWindow(nullptr);

    uistub::DestroyFrameWindow(handle);
    EXPECT_FALSE(uistub::InspectWindow(handle).exists);
    EXPECT_FALSE(SetWindowPos(handle, HWND_TOP, 0, 0, 1, 1, 0));
}

TEST(ExtensionModule, StartsOnlyWithAModuleAndEndsOnce)
{
    AFX_EXTENSION_MODULE module{};
    EXPECT_FALSE(AfxInitExtensionModule(module, nullptr));
    EXPECT_FALSE(module.bInitialized);
    // A made-up value will do, as the test only compares what was stored.
    HMODULE handle = reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x1234));
    EXPECT_TRUE(AfxInitExtensionModule(module, handle));
    EXPECT_TRUE(module.bInitialized);
    EXPECT_EQ(module.hModule, handle);
    EXPECT_EQ(module.hResource, handle);
    AfxTermExtensionModule(module);
    EXPECT_FALSE(module.bInitialized);
    EXPECT_EQ(module.hResource, nullptr);
}
