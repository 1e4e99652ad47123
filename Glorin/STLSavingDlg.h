#pragma once
// After the whole model is stored: keep the mesh, and keep it as a host operation under a name. Modeless; it
// ends by posting the host's dialog event, never by closing itself.
#include "platform/ui/Controls.h"
#include "platform/ui/MCDialog.h"

#include <string>

// The thread message of the host's dialog event; its wParam is 1 (OK) or 2 (Cancel).
inline constexpr UINT kGlorinDialogEvent = 32808;

// Posts the host's dialog event with the code to the calling thread.
void PostGlorinDialogEvent(int code);

class STLSavingDlg : public MCDialog
{
public:
    static constexpr UINT IDD = 18507;
    enum ControlId : int
    {
        IDC_KEEP = 18154,
        IDC_SAVE_AS_OPERATION = 18155,
        IDC_NAME = 18162,
        IDC_KEEP_LABEL = 18164,
        IDC_NAME_LABEL = 18165,
    };

    STLSavingDlg() : MCDialog(IDD, nullptr) {}

    int keepMeshes = 1;
    int saveAsOperation = 0;
    std::wstring operationName;

    void ApplyEnableRules();
    afx_msg void OnCheck();
    afx_msg void OnCancelCommand();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnOK() override;
    // Notes whether OK or Cancel came from a click on its own button, which takes the focus to it.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The Cancel command (button or Esc): no close, the event only.
    void OnCancel() override { OnCancelCommand(); }

private:
    // Whether the keyboard focus is on the button (a click on it puts it there).
    bool FocusOn(int buttonId) const;

    CEdit m_name;
    int m_clickedButton = 0;

    DECLARE_MESSAGE_MAP()
};
