/*
 * Passes a button's colour and tooltip to the window system by its handle, while the theming
 * switch is one atomic flag shared by all buttons.
 */
#include "platform/ui/Controls.h"

#include "platform/ui/WindowSystem.h"

#include <atomic>

namespace
{
std::atomic<bool> gWindowsTheming{true};
}

void CMFCButton::SetFaceColor(COLORREF colour, BOOL)
{
    uistub::detail::SetButtonFace(m_hWnd, colour);
}

void CMFCButton::SetTooltip(wchar_t const* text)
{
    uistub::detail::SetToolTipText(m_hWnd, text ? text : L"");
}

void CMFCButton::EnableWindowsTheming(BOOL enable)
{
    gWindowsTheming = enable != FALSE;
}

BOOL CMFCButton::IsWindowsThemingEnabled()
{
    return gWindowsTheming;
}
