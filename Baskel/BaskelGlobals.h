#pragma once
// The process-wide state of the toolpath library: the cancel flag that long toolpath loops poll, and access
// to the library's own log instance.
//
// The library keeps its log pair (g_logger, g_logIt) hidden, as every logging library does
// (Tivu/LibraryLogger.h); exported under those names they would merge with another library's pair at load
// time. Libraries that log through the toolpath library's instance reach it through these functions.
#include "Baskel/BaskelExport.h"

#include <atomic>

class TivuLogger;

// Set by the operation driver (its Esc listener, and at clean-up) to stop toolpath generation; never reset
// by this library.
extern BASKEL_EXPORT std::atomic<bool> g_endTivuToolpathProcessing;

// The library's log instance, opened when the library was loaded.
BASKEL_EXPORT TivuLogger& BaskelLogger();
// Whether the log could be opened when the library was loaded.
BASKEL_EXPORT bool BaskelLogIt();
// Whether the library's named mutex was held since its start-up, and whether it existed before (a second
// process or a second copy of the library had created it).
BASKEL_EXPORT bool BaskelHoldsNamedMutex();
BASKEL_EXPORT bool BaskelNamedMutexExisted();
