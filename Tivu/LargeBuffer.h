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
// Large pages advised (as above) and every page of [data, data + bytes) first written on all processors: the
// system clears a page as it is first written, which on one processor takes longer than the filling itself
// (a quarter of a second for a million facets). For allocated storage nothing lives in yet: a byte of each
// page is set to zero.
TIVU_EXPORT void PrepareLargeBuffer(void* data, std::size_t bytes);
} // namespace tivu
