#pragma once
// The editor's first page: which layers the editor shows and works on, the display switches and the limit
// box. Every change goes to the controller and is followed by a preview refresh.
#include "Wexary/LayersCVSListCtrl.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/PropertySheet.h"

class WexaryController;
class WexaryPropSheet;

class WexaryDisplayPropPage : public CMFCPropertyPage
{
public:
    static constexpr UINT TemplateId = 29000;

    enum ControlId : int
    {
        IDC_SHOW_ARROWS = 1033,
        IDC_SHOW_TOOL_VECTORS = 1017,
        IDC_SHOW_RAPIDS = 1018,
        IDC_LAYERS = 1020,
        IDC_LIMIT_BOX = 1015,
        IDC_PICK_BOX = 1002,
        IDC_MIN_X = 1007,
        IDC_MIN_Y = 1009,
        IDC_MIN_Z = 1008,
        IDC_MAX_X = 1010,
        IDC_MAX_Y = 1011,
        IDC_MAX_Z = 1012,
    };

    WexaryDisplayPropPage(WexaryPropSheet* sheet, WexaryController* controller, bool showArrows,
                          bool showToolVectors, bool showRapids);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;

    LayersCVSListCtrl& Layers() { return m_layers; }

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    void OnCancel() override;

private:
    afx_msg void OnShowSwitch();
    afx_msg void OnLimitBoxCheck();
    afx_msg void OnBoxEditLeft();
    afx_msg void OnPickBox();
    afx_msg void OnLayerChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnHelp();

    void FillLayers();
    // The box from the two corners of the edits, and its ordered corners back into the edits.
    void SetBoxFromEdits();
    void ShowBoxInEdits();
    void EnableBoxControls(bool enable);
    bool IsBoxEdit(HWND window) const;

    WexaryPropSheet* m_sheet;
    WexaryController* m_controller;
    int m_showArrows;
    int m_showToolVectors;
    int m_showRapids;
    int m_limitBoxOn = 0;
    LayersCVSListCtrl m_layers;
    CButton m_pickBox;
    // Minimum x, y, z, then maximum x, y, z.
    MCReal m_box[6];

    DECLARE_MESSAGE_MAP()
};
