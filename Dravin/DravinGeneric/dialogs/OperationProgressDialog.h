#pragma once
// The small modeless window that shows how far a long command has come: a bar from 0 to 100, a title and a
// status line. It opens with the object and closes with it; callers drive the bar and the texts directly.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Object.h"

class DRAVINGENERIC_EXPORT OperationProgressDialog : public CDialogEx
{
    DECLARE_DYNAMIC(OperationProgressDialog)

public:
    static constexpr UINT IDD = 18508;
    static constexpr int IDC_PROGRESS = 18193;
    static constexpr int IDC_STATUS_TEXT = 18195;
    static constexpr int IDC_TITLE_TEXT = 18196;
    static constexpr int kWidth = 305;
    static constexpr int kHeight = 54;

    // Opens and shows the dialog over the parent (null: the screen's top-left corner), the bar at 0.
    explicit OperationProgressDialog(CWnd* parent);
    ~OperationProgressDialog() override;

    CProgressCtrl m_progressBar;
    CStatic m_statusText;
    CStatic m_titleText;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
};
