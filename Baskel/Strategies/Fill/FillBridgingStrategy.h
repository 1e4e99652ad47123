#pragma once
// Bridging strategies make the short paths that join the end of one fill line to the start of the next, so
// that a linking strategy can deposit several rows without stopping. The base holds the limits every bridge
// must meet and the steps the strategies share: choosing the bridge line, filleting its corners, assembling
// the bridge of bridge entities and fitting the two fill lines to an accepted bridge. Rows run along x: every
// fill line lies at one y.
#include "Baskel/BaskelExport.h"
#include "Baskel/Features/Bridgeable.h"
#include "Tivu/ArcEnt.h"
#include "Tivu/LineEnt.h"
#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"
#include "Tivu/ProfileRowIndex.h"

#include <memory>
#include <optional>
#include <utility>

class BASKEL_EXPORT FillBridgingStrategy : public Bridgeable
{
public:
    // minRowGap is stored as 0.95 of the value given; maxRowGap is the span a bridge must stay below.
    FillBridgingStrategy(BridgeableParams const& params, ProfileList const& previousCoverage,
                         double beadWidth, double minRowGap, double maxRowGap, double bridgeRadiusRatio,
                         double minBridgeAngle);
    // The coverage is copied deeply.
    FillBridgingStrategy(FillBridgingStrategy const& other);
    FillBridgingStrategy& operator=(FillBridgingStrategy const&) = delete;
    virtual ~FillBridgingStrategy();

    // Run on the passes once they are linked; nothing here.
    virtual void ApplyPostLinkingBridgeOperations(ProfileList& passes);
    // The bridge from the end of current to next (which a strategy may take reversed), or an empty pointer.
    // previousFillLine and previousFill describe fill already placed. The arguments are never changed.
    virtual std::shared_ptr<Profile> CreateTestBridge(Profile const& current, Profile const& next,
                                                      Profile const& previousFillLine,
                                                      ProfileList const& previousFill) = 0;

    // Chooses between the two candidate lines by angle and rise; may reverse next. The caller sets
    // sameDirection false before the call.
    bool InitializeBridgeVariables(bool& currentRunsRight, Profile& current, bool& nextRunsRight,
                                   Profile& next, bool& sameDirection, LineEnt const& candidateIfReversed,
                                   LineEnt const& candidateAsIs, double& angle, LineEnt& bridge) const;
    // Fillets the corner where the nearest ends of the two lines meet; false (lines unchanged) when no fillet
    // of (at most) the radius fits.
    bool FilletLines(double radius, LineEnt& first, LineEnt& second, ArcEnt& fillet) const;
    // With addLine: the first fillet (when asked), the line, the second fillet (when asked), as clones.
    void AddEntitiesToBridgeProfile(bool addFirstFillet, bool addLine, std::shared_ptr<Profile> bridge,
                                    ArcEnt& firstFillet, LineEnt line, bool addSecondFillet,
                                    ArcEnt& secondFillet) const;
    // Fill lines stay as they are (the bridging mix-in's form would drop them); lines and arcs become new
    // bridge entities; anything else is dropped.
    void ConvertToBridgeEntities(std::shared_ptr<Profile>& bridge) const;
    // Fits both fill lines to a bridge that begins on current's row and ends on next's: shortened where the
    // bridge lies inside their x range, extended by a connecting fill line where it lies beyond.
    bool AdjustFillLines(Profile& current, std::shared_ptr<Profile> bridge, Profile& next) const;

    // The span a bridge must stay below, as given to the constructor.
    double MaxRowGap() const { return m_maxRowGap; }
    double MinRowGap() const { return m_minRowGap; }
    double BeadWidth() const { return m_beadWidth; }
    double BridgeRadiusRatio() const { return m_bridgeRadiusRatio; }
    double MinBridgeAngle() const { return m_minBridgeAngle; }
    BridgeableParams const& Params() const { return m_params; }

protected:
    // The earlier coverage's lines by rows, made when first read (never copied: a copy's coverage is its
    // own). One thread at a time, as the strategy.
    ProfileRowIndex const& PreviousCoverageRows() const;

    bool m_hasPreviousCoverage;
    ProfileList m_previousCoverage;
    mutable std::optional<ProfileRowIndex> m_previousCoverageRows;
    double m_minRowGap;
    double m_maxRowGap;
    double m_bridgeRadiusRatio;
    double m_minBridgeAngle;
    double m_beadWidth;
};
