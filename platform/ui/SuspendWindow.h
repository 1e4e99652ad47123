#pragma once
// The host hides a dialog while the user works in the graphics window and brings it back afterwards. Nothing
// is hidden here: the calls are kept, in order, for tests to read.
#include <vector>

class CWnd;

// Hides the window; the numbers and the second window have no effect here.
void AfxSuspendWindow(CWnd* window, int mode, int flags, CWnd* other);
// Brings back the window suspended last.
void AfxResumeWindow(int mode, int flags);

namespace uistub
{
struct SuspendCall
{
    bool suspend = false;
    CWnd* window = nullptr;
    int mode = 0;
    int flags = 0;
};
std::vector<SuspendCall> const& SuspendCalls();
// The windows suspended and not yet resumed, the newest last.
std::vector<CWnd*> const& SuspendedWindows();
void ResetSuspendedWindows();
} // namespace uistub
