#include "platform/host/sdk/Display.h"

#include "platform/host/sdk/Messages.h"

void RepaintGraphics(bool flag)
{
    hostsdk::RecordHostCall({L"RepaintGraphics", L"", {flag ? 1.0 : 0.0}, nullptr});
}

void RebuildGraphics(bool flag)
{
    hostsdk::RecordHostCall({L"RebuildGraphics", L"", {flag ? 1.0 : 0.0}, nullptr});
}

namespace hostsdk
{
void ResetDisplay() {}
} // namespace hostsdk
