#pragma once
// Ctrl-C stops toolpath generation: the interrupt sets the toolpath library's cancel flag, which the engines
// poll. A second Ctrl-C ends the program the ordinary way.

// Installs the handler for SIGINT; false when the system refused it.
bool InstallCancelOnInterrupt();
// Back to the default handling of SIGINT.
void RemoveCancelOnInterrupt();
