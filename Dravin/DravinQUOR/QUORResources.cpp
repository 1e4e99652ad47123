/*
 * One module handle, shared by the whole add-in, feeds each scoped switch of MFC's current
 * resource module.
 */
#include "Dravin/DravinQUOR/QUORResources.h"

#include "platform/ui/Resources.h"

namespace
{
HINSTANCE s_quorModule = nullptr;
}

namespace DravinQUOR
{
HINSTANCE ResourceHandle()
{
    return s_quorModule;
}

void SetResourceHandle(HINSTANCE module)
{
    s_quorModule = module;
}

ResourceSwitch::ResourceSwitch() : m_previous(AfxGetResourceHandle())
{
    // A nested switch finds the module already current, so it changes and later restores nothing.
    m_switched = s_quorModule && s_quorModule != m_previous;
    if (m_switched)
        AfxSetResourceHandle(s_quorModule);
}

ResourceSwitch::~ResourceSwitch()
{
    if (m_switched)
        AfxSetResourceHandle(m_previous);
}
} // namespace DravinQUOR
