#pragma once
// NCI runs for the part model's benchmark, written straight into the host's NCI file (which keeps records
// without their trailing zero bytes): large-format toolpaths of parts at a layer height, and a synthetic job of
// straight passes. Each adds an operation to the host as it is and answers its id. The toolpaths are those a
// user's regeneration makes: every pass's bead as high as the layer.
#include <cstdint>
#include <string>

// The STL file sliced and generated on camhost's direct road and written by the NCI writer; bead > 0 gives
// every pass that bead width and the fill on (the production-resolution set of the road benchmarks), 0 keeps
// the set's widths.
int32_t WriteStlRun(std::string const& path, double layerHeight, double bead);
// The bundled bunny at the set's widths.
int32_t WriteBunnyRun(double layerHeight);
// The benchmarks' torus (2 x around x tube facets) with every bead of one width and the fill on.
int32_t WriteTorusRun(int around, int tube, double layerHeight, double bead);
// About `records` records: a toolpath-info comment, then passes of 40 moves, each under a process comment.
int32_t WriteSyntheticRun(std::int64_t records);
