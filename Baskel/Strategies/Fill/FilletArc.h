#pragma once
// The arc of a given radius tangent to two lines, replacing the corner between them.
#include "Baskel/BaskelExport.h"
#include "Tivu/ArcEnt.h"
#include "Tivu/LineEnt.h"

// Each flag says which end of its line lies at the corner (true: the end point). On success the arc runs from
// first to second and the corner ends of both lines sit on its ends. On failure fillet is untouched and both
// lines keep their points, except that the corner end of first may have been snapped (by less than 1e-5) onto
// the touching end of second before the failure was found.
BASKEL_EXPORT bool MakeFilletArc(ArcEnt& fillet, LineEnt& first, LineEnt& second, double radius,
                                 bool firstJoinsAtEnd, bool secondJoinsAtEnd);
