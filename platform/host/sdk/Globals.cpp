/*
 * Keeps the host's settings as plain globals and the units flag, main frame and part file name as
 * file-local state behind accessors. The hostsdk setters change that state, and ResetGlobals
 * restores every default and drops the frame. The frame is owned here, so a pointer from
 * get_MainFrame is valid only until RemoveMainFrame runs.
 */
#include "platform/host/sdk/Globals.h"

#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "platform/win/HostFolders.h"

#include <memory>

// These starting values are repeated in ResetGlobals; change both together.
double tol = 1e-5;
double nc_tol = 0.001;
double curve_chord_dev = 0.01;
uint8_t main_color = 10;
uint8_t select_color = 12;
int32_t main_level = 1;
attributes main_attrib{1, 1, 1};

namespace
{
bool g_hostIsMetric = true;
std::unique_ptr<CWnd> g_mainFrame;
} // namespace

bool IsMetric()
{
    return g_hostIsMetric;
}

CWnd* get_MainFrame()
{
    return g_mainFrame.get();
}

std::wstring CMastercamInterface::GetDirectory(int kind) const
{
    switch (kind)
    {
    case 3:
        return winstub::GetHostDataFolder();
    case 4:
        return winstub::GetHostDataFolder() + L"NC/";
    default:
        return {};
    }
}

CWnd* CMastercamInterface::GetMainWnd() const
{
    return get_MainFrame();
}

CMastercamInterface* GetMastercamApp()
{
    static CMastercamInterface app;
    return &app;
}

namespace
{
std::wstring& PartFileName()
{
    static std::wstring name;
    return name;
}
} // namespace

std::wstring GetPartFileName()
{
    return PartFileName();
}

namespace hostsdk
{
void SetPartFileName(std::wstring const& path)
{
    PartFileName() = path;
}
} // namespace hostsdk

namespace hostsdk
{
void SetMetric(bool metric)
{
    g_hostIsMetric = metric;
}

CWnd* CreateMainFrame(RECT const& rect)
{
    // Replacing the pointer alone would delete the old CWnd without destroying its frame window.
    RemoveMainFrame();
    g_mainFrame = std::make_unique<CWnd>();
    uistub::CreateFrameWindow(rect, L"camhost", g_mainFrame.get());
    uistub::SetThreadMainWindow(g_mainFrame.get());
    return g_mainFrame.get();
}

void RemoveMainFrame()
{
    if (!g_mainFrame)
        return;
    // A main window set since by other code is left alone. This and the destroy call need the
    // CWnd, so reset comes last.
    if (AfxGetMainWnd() == g_mainFrame.get())
        uistub::SetThreadMainWindow(nullptr);
    uistub::DestroyFrameWindow(g_mainFrame->m_hWnd);
    g_mainFrame.reset();
}

void ResetGlobals()
{
    g_hostIsMetric = true;
    tol = 1e-5;
    nc_tol = 0.001;
    curve_chord_dev = 0.01;
    main_color = 10;
    select_color = 12;
    main_level = 1;
    main_attrib = attributes{1, 1, 1};
    RemoveMainFrame();
    PartFileName().clear();
}
} // namespace hostsdk
