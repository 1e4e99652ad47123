#pragma once
// Whether a closed bead path starts at or near a corner, where its bead deposits poorly.
#include "Baskel/BaskelExport.h"

class Profile;

namespace CornerStartDetectable
{
// Walks distance forward from the start and backward from the end of the closed profile (its start point is
// the candidate) and answers whether the path turns by more than 15 degrees in all within that reach. The
// closing corner counts only when it turns the positive way; turning is measured in the XY plane, by the
// chords of the entities. Open profiles and profiles of fewer than three entities answer false.
BASKEL_EXPORT bool DetectCornerNearStart(Profile const& profile, double distance);
} // namespace CornerStartDetectable
