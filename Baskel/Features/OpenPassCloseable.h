#pragma once
// Turns offset passes of open geometry into fewer, longer or closed depositions: passes lying side by side
// over their whole length are paired from the outside inwards and each pair is closed into a loop whose short
// sides run along the pass ends; single open passes whose ends meet are chained end to end; and a profile
// whose ends end up less than a bead width apart is closed.
#include "Baskel/BaskelExport.h"

#include <memory>
#include <vector>

class Profile;
class ProfileList;

// Passes lying side by side, all running the same way, each neighbouring the one before it.
using ProfileSet = std::vector<std::shared_ptr<Profile>>;

class BASKEL_EXPORT OpenPassCloseable
{
public:
    // overlapDistance is the bead width times the overlap fraction; passes match within one pass spacing
    // (beadWidth - overlapDistance) plus 0.005.
    OpenPassCloseable(double beadWidth, double overlapDistance);
    OpenPassCloseable(OpenPassCloseable const&) = default;
    OpenPassCloseable& operator=(OpenPassCloseable const&) = default;
    virtual ~OpenPassCloseable();

    // True when the passes were replaced by fewer profiles. The passes are changed in place (reversed,
    // trimmed, extended) whatever the answer. No connector of a chaining join has its midpoint inside a
    // profile of the exclusion boundaries.
    bool ConnectOverlappingPasses(ProfileList& passes, ProfileList const& exclusionBoundaries);

private:
    std::vector<ProfileSet> MatchBeadsIntoSets(ProfileList& passes, ProfileList const& unused);
    // Whether a and b lie side by side over their whole length; reversed tells that they run opposite ways.
    bool TryMatchBothEndPoints(std::shared_ptr<Profile> a, std::shared_ptr<Profile> b, bool& reversed);
    // Whether the chain's start (end) lies within the tolerance of exactly one end of the pass, and which.
    bool TryMatchOnlyStartingPoint(std::shared_ptr<Profile> chain, std::shared_ptr<Profile> pass,
                                   bool& matchedAtPassEnd);
    bool TryMatchOnlyEndingPoint(std::shared_ptr<Profile> chain, std::shared_ptr<Profile> pass,
                                 bool& matchedAtPassEnd);

    double m_beadWidth;
    double m_overlapDistance;
    double m_matchTolerance;
};
