#pragma once
// The "fill first" section order of the slice engines: in each layer the fill of a region goes in front of
// that region's boundary passes.
#include "Baskel/BaskelExport.h"

class TpLayer;

// Every run of boundary sections that is directly followed by a run of fill sections changes places with
// it. Only the run right after a boundary belongs to it: a region without fill keeps its boundary where it
// is instead of taking the fill of a later region. The runs are found again after every move, from the
// first section after the moved pair.
BASKEL_EXPORT void MoveFillsBeforeBoundaries(TpLayer& layer);
