#include "platform/host/sdk/Events.h"

#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Messages.h"

int get_event(wchar_t const* prompt, MCEvent& event, int32_t mask, int32_t)
{
    hostsdk::RecordHostCall({L"get_event", prompt ? prompt : L"", {static_cast<double>(mask)}, nullptr});
    event = MCEvent{};
    P3D point;
    if (!hostsdk::NextPointAnswer(point))
        return 1;
    event.kind = MCEventKind::Point;
    event.point = point;
    return 0;
}
