#pragma once
// The simulator's message boxes: no owner window, an OK button.
#include "platform/ui/WinUser.h"

#include <string>

inline int SimulatorMessageBoxA(std::string const& text, std::string const& caption)
{
    return MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK);
}
