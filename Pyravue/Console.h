#pragma once
// The simulator's console: progress and diagnostic lines go to the standard output, as UTF-8. Tests redirect
// it.
#include <ostream>

std::ostream& Console();
// Sends the console to stream, or back to the standard output for null.
void SetConsole(std::ostream* stream);
