/*
 * Turns a planar surface with its holes into contours for depositing beads, by offsetting the
 * region inwards again and again. MakeBeadPaths drives the work: MakePasses cuts the passes, then
 * short contours are dropped, the passes are ordered, directions are recorded and perhaps unified,
 * and the smoothed result is converted to toolpath lines. The geometry is kept twice, because the
 * start/stop overlap changes the working copy in place and the backup allows a return. The number
 * of passes made is reported back through the parameters, which are held by reference and have to
 * outlive the toolpath.
 */
#include "Baskel/Strategies/BoundaryToolpath.h"

#include "Baskel/Strategies/SeedGeometry.h"
#include "Baskel/Strategies/TpLineEntity.h"

#include <algorithm>
#include <cmath>

namespace
{
// Every offset of the passes: mitred joins around closed polygons.
ProfileList Offset(ProfileList& region, double distance)
{
    return region.Offset(distance, true, OffsetJoinMiter, OffsetEndClosedPolygon, true);
}
} // namespace

// The bead width and overlap ratio handed to the two feature bases are read once, here, while the
// passes later read theirs from m_boundaryParams.
BoundaryToolpath::BoundaryToolpath(BoundaryToolpathParams const& params, double chordTolerance,
                                   double smoothingTolerance, bool reversePassOrder)
    : Toolpath(params, ToolpathType::boundary),
      Smoothable(params, params.BeadWidth(), chordTolerance, smoothingTolerance),
      StartStopOverlapAdjustable(params, params.GetStartStopOverlapRatio(), params.BeadWidth()),
      m_boundaryParams(params), m_reversePassOrder(reversePassOrder), m_chordTol(chordTolerance)
{
}

BoundaryToolpath::BoundaryToolpath(BoundaryToolpath const& other)
    : Toolpath(other), Smoothable(other), StartStopOverlapAdjustable(other),
      m_boundaryParams(other.m_boundaryParams), m_reversePassOrder(other.m_reversePassOrder),
      m_chordTol(other.m_chordTol)
{
}

BoundaryToolpath::~BoundaryToolpath() = default;

void BoundaryToolpath::MakeBeadPaths(SeedGeometry const& seed)
{
    if (!m_boundaryParams.DoToolpath())
        return;
    // Other kinds of seed are passed over silently, and the geometry stays as it was.
    auto const* planar = dynamic_cast<Surface2DSeedGeometry const*>(&seed);
    if (!planar)
        return;
    double const w = m_boundaryParams.BeadWidth();
    ProfileList region;
    Surface const& surface = planar->GetOriginalSurface();
    region.Add(std::make_shared<Profile>(surface.m_outerProfile));
    for (Profile const& inner : surface.m_innerProfiles)
        region.Add(std::make_shared<Profile>(inner));

    Passes passes;
    // With a bead width of 6 and a maximum overlap ratio of 0.2 the first offset is (1 - 0.1) * 6
    // = 5.4, so parts narrower than 10.8 get no pass.
    MakePasses(passes, region, (1.0 - 0.5 * m_boundaryParams.MaxOverlapRatio()) * w, w);

    // Contours too short to deposit leave their pass, which may stay behind empty.
    for (auto const& pass : passes)
    {
        // Runs from the back, since a deletion moves the later contours down by one index.
        for (int64_t i = pass->Size() - 1; i >= 0; --i)
        {
            double const length = pass->GetAt(i)->GetLength();
            if (length < 0.0001 || std::fabs(length - 0.0001) < 1e-8)
            {
                pass->Delete(i);
                m_boundaryParams.SetNumBeadsPerformed(m_boundaryParams.NumBeadsPerformed() - 1);
            }
        }
    }
    // Grouping comes first because it rebuilds the list from scratch and would undo a reversal.
    // The two reversals after it cancel each other when both are asked for.
    if (m_boundaryParams.OrderByDepth())
        OrderPassesByDepth(passes);
    if (m_boundaryParams.InsideOutPasses())
        std::reverse(passes.begin(), passes.end());
    if (m_reversePassOrder)
        std::reverse(passes.begin(), passes.end());

    // The directions are recorded before the next step may unify them; afterwards the contours no
    // longer tell which of them were enclosed.
    for (auto const& pass : passes)
    {
        for (auto const& contour : *pass)
            m_counterClockwiseFlags.push_back(contour->GetDirection() == ProfileDirection::CounterClockwise);
    }
    if (m_boundaryParams.MakePassesSameDirection())
    {
        for (auto const& pass : passes)
        {
            for (auto const& contour : *pass)
            {
                if (contour->GetDirection() != m_boundaryParams.Direction())
                    contour->Reverse();
            }
        }
    }
    for (auto& pass : passes)
    {
        pass = std::make_shared<ProfileList>(SmoothenToolpaths(*pass));
        pass->FilterPointsUsingChordTol(m_chordTol);
    }

    m_toolpathGeometry = std::make_shared<ProfileList>();
    m_backup = std::make_shared<ProfileList>();
    for (std::size_t i = 0; i < passes.size(); ++i)
    {
        for (auto const& contour : *passes[i])
        {
            if (!contour)
                continue;
            // Numbers start at 1 and follow the final order. A pass left empty still uses up its
            // number: passes with 1, 0 and 2 contours give the numbers 1 and 3.
            Profile const lines = ConvertToTpLineEntities(*contour, static_cast<int>(i + 1));
            // Two separate clones, so that adjusting the geometry in place leaves the backup
            // alone.
            m_toolpathGeometry->Add(lines.Clone());
            m_backup->Add(lines.Clone());
        }
    }
}

// The region enters each round as the outline the next bead may fill. With a bead width of 6, a
// first offset of 5.4 and an overlap ratio of 0.25, it goes in by 5.4 and out by 2.4, which puts
// the pass 3 inside. It then shrinks by another 3 - 1.5 = 1.5, so the next pass lies at 4.5 + 3 =
// 7.5, one step of 4.5 further in.
void BoundaryToolpath::MakePasses(Passes& passes, ProfileList& region, double firstOffset, double beadWidth)
{
    double const w = m_boundaryParams.BeadWidth();
    // The distance between consecutive passes; without a positive step there is nothing to step by.
    double const step = beadWidth - m_boundaryParams.OverlapRatio() * w;
    int count = 0;
    for (int i = 0; i < m_boundaryParams.NumBeads() && step > 0.0; ++i)
    {
        if (region.Size() == 0)
            break;
        // Shrinks by half a bead width after every part narrower than twice the first offset has vanished.
        region = Offset(region, -firstOffset);
        region.FilterZeroLengthEntities(0.01 * beadWidth, true);
        region = Offset(region, firstOffset - 0.5 * beadWidth);
        region.FilterZeroLengthEntities(0.01 * beadWidth, true);
        for (auto const& profile : region)
            profile->MergeColinearLines(0.75 * m_chordTol);
        region = SmoothenToolpaths(region);
        // A region that vanished in this round adds no pass and is not counted; the next round
        // then stops at the size check.
        if (region.Size() > 0)
        {
            ++count;
            std::shared_ptr<ProfileList> pass = region.AllocateCopy();
            OrientContours(*pass);
            // This acts on the list of one pass; the order among the passes is settled in
            // MakeBeadPaths.
            if (m_boundaryParams.DoInnerPassesFirst())
                pass->Reverse(false);
            passes.push_back(std::move(pass));
        }
        region = Offset(region, -(0.5 * beadWidth - m_boundaryParams.OverlapRatio() * w));
        region.FilterZeroLengthEntities(0.02 * beadWidth, true);
        region = SmoothenToolpaths(region);
    }
    m_boundaryParams.SetNumBeadsPerformed(count);
}

void BoundaryToolpath::OrientContours(ProfileList& pass)
{
    for (auto const& contour : pass)
    {
        // One enclosing contour is enough and the depth is not counted: a contour two levels down
        // is also turned counter-clockwise.
        bool inner = false;
        for (auto const& other : pass)
        {
            if (other != contour && other->Encompasses(*contour))
            {
                inner = true;
                break;
            }
        }
        ProfileDirection const wanted =
            inner ? ProfileDirection::CounterClockwise : ProfileDirection::Clockwise;
        if (contour->GetDirection() != wanted)
            contour->Reverse();
    }
}

// Peels the contours off layer by layer, so the groups need not match the passes. Two passes in a
// square with a hole become four groups: the outer contour of pass 1, that of pass 2, then the
// hole contour of pass 2 and last that of pass 1, which lies closest to the hole. Empty passes
// disappear.
void BoundaryToolpath::OrderPassesByDepth(Passes& passes)
{
    std::vector<std::shared_ptr<Profile>> all;
    for (auto const& pass : passes)
    {
        for (auto const& contour : *pass)
            all.push_back(contour);
    }
    Passes groups;
    while (!all.empty())
    {
        std::vector<std::shared_ptr<Profile>> group;
        for (auto const& contour : all)
        {
            // Compared with all contours still left, including those already picked for this
            // group. They are removed only once the group is complete, or contours one level
            // deeper would slip into it.
            bool const enclosed = std::any_of(all.begin(), all.end(),
                                              [&](auto const& other)
                                              { return other != contour && other->Encompasses(*contour); });
            if (!enclosed)
                group.push_back(contour);
        }
        // Contours that enclose each other (identical outlines) would leave every group empty: take them all.
        if (group.empty())
            group = all;
        for (auto const& contour : group)
            all.erase(std::find(all.begin(), all.end(), contour));
        // Stable, so contours of equal length keep the order in which the passes delivered them.
        std::stable_sort(group.begin(), group.end(),
                         [](auto const& a, auto const& b) { return a->GetLength() > b->GetLength(); });
        auto list = std::make_shared<ProfileList>();
        for (auto const& contour : group)
            list->Add(contour);
        groups.push_back(std::move(list));
    }
    passes = std::move(groups);
}

void BoundaryToolpath::SaveBackUpBeforeStartStopOverlap()
{
    m_backup = m_toolpathGeometry->AllocateCopy();
}

void BoundaryToolpath::ResetToBeforeStartStopOverlap()
{
    // The backup itself becomes the geometry, not a copy, so both pointers share one list until a
    // new backup is taken.
    if (m_backup)
        m_toolpathGeometry = m_backup;
}

void BoundaryToolpath::PrepareForGenerateToolpathInstructions()
{
    // The copy has to come before the adjustment. Calling this again without a reset in between
    // would back up lines that are already adjusted.
    m_backup = m_toolpathGeometry->AllocateCopy();
    ApplyStartStopOverlapAdjustment(*m_toolpathGeometry, false);
}
