#pragma once
// The three-axis dialog's two views of a fixed tool vector: rotation angles in degrees (A about X or B about
// Y, then C about Z, both from the vertical) and the vector they give.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Tivu/VectorEnt.h"

struct RotAngles
{
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
};

// (0, 0, 1) turned about Y by B (useB) or about X by A, then about Z by C.
DRAVINGENERIC_EXPORT VectorEnt ToolVectorFromRotAngles(RotAngles const& angles, bool useB);
// The angles of a vector, each in [0, 360) and snapped to the quarter turns; the inactive tilt angle is 0. A
// vertical vector gives tilt 0 (up) or 180 (down) and C 0. They need not be the angles typed: A 30 reads back as
// A 330, C 180, the same vector.
DRAVINGENERIC_EXPORT RotAngles RotAnglesFromToolVector(VectorEnt const& v, bool useB);
