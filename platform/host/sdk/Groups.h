#pragma once
// The host's operation groups: the group record, the main group list of the main group manager, the active
// group and machine groups. A machine group stands at the top; operation groups nest below it. The list
// starts with one machine group (id 1, kind 0), which is active.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

// Members at their byte positions (host interface 2500); the bytes between are kept as given.
struct op_group
{
    int32_t id;
    uint8_t bytes4[4];
    // Host: the group's name.
    char16_t name[80];
    uint8_t bytes168[360];
    // 0: the group is itself a machine group; otherwise its machine group is its root group.
    int32_t machine_group;
    // Host: the parent group (0 at the top), the machine kind and the machine entity's id.
    int32_t parent;
    uint8_t machine_kind;
    uint8_t bytes537[3];
    int32_t machine_entity;
    uint8_t bytes544[480];
};
static_assert(sizeof(op_group) == 1024);
static_assert(std::is_standard_layout_v<op_group> && std::is_trivially_copyable_v<op_group>);
static_assert(offsetof(op_group, id) == 0);
static_assert(offsetof(op_group, name) == 8);
static_assert(offsetof(op_group, machine_group) == 528);
static_assert(offsetof(op_group, parent) == 532);
static_assert(offsetof(op_group, machine_kind) == 536);
static_assert(offsetof(op_group, machine_entity) == 540);

namespace Cnc::Tool
{
class TpGrpList
{
public:
    TpGrpList() = default;
    TpGrpList(TpGrpList const&) = delete;
    TpGrpList& operator=(TpGrpList const&) = delete;

    int GetSize() const { return static_cast<int>(m_groups.size()); }
    // Null outside the list.
    op_group* GetAt(int index);
    // Null for an id the list does not hold.
    op_group* GroupByID(int32_t id);

private:
    friend void ResetGroupList(TpGrpList& list);
    friend op_group& AppendGroup(TpGrpList& list);
    std::vector<std::unique_ptr<op_group>> m_groups;
};

class TpGrpMgr
{
public:
    TpGrpList& GetMainGrpList();
};
} // namespace Cnc::Tool

namespace Cnc::Globals::Database
{
Cnc::Tool::TpGrpMgr& MainGrpMgr();
} // namespace Cnc::Globals::Database

namespace Cnc::OpMgr::OpGroupsAPI
{
// The active group of the main list; null when none is active. The flag has no effect here.
op_group* GetActiveGroupPtr(bool flag);
// The top of the group's parent chain; null when the list does not hold the group or one of its parents.
op_group* GetRootGroupPtr(Cnc::Tool::TpGrpList& list, int32_t id);
// The group of the id and the groups above it in the main list, innermost first, up to its machine group;
// empty when the list does not hold the group or one above it. The flag has no effect here.
std::vector<int32_t> GetParentGroupIds(int32_t id, bool flag);
} // namespace Cnc::OpMgr::OpGroupsAPI

// The machine group of the active group (the group itself or its root); null when none is active.
op_group* OMgetActiveMachineGroup(bool flag);

namespace hostsdk
{
// A machine group at the top of the main list, of the kind; answers its id.
int32_t AddMachineGroup(std::wstring const& name = {}, uint8_t kind = 0);
// An operation group below the parent; answers its id (0 when the parent is not listed).
int32_t AddOperationGroup(int32_t parent, std::wstring const& name = {});
// Stores a machine entity with the two rapid feeds and makes it the machine group's machine entity; false
// when the list holds no group of the id.
bool SetMachineRapidFeeds(int32_t machineGroup, double metricRapid, double inchRapid);
// The active group; 0 makes none active (no machine group).
void SetActiveGroup(int32_t id);
// The list with its one machine group, active.
void ResetGroups();
// The owner of the machine definition's parameter entities in association walks (get_ent_assoc).
inline constexpr int32_t MachineDefinitionOwner = 12;
// Stores a machine parameter entity associated with the machine definition; answers its id (0 when refused).
int32_t AddMachineParameter(int32_t code, double value);
} // namespace hostsdk

// The machine group's data: its fixture, a list of items each naming one object, a level (all its entities),
// an entity or an STL file to import.
namespace Cnc::Machine
{
enum class FixtureKind
{
    level,
    entity,
    stlFile,
};

struct FixtureObject
{
    int32_t level = 0;
    int32_t entityId = 0;
    std::wstring stlPath;
};

// An item without object stands for a fixture entry whose object is gone.
struct FixtureItem
{
    FixtureKind kind = FixtureKind::entity;
    std::shared_ptr<FixtureObject> object;
};

class MachineGroupData
{
public:
    std::vector<FixtureItem> const& GetFixtureItems() const { return m_fixture; }

private:
    friend struct MachineGroupDataAccess;
    std::vector<FixtureItem> m_fixture;
};

class MachineGroupDataRepository
{
public:
    // Null for a group without data.
    std::shared_ptr<MachineGroupData> GetMachineGroupData(int32_t groupId) const;
};

MachineGroupDataRepository& GetMachineGroupDataRepositorySingleton();
} // namespace Cnc::Machine

namespace hostsdk
{
// Gives the machine group data (when it has none) and appends the item to its fixture.
void AddFixtureItem(int32_t machineGroup, Cnc::Machine::FixtureItem item);
void ResetMachineGroupData();
} // namespace hostsdk
