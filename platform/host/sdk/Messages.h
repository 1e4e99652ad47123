#pragma once
// What the host shows or does where a user would see it, recorded for tests and echoed by camhost: one
// recorder of host calls, each with its name (the SDK call's), its resolved text, its numbers and the window
// that owned it. The calls join as their first callers need them (repaints and warnings today).
#include "platform/win/Handles.h"

#include <functional>
#include <string>
#include <vector>

class CWnd;

// A host warning whose text is `format` with `argument` in place of its "%s" (CString's rules), owned by the
// window (none: the host's own); recorded as "post_warning" with the flag as its value.
void post_warning(wchar_t const* format, wchar_t const* argument, CWnd* parent, bool flag);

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
