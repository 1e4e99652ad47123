#include "platform/host/sdk/Messages.h"

#include "platform/ui/CString.h"
#include "platform/ui/Wnd.h"

namespace hostsdk
{
namespace
{
struct MessagesState
{
    std::vector<HostCall> calls;
    std::function<void(HostCall const&)> listener;
};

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
    text.Format(format ? format : L"", argument ? argument : L"");
    hostsdk::RecordHostCall(
        {L"post_warning", text.GetString(), {flag ? 1.0 : 0.0}, parent ? parent->GetSafeHwnd() : nullptr});
}
