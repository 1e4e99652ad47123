/*
 * Creates a dialog from a template inside an existing parent window, and destroys that child
 * window with its object. A failed Create returns before it changes any member.
 */
#include "platform/ui/Dialog.h"

#include "platform/ui/Resources.h"
#include "platform/ui/WindowSystem.h"

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    if (m_hWnd || !parent || !parent->m_hWnd)
        return FALSE;
    uistub::DialogTemplate const* found = uistub::FindDialogTemplate(AfxGetResourceHandle(), templateId);
    if (!found)
        return FALSE;
    m_templateId = templateId;
    m_parent = parent;
    // The handle is stored before OnInitDialog runs, so an override can already use the window.
    m_hWnd = uistub::detail::CreateChildDialogWindow(*found, this, parent->m_hWnd);
    m_child = true;
    OnInitDialog();
    return TRUE;
}

CDialog::~CDialog()
{
    // A child window left behind would send its messages to a gone object.
    if (m_child && m_hWnd)
    {
        uistub::detail::ForgetBoundControls(m_hWnd);
        uistub::detail::DestroyDialogWindow(m_hWnd);
    }
}
