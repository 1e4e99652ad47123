/*
 * Fills and clears a caller's record of an extension library; the module doubles as its own
 * resource module, and bInitialized marks a started record.
 */
#include "platform/ui/ExtensionModule.h"

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module)
{
    if (!module)
        return FALSE;
    state.hModule = module;
    state.hResource = module;
    state.bInitialized = TRUE;
    return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL)
{
    if (!state.bInitialized)
        return;
    state.bInitialized = FALSE;
    state.hModule = nullptr;
    state.hResource = nullptr;
}
