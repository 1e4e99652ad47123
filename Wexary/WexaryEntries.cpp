// The add-in's exports and its start-up: no m_notify is exported.
#include "Wexary/WexaryEditor.h"
#include "Wexary/WexaryResources.h"

#include "platform/host/sdk/AddIns.h"
#include "platform/ui/ExtensionModule.h"

namespace
{
AFX_EXTENSION_MODULE s_wexaryExtension{};

// Without its default resource module the add-in refuses to load; the variants may be missing.
bool AttachWexary(HINSTANCE module)
{
    if (!AfxInitExtensionModule(s_wexaryExtension, module))
        return false;
    s_wexaryExtension.hResource = module;
    Wexary::SetResourceHandle(module);
    static int const anchor = 0;
    Wexary::SetVariantHandle(Wexary::ResourceVariant::WireArc,
                             hostsdk::LoadOwnResourceModule(L"WexaryResWA", &anchor));
    Wexary::SetVariantHandle(Wexary::ResourceVariant::Laser,
                             hostsdk::LoadOwnResourceModule(L"WexaryResLaser", &anchor));
    Wexary::SetVariantHandle(Wexary::ResourceVariant::LargeFormat,
                             hostsdk::LoadOwnResourceModule(L"WexaryResQUOR", &anchor));
    return true;
}

void DetachWexary()
{
    // The variants stay loaded until the process ends.
    Wexary::SetResourceHandle(nullptr);
    AfxTermExtensionModule(s_wexaryExtension);
}

hostsdk::LibraryMain const s_wexaryMain(L"WexaryRes", &AttachWexary, &DetachWexary);
} // namespace

extern "C" __attribute__((visibility("default"))) unsigned m_version(unsigned version)
{
    return version >= 2500 && version <= 2599 ? version : 2500;
}

extern "C" __attribute__((visibility("default"))) int m_open()
{
    return 0;
}

extern "C" __attribute__((visibility("default"))) int m_close()
{
    return 0;
}

extern "C" __attribute__((visibility("default"))) int WexaryCHookEntry(void*)
{
    return Wexary::RunEditorEntry();
}

extern "C" __attribute__((visibility("default"))) int m_main(void*)
{
    return WexaryCHookEntry(nullptr);
}
