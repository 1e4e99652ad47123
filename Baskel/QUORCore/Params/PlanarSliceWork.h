#pragma once
// The work a large-format planar slice would take on a part, judged before it starts; both the command line
// and the add-in refuse it with these words. The outline and the surface outline are held to the same limits
// in the same words.
#include "Baskel/QUORCore/Params/QUOROutlineEngineParams.h"
#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"
#include "Baskel/QUORCore/Params/QUORSurfaceOutlineEngineParams.h"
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

// Why the slicing (its layer count and memory, Slicer/SlicingLimits.h), the top and raft layers added to its
// layers, the beads laid side by side across the part at the narrower of the boundary and fill bead widths,
// or an offset, stitching gap or extension past what the polygon clipping holds are beyond their limits:
// "too much work: ..." naming the extent, the height or bead width and the count. Empty within them.
QUORCORE_EXPORT std::wstring PlanarSliceWorkRefusal(std::vector<STLFacet> const& facets,
                                                    QUORPlanarSliceEngineParams const& params);
// The same for facets read where they are held.
QUORCORE_EXPORT std::wstring PlanarSliceWorkRefusal(FacetSource const& facets,
                                                    QUORPlanarSliceEngineParams const& params);

// Why beads of the width laid side by side across a part of the width are more than
// PlanarSliceMaxBeadsAcross: "too much work: a model ... wide with beads ... wide lays ... beads side by
// side; at most 100000 are laid". Empty within the limit.
QUORCORE_EXPORT std::wstring BeadsAcrossRefusal(double width, double bead, bool metric);

// The outline's work over chains of the extent (the largest of their entities' extents): its layers (the
// count the set gives, with its top and raft layers), its passes along each chain and its beads across the
// chains, in the planar slice's words. Empty within the limits.
QUORCORE_EXPORT std::wstring OutlineWorkRefusal(double chainsExtent, QUOROutlineEngineParams const& params);

// The surface outline's slicing of the surfaces (with its top and raft layers) and its beads across them, as
// the planar slice judges its part. Empty within the limits.
QUORCORE_EXPORT std::wstring SurfaceOutlineWorkRefusal(FacetSource const& facets,
                                                       QUORSurfaceOutlineEngineParams const& params);
