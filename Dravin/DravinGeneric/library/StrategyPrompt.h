#pragma once
// The modal chooser of a template of one operation family and kind: the user picks a listed template or
// types a new name, and may delete templates (at once, without confirmation; Cancel does not undo it). Enter
// and Escape do not close it.
#include "Baskel/Params/ToolpathEngineParams.h"
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Dravin/DravinGeneric/library/StrategyListCtrl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MCDialog.h"

#include <string>

class MCAMOp;

class DRAVINGENERIC_EXPORT StrategyPrompt : public MCDialog
{
public:
    static constexpr UINT TemplateId = 18302;

    // Pick-only hides the name field: the dialog then only picks an existing template.
    StrategyPrompt(MCAMOp& op, OperationType family, ToolpathOperation kind, bool pickOnly, CWnd* parent);
    ~StrategyPrompt() override;

    INT_PTR DoModal() override;
    // The result after OK: the typed or picked name.
    std::wstring const& ChosenName() const { return m_chosenName; }
    void MapToDlg();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnOK() override;

    afx_msg void OnLvnItemChangedStrategyLc(NMHDR* header, LRESULT* result);
    afx_msg void OnIdcEditChange();
    afx_msg void OnBnClickedDeleteStrategy();
    DECLARE_MESSAGE_MAP()

private:
    MCAMOp& m_op;
    OperationType m_family;
    ToolpathOperation m_kind;
    StrategyListCtrl m_list;
    CEdit m_nameEdit;
    CButton m_deleteButton;
    std::wstring m_chosenName;
    bool m_pickOnly;
};
