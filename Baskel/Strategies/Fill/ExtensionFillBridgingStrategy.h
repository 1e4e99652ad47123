#pragma once
// Bridges of the large-format fill: perpendicular to the rows, pushed beyond the line ends by an extension
// (and, for turns outside the boundary, out to the surface boundary and a fillet radius further), filleted to
// both rows. After linking, every pass is lengthened at both ends by the extension and the fillet radius. A
// bridge that comes closer than the fill spacing to fill already placed is refused.
#include "Baskel/Features/ExtensionBridgeableParams.h"
#include "Baskel/Strategies/Fill/FillBridgingStrategy.h"

class BASKEL_EXPORT ExtensionFillBridgingStrategy : public FillBridgingStrategy
{
public:
    // surfaceBoundaries is held by reference and must outlive the strategy.
    ExtensionFillBridgingStrategy(ExtensionBridgeableParams const& params, bool noBeadEndExtensions,
                                  ProfileList const& previousCoverage, ProfileList const& surfaceBoundaries,
                                  double beadWidth, double minRowGap, double maxRowGap,
                                  double fillLineMatchingLimit, bool fillTurnsOutsideBoundary,
                                  double extensionLength, double bridgeRadiusRatio, double overlapDistance,
                                  double minBridgeAngle);
    ExtensionFillBridgingStrategy(ExtensionFillBridgingStrategy const&) = default;

    void ApplyPostLinkingBridgeOperations(ProfileList& passes) override;
    std::shared_ptr<Profile> CreateTestBridge(Profile const& current, Profile const& next,
                                              Profile const& previousFillLine,
                                              ProfileList const& previousFill) override;

    double MinFillSpacing() const { return m_minFillSpacing; }
    double FilletRadius() const { return m_filletRadius; }

private:
    virtual bool AddExtensionsToBridge(LineEnt& bridge, Profile const& current, Profile const& next);

    // Picks the bridge line by direction and the matching limit, without an angle test; may reverse next.
    bool InitializeBridgeVariables(Profile& current, Profile& next, LineEnt& candidateIfReversed,
                                   LineEnt& candidateAsIs, double& angle, LineEnt& bridge) const;
    bool AdjustBridgeForFillLineMatching(LineEnt& bridge, Profile const& current, Profile const& next) const;
    void MoveBridgeToSurfaceBoundary(LineEnt& bridge, Profile const& current, Profile const& next) const;
    bool CheckBridgeAgainstPreviousFill(LineEnt const& bridge, Profile const& previousFillLine,
                                        ProfileList const& previousFill) const;
    void AddExtensionsToBeadStartsAndEnds(ProfileList& passes) const;

    ProfileList const& m_surfaceBoundaries;
    double m_fillLineMatchingLimit;
    bool m_fillTurnsOutsideBoundary;
    double m_extensionLength;
    double m_minFillSpacing;
    double m_filletRadius;
    bool m_noBeadEndExtensions;
};
