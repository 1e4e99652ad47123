#pragma once
// Asks the name a strategy library is saved under: an editable drop-down of the existing libraries, the
// active one chosen.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/ui/CString.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/MCDialog.h"

#include <vector>

class DRAVINGENERIC_EXPORT SaveStrategyLibraryDlg : public MCDialog
{
public:
    static constexpr UINT TemplateId = 18051;

    // The names outlive the dialog.
    SaveStrategyLibraryDlg(std::vector<CString> const* names, CString activeName, CWnd* parent);

    // The drop-down's text after OK.
    CString const& Name() const { return m_name; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

private:
    std::vector<CString> const* m_names;
    CString m_name;
    CComboBox m_nameCombo;
};

// Fills the drop-down with the names and chooses the last one equal to the name ignoring case, else the
// first; shared with the strategy page.
void FillLibraryNames(CComboBox& combo, std::vector<CString> const& names, CString const& active);
