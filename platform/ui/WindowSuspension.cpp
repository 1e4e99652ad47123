/*
 * Hides a window and later shows it again, keeping the pending suspensions on a stack and a log of
 * both kinds of call, all in one static state. Each suspend pushes one entry and a resume pops the
 * latest, if there is one, so resumes undo suspends in reverse order.
 */
#include "platform/ui/WindowSuspension.h"

namespace
{
struct Suspensions
{
    std::vector<uistub::SuspensionCall> calls;
    // The suspended windows and whether each was visible.
    std::vector<std::pair<HWND, bool>> open;
};

Suspensions& State()
{
    static Suspensions state;
    return state;
}
} // namespace

void AfxSuspendWindow(CWnd* window, int first, int second, void*)
{
    HWND const handle = window ? window->m_hWnd : nullptr;
    State().calls.push_back({true, handle, first, second});
    bool const visible = handle && ::IsWindowVisible(handle);
    if (visible)
        ::ShowWindow(handle, SW_HIDE);
    // Pushed even for a null or already hidden window, so calls stay paired; its resume then shows
    // nothing.
    State().open.emplace_back(handle, visible);
}

void AfxResumeWindow(int first, int second)
{
    Suspensions& state = State();
    HWND handle = nullptr;
    if (!state.open.empty())
    {
        auto const [window, visible] = state.open.back();
        state.open.pop_back();
        handle = window;
        if (visible)
            ::ShowWindow(window, SW_SHOW);
    }
    state.calls.push_back({false, handle, first, second});
}

namespace uistub
{
std::vector<SuspensionCall> SuspensionCalls()
{
    return State().calls;
}

std::size_t SuspendedWindowCount()
{
    return State().open.size();
}

void ResetSuspensions()
{
    State() = Suspensions{};
}
} // namespace uistub
