#pragma once
// What the host shows or does where a user would see it, recorded for tests and echoed by camhost: one
// recorder of host calls, each with its name (the SDK call's), its resolved text, its numbers and the window
// that owned it. The calls join as their first callers need them.
#include "platform/win/Handles.h"

#include <functional>
#include <string>
#include <vector>

class CWnd;

// A host warning with its text, owned by the window (none for null); recorded as "post_warning".
void post_warning(wchar_t const* text, CWnd* owner);

namespace hostsdk
{
struct HostCall
{
    std::wstring name;
    std::wstring text;
    std::vector<double> values;
    HWND owner = nullptr;
};

// For the areas: keeps the call and hands it to the listener.
void RecordHostCall(HostCall call);

// Test hooks.
std::vector<HostCall> HostCalls();
// Only the calls of that name, in order.
std::vector<HostCall> HostCalls(std::wstring const& name);
void ClearHostCalls();
// Sees every call as it is recorded (camhost echoes them); an empty function removes it.
void SetHostCallListener(std::function<void(HostCall const&)> listener);
// Clears the calls; the listener stays, it belongs to the program.
void ResetMessages();
} // namespace hostsdk
