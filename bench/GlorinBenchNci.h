#pragma once
// NCI runs for the part model's benchmark: the bundled bunny's large-format toolpath at a layer height, and a
// synthetic job of straight passes.
#include "platform/host/sdk/Nci.h"

#include <cstdint>
#include <vector>

// The bunny sliced and generated on camhost's direct road and written by the NCI writer, without the run's
// start and end records.
std::vector<nci_bin> BunnyNci(double layerHeight);
// About `records` records: a toolpath-info comment, then layers of passes of 40 moves, each under a process
// comment.
std::vector<nci_bin> SyntheticNci(std::int64_t records);
