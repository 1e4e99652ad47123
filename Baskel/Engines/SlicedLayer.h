#pragma once
// The engines' record of one clipped slice: its regions (each an outer profile followed by its holes) with
// the plane, origin and height of the slice. Copies share the profiles; Clone is the deep copy that extra
// top layers are moved from.
#include "Baskel/BaskelExport.h"
#include "Tivu/ProfileList.h"
#include "Tivu/VectorEnt.h"

#include <vector>

class BASKEL_EXPORT SlicedLayer
{
public:
    using Matrix3 = VectorEnt::Matrix3;

    // Profiles rebuilt from clones of their entities; empty profiles, empty lists and zero-length entities
    // are left out, and the new profiles take default attributes.
    SlicedLayer Clone() const;

    std::vector<ProfileList> m_regions;
    // All zeros until a slice's plane is copied in.
    Matrix3 m_plane;
    VectorEnt m_origin;
    double m_height = 0.0;
};
