#pragma once
// The feature pack's property grid: groups of named properties with text values, shown in two columns.
// Nothing is drawn; the grid keeps its groups and values for the dialog and the tests to read.
#include "platform/ui/Controls.h"

#include <memory>
#include <string>
#include <vector>

class CMFCPropertyGridProperty
{
public:
    // A group.
    explicit CMFCPropertyGridProperty(wchar_t const* groupName) : m_name(groupName ? groupName : L""), m_group(true) {}
    // A property with its value and description.
    CMFCPropertyGridProperty(wchar_t const* name, wchar_t const* value, wchar_t const* description = nullptr)
        : m_name(name ? name : L""), m_value(value ? value : L""), m_description(description ? description : L"")
    {
    }
    virtual ~CMFCPropertyGridProperty() = default;
    CMFCPropertyGridProperty(CMFCPropertyGridProperty const&) = delete;
    CMFCPropertyGridProperty& operator=(CMFCPropertyGridProperty const&) = delete;

    // The group takes the property over.
    BOOL AddSubItem(CMFCPropertyGridProperty* property);
    int GetSubItemsCount() const { return static_cast<int>(m_items.size()); }
    CMFCPropertyGridProperty* GetSubItem(int index) const;

    void SetValue(wchar_t const* value) { m_value = value ? value : L""; }
    std::wstring const& GetValue() const { return m_value; }
    std::wstring const& GetName() const { return m_name; }
    bool IsGroup() const { return m_group; }
    void AllowEdit(BOOL allow = TRUE) { m_editable = allow != FALSE; }
    BOOL IsAllowEdit() const { return m_editable ? TRUE : FALSE; }

private:
    std::wstring m_name;
    std::wstring m_value;
    std::wstring m_description;
    bool m_group = false;
    bool m_editable = true;
    std::vector<std::unique_ptr<CMFCPropertyGridProperty>> m_items;
};

class CMFCPropertyGridCtrl : public CWnd
{
public:
    std::optional<uistub::WindowKind> BindableKind() const override { return uistub::WindowKind::Static; }

    // The grid takes the property (a group, usually) over; answers its index.
    int AddProperty(CMFCPropertyGridProperty* property, BOOL redraw = TRUE, BOOL adjust = TRUE);
    int GetPropertyCount() const { return static_cast<int>(m_properties.size()); }
    CMFCPropertyGridProperty* GetProperty(int index) const;
    // The property of the name in any group; null when there is none.
    CMFCPropertyGridProperty* FindProperty(std::wstring const& name) const;

    void SetGroupNameFullWidth(BOOL full = TRUE, BOOL redraw = TRUE);
    BOOL IsGroupNameFullWidth() const { return m_fullWidth ? TRUE : FALSE; }
    void SetLeftColumnWidth(int width) { m_leftColumn = width; }
    int GetLeftColumnWidth() const { return m_leftColumn; }
    void AdjustLayout() {}

private:
    std::vector<std::unique_ptr<CMFCPropertyGridProperty>> m_properties;
    bool m_fullWidth = true;
    int m_leftColumn = 0;
};
