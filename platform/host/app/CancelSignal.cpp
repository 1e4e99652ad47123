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
// Whether the first signal puts the default handling back, so that a second one ends the program.
std::atomic<bool> g_resetOnSignal{false};

// A terminal closed or a stop asked by the system stops the run as Ctrl-C does: the outputs' temporaries
// are removed and the previous outputs stay.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

bool SetHandler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (int const stop : kStopSignals)
        sigaddset(&action.sa_mask, stop);
    bool set = true;
    for (int const stop : kStopSignals)
        set = sigaction(stop, &action, nullptr) == 0 && set;
    return set;
}

// Only atomic stores and sigaction are safe inside a signal handler.
extern "C" void OnInterrupt(int)
{
    g_endTivuToolpathProcessing.store(true);
    g_interrupted.store(true);
    // Ctrl-C is the host's Escape: the Esc listener and key polls see it.
    winstub::SetKeyState(VK_ESCAPE, true);
    if (g_resetOnSignal.load())
        SetHandler(SIG_DFL);
}

bool Handle(bool resetOnSignal)
{
    // The key table is made before the handler may touch it.
    GetAsyncKeyState(VK_ESCAPE);
    g_resetOnSignal.store(resetOnSignal);
    return SetHandler(OnInterrupt);
}
} // namespace

bool InstallCancelOnInterrupt()
{
    // The first stop signal asks the engine to stop; the handling then reverts, so a second one (of any of
    // them) ends the program.
    g_installed = Handle(true);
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
    g_resetOnSignal.store(false);
    SetHandler(SIG_DFL);
    g_installed = false;
}

InterruptsHeldForOutput::InterruptsHeldForOutput()
{
    if (g_installed)
        m_held = Handle(false);
}

InterruptsHeldForOutput::~InterruptsHeldForOutput()
{
    // Once the output is written or abandoned a signal ends the program again.
    if (m_held)
        Handle(true);
}
