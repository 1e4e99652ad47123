#pragma once
// Marks the classes and functions the geometry library exports; everything else stays hidden.
#define TIVU_EXPORT __attribute__((visibility("default")))
