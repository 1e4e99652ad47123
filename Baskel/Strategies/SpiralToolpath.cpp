/*
 * Fills a planar region by turning nested boundary passes into linked spirals. MakeBeadPaths lets
 * the boundary strategy compute the passes, divides long lines, nests the result in a clipper tree
 * and reads chains from it. The chains become runs of open or closed passes in a queue;
 * TrimProfilesForSpiral either prepares a closed run for linking or hands back smaller parts,
 * which rejoin the queue. Finished runs are linked, numbered and put into the toolpath geometry.
 * The previous layer's points have to be set before MakeBeadPaths, which reads them while trimming
 * and collects the current ones.
 */
#include "Baskel/Strategies/SpiralToolpath.h"

#include "Baskel/Strategies/SeedGeometry.h"
#include "Baskel/Strategies/TpLineEntity.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace
{
// Removes entities whose two ends both repeat those of the entity before them.
void RemoveRepeatedEntities(Profile& profile)
{
    Profile::EntityVector& entities = profile.Entities();
    bool removed = false;
    for (size_t k = 1; k < entities.size();)
    {
        ProfileEnt const& before = *entities[k - 1];
        ProfileEnt const& e = *entities[k];
        if (e.StartPt().DistanceSquared(before.StartPt()) < TivuNum::PointTolSquared &&
            e.EndPt().DistanceSquared(before.EndPt()) < TivuNum::PointTolSquared)
        {
            // k stays where it is, so the entity that moves up is compared with the same
            // predecessor and a row of repeats shrinks to its first member.
            entities.erase(entities.begin() + static_cast<std::ptrdiff_t>(k));
            removed = true;
            continue;
        }
        ++k;
    }
    if (removed)
        profile.InvalidateCache();
}

// Joins consecutive toolpath lines of one pass and controller that run along one straight line.
void MergeStraightToolpathLines(Profile& profile)
{
    Profile::EntityVector& entities = profile.Entities();
    bool merged = false;
    for (size_t k = 0; k + 1 < entities.size();)
    {
        auto const first = std::dynamic_pointer_cast<TpLineEntity>(entities[k]);
        auto const second = std::dynamic_pointer_cast<TpLineEntity>(entities[k + 1]);
        if (first && second && first->PassNumber() == second->PassNumber() &&
            first->Controller() == second->Controller())
        {
            VectorEnt const toJoint = first->EndPt() - first->StartPt();
            VectorEnt const toEnd = second->EndPt() - first->StartPt();
            // The cross product divided by the length of toEnd is the joint's distance from the
            // chord, so joints less than 1e-5 off it pass. For a chord 10 long and a joint 5e-6
            // off, 2.5e-9 is compared with 1e-8 and the lines merge. If the second line ends where
            // the first starts, both sides are zero and nothing merges.
            if (toJoint.Cross(toEnd).LengthSquared() < 1e-10 * toEnd.LengthSquared())
            {
                first->SetEndPt(second->EndPt());
                entities.erase(entities.begin() + static_cast<std::ptrdiff_t>(k + 1));
                merged = true;
                continue;
            }
        }
        ++k;
    }
    if (merged)
        profile.InvalidateCache();
}

int64_t AncestorCount(std::shared_ptr<PathNode> const& node)
{
    int64_t count = 0;
    for (std::shared_ptr<PathNode> p = node->m_parent.lock(); p; p = p->m_parent.lock())
        ++count;
    return count;
}

struct PassRun
{
    ProfileList passes;
    bool closed = false;
};
} // namespace

// Both lists are flat with the oldest layer first, and the count lists tell how many entries each
// layer owns. A call at the height of the newest entry adds to that layer; another height opens a
// new one. With counts 4, 2, 3 and five pairs at a new height, the counts become 4, 2, 3, 5, the
// first four pairs are erased and 2, 3, 5 remain.
void SpiralData::SeamAvoidanceLayerData::AddLayer(std::vector<std::pair<VectorEnt, VectorEnt>> const& pairs,
                                                  std::vector<VectorEnt> const& points)
{
    constexpr size_t LayersKept = 3;
    if (!pairs.empty())
    {
        if (!m_pairs.empty() && !m_pairCounts.empty() &&
            std::fabs(pairs.front().first.z - m_pairs.back().first.z) < 1e-8)
            m_pairCounts.back() += static_cast<int64_t>(pairs.size());
        else
            m_pairCounts.push_back(static_cast<int64_t>(pairs.size()));
        if (m_pairCounts.size() > LayersKept)
        {
            auto const drop = std::min<size_t>(static_cast<size_t>(m_pairCounts.front()), m_pairs.size());
            m_pairs.erase(m_pairs.begin(), m_pairs.begin() + static_cast<std::ptrdiff_t>(drop));
            m_pairCounts.erase(m_pairCounts.begin());
        }
    }
    if (!points.empty())
    {
        if (!m_points.empty() && !m_pointCounts.empty() &&
            std::fabs(points.front().z - m_points.back().z) < 1e-8)
            m_pointCounts.back() += static_cast<int64_t>(points.size());
        else
            m_pointCounts.push_back(static_cast<int64_t>(points.size()));
        if (m_pointCounts.size() > LayersKept)
        {
            auto const drop = std::min<size_t>(static_cast<size_t>(m_pointCounts.front()), m_points.size());
            m_points.erase(m_points.begin(), m_points.begin() + static_cast<std::ptrdiff_t>(drop));
            m_pointCounts.erase(m_pointCounts.begin());
        }
    }
    // The new entries go in last, since the height tests above must see the last entry of the
    // earlier calls.
    m_pairs.insert(m_pairs.end(), pairs.begin(), pairs.end());
    m_points.insert(m_points.end(), points.begin(), points.end());
}

// The base classes are initialised first and read the boundary's parameters before the pointer is
// moved into its member, so boundary must not be null. params is kept by address and has to
// outlive this object.
SpiralToolpath::SpiralToolpath(std::shared_ptr<BoundaryToolpath> boundary, SpiralToolpathParams const& params,
                               ToolpathType type, double chordTolerance, double, bool offsetRegion,
                               double seamAvoidanceOffset, bool reverseSpiralOrder, bool reversePassDirection,
                               double regionOffset)
    : Toolpath(params, type),
      StartStopOverlapAdjustable(boundary->GetBoundaryParams(),
                                 boundary->GetBoundaryParams().GetStartStopOverlapRatio(),
                                 boundary->GetBoundaryParams().BeadWidth()),
      m_seamAvoidanceOffset(seamAvoidanceOffset), m_spiralParams(&params),
      m_boundaryToolpath(std::move(boundary)), m_chordTolerance(chordTolerance), m_offsetRegion(offsetRegion),
      m_regionOffset(regionOffset), m_reverseSpiralOrder(reverseSpiralOrder),
      m_reversePassDirection(reversePassDirection)
{
}

SpiralToolpath::~SpiralToolpath() = default;

void SpiralToolpath::SetPreviousStartPoints(PointPairs const& pairs)
{
    if (&pairs != &m_previousStartPoints)
        m_previousStartPoints = pairs;
}

void SpiralToolpath::SetPreviousOuterPoints(std::vector<VectorEnt> const& points)
{
    if (&points != &m_previousOuterPoints)
        m_previousOuterPoints = points;
}

double SpiralToolpath::Step() const
{
    double const w = Toolpath::m_params.BeadWidth();
    return w - w * Toolpath::m_params.OverlapRatio();
}

// Uses the boundary strategy's parameters, where Step uses the spiral's own. Width 10 and overlap
// ratio 0.2 give a link of 1.25 * 8 = 10, so squared gaps are compared with 100.
double SpiralToolpath::LinkLimitSquared() const
{
    BoundaryToolpathParams const& boundary = m_boundaryToolpath->GetBoundaryParams();
    double const w = boundary.BeadWidth();
    double const link = 1.25 * (w - w * boundary.OverlapRatio());
    return link * link;
}

void SpiralToolpath::BreakDownLines(ProfileList* passes)
{
    if (!passes)
        return;
    double const w = Toolpath::m_params.BeadWidth();
    double const step = 1.25 * Step();
    // Without a step between beads the piece count has no meaning.
    if (!(step > 0.0))
        return;
    for (auto const& profile : *passes)
    {
        Profile::EntityVector divided;
        bool changed = false;
        for (auto const& e : profile->Entities())
        {
            double const length = e->Length();
            // With width 10 and step 1.25 * 8 = 10, a line of 25 is divided into floor(2.5) = 2
            // pieces, while one of exactly 20 stays whole.
            if (length > 2.0 * w)
            {
                std::vector<std::shared_ptr<ProfileEnt>> const pieces =
                    e->Divide(static_cast<int64_t>(std::floor(length / step)));
                divided.insert(divided.end(), pieces.begin(), pieces.end());
                changed = true;
            }
            else
            {
                divided.push_back(e);
            }
        }
        if (changed)
        {
            profile->Entities() = std::move(divided);
            profile->InvalidateCache();
        }
    }
}

void SpiralToolpath::MakeBeadPaths(SeedGeometry const& seed)
{
    if (!m_spiralParams->DoToolpath())
        return;
    auto const* planar = dynamic_cast<Surface2DSeedGeometry const*>(&seed);
    if (!planar)
        return;
    // The region's area is compared with the bead width itself, as the passes have always been skipped.
    if (Toolpath::m_params.BeadWidth() >
        planar->GetOriginalSurface().m_outerProfile.GetXYArea(m_chordTolerance))
        return;
    // Passes one on top of the other can be neither linked nor divided.
    if (!(Step() > 0.0))
        return;

    ProfileList profiles = planar->AsProfileList();
    Surface2DSeedGeometry region(planar->GetOriginalSurface());
    if (m_offsetRegion)
    {
        profiles = profiles.Offset(m_regionOffset, true, OffsetJoinMiter, OffsetEndClosedPolygon, true);
        region.SetSurface(GetFirstSurfaceFromProfiles(profiles, true));
    }
    if (profiles.Size() == 0 || profiles[0]->Size() == 0)
        return;
    m_zHeight = profiles[0]->Entities().front()->StartPt().z;

    m_boundaryToolpath->MakeBeadPaths(region);
    if (m_boundaryToolpath->GetBackup())
        m_boundaryToolpath->ResetToBeforeStartStopOverlap();
    std::shared_ptr<ProfileList> const passes = m_boundaryToolpath->GetBeadPaths();
    if (!passes)
        return;
    // Dividing has to come before the conversion to clipper paths, as the passes used further down
    // are rebuilt from those paths and not from these profiles.
    BreakDownLines(passes.get());
    for (auto const& pass : *passes)
        pass->ConnectEntityEnds();

    TivuClipperFunctions clipper;
    clipper.BuildTreeFromPaths(passes->ToClipperPaths());
    PathTree tree = clipper.GetPathTree();
    tree.SortTreeByXYArea(m_chordTolerance, false);
    Chains const chains = GetSpiralPaths(tree);

    std::deque<PassRun> runs;
    for (Chain const& chain : chains)
    {
        if (chain.empty())
            continue;
        int64_t const n = static_cast<int64_t>(chain.size());
        int64_t const depth = AncestorCount(chain.back());
        for (int64_t i = 0; i < n; ++i)
        {
            ClipperLib::Path const& path = chain[static_cast<size_t>(i)]->m_path;
            Profile profile;
            profile.FromClipperPath(path, m_zHeight, !path.empty() && path.front() == path.back());
            // The number drops by one from pass to pass along the chain and ends at depth + 1.
            // Three passes whose last one has one ancestor get 3 - 0 + 1 = 4, then 3 and 2.
            auto pass =
                std::make_shared<Profile>(ConvertToTpLineEntities(profile, static_cast<int>(n - i + depth)));
            bool const closed = pass->Size() >= 2 && pass->IsClosed(1e-5);
            if (runs.empty() || runs.back().closed != closed)
                runs.push_back(PassRun{ProfileList(), closed});
            runs.back().passes.Add(pass);
        }
    }

    bool const insideOut = m_spiralParams->makePassesInsideOut;
    m_toolpathGeometry->RemoveAll();
    // The queue runs empty because a run of one pass is not split and the parts of a longer run
    // are each shorter than it. Parts go to the back, behind the runs already waiting.
    while (!runs.empty())
    {
        PassRun run = std::move(runs.front());
        runs.pop_front();
        if (run.passes.Size() == 0)
            continue;
        if (run.closed)
        {
            std::vector<ProfileList> parts = TrimProfilesForSpiral(
                run.passes, insideOut, m_spiralParams->makePassesSameDirection, m_spiralParams->Direction());
            if (!parts.empty())
            {
                for (ProfileList& part : parts)
                    runs.push_back(PassRun{std::move(part), true});
                continue;
            }
        }
        else if (m_reversePassDirection)
        {
            for (auto const& pass : run.passes)
                pass->Reverse();
        }
        for (auto const& pass : run.passes)
        {
            RemoveRepeatedEntities(*pass);
            // Recorded before linking, so that each pass keeps its own start and length.
            m_passRecords.push_back(
                PassRecord{pass->Size() > 0 ? pass->Entities().front()->StartPt() : g_maxVector, pass,
                           pass->GetLength()});
        }
        int64_t const passCount = run.passes.Size();
        // Both branches make the numbers rise along the path. A chain numbered 4, 3, 2 from the
        // inside is either taken in reverse order, giving 2, 3, 4, or kept in order and renumbered
        // to 2, 3, 4.
        if (!insideOut)
            run.passes.Reverse(false);
        else
            InvertPassNumbers(run.passes);
        if (run.closed)
        {
            auto spiral = std::make_shared<Profile>(LinkProfilesForSpiral(run.passes));
            run.passes.RemoveAll();
            run.passes.Add(spiral);
            // Turning the finished spiral round reverses the order of its passes, so the numbers
            // are inverted again to keep rising. passCount was taken before linking because the
            // list now holds a single profile.
            if (m_reverseSpiralOrder && passCount > 1)
            {
                run.passes.Reverse(true);
                InvertPassNumbers(run.passes);
            }
        }
        // Merging waits until the passes are linked: a link has the pass number and controller of
        // the line before it, so the two can become one line when they are straight.
        for (auto const& pass : run.passes)
            MergeStraightToolpathLines(*pass);
        // When the two flags are equal the net order runs from the outside in, and a later run
        // then goes in front of those already stored.
        if (insideOut == m_reverseSpiralOrder && m_toolpathGeometry->Size() > 0)
        {
            for (auto const& pass : run.passes)
                m_toolpathGeometry->Insert(0, pass);
        }
        else
        {
            m_toolpathGeometry->Append(run.passes);
        }
    }
}

// Two sweeps are needed because both extremes must be known before a number changes. Numbers 2, 3
// and 5 become 5, 4 and 2, and a second call restores them; a line object listed twice would
// therefore keep its number.
void InvertPassNumbers(ProfileList& list)
{
    int64_t lowest = 10000000, highest = -10000000;
    for (auto const& profile : list)
    {
        for (auto const& e : profile->Entities())
        {
            if (auto const* line = dynamic_cast<TpLineEntity const*>(e.get()))
            {
                lowest = std::min(lowest, line->PassNumber());
                highest = std::max(highest, line->PassNumber());
            }
        }
    }
    for (auto const& profile : list)
    {
        for (auto const& e : profile->Entities())
        {
            if (auto* line = dynamic_cast<TpLineEntity*>(e.get()))
                line->SetPassNumber(highest - line->PassNumber() + lowest);
        }
    }
}
