#pragma once
// The library's resource module ("Resources/Orvex/DravinGenericRes.rsc" beside the library), loaded at the
// library's start-up and kept until it unloads, and the switch under which the library's routines load their
// strings, templates and pictures.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/win/Handles.h"

namespace DravinGeneric
{
// The loaded resource module; null when it is not loaded.
DRAVINGENERIC_EXPORT HINSTANCE GetChookResourceHandle();
// The host's notifications to the library: none is handled.
DRAVINGENERIC_EXPORT int m_notify(int message);

// Makes the library's resource module current for its lifetime, when one is loaded and another is current,
// and puts the previous one back when it ends, also when the work throws.
class DRAVINGENERIC_EXPORT ResourceSwitch
{
public:
    ResourceSwitch();
    ~ResourceSwitch();
    ResourceSwitch(ResourceSwitch const&) = delete;
    ResourceSwitch& operator=(ResourceSwitch const&) = delete;

private:
    HINSTANCE m_previous = nullptr;
    bool m_switched = false;
};
} // namespace DravinGeneric
