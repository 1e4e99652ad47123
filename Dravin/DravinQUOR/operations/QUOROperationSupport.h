#pragma once
// What the add-in's three operations share: the misc values they leave for the post processor, the build
// planes that make the first move's x the post's side value, and the engine inputs gathered alike.
#include "Dravin/DravinQUOR/DravinQUORExport.h"
#include "Slicer/Slice.h"
#include "Tivu/ProfileList.h"
#include "Tivu/VectorEnt.h"

#include <vector>

class BeadParams;
class MCAMOp;
class QUORSeamGuidableParams;
class SeamAvoidableParams;
class ToolpathEngineParams;

// True when the plane equals, element by element and exactly, one of the two side build planes: rows
// (0, -1, 0), (0, 0, 1), (-1, 0, 0); or (0, -1, 0), (c, 0, s), (-c, 0, s) with c and s the cosine and sine
// of a quarter pi as computed at run time (they differ in their last bit). Any NaN fails.
DRAVINQUOR_EXPORT bool IsFixedSideBuildPlane(VectorEnt::Matrix3 const& plane);

// Misc integer 6 = 3, misc real 4 = the start's x on a side build plane (else the layer height), misc real 5 =
// the initial Z, misc integers 4 and 5 = the first layer's number and the layer count; then the operation is
// saved.
DRAVINQUOR_EXPORT void StoreQUORMiscValues(MCAMOp& op, VectorEnt const& start, int firstLayer, int layerCount,
                                           double layerHeight, double initialZ);

// Every profile of every list, in order, shared rather than copied.
ProfileList GatherStartPoints(std::vector<ProfileList> const& lists);

// Zero-length entities out of every contour of every slice: 0.025 on metric settings, else 0.001.
void FilterZeroLengthContours(std::vector<Slice>& slices, bool metric, bool keepClosed);

// The heights of the first and last slice; both 0 without slices.
struct SliceHeights
{
    double first = 0.0;
    double last = 0.0;
};
SliceHeights FirstAndLastHeights(std::vector<Slice> const& slices);

// What the pull-back suppression volumes were built with, kept by the operation that built its engine.
struct SuppressionSettings
{
    double chordTol = 0.0;
    int raftLayers = 0;
    int topLayers = 0;
    double layerHeight = 0.0;
    double firstZ = 0.0;
    double lastZ = 0.0;
};

// The outline kinds' reconciliation: clearance relative, approach from the clearance, the seam offset from
// the seam guides, and the outline bead's height from a layer height above 0.
void ShareOutlineSettings(ToolpathEngineParams& params, SeamAvoidableParams& seams,
                          QUORSeamGuidableParams const& guides, BeadParams& outlineBead);
