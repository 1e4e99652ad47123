/*
 * Shows operations as list rows and translates between rows and operation ids. A row stores only
 * the operation's position; m_positions, filled by the constructor, links positions to ids in both
 * directions. Reading goes from row data through IdAt to an id, while adding goes from ids through
 * PositionsOf to pairs that Fill turns into rows. InitColumns and the row methods need the
 * control's window to exist, the constructor does not.
 */
#include "Ulmarin/AMOpListCtrl.h"

#include "Ulmarin/UlmarinResources.h"

#include "MCTivu/HostDatabase.h"
#include "platform/host/sdk/HostTypes.h"
#include "platform/host/sdk/Operations.h"

#include <algorithm>
#include <string>

// Takes operations of every type. A null entry is skipped but still uses up its number, so
// positions stay those of the host's list.
AMOpListCtrl::AMOpListCtrl()
{
    Cnc::Tool::TpPartOpList& list = OpList();
    for (int i = 0; i < list.GetSize(); ++i)
        if (operation const* op = list.GetAt(i))
            m_positions.emplace_back(i + 1, op->op_idn);
}

void AMOpListCtrl::InitColumns()
{
    // The widths come from the window's current size: 400 pixels give columns of 60 and 336.
    RECT rect{};
    GetWindowRect(&rect);
    int const width = rect.right - rect.left;
    InsertColumn(0, Ulmarin::LoadUlmarinString(Ulmarin::IDS_COLUMN_ID).c_str(), LVCFMT_LEFT,
                 static_cast<int>(width * 0.15));
    InsertColumn(1, Ulmarin::LoadUlmarinString(Ulmarin::IDS_COLUMN_DESCRIPTION).c_str(), LVCFMT_LEFT,
                 static_cast<int>(width * 0.84));
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
}

void AMOpListCtrl::Fill(std::vector<PositionId> const& pairs, bool clear)
{
    // While this is set GetSelectedOpIds returns nothing, so a handler running during the changes
    // sees no half-built selection.
    m_filling = true;
    if (clear)
        DeleteAllItems();
    int appended = 0;
    for (auto const& [position, id] : pairs)
    {
        // Looked up afresh, because the operation may have gone or changed since the positions
        // were recorded.
        operation const* op = OpList().OpByID(id);
        if (!op || op->op_type != 16)
            continue;
        int const row = InsertItem(GetItemCount(), std::to_wstring(position).c_str());
        // The operation's comment is the preferred text; its name stands in when the comment is
        // empty.
        std::wstring description = ToWide(op->comment);
        if (description.empty())
            description = ToWide(op->name);
        SetItemText(row, 1, description.c_str());
        SetItemData(row, static_cast<DWORD_PTR>(position));
        ++appended;
    }
    EnableWindow(appended > 0);
    m_filling = false;
}

// Returns 0 for a position that was not recorded.
int32_t AMOpListCtrl::IdAt(int32_t position) const
{
    auto const at = std::find_if(m_positions.begin(), m_positions.end(),
                                 [&](PositionId const& entry) { return entry.first == position; });
    return at == m_positions.end() ? 0 : at->second;
}

// The result follows m_positions, not the order of ids: ids 30, 10 at positions 3, 1 give 1, 3.
// Unknown ids drop out.
std::vector<int32_t> AMOpListCtrl::PositionsOf(std::vector<int32_t> const& ids) const
{
    std::vector<int32_t> positions;
    for (auto const& [position, id] : m_positions)
        if (std::find(ids.begin(), ids.end(), id) != ids.end())
            positions.push_back(position);
    return positions;
}

std::vector<int32_t> AMOpListCtrl::GetAllOpIds() const
{
    std::vector<int32_t> ids;
    for (int row = 0; row < GetItemCount(); ++row)
        ids.push_back(IdAt(static_cast<int32_t>(GetItemData(row))));
    return ids;
}

std::vector<int32_t> AMOpListCtrl::GetSelectedOpIds() const
{
    std::vector<int32_t> ids;
    if (m_filling)
        return ids;
    // GetNextSelectedItem returns the current row and moves the cursor on, which becomes null
    // after the last one.
    for (POSITION at = GetFirstSelectedItemPosition(); at;)
        ids.push_back(IdAt(static_cast<int32_t>(GetItemData(GetNextSelectedItem(at)))));
    return ids;
}

void AMOpListCtrl::RemoveOps(std::vector<int32_t> const& ids)
{
    if (GetItemCount() == 0)
        return;
    std::vector<int32_t> const positions = PositionsOf(ids);
    // Runs from the bottom because deleting a row shifts those below it up and would make a
    // forward loop skip one.
    for (int row = GetItemCount() - 1; row >= 0; --row)
        if (std::find(positions.begin(), positions.end(), static_cast<int32_t>(GetItemData(row))) !=
            positions.end())
            DeleteItem(row);
}

void AMOpListCtrl::AddOps(std::vector<int32_t> const& ids, bool rebuild)
{
    // Filtering m_positions yields host order and turns a repeated position into a single entry.
    auto entriesAt = [&](std::vector<int32_t> const& positions)
    {
        std::vector<PositionId> entries;
        for (PositionId const& entry : m_positions)
            if (std::find(positions.begin(), positions.end(), entry.first) != positions.end())
                entries.push_back(entry);
        return entries;
    };
    std::vector<int32_t> positions = PositionsOf(ids);
    if (GetItemCount() == 0)
    {
        Fill(entriesAt(positions), false);
        return;
    }
    // Nothing to add: going on to Fill would append no row and so disable a list that still has
    // some.
    if (positions.empty())
        return;
    if (!rebuild)
    {
        Fill(entriesAt(positions), false);
        return;
    }
    // The positions already shown must be gathered before Fill clears them. Rows 1 and 4 plus a
    // new 3 become 1, 3, 4.
    for (int row = 0; row < GetItemCount(); ++row)
        positions.push_back(static_cast<int32_t>(GetItemData(row)));
    std::sort(positions.begin(), positions.end());
    Fill(entriesAt(positions), true);
}
