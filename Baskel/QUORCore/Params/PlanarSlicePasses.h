#pragma once
// The passes of a large-format planar-slice set, each with a bead of its own, for the steps that treat every
// bead alike: the regeneration's bead heights, and the sets of one bead width that fine jobs use.
#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"
#include "Baskel/QUORCore/QUORCoreExport.h"

#include <array>

// Boundary, boundary spiral, thin wall, fill, fill spiral and void, in that order.
QUORCORE_EXPORT std::array<ToolpathParams*, 6> PlanarSlicePasses(QUORPlanarSliceEngineParams& params);

// Every pass's bead height made the layer height (when that is above 0), as every regeneration makes it: the
// bead comments, and the part model built from them, then agree on both roads.
QUORCORE_EXPORT void MatchBeadHeightsToLayer(QUORPlanarSliceEngineParams& params);

// Every pass's bead of one width; a least bead width or least pass length above it comes down to it. A pass
// left at the large-format bead would treat a whole narrow ring as a thin wall of that bead.
QUORCORE_EXPORT void SetEveryBeadWidth(QUORPlanarSliceEngineParams& params, double width);
