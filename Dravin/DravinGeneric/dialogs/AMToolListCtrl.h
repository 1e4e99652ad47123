#pragma once
// The three-column list of deposition tools (number, name, comment) of the tool page and the tool import
// dialog. The rows' item data point at the list's own copies of the tools, which column sorting compares.
#include "Baskel/Params/AMTool.h"
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/ui/ListCtrl.h"

#include <array>
#include <memory>
#include <vector>

namespace Cnc::Tool
{
class TlAssembly;
}

class DRAVINGENERIC_EXPORT AMToolListCtrl : public UIListCtrl
{
public:
    using Comparator = int (*)(AMTool const&, AMTool const&);
    // The comparators of the three columns, in column order.
    static std::array<Comparator, 3> const ColumnComparators;

    AMToolListCtrl() = default;

    // The columns (20 %, 40 % and 39 % of the control's width) and full-row selection.
    void Init();
    // Replaces the rows with the tools ordered by tool number and selects the one that was at `index`
    // (clamped to the list). An empty list leaves the rows as they are.
    void Fill(std::vector<AMTool> const& tools, int index);
    bool IsAnyItemSelected() const;
    // The slot of the selected row's tool, or of the only row when none is selected; 0 without such a row.
    long GetSelectedToolSlotNumber() const;
    // The tool of the row; null outside the rows.
    AMTool const* ToolOfRow(int row) const;
    // Set while Fill rebuilds the rows: the owners ignore the change notifications it causes.
    bool IsFilling() const { return m_filling; }

    // A click on the column's header: flips its direction (unset or descending to ascending, else to
    // descending) and sorts the rows by its comparator in that direction. Other columns do nothing.
    void SortByColumn(int column, std::array<int, 3>& directions, std::array<Comparator, 3> const& comparators);

    // Same name, same tool number and diameters within 1e-8.
    static bool SameTool(AMTool const& a, AMTool const& b);
    // The rows of assemblies with a main tool: its name, description, units, diameter and slot; the number
    // is the assembly's, or the main tool's own.
    static std::vector<AMTool> ToolsOf(std::vector<std::shared_ptr<Cnc::Tool::TlAssembly>> const& assemblies,
                                       bool assemblyNumber);

private:
    bool m_filling = false;
    std::vector<AMTool> m_tools;
};
