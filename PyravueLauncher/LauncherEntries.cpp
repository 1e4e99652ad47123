// The add-in's exports and its start-up. The working entries answer 0x80000000, run on the add-in's resource
// module and keep every error inside the add-in: an exception escaping into the host would end it.
#include "PyravueLauncher/LauncherJob.h"

#include "platform/host/sdk/AddIns.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"
#include "platform/ui/ExtensionModule.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Wnd.h"
#include "platform/win/ResourceFailure.h"
#include "platform/win/WideText.h"

#include <dlfcn.h>

#include <climits>
#include <cstdio>
#include <exception>
#include <filesystem>

namespace
{
// The bit pattern 0x80000000 is -2147483648 as a 32-bit int, hence INT_MIN rather than the
// unsigned literal.
constexpr int LauncherEntryResult = INT_MIN; // 0x80000000

HINSTANCE s_launcherResources = nullptr;
AFX_EXTENSION_MODULE s_launcherExtension{};

// The handle is set only once the extension module is initialised. After a failure it stays null,
// and LauncherResourceSwitch then changes nothing.
bool AttachLauncher(HINSTANCE module)
{
    if (!AfxInitExtensionModule(s_launcherExtension, module))
        return false;
    s_launcherExtension.hResource = module;
    s_launcherResources = module;
    return true;
}

// Drops the handle before ending the module, so no later switch can select resources that are
// being given up.
void DetachLauncher()
{
    s_launcherResources = nullptr;
    AfxTermExtensionModule(s_launcherExtension);
}

hostsdk::LibraryMain const s_launcherMain(L"PyravueLauncherRes", &AttachLauncher, &DetachLauncher);

// Asks for the library that contains AttachLauncher, so the path follows the add-in's own file and
// not the host's program or the working directory. Empty when that lookup fails.
std::filesystem::path LauncherResourcePath()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void const*>(&AttachLauncher), &info) || !info.dli_fname)
        return {};
    return std::filesystem::path(info.dli_fname).parent_path() / "Resources" / "Orvex" / "PyravueLauncherRes.rsc";
}

// Without its resources the add-in tells the user why before the host refuses it.
struct MissingResourcesBox
{
    // Runs during static initialisation. Objects in one source file are built in order of
    // declaration, so s_launcherMain already exists here; this object must stay below it.
    MissingResourcesBox()
    {
        if (s_launcherMain.Attached())
            return;
        std::wstring const path = LauncherResourcePath().wstring();
        wchar_t text[600];
        std::swprintf(text, std::size(text), L"Failed to load resources for locale name: %ls\n\n%ls", L"Error",
                      path.c_str());
        // The main window may not exist yet, in which case the box has no owner.
        CWnd* frame = get_MainFrame();
        MessageBoxW(frame ? frame->GetSafeHwnd() : nullptr, text, L"PyravueLauncherDLL", MB_ICONERROR | MB_TOPMOST);
    }
} const s_missingResourcesBox;

// The add-in's resources in force for the entry, the previous ones back afterwards.
class LauncherResourceSwitch
{
public:
    LauncherResourceSwitch() : m_previous(AfxGetResourceHandle())
    {
        // False when there are no resources or they are already in force, so a nested switch
        // leaves the restoring to the outer one.
        m_switched = s_launcherResources && s_launcherResources != m_previous;
        if (m_switched)
            AfxSetResourceHandle(s_launcherResources);
    }
    ~LauncherResourceSwitch()
    {
        if (m_switched)
            AfxSetResourceHandle(m_previous);
    }
    LauncherResourceSwitch(LauncherResourceSwitch const&) = delete;
    LauncherResourceSwitch& operator=(LauncherResourceSwitch const&) = delete;

private:
    HINSTANCE m_previous;
    bool m_switched = false;
};

int GuardedLaunch(bool withDialog)
{
    // Stands outside the try block so that the add-in's resources are still in force while the
    // handlers below report a failure; they are switched back on return.
    LauncherResourceSwitch const resources;
    try
    {
        PyravueLauncher::RunSimulatorLauncher(withDialog);
    }
    catch (std::exception const& error)
    {
        std::wstring const reason = winstub::Utf8ToWide(winstub::FailureText(error));
        // The reason goes in as an argument, not as the format, so a percent sign in it is plain
        // text.
        post_warning(L"%s", reason.c_str(), nullptr, false);
        hostsdk::NoteEntryFailure(reason);
    }
    catch (...)
    {
        post_warning(L"%s", L"The simulation could not be launched.", nullptr, false);
        hostsdk::NoteEntryFailure(L"The simulation could not be launched.");
    }
    // Reached after success and failure alike; a failure is told only through the warning and
    // NoteEntryFailure.
    return LauncherEntryResult;
}
} // namespace

// Echoes a version from 2500 to 2599 and answers 2500 for the rest: 2534 gives 2534, 2600 gives
// 2500.
extern "C" __attribute__((visibility("default"))) int m_version(int version)
{
    return version >= 2500 && version < 2600 ? version : 2500;
}

extern "C" __attribute__((visibility("default"))) int m_open()
{
    return 0;
}

extern "C" __attribute__((visibility("default"))) int m_close()
{
    return 0;
}

extern "C" __attribute__((visibility("default"))) int m_notify()
{
    return 0;
}

extern "C" __attribute__((visibility("default"))) int m_main(void*)
{
    return GuardedLaunch(true);
}

extern "C" __attribute__((visibility("default"))) int ThermicLauncherEntry(void*)
{
    return GuardedLaunch(true);
}

// Differs from the two entries above only in passing false for withDialog; the guarding and the
// result are the same.
extern "C" __attribute__((visibility("default"))) int AMSarnithLauncherEntry(void*)
{
    return GuardedLaunch(false);
}
