#pragma once
// The corner-start pass of the large-format outline-pass engines, over the outline toolpaths they keep per
// layer: closed passes start on a long straight run, on the seam of the layer below where it still fits.
#include "Baskel/Engines/LayerToolpaths.h"
#include "Baskel/QUORCore/QUORCoreExport.h"

#include <memory>
#include <vector>

class OutlineToolpath;

// Toolpaths without geometry are passed over; tol is the seam tolerance of the unit system.
QUORCORE_EXPORT void
AvoidCornerStartsInLayers(std::vector<LayerToolpaths<std::shared_ptr<OutlineToolpath>>> const& toolpaths,
                          double seamAvoidanceOffset, bool metric, double tol);
