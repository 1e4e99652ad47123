#pragma once
// Large buffers filled once from end to end (a mesh read into facets): asking the system for large pages
// before the first touch saves most of the page faults, which otherwise cost as much as the filling.
#include "Tivu/TivuExport.h"

#include <cstddef>

namespace tivu
{
// Advises large pages for the whole pages inside [data, data + bytes); nothing for small buffers or where the
// system offers none. Contents and behaviour are unchanged either way.
TIVU_EXPORT void AdviseLargePages(void const* data, std::size_t bytes);
} // namespace tivu
