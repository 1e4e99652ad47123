#pragma once
// Bridges that follow the region's contours: the bridge leaves the current row where it meets a contour,
// walks along the contour's vertices and enters the next row where that row meets the same contour. The walk
// is taken only when it is short, stays between the rows, does not run back over the fill lines and crosses
// neither the fill already placed nor the two fill lines; otherwise a straight line is used when it rises and
// crosses no contour. Contoured bridges have no fillets.
#include "Baskel/Strategies/Fill/FillBridgingStrategy.h"

class BASKEL_EXPORT ContouredBridgingStrategy : public FillBridgingStrategy
{
public:
    // contours is held by reference and must outlive the strategy.
    ContouredBridgingStrategy(BridgeableParams const& params, ProfileList const& contours,
                              ProfileList const& previousCoverage, double beadWidth, double rowSpacing,
                              double overlapDistance, double minRowGap, double maxContourWalk,
                              double bridgeRadiusRatio, double minBridgeAngle);
    ContouredBridgingStrategy(ContouredBridgingStrategy const&) = default;

    std::shared_ptr<Profile> CreateTestBridge(Profile const& current, Profile const& next,
                                              Profile const& previousFillLine,
                                              ProfileList const& previousFill) override;

    ProfileList const& GetContoursToBridgeAlong() const { return m_contours; }

    // The shorter contour distance from the end of current to either end of next; useNextAsIs says whether
    // that is next's start. The largest double when the ends do not lie on one contour.
    double SelectBestEndPointOfNextLineForBridge(Profile const& current, Profile const& next,
                                                 bool& useNextAsIs) const;
    bool MakeBridgeContoured(std::shared_ptr<Profile>& bridge, LineEnt const& bridgeLine,
                             LineEnt const& currentLine, LineEnt const& nextLine, double maxWalk);
    bool AddLinesAlongBoundaryToEndOfBridge(std::shared_ptr<LineEnt>& segment, int64_t firstEntity,
                                            int64_t lastEntity, std::shared_ptr<Profile>& bridge,
                                            VectorEnt& point, LineEnt const& bridgeLine, bool forward,
                                            int64_t contour, LineEnt const& currentLine,
                                            LineEnt const& nextLine, VectorEnt const& exitPoint);
    // True when the bridge crosses one of the two fill lines (a reject); snaps bridge ends that meet them.
    bool CheckBridgeAgainstFillLines(std::shared_ptr<Profile>& bridge, LineEnt const& currentLine,
                                     LineEnt const& nextLine);
    // True when the bridge keeps clear of the profiles.
    bool CheckBridgeAgainstProfiles(ProfileList const& profiles, std::shared_ptr<Profile> bridge) const;

private:
    // The nearest contour entity of a point, when it lies on a contour of the list.
    bool NearestOnContour(VectorEnt const& point, int64_t& entity, int64_t& contour, double& parameter) const;

    double m_maxContourWalk;
    double m_maxRowStep;
    double m_overlapDistance;
    double m_minSelectionDistance = 0.0;
    double m_minBridgeLength = 1e-5;
    ProfileList const& m_contours;
};

// Length along a closed profile from (fromEntity, fromParameter) to (toEntity, toParameter), forward or
// backward, wrapping round; 0 for an index outside the profile.
BASKEL_EXPORT double LengthAlongProfile(Profile const& profile, int64_t fromEntity, double fromParameter,
                                        int64_t toEntity, double toParameter, bool forward);
