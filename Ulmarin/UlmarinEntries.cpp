// The add-in's exports and its start-up. Every working entry takes the host's pointer, leaves it unused and
// answers 0; no m_open or m_close is exported.
#include "Ulmarin/AMMergeOpDlg.h"
#include "Ulmarin/UlmarinCommands.h"
#include "Ulmarin/UlmarinResources.h"

#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "platform/host/sdk/AddIns.h"
#include "platform/ui/ExtensionModule.h"

namespace
{
AFX_EXTENSION_MODULE s_ulmarinExtension{};

// Without its resource module the add-in refuses to load.
bool AttachUlmarin(HINSTANCE module)
{
    if (!AfxInitExtensionModule(s_ulmarinExtension, module))
        return false;
    s_ulmarinExtension.hResource = module;
    Ulmarin::SetResourceHandle(module);
    return true;
}

void DetachUlmarin()
{
    Ulmarin::SetResourceHandle(nullptr);
    AfxTermExtensionModule(s_ulmarinExtension);
}

hostsdk::LibraryMain const s_ulmarinMain(L"UlmarinRes", &AttachUlmarin, &DetachUlmarin);
} // namespace

extern "C" __attribute__((visibility("default"))) int m_version(int version)
{
    return version >= 2500 && version <= 2599 ? version : 2500;
}

extern "C" __attribute__((visibility("default"))) int UlmarinEntry(void*)
{
    return Ulmarin::RunGuarded([] { Ulmarin::CreateMergedOperation(&Ulmarin::EditInMergeDialog); });
}

extern "C" __attribute__((visibility("default"))) int m_main(void*)
{
    return UlmarinEntry(nullptr);
}

extern "C" __attribute__((visibility("default"))) int OpMgrPrmChook(void*)
{
    return Ulmarin::RunGuarded([] { Ulmarin::EditMergedOperation(&Ulmarin::EditInMergeDialog); });
}

extern "C" __attribute__((visibility("default"))) int RegenNciChook(void*)
{
    return Ulmarin::RunGuarded([] { Ulmarin::RegenerateMergedOperation(); });
}

extern "C" __attribute__((visibility("default"))) int m_notify(int event)
{
    return DravinGeneric::m_notify(event);
}
