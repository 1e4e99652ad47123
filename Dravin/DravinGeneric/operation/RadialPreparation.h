#pragma once
// The preparation of layers that the engines deliver outside the part's frame. A radial engine builds its
// layers unrolled (x along the axis of revolution, y the arc length round it, z the radius); a rotary
// engine's layers are adjusted in a permuted frame. Both procedures work in place.
#include "Dravin/DravinGeneric/DravinGenericExport.h"

#include <cstdint>
#include <memory>
#include <vector>

class TpLayer;
class TpMovement;

// Links the segments, cuts moves into pieces of at most 5 degrees of turn, wraps every point about the axis
// and tilts every move's radial tool vector by the taper (radians). Offset o is added to every radius.
DRAVINGENERIC_EXPORT void PrepareRadialToolpath(std::vector<std::shared_ptr<TpLayer>>& layers,
                                                double layerHeight, double radialOffset, double taper,
                                                bool innerDiameter);

// The steps of the radial preparation.
// Per section, the first segment that does not start where the previous move ended gets a rapid link move in
// front of its approaches.
DRAVINGENERIC_EXPORT void LinkRadialSegments(std::vector<std::shared_ptr<TpLayer>>& layers);
// Cuts moves that turn more than 5 degrees about the axis, and the gaps before them, into pieces.
DRAVINGENERIC_EXPORT void SplitRadialMoves(std::vector<std::shared_ptr<TpLayer>>& layers);
// Wraps a line move about the axis. Without a reference its tool and second vectors become the radial
// vector tilted by the taper; with one they follow the reference's, turned to this move's end.
DRAVINGENERIC_EXPORT void WrapRadialMove(TpMovement& move, double radialOffset, double taper,
                                         TpMovement const* reference);
// Aligns a line move that climbs or falls radially by at least half the layer height with its tool vector:
// 0 nothing moved, 1 its start, 2 its end.
DRAVINGENERIC_EXPORT int32_t AlignRadialMove(TpMovement& move, double layerHeight, bool innerDiameter);

// Maps every point and vector of the layers by (x, y, z) -> (y, z, x) into the rotary frame, or back.
DRAVINGENERIC_EXPORT void TransformRotaryFrame(std::vector<std::shared_ptr<TpLayer>>& layers, bool intoFrame);
