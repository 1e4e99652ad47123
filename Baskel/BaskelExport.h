#pragma once
// Marks the classes, functions and data the toolpath library exports; everything else stays hidden.
#define BASKEL_EXPORT __attribute__((visibility("default")))
