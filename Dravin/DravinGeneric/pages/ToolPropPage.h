#pragma once
// The tool page of an operation sheet: lists the machine group's tools of the operation's process, writes
// the chosen one to the operation and its parameters, and imports tools from the tool library. A derived
// sheet makes it and hands it to DravinPropSheet, which owns it from then on.
#include "Baskel/Params/ControllerParams.h"
#include "Baskel/Params/ToolpathEngineParams.h"
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Dravin/DravinGeneric/dialogs/AMToolListCtrl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UILabel.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class MCAMOp;

class DRAVINGENERIC_EXPORT ToolPropPage : public CMFCPropertyPage
{
public:
    // The controls a template of the page holds.
    static constexpr int ListId = 18701;
    static constexpr int LibraryButtonId = 18702;
    static constexpr int NameLabelId = 18703;
    // The library's own template of the page.
    static constexpr UINT DefaultTemplateId = 18704;

    // Takes the slot of the operation's tool information as the operation's tool slot and loads the
    // machine group's tools.
    ToolPropPage(MCAMOp& op, std::vector<std::shared_ptr<ControllerParams>> controllers,
                 ToolpathEngineParams& params, UINT templateId);
    ~ToolPropPage() override;

    // Reloads the group's tools and selects the operation's current tool.
    virtual void MapToDlg();
    // The current tool's name to the parameters; its tool information to the operation once it changed.
    virtual void MapToParam();
    bool ToolChanged() const { return m_toolChanged; }
    std::vector<std::shared_ptr<ControllerParams>> const& Controllers() const { return m_controllers; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL PreTranslateMessage(MSG* message) override;

    afx_msg void OnBnClickedToolLibrary();
    afx_msg void OnLvnItemChangedToolList(NMHDR* header, LRESULT* result);
    afx_msg void OnLvnColumnClickToolList(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

    MCAMOp* m_op;
    // Kept for derived pages.
    std::vector<std::shared_ptr<ControllerParams>> m_controllers;
    ToolpathEngineParams* m_params;
    int m_sortColumn = 0;
    std::array<int, 3> m_sortDirections{};
    std::array<AMToolListCtrl::Comparator, 3> m_comparators = AMToolListCtrl::ColumnComparators;
    AMToolListCtrl m_list;
    std::wstring m_text;
    bool m_toolChanged = false;
    UILabel m_toolName;
};
