#pragma once
// The most work a planar slicing is allowed to take on. A huge part, or a tiny layer height, would otherwise
// make the slicer plan billions of slices and run out of memory; the estimate is made before any slice
// exists, from the facets' heights alone.
#include "Slicer/FacetSource.h"
#include "Slicer/STLFacet.h"
#include "Slicer/SlicerExport.h"
#include "Tivu/VectorEnt.h"

#include <atomic>
#include <string>
#include <vector>

namespace slicinglimits
{
// Slices of one slicing.
inline constexpr double maxLayers = 100'000;
// Memory the slices, their facet references and the contours and layers built from them may take.
inline constexpr double maxBytes = 4.0 * 1024 * 1024 * 1024;
// What one slice and one crossing of a facet with a slice cost at most: a crossing holds a facet reference,
// a contour point and an entity of the layer's profiles, and passes through the contour graph; a sliced
// sphere took 120 to 220 bytes a crossing (the sanitizers' padding included).
inline constexpr double bytesPerLayer = 4096;
inline constexpr double bytesPerCrossing = 400;
} // namespace slicinglimits

// The size of a uniform slicing: the heights it covers, its slice count, the crossings of facets with slices
// and the memory they take; for a whole model also its width, the larger of its extents across the layers.
// Counts are doubles, so that absurd ones stay countable.
struct SLICER_EXPORT SlicingEstimate
{
    double extent = 0.0;
    double width = 0.0;
    double layerHeight = 0.0;
    double layers = 0.0;
    double crossings = 0.0;
    double bytes = 0.0;

    bool WithinLimits() const;
    // Why the estimate is beyond the limits, naming the extent, the height and the count; empty within them.
    std::wstring Refusal(std::wstring const& unit) const;
};

// Slices from zStart to zEnd, step apart, over facets already in slice coordinates.
SLICER_EXPORT SlicingEstimate EstimateUniformSlicing(std::vector<STLFacet> const& facets, double zStart,
                                                     double zEnd, double step);
// The same over a source read run by run on every processor (its counts the same in any order); false when
// a run could not be read or the cancel flag (when given) was set.
SLICER_EXPORT bool EstimateUniformSlicing(FacetSource const& facets, double zStart, double zEnd, double step,
                                          std::atomic<bool> const* cancel, SlicingEstimate& estimate);
// The slicing of the whole model in the build plane and origin at the layer height, as a planar slicer
// with the default limits makes it: slices from half a layer above the model's lowest point.
SLICER_EXPORT SlicingEstimate EstimatePlanarSlicing(std::vector<STLFacet> const& facets,
                                                    VectorEnt::Matrix3 const& plane, VectorEnt const& origin,
                                                    double layerHeight);
// The same over a source, read run by run on every processor (its minima, maxima and counts the same in any
// order).
SLICER_EXPORT SlicingEstimate EstimatePlanarSlicing(FacetSource const& facets,
                                                    VectorEnt::Matrix3 const& plane, VectorEnt const& origin,
                                                    double layerHeight);
