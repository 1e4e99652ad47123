#pragma once
// A line turned a quarter turn about its midpoint in the XY plane.
#include "Baskel/BaskelExport.h"
#include "Tivu/LineEnt.h"

// Left turns counter-clockwise; the result keeps the line's length, midpoint, z values, level and colour.
BASKEL_EXPORT LineEnt MakePerpendicularLine(LineEnt const& line, bool left);
