/*
 * Registers the process's application object and runs it. Constructing a CWinApp puts it in gApp;
 * RunApplication sets the command line and passes the object to RunApplicationObject, which fills
 * in the argument and help path fields before InitInstance, so that overrides can read them, and
 * then calls ExitInstance. The public text pointers look into the object's private strings, so
 * each is taken again after its string is assigned.
 */
#include "platform/ui/WinApp.h"

#include "platform/ui/Resources.h"
#include "platform/win/Module.h"

#include <atomic>
#include <filesystem>

namespace
{
std::atomic<CWinApp*> gApp{nullptr};
// One per thread; null makes AfxGetMainWnd fall back to the application object's window.
thread_local CWnd* tMainWindow = nullptr;

// Where the arguments start: after the program's name (quoted or up to the first blank) and its blanks.
const wchar_t* AfterProgramName(const wchar_t* line)
{
    // For `"my app" /x y` the scan stops at the closing quote, steps over it and the blank, and
    // returns `/x y`. Without a closing quote it stops at the terminator and the arguments are
    // empty.
    if (*line == L'"')
    {
        for (++line; *line && *line != L'"'; ++line)
        {
        }
        if (*line)
            ++line;
    }
    else
        while (*line && *line != L' ' && *line != L'\t')
            ++line;
    while (*line == L' ' || *line == L'\t')
        ++line;
    return line;
}
} // namespace

int RunApplicationObject(CWinApp& app)
{
    const wchar_t* line = GetCommandLineW();
    app.m_commandLine = AfterProgramName(line);
    app.m_lpCmdLine = app.m_commandLine.c_str();
    wchar_t path[4096] = {};
    GetModuleFileNameW(nullptr, path, 4096);
    // Only the last extension is replaced: `tool.exe` gives `tool.hlp`, and a name without an
    // extension gets `.hlp` appended.
    app.m_helpFilePath = std::filesystem::path(path).replace_extension(L".hlp").wstring();
    app.m_pszHelpFilePath = app.m_helpFilePath.c_str();
    app.InitInstance();
    return app.ExitInstance();
}

CWinApp::CWinApp(const wchar_t* appName) : m_appName(appName ? appName : L"")
{
    m_pszAppName = m_appName.c_str();
    gApp = this;
}

CWinApp::~CWinApp()
{
    // gApp is cleared only if it still points to this object, so one constructed later stays
    // registered. The exchange needs a variable it can write to, hence the local copy.
    CWinApp* self = this;
    gApp.compare_exchange_strong(self, nullptr);
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return 0;
}

void CWinApp::SetRegistryKey(const wchar_t* company)
{
    m_registryKey = company ? company : L"";
    m_pszRegistryKey = m_registryKey.c_str();
}

HICON CWinApp::LoadIcon(UINT id) const
{
    return LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id));
}

void CWinApp::WinHelp(DWORD_PTR data, UINT command)
{
    WinHelpW(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr, m_pszHelpFilePath, command, data);
}

CWinApp* AfxGetApp()
{
    return gApp;
}

namespace uistub
{
int RunApplication(int argc, const char* const* argv)
{
    // With no arguments given, the command line already in place is kept.
    if (argc > 0)
        winstub::SetCommandLine(argc, argv);
    CWinApp* app = AfxGetApp();
    return app ? RunApplicationObject(*app) : 1;
}
} // namespace uistub

CWnd* AfxGetMainWnd()
{
    if (tMainWindow)
        return tMainWindow;
    CWinApp* app = gApp.load();
    return app ? app->m_pMainWnd : nullptr;
}

namespace uistub
{
void SetThreadMainWindow(CWnd* window)
{
    tMainWindow = window;
}
} // namespace uistub
