/*
 * Lays offset passes beside each outline chain and prepares them for the section. MakeBeadPaths
 * runs MakeChainPasses for each chain, reorders, reverses, closes, alternates and links that
 * chain's passes as set, and appends them to m_toolpathGeometry. GenerateToolpathInstructions
 * later works on that same list, so the bead paths must be made first. It stores the backup before
 * breaking arcs into lines and applying the start/stop overlap, since both steps change the
 * profiles.
 */
#include "Baskel/Strategies/OutlineToolpath.h"

#include "Baskel/Engines/OutlineSeedGeometry.h"
#include "Baskel/Strategies/Fill/FillLineEnt.h"
#include "Baskel/Strategies/OffsetToBothSides.h"
#include "Baskel/Strategies/TpLineEntity.h"

#include <algorithm>

namespace
{
constexpr double MinimumPassLength = 0.0001;

void AddLongEnough(ProfileList& pass, ProfileList const& candidates)
{
    for (auto const& profile : candidates)
    {
        if (profile && profile->GetLength() >= MinimumPassLength)
            pass.Add(profile);
    }
}

// A joined pass keeps the smallest number of its pieces.
void UnifyPassNumbers(Profile& profile)
{
    // Pieces numbered 3 and 5 all come out as 3. The start value is also a ceiling, so the result
    // never exceeds 10000.
    int64_t smallest = 10000;
    for (auto const& e : profile.Entities())
    {
        if (auto const* line = dynamic_cast<TpLineEntity const*>(e.get()))
            smallest = std::min(smallest, line->PassNumber());
    }
    for (auto const& e : profile.Entities())
    {
        if (auto* line = dynamic_cast<TpLineEntity*>(e.get()))
            line->SetPassNumber(smallest);
    }
}
} // namespace

// Bridgeable is a virtual base, which the most derived class builds: a deriving constructor
// initialises it itself and the arguments given here are then ignored. params is kept by reference
// and must outlive the toolpath.
OutlineToolpath::OutlineToolpath(OutlineToolpathParams const& params, bool reversePassDirections,
                                 bool reversePassOrder, double chordTolerance, double smoothingTolerance)
    : Bridgeable(params, params.BeadWidth(), params.BeadWidth() - params.OverlapDistance()),
      Toolpath(params, ToolpathType::outline),
      Smoothable(params, params.BeadWidth(), chordTolerance, smoothingTolerance),
      StartStopOverlapAdjustable(params, params.GetStartStopOverlapRatio(), params.BeadWidth()),
      ExtensionBridgeable(params, params.BeadWidth(), params.BeadWidth() - params.OverlapDistance()),
      OpenPassCloseable(params.BeadWidth(), params.OverlapDistance()), m_params(params),
      m_reversePassDirections(reversePassDirections), m_reversePassOrder(reversePassOrder),
      m_chordTolerance(chordTolerance)
{
}

OutlineToolpath::OutlineToolpath(OutlineToolpath const& other)
    : Bridgeable(other), Toolpath(other), Smoothable(other), StartStopOverlapAdjustable(other),
      ExtensionBridgeable(other), OpenPassCloseable(other), m_params(other.m_params),
      m_reversePassDirections(other.m_reversePassDirections), m_reversePassOrder(other.m_reversePassOrder),
      m_chordTolerance(other.m_chordTolerance)
{
}

OutlineToolpath::~OutlineToolpath() = default;

ProfileList OutlineToolpath::MakeChainPasses(Profile const& chain)
{
    int const n = m_params.NumPasses();
    double const w = m_params.BeadWidth();
    double const step = w - m_params.OverlapDistance();
    // The distance from the chain to the first pass's centre line. With a bead of 10, an overlap
    // of 2, an edge reference and no initial offset, base is 5 and step 8, so the passes lie 5, 13
    // and 21 from the chain.
    double const base = m_params.GetInitialPassOffset() +
                        (m_params.GetOffsetReference() == OffsetReference::edge ? 0.5 * w : 0.0);
    ToolComp const comp = m_params.GetToolComp();

    std::vector<ProfileList> passes(static_cast<size_t>(std::max(n, 0)));
    ProfileList current;
    current.Add(chain.Clone());
    for (int i = 0; i < n; ++i)
    {
        // Each pass is offset from the outline reached before it, so only the first uses base. A
        // base of -3 puts the first pass 3 to the other side, and a step of 8 then brings the
        // second to 5 on the chosen side.
        double const delta = i == 0 ? base : step;
        ProfileList& pass = passes[static_cast<size_t>(i)];
        if (delta == 0.0)
        {
            AddLongEnough(pass, current);
            continue;
        }
        ProfileList lefts, rights;
        for (auto const& profile : current)
        {
            ProfileList left, right;
            int const result = OffsetToBothSides(*profile, std::abs(delta), left, right);
            for (auto const* side : {&left, &right})
            {
                for (auto const& p : *side)
                    p->MergeColinearLines(m_chordTolerance);
            }
            if (result == 1)
            {
                lefts.Append(left);
                rights.Append(right);
            }
        }
        ProfileList const* chosen = nullptr;
        if ((delta > 0.0 && comp == ToolComp::left) || (delta < 0.0 && comp == ToolComp::right))
            chosen = &lefts;
        else if ((delta > 0.0 && comp == ToolComp::right) || (delta < 0.0 && comp == ToolComp::left))
            chosen = &rights;
        // With the compensation off, neither side is chosen: the pass stays empty and current is
        // left as it was.
        if (!chosen)
            continue;
        AddLongEnough(pass, *chosen);
        // Pieces too short to be a pass still go into the next offset. If the offset left nothing,
        // current is empty and so are the remaining passes.
        current = *chosen;
    }

    ProfileList result;
    for (int i = 0; i < n; ++i)
    {
        ProfileList& pass = passes[static_cast<size_t>(i)];
        // Smoothing and thinning wait until every offset is made, so that no pass is offset from
        // an already smoothed one.
        pass = SmoothenToolpaths(pass);
        pass.FilterPointsUsingChordTol(m_chordTolerance);
        ProfileList numbered;
        for (auto const& profile : pass)
            numbered.Add(std::make_shared<Profile>(ConvertToTpLineEntities(*profile, i + 1)));
        result.Append(numbered);
    }
    return result;
}

void OutlineToolpath::MakeBeadPaths(SeedGeometry const& seed)
{
    if (m_params.NumPasses() <= 0 || !m_params.DoToolpath())
        return;
    auto const* outline = dynamic_cast<OutlineSeedGeometry const*>(&seed);
    if (!outline)
        return;

    std::vector<ProfileList> chains;
    // Each chain keeps its own list, so closing and linking cannot join passes of different
    // chains.
    for (Profile const& chain : outline->GetProfiles())
        chains.push_back(MakeChainPasses(chain));
    for (ProfileList& passes : chains)
    {
        if (m_reversePassOrder)
            passes.Reverse(false);
        if (m_reversePassDirections)
        {
            // With alternatePasses also set, every second profile is turned twice: the first then
            // runs against its offset direction and the second along it.
            for (auto const& pass : passes)
                pass->Reverse();
        }
        if (m_params.closePasses)
        {
            ConnectOverlappingPasses(passes, ProfileList());
            for (auto const& pass : passes)
                UnifyPassNumbers(*pass);
        }
        if (m_params.alternatePasses)
        {
            // This counts profiles, not pass numbers: a pass that fell into two pieces takes two
            // places in the alternation.
            for (int64_t k = 1; k < passes.Size(); k += 2)
                passes[k]->Reverse();
            if (m_params.linkPasses)
            {
                if (m_params.GetBridgeExtension() > 1e-5)
                    ExtensionBridgeable::BridgePasses(passes);
                else
                    Bridgeable::BridgePasses(passes);
            }
        }
    }
    ProfileList all;
    for (ProfileList const& passes : chains)
        all.Append(passes);
    m_toolpathGeometry->Append(all);
}

void OutlineToolpath::SaveBackUpBeforeStartStopOverlap()
{
    m_beadPathsBackup = m_toolpathGeometry->AllocateCopy();
}

void OutlineToolpath::ResetToBeforeStartStopOverlap()
{
    // From here on, changes to the geometry also change the backup, until
    // GenerateToolpathInstructions stores a fresh copy.
    if (m_beadPathsBackup)
        m_toolpathGeometry = m_beadPathsBackup;
}

void OutlineToolpath::ConvertBridgeArcsToLines(Profile& profile) const
{
    int64_t i = 0;
    while (i < profile.Size())
    {
        std::shared_ptr<ProfileEnt> const e = profile.Entities()[static_cast<size_t>(i)];
        if (e->Type() != EntType::Arc)
        {
            ++i;
            continue;
        }
        Profile lines;
        PointList points;
        if (static_cast<ArcEnt const&>(*e).Linearise(m_chordTolerance, points))
        {
            // Pass number, controller and tag are taken only from a TpArcEntity, the bridge value
            // only from a BridgeArcEnt.
            auto const* tpArc = dynamic_cast<TpArcEntity const*>(e.get());
            auto const* bridgeArc = dynamic_cast<BridgeArcEnt const*>(e.get());
            for (int k = 0; k + 1 < points.Size(); ++k)
            {
                auto line = std::make_shared<BridgeLineEnt>();
                line->Set(points.GetAt(k), points.GetAt(k + 1));
                line->SetLevel(1111);
                line->SetColor(6);
                if (tpArc)
                {
                    line->SetPassNumber(tpArc->PassNumber());
                    line->SetController(tpArc->Controller());
                    line->SetTag(tpArc->Tag());
                }
                if (bridgeArc)
                    line->SetBridgeValue(bridgeArc->BridgeValue());
                line->SetKind(0);
                lines.Add(std::static_pointer_cast<ProfileEnt>(line));
            }
        }
        // Four points give three lines: with the arc at index 2 they land at 2, 3 and 4, and i
        // moves on to 5. If Linearise failed, the arc goes without a replacement and i stays, now
        // at the entity that followed it.
        profile.Remove(i);
        for (int64_t k = 0; k < lines.Size(); ++k)
            profile.Insert(i + k, lines.Entities()[static_cast<size_t>(k)]);
        profile.ConnectEntityEnds();
        profile.InvalidateCache();
        i += lines.Size();
    }
}

std::shared_ptr<TpSection> OutlineToolpath::GenerateToolpathInstructions()
{
    SaveBackUpBeforeStartStopOverlap();
    for (auto const& profile : *m_toolpathGeometry)
        ConvertBridgeArcsToLines(*profile);
    ApplyStartStopOverlapAdjustment(*m_toolpathGeometry, false);
    return m_toolpath;
}
