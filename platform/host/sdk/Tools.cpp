#include "platform/host/sdk/Tools.h"

#include <map>

namespace
{
std::map<int32_t, std::wstring>& Libraries()
{
    static std::map<int32_t, std::wstring> libraries;
    return libraries;
}
} // namespace

std::wstring ToolLibrary(op_group const* group, void*, void*, void*)
{
    if (!group)
        group = OMgetActiveMachineGroup(false);
    if (!group)
        return {};
    auto it = Libraries().find(group->id);
    return it == Libraries().end() ? std::wstring{} : it->second;
}

namespace hostsdk
{
void SetToolLibrary(int32_t machineGroup, std::wstring const& path)
{
    Libraries()[machineGroup] = path;
}

void ResetTools()
{
    Libraries().clear();
}
} // namespace hostsdk
