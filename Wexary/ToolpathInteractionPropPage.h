/*
 * Declares the page as a thin layer over WexaryController: its members are the controls and the
 * values they exchange, while the selection, the component sets and the history stay with the
 * controller. Position and tool-vector handlers come in parallel groups that share their code
 * through a flag and an axis number from 0 to 2. The insert mode is the page's own state and
 * decides which insertion is built.
 */
#pragma once
// The editor's second page: selecting, inserting, deleting and translating moves, dwells, overwriting
// position and tool-vector components, undo and redo. Every change is an operation handed to the
// controller; the page refreshes itself from the controller after every handler.
#include "platform/ui/MCNumbers.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/UIButtons.h"
#include "platform/ui/UILabel.h"

#include <memory>

class EditOperation;
class WexaryController;
class WexaryPropSheet;
struct UpdateComponents;

class ToolpathInteractionPropPage : public CMFCPropertyPage
{
public:
    static constexpr UINT TemplateId = 29001;
    // Passed to SetTransparent for the bitmap buttons, so their images need this colour as
    // background.
    static constexpr COLORREF BitmapKeyColour = 5026082;

    // The numbers must match the dialog template. OnInitDialog also loops over two ranges, X to K
    // (1025 to 1030) and CHECK_X to CHECK_J (1019 to 1024, with K inside at 1022), so renumbering
    // these can leave controls out.
    enum ControlId : int
    {
        IDC_PICK = 18054,
        IDC_SELECT_ALL = 1003,
        IDC_CLEAR = 1002,
        IDC_TRANSLATE = 18051,
        IDC_INSERT = 18052,
        IDC_INSERT_BEFORE = 1017,
        IDC_DELETE = 18049,
        IDC_UNDO = 18046,
        IDC_REDO = 18047,
        IDC_ADD_DWELL = 1037,
        IDC_REMOVE_DWELL = 1038,
        IDC_DWELL = 1039,
        IDC_COUNT = 1018,
        IDC_CHECK_X = 1019,
        IDC_CHECK_Y = 1020,
        IDC_CHECK_Z = 1021,
        IDC_X = 1025,
        IDC_Y = 1026,
        IDC_Z = 1027,
        IDC_CHECK_I = 1023,
        IDC_CHECK_J = 1024,
        IDC_CHECK_K = 1022,
        IDC_I = 1028,
        IDC_J = 1029,
        IDC_K = 1030,
    };
    // Bitmaps of the insert button by mode.
    static constexpr UINT InsertAfterBitmap = 113;
    static constexpr UINT InsertBeforeBitmap = 114;

    ToolpathInteractionPropPage(WexaryController* controller, WexaryPropSheet* sheet);
    ~ToolpathInteractionPropPage() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL PreTranslateMessage(MSG* message) override;

    // After every handler and on activation.
    void Refresh();
    // Resets the edits' values along with their ranges, so a Refresh has to follow to show the
    // selected move again.
    void SetEditRanges();
    CToolTipCtrl const& ToolTips() const { return m_toolTips; }
    UIBitmapButton const& InsertButton() const { return m_insert; }
    int InsertBefore() const { return m_insertBefore; }

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    void OnCancel() override;

private:
    afx_msg void OnPickMoves();
    afx_msg void OnSelectAll();
    afx_msg void OnClearSelection();
    afx_msg void OnTranslate();
    afx_msg void OnInsert();
    afx_msg void OnInsertMode();
    afx_msg void OnDelete();
    afx_msg void OnUndo();
    afx_msg void OnRedo();
    afx_msg void OnAddDwell();
    afx_msg void OnRemoveDwells();
    afx_msg void OnDwellKillFocus();
    afx_msg void OnPositionCheckX();
    afx_msg void OnPositionCheckY();
    afx_msg void OnPositionCheckZ();
    afx_msg void OnToolVectorCheckI();
    afx_msg void OnToolVectorCheckJ();
    afx_msg void OnToolVectorCheckK();
    afx_msg void OnPositionKillFocusX();
    afx_msg void OnPositionKillFocusY();
    afx_msg void OnPositionKillFocusZ();
    afx_msg void OnToolVectorKillFocusI();
    afx_msg void OnToolVectorKillFocusJ();
    afx_msg void OnToolVectorKillFocusK();
    afx_msg void OnHelp();

    // Wrapped in a combination when any component is enabled.
    std::unique_ptr<EditOperation> WithComponents(std::unique_ptr<EditOperation> operation) const;
    // Common body of the six check handlers; the axis must be 0 to 2, as it indexes arrays without
    // a test.
    void ComponentChecked(bool toolVector, int axis);
    // Common body for leaving an edit and for Enter in it.
    void ComponentValueLeft(bool toolVector, int axis);
    // The value edit of the component, and its check value.
    MCReal& ValueEdit(bool toolVector, int axis);
    int& CheckValue(bool toolVector, int axis);
    void Enable(int id, bool enable);
    bool IsEnabled(int id) const;

    // Used without a null test and not deleted by the page, so it must be valid for as long as the
    // page is in use.
    WexaryController* m_controller;
    WexaryPropSheet* m_sheet;
    UIBitmapButton m_pick;
    UIBitmapButton m_selectAll;
    UIBitmapButton m_clear;
    UIBitmapButton m_translate;
    UIBitmapButton m_insert;
    UIBitmapButton m_delete;
    UIBitmapButton m_undo;
    UIBitmapButton m_redo;
    UIBitmapButton m_removeDwell;
    UIButton m_addDwell;
    UILabel m_count;
    MCReal m_dwell;
    MCReal m_position[3];
    MCReal m_toolVector[3];
    // Ints because DDX_Check exchanges ints. Refresh overwrites them from the controller's
    // component sets.
    int m_positionChecks[3] = {};
    int m_toolVectorChecks[3] = {};
    // 0 inserts after the selected move, non-zero before it. Refresh reads it but doesn't reset
    // it, so the mode outlasts a change of selection.
    int m_insertBefore = 0;
    CToolTipCtrl m_toolTips;

    DECLARE_MESSAGE_MAP()
};
