#pragma once
// The launcher dialog: the two simulation values, the substrate picked in the graphics, and OK to launch.
#include "PyravueLauncher/LauncherJob.h"

#include "platform/ui/MCDialog.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/UIButtons.h"
#include "platform/ui/UICombobox.h"
#include "platform/ui/UILabel.h"

#include <cstdint>
#include <vector>

namespace PyravueLauncher
{
class LauncherDlg : public MCDialog
{
public:
    static constexpr UINT TemplateId = 4;
    enum ControlId : int
    {
        IDC_SECOND_VALUE = 1000,
        IDC_FIRST_VALUE = 1001,
        IDC_SELECT_SUBSTRATE = 1004,
        IDC_CLEAR_SUBSTRATE = 1005,
        IDC_SHOW_SUBSTRATE = 1006,
        IDC_SUBSTRATE_COUNT = 1007,
        IDC_MATERIAL = 1008,
        ID_END_COMMAND = 8,
        ID_HELP_COMMAND = 9,
    };
    enum BitmapId : UINT
    {
        IDB_SELECT_SUBSTRATE = 6,
        IDB_CLEAR_SUBSTRATE = 7,
    };
    // Drawn transparent on the two bitmap buttons.
    static constexpr COLORREF ButtonKeyColour = 0xC0C0C0;
    enum StringId : int
    {
        IDS_PICK_SUBSTRATE = 4,
        IDS_NO_SUBSTRATE = 5,
    };

    LauncherDlg(GUIParams& params, std::vector<std::int32_t>& substrateIds, CWnd* parent);

    afx_msg void OnSelectSubstrate();
    afx_msg void OnClearSubstrate();
    afx_msg void OnShowSubstrate();
    afx_msg void OnEnd();
    afx_msg void OnEditLeft();
    afx_msg void OnHelpCommand();

    bool Done() const { return m_done; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    // Launches; the dialog stays open with its values when nothing could be launched.
    void OnOK() override;
    // Ends the launcher's loop: a modeless dialog's EndDialog alone would leave it waiting for good.
    void OnCancel() override;
    void PostNcDestroy() override;
    // Enter commits the edits without closing the dialog; Escape does nothing.
    BOOL PreTranslateMessage(MSG* message) override;

    DECLARE_MESSAGE_MAP()

private:
    void ShowCount();

    UIBitmapButton m_selectButton;
    UIBitmapButton m_clearButton;
    UIButton m_showButton;
    UICombobox m_material;
    MCReal m_secondValue;
    MCReal m_firstValue;
    UILabel m_count;
    GUIParams& m_params;
    std::vector<std::int32_t>& m_substrateIds;
    bool m_done = false;
};

// The dialog, modeless over the host's main window, with the defaults and no substrate; runs its own loop
// on the calling thread until the dialog is done or its window is gone.
void ShowLauncherDialog();
} // namespace PyravueLauncher
