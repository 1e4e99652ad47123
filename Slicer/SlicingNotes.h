#pragma once
// What a planar slicing had to mend, or could not, told to whoever runs it: the layers whose slice did not
// close and what became of them, the gaps its contouring closed beyond the small ones every slice closes,
// and why a slicing gave no layer at all. Both roads show the same lines, so that no layer is lost, and no
// part refused, without a word.
#include "Slicer/SlicerExport.h"

#include <cstddef>
#include <string>
#include <vector>

struct SLICER_EXPORT SlicingNotes
{
    // The slices planned (0 when none was).
    std::size_t slices = 0;
    // Heights of the layers whose slice did not close, taken from a slice just above or below that did.
    std::vector<double> takenFromNeighbour;
    // Heights of the layers whose plane holds a flat face of the part: the slice there meets the face's
    // outline from both of its sides, so the layer is cut just beside the plane (not among those above).
    std::vector<double> besideFace;
    // Heights of the layers whose slice did not close, nor did any near it: built from the contours that
    // closed or could be stitched; of these, the layers that kept nothing. Both ascending.
    std::vector<double> builtOpen;
    std::vector<double> lost;
    // Open ends joined within the closing distance, beyond the gap closing of every slice, and the widest.
    std::size_t gapsClosed = 0;
    double widestGap = 0.0;
    // Nodes where the outlines of touching bodies met and were parted.
    std::size_t junctionsParted = 0;
    // No slice was planned: whether the planes were to run through the whole model (not limits, nor one
    // plane), the model's lowest and highest points and the first slicing plane, in the build frame.
    bool noSlice = false;
    bool wholeModel = false;
    double modelBottom = 0.0;
    double modelTop = 0.0;
    double firstPlane = 0.0;

    // Every slice planned gave a layer that kept nothing.
    bool AllLost() const { return slices > 0 && lost.size() >= slices; }
};

// The lines a road shows for the notes, each starting "Slicing: ": the layers taken from a neighbour, those
// cut beside a face in their plane, those that did not close (and those of them lost) with their heights,
// the gaps closed. None when nothing was
// mended. Lengths in the unit given (" mm", " in").
SLICER_EXPORT std::vector<std::wstring> SlicingNoteLines(SlicingNotes const& notes, std::wstring const& unit);

// The notes in one line for a run's summary: "Slicing: 2 of 20 layers lost, 3 layers taken from a slice near
// them, 120 gaps closed"; empty when nothing was mended.
SLICER_EXPORT std::wstring SlicingNoteSummary(SlicingNotes const& notes);

// Why the slicing gave no layer, where the notes tell: "the model is 1.8000 mm tall, and its first layer lies
// half a layer (2.5400 mm) above its base", "none of its 20 slices closed (...)". Empty where they do not
// (an empty model, limits outside it).
SLICER_EXPORT std::wstring NoLayerCause(SlicingNotes const& notes, std::wstring const& unit);

// "the model gives no layer at layer height 5.0800 mm", and the cause where the notes tell it, else "(an
// empty or open model, or limits outside it)".
SLICER_EXPORT std::wstring NoLayerText(SlicingNotes const& notes, double layerHeight,
                                       std::wstring const& unit);
