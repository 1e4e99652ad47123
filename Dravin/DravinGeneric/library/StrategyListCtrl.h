#pragma once
// The two-column list of the stored templates of one operation family and kind: name and comment. It fills
// itself from the template archive and sorts itself by a clicked column; every row carries a copy of its two
// texts as item data, which sorting compares.
#include "Baskel/Params/ToolpathEngineParams.h"
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/ui/ListCtrl.h"

#include <memory>
#include <string>
#include <vector>

class MCAMOp;

class DRAVINGENERIC_EXPORT StrategyListCtrl : public CListCtrl
{
public:
    // The item data of a row.
    struct Row
    {
        std::wstring name;
        std::wstring comment;
    };

    StrategyListCtrl();
    ~StrategyListCtrl() override;

    // The name and comment columns (43 % and 70 % of the control's width) and full-row selection.
    void InitColumns();
    // Refills the rows from the archive of the operation (unpacked anew); the first row ends selected. No
    // template disables the list.
    void Fill(MCAMOp const& op, OperationType family, ToolpathOperation kind);
    // The name of the first selected row; empty when none is selected.
    std::wstring SelectedName() const;
    // The template names of unpacked template paths: the folder and the first ".xml" taken off.
    std::vector<std::wstring> ToStrategyNames(MCAMOp const& op, std::vector<std::wstring> const& paths) const;

    // Whether the next sort of the column is descending.
    bool NameSortDescending() const { return m_nameDescending; }
    bool CommentSortDescending() const { return m_commentDescending; }

    // The sort callbacks over two rows' Row records: by UTF-16 code unit, negated for a true parameter.
    static int CompareNames(LPARAM first, LPARAM second, LPARAM descending);
    static int CompareComments(LPARAM first, LPARAM second, LPARAM descending);

protected:
    // Column 0 or 1: sorts by that column in its direction, then flips the direction; other columns nothing.
    afx_msg void OnColumnClick(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    int m_rowCounter = 0;
    bool m_nameDescending = true;
    bool m_commentDescending = true;
    std::vector<std::unique_ptr<Row>> m_rows;
};
