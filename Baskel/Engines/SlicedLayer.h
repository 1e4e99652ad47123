#pragma once
// The engines' record of one clipped slice: its regions (each an outer profile followed by its holes) with
// the plane, origin and height of the slice. Copies share the profiles; Clone is the deep copy that extra
// top layers are moved from.
#include "Baskel/BaskelExport.h"
#include "Tivu/ProfileList.h"
#include "Tivu/VectorEnt.h"

#include <functional>
#include <vector>

class BASKEL_EXPORT SlicedLayer
{
public:
    using Matrix3 = VectorEnt::Matrix3;

    // Profiles rebuilt from clones of their entities; empty profiles, empty lists and zero-length entities
    // are left out, and the new profiles take default attributes.
    SlicedLayer Clone() const;
    // A Clone moved up or down to `height` (left where it is within 2e-5).
    SlicedLayer CloneAt(double height) const;

    std::vector<ProfileList> m_regions;
    // All zeros until a slice's plane is copied in.
    Matrix3 m_plane;
    VectorEnt m_origin;
    double m_height = 0.0;
};

// The extra top layers: count deep copies of the last layer made, a layer height apart above it, each handed
// to make. A cancel is not asked for between them: the engines answer it once the copies are made.
BASKEL_EXPORT void MakeTopLayerCopies(SlicedLayer const& last, int count, double layerHeight,
                                      std::function<void(SlicedLayer&)> const& make);
