#pragma once
// Marks the classes and functions the mesh slicer exports; everything else stays hidden.
#define SLICER_EXPORT __attribute__((visibility("default")))
