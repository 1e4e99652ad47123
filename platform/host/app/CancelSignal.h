#pragma once
// Ctrl-C stops toolpath generation: the interrupt sets the toolpath library's cancel flag, which the slicing
// and the engines poll. A second Ctrl-C ends the program the ordinary way, except while the output is being
// written: then every interrupt only sets the flag, so that the writing can remove its temporary files and
// leave the previous output as it was.

// SIGTERM and SIGHUP are handled as SIGINT is.
// Installs the handler for SIGINT, SIGTERM and SIGHUP; false when the system refused it.
bool InstallCancelOnInterrupt();
// Whether an interrupt arrived since the start or the last ForgetInterrupt: the cancel flag alone cannot
// tell, as a regeneration sets it whenever it ends.
bool InterruptArrived();
void ForgetInterrupt();
// Back to the default handling of the three.
void RemoveCancelOnInterrupt();

// While it lives, and only when the handler is installed, interrupts set the flag and never end the
// program.
class InterruptsHeldForOutput
{
public:
    InterruptsHeldForOutput();
    ~InterruptsHeldForOutput();
    InterruptsHeldForOutput(InterruptsHeldForOutput const&) = delete;
    InterruptsHeldForOutput& operator=(InterruptsHeldForOutput const&) = delete;

private:
    bool m_held = false;
};
