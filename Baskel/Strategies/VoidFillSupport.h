#pragma once
// Helpers shared by the void fill's source files. Internal to the library.
#include "Tivu/IntersectionPoint.h"
#include "Tivu/LineEnt.h"
#include "Tivu/ProfileList.h"

namespace voidfill
{
// The distinct crossings of the line with every profile of the list, parameters along the line in m_param2.
IntersectionPointList BoundaryCrossings(ProfileList const& boundary, LineEnt const& line);
} // namespace voidfill
