/*
 * Holds the add-in's module handle, loads strings from it and switches the current resource module
 * for a scope.
 */
#include "QUORPrintInfo/QUORPrintInfoResources.h"

#include "platform/ui/Resources.h"

#include <iterator>

namespace
{
HINSTANCE s_printInfoModule = nullptr;
}

HINSTANCE QUORPrintInfoResourceHandle()
{
    return s_printInfoModule;
}

void SetQUORPrintInfoResourceHandle(HINSTANCE module)
{
    s_printInfoModule = module;
}

std::wstring QUORPrintInfoString(int id)
{
    // Zeroed, so an unset module or unknown id gives an empty text; longer strings are cut to 511
    // characters.
    wchar_t text[512] = {};
    if (s_printInfoModule)
        LoadStringW(s_printInfoModule, static_cast<UINT>(id), text, static_cast<int>(std::size(text)));
    return text;
}

QUORPrintInfoResourceSwitch::QUORPrintInfoResourceSwitch() : m_previous(AfxGetResourceHandle())
{
    // Without a module, or when it is already current, nothing is switched or restored.
    m_switched = s_printInfoModule && s_printInfoModule != m_previous;
    if (m_switched)
        AfxSetResourceHandle(s_printInfoModule);
}

QUORPrintInfoResourceSwitch::~QUORPrintInfoResourceSwitch()
{
    if (m_switched)
        AfxSetResourceHandle(m_previous);
}
