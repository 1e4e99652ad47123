#pragma once
// The host's suspension of a dialog around a pick in the graphics: the window is hidden while the user
// picks and shown again afterwards. Calls nest; each resume shows the window of the latest suspension.
#include "platform/ui/Wnd.h"

#include <vector>

// Hides the window (null: nothing is hidden) until the matching AfxResumeWindow; the numbers and the last
// argument have no effect here.
void AfxSuspendWindow(CWnd* window, int first, int second, void* extra);
void AfxResumeWindow(int first, int second);

namespace uistub
{
// One call of either, in order: suspend (true) or resume, its window and numbers.
struct SuspensionCall
{
    bool suspend = false;
    HWND window = nullptr;
    int first = 0;
    int second = 0;
};
std::vector<SuspensionCall> SuspensionCalls();
// Windows suspended and not yet resumed.
std::size_t SuspendedWindowCount();
void ResetSuspensions();
} // namespace uistub
