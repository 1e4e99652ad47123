/*
 * Shows layer levels as rows and turns the row selection into level visibility in the host. Fill
 * stores each row's level as item data, and the selection methods translate between rows and
 * levels through it. The level vector belongs to the viewer and is held by reference, so later
 * changes to it show here and it must stay in descending order. Init has to run before the first
 * Fill, because it adds the column.
 */
#include "Glorin/GlorinListCtrl.h"

#include "Glorin/GlorinResources.h"
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Levels.h"

#include <algorithm>
#include <cstdio>

void GlorinListCtrl::Init()
{
    RECT rect{};
    GetClientRect(&rect);
    // Multiplying before dividing matters in integers: a width of 300 gives 252, while 84 / 100
    // alone would be 0.
    int const width = (rect.right - rect.left) * 84 / 100;
    InsertColumn(0, GlorinResourceText(GlorinText::LayerColumn).c_str(), LVCFMT_LEFT, width);
    m_levelCount = static_cast<int>(m_levels.size());
    ClearSelections();
}

// With levels 9, 6, 3 a range of 4 to 8 becomes 6 to 6. A bound with no level on its inner side
// stays as it was.
void GlorinListCtrl::CheckStartEndLevelsForActive(int& start, int& end, int, std::vector<int> levels)
{
    auto const listed = [&](int level) { return std::find(levels.begin(), levels.end(), level) != levels.end(); };
    if (!listed(start) && !levels.empty())
    {
        // Descending: the nearest level above is the last one greater than start.
        for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        {
            if (*it > start)
            {
                start = *it;
                break;
            }
        }
    }
    if (!listed(end))
    {
        for (int level : levels)
        {
            if (level < end)
            {
                end = level;
                break;
            }
        }
    }
}

void GlorinListCtrl::Fill(int start, int end)
{
    DeleteAllItems();
    int first = start;
    int last = end;
    CheckStartEndLevelsForActive(first, last, m_levelCount, m_levels);
    // The bounds cross when no layer lies between them: levels 9, 6, 3 with a range of 4 to 5 give
    // first 6 and last 3.
    if (last < first)
    {
        EnableWindow(FALSE);
        return;
    }
    EnableWindow(TRUE);
    // The levels in descending order: the walk visits those that hold meshes, however far apart they lie.
    for (int g : m_levels)
    {
        if (g > last || g < first)
            continue;
        wchar_t text[96];
        // The layer number counts levels from the adjusted start, gaps included: levels 9, 6, 3
        // from 3 read as layers 7, 4 and 1, and narrowing the range renumbers them.
        std::swprintf(text, 96, L"Layer %d (on level %d)", g - first + 1, g);
        int const row = InsertItem(GetItemCount(), text);
        SetItemData(row, static_cast<DWORD_PTR>(g));
    }
}

void GlorinListCtrl::GetSelectedLayers(std::vector<int>& selected) const
{
    selected.clear();
    for (int row = 0; row < GetItemCount(); ++row)
    {
        if (GetItemState(row, LVIS_SELECTED))
            selected.push_back(static_cast<int>(GetItemData(row)));
    }
    UpdateLevelsManager();
}

void GlorinListCtrl::SetSelectedLayers(std::vector<int> const& selected)
{
    ClearSelections();
    for (int row = 0; row < GetItemCount(); ++row)
    {
        int const level = static_cast<int>(GetItemData(row));
        // A level without a row is passed over, so the selection can end up smaller than the one
        // asked for.
        if (std::find(selected.begin(), selected.end(), level) != selected.end())
            SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    UpdateLevelsManager();
}

void GlorinListCtrl::SetAllLayersToBeVisible()
{
    for (int row = 0; row < GetItemCount(); ++row)
        SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    UpdateWhichLayersAreVisible();
}

void GlorinListCtrl::SetAllLayersToBeInvisible()
{
    // Item index -1 addresses all rows at once.
    SetItemState(-1, 0, LVIS_SELECTED);
    UpdateWhichLayersAreVisible();
}

void GlorinListCtrl::UpdateWhichLayersAreVisible()
{
    std::vector<int> selected;
    GetSelectedLayers(selected);
    // Walks all layer levels and not just the rows, so a level that the range has narrowed out of
    // the list is hidden too.
    for (int level : m_levels)
        set_level_visible(level, std::find(selected.begin(), selected.end(), level) != selected.end());
    UpdateLevelsManager();
}

void GlorinListCtrl::ClearSelections()
{
    SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
}

int GlorinListCtrl::RowOf(int level) const
{
    for (int row = 0; row < GetItemCount(); ++row)
    {
        if (static_cast<int>(GetItemData(row)) == level)
            return row;
    }
    return -1;
}
