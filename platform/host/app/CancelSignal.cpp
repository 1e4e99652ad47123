#include "platform/host/app/CancelSignal.h"

#include "Baskel/BaskelGlobals.h"
#include "platform/win/KeyState.h"

#include <atomic>
#include <signal.h>

namespace
{
static_assert(std::atomic<bool>::is_always_lock_free,
              "the interrupt handler may only touch lock-free atomics");

bool g_installed = false;
// Apart from the cancel flag, which every regeneration sets as it ends.
std::atomic<bool> g_interrupted{false};

// Only an atomic store is safe inside a signal handler.
extern "C" void OnInterrupt(int)
{
    g_endTivuToolpathProcessing.store(true);
    g_interrupted.store(true);
    // Ctrl-C is the host's Escape: the Esc listener and key polls see it.
    winstub::SetKeyState(VK_ESCAPE, true);
}

bool Handle(int flags)
{
    // The key table is made before the handler may touch it.
    GetAsyncKeyState(VK_ESCAPE);
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    return sigaction(SIGINT, &action, nullptr) == 0;
}
} // namespace

bool InstallCancelOnInterrupt()
{
    // The first interrupt asks the engine to stop; the handler then reverts, so a second one ends the
    // program.
    g_installed = Handle(SA_RESETHAND);
    return g_installed;
}

bool InterruptArrived()
{
    return g_interrupted.load();
}

void ForgetInterrupt()
{
    g_interrupted.store(false);
}

void RemoveCancelOnInterrupt()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    g_installed = false;
}

InterruptsHeldForOutput::InterruptsHeldForOutput()
{
    if (g_installed)
        m_held = Handle(0);
}

InterruptsHeldForOutput::~InterruptsHeldForOutput()
{
    // Once the output is written or abandoned an interrupt ends the program again.
    if (m_held)
        Handle(SA_RESETHAND);
}
