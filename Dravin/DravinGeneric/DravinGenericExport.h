#pragma once
// Marks the classes and functions the operation library exports; everything else stays hidden.
#define DRAVINGENERIC_EXPORT __attribute__((visibility("default")))
