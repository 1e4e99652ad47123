#pragma once
// The enumerations that parameter documents carry as words (IXMLSavable writes and reads the words).
#include <cstdint>

// Which contours of a layer get boundary passes.
enum class InnerOuterBoundaryType : int32_t
{
    neither = 0,
    both = 1,
    inner = 2,
    outer = 3,
};

enum class BoundaryFillOrderType : int32_t
{
    boundaryFirst = 0,
    fillFirst = 1,
};

// How stock is put on top of the part: by expanding each layer, by adding layers, or both.
enum class StockOnTopOption : int32_t
{
    expandLayersAddLayers = 0,
    expandLayers = 1,
    addLayers = 2,
};

// Which segments get a retract.
enum class RetractRule : int32_t
{
    off = 0,        // only the last segment of the whole toolpath
    perSlice = 1,   // the last segment of each layer
    perSection = 2, // the last segment of each section
    perRapid = 3,   // every segment
};

enum class BeadShape : int32_t
{
    oval = 0,
    obround = 1,
    rectangular = 2,
};

// The orientation of a machine's rotary axis in the build frame, values 0 to 5.
enum class RotaryAxisType : int32_t
{
    axis0 = 0,
    axis1 = 1,
    axis2 = 2,
    axis3 = 3,
    axis4 = 4,
    axis5 = 5,
};

// Side of a chain on which outline passes lie.
enum class ToolComp : int32_t
{
    off = 0,
    left = 1,
    right = 2,
};

// Whether a first-pass offset is measured to the bead's centre line or to its edge.
enum class OffsetReference : int32_t
{
    center = 0,
    edge = 1,
};

// The side to which an exact-overlap toolpath shifts its guide by a quarter of the pass step.
enum class BeadOffsetDirection : int32_t
{
    none = 0,
    left = 1,
    right = 2,
};
