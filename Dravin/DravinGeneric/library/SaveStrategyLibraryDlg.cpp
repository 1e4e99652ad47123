/*
 * Fills an editable drop-down with the library names and gives back the text that stands in it
 * when OK is pressed. The constructor's name serves twice: it picks the row shown first, and OnOK
 * overwrites it with the user's text, so after Cancel it still holds the old name.
 */
#include "Dravin/DravinGeneric/library/SaveStrategyLibraryDlg.h"

namespace
{
constexpr int kLibraryNameCombo = 18607;
} // namespace

void FillLibraryNames(CComboBox& combo, std::vector<CString> const& names, CString const& active)
{
    int chosen = 0;
    for (CString const& name : names)
    {
        // The row comes from AddString rather than a loop count, because a sorting drop-down may
        // put a name elsewhere than at its end.
        int const row = combo.AddString(name);
        if (name.CompareNoCase(active) == 0)
            chosen = row;
    }
    combo.SetCurSel(chosen);
}

SaveStrategyLibraryDlg::SaveStrategyLibraryDlg(std::vector<CString> const* names, CString activeName, CWnd* parent)
    : MCDialog(TemplateId, parent), m_names(names), m_name(std::move(activeName))
{
}

BOOL SaveStrategyLibraryDlg::OnInitDialog()
{
    MCDialog::OnInitDialog();
    m_nameCombo.ResetContent();
    if (!m_names || m_names->empty())
        m_nameCombo.SetWindowText(m_name);
    else
    {
        m_nameCombo.EnableWindow(TRUE);
        FillLibraryNames(m_nameCombo, *m_names, m_name);
    }
    return TRUE;
}

void SaveStrategyLibraryDlg::DoDataExchange(CDataExchange* exchange)
{
    MCDialog::DoDataExchange(exchange);
    DDX_Control(exchange, kLibraryNameCombo, m_nameCombo);
}

void SaveStrategyLibraryDlg::OnOK()
{
    m_name = CString(m_nameCombo.GetWindowText());
    MCDialog::OnOK();
}
