#pragma once
// The host's active post processor: the file the post-processing side reads its settings from. camhost
// takes it from its command line (--post); tests set it.
#include <string>

struct op_group;

// The path of the active post processor file of the group's machine (every group shares one here); empty
// when no post processor is active. The arguments have no meaning here.
std::wstring PostProcFile(op_group const* group = nullptr, void const* reserved = nullptr);

namespace hostsdk
{
// Makes the file the active post processor; empty makes none active.
void SetPostFile(std::wstring const& path);
// No active post processor.
void ResetPost();
} // namespace hostsdk
