#pragma once
// The "fill first" section order of the slice engines: in each layer a fill goes in front of the boundary
// passes before it.
#include "Baskel/BaskelExport.h"

class TpLayer;

// The layer's runs of consecutive sections of one type are found once. Then, round after round, the first
// boundary run left and the first fill run left after it change places (the fill run moves in front of the
// boundary run, whatever lies between them follows it) and both leave the list; the other runs keep the
// indices they had when the list was made. Stops when fewer than two runs are left, no boundary run or no
// fill run after it is left, or an index lies outside the layer.
BASKEL_EXPORT void MoveFillsBeforeBoundaries(TpLayer& layer);
