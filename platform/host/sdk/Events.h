#pragma once
// The host's event wait: prompts that take a point from the user, answered by the host script
// (hostsdk::Point, hostsdk::EndPrompt). Each wait is recorded ("get_event": the prompt and the mask).
#include "platform/host/sdk/HostTypes.h"

#include <cstdint>

// Event kinds the wait reports.
namespace MCEventKind
{
inline constexpr int32_t Point = 1;
inline constexpr int32_t Dialog = 512;
} // namespace MCEventKind

struct MCEvent
{
    int32_t kind = 0;
    int32_t code = 0;
    P3D point;
};

// Waits for an event of the mask's kinds: 0 with the event filled, non-zero when the user ended the prompt
// (or the script ran dry). `options` has no effect here. With Dialog in the mask the wait runs the thread's
// messages (modeless dialogs and the scripted user) until a dialog posts WM_APP + 40: an event of that kind
// whose code is the message's wParam; non-zero when the script runs dry first.
int get_event(wchar_t const* prompt, MCEvent& event, int32_t mask, int32_t options);
