/*
 * Keeps an in-memory list of operation records and answers the host's operation calls from it.
 * operation_manager and the retrieve, update and delete methods work on the one list behind
 * MainOpMgr, while the hostsdk functions fill that list and set the switches in a shared state
 * that those calls consult. An operation gets its id from the shared counter when it is listed,
 * and later calls find it by that id. Records live on the heap, one per slot, so a pointer to one
 * survives growth of the list and ends with its slot's deletion or a reset.
 */
#include "platform/host/sdk/Operations.h"

#include "platform/host/sdk/Groups.h"
#include "platform/host/sdk/Messages.h"
#include "platform/win/FileSystem.h"
#include "platform/win/HostFolders.h"

#include <cstring>
#include <fstream>
#include <set>

operation cur_op{};

namespace
{
// ResetOperations assigns a fresh object, so the initial values here are also the state after a
// reset; a new field needs its initializer to be right for both.
struct OperationsState
{
    // Deleting an operation does not lower the counter, so an id is not handed out twice between
    // resets.
    int32_t nextId = 1;
    // Empty: "OpDefaults.oplib" in the data folder.
    std::wstring defaultsFile;
    std::function<void(operation&)> updateHook;
    std::set<int16_t> refusedModes;
    // Any value outside the list's slots means the end; -1 is outside every list.
    int insertIndex = -1;
    bool refuseUpdate = false;
    bool missRetrieve = false;
};

OperationsState& Ops()
{
    // Built on first use, so it is ready even when another file's static initializer calls in.
    static OperationsState state;
    return state;
}

Cnc::Tool::TpPartOpList& MainList()
{
    return Cnc::Globals::Database::MainOpMgr().GetMainOpList();
}
} // namespace

namespace Cnc::Tool
{
TpOpList::~TpOpList() = default;

operation* TpOpList::GetAt(int index)
{
    return index >= 0 && index < GetSize() ? m_ops[static_cast<std::size_t>(index)].get() : nullptr;
}

operation* TpOpList::OpByID(int32_t id)
{
    // Deleted slots are null and must be skipped. With duplicate ids the first slot wins.
    for (std::unique_ptr<operation> const& op : m_ops)
        if (op && op->op_idn == id)
            return op.get();
    return nullptr;
}

void ResetOperationList(TpOpList& list)
{
    list.m_ops.clear();
}

operation& AppendOperation(TpOpList& list)
{
    list.m_ops.push_back(std::make_unique<operation>());
    operation& op = *list.m_ops.back();
    std::memset(&op, 0, sizeof op);
    return op;
}

operation& InsertOperation(TpOpList& list, int index)
{
    // With 3 slots, indexes 0 to 2 insert before that slot, while 3 and -1 both append.
    if (index < 0 || index >= list.GetSize())
        return AppendOperation(list);
    // Only the owning pointers shift here, so references to the records behind the new slot stay
    // valid, though their indexes rise by one.
    auto it = list.m_ops.insert(list.m_ops.begin() + index, std::make_unique<operation>());
    std::memset(it->get(), 0, sizeof(operation));
    return **it;
}

void DeleteOperationSlot(TpOpList& list, int32_t id)
{
    // Emptying the slot rather than erasing it keeps the indexes of later operations unchanged.
    // The loop runs on after a match, so duplicates of the id go too.
    for (std::unique_ptr<operation>& op : list.m_ops)
        if (op && op->op_idn == id)
            op.reset();
}

bool TpPartOpList::DatabaseRetrieve(int32_t id, op_db_entity& entity, bool, bool)
{
    operation const* listed = OpByID(id);
    // Both failures return before the entity is cleared, so the caller's entity is left as it was.
    if (!listed || Ops().missRetrieve)
        return false;
    std::memset(&entity, 0, sizeof entity);
    entity.id = id;
    entity.op = *listed;
    return true;
}

bool TpPartOpList::DatabaseRetrieve(operation const& record, op_db_entity& entity, bool, bool)
{
    if (!OpByID(record.op_idn) || Ops().missRetrieve)
        return false;
    // The clear comes before the copy, so the record passed in must not be the entity's own op
    // member.
    std::memset(&entity, 0, sizeof entity);
    entity.id = record.op_idn;
    entity.op = record;
    return true;
}

bool TpPartOpList::UpdateListAndDB(op_db_entity const& entity, bool, bool, FileInterrogator*)
{
    // Recorded ahead of the checks, so refused updates and unknown ids show up in the call record
    // as well.
    hostsdk::RecordHostCall({L"UpdateListAndDB", L"", {static_cast<double>(entity.op.op_idn)}, nullptr});
    operation* listed = OpByID(entity.op.op_idn);
    if (!listed || Ops().refuseUpdate)
        return false;
    *listed = entity.op;
    // The hook gets the listed record itself and may change it, so afterwards the list can differ
    // from the entity the caller holds. An empty std::function would throw if called, hence the
    // test.
    if (Ops().updateHook)
        Ops().updateHook(*listed);
    return true;
}

bool TpPartOpList::DeleteListAndDB(int32_t id, bool, bool)
{
    hostsdk::RecordHostCall({L"DeleteListAndDB", L"", {static_cast<double>(id)}, nullptr});
    // DeleteOperationSlot reports nothing, so the id is looked up first to give the answer.
    if (!OpByID(id))
        return false;
    DeleteOperationSlot(*this, id);
    return true;
}

TpPartOpList& TpOpMgr::GetMainOpList()
{
    // The list is static to the function, not a member, so every TpOpMgr object answers the same
    // one.
    static TpPartOpList list;
    return list;
}
} // namespace Cnc::Tool

namespace Cnc::Globals::Database
{
Cnc::Tool::TpOpMgr& MainOpMgr()
{
    static Cnc::Tool::TpOpMgr manager;
    return manager;
}
} // namespace Cnc::Globals::Database

void operation_manager(operation& record, int16_t mode, DB_LIST_ENT**, bool& success)
{
    hostsdk::RecordHostCall(
        {L"operation_manager", L"", {static_cast<double>(mode), static_cast<double>(record.op_idn)}, nullptr});
    // Set first, so that each early return below reports failure without further work.
    success = false;
    // A refused mode stops before the switch, so neither the record nor the id counter changes.
    if (Ops().refusedModes.count(mode))
        return;
    switch (mode)
    {
    case 10:
    {
        op_group const* machine = OMgetActiveMachineGroup(false);
        if (!machine)
            return;
        record.tool.machine_group = machine->id;
        // A new operation belongs to the active group, as in the host's operation manager: the lists that
        // walk an operation's parent groups find its machine group through this field.
        record.group = Cnc::OpMgr::OpGroupsAPI::GetActiveGroupPtr(false)->id;
        success = true;
        return;
    }
    case 2:
    {
        // Listed ids start at 1, so id 0 marks a record not yet listed; there is nothing to
        // replace and that counts as success.
        if (record.op_idn == 0)
        {
            success = true;
            return;
        }
        // This path replaces the record directly: the update hook does not run and
        // RefuseUpdateListAndDB has no say.
        operation* listed = MainList().OpByID(record.op_idn);
        if (!listed)
            return;
        *listed = record;
        success = true;
        return;
    }
    case 1:
    // 11 adds a part model's operation, as 1 lists a new one.
    case 11:
        // The id goes into the caller's record before the copy, so both carry it. The insert index
        // is not advanced: with index 2 in a list of 5, a first new operation lands in slot 2, and
        // a second takes slot 2 and pushes the first to 3.
        record.op_idn = Ops().nextId++;
        Cnc::Tool::InsertOperation(MainList(), Ops().insertIndex) = record;
        success = true;
        return;
    default:
        return;
    }
}

std::wstring OpDfltsFile(void*, void*, void*, void*)
{
    return Ops().defaultsFile.empty() ? winstub::GetHostDataFolder() + L"OpDefaults.oplib" : Ops().defaultsFile;
}

bool oplib_list(FileInterrogator*, std::wstring const& path, Cnc::Tool::TpGrpList&, Cnc::Tool::TpOpList& ops, bool)
{
    std::ifstream file(winstub::ToPath(path), std::ios::binary);
    int32_t count = 0;
    // A file that did not open fails this read too, so it needs no test of its own. A count of 0
    // is valid and lists nothing.
    if (!file.read(reinterpret_cast<char*>(&count), sizeof count) || count < 0)
        return false;
    // Read whole before anything is listed, so a short file lists nothing.
    std::vector<std::unique_ptr<operation>> records;
    for (int32_t i = 0; i < count; ++i)
    {
        auto record = std::make_unique<operation>();
        // Records are raw 12104-byte images, so a count of 2 needs 4 + 2 * 12104 = 24212 bytes;
        // bytes beyond that are not read.
        if (!file.read(reinterpret_cast<char*>(record.get()), sizeof(operation)))
            return false;
        records.push_back(std::move(record));
    }
    // Ids are kept as stored in the file, not drawn from the counter, so they may equal ids
    // already in the list.
    for (std::unique_ptr<operation> const& record : records)
        Cnc::Tool::AppendOperation(ops) = *record;
    return true;
}

namespace hostsdk
{
int32_t AddOperation(int16_t type)
{
    operation& op = Cnc::Tool::AppendOperation(MainList());
    op.op_idn = Ops().nextId++;
    op.op_type = type;
    return op.op_idn;
}

int32_t AddOperation(operation const& record)
{
    operation& op = Cnc::Tool::AppendOperation(MainList());
    op = record;
    // Must follow the copy, which would otherwise overwrite the new id with the one in the given
    // record.
    op.op_idn = Ops().nextId++;
    return op.op_idn;
}

bool WriteOperationLibrary(std::wstring const& path, std::vector<operation> const& ops)
{
    std::ofstream file(winstub::ToPath(path), std::ios::binary | std::ios::trunc);
    int32_t const count = static_cast<int32_t>(ops.size());
    file.write(reinterpret_cast<char const*>(&count), sizeof count);
    for (operation const& op : ops)
        file.write(reinterpret_cast<char const*>(&op), sizeof op);
    // A failed open makes the writes above do nothing and leaves the stream failed, so this one
    // test reports it.
    return static_cast<bool>(file);
}

void SetOperationDefaultsFile(std::wstring const& path)
{
    Ops().defaultsFile = path;
}

void SetOperationInsertIndex(int index)
{
    Ops().insertIndex = index;
}

void SetOperationUpdateHook(std::function<void(operation&)> hook)
{
    Ops().updateHook = std::move(hook);
}

void RefuseOperationManagerMode(int16_t mode, bool refuse)
{
    // Modes are held as a set, so several can be refused at once, and repeating a call changes
    // nothing.
    if (refuse)
        Ops().refusedModes.insert(mode);
    else
        Ops().refusedModes.erase(mode);
}

void RefuseUpdateListAndDB(bool refuse)
{
    Ops().refuseUpdate = refuse;
}

void MissDatabaseRetrieve(bool miss)
{
    Ops().missRetrieve = miss;
}

void ResetOperations()
{
    // Destroys every record, so pointers obtained earlier from GetAt or OpByID must not be used
    // after this.
    Cnc::Tool::ResetOperationList(MainList());
    Ops() = OperationsState{};
    std::memset(&cur_op, 0, sizeof cur_op);
}
} // namespace hostsdk
