#pragma once
// Set-up and test hooks of the WGL layer: which windows can draw, and faults a test can inject into the WGL
// calls to provoke a caller's failure paths.

#include "platform/gl/Wgl.h"

#include <functional>
#include <string_view>

namespace glstub
{

// True when frames go to X windows (a display could be opened at first use), false when they go to off-screen
// surfaces. Fixed for the life of the process.
bool DrawsToWindows();

// Makes a window drawable with a client area of width x height pixels. Attaching an attached window changes
// nothing and returns false. Until a window is attached, GetDC fails for it.
bool AttachWindow(HWND window, int width, int height);
// Frees the window's surface and its device contexts; contexts made on it stay valid until deleted.
void DetachWindow(HWND window);

// Where a window's X window goes when a display is open: inside the X window `parentOf` answers for it (the
// control a desktop shows it in), sized as that one; answers of 0, or no function, make a top-level one.
void SetNativeParents(std::function<unsigned long(HWND)> parentOf);

// The WGL calls a fault can be injected into.
enum class WglCall
{
    ChoosePixelFormat,
    SetPixelFormat,
    wglCreateContext,
    wglMakeCurrent,
    wglChoosePixelFormatARB, // fails with no format found
    wglCreateContextAttribsARB,
};

// Lets the next `succeed` calls of `call` through, whatever their arguments, and makes the one after them
// fail; later calls succeed.
void FailCall(WglCall call, int succeed = 0);
// Makes wglGetProcAddress answer null for `name`, as a driver without that function does.
void HideProc(std::string_view name);
// Removes every injected fault.
void ClearFaults();

} // namespace glstub
