#pragma once
// The host's operation groups: the group record and the main group list of the main group manager. The list
// starts with one machine group (id 1).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Members at their byte positions (host interface 2500); the bytes between are kept as given.
struct op_group
{
    int32_t id;
    uint8_t bytes4[528 - 4];
    // The group's machine group; 0 for a machine group itself.
    int32_t machine_group;
    uint8_t bytes532[1024 - 532];
};
static_assert(sizeof(op_group) == 1024);
static_assert(offsetof(op_group, id) == 0);
static_assert(offsetof(op_group, machine_group) == 528);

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

private:
    friend void ResetGroupList(TpGrpList& list);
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

namespace hostsdk
{
// The list with its one machine group.
void ResetGroups();
} // namespace hostsdk
