#pragma once
// NCI runs for the part model's benchmark, written straight into the host's NCI file (which keeps records
// without their trailing zero bytes): the bundled bunny's large-format toolpath at a layer height, and a
// synthetic job of straight passes. Each adds an operation to the host as it is and answers its id.
#include <cstdint>

// The bunny sliced and generated on camhost's direct road and written by the NCI writer.
int32_t WriteBunnyRun(double layerHeight);
// The benchmarks' torus (2 x around x tube facets) at a layer height, one bead width for every pass and the
// fill on, as the production-resolution road benchmarks make it (the bead height stays the set's).
int32_t WriteTorusRun(int around, int tube, double layerHeight, double bead);
// About `records` records: a toolpath-info comment, then passes of 40 moves, each under a process comment.
int32_t WriteSyntheticRun(std::int64_t records);
