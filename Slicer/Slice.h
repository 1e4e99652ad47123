#pragma once
// One finished layer of the mesh slicer, and the values of the slicer's interface.
#include "Slicer/Region.h"
#include "Slicer/SlicerExport.h"
#include "Tivu/ProfileList.h"
#include "Tivu/VectorEnt.h"

#include <cstdint>

// The role of the geometry handed to the slicer; the slicer keeps it and does not act on it.
enum GeometryPurpose : int32_t
{
    GeometryPurposePart = 0,
    GeometryPurposeSupport = 1,
    GeometryPurposeContainmentBoundary = 2,
    GeometryPurposeContainment = 6,
};

// Where a failed slice looks for a replacement.
enum MergeDirection : int32_t
{
    MergeFromAbove = 0,
    MergeFromBelow = 1,
    MergeFromBoth = 2,
};

// Which slices the debug pictures show.
enum ContoursToSave : int32_t
{
    SaveAllContours = 0,
    SaveGoodContours = 1,
    SaveBadContours = 2,
};

class SLICER_EXPORT Slice
{
public:
    Slice();
    Slice(Slice const&);
    Slice& operator=(Slice const&);
    Slice(Slice&&) noexcept;
    Slice& operator=(Slice&&) noexcept;
    ~Slice();

    // A deep copy: every contour with an entity rebuilt as a new profile of clones of its entities (new
    // profile attributes, so nothing is dropped for length); contours without entities are left out.
    Slice Clone() const;

    // -1 from the slicer; the caller numbers the layers.
    int64_t m_layerIndex = -1;
    double m_z = 0.0;
    // The identity and zero from the slicer; the caller sets its build plane.
    VectorEnt::Matrix3 m_plane;
    VectorEnt m_origin;
    // Always zero from the slicer.
    Region m_region;
    // Closed when solids are sliced; stitched but possibly open when surfaces are sliced.
    ProfileList m_profiles;
    // Stitching did not close the open contours; the layer keeps its closed ones.
    bool m_failed = false;
    // Closed contours left out of a solid layer as enclosing too little for the bead: the largest area among
    // them (0: none), and the area a contour must pass to be kept.
    double m_areaLeftOut = 0.0;
    double m_areaKept = 0.0;
};

// The engines' name for the deep copy.
inline Slice CloneSlice(Slice const& slice)
{
    return slice.Clone();
}
