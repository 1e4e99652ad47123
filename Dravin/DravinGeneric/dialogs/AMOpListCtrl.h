#pragma once
// The list of the family's additive operations in the host's active machine group: one row per operation,
// its id and its comment (or name), the id as the row's data. The owner dialog binds it to a list view of its
// template, calls Init and Fill from its initialisation and reads the user's choice with GetSelectedOps.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/host/sdk/Groups.h"
#include "platform/ui/ListCtrl.h"

#include <cstdint>
#include <optional>
#include <vector>

class DRAVINGENERIC_EXPORT AMOpListCtrl : public CListCtrl
{
    DECLARE_DYNAMIC(AMOpListCtrl)

public:
    // Remembers the machine group active now: the list shows that group's operations.
    AMOpListCtrl();
    ~AMOpListCtrl() override;

    // The two columns (id, comment), 15 % and 84 % of the control's width, and full-row selection.
    void Init();
    // Appends a row for each add-in operation of the active machine group that one of the family's add-ins
    // owns (only those selected in the host's operation manager when `selectedOnly`), selects every row, and
    // enables the control when it listed one. Without an active machine group it lists nothing.
    void Fill(bool selectedOnly);
    // The ids of the selected rows in row order; none while Fill runs (its insertions tell the owner).
    void GetSelectedOps(std::vector<int32_t>& ops);

protected:
    DECLARE_MESSAGE_MAP()

private:
    bool m_filling = false;
    std::optional<op_group> m_activeMachineGroup;
};
