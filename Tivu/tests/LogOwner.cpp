// A small library that logs, as every logging library does: it defines its own pair and answers where they
// are. LOG_OWNER_INIT decides whether it starts its logger.
#include "Tivu/LibraryLogger.h"

TivuLogger g_logger;
bool g_logIt = false;

extern "C" __attribute__((visibility("default"))) TivuLogger* LogOwner(bool** logIt)
{
    static bool const started = (g_logIt = LOG_OWNER_INIT && g_logger.Init(), true);
    (void)started;
    *logIt = &g_logIt;
    return &g_logger;
}
