#pragma once
// Marks the classes and functions the host geometry binding exports; everything else stays hidden.
#define MCTIVU_EXPORT __attribute__((visibility("default")))
