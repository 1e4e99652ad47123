/*
 * Keeps the handles of the editor's resource modules for the whole add-in and offers the strings,
 * warnings, unit labels and module switching that rest on them. The handles are set at start-up
 * and are only borrowed: nothing here loads or frees a module.
 */
#include "Wexary/WexaryResources.h"

#include "MCTivu/DialogHelpers.h"
#include "platform/host/sdk/AddIns.h"
#include "platform/host/sdk/Messages.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ThreadMessages.h"
#include "platform/win/Help.h"

#include <iterator>

namespace
{
HINSTANCE s_wexaryModule = nullptr;
// Indexed by the enumerators' values, so WireArc is 0, Laser 1 and LargeFormat 2; a further
// variant needs a longer array.
HINSTANCE s_wexaryVariants[3] = {};
} // namespace

namespace Wexary
{
HINSTANCE ResourceHandle()
{
    return s_wexaryModule;
}

void SetResourceHandle(HINSTANCE module)
{
    s_wexaryModule = module;
}

HINSTANCE VariantHandle(ResourceVariant variant)
{
    return s_wexaryVariants[static_cast<int>(variant)];
}

void SetVariantHandle(ResourceVariant variant, HINSTANCE module)
{
    s_wexaryVariants[static_cast<int>(variant)] = module;
}

std::wstring LoadWexaryString(int id)
{
    wchar_t text[1024] = {};
    if (s_wexaryModule)
        LoadStringW(s_wexaryModule, static_cast<UINT>(id), text, static_cast<int>(std::size(text)));
    return text;
}

void PostWexaryWarning(int id)
{
    post_warning(id, s_wexaryModule, nullptr, false);
}

void PostEditorEnd(int code)
{
    // Posting returns at once, so the page's handler finishes before the event loop acts on the
    // code.
    PostThreadMessage(GetCurrentThreadId(), kEditorEndMessage, static_cast<WPARAM>(code), 0);
}

void OpenEditorHelp()
{
    std::wstring const file = std::wstring(chook_prefix) + L"Orvex/Orvex_Toolpath_Editor.chm";
    HtmlHelpW(nullptr, file.c_str(), HH_DISPLAY_TOPIC, 0);
}

void SetWexaryUnitsText(CWnd* label, int metricId, int inchId)
{
    SetUnitsText(label, static_cast<unsigned>(metricId), static_cast<unsigned>(inchId), s_wexaryModule);
}

ResourceSwitch::ResourceSwitch() : ResourceSwitch(s_wexaryModule) {}

ResourceSwitch::ResourceSwitch(HINSTANCE module) : m_previous(AfxGetResourceHandle())
{
    // Remembering whether a switch was made lets switches nest: each restores only what it
    // replaced.
    m_switched = module && module != m_previous;
    if (m_switched)
        AfxSetResourceHandle(module);
}

ResourceSwitch::~ResourceSwitch()
{
    if (m_switched)
        AfxSetResourceHandle(m_previous);
}
} // namespace Wexary
