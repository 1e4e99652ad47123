/*
 * Keeps one post file path for the whole process, which PostProcFile copies out whatever group it
 * is given.
 */
#include "platform/host/sdk/Post.h"

namespace
{
std::wstring& ActivePostFile()
{
    static std::wstring path;
    return path;
}
} // namespace

std::wstring PostProcFile(op_group const*, void const*)
{
    return ActivePostFile();
}

namespace hostsdk
{
void SetPostFile(std::wstring const& path)
{
    ActivePostFile() = path;
}

void ResetPost()
{
    ActivePostFile().clear();
}
} // namespace hostsdk
