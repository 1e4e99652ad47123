#pragma once
// The host side of a large-format planar-slice operation run from the command line: its parameters, the
// slicing of the imported part, the engine run and the totals of the result.
#include "Baskel/Engines/BareSections.h"
#include "Baskel/QUORCore/Params/PlanarSlicePasses.h"
#include "Baskel/QUORCore/Params/PlanarSliceWork.h"
#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"
#include "Slicer/FacetSource.h"
#include "Slicer/STLFacet.h"
#include "Slicer/Slice.h"
#include "Slicer/SlicingNotes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TpLayer;
class TpLayerConsumer;
using HostLayerList = std::vector<std::shared_ptr<TpLayer>>;

// The largest parameter document read: a set's document is some tens of kilobytes.
inline constexpr std::uintmax_t CamHostMaxParameterFileBytes = 16 * 1024 * 1024;

// Reads the first QUORPlanarSliceEngineParams element of the file through the set's own import; false with a
// message when the file cannot be read (not a regular file, larger than CamHostMaxParameterFileBytes), is
// not well-formed XML (naming the line and column of the fault),
// holds no such element, or holds values the import refuses (naming each attribute and its value). Each
// attribute or child element of the set's elements that no reader takes (a misspelt name, whose value is not
// used) is added to `warnings` (when given), naming the file, the name and its line; they fail nothing.
bool LoadPlanarSliceParams(std::wstring const& path, QUORPlanarSliceEngineParams& params, std::wstring& error,
                           std::vector<std::wstring>* warnings = nullptr);
// The values slicing and generation cannot work with (the import takes any number it can read).
bool CheckPlanarSliceParams(QUORPlanarSliceEngineParams const& params, std::wstring& error);

// Beads side by side across the widest layer of a part.
inline constexpr double MaxBeadsAcross = PlanarSliceMaxBeadsAcross;

// Whether the slicing and the engine's passes stay within their limits on this part: the layer count and
// the slicing's memory (Slicer/SlicingLimits.h), and the beads laid side by side across the part. False with
// a message naming the extent, the height or bead width and the count.
bool CheckSlicingWork(std::vector<STLFacet> const& facets, QUORPlanarSliceEngineParams const& params,
                      std::wstring& error);
bool CheckSlicingWork(FacetSource const& facets, QUORPlanarSliceEngineParams const& params,
                      std::wstring& error);

// Slices the facets as the planar-slice operation slices its part: at the layer height, in the build plane
// and origin, with the slicing settings of the parameters. Each slice carries its index, the build plane and
// the origin. Empty when the model gives no layer, or when the toolpath library's cancel flag was set: the
// slicing polls it between its steps.
// With notes, what the slicing mended or could not, and why it gave no layer, go there (Slicer::Notes).
std::vector<Slice> SlicePart(std::vector<STLFacet> const& facets, QUORPlanarSliceEngineParams const& params,
                             SlicingNotes* notes = nullptr);
// The same with the facets handed over: the slicer works on them without a copy; they are left empty.
std::vector<Slice> SlicePart(std::vector<STLFacet>&& facets, QUORPlanarSliceEngineParams const& params,
                             SlicingNotes* notes = nullptr);
// The same with the facets read from the source as the slicing needs them (Slicer::sliceModel from a
// source): the same slices, no facet held.
std::vector<Slice> SlicePart(FacetSource const& facets, QUORPlanarSliceEngineParams const& params,
                             SlicingNotes* notes = nullptr);

// The large-format planar-slice engine on the part's slices, with no containment, drive chains, seam guides,
// start points, pull-back suppression or exclusion geometry. False with a message when the engine made no
// toolpath; a cancelled run answers false with an empty message. With bare, the layers and regions of a
// made toolpath that laid no bead go there.
bool RunLargeFormatEngine(QUORPlanarSliceEngineParams& params, std::vector<Slice> const& slices,
                          int operationId, HostLayerList& layers, std::wstring& error,
                          BareSectionNotes* bare = nullptr);
// The same with each layer handed to the consumer as it is finished (TpLayerConsumer), so that the consumer
// can write it and let it go. A consumer that failed ends the run as a cancel does: false with an empty
// message.
bool RunLargeFormatEngine(QUORPlanarSliceEngineParams& params, std::vector<Slice> const& slices,
                          int operationId, TpLayerConsumer& consumer, std::wstring& error,
                          BareSectionNotes* bare = nullptr);

struct ToolpathTotals
{
    std::size_t layers = 0;
    std::size_t sections = 0;
    std::size_t segments = 0;
    // Of the contour moves, as the layer reports sum it.
    double beadLength = 0.0;
    // All moves at the travel speeds of their segments, in seconds.
    double seconds = 0.0;
};
ToolpathTotals SumToolpath(HostLayerList const& layers);
// One layer's share of the totals; the shares are added in layer order. The bead length is the one the
// layer's metric report gives, where the caller has it.
ToolpathTotals LayerTotals(TpLayer& layer);
ToolpathTotals LayerTotals(TpLayer& layer, double beadLength);
void AddTotals(ToolpathTotals& totals, ToolpathTotals const& share);
