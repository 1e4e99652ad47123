/*
 * Shows tools as rows whose item data points into m_tools, the list's own sorted copy. Fill
 * rebuilds that copy and the rows together, so a pointer from ToolOfRow holds only until the next
 * Fill with tools. SortByColumn rearranges the rows but not m_tools, which means that a row number
 * is no index into m_tools and a tool must be reached through ToolOfRow. Init has to create the
 * columns before the first Fill.
 */
#include "Dravin/DravinGeneric/dialogs/AMToolListCtrl.h"

#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "platform/host/sdk/Tools.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace
{
constexpr unsigned kToolNumberHeading = 271;
constexpr unsigned kToolNameHeading = 294;
constexpr unsigned kToolCommentHeading = 295;

// What one sort needs, passed to the callback through its single order parameter.
struct ToolSortOrder
{
    AMToolListCtrl::Comparator compare;
    bool descending;
};

// Callback of SortItems; each row's item data arrives as a pointer to its tool. Descending order
// swaps the two arguments, so equal tools still compare as equal.
int CompareToolRows(LPARAM first, LPARAM second, LPARAM order)
{
    auto const& sort = *reinterpret_cast<ToolSortOrder const*>(order);
    auto const& a = *reinterpret_cast<AMTool const*>(first);
    auto const& b = *reinterpret_cast<AMTool const*>(second);
    return sort.descending ? sort.compare(b, a) : sort.compare(a, b);
}
} // namespace

// The position is the column index, so the order must match the headings that Init inserts.
std::array<AMToolListCtrl::Comparator, 3> const AMToolListCtrl::ColumnComparators = {
    &AMTool::ToolNumLessThan, &AMTool::NameLessThan, &AMTool::CommentLessThan};

void AMToolListCtrl::Init()
{
    DravinGeneric::ResourceSwitch const resources;
    RECT rect{};
    GetWindowRect(&rect);
    double const width = rect.right - rect.left;
    unsigned const headings[] = {kToolNumberHeading, kToolNameHeading, kToolCommentHeading};
    double const shares[] = {0.20, 0.40, 0.39};
    for (int column = 0; column < 3; ++column)
    {
        CString heading;
        heading.LoadString(headings[column]);
        // Each width is cut to whole pixels: 333 gives 66, 133 and 129, which leaves 5 free.
        InsertColumn(column, heading, LVCFMT_LEFT, static_cast<int>(width * shares[column]));
    }
    SetExtendedStyle(LVS_EX_FULLROWSELECT);
}

bool AMToolListCtrl::SameTool(AMTool const& a, AMTool const& b)
{
    return a.name == b.name && a.toolNumber == b.toolNumber && std::fabs(a.diameter - b.diameter) < 1e-8;
}

void AMToolListCtrl::Fill(std::vector<AMTool> const& tools, int index)
{
    if (tools.empty())
        return;
    // Set before the rows change, so owners can tell these notifications from a choice made by the
    // user.
    m_filling = true;
    int const last = static_cast<int>(tools.size()) - 1;
    // Copied before sorting, because index refers to the caller's order. It is clamped first: with
    // three tools, 7 becomes 2 and -1 becomes 0.
    AMTool const chosen = tools[static_cast<std::size_t>(std::clamp(index, 0, last))];
    m_tools = tools;
    // A stable sort keeps tools with equal numbers in the caller's order.
    std::stable_sort(m_tools.begin(), m_tools.end(),
                     [](AMTool const& a, AMTool const& b) { return AMTool::ToolNumLessThan(a, b) < 0; });
    // Looks the chosen tool up by its values, since sorting may have moved it. Among tools that
    // SameTool cannot tell apart, the first is taken.
    auto const found = std::find_if(m_tools.begin(), m_tools.end(),
                                    [&](AMTool const& tool) { return SameTool(tool, chosen); });
    DeleteAllItems();
    for (std::size_t i = 0; i < m_tools.size(); ++i)
    {
        AMTool const& tool = m_tools[i];
        wchar_t number[24];
        std::swprintf(number, 24, L"%ld", static_cast<long>(tool.toolNumber));
        int const row = InsertItem(static_cast<int>(i), number);
        SetItemText(row, 1, tool.name);
        SetItemText(row, 2, tool.comment);
        // The address stays valid because m_tools is neither resized nor reordered after this
        // point.
        SetItemData(row, reinterpret_cast<DWORD_PTR>(&tool));
    }
    if (found != m_tools.end())
    {
        int const row = static_cast<int>(found - m_tools.begin());
        SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    m_filling = false;
}

bool AMToolListCtrl::IsAnyItemSelected() const
{
    return GetNextItem(-1, LVNI_SELECTED) >= 0;
}

AMTool const* AMToolListCtrl::ToolOfRow(int row) const
{
    if (row < 0 || row >= GetItemCount())
        return nullptr;
    return reinterpret_cast<AMTool const*>(GetItemData(row));
}

// The result 0 is ambiguous for the caller: it means no row to read, or a tool whose slot is 0.
long AMToolListCtrl::GetSelectedToolSlotNumber() const
{
    int row = GetNextItem(-1, LVNI_SELECTED);
    if (row < 0 && GetItemCount() == 1)
        row = 0;
    AMTool const* tool = ToolOfRow(row);
    return tool ? tool->slotNumber : 0;
}

void AMToolListCtrl::SortByColumn(int column, std::array<int, 3>& directions,
                                  std::array<Comparator, 3> const& comparators)
{
    if (column < 0 || column > 2)
        return;
    int& direction = directions[static_cast<std::size_t>(column)];
    // The caller keeps the directions between clicks. Repeated clicks on a column starting at 0
    // give 1, -1, 1, and the other columns keep their values.
    direction = direction == 1 ? -1 : 1;
    ToolSortOrder const order{comparators[static_cast<std::size_t>(column)], direction == -1};
    // The callback receives the address of a local, which is sound because SortItems finishes
    // before it returns.
    SortItems(&CompareToolRows, reinterpret_cast<DWORD_PTR>(&order));
}

// Null assemblies and those without a main tool are skipped, so positions can shift: if the second
// of three is null, the third becomes element 1.
std::vector<AMTool> AMToolListCtrl::ToolsOf(std::vector<std::shared_ptr<Cnc::Tool::TlAssembly>> const& assemblies,
                                            bool assemblyNumber)
{
    std::vector<AMTool> tools;
    for (auto const& assembly : assemblies)
    {
        auto const tool = assembly ? assembly->GetMainTool() : nullptr;
        if (!tool)
            continue;
        op_tool_info const& info = tool->Definition().info;
        int32_t const number = assemblyNumber ? assembly->GetToolNumber() : tool->GetToolNumber();
        tools.emplace_back(assembly->IsMetric(), number, CString(tool->GetName()), info.diameter,
                           CString(tool->GetDescription()), tool->GetSlot());
    }
    return tools;
}
