#pragma once
// The merge dialog: which of the family's operations go into a merged operation, in which order, and the
// optional Z limits of the merge. It edits the parameters in place, and only on OK.
#include "Ulmarin/AMOpListCtrl.h"
#include "Ulmarin/ConcurrentOpParams.h"

#include "platform/ui/MCDialog.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/UILabel.h"

class AMMergeOpDlg : public MCDialog
{
public:
    static constexpr UINT TemplateId = 18007;
    enum ControlId : int
    {
        IDC_AVAILABLE_LIST = 18007,
        IDC_MERGE_LIST = 18008,
        IDC_LOWER_LABEL = 18011,
        IDC_UPPER_LABEL = 18012,
        IDC_LOWER_Z = 18013,
        IDC_UPPER_Z = 18014,
        IDC_APPLY_Z_LIMITS = 18015,
        IDC_ADD_TO_MERGE = 18021,
        IDC_REMOVE_FROM_MERGE = 18022,
        IDC_HELP_BUTTON = 9,
        ID_HELP_COMMAND = 57670,
    };

    explicit AMMergeOpDlg(ConcurrentOpParams& params);

    afx_msg void OnAddToMerge();
    afx_msg void OnRemoveFromMerge();
    afx_msg void OnApplyZLimits();
    afx_msg void OnUpperZKillFocus();
    afx_msg void OnLowerZKillFocus();
    afx_msg void OnHelp();

    AMOpListCtrl& AvailableList() { return m_availableList; }
    AMOpListCtrl& MergeList() { return m_mergeList; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    // Enter runs the check of the edit it is pressed in and never closes the dialog.
    BOOL PreTranslateMessage(MSG* message) override;

    DECLARE_MESSAGE_MAP()

private:
    void EnableLimits();
    // Reverts `edited` and posts the string when the lower limit lies above the upper.
    void CheckLimits(MCReal& edited, int message);

    int m_applyZLimits;
    MCReal m_upperZ;
    MCReal m_lowerZ;
    UILabel m_upperLabel;
    UILabel m_lowerLabel;
    AMOpListCtrl m_availableList;
    AMOpListCtrl m_mergeList;
    CMFCButton m_addButton;
    CMFCButton m_removeButton;
    bool m_warning = false;
    ConcurrentOpParams* m_params;
};

namespace Ulmarin
{
// The dialog run modally on the parameters; true for OK.
bool EditInMergeDialog(ConcurrentOpParams& params);
} // namespace Ulmarin
