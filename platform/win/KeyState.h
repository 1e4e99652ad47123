#pragma once
// Keyboard and mouse-button state. There is no keyboard here: a key is held when the scripted user (or a
// test) says so; GetAsyncKeyState reads that state from any thread.

#include "platform/win/Handles.h"

inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_MBUTTON = 0x04;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_NUMPAD0 = 0x60;
inline constexpr int VK_NUMPAD1 = 0x61;
inline constexpr int VK_NUMPAD2 = 0x62;
inline constexpr int VK_NUMPAD3 = 0x63;
inline constexpr int VK_NUMPAD4 = 0x64;
inline constexpr int VK_NUMPAD5 = 0x65;
inline constexpr int VK_NUMPAD6 = 0x66;
inline constexpr int VK_NUMPAD7 = 0x67;
inline constexpr int VK_NUMPAD8 = 0x68;
inline constexpr int VK_NUMPAD9 = 0x69;
inline constexpr int VK_F1 = 0x70;
// Letters and digits are their upper-case character codes ('B', 'S', '0').

// The high bit (the value is negative) while the key is held; the low bit when it was pressed since the last
// call for that key, as Windows reports it.
SHORT GetAsyncKeyState(int virtualKey);
// The state as the thread's messages saw it: the high bit while the key is held; the low bit toggles with
// each press (Caps Lock's light), leaving press counts to GetAsyncKeyState.
SHORT GetKeyState(int virtualKey);

namespace winstub
{
// Holds or releases a key; codes outside 0 to 255 are ignored.
void SetKeyState(int virtualKey, bool down);
bool IsKeyDown(int virtualKey);
// Releases every key, so one test's held keys do not leak into the next.
void ReleaseAllKeys();
} // namespace winstub
