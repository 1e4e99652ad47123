#pragma once
// The add-in's resource module (its dialog and string table), the switch its entries make to it, and the
// ids of its strings.
#include "platform/win/Handles.h"

#include <string>

namespace Ulmarin
{
enum UlmarinString : int
{
    IDS_TITLE = 1,
    IDS_COLUMN_ID = 2,
    IDS_COLUMN_DESCRIPTION = 3,
    IDS_MERGED_DESCRIPTION = 4,
    IDS_UPPER_BELOW_LOWER = 5,
    IDS_LOWER_ABOVE_UPPER = 6,
    IDS_LAYERS_MISALIGNED = 7,
    IDS_NOT_INITIALIZED = 8,
};

// Null until the add-in's start-up (or a test) hands it the loaded module.
HINSTANCE ResourceHandle();
void SetResourceHandle(HINSTANCE module);

// The string of the add-in's module; empty without one.
std::wstring LoadUlmarinString(int id);
// A host warning with the add-in's string.
void PostUlmarinWarning(int id);

// Makes the add-in's module current for its lifetime, when it is loaded and another is current, and puts the
// previous one back, also when the work throws.
class ResourceSwitch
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
} // namespace Ulmarin
