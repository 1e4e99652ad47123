#pragma once
// The list view control in report view: columns with headings, formats and widths; rows of texts, one per
// column, with item data and a state (selected, focused). Item indexes count from 0; a call on an index
// outside the rows fails as the control does (FALSE, empty text, 0). The rows are kept by the object, which
// lives as long as the dialog it is bound to.
#include "platform/ui/CString.h"
#include "platform/ui/Controls.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int LVCFMT_LEFT = 0x0000;
inline constexpr int LVCFMT_RIGHT = 0x0001;
inline constexpr int LVCFMT_CENTER = 0x0002;
inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
inline constexpr DWORD LVS_EX_GRIDLINES = 0x00000001;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;

// An iterator over the selected rows: the row index plus 1, null past the last.
using POSITION = struct ListPosition*;

class CListCtrl : public CWnd
{
public:
    std::optional<uistub::WindowKind> BindableKind() const override { return uistub::WindowKind::ListView; }

    // Inserts the column before `column` (at the end when past it); answers its index, -1 for a negative
    // index. Every row gets an empty text in it.
    int InsertColumn(int column, wchar_t const* heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1);
    BOOL DeleteColumn(int column);
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    int GetColumnWidth(int column) const;
    BOOL SetColumnWidth(int column, int width);
    // The heading and format of the column; empty and LVCFMT_LEFT outside.
    CString GetColumnHeading(int column) const;
    int GetColumnFormat(int column) const;

    DWORD GetExtendedStyle() const { return m_extendedStyle; }
    // Answers the previous style.
    DWORD SetExtendedStyle(DWORD style);

    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    // Inserts a row before `item` (at the end when past it) with the text in column 0; answers its index,
    // -1 for a negative index.
    int InsertItem(int item, wchar_t const* text);
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    BOOL SetItemText(int item, int subItem, wchar_t const* text);
    CString GetItemText(int item, int subItem) const;
    BOOL SetItemData(int item, DWORD_PTR data);
    DWORD_PTR GetItemData(int item) const;
    // Item -1 applies the state to every row.
    BOOL SetItemState(int item, UINT state, UINT mask);
    UINT GetItemState(int item, UINT mask) const;

    UINT GetSelectedCount() const;
    POSITION GetFirstSelectedItemPosition() const;
    // The selected row at `position`; `position` moves to the next selected row.
    int GetNextSelectedItem(POSITION& position) const;

private:
    struct Column
    {
        std::wstring heading;
        int format = LVCFMT_LEFT;
        int width = 0;
    };
    struct Row
    {
        std::vector<std::wstring> texts;
        DWORD_PTR data = 0;
        UINT state = 0;
    };
    bool HasRow(int item) const { return item >= 0 && item < GetItemCount(); }
    POSITION PositionAfter(int item) const;

    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    DWORD m_extendedStyle = 0;
};

// The host's list control, over the toolkit's.
class UIListCtrl : public CListCtrl
{
};
