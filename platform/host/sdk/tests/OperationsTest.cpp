/*
 * Checks how operations and operation groups are listed, changed, removed and read from library
 * files through the host's global managers. Each test sets up state through hostsdk helpers, some
 * of which make a later call fail, then makes the host calls and looks at both their results and
 * the global lists. Ids start at 1 and are separate from list positions, which start at 0, and an
 * id of 0 stands for no operation or group. The active group links the two halves:
 * operation_manager reads it to fill in where a record belongs.
 */
#include "platform/host/sdk/Groups.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Operations.h"
#include "platform/host/sdk/tests/HostFixture.h"
#include "platform/win/HostFolders.h"

#include <filesystem>
#include <memory>

namespace
{
using OperationsTest = HostTest;

Cnc::Tool::TpPartOpList& OpList()
{
    return Cnc::Globals::Database::MainOpMgr().GetMainOpList();
}
} // namespace

TEST_F(OperationsTest, OperationsAreListedByIdAndTheGroupListHasItsMachineGroup)
{
    Cnc::Tool::TpPartOpList& list = Cnc::Globals::Database::MainOpMgr().GetMainOpList();
    EXPECT_EQ(list.GetSize(), 0);
    int32_t const first = hostsdk::AddOperation();
    int32_t const second = hostsdk::AddOperation(139);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    ASSERT_EQ(list.GetSize(), 2);
    // Position 1 holds id 2, since positions count from 0 and ids from 1.
    EXPECT_EQ(list.GetAt(1), list.OpByID(second));
    EXPECT_EQ(list.OpByID(second)->op_type, 139);
    EXPECT_EQ(list.OpByID(first)->op_type, 16);
    // Looking up an unknown id or a position outside the list, even a negative one, gives null, so
    // callers must test the pointer.
    EXPECT_EQ(list.OpByID(3), nullptr);
    EXPECT_EQ(list.GetAt(2), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);

    // cur_op is a global copy of operation 2, so its id falling back to 0 shows that ResetHost
    // clears it along with the list. The list reference taken at the start stays usable across the
    // reset.
    cur_op = *list.OpByID(second);
    hostsdk::ResetHost();
    EXPECT_EQ(cur_op.op_idn, 0);
    EXPECT_EQ(list.GetSize(), 0);

    Cnc::Tool::TpGrpList& groups = Cnc::Globals::Database::MainGrpMgr().GetMainGrpList();
    // A reset leaves one group rather than none, so new operations have somewhere to go at once.
    ASSERT_EQ(groups.GetSize(), 1);
    EXPECT_EQ(groups.GetAt(0)->id, 1);
    EXPECT_EQ(groups.GetAt(0)->machine_group, 0);
}

TEST_F(OperationsTest, TheOperationManagerPreparesReplacesAndListsRecords)
{
    auto record = std::make_unique<operation>();
    record->op_type = 16;
    bool success = false;
    // Mode 10 only prepares the record: it fills in the groups from the active group, while the
    // record's id stays 0 and the list stays empty.
    operation_manager(*record, 10, nullptr, success);
    EXPECT_TRUE(success);
    EXPECT_EQ(record->tool.machine_group, 1);
    EXPECT_EQ(record->group, 1);
    // Not listed yet: replacing id 0 does nothing and succeeds.
    operation_manager(*record, 2, nullptr, success);
    EXPECT_TRUE(success);
    EXPECT_EQ(OpList().GetSize(), 0);

    // Mode 1 lists the record and writes the new id back into it; the later replace calls find the
    // listed operation by that id.
    operation_manager(*record, 1, nullptr, success);
    EXPECT_TRUE(success);
    EXPECT_EQ(record->op_idn, 1);
    ASSERT_NE(OpList().OpByID(1), nullptr);
    EXPECT_EQ(OpList().OpByID(1)->tool.machine_group, 1);

    // The listed operation is separate from this record, so the changed field reaches it only
    // through the mode 2 call.
    record->dirty = 1;
    operation_manager(*record, 2, nullptr, success);
    EXPECT_TRUE(success);
    EXPECT_EQ(OpList().OpByID(1)->dirty, 1);
    // An id that is set but not listed makes replacing fail, unlike id 0 above, which succeeds
    // without doing anything.
    record->op_idn = 9;
    operation_manager(*record, 2, nullptr, success);
    EXPECT_FALSE(success);
    operation_manager(*record, 5, nullptr, success);
    EXPECT_FALSE(success);

    // New operations may be listed in front of others.
    hostsdk::SetOperationInsertIndex(0);
    auto second = std::make_unique<operation>();
    operation_manager(*second, 1, nullptr, success);
    EXPECT_EQ(second->op_idn, 2);
    // With insert index 0 the newer operation 2 comes before operation 1, so list order need not
    // follow id order.
    EXPECT_EQ(OpList().GetAt(0), OpList().OpByID(2));
    EXPECT_EQ(OpList().GetAt(1), OpList().OpByID(1));

    // A refused mode reports failure through the flag and leaves the list at its two operations.
    hostsdk::RefuseOperationManagerMode(1, true);
    operation_manager(*record, 1, nullptr, success);
    EXPECT_FALSE(success);
    EXPECT_EQ(OpList().GetSize(), 2);

    // Preparing a record needs an active group to take its groups from; with group 0 there is none
    // and mode 10 fails.
    hostsdk::SetActiveGroup(0);
    operation_manager(*record, 10, nullptr, success);
    EXPECT_FALSE(success);

    // Each of the nine calls above is recorded, the failed ones included. The values are the mode
    // and the id the record had on entry: the third call adds with id 0, giving {1, 0}, and the
    // fourth replaces id 1, giving {2, 1}.
    std::vector<hostsdk::HostCall> const calls = hostsdk::HostCalls(L"operation_manager");
    ASSERT_EQ(calls.size(), 9u);
    EXPECT_EQ(calls[2].values, (std::vector<double>{1, 0}));
    EXPECT_EQ(calls[3].values, (std::vector<double>{2, 1}));
}

TEST_F(OperationsTest, RetrieveUpdateAndDeleteCopyWholeRecords)
{
    int32_t const id = hostsdk::AddOperation();
    auto entity = std::make_unique<op_db_entity>();
    // Retrieving fills the caller's entity with a copy, so edits to it stay out of the list until
    // UpdateListAndDB is called.
    ASSERT_TRUE(OpList().DatabaseRetrieve(id, *entity, false, true));
    EXPECT_EQ(entity->id, id);
    EXPECT_EQ(entity->op.op_idn, id);

    // The record form carries the given record, not the listed one.
    auto record = std::make_unique<operation>(*OpList().OpByID(id));
    SetText(record->name, L"given");
    ASSERT_TRUE(OpList().DatabaseRetrieve(*record, *entity, false, true));
    EXPECT_EQ(ToWide(entity->op.name), L"given");
    EXPECT_EQ(ToWide(OpList().OpByID(id)->name), L"");

    // The host may change what it lists on update.
    hostsdk::SetOperationUpdateHook([](operation& op) { op.selected = 7; });
    // The update carries the name from the entity into the list, and the hook then shows in the
    // listed operation. Code that needs the final values must read the listed operation again
    // after an update.
    ASSERT_TRUE(OpList().UpdateListAndDB(*entity, true, true, nullptr));
    EXPECT_EQ(ToWide(OpList().OpByID(id)->name), L"given");
    EXPECT_EQ(OpList().OpByID(id)->selected, 7);

    // A refused update leaves the earlier name in the list, although the entity already holds the
    // new one.
    hostsdk::RefuseUpdateListAndDB(true);
    SetText(entity->op.name, L"refused");
    EXPECT_FALSE(OpList().UpdateListAndDB(*entity, true, true, nullptr));
    EXPECT_EQ(ToWide(OpList().OpByID(id)->name), L"given");

    // This makes retrieval fail for an id that is still listed. It is switched off again so that
    // the failure at the end of the test can only come from the deletion.
    hostsdk::MissDatabaseRetrieve(true);
    EXPECT_FALSE(OpList().DatabaseRetrieve(id, *entity, false, true));
    hostsdk::MissDatabaseRetrieve(false);

    int32_t const second = hostsdk::AddOperation();
    // Deleting empties the slot without closing the gap: the size stays 2, position 0 gives null
    // and the second operation keeps position 1. Loops over positions must therefore expect null
    // entries. Deleting the same id again fails because it is no longer found.
    EXPECT_TRUE(OpList().DeleteListAndDB(id, true, false));
    EXPECT_FALSE(OpList().DeleteListAndDB(id, true, false));
    EXPECT_EQ(OpList().GetSize(), 2);
    EXPECT_EQ(OpList().GetAt(0), nullptr);
    EXPECT_EQ(OpList().OpByID(id), nullptr);
    EXPECT_EQ(OpList().GetAt(1), OpList().OpByID(second));
    EXPECT_FALSE(OpList().DatabaseRetrieve(id, *entity, false, true));
}

TEST_F(OperationsTest, OperationLibrariesAreReadWholeOrNotAtAll)
{
    std::filesystem::path const folder = std::filesystem::path(testing::TempDir()) / "hostsdk-oplib";
    std::filesystem::create_directories(folder);
    std::wstring const path = (folder / "defaults.oplib").wstring();
    std::vector<operation> ops(2);
    SetText(ops[0].name, L"first");
    SetText(ops[1].name, L"second");
    ASSERT_TRUE(hostsdk::WriteOperationLibrary(path, ops));

    hostsdk::SetOperationDefaultsFile(path);
    EXPECT_EQ(OpDfltsFile(nullptr, nullptr, nullptr, nullptr), path);
    Cnc::Tool::TpGrpList groups;
    Cnc::Tool::TpOpList read;
    ASSERT_TRUE(oplib_list(nullptr, path, groups, read, true));
    ASSERT_EQ(read.GetSize(), 2);
    EXPECT_EQ(ToWide(read.GetAt(1)->name), L"second");
    EXPECT_EQ(groups.GetSize(), 0);

    // A short file lists nothing.
    std::filesystem::resize_file(folder / "defaults.oplib", 4 + sizeof(operation) + 10);
    Cnc::Tool::TpOpList shortRead;
    EXPECT_FALSE(oplib_list(nullptr, path, groups, shortRead, true));
    EXPECT_EQ(shortRead.GetSize(), 0);
    EXPECT_FALSE(oplib_list(nullptr, (folder / "missing.oplib").wstring(), groups, shortRead, true));
    std::filesystem::remove_all(folder);

    // The reset drops the path set above, and the defaults file is again the one in the host data
    // folder.
    hostsdk::ResetHost();
    EXPECT_EQ(OpDfltsFile(nullptr, nullptr, nullptr, nullptr), winstub::GetHostDataFolder() + L"OpDefaults.oplib");
}

TEST_F(OperationsTest, MachineGroupsAreTheActiveGroupOrItsRoot)
{
    op_group* seeded = OMgetActiveMachineGroup(false);
    ASSERT_NE(seeded, nullptr);
    EXPECT_EQ(seeded->id, 1);

    int32_t const machine = hostsdk::AddMachineGroup(L"Second", 2);
    int32_t const child = hostsdk::AddOperationGroup(machine, L"child");
    int32_t const grandchild = hostsdk::AddOperationGroup(child);
    // A group cannot be added under a parent that does not exist; the answer is id 0.
    EXPECT_EQ(hostsdk::AddOperationGroup(99), 0);
    Cnc::Tool::TpGrpList& groups = Cnc::Globals::Database::MainGrpMgr().GetMainGrpList();
    EXPECT_EQ(groups.GroupByID(machine)->machine_kind, 2);
    EXPECT_EQ(ToWide(groups.GroupByID(child)->name), L"child");
    EXPECT_EQ(groups.GroupByID(grandchild)->parent, child);
    EXPECT_NE(groups.GroupByID(grandchild)->machine_group, 0);

    hostsdk::SetActiveGroup(grandchild);
    EXPECT_EQ(Cnc::OpMgr::OpGroupsAPI::GetActiveGroupPtr(false)->id, grandchild);
    // The root is found by following parent links: grandchild to child to machine, whose id comes
    // back.
    EXPECT_EQ(Cnc::OpMgr::OpGroupsAPI::GetRootGroupPtr(groups, grandchild)->id, machine);
    EXPECT_EQ(OMgetActiveMachineGroup(false)->id, machine);
    // A new operation goes into the active group, under the machine group.
    auto record = std::make_unique<operation>();
    bool success = false;
    operation_manager(*record, 10, nullptr, success);
    ASSERT_TRUE(success);
    EXPECT_EQ(record->tool.machine_group, machine);
    EXPECT_EQ(record->group, grandchild);
    EXPECT_EQ(Cnc::OpMgr::OpGroupsAPI::GetRootGroupPtr(groups, 99), nullptr);
    using Ids = std::vector<int32_t>;
    // The ids run from the group itself up to its root, both included, so a root gives just its
    // own id.
    EXPECT_EQ(Cnc::OpMgr::OpGroupsAPI::GetParentGroupIds(grandchild, false), (Ids{grandchild, child, machine}));
    EXPECT_EQ(Cnc::OpMgr::OpGroupsAPI::GetParentGroupIds(machine, false), (Ids{machine}));
    EXPECT_EQ(Cnc::OpMgr::OpGroupsAPI::GetParentGroupIds(0, false), Ids{});
    // A chain that does not reach a root gives an empty list, not the part walked so far:
    // grandchild and child are dropped once parent 98 is not found.
    groups.GroupByID(child)->parent = 98; // a parent that is gone
    EXPECT_EQ(Cnc::OpMgr::OpGroupsAPI::GetParentGroupIds(grandchild, false), Ids{});
    // Here grandchild leads to child and child back to grandchild, so the walk has to notice the
    // loop to end at all. The result is empty, as for a missing parent.
    groups.GroupByID(child)->parent = grandchild; // a loop
    EXPECT_EQ(Cnc::OpMgr::OpGroupsAPI::GetParentGroupIds(grandchild, false), Ids{});
    groups.GroupByID(child)->parent = machine;

    // Active group 0 means no group is active, and both lookups answer null, so their results need
    // a check before use.
    hostsdk::SetActiveGroup(0);
    EXPECT_EQ(Cnc::OpMgr::OpGroupsAPI::GetActiveGroupPtr(false), nullptr);
    EXPECT_EQ(OMgetActiveMachineGroup(false), nullptr);
}
