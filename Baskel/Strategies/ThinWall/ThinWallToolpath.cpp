#include "Baskel/Strategies/ThinWall/ThinWallToolpath.h"

#include "Baskel/Strategies/SeedGeometry.h"
#include "Baskel/Strategies/ThinWall/ThinWallGraph.h"
#include "Baskel/Strategies/TpLineEntity.h"
#include "Baskel/Toolpath/TpSection.h"
#include "Tivu/TivuDebugger.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t GraphEdgesFinalOption = 8;

// The unit chord of the entity; the zero vector for a zero chord.
VectorEnt UnitChord(ProfileEnt const& e)
{
    return (e.EndPt() - e.StartPt()).Normalized();
}

// Whether some part of the region is narrower than the width: what an opening by half of it removes (miter
// joins keep the corners of wider parts) is more than a sliver of a bead.
bool HasWallNarrowerThan(ProfileList& region, double width, double bead)
{
    ProfileList inset = region.Offset(-0.5 * width, true, OffsetJoinMiter, OffsetEndClosedPolygon, true);
    ProfileList const opened = inset.Offset(0.5 * width, true, OffsetJoinMiter, OffsetEndClosedPolygon, true);
    double const removed = std::fabs(region.GetXYArea(1e-5)) - std::fabs(opened.GetXYArea(1e-5));
    return removed > 0.05 * bead * bead;
}

// The region without its parts narrower than the width (an opening by half of it, miter joins).
ProfileList WithoutPartsNarrowerThan(ProfileList& region, double width)
{
    ProfileList inset = region.Offset(-0.5 * width, true, OffsetJoinMiter, OffsetEndClosedPolygon, true);
    return inset.Offset(0.5 * width, true, OffsetJoinMiter, OffsetEndClosedPolygon, true);
}

// Whether some part of the region is at least the narrower width and narrower than the wider one: the
// opening by the wider width removes more than a sliver of a bead beyond what the narrower one removes.
bool HasWallBetween(ProfileList& region, double narrower, double wider, double bead)
{
    ProfileList narrowOpened = WithoutPartsNarrowerThan(region, narrower);
    ProfileList const wideOpened = WithoutPartsNarrowerThan(narrowOpened, wider);
    double const removed = std::fabs(narrowOpened.GetXYArea(1e-5)) - std::fabs(wideOpened.GetXYArea(1e-5));
    return removed > 0.05 * bead * bead;
}

// The widest wall the settings take.
double MaxWallThickness(ThinWallToolpathParams const& params)
{
    return params.AutoCalcThickness() ? params.BeadWidth() * (2.0 - params.MaxOverlapRatio())
                                      : params.MaxThinWallThickness();
}

// The start moves to the entity whose start has the greatest y, the greater x among equal y.
void ShiftStartToTopRight(Profile& p)
{
    int64_t best = 0;
    for (int64_t i = 1; i < p.Size(); ++i)
    {
        VectorEnt const s = p.GetAt(i)->StartPt();
        VectorEnt const b = p.GetAt(best)->StartPt();
        if (s.y > b.y || (s.y == b.y && s.x > b.x))
            best = i;
    }
    if (best != 0)
        p.ShiftStart(best);
}
} // namespace

ThinWallToolpath::ThinWallToolpath(ThinWallToolpathParams const& params, PathEndNodes& pathEndNodes,
                                   double surfaceTolerance, double chordTolerance)
    : Toolpath(params, ToolpathType::thinWall),
      StartStopOverlapAdjustable(params, params.GetStartStopOverlapRatio(), params.BeadWidth()),
      m_surfaceTolerance(surfaceTolerance), m_chordTolerance(chordTolerance), m_thinWallParams(&params),
      m_pathEndNodes(pathEndNodes)
{
}

ThinWallToolpath::ThinWallToolpath(ThinWallToolpath const& other)
    : Toolpath(other), StartStopOverlapAdjustable(other), m_surfaceTolerance(other.m_surfaceTolerance),
      m_filletZigZagCorners(other.m_filletZigZagCorners), m_chordTolerance(other.m_chordTolerance),
      m_widestBead(other.m_widestBead), m_wallsUpTo(other.m_wallsUpTo),
      m_bandWallsOnly(other.m_bandWallsOnly), m_thinWallParams(other.m_thinWallParams),
      m_pathEndNodes(other.m_pathEndNodes)
{
}

ThinWallToolpath::~ThinWallToolpath() = default;

void ThinWallToolpath::PostDebugGeometry(Profile const& profile, int color, std::wstring const& name) const
{
    ProfileList list;
    list.Add(profile.Clone());
    TivuDebugger::TivuDebugGeometry record;
    record.geometry = std::make_shared<ProfileList>(list);
    record.color = color;
    record.level = m_debugLevel;
    record.name = name;
    TivuDebugger::Instance().AddGeometry(record);
}

void ThinWallToolpath::MakeBeadPaths(SeedGeometry const& seed)
{
    ThinWallToolpathParams const& params = *m_thinWallParams;
    if (!params.DoToolpath())
        return;
    auto const* planar = dynamic_cast<Surface2DSeedGeometry const*>(&seed);
    if (!planar)
        return;
    double const bw = params.BeadWidth();
    if (bw * bw > planar->GetOriginalSurface().m_outerProfile.GetXYArea(1e-5))
        return;

    ProfileList walls = planar->AsProfileList();
    for (auto const& wall : walls)
    {
        wall->FilterPointsUsingChordTol(params.FilteringTol());
        if (wall->Size() == 0)
            PostDebugGeometry(*wall, 20, L"Fitlered thinwall surface");
        ShiftStartToTopRight(*wall);
        if (wall->Size() == 0)
            PostDebugGeometry(*wall, 170, L"Filtered and shifted thin wall surface");
    }

    double const maxWall = MaxWallThickness(params);
    double const maxSingle =
        params.MaxThicknessEqualsBeadWidth() ? bw + m_chordTolerance : params.MaxThicknessForSinglePass();

    auto const walk = [&](std::shared_ptr<Paths> const& wallProfiles, double thickest)
    {
        ThinWallGraph graph(wallProfiles, params.m_zigZagThinWall, m_filletZigZagCorners, m_chordTolerance);
        graph.BuildGraph(thickest, m_surfaceTolerance + maxSingle, params.MaxThinWallDeviation(),
                         params.MaxStitchDistance(), params.MaxIntersectionDistance(), bw, params.OverlapRatio(),
                         params.m_zigZagThinWall, m_widestBead);
        graph.ExtractBeadPaths(m_pathEndNodes);
        return graph.GetBeadPaths();
    };
    double const ownLimit = m_surfaceTolerance + maxWall;
    std::shared_ptr<Paths> paths;
    if (m_bandWallsOnly)
    {
        // The slivers the first walk left beside its beads are narrower than its limit: opened away, so
        // that only the band walls (and where they meet the rest) are walked. The engine asks HasBandWalls
        // first.
        paths = std::make_shared<Paths>();
        if (m_wallsUpTo > ownLimit)
        {
            ProfileList kept = WithoutPartsNarrowerThan(walls, ownLimit);
            paths = walk(std::make_shared<Paths>(kept.begin(), kept.end()), m_wallsUpTo);
        }
    }
    else
        paths = walk(std::make_shared<Paths>(walls.begin(), walls.end()), ownLimit);
    // A region whose walls are all wider than the settings' limit but narrower than where the boundary pass
    // begins would take no bead at all: its walls are walked again up to that width. Only then, so that
    // what the settings' limit takes stays as it was.
    if (!m_bandWallsOnly && paths->empty() && m_wallsUpTo > ownLimit &&
        HasWallNarrowerThan(walls, m_wallsUpTo, bw))
    {
        auto copies = std::make_shared<Paths>();
        for (auto const& wall : walls)
            copies->push_back(wall->Clone());
        paths = walk(copies, m_wallsUpTo);
    }

    // Every path with a definite direction runs clockwise; an open one as judged by closing it.
    double const gapLimit = 0.1 * bw;
    for (auto const& p : *paths)
    {
        double const gap = p->Size() >= 2 ? p->MaxGap(true) : 0.0;
        if (p->Size() >= 2 && (gap < gapLimit || std::fabs(gap - gapLimit) < 1e-8))
        {
            p->GetAt(p->Size() - 1)->SetEndPt(p->GetAt(0)->StartPt());
            if (p->GetDirection() == ProfileDirection::CounterClockwise)
                p->Reverse();
        }
        else if (p->CheckDirByClosing() == ProfileDirection::CounterClockwise)
        {
            p->Reverse();
        }
    }

    ProfileList unclipped;
    for (auto const& p : *paths)
        unclipped.Add(p);
    ProfileList clipped =
        unclipped.BooleanOp(ClipperLib::ctIntersection, walls, false, true, ClipperLib::pftEvenOdd);
    if (clipped.Size() > 0 && !IsIntersectionDirectionCorrect(unclipped, clipped))
        clipped.Reverse(true);
    paths->assign(clipped.begin(), clipped.end());

    AdjustEndOverlapOfPaths(paths);
    ExtendAllBeadsABit(paths);

    m_toolpathGeometry = std::make_shared<ProfileList>();
    m_backupGeometry = std::make_shared<ProfileList>();
    double const minLength = params.MinimumPassLength();
    for (std::size_t i = 0; i < paths->size(); ++i)
    {
        std::shared_ptr<Profile> const& path = (*paths)[i];
        RemoveXYReversalsInDirection(path);
        if (path->GetLength() > minLength)
        {
            Profile const lines = ConvertToTpLineEntities(*path, static_cast<int>(i + 1));
            m_toolpathGeometry->Add(lines);
            m_backupGeometry->Add(lines.Clone());
        }
    }
}

bool ThinWallToolpath::HasBandWalls(SeedGeometry const& seed) const
{
    ThinWallToolpathParams const& params = *m_thinWallParams;
    auto const* planar = dynamic_cast<Surface2DSeedGeometry const*>(&seed);
    double const ownLimit = m_surfaceTolerance + MaxWallThickness(params);
    if (!params.DoToolpath() || !planar || m_wallsUpTo <= ownLimit)
        return false;
    ProfileList walls = planar->AsProfileList();
    return HasWallBetween(walls, ownLimit, m_wallsUpTo, params.BeadWidth());
}

std::shared_ptr<TpSection> ThinWallToolpath::GenerateToolpathInstructions()
{
    m_backupGeometry = m_toolpathGeometry->AllocateCopy();
    ApplyStartStopOverlapAdjustment(*m_toolpathGeometry, false);
    if (TivuDebugger::Instance().m_thinWallOptions & GraphEdgesFinalOption)
    {
        TivuDebugger::TivuDebugGeometry record;
        record.geometry = m_toolpathGeometry->AllocateCopy();
        record.color = 183;
        record.level = m_debugLevel;
        record.name = L"Pre-smoothed boundary bead paths";
        TivuDebugger::Instance().AddGeometry(record);
    }
    return std::make_shared<TpSection>(*m_toolpath);
}

std::shared_ptr<ProfileList> ThinWallToolpath::SimulatedBeadSurface(bool mitredJoins)
{
    std::shared_ptr<ProfileList> const paths = GetBeadPaths();
    if (!paths)
        return nullptr;
    double const bw = Toolpath::m_params.BeadWidth();
    OffsetJoinType const join = mitredJoins ? OffsetJoinMiter : OffsetJoinRound;
    ProfileList const capped = paths->Offset(0.505 * bw, true, join, OffsetEndOpenSquare, true);
    ProfileList const butt = paths->Offset(0.506 * bw, true, join, OffsetEndOpenButt, true);
    m_simulatedSurface = std::make_shared<ProfileList>(butt);
    m_marginalCoverage =
        capped.BooleanOp(ClipperLib::ctDifference, butt, true, false, ClipperLib::pftEvenOdd);
    return m_simulatedSurface;
}

void ThinWallToolpath::SaveBackUpBeforeStartStopOverlap()
{
    m_backupGeometry = m_toolpathGeometry;
}

void ThinWallToolpath::ResetToBeforeStartStopOverlap()
{
    if (m_backupGeometry)
        m_toolpathGeometry = m_backupGeometry;
}

bool ThinWallToolpath::IsIntersectionDirectionCorrect(ProfileList const& unclipped,
                                                      ProfileList const& clipped) const
{
    std::shared_ptr<Profile> const a = unclipped.GetAt(0);
    std::shared_ptr<Profile> const c = clipped.GetAt(0);
    if (!a || !c)
        return false;
    bool result = false;
    for (auto const& ai : a->Entities())
    {
        for (auto const& cj : c->Entities())
        {
            if (ai->StartPt().DistanceSquared(cj->StartPt()) < 1e-10)
                result = (ai->EndPt() - ai->StartPt()).AngleBetween(cj->EndPt() - cj->StartPt()) < 0.02;
        }
    }
    return result;
}

void ThinWallToolpath::AdjustEndOverlapOfPaths(std::shared_ptr<Paths>) {}

void ThinWallToolpath::ExtendAllBeadsABit(std::shared_ptr<Paths> paths)
{
    double const e = m_thinWallParams->ExtensionDist();
    if (!paths || std::fabs(e) < 1e-5)
        return;
    for (auto const& path : *paths)
    {
        if (path->Size() == 0)
            continue;
        std::shared_ptr<ProfileEnt> const first = path->GetAt(0);
        first->SetStartPt(first->StartPt() - UnitChord(*first) * e);
        std::shared_ptr<ProfileEnt> const last = path->GetAt(path->Size() - 1);
        last->SetEndPt(last->EndPt() + UnitChord(*last) * e);
        path->InvalidateCache();
    }
}
