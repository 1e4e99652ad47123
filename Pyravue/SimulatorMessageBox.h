#pragma once
// The simulator's message boxes: no owner window, an OK button.
#include "platform/win/MessageBox.h"

#include <string>

inline int SimulatorMessageBoxA(std::string const& text, std::string const& caption)
{
    return winstub::MessageBoxA(nullptr, text, caption, winstub::MbOk);
}
