#pragma once
// The build plane of merged large-format operations, as far as it changes how the NCI of a level is
// rewritten: which side a section's first move is approached from. Every value other than none also sets
// the layer count of the host's layer-count records; values outside the list approach from nowhere.
#include <cstdint>

enum class QUORPlaneType : int32_t
{
    none = 0,
    // Down along Z from the operation's first move.
    approachAlongZ = 1,
    // Along X from the operation's first move at lower X.
    approachAlongXFromLow = 2,
    // Along X from the operation's first move at higher X.
    approachAlongXFromHigh = 3,
};
