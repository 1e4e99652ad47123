#pragma once
// The process-wide state of the large-format library: its own log instance and the named mutex that marks its
// presence.
//
// The library keeps its log pair (g_logger, g_logIt) hidden, as every logging library does
// (Tivu/LibraryLogger.h); these functions reach it from outside.
#include "Baskel/QUORCore/QUORCoreExport.h"

class TivuLogger;

// The library's log instance, opened when the library was loaded.
QUORCORE_EXPORT TivuLogger& QUORCoreLogger();
// Whether the log could be opened when the library was loaded.
QUORCORE_EXPORT bool QUORCoreLogIt();
// Whether the library's named mutex was held since its start-up, and whether it existed before (a second
// process or a second copy of the library had created it).
QUORCORE_EXPORT bool QUORCoreHoldsNamedMutex();
QUORCORE_EXPORT bool QUORCoreNamedMutexExisted();
