#pragma once
// The strategy page of an operation sheet: lists the stored templates of the operation's family and kind,
// loads the selected one into the operation, stores the operation's parameters as a template, and chooses
// and saves strategy libraries (copies of the whole template archive).
#include "Baskel/Params/ControllerParams.h"
#include "Baskel/Params/ToolpathEngineParams.h"
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Dravin/DravinGeneric/library/StrategyLibrary.h"
#include "Dravin/DravinGeneric/library/StrategyListCtrl.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/PropertySheet.h"

#include <memory>
#include <vector>

class MCAMOp;

class DRAVINGENERIC_EXPORT StrategyPropPage : public CMFCPropertyPage
{
public:
    // Makes the "Strategies" folder when missing and reads the active library's name.
    StrategyPropPage(MCAMOp& op, std::vector<std::shared_ptr<ControllerParams>> controllers, OperationType family,
                     ToolpathOperation kind, UINT templateId);
    // Writes the active library's name back (or deletes the file).
    ~StrategyPropPage() override;

    // The template list and the library drop-down.
    virtual void MapToDlg();
    // The operation's tool information to the controller settings.
    virtual void MapToParam();
    void InitStrategyLibDd();
    StrategyLibrary& Library() { return *m_library; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnOK() override;

    afx_msg void OnCbnSelchangeStrategyLibDd();
    afx_msg void OnBnClickedSaveStrategyLibrary();
    afx_msg void OnBnClickedLoadStrategy();
    afx_msg void OnBnClickedSaveStrategy();
    afx_msg void OnLvnItemChangedStrategyLc(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<StrategyLibrary> m_library;
    MCAMOp* m_op;
    std::vector<std::shared_ptr<ControllerParams>> m_controllers;
    OperationType m_family;
    ToolpathOperation m_kind;
    StrategyListCtrl m_list;
    CComboBox m_libraryCombo;
};
