/*
 * Turns the host's warnings, message boxes, log entries, status bar texts and cursor changes into
 * entries of one in-memory list instead of showing them. The free functions build a HostCall and
 * pass it to RecordHostCall, which appends it and then notifies the listener, if one is set. Tests
 * read the list back as copies. The list grows until it is cleared, and nothing here locks it.
 */
#include "platform/host/sdk/Messages.h"

#include "platform/host/sdk/HostUser.h"
#include "platform/ui/CString.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Wnd.h"

#include <iterator>

namespace hostsdk
{
namespace
{
struct MessagesState
{
    std::vector<HostCall> calls;
    std::function<void(HostCall const&)> listener;
};

// Built on first use, so a call recorded during another file's static initialisation still finds a
// constructed list.
MessagesState& Messages()
{
    static MessagesState state;
    return state;
}
} // namespace

void RecordHostCall(HostCall call)
{
    MessagesState& state = Messages();
    state.calls.push_back(std::move(call));
    // The argument has been moved from by now, so the listener is given the stored entry.
    if (state.listener)
        state.listener(state.calls.back());
}

std::vector<HostCall> HostCalls()
{
    return Messages().calls;
}

std::vector<HostCall> HostCalls(std::wstring const& name)
{
    std::vector<HostCall> out;
    for (HostCall const& call : Messages().calls)
        if (call.name == name)
            out.push_back(call);
    return out;
}

void ClearHostCalls()
{
    Messages().calls.clear();
}

// Replaces the previous listener; calls recorded earlier are not replayed to the new one.
void SetHostCallListener(std::function<void(HostCall const&)> listener)
{
    Messages().listener = std::move(listener);
}

void ResetMessages()
{
    ClearHostCalls();
}
} // namespace hostsdk

void post_warning(wchar_t const* format, wchar_t const* argument, CWnd* parent, bool flag)
{
    CString text;
    // A null argument formats as empty text: "No %s" becomes "No ".
    text.Format(format ? format : L"", argument ? argument : L"");
    hostsdk::RecordHostCall(
        {L"post_warning", text.GetString(), {flag ? 1.0 : 0.0}, parent ? parent->GetSafeHwnd() : nullptr});
}

void post_warning(int id, HINSTANCE module, CWnd* parent, bool flag)
{
    wchar_t text[1024] = {};
    // Without a module the text stays empty, but the call is still recorded with its id.
    if (module)
        LoadStringW(module, static_cast<UINT>(id), text, static_cast<int>(std::size(text)));
    // The flag is the second value here, after the id; the overload taking a format has it first.
    hostsdk::RecordHostCall(
        {L"post_warning", text, {static_cast<double>(id), flag ? 1.0 : 0.0}, parent ? parent->GetSafeHwnd() : nullptr});
}

bool message_box_yes_no(wchar_t const* text, wchar_t const* caption, int style, CWnd* parent)
{
    // Taken before recording, so that the entry and the listener already carry the answer.
    bool const yes = hostsdk::NextYesNoAnswer();
    hostsdk::RecordHostCall({L"message_box_yes_no",
                             std::wstring(text ? text : L"") + L"\n" + (caption ? caption : L""),
                             {static_cast<double>(style), yes ? 1.0 : 0.0},
                             parent ? parent->GetSafeHwnd() : nullptr});
    return yes;
}

void message_box_ok(wchar_t const* text, wchar_t const* caption, CWnd* parent)
{
    hostsdk::RecordHostCall({L"message_box_ok",
                             std::wstring(text ? text : L"") + L"\n" + (caption ? caption : L""),
                             {},
                             parent ? parent->GetSafeHwnd() : nullptr});
}

void LogMastercamEvent(int kind, wchar_t const* source, wchar_t const* text, wchar_t const* detail)
{
    // Both line breaks are written even for null parts, so a lone text "x" gives "\nx\n".
    hostsdk::RecordHostCall({L"LogMastercamEvent",
                             std::wstring(source ? source : L"") + L"\n" + (text ? text : L"") + L"\n" +
                                 (detail ? detail : L""),
                             {static_cast<double>(kind)},
                             nullptr});
}

void UpdateStatusBarText(wchar_t const* text)
{
    hostsdk::RecordHostCall({L"UpdateStatusBarText", text ? text : L"", {}, nullptr});
}

void hourglass_cursor()
{
    hostsdk::RecordHostCall({L"hourglass_cursor", L"", {}, nullptr});
}

void restore_cursor()
{
    hostsdk::RecordHostCall({L"restore_cursor", L"", {}, nullptr});
}
