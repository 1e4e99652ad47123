/*
 * Fetches texts by id from the resource module DravinGenericRes.
 */
#include "Dravin/DravinGeneric/nci/NciResources.h"

#include "MCTivu/DialogHelpers.h"
#include "platform/host/sdk/AddIns.h"

HINSTANCE NciResourceModule()
{
    return hostsdk::LoadOwnResourceModule(L"DravinGenericRes", reinterpret_cast<void const*>(&NciResourceModule));
}

std::wstring NciResourceString(unsigned int id)
{
    HINSTANCE const module = NciResourceModule();
    // The characters are copied, so callers need not keep the loaded string alive.
    return module ? std::wstring(LoadResourceString(id, module).GetString()) : std::wstring();
}
