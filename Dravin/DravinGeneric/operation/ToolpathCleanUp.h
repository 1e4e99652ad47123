#pragma once
// The clean-up of a generated toolpath before it is written: the operation's DeleteEmptyToolpaths and
// CheckAndResolve3DMoves forward to these.
#include "Dravin/DravinGeneric/DravinGenericExport.h"

#include <memory>
#include <vector>

class TpLayer;

// Removes the segments without deposition moves (their approaches, leads and retract do not count), then
// the sections and layers left without any; the order of what stays is kept.
DRAVINGENERIC_EXPORT void DeleteEmptyToolpaths(std::vector<std::shared_ptr<TpLayer>>& layers);
// The same in one layer; false when the layer is left without sections and goes.
DRAVINGENERIC_EXPORT bool DeleteEmptyToolpaths(TpLayer& layer);

// Replaces each straight approach or deposition move that travels in Z and in the plane at once, and not
// along its tool axis, by a vertical and a horizontal move: vertical first when rising, horizontal first when
// falling. The first piece takes the move's pre-instructions, the second its post-instructions.
DRAVINGENERIC_EXPORT void CheckAndResolve3DMoves(std::vector<std::shared_ptr<TpLayer>>& layers);
