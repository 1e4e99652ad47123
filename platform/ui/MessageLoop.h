#pragma once
// The calls of a message loop of the caller's own, as a modeless dialog's owner runs it: get the next posted
// message, let a dialog take it, else translate and dispatch it.
#include "platform/ui/WinUser.h"

inline constexpr UINT WM_QUIT = 0x0012;

// Waits for the next message posted to the calling thread's windows (filters are ignored: every window,
// every message). Sent messages are handled while it waits; a due timer, and each step of the scripted user
// (run on the active dialog while nothing is queued), answer a WM_NULL of no window, so the loop looks at
// its state after each as after the user's input. 0 (as for WM_QUIT) once the script has run dry: a loop over a
// scripted dialog ends there instead of waiting for a user who is not coming.
BOOL GetMessageW(MSG* message, HWND window, UINT first, UINT last);
// TRUE when the message is for the dialog or one of its windows: it is delivered as the dialog delivers its
// own (the windows' PreTranslateMessage first, then Enter and Escape as OK and Cancel). FALSE otherwise.
BOOL IsDialogMessageW(HWND dialog, MSG* message);
// No character messages are made here: FALSE.
BOOL TranslateMessage(MSG const* message);
LRESULT DispatchMessageW(MSG const* message);
