// Dialogs that live beside the caller's work instead of running a loop of their own: made by Create, as a
// child of a dialog or page or as a top-level modeless dialog, shown and hidden, destroyed by DestroyWindow.
// Their controls answer on the calling thread like any other.
#include "platform/ui/Dialog.h"

#include "platform/ui/Resources.h"
#include "platform/ui/WindowSystem.h"

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    if (m_hWnd)
        return FALSE;
    uistub::DialogTemplate const* found = uistub::FindDialogTemplate(AfxGetResourceHandle(), templateId);
    if (!found)
        return FALSE;
    m_templateId = templateId;
    return CreateFromTemplate(*found, parent);
}

BOOL CDialog::CreateFromTemplate(uistub::DialogTemplate const& dialog, CWnd* parent)
{
    if (m_hWnd)
        return FALSE;
    // A frame (the host's main window) owns its dialogs as top-level windows; a dialog or page holds them.
    // A parent object without a window is a caller's mistake, not a request for a top-level dialog.
    HWND const parentWindow = parent ? parent->m_hWnd : nullptr;
    if (parent && !::IsWindow(parentWindow))
        return FALSE;
    bool const child = parentWindow && uistub::detail::KindOf(parentWindow) == uistub::WindowKind::Dialog;
    m_parent = parent;
    if (child)
        m_hWnd = uistub::detail::CreateChildDialogWindow(dialog, this, parentWindow);
    else
    {
        m_hWnd = uistub::detail::CreateDialogWindow(dialog, this);
        ::ShowWindow(m_hWnd, SW_HIDE);
    }
    m_created = true;
    OnInitDialog();
    return TRUE;
}

BOOL CDialog::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    HWND const window = m_hWnd;
    m_created = false;
    if (::IsWindow(window))
        uistub::detail::DestroyDialogWindow(window);
    m_hWnd = nullptr;
    PostNcDestroy();
    return TRUE;
}

CDialog::~CDialog()
{
    // A window left behind would send its messages to a gone object; the bound control members of a
    // subclass are already gone here.
    if (m_created && m_hWnd && ::IsWindow(m_hWnd))
    {
        uistub::detail::ForgetBoundControls(m_hWnd);
        uistub::detail::DestroyDialogWindow(m_hWnd);
    }
}

BOOL DestroyWindow(HWND window)
{
    if (!IsWindow(window) || uistub::detail::KindOf(window) != uistub::WindowKind::Dialog)
        return FALSE;
    if (CDialog* dialog = dynamic_cast<CDialog*>(uistub::detail::ObjectOf(window)))
        return dialog->DestroyWindow();
    uistub::detail::DestroyDialogWindow(window);
    return TRUE;
}
