#pragma once
// The host's tools: the tool library a machine group names.
#include "platform/host/sdk/Groups.h"

#include <cstdint>
#include <string>

// The tool library of the machine group (the active machine group for null); empty when it names none. The
// other arguments have no effect here.
std::wstring ToolLibrary(op_group const* group, void* a, void* b, void* c);

namespace hostsdk
{
// The tool library the machine group names.
void SetToolLibrary(int32_t machineGroup, std::wstring const& path);
void ResetTools();
} // namespace hostsdk
