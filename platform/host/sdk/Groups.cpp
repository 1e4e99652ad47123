#include "platform/host/sdk/Groups.h"

#include <cstring>

namespace Cnc::Tool
{
op_group* TpGrpList::GetAt(int index)
{
    return index >= 0 && index < GetSize() ? m_groups[static_cast<std::size_t>(index)].get() : nullptr;
}

void ResetGroupList(TpGrpList& list)
{
    list.m_groups.clear();
    auto machine = std::make_unique<op_group>();
    std::memset(machine.get(), 0, sizeof(op_group));
    machine->id = 1;
    list.m_groups.push_back(std::move(machine));
}

TpGrpList& TpGrpMgr::GetMainGrpList()
{
    static TpGrpList list;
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

namespace hostsdk
{
void ResetGroups()
{
    Cnc::Tool::ResetGroupList(Cnc::Globals::Database::MainGrpMgr().GetMainGrpList());
}
} // namespace hostsdk
