#pragma once
// Messages posted to a thread rather than a window: they wait in the thread's queue with no window and are
// taken by the thread's own loop (GetMessageW), as the host's event wait does.
#include "platform/ui/WinUser.h"

// A number for the calling thread, the same on every call from it; never 0.
DWORD GetCurrentThreadId();
// FALSE for a number no thread was given by GetCurrentThreadId.
BOOL PostThreadMessageW(DWORD thread, UINT message, WPARAM wParam, LPARAM lParam);
inline BOOL PostThreadMessage(DWORD thread, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostThreadMessageW(thread, message, wParam, lParam);
}
