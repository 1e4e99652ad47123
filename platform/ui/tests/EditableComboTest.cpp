/*
 * Runs a modal dialog holding an editable combo (10) and a plain one (11), driven by a script
 * queued before DoModal. OnInitDialog gives both the same two rows, and the message map routes the
 * edit-change notification of control 10 alone into `edits`. The checks between steps read the
 * live controls, while `edits` is compared after the dialog has closed.
 */
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr UINT kEditComboDialog = 5400;

class EditComboDialog : public CDialog
{
public:
    EditComboDialog() : CDialog(kEditComboDialog) {}

    CComboBox editable;
    CComboBox plain;
    std::vector<std::wstring> edits;

protected:
    void DoDataExchange(CDataExchange* exchange) override
    {
        DDX_Control(exchange, 10, editable);
        DDX_Control(exchange, 11, plain);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        for (CComboBox* combo : {&editable, &plain})
        {
            combo->AddString(L"alpha");
            combo->AddString(L"beta");
        }
        return TRUE;
    }
    afx_msg void OnEditChange() { edits.push_back(editable.GetWindowText()); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(EditComboDialog, CDialog)
ON_CBN_EDITCHANGE(10, &EditComboDialog::OnEditChange)
END_MESSAGE_MAP()
} // namespace

TEST(EditableComboTest, AChosenRowFillsTheEditFieldAndTypingTellsTheParent)
{
    HINSTANCE const module = uistub::LoadResourceText("[dialog 5400]\nrect = 0 0 300 200\n"
                                                      "control = 10 editcombo 10 10 200 22\n"
                                                      "control = 11 combo 10 40 200 22\n"
                                                      "control = 1 button 10 80 80 26 OK\n",
                                                      L"editcombo.rsc");
    ASSERT_NE(module, nullptr);
    HINSTANCE const previous = AfxGetResourceHandle();
    AfxSetResourceHandle(module);
    EditComboDialog dialog;
    uistub::ScriptedUser user;
    user.Choose(10, 1);
    user.Choose(11, 1);
    // Row 1 is chosen in both combos, yet just the editable one shows it as window text; the plain
    // one reads back empty.
    user.Do([&](HWND) {
        EXPECT_EQ(dialog.editable.GetWindowText(), L"beta");
        EXPECT_EQ(dialog.plain.GetWindowText(), L"");
    });
    // Typing replaces the text without touching the selection, so row 1 stays current although the
    // field no longer says "beta".
    user.TypeInCombo(10, L"gamma");
    user.Do([&](HWND) {
        EXPECT_EQ(dialog.editable.GetWindowText(), L"gamma");
        EXPECT_EQ(dialog.editable.GetCurSel(), 1);
    });
    user.Press(IDOK);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    AfxSetResourceHandle(previous);
    // One entry proves that choosing "beta" raised no edit change; typing "gamma" raised exactly
    // one.
    EXPECT_EQ(dialog.edits, (std::vector<std::wstring>{L"gamma"}));
}
