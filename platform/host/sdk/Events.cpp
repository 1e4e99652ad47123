#include "platform/host/sdk/Events.h"

#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Messages.h"
#include "platform/ui/MessageLoop.h"

namespace
{
// The host's modeless dialogs end a wait by posting this thread message with their code.
constexpr UINT kDialogEventMessage = WM_APP + 40;

// Runs the thread's messages (the modeless dialogs' and the scripted user's) until a dialog posts its end
// message; 1 when the loop ends first (the script ran dry).
int WaitForDialogEvent(MCEvent& event)
{
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0))
    {
        if (!message.hwnd)
        {
            if (message.message == kDialogEventMessage)
            {
                event.kind = MCEventKind::Dialog;
                event.code = static_cast<int32_t>(message.wParam);
                return 0;
            }
            continue;
        }
        HWND top = message.hwnd;
        while (HWND parent = GetParent(top))
            top = parent;
        if (!IsDialogMessageW(top, &message))
            DispatchMessageW(&message);
    }
    return 1;
}
} // namespace

int get_event(wchar_t const* prompt, MCEvent& event, int32_t mask, int32_t)
{
    hostsdk::RecordHostCall({L"get_event", prompt ? prompt : L"", {static_cast<double>(mask)}, nullptr});
    event = MCEvent{};
    if (mask & MCEventKind::Dialog)
        return WaitForDialogEvent(event);
    P3D point;
    if (!hostsdk::NextPointAnswer(point))
        return 1;
    event.kind = MCEventKind::Point;
    event.point = point;
    return 0;
}
