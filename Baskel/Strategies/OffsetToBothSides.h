#pragma once
// Offsetting one profile, open or closed, to its left and its right side at once. An open profile gives one
// open path on each side, running in the profile's direction and trimmed where it comes within the offset of
// the profile's end points; a closed profile gives closed loops on each side, turning as the profile turns.
#include "Baskel/BaskelExport.h"
#include "Tivu/ProfileList.h"

// Empties both sides, then fills side1 with the left and side2 with the right offsets. 1 for an empty profile
// and for an offset below 1e-8 (a copy of the profile on each side), 0 for a negative offset and for an
// offset that left no outline; otherwise 1 for a closed profile and, for an open one, whether the outline of
// its band held any entity.
BASKEL_EXPORT int OffsetToBothSides(Profile const& profile, double offset, ProfileList& side1,
                                    ProfileList& side2);

// The 3-D distance between the chords of two entities (start point to end point).
BASKEL_EXPORT double SegmentDistance(ProfileEnt const& a, ProfileEnt const& b);

// (b - a) x (c - a) in XY: positive when c lies to the left of the directed line a -> b.
inline double CrossXY(VectorEnt const& a, VectorEnt const& b, VectorEnt const& c)
{
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}
