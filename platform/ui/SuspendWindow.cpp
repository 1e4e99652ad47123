/*
 * Keeps one process-wide log of suspend and resume calls beside a stack of the windows still
 * suspended. A suspend adds to both; a resume takes the newest window off the stack and logs it.
 * The accessors return references to the live lists, not copies.
 */
#include "platform/ui/SuspendWindow.h"

namespace
{
struct SuspendState
{
    std::vector<uistub::SuspendCall> calls;
    std::vector<CWnd*> suspended;
};

SuspendState& State()
{
    static SuspendState state;
    return state;
}
} // namespace

void AfxSuspendWindow(CWnd* window, int mode, int flags, CWnd*)
{
    State().calls.push_back(uistub::SuspendCall{true, window, mode, flags});
    State().suspended.push_back(window);
}

void AfxResumeWindow(int mode, int flags)
{
    SuspendState& state = State();
    // A resume with nothing suspended is still logged, with a null window; back() and pop_back()
    // on an empty vector would be undefined.
    CWnd* window = state.suspended.empty() ? nullptr : state.suspended.back();
    if (!state.suspended.empty())
        state.suspended.pop_back();
    state.calls.push_back(uistub::SuspendCall{false, window, mode, flags});
}

namespace uistub
{
std::vector<SuspendCall> const& SuspendCalls()
{
    return State().calls;
}

std::vector<CWnd*> const& SuspendedWindows()
{
    return State().suspended;
}

void ResetSuspendedWindows()
{
    State() = SuspendState{};
}
} // namespace uistub
