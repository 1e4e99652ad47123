#include "platform/host/app/CancelSignal.h"

#include "Baskel/BaskelGlobals.h"
#include "platform/win/KeyState.h"

#include <signal.h>

namespace
{
static_assert(std::atomic<bool>::is_always_lock_free,
              "the interrupt handler may only touch lock-free atomics");

// Only an atomic store is safe inside a signal handler.
extern "C" void OnInterrupt(int)
{
    g_endTivuToolpathProcessing.store(true);
    // Ctrl-C is the host's Escape: the Esc listener and key polls see it.
    winstub::SetKeyState(VK_ESCAPE, true);
}
} // namespace

bool InstallCancelOnInterrupt()
{
    // The key table is made before the handler may touch it.
    GetAsyncKeyState(VK_ESCAPE);
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // The first interrupt asks the engine to stop; the handler then reverts, so a second one ends the
    // program.
    action.sa_flags = SA_RESETHAND;
    return sigaction(SIGINT, &action, nullptr) == 0;
}

void RemoveCancelOnInterrupt()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}
