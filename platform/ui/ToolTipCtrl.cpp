/*
 * Records what a tooltip control is told, with Create as the gate: until it succeeds, adding
 * tools, activating and relaying change nothing, while width and delays are accepted at any time.
 * Both AddTool forms end in AddToolOf, which checks the window, hands the text to the window
 * system and keeps a Tool entry.
 */
#include "platform/ui/ToolTipCtrl.h"

#include "platform/ui/CString.h"
#include "platform/ui/WindowSystem.h"

#include <atomic>

namespace
{
std::atomic<bool> g_failToolTips{false};
} // namespace

void uistub::FailToolTips(bool fail)
{
    g_failToolTips = fail;
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD)
{
    if (g_failToolTips || m_created)
        return FALSE;
    m_owner = parent;
    m_created = true;
    return TRUE;
}

int CToolTipCtrl::SetMaxTipWidth(int width)
{
    int const previous = m_maxWidth;
    m_maxWidth = width;
    return previous;
}

void CToolTipCtrl::SetDelayTime(DWORD kind, int milliseconds)
{
    m_delays[kind] = milliseconds;
}

int CToolTipCtrl::GetDelayTime(DWORD kind) const
{
    auto const found = m_delays.find(kind);
    // Looked up with find because operator[] would insert a 0 for an unknown kind, and is not
    // available on a const map.
    return found == m_delays.end() ? -1 : found->second;
}

BOOL CToolTipCtrl::AddTool(CWnd* window, UINT textId, LPCRECT, UINT_PTR)
{
    CString text;
    text.LoadString(textId);
    return AddToolOf(window, textId, std::wstring(static_cast<const wchar_t*>(text))) ? TRUE : FALSE;
}

BOOL CToolTipCtrl::AddTool(CWnd* window, wchar_t const* text, LPCRECT, UINT_PTR)
{
    // Null text becomes an empty string, since a std::wstring must not be built from a null
    // pointer.
    return AddToolOf(window, 0, text ? text : L"") ? TRUE : FALSE;
}

bool CToolTipCtrl::AddToolOf(CWnd* window, UINT textId, std::wstring text)
{
    if (!m_created || !window || !::IsWindow(window->GetSafeHwnd()))
        return false;
    // This has to come before the push_back, which moves the text away.
    uistub::detail::SetToolTipText(window->GetSafeHwnd(), text);
    m_tools.push_back({window->GetSafeHwnd(), window->GetDlgCtrlID(), textId, std::move(text)});
    return true;
}

void CToolTipCtrl::Activate(BOOL activate)
{
    if (m_created)
        m_active = activate != FALSE;
}

void CToolTipCtrl::RelayEvent(MSG* message)
{
    if (m_created && message)
        m_relayed.push_back(*message);
}
