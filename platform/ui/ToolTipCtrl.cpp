#include "platform/ui/ToolTipCtrl.h"

#include "platform/ui/Resources.h"

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD)
{
    m_created = parent && ::IsWindow(parent->GetSafeHwnd());
    return m_created ? TRUE : FALSE;
}

int CToolTipCtrl::SetMaxTipWidth(int width)
{
    int const previous = m_maxWidth;
    m_maxWidth = width;
    return previous;
}

void CToolTipCtrl::SetDelayTime(DWORD duration, int time)
{
    if (duration < 4)
        m_delays[duration] = time;
}

int CToolTipCtrl::GetDelayTime(DWORD duration) const
{
    return duration < 4 ? m_delays[duration] : -1;
}

BOOL CToolTipCtrl::AddTool(CWnd* window, UINT textId)
{
    wchar_t text[1024] = {};
    LoadStringW(AfxGetResourceHandle(), textId, text, 1024);
    return AddTool(window, text);
}

BOOL CToolTipCtrl::AddTool(CWnd* window, wchar_t const* text)
{
    if (!m_created || !window)
        return FALSE;
    m_tools.push_back(Tool{window->GetSafeHwnd(), text ? text : L""});
    return TRUE;
}

void CToolTipCtrl::RelayEvent(MSG*)
{
    ++m_relayed;
}
