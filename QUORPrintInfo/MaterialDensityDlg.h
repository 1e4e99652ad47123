/*
 * Keeps a working copy of the materials beside the list control that displays it. Handlers alter
 * the copy and then refill the list, never the other way round. The file is read when the dialog
 * opens and is not touched again before OK.
 */
#pragma once
// The material editor: adds, changes, deletes and sorts the materials and writes the file back on OK when
// something changed.
#include "QUORPrintInfo/MaterialsFile.h"

#include "platform/ui/Controls.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/MCDialog.h"
#include "platform/ui/MCNumbers.h"

#include <vector>

class MaterialDensityDlg : public MCDialog
{
public:
    static constexpr UINT IDD = 101;
    enum ControlId : int
    {
        IDC_MATERIAL_LIST = 1007,
        IDC_FILE_NAME = 1008,
        IDC_DENSITY = 1009,
        IDC_NAME = 1010,
        IDC_CHANGE = 1011,
        IDC_ADD = 1012,
        IDC_DELETE = 1013,
    };
    // Longest name, in wchar_t units, taken from or shown in the name field; entries read from the
    // file may be longer.
    static constexpr std::size_t kNameLength = 256;

    // `modified` receives whether the list changed, when the editor closes with OK.
    explicit MaterialDensityDlg(bool* modified);

    afx_msg void OnBnClickedAddMaterial();
    afx_msg void OnBnClickedChangeMaterial();
    afx_msg void OnBnClickedDeleteMaterial();
    afx_msg void OnLvnItemchangedMaterialList(NMHDR* header, LRESULT* result);
    afx_msg void OnHdnItemclickMaterialList(NMHDR* header, LRESULT* result);
    void SortMaterialList();
    void FillMaterialList();

    std::vector<MaterialEntry> const& Entries() const { return m_entries; }
    int SortColumn() const { return m_sortColumn; }
    bool SortAscending() const { return m_ascending; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnOK() override;

private:
    std::wstring EditedName() const;

    std::vector<MaterialEntry> m_entries;
    CListCtrl m_list;
    MCReal m_density;
    CEdit m_name;
    CButton m_change;
    CButton m_add;
    // -1 until a column header is clicked, then 0 for density or 1 for name.
    int m_sortColumn = -1;
    bool m_ascending = true;
    bool m_busy = false;
    bool m_modified = false;
    // May be null. Otherwise the flag must outlive the dialog, since OnOK writes through it,
    // storing false when nothing changed.
    bool* m_callerModified = nullptr;

    DECLARE_MESSAGE_MAP()
};
