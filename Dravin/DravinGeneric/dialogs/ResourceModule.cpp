// The library's start-up and end, in place of an MFC extension library's DllMain, and its resource switch.
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"

#include "platform/host/sdk/AddIns.h"
#include "platform/ui/ExtensionModule.h"
#include "platform/ui/Resources.h"

namespace
{
HINSTANCE s_resourceModule = nullptr;
AFX_EXTENSION_MODULE s_dravinGenericExtension{};

// Without its resource module the library, and every add-in linking it, fails to load.
bool AttachDravinGeneric(HINSTANCE module)
{
    if (!AfxInitExtensionModule(s_dravinGenericExtension, module))
        return false;
    s_resourceModule = module;
    s_dravinGenericExtension.hResource = module;
    return true;
}

void DetachDravinGeneric()
{
    s_resourceModule = nullptr;
    AfxTermExtensionModule(s_dravinGenericExtension);
}

hostsdk::LibraryMain const s_dravinGenericMain(L"DravinGenericRes", &AttachDravinGeneric, &DetachDravinGeneric);
} // namespace

namespace DravinGeneric
{
HINSTANCE GetChookResourceHandle()
{
    return s_resourceModule;
}

int m_notify(int)
{
    return 0;
}

ResourceSwitch::ResourceSwitch() : m_previous(AfxGetResourceHandle())
{
    m_switched = s_resourceModule && s_resourceModule != m_previous;
    if (m_switched)
        AfxSetResourceHandle(s_resourceModule);
}

ResourceSwitch::~ResourceSwitch()
{
    if (m_switched)
        AfxSetResourceHandle(m_previous);
}
} // namespace DravinGeneric
