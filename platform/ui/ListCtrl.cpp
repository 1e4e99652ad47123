/*
 * Keeps the columns and rows of a list view in memory and serves them through methods and LVM_
 * messages. State changes go through ChangeState, which notifies the parent only when the bits
 * differ; clicks use the same path and then send a notification of their own. The parent may edit
 * the list while it is being notified, so loops recount the rows and indexes are checked again
 * afterwards. The selection mark is a row index, so inserting, deleting and sorting must move it
 * along with its row.
 */
#include "platform/ui/ListCtrl.h"

#include <algorithm>
#include <numeric>

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

LRESULT CListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case LVM_SORTITEMS:
        return SortRows(reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam));
    case LVM_GETNEXTITEM:
        return GetNextItem(static_cast<int>(wParam),
                           static_cast<int>(LOWORD(static_cast<std::uintptr_t>(lParam))));
    case LVM_SETEXTENDEDLISTVIEWSTYLE:
    {
        // Only styles under the mask change: with styles 0x21, mask 0x20 and lParam 0, the result
        // is 0x01.
        DWORD const mask = wParam ? static_cast<DWORD>(wParam) : ~DWORD{0};
        DWORD const previous = m_extendedStyle;
        m_extendedStyle = (m_extendedStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
        return static_cast<LRESULT>(previous);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return static_cast<LRESULT>(m_extendedStyle);
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

int CListCtrl::InsertColumn(int column, wchar_t const* heading, int format, int width, int)
{
    if (column < 0)
        return -1;
    // An index past the end is clamped: with two columns, 9 becomes 2.
    std::size_t const at = std::min(static_cast<std::size_t>(column), m_columns.size());
    m_columns.insert(m_columns.begin() + static_cast<std::ptrdiff_t>(at),
                     Column{heading ? heading : L"", format, std::max(width, 0)});
    // Texts move along with their columns. A row too short to reach the new column is left alone,
    // since GetItemText answers a missing text with an empty one.
    for (Row& row : m_rows)
        if (row.texts.size() >= at)
            row.texts.insert(row.texts.begin() + static_cast<std::ptrdiff_t>(at), std::wstring());
    return static_cast<int>(at);
}

BOOL CListCtrl::DeleteColumn(int column)
{
    if (column < 0 || column >= GetColumnCount())
        return FALSE;
    m_columns.erase(m_columns.begin() + column);
    for (Row& row : m_rows)
        if (static_cast<std::size_t>(column) < row.texts.size())
            row.texts.erase(row.texts.begin() + column);
    return TRUE;
}

int CListCtrl::GetColumnWidth(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_columns[static_cast<std::size_t>(column)].width : 0;
}

BOOL CListCtrl::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= GetColumnCount())
        return FALSE;
    m_columns[static_cast<std::size_t>(column)].width = std::max(width, 0);
    return TRUE;
}

CString CListCtrl::GetColumnHeading(int column) const
{
    return column >= 0 && column < GetColumnCount() ? CString(m_columns[static_cast<std::size_t>(column)].heading)
                                                    : CString();
}

int CListCtrl::GetColumnFormat(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_columns[static_cast<std::size_t>(column)].format
                                                    : LVCFMT_LEFT;
}

DWORD CListCtrl::SetExtendedStyle(DWORD style)
{
    DWORD const previous = m_extendedStyle;
    m_extendedStyle = style;
    return previous;
}

int CListCtrl::InsertItem(int item, wchar_t const* text)
{
    if (item < 0)
        return -1;
    std::size_t const at = std::min(static_cast<std::size_t>(item), m_rows.size());
    Row row;
    // At least one text is made even when the list has no columns, because texts[0] is written
    // next.
    row.texts.assign(std::max<std::size_t>(m_columns.size(), 1), std::wstring());
    row.texts[0] = text ? text : L"";
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    // A row inserted at or above the mark pushes the marked row down: with the mark at 2,
    // inserting at 2 moves it to 3. A mark of -1 is below every index and stays.
    if (m_selectionMark >= static_cast<int>(at))
        ++m_selectionMark;
    // Sent last, so the parent finds the row in place and the mark adjusted. It goes out directly
    // because ChangeState would stay silent for a state that is still 0.
    NotifyItemChanged(static_cast<int>(at), 0, 0);
    return static_cast<int>(at);
}

BOOL CListCtrl::DeleteItem(int item)
{
    if (!HasRow(item))
        return FALSE;
    m_rows.erase(m_rows.begin() + item);
    // With the mark at 3, deleting row 1 moves it to 2, while deleting row 3 itself clears it.
    if (m_selectionMark == item)
        m_selectionMark = -1;
    else if (m_selectionMark > item)
        --m_selectionMark;
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems()
{
    m_rows.clear();
    m_selectionMark = -1;
    return TRUE;
}

BOOL CListCtrl::SetItemText(int item, int subItem, wchar_t const* text)
{
    // Subitem 0 is accepted even without columns, since InsertItem stores a text there in that
    // case too.
    if (!HasRow(item) || subItem < 0 || (subItem > 0 && subItem >= GetColumnCount()))
        return FALSE;
    Row& row = m_rows[static_cast<std::size_t>(item)];
    if (row.texts.size() <= static_cast<std::size_t>(subItem))
        row.texts.resize(static_cast<std::size_t>(subItem) + 1);
    row.texts[static_cast<std::size_t>(subItem)] = text ? text : L"";
    return TRUE;
}

CString CListCtrl::GetItemText(int item, int subItem) const
{
    if (!HasRow(item) || subItem < 0)
        return CString();
    Row const& row = m_rows[static_cast<std::size_t>(item)];
    return static_cast<std::size_t>(subItem) < row.texts.size() ? CString(row.texts[static_cast<std::size_t>(subItem)])
                                                                : CString();
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data)
{
    if (!HasRow(item))
        return FALSE;
    m_rows[static_cast<std::size_t>(item)].data = data;
    return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int item) const
{
    return HasRow(item) ? m_rows[static_cast<std::size_t>(item)].data : 0;
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask)
{
    // Rows are counted anew at each step: a parent told of a change may change the list.
    if (item == -1)
    {
        for (int i = 0; i < GetItemCount(); ++i)
            ChangeState(i, state, mask);
        return TRUE;
    }
    if (!HasRow(item))
        return FALSE;
    // The bit must be in both state and mask, so taking the focus away from a row does not touch
    // the others. The other rows lose it first.
    if (state & mask & LVIS_FOCUSED)
        for (int i = 0; i < GetItemCount(); ++i)
            if (i != item)
                ChangeState(i, 0, LVIS_FOCUSED);
    // The notifications sent above may have led the parent to delete the row.
    if (HasRow(item))
        ChangeState(item, state, mask);
    return TRUE;
}

void CListCtrl::ChangeState(int item, UINT state, UINT mask)
{
    // This reference points into m_rows and may dangle once the parent has been notified, so the
    // notification gets copies and nothing reads it afterwards. For example, state 0x3 with mask
    // 0x1 and new bits 0 becomes 0x2.
    UINT& now = m_rows[static_cast<std::size_t>(item)].state;
    UINT const old = now;
    now = (now & ~mask) | (state & mask);
    if (now != old)
        NotifyItemChanged(item, old, now);
}

void CListCtrl::NotifyItemChanged(int item, UINT oldState, UINT newState)
{
    NMLISTVIEW change{};
    change.hdr.code = LVN_ITEMCHANGED;
    change.iItem = item;
    change.uOldState = oldState;
    change.uNewState = newState;
    change.uChanged = LVIF_STATE;
    change.lParam = static_cast<LPARAM>(GetItemData(item));
    Notify(change.hdr);
}

LRESULT CListCtrl::Notify(NMHDR& header)
{
    if (!m_hWnd)
        return 0;
    HWND parent = ::GetParent(m_hWnd);
    if (!parent)
        return 0;
    // The record can live on the caller's stack because SendMessageW returns only after the parent
    // has handled it.
    header.hwndFrom = m_hWnd;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    return ::SendMessageW(parent, WM_NOTIFY, static_cast<WPARAM>(header.idFrom),
                          reinterpret_cast<LPARAM>(&header));
}

UINT CListCtrl::GetItemState(int item, UINT mask) const
{
    return HasRow(item) ? m_rows[static_cast<std::size_t>(item)].state & mask : 0;
}

UINT CListCtrl::GetSelectedCount() const
{
    return static_cast<UINT>(
        std::count_if(m_rows.begin(), m_rows.end(), [](Row const& row) { return (row.state & LVIS_SELECTED) != 0; }));
}

POSITION CListCtrl::PositionAfter(int item) const
{
    // Adding 1 keeps row 0 apart from the null that ends the iteration.
    for (int i = item + 1; i < GetItemCount(); ++i)
        if (m_rows[static_cast<std::size_t>(i)].state & LVIS_SELECTED)
            return reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(i) + 1);
    return nullptr;
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    return PositionAfter(-1);
}

int CListCtrl::GetNextSelectedItem(POSITION& position) const
{
    // With rows 1 and 4 selected, the first position is 2; this call answers 1 and moves on to 5,
    // and the next answers 4 and leaves null. Callers must stop at null, which would answer -1 and
    // start over.
    int const item = static_cast<int>(reinterpret_cast<std::uintptr_t>(position)) - 1;
    position = PositionAfter(item);
    return item;
}

int CListCtrl::GetNextItem(int item, int flags) const
{
    UINT wanted = 0;
    if (flags & LVNI_SELECTED)
        wanted |= LVIS_SELECTED;
    if (flags & LVNI_FOCUSED)
        wanted |= LVIS_FOCUSED;
    // LVNI_ALL leaves `wanted` at 0, which every row matches. The lower bound keeps an item below
    // -1 from giving a negative index.
    for (int i = std::max(item + 1, 0); i < GetItemCount(); ++i)
        if ((m_rows[static_cast<std::size_t>(i)].state & wanted) == wanted)
            return i;
    return -1;
}

int CListCtrl::SetSelectionMark(int item)
{
    int const previous = m_selectionMark;
    m_selectionMark = HasRow(item) ? item : -1;
    return previous;
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, DWORD_PTR data)
{
    // A bound list sends itself the message, and WindowProc unpacks it and calls SortRows.
    if (m_hWnd)
        return static_cast<BOOL>(
            SendMessage(LVM_SORTITEMS, static_cast<WPARAM>(data), reinterpret_cast<LPARAM>(compare)));
    return SortRows(compare, static_cast<LPARAM>(data));
}

BOOL CListCtrl::SortRows(PFNLVCOMPARE compare, LPARAM data)
{
    if (!compare)
        return FALSE;
    // A merge sort: a comparison that is no strict order still leaves every row in the list.
    std::vector<std::size_t> order(m_rows.size());
    // Indexes are sorted instead of rows, so the comparisons finish before any row is moved and an
    // exception from `compare` leaves the list as it was.
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) {
                         return compare(static_cast<LPARAM>(m_rows[a].data),
                                        static_cast<LPARAM>(m_rows[b].data), data) < 0;
                     });
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    int mark = -1;
    for (std::size_t at : order)
    {
        // The mark follows its row: with the order 2, 0, 1 and the mark on row 0, the new mark is
        // 1.
        if (static_cast<int>(at) == m_selectionMark)
            mark = static_cast<int>(sorted.size());
        sorted.push_back(std::move(m_rows[at]));
    }
    m_rows = std::move(sorted);
    m_selectionMark = mark;
    return TRUE;
}

void CListCtrl::ClickByUser(int item, UINT keys)
{
    bool const ctrl = (keys & MK_CONTROL) != 0;
    bool const shift = (keys & MK_SHIFT) != 0;
    if (!HasRow(item))
    {
        item = -1;
        if (!ctrl && !shift)
            SetItemState(-1, 0, LVIS_SELECTED);
    }
    else if (shift)
    {
        // Without a valid mark the clicked row is its own anchor. The anchor stays the mark, so
        // later Shift clicks extend from the same row: with the mark at 2, a click on 5 selects 2
        // to 5, and one on 1 then selects 1 to 2 and clears 3 to 5.
        int const anchor = HasRow(m_selectionMark) ? m_selectionMark : item;
        int const low = std::min(anchor, item);
        int const high = std::max(anchor, item);
        for (int i = 0; i < GetItemCount(); ++i)
            if ((i < low || i > high) && !ctrl)
                ChangeState(i, 0, LVIS_SELECTED);
        for (int i = low; i <= high && i < GetItemCount(); ++i)
            ChangeState(i, LVIS_SELECTED, LVIS_SELECTED);
        if (HasRow(item))
            SetItemState(item, LVIS_FOCUSED, LVIS_FOCUSED);
        m_selectionMark = anchor;
    }
    else if (ctrl)
    {
        // The XOR flips the selection bit, while the focus moves to the row either way.
        UINT const selected = GetItemState(item, LVIS_SELECTED) ^ LVIS_SELECTED;
        SetItemState(item, selected | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_selectionMark = item;
    }
    else
    {
        // The clicked row is skipped, so one that is already selected is not reported as
        // deselected and selected again.
        for (int i = 0; i < GetItemCount(); ++i)
            if (i != item)
                ChangeState(i, 0, LVIS_SELECTED);
        if (HasRow(item))
            SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_selectionMark = item;
    }
    NMITEMACTIVATE click{};
    click.hdr.code = NM_CLICK;
    // Checked again, because the parent may have removed the row during the state notifications.
    click.iItem = HasRow(item) ? item : -1;
    click.uKeyFlags = (ctrl ? LVKF_CONTROL : 0) | (shift ? LVKF_SHIFT : 0);
    Notify(click.hdr);
}

void CListCtrl::DoubleClickByUser(int item, UINT keys)
{
    // The parent gets NM_CLICK and any state changes first, so the row may be gone by the time
    // NM_DBLCLK is filled in.
    ClickByUser(item, keys);
    NMITEMACTIVATE click{};
    click.hdr.code = NM_DBLCLK;
    click.iItem = HasRow(item) ? item : -1;
    click.uKeyFlags = ((keys & MK_CONTROL) ? LVKF_CONTROL : 0) | ((keys & MK_SHIFT) ? LVKF_SHIFT : 0);
    Notify(click.hdr);
}

bool CListCtrl::ClickColumnByUser(int column)
{
    if (column < 0 || column >= GetColumnCount())
        return false;
    // Only the notification is sent; sorting by the column is left to the parent.
    NMLISTVIEW click{};
    click.hdr.code = LVN_COLUMNCLICK;
    click.iItem = -1;
    click.iSubItem = column;
    Notify(click.hdr);
    return true;
}
