/*
 * Stores a tree as one flat list in insertion order, where an item names its parent by handle.
 * Lookup by handle is direct; child and sibling walks scan the list for items with the same
 * parent, so siblings come out in the order they were inserted.
 */
#include "platform/ui/TreeCtrl.h"

namespace
{
HTREEITEM HandleAt(std::size_t index)
{
    // The shift by one keeps null free for "no item" and TVI_ROOT: position 0 becomes handle 1.
    // The handle is a number in pointer form and must not be dereferenced.
    return reinterpret_cast<HTREEITEM>(index + 1);
}

std::size_t IndexOf(HTREEITEM item)
{
    return reinterpret_cast<std::size_t>(item) - 1;
}
} // namespace

HTREEITEM CTreeCtrl::InsertItem(std::wstring const& text, HTREEITEM parent)
{
    // A parent must already be in the list, so it sits before its children.
    if (parent && !Find(parent))
        return nullptr;
    m_items.push_back(Item{text, parent, false, 0});
    return HandleAt(m_items.size() - 1);
}

CTreeCtrl::Item const* CTreeCtrl::Find(HTREEITEM item) const
{
    if (!item || IndexOf(item) >= m_items.size())
        return nullptr;
    // The pointer leads into the vector, so it holds only until the next insertion or clearing.
    return &m_items[IndexOf(item)];
}

HTREEITEM CTreeCtrl::Next(HTREEITEM parent, std::size_t from) const
{
    // With A, then B under A, then C at the top level, the handles are 1, 2 and 3. The sibling
    // search for A starts at position 1, passes over B, whose parent is 1, and returns 3.
    for (std::size_t i = from; i < m_items.size(); ++i)
        if (m_items[i].parent == parent)
            return HandleAt(i);
    return nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const
{
    Item const* found = Find(item);
    return found ? Next(found->parent, IndexOf(item) + 1) : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const
{
    Item const* found = Find(item);
    return found ? found->parent : nullptr;
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code)
{
    Item* found = Find(item);
    if (!found)
        return FALSE;
    // The code is compared as a whole, so any other value or combination of flags is refused and
    // the state stays as it was.
    if (code == TVE_EXPAND)
        found->expanded = true;
    else if (code == TVE_COLLAPSE)
        found->expanded = false;
    else if (code == TVE_TOGGLE)
        found->expanded = !found->expanded;
    else
        return FALSE;
    return TRUE;
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const
{
    Item const* found = Find(item);
    return found && found->expanded ? (TVIS_EXPANDED & mask) : 0;
}

std::wstring CTreeCtrl::GetItemText(HTREEITEM item) const
{
    Item const* found = Find(item);
    return found ? found->text : std::wstring();
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data)
{
    Item* found = Find(item);
    if (!found)
        return FALSE;
    found->data = data;
    return TRUE;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const
{
    Item const* found = Find(item);
    return found ? found->data : 0;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM item)
{
    // Null is accepted and clears the selection.
    if (item && !Find(item))
        return FALSE;
    m_selected = item;
    return TRUE;
}
