#pragma once
// The dialogs on a desktop. While in force, every top-level dialog is shown in a window of its own (GTK), its
// controls where its template puts them and kept in step with what the code sets; the user's clicks, slider
// drags, keys, wheel, moving and sizing and the close box come in as the messages a dialog gets from them.

#include "platform/win/Handles.h"

namespace uistub
{
// Puts the desktop in force when a display can be opened; false otherwise, and dialogs stay in memory only. A
// winstub::ResourceFailure when the address space has no room left for the toolkit (ulimit -v).
// For programs a person works, not for scripted runs; called once, on the thread that runs the dialogs,
// before the first dialog is made.
bool ShowDialogsOnDesktop();
// The X window of a shown static that another layer may draw into (a GL view), 0 for any other window; from
// any thread.
unsigned long NativeWindowOf(HWND window);
} // namespace uistub
