/*
 * Covers the state the host shares with its add-ins: the global settings, the main frame window,
 * the record of host calls and the application object. Host functions such as RepaintGraphics add
 * an entry to the record and pass it to a listener if one is set, and the tests read the record
 * back by name or as a whole.
 */
#include "platform/host/sdk/Display.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/tests/HostFixture.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "platform/win/HostFolders.h"

namespace
{
using GlobalsTest = HostTest;
}

TEST_F(GlobalsTest, ResetGivesTheHostDefaults)
{
    // Each setting is first moved off its default; otherwise the checks would pass even if
    // ResetHost did nothing.
    hostsdk::SetMetric(false);
    tol = 1.0;
    nc_tol = 1.0;
    curve_chord_dev = 1.0;
    main_color = 3;
    main_level = 44;
    main_attrib.style = 9;
    hostsdk::ResetHost();
    EXPECT_TRUE(IsMetric());
    EXPECT_EQ(tol, 1e-5);
    EXPECT_EQ(nc_tol, 0.001);
    EXPECT_EQ(curve_chord_dev, 0.01);
    EXPECT_EQ(main_color, 10);
    EXPECT_EQ(main_level, 1);
    EXPECT_EQ(main_attrib.style, 1);
    EXPECT_EQ(get_MainFrame(), nullptr);
}

TEST_F(GlobalsTest, TheMainFrameIsAWindowOnTheScreenAndTheThreadsMainWindow)
{
    CWnd* frame = hostsdk::CreateMainFrame(RECT{0, 0, 800, 600});
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(get_MainFrame(), frame);
    EXPECT_EQ(AfxGetMainWnd(), frame);
    // The handle is fetched while the frame exists, because after RemoveMainFrame only the handle
    // is left to ask the window stub about.
    HWND handle = frame->GetSafeHwnd();
    EXPECT_EQ(uistub::InspectWindow(handle).rect.right, 800);
    hostsdk::RemoveMainFrame();
    EXPECT_EQ(get_MainFrame(), nullptr);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_FALSE(uistub::InspectWindow(handle).exists);
}

TEST_F(GlobalsTest, HostCallsAreRecordedInOrderAndHandedToTheListener)
{
    std::vector<std::wstring> heard;
    hostsdk::SetHostCallListener([&](hostsdk::HostCall const& call) { heard.push_back(call.name); });
    RepaintGraphics(false);
    hostsdk::RecordHostCall({L"Other", L"text", {}, nullptr});
    RepaintGraphics(true);
    // The listener holds a reference to the local vector, so it is taken off before the vector
    // goes out of scope.
    hostsdk::SetHostCallListener(nullptr);
    EXPECT_EQ(heard, (std::vector<std::wstring>{L"RepaintGraphics", L"Other", L"RepaintGraphics"}));
    std::vector<hostsdk::HostCall> const repaints = hostsdk::HostCalls(L"RepaintGraphics");
    ASSERT_EQ(repaints.size(), 2u);
    // Arguments are recorded as doubles, so false reads back as 0.0 and true as 1.0.
    EXPECT_EQ(repaints[0].values, std::vector<double>{0.0});
    EXPECT_EQ(repaints[1].values, std::vector<double>{1.0});
    EXPECT_EQ(hostsdk::HostCalls().size(), 3u);
    hostsdk::ClearHostCalls();
    EXPECT_TRUE(hostsdk::HostCalls().empty());
}

TEST_F(GlobalsTest, TheApplicationObjectNamesTheDataFoldersAndTheMainWindow)
{
    winstub::SetHostDataFolder(L"/tmp/camhost-data/");
    CMastercamInterface const* app = GetMastercamApp();
    EXPECT_EQ(app->GetDirectory(3), L"/tmp/camhost-data/");
    EXPECT_EQ(app->GetDirectory(4), L"/tmp/camhost-data/NC/");
    EXPECT_EQ(app->GetDirectory(1), L"");
    winstub::SetHostDataFolder(L"");
    EXPECT_EQ(app->GetMainWnd(), nullptr);
    CWnd* frame = hostsdk::CreateMainFrame(RECT{0, 0, 100, 100});
    EXPECT_EQ(app->GetMainWnd(), frame);
    EXPECT_EQ(select_color, 12);
}
