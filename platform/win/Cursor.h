#pragma once
// The mouse cursor: a position in screen pixels that SetCursorPos (or the scripted user) moves, and the
// display counter of ShowCursor. Nothing is drawn.

#include "platform/win/Rect.h"

BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);
// Adds one (show) or takes one away (hide) and returns the new count; the cursor shows while it is >= 0.
int ShowCursor(BOOL show);

namespace winstub
{
// Puts the cursor at (0, 0) with the display count 0.
void ResetCursor();
} // namespace winstub
