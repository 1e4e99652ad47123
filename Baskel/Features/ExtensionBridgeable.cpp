/*
 * Joins neighbouring open passes into chains, moving each bridge outward first where the passes
 * run back and forth. BridgePasses walks the list with one index on the current chain and one on
 * the candidate; for a pair in reach ApplyBridgeExtensions shifts the bridge and adds the
 * connecting lines to both passes, then the base class shapes the bridge and joins the passes.
 * This order matters, since the bridge profile is made from the already lengthened passes. Chains
 * that took an extended bridge are remembered, so that the outer ends of the list can be
 * lengthened at the end.
 */
#include "Baskel/Features/ExtensionBridgeable.h"

#include "Baskel/Strategies/TpLineEntity.h"
#include "Tivu/MadeEntities.h"

#include <algorithm>
#include <vector>

namespace
{
// Antiparallel within 2 degrees either way.
double const MaxExtensionAngle = 0.03490658503988659;

bool IsSmall(double extension)
{
    return extension < 1e-5;
}

int64_t PassNumberOf(ProfileEnt const& ent, int64_t otherwise)
{
    if (auto const* line = dynamic_cast<TpLineEntity const*>(&ent))
        return line->PassNumber();
    return otherwise;
}
} // namespace

// Bridgeable is a virtual base, so this initializer for it runs only when ExtensionBridgeable is
// the complete object; a further derived class must construct Bridgeable itself.
ExtensionBridgeable::ExtensionBridgeable(ExtensionBridgeableParams const& params, double beadWidth,
                                         double passSpacing)
    : Bridgeable(params, beadWidth, passSpacing), m_extensionParams(params), m_extensionBeadWidth(beadWidth)
{
}

bool ExtensionBridgeable::AddExtensionToPass(std::shared_ptr<Profile> pass, PassEndPoint end)
{
    if (!pass || pass->Size() == 0)
        return false;
    double const extension = GetExtensionBridgeLength();
    if (IsSmall(extension))
        return true;
    bool const atStart = end == PassEndPoint::start;
    std::shared_ptr<ProfileEnt> ent = pass->GetAt(atStart ? 0 : pass->Size() - 1);
    // Only a line has a direction to continue along.
    if (!dynamic_cast<LineEnt const*>(ent.get()))
        return false;
    VectorEnt d = ent->EndPt() - ent->StartPt();
    if (d.Length() < 1e-5)
        return false;
    d = d.Normalized() * extension;
    if (atStart)
        ent->SetStartPt(ent->StartPt() - d);
    else
        ent->SetEndPt(ent->EndPt() + d);
    // The line was changed through its own pointer, not through the profile, so the profile's
    // cached values have to be dropped here.
    pass->InvalidateCache();
    return true;
}

bool ExtensionBridgeable::AddExtensionsToBridge(LineEnt& bridge, Profile const& previous, Profile const& next,
                                                int64_t& previousPassNumber, int64_t& nextPassNumber)
{
    if (previous.Size() == 0 || next.Size() == 0)
        return false;
    double const extension = GetExtensionBridgeLength();
    if (IsSmall(extension))
        return true;
    ProfileEnt const& a = *previous.Entities().back();
    ProfileEnt const& b = *next.Entities().front();
    // The pass numbers are taken before the direction tests, so the caller's values may change
    // even when the answer is false.
    previousPassNumber = PassNumberOf(a, previousPassNumber);
    nextPassNumber = PassNumberOf(b, nextPassNumber);
    if (!dynamic_cast<LineEnt const*>(&a) || !dynamic_cast<LineEnt const*>(&b))
        return false;
    VectorEnt const da = a.EndPt() - a.StartPt();
    VectorEnt const db = b.EndPt() - b.StartPt();
    if (!(da.Length() > 0.0) || !(db.Length() > 0.0))
        return false;
    // Near 0 when the passes run antiparallel at the bridge. Both signs are bounded: a pass turning away by
    // more than the bound in either sense is not a back-and-forth pass.
    double const angle = da.SignedAngleXY(VectorEnt(-db.x, -db.y, -db.z));
    if (angle > MaxExtensionAngle || angle < -MaxExtensionAngle)
        return false;
    // With an extension of 2, a previous pass running along +X to (10,0) and a next one running
    // back from (10,1), the bridge moves to (12,0) and (12,1).
    bridge.SetStartPt(bridge.StartPt() + da.Normalized() * extension);
    bridge.SetEndPt(bridge.EndPt() - db.Normalized() * extension);
    return true;
}

bool ExtensionBridgeable::ApplyBridgeExtensions(LineEnt& bridge, Profile& previous, Profile& next)
{
    // AddExtensionsToBridge also answers true for a negligible extension without moving the
    // bridge; leaving here first keeps zero-length lines from being added.
    if (IsSmall(GetExtensionBridgeLength()))
        return true;
    if (!(bridge.Length() > 0.0) || previous.Size() == 0 || next.Size() == 0)
        return false;
    VectorEnt const passEnd = previous.Entities().back()->EndPt();
    VectorEnt const passStart = next.StartPt();
    int64_t previousPassNumber = -1;
    int64_t nextPassNumber = -1;
    if (AddExtensionsToBridge(bridge, previous, next, previousPassNumber, nextPassNumber))
    {
        previous.Add(
            TpLineEntity(passEnd, bridge.StartPt(), MadeEntityColor, MadeEntityLevel, previousPassNumber));
        next.Insert(
            0, TpLineEntity(bridge.EndPt(), passStart, MadeEntityColor, MadeEntityLevel, nextPassNumber));
    }
    return true;
}

void ExtensionBridgeable::BridgePasses(ProfileList& passes)
{
    if (passes.Size() == 0)
        return;
    std::shared_ptr<Profile> const head = passes.GetAt(0);
    if (!head || IsClosedPass(*head))
        return;
    // The chains that took in a bridge with extensions; their outer ends are lengthened to match.
    std::vector<Profile const*> extendedChains;
    int64_t previousIndex = 0;
    int64_t i = 1;
    while (i < passes.Size())
    {
        std::shared_ptr<Profile> previous = passes.GetAt(previousIndex);
        std::shared_ptr<Profile> pass = passes.GetAt(i);
        if (!pass || pass->Size() == 0 || IsClosedPass(*pass))
        {
            // The chain index stays put, so a chain can reach past a closed or empty pass to the
            // next open one.
            ++i;
            continue;
        }
        if (!previous || previous->Size() == 0)
        {
            previousIndex = i++;
            continue;
        }
        VectorEnt const end = previous->Entities().back()->EndPt();
        VectorEnt const start = pass->Entities().front()->StartPt();
        if (!(end.Distance(start) < m_maxBridgeDistance))
        {
            previousIndex = i++;
            continue;
        }
        LineEnt bridge(end, start, MadeEntityColor, MadeEntityLevel);
        ApplyBridgeExtensions(bridge, *previous, *pass);
        bool const extended = !(bridge.StartPt() == end);
        std::shared_ptr<Profile> bridgeProfile = MakeBridgeProfile(previous, bridge, pass);
        if (bridgeProfile->Size() == 0)
        {
            ++i;
            continue;
        }
        JoinPasses(*previous, bridgeProfile, *pass);
        // Removing the pass brings the next one to index i, so i is not advanced; the chain lies
        // before i and keeps its index.
        passes.Remove(pass);
        if (extended)
            extendedChains.push_back(previous.get());
    }

    auto const isExtended = [&](std::shared_ptr<Profile> const& p)
    { return p && std::find(extendedChains.begin(), extendedChains.end(), p.get()) != extendedChains.end(); };
    // With a single chain left, first and last are the same profile and both of its ends are
    // lengthened.
    std::shared_ptr<Profile> const first = passes.GetAt(0);
    std::shared_ptr<Profile> const last = passes.GetAt(passes.Size() - 1);
    if (isExtended(first))
        AddExtensionToPass(first, PassEndPoint::start);
    if (isExtended(last))
        AddExtensionToPass(last, PassEndPoint::end);
}
