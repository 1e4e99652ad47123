/*
 * Loads resource texts of any length, puts unit-dependent texts on windows, moves stray windows
 * back into view and lists files by extension, on top of Win32 calls. The unit text works by
 * switching the current resource module for the length of the call, which the text loader then
 * picks up. The listing of two extensions is put together from two runs of the single one.
 */
#include "MCTivu/DialogHelpers.h"

#include "platform/host/sdk/Globals.h"
#include "platform/ui/Monitors.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "platform/win/FileSystem.h"
#include "platform/win/FindFiles.h"

#include <vector>

namespace
{
bool OnAMonitor(POINT point)
{
    return MonitorFromPoint(point, MONITOR_DEFAULTTONULL) != nullptr;
}
} // namespace

CString LoadResourceString(unsigned int id, HINSTANCE module)
{
    HINSTANCE const from = module ? module : AfxGetResourceHandle();
    std::vector<wchar_t> buffer(256);
    for (;;)
    {
        int const length = LoadStringW(from, id, buffer.data(), static_cast<int>(buffer.size()));
        // Covers a missing text and an empty one alike.
        if (length <= 0)
            return CString();
        // A text that filled the buffer may have been cut: read it again with more room.
        if (static_cast<std::size_t>(length) + 1 < buffer.size())
            return CString(std::wstring(buffer.data(), static_cast<std::size_t>(length)));
        buffer.resize(buffer.size() * 4);
    }
}

bool SetUnitsText(CWnd* window, unsigned int metricId, unsigned int inchId, HINSTANCE module)
{
    // Restores the previous resource module on every way out of the function, an exception
    // included.
    class ResourceScope
    {
    public:
        explicit ResourceScope(HINSTANCE module) : m_previous(AfxGetResourceHandle())
        {
            m_switched = module && module != m_previous;
            if (m_switched)
                AfxSetResourceHandle(module);
        }
        ~ResourceScope()
        {
            if (m_switched)
                AfxSetResourceHandle(m_previous);
        }
        // A copy would restore the module a second time, so copying is ruled out.
        ResourceScope(ResourceScope const&) = delete;
        ResourceScope& operator=(ResourceScope const&) = delete;

    private:
        HINSTANCE m_previous;
        bool m_switched = false;
    } const scope(module);

    if (!window)
        return false;
    // The null module makes the loader use the current resource module, which the scope above has
    // set.
    window->SetWindowText(LoadResourceString(IsMetric() ? metricId : inchId, nullptr).GetString());
    return true;
}

void EnsureDialogIsOnScreen(CWnd& window)
{
    RECT rect{};
    window.GetWindowRect(&rect);
    if (OnAMonitor(POINT{rect.left, rect.top}) && OnAMonitor(POINT{rect.right, rect.bottom}))
        return;
    CWnd* main = AfxGetMainWnd();
    if (!main)
        return;
    RECT mainRect{};
    main->GetWindowRect(&mainRect);
    if (mainRect.right - mainRect.left <= 5 || mainRect.bottom - mainRect.top <= 5)
        return;
    POINT const centre{(mainRect.left + mainRect.right) / 2, (mainRect.top + mainRect.bottom) / 2};
    // Without this test the window could be moved from one unseen place to another.
    if (!OnAMonitor(centre))
        return;
    // The centre becomes the window's top left corner: a main window from (0, 0) to (1000, 800)
    // puts a 300 by 200 dialog at (500, 400) to (800, 600).
    SetWindowPos(window.GetSafeHwnd(), HWND_TOPMOST, centre.x, centre.y, rect.right - rect.left,
                 rect.bottom - rect.top, SWP_NOREDRAW);
}

void GetFilesOfTypeInFolder(CString const& folder, CString const& extension, std::vector<CString>& files)
{
    files.clear();
    if (!PathFileExistsW(folder.GetString()))
        return;
    // The parts are joined as they are, so the folder must end in a separator and the extension
    // must begin with its dot. The files come in the order the search gives them, unsorted.
    CString const pattern = folder + L"*" + extension;
    WIN32_FIND_DATAW data{};
    HANDLE search = FindFirstFileW(pattern.GetString(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do
    {
        CString const path = folder + data.cFileName;
        if (!PathIsDirectoryW(path.GetString()))
            files.push_back(path);
    } while (FindNextFileW(search, &data));
    FindClose(search);
}

void GetAllMastercamFilesInFolder(CString const& folder, bool mcam, bool ecam, std::vector<CString>& files)
{
    files.clear();
    // Each listing clears the vector it is given, so the results pass through this one; listing
    // straight into files would lose the first type.
    std::vector<CString> found;
    if (mcam)
    {
        GetFilesOfTypeInFolder(folder, L".mcam", found);
        files.insert(files.end(), found.begin(), found.end());
    }
    if (ecam)
    {
        GetFilesOfTypeInFolder(folder, L".ecam", found);
        files.insert(files.end(), found.begin(), found.end());
    }
}
