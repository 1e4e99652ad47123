#pragma once
// The keys the add-in's pages take for themselves: Enter stores the page, Escape never closes the sheet.
#include "platform/ui/WinUser.h"
#include "platform/win/KeyState.h"

namespace DravinQUOR
{
inline bool IsKeyDown(MSG const* message, int key)
{
    return message->message == WM_KEYDOWN && message->wParam == static_cast<WPARAM>(key);
}
} // namespace DravinQUOR
