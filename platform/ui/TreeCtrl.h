#pragma once
// The navigation tree of a property sheet: items with a text, a parent, an expanded state and a data word.
// The sheet fills it; a click on it is a message the sheet's pre-translation sees.
#include "platform/ui/Wnd.h"

#include <string>
#include <vector>

struct _TREEITEM;
typedef _TREEITEM* HTREEITEM;
inline HTREEITEM const TVI_ROOT = nullptr;
inline constexpr UINT TVE_COLLAPSE = 0x0001;
inline constexpr UINT TVE_EXPAND = 0x0002;
inline constexpr UINT TVE_TOGGLE = 0x0003;
inline constexpr UINT TVIS_EXPANDED = 0x0020;

class CTreeCtrl : public CWnd
{
public:
    std::optional<uistub::WindowKind> BindableKind() const override { return uistub::WindowKind::Tree; }

    // Appends the item under `parent` (TVI_ROOT: at the top level).
    HTREEITEM InsertItem(std::wstring const& text, HTREEITEM parent = TVI_ROOT);
    void DeleteAllItems() { m_items.clear(); }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // Null when there is none.
    HTREEITEM GetRootItem() const { return Next(TVI_ROOT, 0); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetChildItem(HTREEITEM item) const { return item ? Next(item, 0) : nullptr; }
    HTREEITEM GetParentItem(HTREEITEM item) const;
    BOOL Expand(HTREEITEM item, UINT code);
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    std::wstring GetItemText(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SelectItem(HTREEITEM item);
    HTREEITEM GetSelectedItem() const { return m_selected; }

private:
    struct Item
    {
        std::wstring text;
        HTREEITEM parent = nullptr;
        bool expanded = false;
        DWORD_PTR data = 0;
    };
    Item const* Find(HTREEITEM item) const;
    Item* Find(HTREEITEM item) { return const_cast<Item*>(static_cast<CTreeCtrl const*>(this)->Find(item)); }
    // The first item under `parent` from position `from` of the list on.
    HTREEITEM Next(HTREEITEM parent, std::size_t from) const;

    std::vector<Item> m_items; // an item's handle is its position + 1
    HTREEITEM m_selected = nullptr;
};
