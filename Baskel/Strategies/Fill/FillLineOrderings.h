#pragma once
// The orderings the fill-line makers and linking strategies sort by, and the end-point match of paths. All
// are strict comparisons of one value without tolerance, used with the standard (unstable) sort.
#include "Baskel/BaskelExport.h"
#include "Tivu/ProfileEnt.h"

#include <memory>

class Profile;

// Lowest rows first, within a row (exactly equal YMin) from small to large x.
BASKEL_EXPORT bool AscendingOneWayOrder(ProfileEnt const& a, ProfileEnt const& b);
BASKEL_EXPORT bool AscendingXMinOrder(ProfileEnt const& a, ProfileEnt const& b);
BASKEL_EXPORT bool DescendingXMaxOrder(ProfileEnt const& a, ProfileEnt const& b);
// By the x of the start point, so a line that runs towards -x is placed by its larger x.
BASKEL_EXPORT bool StartXOrder(std::shared_ptr<ProfileEnt> const& a, std::shared_ptr<ProfileEnt> const& b);
// Starts within 1e-5 of each other and ends likewise (a distance within 1e-8 of 1e-5 still agrees); a path
// and its reverse do not match unless both of its ends coincide.
BASKEL_EXPORT bool SameEndPoints(std::shared_ptr<Profile> const& p, std::shared_ptr<Profile> const& q);
