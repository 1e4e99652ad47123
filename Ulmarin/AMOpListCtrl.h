#pragma once
// The merge dialog's list of operations: rows of an operation's place in the host's operation list (1-based,
// shown in the "ID" column and kept as the row's data) and its description. A class of the add-in's own,
// apart from the operation library's list control of the same name. The places are taken from the host's
// list when the control is made and do not follow later changes.
#include "platform/ui/ListCtrl.h"

#include <cstdint>
#include <utility>
#include <vector>

class AMOpListCtrl : public UIListCtrl
{
public:
    using PositionId = std::pair<int32_t, int32_t>;

    AMOpListCtrl();

    // "ID" and "Description", 15 % and 84 % of the control's width; whole-row selection.
    void InitColumns();
    // Appends a row for every pair whose operation still exists as an add-in operation; enabled exactly when
    // this call appended a row.
    void Fill(std::vector<PositionId> const& pairs, bool clear);
    // The operation ids of all rows, or of the selected ones (none while filling), in row order.
    std::vector<int32_t> GetAllOpIds() const;
    std::vector<int32_t> GetSelectedOpIds() const;
    void RemoveOps(std::vector<int32_t> const& ids);
    // New operations go in host-list order: appended, or with `rebuild` the whole list redone in that order.
    void AddOps(std::vector<int32_t> const& ids, bool rebuild);

    bool Filling() const { return m_filling; }
    std::vector<PositionId> const& PositionMap() const { return m_positions; }

private:
    int32_t IdAt(int32_t position) const;
    std::vector<int32_t> PositionsOf(std::vector<int32_t> const& ids) const;

    std::vector<PositionId> m_positions;
    bool m_filling = false;
};
