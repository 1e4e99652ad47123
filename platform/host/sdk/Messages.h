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
// A host warning by its string id in the module (its text that string, empty when the module has none);
// recorded as "post_warning" with the id and the flag as its values.
void post_warning(int id, HINSTANCE module, CWnd* parent, bool flag);
// The host's yes/no question, answered by the host script (hostsdk::Answer; no when it is dry); recorded as
// "message_box_yes_no" with the caption after the text ("text\ncaption"), the style and the answer (1 yes).
bool message_box_yes_no(wchar_t const* text, wchar_t const* caption, int style, CWnd* parent);
// The host's message box with an OK button; the user's only answer is OK. Recorded as "message_box_ok" with
// the caption after the text ("text\ncaption").
void message_box_ok(wchar_t const* text, wchar_t const* caption, CWnd* parent);
// An entry of the host's event log: kind 0 information, 1 warning, 2 error; recorded as "LogMastercamEvent"
// with the source, the text and the detail ("source\ntext\ndetail") and the kind.
void LogMastercamEvent(int kind, wchar_t const* source, wchar_t const* text, wchar_t const* detail);

// The busy cursor and the normal one again, recorded as "hourglass_cursor" and "restore_cursor".
void hourglass_cursor();
void restore_cursor();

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

// The host's status bar text; recorded as "UpdateStatusBarText".
void UpdateStatusBarText(wchar_t const* text);
