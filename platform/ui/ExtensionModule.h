#pragma once
// The start and end of an MFC extension library: the record of the module and of the resources it serves.
// Nothing chains it into a search of resource modules here; a library makes its resources current itself.
#include "platform/win/Handles.h"

struct AFX_EXTENSION_MODULE
{
    BOOL bInitialized;
    HMODULE hModule;
    HMODULE hResource;
};

// Fails (FALSE) for a null module; otherwise the record serves that module and its resources.
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module);
// Ends what AfxInitExtensionModule started; a record never started is left alone.
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL all = FALSE);
