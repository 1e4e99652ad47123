#pragma once
// The slicers' progress stream: wide text written as UTF-8 to whatever buffer the standard output has at the
// moment of writing, so tests can redirect std::cout to read it.
#include <iosfwd>

std::wostream& SlicerMessages();
