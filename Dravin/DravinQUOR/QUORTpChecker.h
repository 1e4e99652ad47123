#pragma once
// The posted-program checker: lists the lines of a posted large-format program where material output or
// tangential following is still on during a rapid move, and the layer messages, lap timers and region
// markers met while tangential following is on.
#include "platform/ui/CString.h"

#include <string>
#include <vector>

namespace DravinQUOR
{
// Appends the findings of the program at `path`, in line order (the first line is line 0); a file that
// cannot be opened adds none. Each line goes to the debugger output as it is read.
void ScanPostedProgram(std::wstring const& path, std::vector<CString>& findings);

// The checker's entry: the user picks a program in the host's NC folder and gets its findings in one host
// message (none when there are none). Runs under the entry guard; answers 0.
int QUORTpChecker();
} // namespace DravinQUOR
