#include "platform/host/sdk/Events.h"

#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Messages.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/WindowSystem.h"

namespace
{
// The host's dialog event: a modeless add-in dialog posts it to the thread with its end code.
constexpr UINT kDialogEventMessage = 32808;

// Runs the thread's messages and the scripted user's steps until a dialog event arrives; false when neither
// is left.
bool NextDialogEvent(MCEvent& event)
{
    while (uistub::detail::HasQueuedMessage() || uistub::detail::ScriptActive())
    {
        MSG message{};
        if (!GetMessageW(&message, nullptr, 0, 0))
            return false;
        if (!message.hwnd && message.message == kDialogEventMessage)
        {
            event.kind = MCEventKind::Dialog;
            event.code = static_cast<int32_t>(message.wParam);
            return true;
        }
        if (message.hwnd)
            uistub::detail::DeliverPosted(message);
    }
    return false;
}
} // namespace

int get_event(wchar_t const* prompt, MCEvent& event, int32_t mask, int32_t)
{
    hostsdk::RecordHostCall({L"get_event", prompt ? prompt : L"", {static_cast<double>(mask)}, nullptr});
    event = MCEvent{};
    if ((mask & MCEventKind::Dialog) != 0)
        return NextDialogEvent(event) ? 0 : 1;
    P3D point;
    if (!hostsdk::NextPointAnswer(point))
        return 1;
    event.kind = MCEventKind::Point;
    event.point = point;
    return 0;
}
