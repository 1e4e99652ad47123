/*
 * Keeps named values in a tree: the grid owns its top properties and a group owns its subitems, so
 * a pointer given to AddProperty or AddSubItem must come from new. Lookups by index answer null
 * when out of range. FindProperty walks the tree in the order of adding and stops at the first
 * match.
 */
#include "platform/ui/PropertyGrid.h"

BOOL CMFCPropertyGridProperty::AddSubItem(CMFCPropertyGridProperty* property)
{
    // On FALSE nothing was taken over, so the caller still owns the property.
    if (!property || !m_group)
        return FALSE;
    m_items.emplace_back(property);
    return TRUE;
}

CMFCPropertyGridProperty* CMFCPropertyGridProperty::GetSubItem(int index) const
{
    return index >= 0 && index < GetSubItemsCount() ? m_items[static_cast<std::size_t>(index)].get() : nullptr;
}

int CMFCPropertyGridCtrl::AddProperty(CMFCPropertyGridProperty* property, BOOL, BOOL)
{
    if (!property)
        return -1;
    m_properties.emplace_back(property);
    return GetPropertyCount() - 1;
}

CMFCPropertyGridProperty* CMFCPropertyGridCtrl::GetProperty(int index) const
{
    return index >= 0 && index < GetPropertyCount() ? m_properties[static_cast<std::size_t>(index)].get() : nullptr;
}

namespace
{
// A group's own name is skipped, so a group named like a property does not hide it.
CMFCPropertyGridProperty* FindIn(CMFCPropertyGridProperty* property, std::wstring const& name)
{
    if (!property)
        return nullptr;
    if (!property->IsGroup() && property->GetName() == name)
        return property;
    for (int i = 0; i < property->GetSubItemsCount(); ++i)
    {
        if (CMFCPropertyGridProperty* found = FindIn(property->GetSubItem(i), name))
            return found;
    }
    return nullptr;
}
} // namespace

CMFCPropertyGridProperty* CMFCPropertyGridCtrl::FindProperty(std::wstring const& name) const
{
    for (auto const& property : m_properties)
    {
        if (CMFCPropertyGridProperty* found = FindIn(property.get(), name))
            return found;
    }
    return nullptr;
}

void CMFCPropertyGridCtrl::SetGroupNameFullWidth(BOOL full, BOOL)
{
    m_fullWidth = full != FALSE;
}
