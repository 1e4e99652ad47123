#pragma once
// The posted-program checker: lists the lines of a posted large-format program where material output or
// tangential following is still on during a rapid move, and the layer messages, lap timers and region
// markers met while tangential following is on.
#include "platform/ui/CString.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace DravinQUOR
{
// A posted program is read line by line, of any size, holding one line at a time: a longer line is refused,
// so that a file of no line ends (a sparse file, say) is never held whole.
inline constexpr std::size_t kMaxPostedProgramLineBytes = 64 * 1024;

// Appends the findings of the program at `path`, in line order (the first line is line 0). Only a regular
// file of lines within the limit is read: otherwise (missing, a folder, a pipe or device, a line too long,
// a read error) it appends nothing, answers false and says why in `why` ("a pipe, not a regular file").
// Each line goes to the debugger output as it is read.
bool ScanPostedProgram(std::wstring const& path, std::vector<CString>& findings, std::wstring* why = nullptr);

// The checker's entry: the user picks a program in the host's NC folder and gets its findings in one host
// message (none when there are none, or when the dialog was cancelled). A program that cannot be read is a
// host warning naming the path and why, and the entry's failure. Runs under the entry guard; answers 0.
int QUORTpChecker();
} // namespace DravinQUOR
