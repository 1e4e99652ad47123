/*
 * Runs the dialog that asks whether to keep the mesh and under which operation name. The two check
 * boxes travel through DoDataExchange, while the name is set in OnInitDialog and read in OnOK.
 * OnCommand notes a clicked button before the base class calls OnOK or OnCancel, and FocusOn uses
 * that note to decide whether the event is posted.
 */
#include "Glorin/STLSavingDlg.h"

#include "Glorin/GlorinResources.h"
#include "platform/ui/ThreadMessages.h"
#include "platform/ui/WinUser.h"
#include "platform/win/KeyState.h"

void PostGlorinDialogEvent(int code)
{
    // The message belongs to the thread and has no window, so the thread's message loop must pick
    // it out itself; DispatchMessage would not deliver it.
    PostThreadMessageW(GetCurrentThreadId(), kGlorinDialogEvent, static_cast<WPARAM>(code), 0);
}

BEGIN_MESSAGE_MAP(STLSavingDlg, MCDialog)
ON_BN_CLICKED(STLSavingDlg::IDC_KEEP, &STLSavingDlg::OnCheck)
ON_BN_CLICKED(STLSavingDlg::IDC_SAVE_AS_OPERATION, &STLSavingDlg::OnCheck)
END_MESSAGE_MAP()

void STLSavingDlg::DoDataExchange(CDataExchange* exchange)
{
    GlorinResourceSwitch const resources;
    MCDialog::DoDataExchange(exchange);
    DDX_Check(exchange, IDC_KEEP, keepMeshes);
    DDX_Check(exchange, IDC_SAVE_AS_OPERATION, saveAsOperation);
    DDX_Control(exchange, IDC_NAME, m_name);
}

BOOL STLSavingDlg::OnInitDialog()
{
    MCDialog::OnInitDialog();
    ApplyEnableRules();
    m_name.SetWindowText(operationName.c_str());
    UpdateData(FALSE);
    return TRUE;
}

// Saving as an operation depends on keeping the mesh: unticking keep with both boxes on sets
// saveAsOperation to 0 and greys the name too. The boxes must be stored first, as OnCheck does.
void STLSavingDlg::ApplyEnableRules()
{
    if (!keepMeshes)
    {
        saveAsOperation = 0;
        UpdateData(FALSE);
    }
    for (int id : {IDC_KEEP_LABEL, IDC_SAVE_AS_OPERATION})
    {
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(keepMeshes ? TRUE : FALSE);
    }
    for (int id : {IDC_NAME_LABEL, IDC_NAME})
    {
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(saveAsOperation ? TRUE : FALSE);
    }
}

void STLSavingDlg::OnCheck()
{
    UpdateData(TRUE);
    ApplyEnableRules();
}

BOOL STLSavingDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    int const id = static_cast<int>(LOWORD(wParam));
    CWnd* button = GetDlgItem(id);
    // The note lasts only for the base call below, within which OnOK or OnCancel runs. 0 means no
    // button, as when lParam is 0.
    m_clickedButton = (id == IDOK || id == IDCANCEL) && button && lParam != 0 &&
                              reinterpret_cast<HWND>(lParam) == button->GetSafeHwnd()
                          ? id
                          : 0;
    BOOL const handled = MCDialog::OnCommand(wParam, lParam);
    m_clickedButton = 0;
    return handled;
}

bool STLSavingDlg::FocusOn(int buttonId) const
{
    CWnd* button = GetDlgItem(buttonId);
    return button && (m_clickedButton == buttonId || ::GetFocus() == button->GetSafeHwnd());
}

void STLSavingDlg::OnOK()
{
    // Values are stored even if no event follows.
    UpdateData(TRUE);
    operationName = m_name.GetWindowText();
    if (FocusOn(IDOK))
        PostGlorinDialogEvent(1);
}

void STLSavingDlg::OnCancelCommand()
{
    if (FocusOn(IDCANCEL))
        PostGlorinDialogEvent(2);
}

BOOL STLSavingDlg::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        // Stores the boxes and swallows Enter, so it does not press a button.
        UpdateData(TRUE);
        return TRUE;
    }
    return MCDialog::PreTranslateMessage(message);
}
