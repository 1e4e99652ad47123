#pragma once
// The layer viewer's list: one row per level that carries a layer mesh, its item data the level.
#include "platform/ui/ListCtrl.h"

#include <vector>

class GlorinListCtrl : public UIListCtrl
{
public:
    // `levels`: the viewer's layer levels, in descending order.
    explicit GlorinListCtrl(std::vector<int>& levels) : m_levels(levels) {}

    void Init();
    // Rows for the layer levels from `end` down to `start`; an empty, disabled list when end < start.
    void Fill(int start, int end);
    // Moves a start or end level that carries no layer to the nearest one that does, inwards.
    static void CheckStartEndLevelsForActive(int& start, int& end, int count, std::vector<int> levels);
    void GetSelectedLayers(std::vector<int>& selected) const;
    void SetSelectedLayers(std::vector<int> const& selected);
    void SetAllLayersToBeVisible();
    void SetAllLayersToBeInvisible();
    void UpdateWhichLayersAreVisible();
    void ClearSelections();
    // The row of the level; -1 when the list has none.
    int RowOf(int level) const;

private:
    std::vector<int>& m_levels;
    int m_levelCount = 0;
};
