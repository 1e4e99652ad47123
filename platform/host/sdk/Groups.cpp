/*
 * Stores operation groups in one flat list and links them into trees by id: parent names the group
 * above, and 0 marks a root. Lookups scan the list, and the walks towards a root guard against
 * loops and missing parents. Fixture items sit in a separate map keyed by group id, while machine
 * feeds and parameters are stored as entities. ResetGroups clears groups and fixture items
 * together, because ids start again from the same number.
 */
#include "platform/host/sdk/Groups.h"

#include "platform/host/sdk/Associations.h"
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/HostTypes.h"

#include <cstring>
#include <map>

namespace
{
int32_t g_activeGroup = 1;
// Id 1 belongs to the group ResetGroupList seeds, so added groups start at 2.
int32_t g_nextGroupId = 2;

Cnc::Tool::TpGrpList& MainGroups()
{
    return Cnc::Globals::Database::MainGrpMgr().GetMainGrpList();
}
} // namespace

namespace Cnc::Tool
{
op_group* TpGrpList::GetAt(int index)
{
    return index >= 0 && index < GetSize() ? m_groups[static_cast<std::size_t>(index)].get() : nullptr;
}

op_group* TpGrpList::GroupByID(int32_t id)
{
    for (std::unique_ptr<op_group> const& group : m_groups)
        if (group->id == id)
            return group.get();
    return nullptr;
}

// The new group is all zeros, so it is a root with id 0 until the caller sets its fields. The list
// holds pointers, so the reference stays valid as more groups are added.
op_group& AppendGroup(TpGrpList& list)
{
    list.m_groups.push_back(std::make_unique<op_group>());
    op_group& group = *list.m_groups.back();
    std::memset(&group, 0, sizeof group);
    return group;
}

// Destroys every group, so op_group pointers obtained earlier dangle afterwards.
void ResetGroupList(TpGrpList& list)
{
    list.m_groups.clear();
    AppendGroup(list).id = 1;
}

TpGrpList& TpGrpMgr::GetMainGrpList()
{
    static TpGrpList list;
    // Seeds the list once, on the first call. ResetGroupList takes the list as an argument because
    // calling GetMainGrpList from inside this initialiser would re-enter it.
    static bool const seeded = (ResetGroupList(list), true);
    (void)seeded;
    return list;
}
} // namespace Cnc::Tool

namespace Cnc::Globals::Database
{
Cnc::Tool::TpGrpMgr& MainGrpMgr()
{
    static Cnc::Tool::TpGrpMgr manager;
    return manager;
}
} // namespace Cnc::Globals::Database

namespace Cnc::OpMgr::OpGroupsAPI
{
op_group* GetActiveGroupPtr(bool)
{
    // Null also results when the active id names no group, since SetActiveGroup does not check it.
    return g_activeGroup ? MainGroups().GroupByID(g_activeGroup) : nullptr;
}

op_group* GetRootGroupPtr(Cnc::Tool::TpGrpList& list, int32_t id)
{
    op_group* group = list.GroupByID(id);
    // A parent chain longer than the list has a loop.
    for (int steps = 0; group && group->parent != 0; ++steps)
    {
        // With 3 groups in the list, the walk gives up at steps 4. A parent id that names no group
        // also ends in null.
        if (steps > list.GetSize())
            return nullptr;
        group = list.GroupByID(group->parent);
    }
    return group;
}

// Lists the group's own id first and its root last: group 4 under 3 under 2 gives 4, 3, 2.
std::vector<int32_t> GetParentGroupIds(int32_t id, bool)
{
    std::vector<int32_t> ids;
    Cnc::Tool::TpGrpList& list = MainGroups();
    op_group const* group = list.GroupByID(id);
    for (; group; group = group->parent != 0 ? list.GroupByID(group->parent) : nullptr)
    {
        // A parent chain longer than the list has a loop.
        if (static_cast<int>(ids.size()) > list.GetSize())
            return {};
        ids.push_back(group->id);
        if (group->parent == 0)
            return ids;
    }
    // Reached for an unknown id or a broken parent chain; the ids gathered so far are dropped.
    return {};
}
} // namespace Cnc::OpMgr::OpGroupsAPI

op_group* OMgetActiveMachineGroup(bool flag)
{
    op_group* active = Cnc::OpMgr::OpGroupsAPI::GetActiveGroupPtr(flag);
    // A zero machine_group means the active group is itself the machine group, so no walk is
    // needed.
    if (!active || active->machine_group == 0)
        return active;
    return Cnc::OpMgr::OpGroupsAPI::GetRootGroupPtr(MainGroups(), active->id);
}

namespace hostsdk
{
int32_t AddMachineGroup(std::wstring const& name, uint8_t kind)
{
    op_group& group = Cnc::Tool::AppendGroup(MainGroups());
    group.id = g_nextGroupId++;
    SetText(group.name, name);
    group.machine_kind = kind;
    return group.id;
}

int32_t AddOperationGroup(int32_t parent, std::wstring const& name)
{
    op_group const* above = MainGroups().GroupByID(parent);
    if (!above)
        return 0;
    // The machine group's id is passed down at every depth: group 3 under machine group 2 gets 2,
    // and group 4 under 3 also gets 2, though its parent is 3.
    int32_t const machine = above->machine_group ? above->machine_group : above->id;
    op_group& group = Cnc::Tool::AppendGroup(MainGroups());
    group.id = g_nextGroupId++;
    SetText(group.name, name);
    group.parent = parent;
    group.machine_group = machine;
    return group.id;
}

bool SetMachineRapidFeeds(int32_t machineGroup, double metricRapid, double inchRapid)
{
    op_group* group = MainGroups().GroupByID(machineGroup);
    if (!group)
        return false;
    ent machine;
    machine.kind = EntKind::Machine;
    machine.u.mc = machine_geom{metricRapid, inchRapid};
    bool stored = false;
    store_ent(machine, nullptr, 1, 0, 0, attributes{}, stored, true);
    // The group is linked only once the entity is stored, so a refused store keeps the previous
    // link.
    if (stored)
        group->machine_entity = machine.id;
    return stored;
}

int32_t AddMachineParameter(int32_t code, double value)
{
    ent parameter;
    parameter.kind = EntKind::MachineParameter;
    parameter.u.mp = machine_param_geom{code, value};
    bool stored = false;
    store_ent(parameter, nullptr, 1, 0, 0, attributes{}, stored, true);
    if (!stored)
        return 0;
    // Association needs the id that storing gives, so it comes after the check.
    Associate(MachineDefinitionOwner, parameter.id);
    return parameter.id;
}

void SetActiveGroup(int32_t id)
{
    g_activeGroup = id;
}

void ResetGroups()
{
    Cnc::Tool::ResetGroupList(MainGroups());
    g_activeGroup = 1;
    g_nextGroupId = 2;
    // Without this, a new group given id 2 would pick up the fixture items of the old group 2.
    ResetMachineGroupData();
}
} // namespace hostsdk

namespace Cnc::Machine
{
struct MachineGroupDataAccess
{
    static std::map<int32_t, std::shared_ptr<MachineGroupData>>& All()
    {
        static std::map<int32_t, std::shared_ptr<MachineGroupData>> data;
        return data;
    }
    static void Add(int32_t group, FixtureItem item)
    {
        // Indexing adds a null entry for a group seen for the first time, which is filled just
        // below.
        std::shared_ptr<MachineGroupData>& data = All()[group];
        if (!data)
            data = std::make_shared<MachineGroupData>();
        data->m_fixture.push_back(std::move(item));
    }
};

std::shared_ptr<MachineGroupData> MachineGroupDataRepository::GetMachineGroupData(int32_t groupId) const
{
    // Uses find so that asking about a group without fixture items gives null and adds no entry.
    // The caller shares ownership, so its data outlives a reset.
    auto const found = MachineGroupDataAccess::All().find(groupId);
    return found == MachineGroupDataAccess::All().end() ? nullptr : found->second;
}

MachineGroupDataRepository& GetMachineGroupDataRepositorySingleton()
{
    static MachineGroupDataRepository repository;
    return repository;
}
} // namespace Cnc::Machine

namespace hostsdk
{
void AddFixtureItem(int32_t machineGroup, Cnc::Machine::FixtureItem item)
{
    Cnc::Machine::MachineGroupDataAccess::Add(machineGroup, std::move(item));
}

void ResetMachineGroupData()
{
    Cnc::Machine::MachineGroupDataAccess::All().clear();
}
} // namespace hostsdk
