#pragma once
// Passes parallel to one guide curve (a chain or a slice contour), laid on both of its sides at exactly the
// step the bead width and overlap give, each clipped to the region. The passes are ordered across the guide
// from one side to the other, optionally alternating in direction, and every pass with its clipped pieces can
// be split off as a fragment toolpath of its own.
#include "Baskel/Features/StartStopOverlapAdjustable.h"
#include "Baskel/Params/ExactOverlapEngineParams.h"
#include "Baskel/Params/ParamEnums.h"
#include "Baskel/Strategies/ExactOverlapToolpathParams.h"
#include "Baskel/Strategies/Toolpath.h"
#include "Slicer/Slice.h"

#include <cstdint>
#include <vector>

class BASKEL_EXPORT ExactOverlapToolpath : public Toolpath, public StartStopOverlapAdjustable
{
public:
    // One pass (possibly in several pieces) and whether its tool vector must be reversed.
    struct Fragment
    {
        ProfileList m_passes;
        bool m_reverseToolVector = false;
    };

    // distance is kept for the creator and not read here; sliceIndex picks the guide slice for drive type 1.
    ExactOverlapToolpath(ExactOverlapToolpathParams const& params, double distance, bool reverseDirections,
                         bool reverseSideOrder, BeadOffsetDirection beadOffsetDirection,
                         std::vector<ProfileList> const& driveProfiles, std::vector<Slice> const& driveSlices,
                         unsigned long long sliceIndex, DriveGeoType driveGeoType);
    // Everything but the fragments.
    ExactOverlapToolpath(ExactOverlapToolpath const& other);
    ~ExactOverlapToolpath() override;

    // Appends this region's passes to the fragments and rebuilds the toolpath geometry from all of them.
    void MakeBeadPaths(SeedGeometry const& seed) override;
    // Applies the start/stop overlap to the geometry and returns the section unchanged.
    std::shared_ptr<TpSection> GenerateToolpathInstructions() override;
    // A clone per fragment, holding that fragment's passes and carrying its tool-vector flag as seed flag.
    std::vector<std::shared_ptr<Toolpath>> FragmentToolpath() override;
    void UpdateToolpathGeometryForFragment(ProfileList& geometry) override;
    std::shared_ptr<Toolpath> Clone() override;

    std::vector<Fragment> const& GetFragments() const { return m_fragments; }
    double GetDistance() const { return m_distance; }

protected:
    static bool ReverseToolVectorRequired(bool a, bool b) { return a != b; }
    // Replaces the guide's single entity by its two halves.
    static void BreakLineInHalf(ProfileList& guide);
    // Whether the clipped pass runs the guide's way: decided by the last pair of entities starting together.
    bool IsIntersectionDirectionCorrect(ProfileList const& guide, ProfileList const& clipped) const;

    double m_distance;
    std::vector<ProfileList> m_driveProfiles;
    std::vector<Slice> m_driveSlices;
    bool m_reverseDirections;
    bool m_reverseSideOrder;
    BeadOffsetDirection m_beadOffsetDirection;
    std::vector<Fragment> m_fragments;
    unsigned long long m_sliceIndex;
    DriveGeoType m_driveGeoType;
    ExactOverlapToolpathParams const* m_params;
};
