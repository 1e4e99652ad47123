#pragma once
// A region filled with one continuous spiral per chain of nested boundary passes instead of separate rings.
// A boundary strategy computes the concentric passes; nested passes that lie close together are grouped
// into chains, each pass of a chain is cut open next to its neighbour, trimmed and oriented, and the passes
// are linked into one profile. The cut points are kept so that the next layer's spiral can place its cuts
// away from them. Instructions and cloning are the deriving classes' part.
#include "Baskel/Features/StartStopOverlapAdjustable.h"
#include "Baskel/Strategies/BoundaryToolpath.h"
#include "Baskel/Strategies/SeamAvoidanceLayerData.h"
#include "Baskel/Strategies/SpiralToolpathParams.h"
#include "Baskel/Strategies/Toolpath.h"
#include "Tivu/TivuClipperFunctions.h"

#include <tsl/hopscotch_set.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

class BASKEL_EXPORT SpiralToolpath : public Toolpath, public StartStopOverlapAdjustable
{
public:
    using PointPair = std::pair<VectorEnt, VectorEnt>;
    using PointPairs = std::vector<PointPair>;
    using Chain = std::vector<std::shared_ptr<PathNode>>;
    using Chains = std::vector<Chain>;
    // (score, the node's chain, every other chain of its subtree).
    using ChainResult = std::tuple<double, Chain, Chains>;

    // Taken from the exact bit patterns of the coordinates, while pairs compare equal within 1e-5: a pair
    // that differs from a stored one only in its last bits is as a rule not found.
    struct BASKEL_EXPORT pair_hash
    {
        size_t operator()(PointPair const& pair) const;
    };
    // The point pairs already offered as cut points; only membership is ever asked.
    using TriedPairs =
        tsl::hopscotch_set<PointPair, pair_hash, std::equal_to<PointPair>, std::allocator<PointPair>, 62,
                           false, tsl::hh::power_of_two_growth_policy<2>>;

    struct PassRecord
    {
        VectorEnt m_start;
        std::shared_ptr<Profile> m_pass;
        double m_length = 0.0;
    };

    // smallTolerance is accepted for the deriving classes and not read here.
    SpiralToolpath(std::shared_ptr<BoundaryToolpath> boundary, SpiralToolpathParams const& params,
                   ToolpathType type, double chordTolerance, double smallTolerance, bool offsetRegion,
                   double seamAvoidanceOffset, bool reverseSpiralOrder, bool reversePassDirection,
                   double regionOffset);
    SpiralToolpath(SpiralToolpath const&) = default;
    ~SpiralToolpath() override;

    // Replaces the toolpath geometry by the spirals of the planar region.
    void MakeBeadPaths(SeedGeometry const& seed) override;

    void SetPreviousStartPoints(PointPairs const& pairs);
    void SetPreviousOuterPoints(std::vector<VectorEnt> const& points);
    PointPairs GetCurrentStartPoints() const { return m_currentStartPoints; }
    std::vector<VectorEnt> GetCurrentOuterPoints() const { return m_currentOuterPoints; }
    std::vector<PassRecord> const& GetPassRecords() const { return m_passRecords; }

    // Divides entities longer than two bead widths into pieces of about 1.25 bead steps; with no step between
    // neighbouring beads nothing is divided.
    void BreakDownLines(ProfileList* passes);

    // Pass chains of the nesting tree of the passes.
    ChainResult GetSpiralPaths(std::shared_ptr<PathNode> node) const;
    Chains GetSpiralPaths(PathTree tree) const;
    void SortForInsideness(std::vector<ProfileList>&) {}

    // Cutting and linking of a run of nested closed passes (index 0 innermost).
    // Prepares the run in place and returns nothing, or leaves it and returns the parts to try separately.
    std::vector<ProfileList> TrimProfilesForSpiral(ProfileList& run, bool insideOut, bool sameDirection,
                                                   ProfileDirection direction);
    Profile LinkProfilesForSpiral(ProfileList const& run);
    static bool DirectionChanges(ProfileList const& run, int64_t& i, int64_t& j);
    static ProfileList SplitProfileList(ProfileList const& run, int64_t first, int64_t last);
    void SetUpSinglePassSpiral(ProfileList& run, PointPairs const& previousPairs);
    void AdjustZHeights(PointPairs& pairs, std::vector<VectorEnt>& points);

    // Start-point search.
    VectorEnt ClosestPoint(TriedPairs const& tried, Profile const& pass, VectorEnt const& from,
                           int64_t& entityIndex, double& distanceSquared) const;
    void FindClosestPoints(TriedPairs const& tried, Profile const& a, Profile const& b, VectorEnt& onA,
                           VectorEnt& onB, double offset);
    void FindOtherClosestPoints(TriedPairs const& tried, PointPairs const& previousPairs, Profile const& a,
                                Profile const& b, VectorEnt& onA, VectorEnt& onB, double offset) const;
    // Keeps the stretches of the pass at least the chord tolerance plus offset from every point, halving
    // offset while nothing would be left, down to twice the bead width; false when even that leaves nothing.
    bool OtherStartPointsPossible(std::vector<VectorEnt> const& points, Profile& pass, double& offset);
    double GetPassOffsetDistance(Profile pass, std::vector<VectorEnt> const& points);

protected:
    double Step() const;
    double LinkLimitSquared() const;

    double m_seamAvoidanceOffset;
    SpiralToolpathParams const* m_spiralParams;
    std::shared_ptr<BoundaryToolpath> m_boundaryToolpath;
    double m_chordTolerance;
    double m_zHeight = 0.0;
    bool m_offsetRegion;
    double m_regionOffset;
    bool m_reverseSpiralOrder;
    bool m_reversePassDirection;
    PointPairs m_previousStartPoints;
    std::vector<VectorEnt> m_previousOuterPoints;
    PointPairs m_currentStartPoints;
    std::vector<VectorEnt> m_currentOuterPoints;
    std::vector<PassRecord> m_passRecords;
};

// The nearest pair of points between two profiles, measured from the entity start points of each against
// the other; indices -1 and the largest double when either has no entity.
BASKEL_EXPORT void FindNearestPointsBetween(Profile const& a, Profile const& b, int64_t& indexA,
                                            int64_t& indexB, VectorEnt& pointA, VectorEnt& pointB,
                                            double& distanceSquared);

// Every toolpath line's pass number p becomes max - p + min over the list's toolpath lines.
BASKEL_EXPORT void InvertPassNumbers(ProfileList& list);
