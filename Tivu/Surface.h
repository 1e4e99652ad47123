#pragma once
// One planar region of a layer: an outer boundary and the holes inside it, and the regrouping of unordered
// closed profiles into such regions.
#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"
#include "Tivu/TivuExport.h"

#include <cstdint>
#include <vector>

class TIVU_EXPORT Surface
{
public:
    // The outer profile first, then the holes; profiles without entities are left out.
    ProfileList AsProfileList() const;
    // 0 without an outer boundary, else the holes (empty ones counted) and the boundary.
    int64_t NumProfiles() const;
    // The parts of the region outside the other profiles, regrouped into regions. Works on copies, so the
    // region's own entities are not touched.
    std::vector<Surface> Subtract(ProfileList const& other) const;

    Profile m_outerProfile;
    std::vector<Profile> m_innerProfiles;
};

// The regions of the closed profiles of the list, optionally united first: outer boundaries clockwise, holes
// counter-clockwise, all lines at the height of the first closed profile's start. Open and degenerate
// profiles, and holes the rebuilt boundary does not wholly contain, are dropped. The input is not changed.
TIVU_EXPORT std::vector<Surface> GetSurfacesFromProfiles(ProfileList const& profiles, bool unite);
