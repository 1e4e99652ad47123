#pragma once
// Marks the classes, functions and data the large-format library exports; everything else stays hidden.
#define QUORCORE_EXPORT __attribute__((visibility("default")))
