/*
 * Runs a dialog template as a modal window and moves values between its controls and variables.
 * DoModal finds the template; RunModal creates the window, calls OnInitDialog and loops until
 * m_ended is set. UpdateData puts the direction into a CDataExchange and passes it to
 * DoDataExchange, whose overrides call the DDX functions. EndDialog only records the result and
 * the flag, so the handler that calls it still runs to its end.
 */
#include "platform/ui/Dialog.h"

#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/WindowSystem.h"
#include "platform/win/KeyState.h"

#include <stdexcept>
#include <string>
#include <vector>

void DDX_Control(CDataExchange* exchange, int id, CWnd& control)
{
    // A control that already has a window is skipped, so this can run at every UpdateData, in both
    // directions.
    if (!control.m_hWnd)
        uistub::detail::BindControl(exchange->m_pDlgWnd->m_hWnd, id, control);
}

void DDX_Check(CDataExchange* exchange, int id, int& value)
{
    HWND const button = ::GetDlgItem(exchange->m_pDlgWnd->m_hWnd, id);
    if (!button)
        throw std::runtime_error("the dialog has no control " + std::to_string(id));
    if (exchange->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageW(button, BM_GETCHECK, 0, 0));
    else
        ::SendMessageW(button, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* exchange, int firstId, int& value)
{
    HWND const first = ::GetDlgItem(exchange->m_pDlgWnd->m_hWnd, firstId);
    if (!first)
        throw std::runtime_error("the dialog has no control " + std::to_string(firstId));
    std::vector<HWND> const group = uistub::detail::RadioGroup(first);
    if (uistub::InspectWindow(first).radio != 1)
        throw std::runtime_error("control " + std::to_string(firstId) + " starts no radio group");
    if (exchange->m_bSaveAndValidate)
    {
        // Stays -1 when no button is checked; with the second of three checked it becomes 1.
        value = -1;
        for (std::size_t i = 0; i < group.size(); ++i)
            if (::SendMessageW(group[i], BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = static_cast<int>(i);
        return;
    }
    // Every button gets a state, so -1 or an index past the group clears them all.
    for (std::size_t i = 0; i < group.size(); ++i)
        ::SendMessageW(group[i], BM_SETCHECK, static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED, 0);
}

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_parent(parent) {}

INT_PTR CDialog::DoModal()
{
    const uistub::DialogTemplate* dialog = uistub::FindDialogTemplate(AfxGetResourceHandle(), m_templateId);
    if (!dialog)
        return -1;
    return RunModal(*dialog);
}

INT_PTR CDialog::RunModal(uistub::DialogTemplate const& template_)
{
    const uistub::DialogTemplate* dialog = &template_;
    // Reset before OnInitDialog, so the object can run again and an EndDialog call made during
    // initialisation still counts.
    m_ended = false;
    m_result = 0;
    m_hWnd = uistub::detail::CreateDialogWindow(*dialog, this);
    // The destructor also runs during unwinding, so an exception from OnInitDialog or the loop
    // still destroys the window and clears the handle.
    struct Destroy
    {
        CDialog& dialog;
        ~Destroy()
        {
            uistub::detail::DestroyDialogWindow(dialog.m_hWnd);
            dialog.m_hWnd = nullptr;
        }
    } destroy{*this};
    // An override that returns FALSE keeps the focus where it put it.
    if (OnInitDialog())
        for (uistub::ControlTemplate const& control : dialog->controls)
            if (control.kind == uistub::WindowKind::Button || control.kind == uistub::WindowKind::Slider)
            {
                ::SetFocus(::GetDlgItem(m_hWnd, control.id));
                break;
            }
    uistub::detail::RunModalLoop(
        m_hWnd, [this] { return m_ended; }, [this](int result) { EndDialog(result); });
    return m_result;
}

void CDialog::EndDialog(int result)
{
    m_result = result;
    m_ended = true;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    // The DDX functions report a missing control by throwing, so OnOK ends the dialog whenever the
    // exchange returns.
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK()
{
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* message)
{
    return CWnd::PreTranslateMessage(message);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Closing becomes an IDCANCEL command, so an overridden OnCancel entry in the message map
    // decides, as for the Cancel button.
    if (message == WM_CLOSE)
        return SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return CWnd::DefWindowProc(message, wParam, lParam);
}
