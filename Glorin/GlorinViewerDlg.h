#pragma once
// The layer viewer: lists the levels that carry layer meshes, shows only the levels of the selected rows,
// narrows the list to a range of levels and, at the end of a build, answers which layer meshes to drop.
// Modeless; it ends by posting the host's dialog event.
#include "Glorin/GlorinListCtrl.h"

#include "platform/ui/Controls.h"
#include "platform/ui/MCDialog.h"
#include "platform/ui/MCNumbers.h"

#include <vector>

class GlorinViewerDlg : public MCDialog
{
public:
    static constexpr UINT IDD = 18508;
    enum ControlId : int
    {
        IDC_START_LEVEL = 18003,
        IDC_LAYER_LIST = 18010,
        IDC_END_LEVEL = 18011,
        IDC_VIEW_ALL = 18014,
        IDC_RESTORE = 18015,
        IDC_KEEP = 18166,
        ID_HELP_COMMAND = 9,
    };

    // The build's layers on the levels first to last.
    GlorinViewerDlg(int first, int last, CWnd* parent);
    // The levels of the mesh entities in the host's file.
    explicit GlorinViewerDlg(CWnd* parent);

    void GetActiveAndVisibleLevels();
    void MapToDlg();

    afx_msg void OnNMClickLayerLc();
    afx_msg void OnNMSetfocusLayerLc();
    afx_msg void OnNMKillfocusLayerLc();
    afx_msg void OnBnClickedViewalllayersCb();
    afx_msg void OnBnClickedSaveToDbCb();
    afx_msg void OnEnKillfocusStartLevelEd();
    afx_msg void OnEnKillfocusEndLevelEd();
    afx_msg void OnHelpCommand();
    afx_msg void OnLayerListClick(NMHDR* header, LRESULT* result);

    int startLevel = 0;
    int endLevel = 0;
    int mainLevelAtStart = 1;
    std::vector<int> visibleAtStart;
    std::vector<int> levels;
    int lowestLevel = 0;
    int highestLevel = 0;
    std::vector<int> selectedLevels;
    std::vector<int> droppedPositions;
    bool allVisible = true;
    int restoreVisibility = 1;
    int keepMeshes = 1;
    bool showKeep = true;

    GlorinListCtrl& List() { return m_list; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void ShowAllVisibleState();
    // Up or down arrow in the list: the row beside the last selected one, or with Shift beside each.
    void MoveSelection(int step, bool extend);
    void RestoreVisibleAtStart();

    GlorinListCtrl m_list{levels};
    MCInt m_start;
    MCInt m_end;
    CButton m_viewAll;
    CButton m_keep;

    DECLARE_MESSAGE_MAP()
};
