#include "Glorin/STLSavingDlg.h"

#include "Glorin/GlorinResources.h"
#include "platform/ui/WinUser.h"
#include "platform/win/KeyState.h"

void PostGlorinDialogEvent(int code)
{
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

void STLSavingDlg::OnOK()
{
    UpdateData(TRUE);
    operationName = m_name.GetWindowText();
    CWnd* ok = GetDlgItem(IDOK);
    if (ok && ::GetFocus() == ok->GetSafeHwnd())
        PostGlorinDialogEvent(1);
}

void STLSavingDlg::OnCancelCommand()
{
    CWnd* cancel = GetDlgItem(IDCANCEL);
    if (cancel && ::GetFocus() == cancel->GetSafeHwnd())
        PostGlorinDialogEvent(2);
}

BOOL STLSavingDlg::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        UpdateData(TRUE);
        return TRUE;
    }
    return MCDialog::PreTranslateMessage(message);
}
