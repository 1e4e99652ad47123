// Dialogs that live beside the caller's work instead of running a loop of their own: made by Create, shown
// and hidden, destroyed by DestroyWindow. Their controls answer on the calling thread like any other.
#include "platform/ui/Dialog.h"

#include "platform/ui/Resources.h"
#include "platform/ui/WindowSystem.h"

#include <mutex>
#include <set>

namespace
{
// Hidden windows; everything else that exists is visible. Handles are never reused, so a destroyed one
// left here names nothing.
struct HiddenWindows
{
    std::mutex mutex;
    std::set<HWND> hidden;
};

HiddenWindows& Hidden()
{
    static HiddenWindows* windows = new HiddenWindows; // outlives windows destroyed at exit
    return *windows;
}

bool IsHidden(HWND window)
{
    std::lock_guard lock(Hidden().mutex);
    return Hidden().hidden.count(window) != 0;
}
} // namespace

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    if (m_hWnd)
        return FALSE;
    const uistub::DialogTemplate* dialog = uistub::FindDialogTemplate(AfxGetResourceHandle(), templateId);
    if (!dialog)
        return FALSE;
    m_templateId = templateId;
    m_parent = parent;
    m_hWnd = uistub::detail::CreateDialogWindow(*dialog, this);
    m_modeless = true;
    {
        std::lock_guard lock(Hidden().mutex);
        Hidden().hidden.insert(m_hWnd);
    }
    OnInitDialog();
    return TRUE;
}

BOOL CDialog::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    HWND const window = m_hWnd;
    uistub::detail::DestroyDialogWindow(window);
    m_hWnd = nullptr;
    m_modeless = false;
    std::lock_guard lock(Hidden().mutex);
    Hidden().hidden.erase(window);
    return TRUE;
}

CDialog::~CDialog()
{
    // A modal run destroys its windows itself; only a modeless window can be left here.
    if (m_modeless)
        DestroyWindow();
}

BOOL ShowWindow(HWND window, int command)
{
    if (!IsWindow(window))
        return FALSE;
    std::lock_guard lock(Hidden().mutex);
    bool const wasVisible = Hidden().hidden.erase(window) == 0;
    if (command == SW_HIDE)
        Hidden().hidden.insert(window);
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window)
{
    for (HWND w = window; w; w = GetParent(w))
        if (!IsWindow(w) || IsHidden(w))
            return FALSE;
    return window ? TRUE : FALSE;
}

BOOL DestroyWindow(HWND window)
{
    if (!IsWindow(window) || uistub::detail::KindOf(window) != uistub::WindowKind::Dialog)
        return FALSE;
    if (CDialog* dialog = dynamic_cast<CDialog*>(uistub::detail::ObjectOf(window)))
        return dialog->DestroyWindow();
    uistub::detail::DestroyDialogWindow(window);
    std::lock_guard lock(Hidden().mutex);
    Hidden().hidden.erase(window);
    return TRUE;
}
