#pragma once
// The work a large-format planar slice would take on a part, judged before it starts; both the command line
// and the add-in refuse it with these words.
#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"
#include "Baskel/QUORCore/QUORCoreExport.h"
#include "Slicer/FacetSource.h"
#include "Slicer/STLFacet.h"

#include <string>
#include <vector>

// The values slicing and generation cannot work with (the import takes any number it can read): "bad
// parameters: the layer height (ToolpathEngineParams layerHeight) must be a positive number, not -1". Empty
// for usable ones.
QUORCORE_EXPORT std::wstring PlanarSliceParamsRefusal(QUORPlanarSliceEngineParams const& params);

// Beads side by side across the widest layer of a part.
inline constexpr double PlanarSliceMaxBeadsAcross = 100'000;

// Why the slicing (its layer count and memory, Slicer/SlicingLimits.h) or the beads laid side by side across
// the part at the narrower of the boundary and fill bead widths are beyond their limits: "too much work: ..."
// naming the extent, the height or bead width and the count. Empty within them.
QUORCORE_EXPORT std::wstring PlanarSliceWorkRefusal(std::vector<STLFacet> const& facets,
                                                    QUORPlanarSliceEngineParams const& params);
// The same for facets read where they are held.
QUORCORE_EXPORT std::wstring PlanarSliceWorkRefusal(FacetSource const& facets,
                                                    QUORPlanarSliceEngineParams const& params);
