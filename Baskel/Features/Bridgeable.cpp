/*
 * Joins open passes into the first one wherever the gap to the next is short enough, with a
 * straight bridge or one rounded by fillets at both ends. BridgePasses drives the work: for each
 * near pass it has a bridge profile made, which may trim the facing ends of both passes, then
 * appends the bridge and the pass to the first and removes the pass from the list. Trimming has to
 * come before appending, because the joined profile is built from the trimmed ends.
 */
#include "Baskel/Features/Bridgeable.h"

#include "Baskel/Strategies/Fill/FillLineEnt.h"
#include "Baskel/Strategies/Fill/FilletArc.h"
#include "Tivu/MadeEntities.h"

// The 1 percent margin lets neighbours exactly one spacing apart pass the strict distance test: a
// spacing of 2.0 allows gaps below 2.02.
Bridgeable::Bridgeable(BridgeableParams const& params, double beadWidth, double passSpacing)
    : m_params(params), m_beadWidth(beadWidth), m_maxBridgeDistance(passSpacing * 1.01)
{
}

bool Bridgeable::IsClosedPass(Profile const& pass)
{
    return pass.IsClosed(1e-5);
}

std::pair<bool, bool> Bridgeable::CreateFilletsToBridge(double ratio, LineEnt& incoming, ArcEnt& firstFillet,
                                                        LineEnt& bridge, ArcEnt& secondFillet,
                                                        LineEnt& outgoing)
{
    // Written as a negated comparison so that a NaN ratio is refused as well.
    if (!(ratio > 1e-5))
        return {false, false};
    // These are the lengths of the two neighbours, given that incoming ends where the bridge
    // starts and outgoing starts where it ends.
    double const d1 = incoming.StartPt().Distance(bridge.StartPt());
    double const d2 = bridge.EndPt().Distance(outgoing.EndPt());
    double r1 = ratio * bridge.Length();
    double r2 = r1;
    // Too short a neighbour gives no room for a fillet worth depositing.
    double const shortest = 0.1 * m_beadWidth;
    if (d1 < shortest || d2 < shortest)
        return {false, false};
    // A radius longer than its neighbour is cut to half that neighbour's length. With a ratio of
    // 0.25 and a bridge of 4, the radius is 1; a neighbour of 0.8 reduces it to 0.4, one of 1.5
    // leaves it at 1.
    if (d1 < r1)
        r1 = d1 / 2.0;
    if (d2 < r2)
        r2 = d2 / 2.0;
    bool const first = MakeFilletArc(firstFillet, incoming, bridge, r1, true, false);
    bool const second = MakeFilletArc(secondFillet, bridge, outgoing, r2, true, false);
    return {first, second};
}

// Returns null when fillets are not to be tried, and the caller then uses the plain line.
// Otherwise it changes both passes and the bridge in place, but only after both fillets have
// succeeded.
std::shared_ptr<Profile> Bridgeable::ApplyFillets(std::shared_ptr<Profile>& previous, LineEnt& bridge,
                                                  std::shared_ptr<Profile>& next)
{
    double const ratio = GetBridgeRadiusRatio();
    if (!(ratio > 0.01) || !previous || !next || previous->Size() == 0 || next->Size() == 0 ||
        !(bridge.Length() > 0.1 * m_beadWidth))
        return nullptr;

    auto bridgeProfile = std::make_shared<Profile>();
    ArcEnt firstArc;
    ArcEnt secondArc;
    std::shared_ptr<ProfileEnt> last = previous->GetAt(previous->Size() - 1);
    std::shared_ptr<ProfileEnt> firstOfNext = next->GetAt(0);
    // The fillets are worked out on line copies of the end entities, so the passes stay untouched
    // if one fails. An entity that is not a line is represented by its chord.
    LineEnt incoming(last->StartPt(), last->EndPt(), last->GetColor(), last->GetLevel());
    LineEnt outgoing(firstOfNext->StartPt(), firstOfNext->EndPt(), firstOfNext->GetColor(),
                     firstOfNext->GetLevel());
    // Kept because the bridge is handed over for changing, and its original ends are needed again
    // below.
    LineEnt const straight = bridge;

    auto const [first, second] =
        CreateFilletsToBridge(ratio, incoming, firstArc, bridge, secondArc, outgoing);
    if (!(first && second))
    {
        // A bridge with one fillet or none would not meet the untrimmed passes: keep it straight.
        bridge = straight;
        AddEntitiesToBridgeProfile(false, true, bridgeProfile, firstArc, bridge, false, secondArc);
        return bridgeProfile;
    }

    bool addFirst = true;
    VectorEnt const arcStart = firstArc.StartPt();
    // The pass is trimmed only if the arc starts within the incoming line. An arc start within
    // 1e-5 of the line's far end would leave an entity of no length, hence the separate cases.
    if (InUnitIntervalWithinTol(incoming.ParameterOf(arcStart), 1e-8))
    {
        if (arcStart.Distance(last->StartPt()) >= 1e-5)
            last->SetEndPt(arcStart);
        else if (previous->Size() >= 2)
        {
            // The fillet swallows the whole last entity.
            previous->DeleteEntity(last);
            // The index is taken after the deletion, so this is the entity that came before; the
            // size check guarantees there is one.
            previous->GetAt(previous->Size() - 1)->SetEndPt(arcStart);
        }
        else
        {
            // Nothing to trim: the bridge reaches back to the pass end instead, so no gap opens.
            addFirst = false;
            bridge.SetStartPt(straight.StartPt());
        }
    }
    bool addSecond = true;
    VectorEnt const arcEnd = secondArc.EndPt();
    if (InUnitIntervalWithinTol(outgoing.ParameterOf(arcEnd), 1e-8))
    {
        if (arcEnd.Distance(firstOfNext->EndPt()) >= 1e-5)
            firstOfNext->SetStartPt(arcEnd);
        else if (next->Size() >= 2)
        {
            // The same treatment at the other end: the entity that moves up to the front is made
            // to start where the arc ends.
            next->DeleteEntity(firstOfNext);
            next->GetAt(0)->SetStartPt(arcEnd);
        }
        else
        {
            addSecond = false;
            bridge.SetEndPt(straight.EndPt());
        }
    }
    // The end points were changed through the entities and not through the profiles, so both
    // profiles are told to drop what they had cached.
    previous->InvalidateCache();
    next->InvalidateCache();
    AddEntitiesToBridgeProfile(addFirst, true, bridgeProfile, firstArc, bridge, addSecond, secondArc);
    return bridgeProfile;
}

// Adds the pieces in travel order: first arc, line, second arc. Without the line nothing is added,
// not even the arcs.
void Bridgeable::AddEntitiesToBridgeProfile(bool addFirstArc, bool addLine, std::shared_ptr<Profile> target,
                                            ArcEnt& firstArc, LineEnt line, bool addSecondArc,
                                            ArcEnt& secondArc)
{
    if (!target || !addLine)
        return;
    if (addFirstArc)
        target->Add(firstArc);
    target->Add(line);
    if (addSecondArc)
        target->Add(secondArc);
}

// Replaces the caller's profile with a new one and keeps the order. Entities that are neither
// lines nor arcs are left out.
void Bridgeable::ConvertToBridgeEntities(std::shared_ptr<Profile>& profile)
{
    if (!profile)
        return;
    auto converted = std::make_shared<Profile>();
    for (auto const& ent : profile->Entities())
    {
        // A line is stored as its clone, which is of kind 0: the moves made from it are bridge moves.
        if (auto const* line = dynamic_cast<LineEnt const*>(ent.get()))
            converted->Add(BridgeLineEnt(*line));
        else if (auto const* arc = dynamic_cast<ArcEnt const*>(ent.get()))
            converted->Add(std::make_shared<BridgeArcEnt>(*arc));
    }
    profile = std::move(converted);
}

std::shared_ptr<Profile> Bridgeable::MakeBridgeProfile(std::shared_ptr<Profile>& previous, LineEnt& bridge,
                                                       std::shared_ptr<Profile>& next)
{
    std::shared_ptr<Profile> bridgeProfile;
    // A positive ratio too small for ApplyFillets gives null there and ends up with the straight
    // line as well.
    if (GetBridgeRadiusRatio() > 0.0)
        bridgeProfile = ApplyFillets(previous, bridge, next);
    // Without fillets the passes are still joined by the straight line, never left with a gap.
    if (!bridgeProfile)
    {
        bridgeProfile = std::make_shared<Profile>();
        bridgeProfile->Add(bridge);
    }
    return bridgeProfile;
}

void Bridgeable::JoinPasses(Profile& previous, std::shared_ptr<Profile> bridge, Profile const& next)
{
    // The bridge pointer is passed by value, so the conversion replaces it here only and the
    // caller's profile stays as it was. It must not be null.
    ConvertToBridgeEntities(bridge);
    previous.Append(*bridge);
    previous.Append(next);
}

void Bridgeable::BridgePasses(ProfileList& passes)
{
    if (passes.Size() == 0)
        return;
    // Only this first pass grows. If it is missing, closed or empty, nothing in the list is
    // bridged.
    std::shared_ptr<Profile> first = passes.GetAt(0);
    if (!first || IsClosedPass(*first) || first->Size() == 0)
        return;
    int64_t i = 1;
    while (i < passes.Size())
    {
        std::shared_ptr<Profile> pass = passes.GetAt(i);
        // A pass without entities has no start to bridge to.
        if (!pass || pass->Size() == 0 || IsClosedPass(*pass))
        {
            ++i;
            continue;
        }
        // Read afresh on each turn, because a join moves the end of the first pass to the end of
        // the pass just added.
        VectorEnt const end = first->Entities().back()->EndPt();
        VectorEnt const start = pass->Entities().front()->StartPt();
        if (!(end.Distance(start) < m_maxBridgeDistance))
        {
            ++i;
            continue;
        }
        LineEnt bridge(end, start, MadeEntityColor, MadeEntityLevel);
        std::shared_ptr<Profile> bridgeProfile = MakeBridgeProfile(first, bridge, pass);
        if (bridgeProfile->Size() == 0)
        {
            ++i;
            continue;
        }
        // After the removal i is not advanced, as the following pass now sits at that index. With
        // A, B and C all in reach, B is joined and C moves to index 1. A pass skipped earlier is
        // not tried again from the new end.
        JoinPasses(*first, bridgeProfile, *pass);
        passes.Remove(pass);
    }
}
