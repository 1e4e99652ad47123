#pragma once
// The log instance and its switch that a logging library keeps for itself. They are hidden, so every shared
// library that defines them has a pair of its own even when several are loaded into one process.
//
// A logging library defines them once, in one of its sources:
//     TivuLogger g_logger;
//     bool g_logIt = false;
// and sets g_logIt = g_logger.Init() in its start-up.
#include "Tivu/TivuLogger.h"

#define TIVU_LIBRARY_LOCAL __attribute__((visibility("hidden")))

extern TIVU_LIBRARY_LOCAL TivuLogger g_logger;
extern TIVU_LIBRARY_LOCAL bool g_logIt;
