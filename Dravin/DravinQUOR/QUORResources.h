#pragma once
// The add-in's own resource module (its page templates and texts) and the switch its pages make to it.
#include "platform/win/Handles.h"

namespace DravinQUOR
{
// Null until the add-in's start-up (or a test) hands it the loaded module.
HINSTANCE ResourceHandle();
void SetResourceHandle(HINSTANCE module);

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

// A template id read while the add-in's module is current: a page made with
// `CMFCPropertyPage(AddInTemplate(id).id)` takes its template from the add-in, as the switch lasts until the
// base is made.
struct AddInTemplate
{
    explicit AddInTemplate(UINT templateId) : id(templateId) {}
    ResourceSwitch resources;
    UINT id;
};
} // namespace DravinQUOR
