// The part model add-in's exports and its start-up.
#include "Glorin/GlorinResources.h"
#include "Glorin/GlorinViewerDlg.h"
#include "Glorin/ModelBuild.h"

#include "MCTivu/ExceptionHandler.h"
#include "platform/host/sdk/AddIns.h"
#include "platform/host/sdk/Events.h"
#include "platform/host/sdk/Globals.h"
#include "platform/ui/ExtensionModule.h"

namespace
{
AFX_EXTENSION_MODULE s_glorinExtension{};

// Without its resource module the add-in refuses to load.
bool AttachGlorin(HINSTANCE module)
{
    if (!AfxInitExtensionModule(s_glorinExtension, module))
        return false;
    s_glorinExtension.hResource = module;
    SetGlorinResourceHandle(module);
    return true;
}

void DetachGlorin()
{
    // Cleared before the module is terminated, so that a text asked for afterwards comes from the
    // built-in ones and not from a module on its way out.
    SetGlorinResourceHandle(nullptr);
    AfxTermExtensionModule(s_glorinExtension);
}

hostsdk::LibraryMain const s_glorinMain(L"GlorinRes", &AttachGlorin, &DetachGlorin);
} // namespace

namespace Glorin
{
__attribute__((visibility("default"))) HINSTANCE GetChookResourceHandle()
{
    return GlorinResourceHandle();
}
} // namespace Glorin

extern "C" __attribute__((visibility("default"))) int m_version(int version)
{
    // A version from 2500 to 2599 is echoed and any other is answered with 2500: 2534 gives 2534,
    // 2600 gives 2500.
    return version >= 2500 && version <= 2599 ? version : 2500;
}

extern "C" __attribute__((visibility("default"))) int m_notify(int)
{
    return 0;
}

extern "C" __attribute__((visibility("default"))) int X3DEntry(void*)
{
    // Declared outside the try block, so the add-in's resources are still current while the catch
    // block handles the exception.
    GlorinResourceSwitch const resources;
    ExceptionHandler::ActivateExceptionHandler();
    try
    {
        // The outcome is read straight after construction, so the constructor must have settled it
        // by then.
        ModelBuild const build{ModelBuild::Command{}};
        return build.failed ? 1 : 0;
    }
    catch (...)
    {
        ExceptionHandler::HandleException();
    }
    return 0;
}

extern "C" __attribute__((visibility("default"))) int m_main(void*)
{
    GlorinResourceSwitch const resources;
    // The switch inside X3DEntry finds the module already current and leaves it alone; the one
    // here puts the previous module back.
    return X3DEntry(nullptr);
}

extern "C" __attribute__((visibility("default"))) int GlorinViewerEntry(void*)
{
    GlorinResourceSwitch const resources;
    GlorinViewerDlg viewer(get_MainFrame());
    viewer.Create(GlorinViewerDlg::IDD, get_MainFrame());
    viewer.ShowWindow(SW_SHOW);
    // Until the viewer posts its end, or the host ends the wait: a wait that ends must not leave the entry
    // spinning.
    for (;;)
    {
        MCEvent event;
        if (get_event(L"Turns Levels On and Off", event, MCEventKind::Dialog, 0) != 0)
            break;
        // Codes 1 and 2 are the values that the viewer's OnOK and OnCancel pass to
        // PostGlorinDialogEvent.
        if (event.kind == MCEventKind::Dialog && (event.code == 1 || event.code == 2))
            break;
    }
    // The viewer is a local object, so its window has to go before the object does.
    viewer.DestroyWindow();
    return 0;
}
