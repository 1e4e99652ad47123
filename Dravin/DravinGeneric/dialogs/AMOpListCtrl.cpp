/*
 * Fills a list view from the host's main operation list and reads the user's choice back as
 * operation ids. The constructor stores a copy of the active machine group, and Fill keeps the
 * operations below that group, even if another becomes active later. Init must run before Fill,
 * since it creates the two columns that Fill writes to. A flag set during Fill makes
 * GetSelectedOps return nothing while rows are still being added.
 */
#include "Dravin/DravinGeneric/dialogs/AMOpListCtrl.h"

#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "platform/host/sdk/HostTypes.h"
#include "platform/host/sdk/Operations.h"
#include "platform/ui/CString.h"

#include <algorithm>
#include <string>

namespace
{
constexpr UINT kIdHeading = 195;
constexpr UINT kCommentHeading = 196;
constexpr int16_t kListedOperationType = 16;
// The words in the owner names of the family's add-ins, tried in this order.
constexpr wchar_t const* kOwnerWords[] = {L"Dravin", L"Ulmarin"};

// A case-sensitive search for either word anywhere in the owner name, so an owner without these
// words hides its operations from the list.
bool OwnedByFamily(std::wstring const& owner)
{
    return std::any_of(std::begin(kOwnerWords), std::end(kOwnerWords),
                       [&](wchar_t const* word) { return owner.find(word) != std::wstring::npos; });
}

// Clears the flag when Fill ends, also when the host throws.
struct FillingFlag
{
    bool& flag;
    explicit FillingFlag(bool& f) : flag(f) { flag = true; }
    ~FillingFlag() { flag = false; }
};
} // namespace

IMPLEMENT_DYNAMIC(AMOpListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(AMOpListCtrl, CListCtrl)
END_MESSAGE_MAP()

AMOpListCtrl::AMOpListCtrl()
{
    if (op_group const* group = OMgetActiveMachineGroup(false))
        m_activeMachineGroup = *group;
}

AMOpListCtrl::~AMOpListCtrl() = default;

void AMOpListCtrl::Init()
{
    // Held until the function ends, so both headings are loaded under it.
    DravinGeneric::ResourceSwitch const resources;
    RECT rect{};
    GetWindowRect(&rect);
    int const width = rect.right - rect.left;
    CString heading;
    heading.LoadString(kIdHeading);
    // The shares are cut to whole pixels and leave a small rest: a width of 410 gives columns of
    // 61 and 344.
    InsertColumn(0, heading, LVCFMT_LEFT, static_cast<int>(width * 0.15));
    heading.LoadString(kCommentHeading);
    InsertColumn(1, heading, LVCFMT_LEFT, static_cast<int>(width * 0.84));
    SetExtendedStyle(LVS_EX_FULLROWSELECT);
}

// Rows already present are kept and new ones go below them, so a caller that refills has to empty
// the list first.
void AMOpListCtrl::Fill(bool selectedOnly)
{
    DravinGeneric::ResourceSwitch const resources;
    FillingFlag const filling(m_filling);
    int listed = 0;
    Cnc::Tool::TpPartOpList& ops = Cnc::Globals::Database::MainOpMgr().GetMainOpList();
    // The host may change the list while the owner hears of the rows: its size is asked at each step.
    for (int index = 0; m_activeMachineGroup && index < ops.GetSize(); ++index)
    {
        operation const* op = ops.GetAt(index);
        if (!op || op->op_type != kListedOperationType || (selectedOnly && !op->selected))
            continue;
        std::vector<int32_t> const groups = Cnc::OpMgr::OpGroupsAPI::GetParentGroupIds(op->group, false);
        // The active machine group may be any of the parent groups returned, so operations in
        // nested groups are listed too.
        if (std::find(groups.begin(), groups.end(), m_activeMachineGroup->id) == groups.end())
            continue;
        if (!OwnedByFamily(ToWide(op->ownerName)))
            continue;
        // Id and text are copied before InsertItem, whose notifications may lead the host to
        // change the list that op came from.
        int32_t const id = op->op_idn;
        std::wstring comment = ToWide(op->comment);
        if (comment.empty())
            comment = ToWide(op->name);
        int const row = InsertItem(GetItemCount(), std::to_wstring(id).c_str());
        SetItemText(row, 1, comment.c_str());
        // The id passes through an unsigned 32-bit value so that it is not sign-extended in the
        // wider row data. GetSelectedOps reverses the same casts.
        SetItemData(row, static_cast<DWORD_PTR>(static_cast<uint32_t>(id)));
        ++listed;
    }
    for (int row = 0; row < GetItemCount(); ++row)
        SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnableWindow(listed > 0);
}

void AMOpListCtrl::GetSelectedOps(std::vector<int32_t>& ops)
{
    ops.clear();
    // The output is already cleared here, so an owner that asks during Fill gets an empty list,
    // not a partial one.
    if (m_filling)
        return;
    for (int row = GetNextItem(-1, LVNI_SELECTED); row != -1; row = GetNextItem(row, LVNI_SELECTED))
        ops.push_back(static_cast<int32_t>(static_cast<uint32_t>(GetItemData(row))));
}
