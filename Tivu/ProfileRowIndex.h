#pragma once
// The lines of each profile of a list by bands of y, so that many lines are met with the list as
// Profile::Intersect meets them, one profile at a time, while only the profile lines whose y extents come
// near each line are intersected: what the fill asks of its rows and bridges against a region's boundaries.
#include "Tivu/IntersectionPoint.h"
#include "Tivu/ProfileList.h"
#include "Tivu/TivuExport.h"

#include <cstdint>
#include <vector>

class TIVU_EXPORT ProfileRowIndex
{
public:
    ProfileRowIndex() = default;
    // Takes the profiles' entities as they are now: the list must neither change nor go while the index is
    // read.
    explicit ProfileRowIndex(ProfileList const& list);

    std::size_t Size() const { return m_profiles.size(); }
    // What list[profile]->Intersect(ent, result, keepDuplicates) finds, in its order and with its entity
    // indices; result is cleared first. One thread at a time.
    void Intersect(std::size_t profile, ProfileEnt const& ent, IntersectionPointList& result,
                   bool keepDuplicates) const;

private:
    struct Band
    {
        uint32_t first = 0; // m_entries[first, first + count)
        uint32_t count = 0;
    };
    struct LineBox
    {
        double xlo = 0.0, xhi = 0.0, ylo = 0.0, yhi = 0.0;
        // Whether the entity is a line with finite points, as those in the bands are.
        bool line = false;
    };
    struct Indexed
    {
        Profile const* profile = nullptr;
        VectorEnt low, high;
        // The profile's entities, lines with finite points first placed in the bands, the others (arcs,
        // points that are not finite) met by every line; entity indices as Profile::Intersect counts them.
        std::vector<ProfileEnt const*> entities;
        // The XY box of each line in the bands, for passing over the lines of a band that lie apart from the
        // query line without a call (the same test IntersectProfileEntity makes first).
        std::vector<LineBox> boxes;
        std::vector<uint32_t> everywhere;
        double y0 = 0.0, bandHeight = 0.0;
        uint32_t bandCount = 0, bandOffset = 0;
    };

    uint32_t BandOf(Indexed const& indexed, double y) const;

    std::vector<Indexed> m_profiles;
    std::vector<Band> m_bands;
    std::vector<uint32_t> m_entries;
    mutable std::vector<uint32_t> m_candidates;
};
