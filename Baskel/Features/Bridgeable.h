#pragma once
// Joins open passes into fewer, longer depositions: the end of one pass is joined to the start of the next
// by a straight bridge line, optionally blended into both passes by two fillet arcs. The bridge is made of
// BridgeLineEnt and BridgeArcEnt so that later stages can tell bridge moves from pass moves.
#include "Baskel/BaskelExport.h"
#include "Baskel/Features/BridgeableParams.h"
#include "Tivu/ArcEnt.h"
#include "Tivu/LineEnt.h"
#include "Tivu/ProfileList.h"

#include <memory>
#include <utility>

class BASKEL_EXPORT Bridgeable
{
public:
    // Pass ends are bridged only when closer than 1.01 pass spacings.
    Bridgeable(BridgeableParams const& params, double beadWidth, double passSpacing);
    Bridgeable(Bridgeable const&) = default;

    double GetBridgeRadiusRatio() const { return m_params.GetBridgeRadiusRatio(); }
    double GetMaximumBridgeDistance() const { return m_maxBridgeDistance; }

    // Fillets the corners between the incoming line and the bridge and between the bridge and the outgoing
    // line, with radii of ratio times the bridge length, each halved to half its neighbour's length where
    // it would not fit. No fillets for a ratio up to 1e-5 or a neighbour shorter than a tenth of the bead
    // width. The lines' corner ends are trimmed to the arcs that were made.
    virtual std::pair<bool, bool> CreateFilletsToBridge(double ratio, LineEnt& incoming, ArcEnt& firstFillet,
                                                        LineEnt& bridge, ArcEnt& secondFillet,
                                                        LineEnt& outgoing);
    // The filleted bridge between the two passes, whose ends are trimmed back to the arcs; empty for a ratio
    // up to 0.01, a pass without entities or a bridge up to a tenth of the bead width. Where the fillets
    // cannot both be made the bridge stays straight, and a pass end too short to trim keeps its corner, with
    // the bridge reaching back to it.
    std::shared_ptr<Profile> ApplyFillets(std::shared_ptr<Profile>& previous, LineEnt& bridge,
                                          std::shared_ptr<Profile>& next);
    void AddEntitiesToBridgeProfile(bool addFirstArc, bool addLine, std::shared_ptr<Profile> target,
                                    ArcEnt& firstArc, LineEnt line, bool addSecondArc, ArcEnt& secondArc);
    // Rebuilds the profile of bridge line and arc entities; other kinds are dropped.
    void ConvertToBridgeEntities(std::shared_ptr<Profile>& profile);
    // Joins every open pass whose start lies within reach of the first pass's end onto the first pass, in
    // deposition order; nothing when the first pass is closed.
    virtual void BridgePasses(ProfileList& passes);

protected:
    // Open passes are the ones bridged; a pass of fewer than two entities is never closed.
    static bool IsClosedPass(Profile const& pass);
    // The bridge profile for the line from one pass's end to the next pass's start: filleted when the ratio
    // asks for it, else (or when fillets cannot be made) the straight line.
    std::shared_ptr<Profile> MakeBridgeProfile(std::shared_ptr<Profile>& previous, LineEnt& bridge,
                                               std::shared_ptr<Profile>& next);
    // Appends the bridge and the next pass's entities (shared) to the previous pass.
    void JoinPasses(Profile& previous, std::shared_ptr<Profile> bridge, Profile const& next);

    BridgeableParams const& m_params;
    double m_beadWidth;
    double m_maxBridgeDistance;
};
