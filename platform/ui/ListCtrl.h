#pragma once
// The list view control in report view: columns with headings, formats and widths; rows of texts, one per
// column, with item data and a state (selected, focused). Item indexes count from 0; a call on an index
// outside the rows fails as the control does (FALSE, empty text, 0). The rows are kept by the object, which
// lives as long as the dialog it is bound to; the list view's window messages (LVM_*) go to it.
//
// A bound list tells its parent (WM_NOTIFY) of each row whose state changes and of each row inserted
// (LVN_ITEMCHANGED with the old and new state), and of the user's clicks on rows and headers (NM_CLICK,
// NM_DBLCLK, LVN_COLUMNCLICK; the scripted user's ClickRow, DoubleClickRow, ClickColumn). An unbound list
// tells no one.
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
inline constexpr DWORD LVS_EX_CHECKBOXES = 0x00000004;
inline constexpr DWORD LVS_EX_HEADERDRAGDROP = 0x00000010;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;

// What changed in an item (NMLISTVIEW::uChanged).
inline constexpr UINT LVIF_TEXT = 0x0001;
inline constexpr UINT LVIF_PARAM = 0x0004;
inline constexpr UINT LVIF_STATE = 0x0008;
// GetNextItem: the rows it looks for (every row, or those with all the given states).
inline constexpr int LVNI_ALL = 0x0000;
inline constexpr int LVNI_FOCUSED = 0x0001;
inline constexpr int LVNI_SELECTED = 0x0002;

inline constexpr UINT LVM_FIRST = 0x1000;
inline constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
// wParam the sort parameter, lParam the comparison function (PFNLVCOMPARE).
inline constexpr UINT LVM_SORTITEMS = LVM_FIRST + 48;
// wParam the mask of the styles to change (0: all of them), lParam the styles; answers the previous styles.
inline constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
inline constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;

inline constexpr UINT LVN_FIRST = 0U - 100U;
inline constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
inline constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8;

// The record of LVN_ITEMCHANGED (iItem the row, uChanged LVIF_STATE) and LVN_COLUMNCLICK (iItem -1, iSubItem
// the column).
struct NMLISTVIEW
{
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
using LPNMLISTVIEW = NMLISTVIEW*;

// Key flags of a click (NMITEMACTIVATE::uKeyFlags).
inline constexpr UINT LVKF_ALT = 0x0001;
inline constexpr UINT LVKF_CONTROL = 0x0002;
inline constexpr UINT LVKF_SHIFT = 0x0004;

// The record of NM_CLICK and NM_DBLCLK: iItem the row clicked, -1 below the rows.
struct NMITEMACTIVATE
{
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags;
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;

// Compares the item data of two rows with the sort parameter: negative when the first goes first.
using PFNLVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);

// An iterator over the selected rows: the row index plus 1, null past the last.
using POSITION = struct ListPosition*;

class CListCtrl : public CWnd
{
    DECLARE_DYNAMIC(CListCtrl)

public:
    std::optional<uistub::WindowKind> BindableKind() const override { return uistub::WindowKind::ListView; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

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
    // Replaces all extended styles; answers the previous ones.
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
    // Item -1 applies the state to every row. Focusing a row takes the focus from the others.
    BOOL SetItemState(int item, UINT state, UINT mask);
    UINT GetItemState(int item, UINT mask) const;

    UINT GetSelectedCount() const;
    POSITION GetFirstSelectedItemPosition() const;
    // The selected row at `position`; `position` moves to the next selected row.
    int GetNextSelectedItem(POSITION& position) const;
    // The first row after `item` (-1: from the first row) that has all the states of `flags` (LVNI_SELECTED,
    // LVNI_FOCUSED; LVNI_ALL any row); -1 when there is none.
    int GetNextItem(int item, int flags) const;
    // The row a Shift click extends the selection from: the last row clicked without Shift; -1 before.
    int GetSelectionMark() const { return m_selectionMark; }
    int SetSelectionMark(int item);

    // Orders the rows by their item data with the comparison (through LVM_SORTITEMS when bound); each row
    // keeps its texts, data and state. Rows the comparison finds equal keep their order.
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data);

    // The user's clicks (the scripted user's steps; `keys` MK_CONTROL, MK_SHIFT). A plain click selects and
    // focuses only the row, Ctrl toggles it, Shift selects from the selection mark to it (Ctrl+Shift adds
    // that range); a click below the rows (-1) clears the selection unless Ctrl or Shift is held. Then
    // NM_CLICK.
    void ClickByUser(int item, UINT keys);
    // The first click of the two, then NM_DBLCLK.
    void DoubleClickByUser(int item, UINT keys);
    // LVN_COLUMNCLICK for the column; false when there is no such column.
    bool ClickColumnByUser(int column);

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
    // Sets the row's state bits under `mask` and tells the parent when they changed.
    void ChangeState(int item, UINT state, UINT mask);
    void NotifyItemChanged(int item, UINT oldState, UINT newState);
    LRESULT Notify(NMHDR& header);
    BOOL SortRows(PFNLVCOMPARE compare, LPARAM data);

    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    DWORD m_extendedStyle = 0;
    int m_selectionMark = -1;
};

// The host's list control, over the toolkit's.
class UIListCtrl : public CListCtrl
{
};
