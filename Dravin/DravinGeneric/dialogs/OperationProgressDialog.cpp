#include "Dravin/DravinGeneric/dialogs/OperationProgressDialog.h"

#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"

IMPLEMENT_DYNAMIC(OperationProgressDialog, CDialogEx)

OperationProgressDialog::OperationProgressDialog(CWnd* parent) : CDialogEx(IDD, parent)
{
    DravinGeneric::ResourceSwitch const resources;
    Create(IDD, parent);
    RECT parentRect{};
    if (parent && parent->GetSafeHwnd())
        parent->GetWindowRect(&parentRect);
    // Centred over the parent, so it stays in view of the work it reports on.
    int const x = parentRect.left + ((parentRect.right - parentRect.left) - kWidth) / 2;
    int const y = parentRect.top + ((parentRect.bottom - parentRect.top) - kHeight) / 2;
    ::SetWindowPos(m_hWnd, parent ? parent->GetSafeHwnd() : nullptr, parent ? x : 0, parent ? y : 0, kWidth,
                   kHeight, 0);
    m_progressBar.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(0u, 100u));
    m_progressBar.SendMessage(PBM_SETPOS, 0);
    ShowWindow(SW_SHOW);
}

OperationProgressDialog::~OperationProgressDialog()
{
    // Before the control members go, so the window system never reaches a destroyed member.
    DestroyWindow();
}

void OperationProgressDialog::DoDataExchange(CDataExchange* exchange)
{
    DravinGeneric::ResourceSwitch const resources;
    CDialogEx::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_PROGRESS, m_progressBar);
    DDX_Control(exchange, IDC_STATUS_TEXT, m_statusText);
    DDX_Control(exchange, IDC_TITLE_TEXT, m_titleText);
}
