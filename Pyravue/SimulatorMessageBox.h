#pragma once
// The simulator's message boxes: no owner window, an OK button.
#include "platform/ui/WinUser.h"

#include <iostream>
#include <string>

inline int SimulatorMessageBoxA(std::string const& text, std::string const& caption)
{
    return MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK);
}

// A problem the user must hear of: in a message box, and on the standard error for a run without a screen.
inline void ReportSimulatorProblem(std::string const& text, std::string const& caption)
{
    std::cerr << "Pyravue: " << text << std::endl;
    SimulatorMessageBoxA(text, caption);
}
