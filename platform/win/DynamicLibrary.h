#pragma once
// Dynamic libraries over dlopen, in the shape of the Windows calls: a library whose load-time start-up
// records a failure (its own, or one of the libraries it pulls in) counts as not loaded.
#include "platform/win/Handles.h"

#include <string>

typedef void (*FARPROC)();

// Loads the library at the path (its dependencies by the platform's search); null when it cannot be loaded
// or its start-up failed, with the reason in winstub::LastLibraryError.
HMODULE LoadLibraryW(wchar_t const* path);
// The symbol the library itself defines and exports; null when it does not (a symbol of a library it pulled
// in is not its export).
FARPROC GetProcAddress(HMODULE module, char const* name);
BOOL FreeLibrary(HMODULE module);

namespace winstub
{
// Why the last LoadLibraryW on this thread failed; empty after a load that succeeded, or after
// ClearLastLibraryError.
std::wstring LastLibraryError();
void ClearLastLibraryError();
} // namespace winstub
