#pragma once
// The program's own module: its file name and its command line, in the shape of the Windows calls.

#include "platform/win/Handles.h"

#include <string>

typedef HANDLE HLOCAL;

// Copies the program's full path (a null module means the program) into `buffer`, cut to size - 1 characters
// and terminated; returns the characters copied, or `size` when the path was cut. 0 for any other module.
DWORD GetModuleFileNameW(HMODULE module, wchar_t* buffer, DWORD size);

// The whole command line: the program's name followed by its arguments, quoted as Windows quotes them.
const wchar_t* GetCommandLineW();

// Splits a command line by the Windows rules: the first argument ends at the first blank, or at the closing
// quote when it starts with one; later arguments are split at blanks outside quotes, with 2n backslashes
// before a quote giving n backslashes and a quoting toggle, 2n + 1 giving n and a literal quote. An empty
// line gives the program's path. The array and its texts are one block, freed with LocalFree.
wchar_t** CommandLineToArgvW(const wchar_t* commandLine, int* count);
HLOCAL LocalFree(HLOCAL memory);

namespace winstub
{
// Start-up and test hooks: the program's path (by default the running executable) and its command line.
void SetModuleFileName(std::wstring path);
void SetCommandLine(std::wstring commandLine);
// Builds the command line from a C argument vector, quoting each argument so that it splits back as given.
void SetCommandLine(int argc, const char* const* argv);
// One argument quoted for a command line.
std::wstring QuoteArgument(std::wstring const& argument);
} // namespace winstub
