// The library's start-up and end, in place of an MFC extension library's DllMain.
#include "MCTivu/ExceptionHandler.h"
#include "platform/host/sdk/AddIns.h"
#include "platform/ui/ExtensionModule.h"

HINSTANCE g_resourceModule = nullptr;

namespace
{
AFX_EXTENSION_MODULE s_mcTivuExtension{};

// MFC does not search this module's resources by itself: HandleException makes them current.
bool AttachMCTivu(HINSTANCE module)
{
    if (!AfxInitExtensionModule(s_mcTivuExtension, module))
        return false;
    g_resourceModule = module;
    s_mcTivuExtension.hResource = module;
    return true;
}

void DetachMCTivu()
{
    AfxTermExtensionModule(s_mcTivuExtension);
}

hostsdk::LibraryMain const s_mcTivuMain(L"MCTivu", &AttachMCTivu, &DetachMCTivu);
} // namespace
