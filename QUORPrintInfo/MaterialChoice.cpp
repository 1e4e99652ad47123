/*
 * Fills a combo box from the materials file and turns the selected row back into a density. The
 * two methods meet in the item data: each row carries an index into m_materials.names, and the
 * name found there is the key into m_materials.densities. A failed read leaves both the rows and
 * m_materials as they were, so the indexes still match.
 */
#include "QUORPrintInfo/MaterialChoice.h"

#include "platform/host/sdk/Messages.h"

#include <string_view>
#include <unordered_map>

void MaterialChoice::LoadMaterialsList(CComboBox& list, int position, int& storedPosition)
{
    if (!ReadMaterialsForEstimate(MaterialsFilePath(), m_materials))
        return;
    for (std::wstring const& refused : m_materials.refused)
        post_warning(L"%s", refused.c_str(), nullptr, false);
    list.ResetContent();
    // Each name's first position in one pass: a search per name was quadratic in the file's length.
    std::unordered_map<std::wstring_view, std::size_t> first;
    // The keys are views into m_materials.names, which must not change while the map is in use.
    first.reserve(m_materials.names.size());
    for (std::size_t i = 0; i < m_materials.names.size(); ++i)
        first.try_emplace(m_materials.names[i], i);
    for (auto const& [name, density] : m_materials.densities)
    {
        int const row = list.AddString(name.c_str());
        // For names B, A, B in the file, the row of B gets 0 and the row of A gets 1; the density
        // kept for B is the last one read.
        list.SetItemData(row, static_cast<DWORD_PTR>(first.at(name)));
    }
    int const count = list.GetCount();
    if (position < 0 && storedPosition < 0)
    {
        storedPosition = 0;
        list.SetCurSel(0);
    }
    else if (position >= 0 && position < count)
        list.SetCurSel(position);
    else if (storedPosition >= 0 && storedPosition < count)
        list.SetCurSel(storedPosition);
    else
        list.SetCurSel(-1);
}

double MaterialChoice::GetMaterialDensity(CComboBox const& list) const
{
    int row = list.GetCurSel();
    if (row < 0 || row >= list.GetCount())
        row = 0;
    if (list.GetCount() == 0)
        return 0.0;
    auto const position = static_cast<std::size_t>(list.GetItemData(row));
    if (position >= m_materials.names.size())
        return 0.0;
    auto const found = m_materials.densities.find(m_materials.names[position]);
    return found != m_materials.densities.end() ? found->second : 0.0;
}
