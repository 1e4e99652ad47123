#pragma once
// Fanning spreads a change of tool vector between consecutive moves over the first of them: the move is cut
// into sub-moves whose tool vectors turn in equal steps towards the next move's.
#include "Baskel/BaskelExport.h"
#include "Baskel/Kernel/OrvexKernel.h"
#include "Baskel/Toolpath/TpMovement.h"

#include <cstdint>
#include <memory>
#include <vector>

class SurfacePoint;
class SurfacePointList;

// How rapid moves between tool positions are generated; 2 swings in the build view's XY plane, every other
// value takes the plain path.
enum class MultiAxisRapidType : int32_t
{
    standard = 0,
    rotary = 2,
};

namespace OrvexKernel
{
// The pieces of move whose tool vectors turn towards target; empty when nothing needs fanning. The move
// itself is not changed.
BASKEL_EXPORT std::vector<std::shared_ptr<TpMovement>>
GenerateLinearFanningMoves(std::shared_ptr<TpMovement> move, VectorEnt const& target, double maxAngleStep,
                           double minLength);

// Rewrites moves with every move fanned towards its successor; each move's pre-instructions go to the first
// piece made from it and its post-instructions to the last.
BASKEL_EXPORT void AddFanningMoves(double maxAngleStep, double minLength,
                                   std::vector<std::shared_ptr<TpMovement>>& moves);

// The intermediate tool positions between two surface points (see PathGenerator), each a copy of from with
// its position and tool vector replaced; out is emptied first. False when there are none.
BASKEL_EXPORT bool ComputeFanningMoves(SurfacePoint const& from, SurfacePoint const& to, double angularStep,
                                       Matrix3 const& view, MultiAxisRapidType type, bool preferLinear,
                                       bool metric, SurfacePointList& out);
} // namespace OrvexKernel
