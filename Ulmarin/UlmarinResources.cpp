/*
 * Keeps the add-in's module handle in one variable, which string loading, warnings and the
 * resource switch all read.
 */
#include "Ulmarin/UlmarinResources.h"

#include "platform/host/sdk/Messages.h"
#include "platform/ui/Resources.h"

namespace
{
HINSTANCE s_ulmarinModule = nullptr;
}

namespace Ulmarin
{
HINSTANCE ResourceHandle()
{
    return s_ulmarinModule;
}

void SetResourceHandle(HINSTANCE module)
{
    s_ulmarinModule = module;
}

std::wstring LoadUlmarinString(int id)
{
    wchar_t text[512] = {};
    // The buffer starts zeroed, so a missing module or string gives an empty text; one longer than
    // 511 characters is cut.
    if (s_ulmarinModule)
        LoadStringW(s_ulmarinModule, static_cast<UINT>(id), text, static_cast<int>(std::size(text)));
    return text;
}

void PostUlmarinWarning(int id)
{
    post_warning(id, s_ulmarinModule, nullptr, false);
}

ResourceSwitch::ResourceSwitch() : m_previous(AfxGetResourceHandle())
{
    // Remembered so that the destructor undoes only a switch that was made.
    m_switched = s_ulmarinModule && s_ulmarinModule != m_previous;
    if (m_switched)
        AfxSetResourceHandle(s_ulmarinModule);
}

ResourceSwitch::~ResourceSwitch()
{
    if (m_switched)
        AfxSetResourceHandle(m_previous);
}
} // namespace Ulmarin
