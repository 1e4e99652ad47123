#pragma once
// The library's resource module, which holds the texts of the NCI classes' host warnings and the templates
// of their dialogs.
#include "platform/win/Handles.h"

#include <string>

// Loaded once from the library's folder; null when it is missing.
HINSTANCE NciResourceModule();
// The text of the id; empty when the module or the text is missing.
std::wstring NciResourceString(unsigned int id);
