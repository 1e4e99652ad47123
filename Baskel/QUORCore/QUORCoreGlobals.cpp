#include "Baskel/QUORCore/QUORCoreGlobals.h"

#include "Tivu/LibraryLogger.h"
#include "platform/win/LibraryStartup.h"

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
winstub::LibraryPresence const s_startup(L"OrvexQUORMutex", L"QUORCore", &StartUp);
} // namespace

TivuLogger& QUORCoreLogger()
{
    return g_logger;
}

bool QUORCoreLogIt()
{
    return g_logIt;
}

bool QUORCoreHoldsNamedMutex()
{
    return s_startup.HoldsMutex();
}

bool QUORCoreNamedMutexExisted()
{
    return s_startup.MutexExisted();
}
