/*
 * Runs the operation list control inside a modal dialog and checks which operations it lists,
 * which it reports as selected and how it lays out its columns. Each test stores operations in the
 * simulated host, queues user steps and then calls DoModal, which plays those steps while the
 * list's window exists. The steps copy what they see into locals, and the expectations look at
 * these after the dialog has closed. The owner dialog also records the selection it reads from
 * inside the list's change notifications, so both filling and clicking leave a trace in its
 * selections.
 */
#include "Dravin/DravinGeneric/dialogs/AMOpListCtrl.h"

#include "platform/host/sdk/Groups.h"
#include "platform/host/sdk/Host.h"
#include "platform/host/sdk/HostTypes.h"
#include "platform/host/sdk/Operations.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr UINT kOwnerTemplate = 7420;
constexpr int kOpList = 7421;

struct OpRow
{
    // Of the two values used in these tests, 16 can be listed, while 15 is left out even when the
    // owner is Dravin.
    int16_t type;
    std::wstring owner;
    int32_t group;
    std::wstring comment;
    std::wstring name;
    bool selected;
};

// An owner dialog as the print information dialog is: it fills the list in its initialisation and reads the
// selection on every change.
class OpListOwner : public CDialog
{
public:
    explicit OpListOwner(bool selectedOnly) : CDialog(kOwnerTemplate), m_selectedOnly(selectedOnly) {}

    AMOpListCtrl list;
    std::vector<std::vector<int32_t>> selections; // what GetSelectedOps answered at each change

protected:
    void DoDataExchange(CDataExchange* exchange) override { DDX_Control(exchange, kOpList, list); }
    BOOL OnInitDialog() override
    {
        // The base call runs DoDataExchange, which attaches the list to control 7421; Init and
        // Fill need that window, so they come after it. Fill already causes change notifications,
        // so OnItemChanged runs before this method has returned.
        CDialog::OnInitDialog();
        list.Init();
        list.Fill(m_selectedOnly);
        return TRUE;
    }
    void OnItemChanged(NMHDR*, LRESULT* result)
    {
        // Starts with -1 so that an empty answer proves GetSelectedOps clears the vector it is
        // given and does not just add to it.
        std::vector<int32_t> ops{-1};
        list.GetSelectedOps(ops);
        selections.push_back(ops);
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()

private:
    bool m_selectedOnly;
};

BEGIN_MESSAGE_MAP(OpListOwner, CDialog)
ON_NOTIFY(LVN_ITEMCHANGED, kOpList, &OpListOwner::OnItemChanged)
END_MESSAGE_MAP()

class AMOpListCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset makes operation ids start again at 1, which the expected rows rely on. The old
        // resource handle is saved before the assertion below can leave SetUp, so TearDown has the
        // right handle to restore.
        hostsdk::ResetHost();
        previous = AfxGetResourceHandle();
        HINSTANCE const module = uistub::LoadResourceText(
            "[dialog 7420]\nrect = 0 0 400 300\ncontrol = 7421 listview 20 20 333 200\n", L"oplist.rsc");
        ASSERT_NE(module, nullptr);
        AfxSetResourceHandle(module);
        otherMachine = hostsdk::AddMachineGroup(L"Other");
        operationGroup = hostsdk::AddOperationGroup(1, L"Toolpath group");
    }
    void TearDown() override
    {
        AfxSetResourceHandle(previous);
        hostsdk::ResetHost();
    }

    static int32_t Add(OpRow const& row)
    {
        int32_t const id = hostsdk::AddOperation(row.type);
        // A reference to the stored operation, so the assignments below change the host's own
        // entry.
        operation& op = *Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(id);
        SetText(op.ownerName, row.owner);
        SetText(op.comment, row.comment);
        SetText(op.name, row.name);
        op.group = row.group;
        op.selected = row.selected ? 1 : 0;
        return id;
    }

    // The rows as "id|text".
    static std::vector<std::wstring> Rows(CListCtrl const& list)
    {
        std::vector<std::wstring> rows;
        for (int i = 0; i < list.GetItemCount(); ++i)
            rows.push_back(std::wstring(list.GetItemText(i, 0)) + L"|" +
                           std::wstring(list.GetItemText(i, 1)));
        return rows;
    }

    // The family's operations and those that must be left out.
    void AddMixedOperations()
    {
        // The order fixes the ids 1 to 8 that the tests expect. Operations 1, 2 and 8 belong in
        // the list; 3 to 7 each fail one condition: the case of the owner's name, the type, the
        // machine group, the owner, or having no group. Operation 2 has no comment, so its row
        // shows its name, while operation 1 shows its comment and not "planar".
        Add({16, L"DravinQUOR", 1, L"Planar slice", L"planar", false});
        Add({16, L"Ulmarin", operationGroup, L"", L"Part model", true}); // in a group below the machine group
        Add({16, L"dravin", 1, L"lower case owner", L"", true});
        Add({15, L"Dravin", 1, L"not an add-in operation", L"", true});
        Add({16, L"Dravin", otherMachine, L"other machine group", L"", true});
        Add({16, L"HostMill", 1, L"host operation", L"", true});
        Add({16, L"DravinGeneric", 0, L"in no group", L"", true});
        Add({16, L"Dravin", 1, L"Radial slice", L"radial", true});
    }

    HINSTANCE previous = nullptr;
    int32_t otherMachine = 0;
    int32_t operationGroup = 0;
    uistub::ScriptedUser user;
};
} // namespace

TEST_F(AMOpListCtrlTest, ListsTheFamilysOperationsOfTheActiveMachineGroupAllSelected)
{
    AddMixedOperations();
    struct Case
    {
        // Operation 1 is stored unselected, so filling with true drops it and leaves 2 and 8. The
        // flag looks at the host's selection; the rows that are listed start selected in either
        // case.
        bool selectedOnly;
        std::vector<std::wstring> rows;
        std::vector<int32_t> ids;
    } const cases[] = {
        {false, {L"1|Planar slice", L"2|Part model", L"8|Radial slice"}, {1, 2, 8}},
        {true, {L"2|Part model", L"8|Radial slice"}, {2, 8}},
    };
    for (Case const& c : cases)
    {
        OpListOwner owner(c.selectedOnly);
        std::vector<std::wstring> rows;
        std::vector<int32_t> ids;
        bool enabled = false;
        std::size_t heardDuringFill = 0;
        user.Do(
            [&](HWND)
            {
                heardDuringFill = owner.selections.size();
                rows = Rows(owner.list);
                owner.list.GetSelectedOps(ids);
                enabled = owner.list.IsWindowEnabled();
                owner.EndDialog(IDOK);
            });
        owner.DoModal();
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(ids, c.ids) << "every listed operation starts selected, in list order";
        EXPECT_TRUE(enabled);
        // Each insertion and each row's selection told the owner, who read an empty choice every time.
        EXPECT_GE(heardDuringFill, 2 * c.ids.size());
        // With three rows at least six reads are expected, with two rows at least four. The direct
        // call in the step got the full choice, so the empty answers belong to the time of
        // filling.
        for (std::vector<int32_t> const& seen : owner.selections)
            EXPECT_TRUE(seen.empty());
    }
}

TEST_F(AMOpListCtrlTest, NoActiveMachineGroupOrNoMatchLeavesTheListEmptyAndDisabled)
{
    Add({16, L"Dravin", 1, L"Planar slice", L"", true});
    struct Case
    {
        const char* what;
        int32_t activeGroup;
    } const cases[] = {{"no active machine group", 0}, {"another machine group active", otherMachine}};
    for (Case const& c : cases)
    {
        // The one operation is in group 1, so neither case finds it. The group is set before the
        // dialog opens because Fill runs in OnInitDialog.
        hostsdk::SetActiveGroup(c.activeGroup);
        OpListOwner owner(false);
        // Both start values would fail the checks below, so a step that did not run cannot pass
        // unnoticed.
        int rows = -1;
        bool enabled = true;
        user.Do(
            [&](HWND)
            {
                rows = owner.list.GetItemCount();
                enabled = owner.list.IsWindowEnabled();
                owner.EndDialog(IDOK);
            });
        owner.DoModal();
        EXPECT_EQ(rows, 0) << c.what;
        EXPECT_FALSE(enabled) << c.what;
    }
}

TEST_F(AMOpListCtrlTest, ColumnsTakeTheirShareOfTheWidthAndTheUserNarrowsTheChoice)
{
    AddMixedOperations();
    OpListOwner owner(false);
    std::vector<int> widths;
    std::vector<std::wstring> headings;
    DWORD style = 0;
    user.Do(
        [&](HWND)
        {
            widths = {owner.list.GetColumnWidth(0), owner.list.GetColumnWidth(1)};
            headings = {std::wstring(owner.list.GetColumnHeading(0)),
                        std::wstring(owner.list.GetColumnHeading(1))};
            style = owner.list.GetExtendedStyle();
            // Drops the reads made while filling, so what is left comes from the clicks.
            owner.selections.clear();
        });
    user.ClickRow(kOpList, 2);
    // The plain click on row 2 leaves operation 8 alone, and Ctrl adds row 0, operation 1. The
    // last answer is {1, 8}, in list order and not in click order.
    user.ClickRow(kOpList, 0, MK_CONTROL);
    user.Do([&](HWND) { owner.EndDialog(IDOK); });
    owner.DoModal();
    // Together the columns take 328 of the control's width of 333.
    EXPECT_EQ(widths, (std::vector<int>{49, 279}));
    EXPECT_EQ(headings, (std::vector<std::wstring>{L"ID", L"Operation"}));
    EXPECT_EQ(style, LVS_EX_FULLROWSELECT);
    ASSERT_FALSE(owner.selections.empty());
    EXPECT_EQ(owner.selections.back(), (std::vector<int32_t>{1, 8}));
}
