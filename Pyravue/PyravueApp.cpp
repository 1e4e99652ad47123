#include "Pyravue/PyravueApp.h"

#include "Pyravue/SimulatorState.h"
#include "Pyravue/ThermicDlg.h"
#include "platform/ui/Resources.h"
#include "platform/ui/VisualManager.h"
#include "platform/win/Module.h"
#include "platform/win/WideText.h"

#include <memory>
#include <stdexcept>
#include <string>

std::filesystem::path ProgramFolder()
{
    wchar_t module[260] = {};
    GetModuleFileNameW(nullptr, module, 260);
    std::wstring const path(module);
    auto const cut = path.find_last_of(L"\\/");
    return std::filesystem::path(cut == std::wstring::npos ? std::wstring() : path.substr(0, cut));
}

std::wstring SimulationFileArgument(wchar_t const* commandLine)
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(commandLine, &count);
    if (!arguments)
        return {};
    // Started by hand, the program's name comes first and the path follows as one argument, blanks and all;
    // the launcher passes the path alone as the whole command line.
    std::wstring path = count >= 2 ? std::wstring(arguments[1]) : count == 1 ? std::wstring(arguments[0]) : std::wstring();
    LocalFree(arguments);
    return path;
}

BOOL PyravueApp::InitInstance()
{
    // The resource file beside the program holds the dialog templates, the icon and the strings; without it
    // the program's own resources serve.
    std::wstring resourceError;
    if (HINSTANCE const resources = uistub::LoadResourceFile(ProgramFolder() / L"PyravueRes.rsc"))
        AfxSetResourceHandle(resources);
    else
        resourceError = uistub::LastResourceError();

    if (!SetProcessDPIAware())
    {
        MessageBoxW(nullptr, L"Error Setting DPI awareness", L"System Manager", MB_OK);
        return FALSE;
    }
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    auto shellManager = std::make_unique<CShellManager>();
    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerWindows));
    SetRegistryKey(L"Brenvik Solutions,Inc.");

    g_simulationFilePath = SimulationFileArgument(GetCommandLineW());

    CThermicDlg dialog;
    m_pMainWnd = &dialog;
    // A dialog that could not be made (its template is in the resource file) shows nothing: said, not a
    // silent end.
    INT_PTR const shown = dialog.DoModal();
    m_pMainWnd = nullptr;
    if (shown == -1)
    {
        std::string const why = resourceError.empty() ? std::string("its template was not found")
                                                      : winstub::WideToUtf8(resourceError);
        shellManager.reset();
        throw std::runtime_error("the simulator's dialog could not be made: " + why);
    }
    shellManager.reset();
    return FALSE;
}
