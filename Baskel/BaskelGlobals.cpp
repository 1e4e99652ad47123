#include "Baskel/BaskelGlobals.h"

#include "Tivu/LibraryLogger.h"
#include "platform/win/LibraryStartup.h"

std::atomic<bool> g_endTivuToolpathProcessing{false};

// Defined before the start-up below, so that it is constructed first (one translation unit initialises in
// order) and destroyed after it.
TivuLogger g_logger;
bool g_logIt = false;

namespace
{
void StartUp()
{
    g_logIt = g_logger.Init();
}

// The library has no resources of its own, so no resource module is set up.
winstub::LibraryPresence const s_startup(L"OrvexGenericMutex", L"Baskel", &StartUp);
} // namespace

TivuLogger& BaskelLogger()
{
    return g_logger;
}

bool BaskelLogIt()
{
    return g_logIt;
}

bool BaskelHoldsNamedMutex()
{
    return s_startup.HoldsMutex();
}

bool BaskelNamedMutexExisted()
{
    return s_startup.MutexExisted();
}
