#pragma once
// The application object of a dialog program: the one CWinApp of the process, made by static initialisation,
// whose InitInstance the program's start (uistub::RunApplication) calls.

#include "platform/ui/Wnd.h"
#include "platform/win/Help.h"

#include <string>

class CWinApp
{
public:
    explicit CWinApp(const wchar_t* appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // False ends the program once it returns (a dialog program runs its dialog inside it); true does too:
    // there is no main-window loop here.
    virtual BOOL InitInstance();
    // The program's exit code.
    virtual int ExitInstance();

    void SetRegistryKey(const wchar_t* company);
    // From the resource module in force; null when it lists no such icon.
    HICON LoadIcon(UINT id) const;
    // Asks the help viewer (platform/win/Help.h: recorded, nothing opens) about the application's help file.
    virtual void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT);

    CWnd* m_pMainWnd = nullptr;
    // The command line after the program's name and the blanks that follow it.
    const wchar_t* m_lpCmdLine = L"";
    const wchar_t* m_pszAppName = L"";
    // The program's path with the extension .hlp.
    const wchar_t* m_pszHelpFilePath = L"";
    const wchar_t* m_pszRegistryKey = L"";

private:
    friend int RunApplicationObject(CWinApp& app);
    std::wstring m_appName;
    std::wstring m_commandLine;
    std::wstring m_helpFilePath;
    std::wstring m_registryKey;
};

// Null before the application object is made and after it is gone.
CWinApp* AfxGetApp();

// The main window of the calling thread: the one set for it (uistub::SetThreadMainWindow), else the
// application object's; null when there is neither.
CWnd* AfxGetMainWnd();

// The shell manager of the feature pack: nothing to manage here.
class CShellManager
{
};

namespace uistub
{
// The main window of the calling thread (null: none of its own).
void SetThreadMainWindow(CWnd* window);

// A top-level window that is no dialog (an application's main window), on the screen at `rect`; its messages
// go to `object`, which takes the handle. It lives until DestroyFrameWindow.
HWND CreateFrameWindow(RECT rect, std::wstring const& caption, CWnd* object);
void DestroyFrameWindow(HWND frame);

// The program's start in place of WinMain: takes the command line from argv, runs the application object's
// InitInstance and returns ExitInstance's code; 1 when the process has no application object.
int RunApplication(int argc, const char* const* argv);
} // namespace uistub
