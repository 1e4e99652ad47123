#include "platform/ui/ListCtrl.h"

#include <algorithm>

int CListCtrl::InsertColumn(int column, wchar_t const* heading, int format, int width, int)
{
    if (column < 0)
        return -1;
    std::size_t const at = std::min(static_cast<std::size_t>(column), m_columns.size());
    m_columns.insert(m_columns.begin() + static_cast<std::ptrdiff_t>(at),
                     Column{heading ? heading : L"", format, std::max(width, 0)});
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
    row.texts.assign(std::max<std::size_t>(m_columns.size(), 1), std::wstring());
    row.texts[0] = text ? text : L"";
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    return static_cast<int>(at);
}

BOOL CListCtrl::DeleteItem(int item)
{
    if (!HasRow(item))
        return FALSE;
    m_rows.erase(m_rows.begin() + item);
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems()
{
    m_rows.clear();
    return TRUE;
}

BOOL CListCtrl::SetItemText(int item, int subItem, wchar_t const* text)
{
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
    if (item == -1)
    {
        for (Row& row : m_rows)
            row.state = (row.state & ~mask) | (state & mask);
        return TRUE;
    }
    if (!HasRow(item))
        return FALSE;
    // One row has the focus at a time.
    if (state & mask & LVIS_FOCUSED)
        for (Row& row : m_rows)
            row.state &= ~LVIS_FOCUSED;
    Row& row = m_rows[static_cast<std::size_t>(item)];
    row.state = (row.state & ~mask) | (state & mask);
    return TRUE;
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
    int const item = static_cast<int>(reinterpret_cast<std::uintptr_t>(position)) - 1;
    position = PositionAfter(item);
    return item;
}
