#pragma once
// The modal import of a tool from the machine group's tool library: lists the library's tools of the
// operation's process, lets the user switch libraries, and copies the chosen tool into the machine group
// (the operation's imported tool assembly). A tool the group already holds is not copied again.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Dravin/DravinGeneric/dialogs/AMToolListCtrl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MCDialog.h"

#include <array>

class MCAMOp;

class DRAVINGENERIC_EXPORT ToolImportDlg : public MCDialog
{
public:
    static constexpr UINT TemplateId = 18700;
    static constexpr int ListId = 18701;
    static constexpr int LibraryButtonId = 18702;

    ToolImportDlg(MCAMOp& op, CWnd* parent);
    ~ToolImportDlg() override;

    INT_PTR DoModal() override;
    // The title from the library path and the rows from the library list.
    void MapToDlg();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

    afx_msg void OnBnClickedToolLibrary();
    afx_msg void OnLvnItemChangedToolList(NMHDR* header, LRESULT* result);
    afx_msg void OnNMDblclkToolList(NMHDR* header, LRESULT* result);
    afx_msg void OnLvnColumnClickToolList(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void EnableOk();

    int m_selectedSlot = 0;
    int m_sortColumn = 0;
    std::array<int, 3> m_sortDirections{};
    std::array<AMToolListCtrl::Comparator, 3> m_comparators = AMToolListCtrl::ColumnComparators;
    MCAMOp* m_op;
    CButton m_libraryButton;
    AMToolListCtrl m_list;
};
