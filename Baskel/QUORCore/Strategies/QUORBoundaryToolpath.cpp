/*
 * Turns a flat region into nested bead passes and those into the segments of a boundary section.
 * MakeBeadPaths moves the area inward bead by bead, keeps each stop as a pass, then trims, orders
 * and directs the passes and stores them as numbered lines in m_toolpathGeometry.
 * GenerateToolpathInstructions reads that list, so it has to run afterwards; if there is no list
 * yet, it starts from an empty one. Exclusion contours and start points come in between, where
 * closed passes are cut into open pieces.
 */
#include "Baskel/QUORCore/Strategies/QUORBoundaryToolpath.h"

#include "Baskel/QUORCore/Params/QUORBoundaryToolpathParams.h"
#include "Baskel/QUORCore/Params/QUORControllerParams.h"
#include "Baskel/QUORCore/Strategies/BoundaryPassBlocks.h"
#include "Baskel/Strategies/SeedGeometry.h"
#include "Baskel/Toolpath/TpSection.h"
#include "Slicer/Slice.h"
#include "Tivu/MadeEntities.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
ProfileList Offset(ProfileList& area, double distance)
{
    return area.Offset(distance, true, OffsetJoinMiter, OffsetEndClosedPolygon, true);
}

ProfileList Difference(ProfileList const& subjects, ProfileList const& clips)
{
    return subjects.BooleanOp(ClipperLib::ctDifference, clips, false, true, ClipperLib::pftEvenOdd);
}

ProfileList Single(std::shared_ptr<Profile> const& profile)
{
    ProfileList list;
    list.Add(profile);
    return list;
}

bool IsClosedLoop(Profile const& profile)
{
    return profile.Size() >= 2 && profile.IsContinuous(1e-5, true);
}

// Tangent contacts are touches, not crossings.
bool Crosses(Profile const& profile, Profile const& other)
{
    IntersectionPointList points;
    profile.Intersect(other, points, false);
    for (auto const& point : points)
        if (!IsRefusedIntersectionType(point.Type()) && point.Type() != ArcTangent)
            return true;
    return false;
}

// Lies entirely inside one of the inner profiles and crosses none of them.
bool InsideAnInnerProfile(std::shared_ptr<Profile> const& profile, ProfileList const& inner)
{
    // Subtracting anything from an empty profile leaves nothing, which the test below would take
    // for being inside.
    if (profile->Size() == 0)
        return false;
    bool inside = false;
    for (auto const& hole : inner)
    {
        // The profile may itself be in the list, and a loop minus itself is empty too.
        if (hole == profile || hole->Size() == 0)
            continue;
        // The loop runs on after a containing profile has been found, because a crossing with a
        // later one still has to turn the answer to false.
        if (Crosses(*profile, *hole))
            return false;
        if (!inside && Difference(Single(profile), Single(hole)).Size() == 0)
            inside = true;
    }
    return inside;
}
} // namespace

QUORBoundaryToolpath::QUORBoundaryToolpath(QUORBoundaryToolpathParams const& params, double chordTol,
                                           double minEntityLength, PullBackSuppressVolumes const& volumes,
                                           std::shared_ptr<std::vector<Slice>> exclusionSlices,
                                           ProfileList const& startPoints, double meltOverlapOutput,
                                           int minReducedPassNum, bool boundaryFlag, bool delayStockOffset,
                                           double innerOffset, double outerOffset)
    : BoundaryToolpath(params, chordTol, minEntityLength, boundaryFlag),
      QUORPullBackable(params, params.BeadWidth(), params.OverlapDistance(), chordTol, volumes),
      LeadOutZRampable(params), InitialLeadOutable(params), LeadOutDirectionable(params),
      QUOROverlapOutputReducable(meltOverlapOutput, 0.0, minReducedPassNum),
      OpenPassCloseable(params.BeadWidth(), params.OverlapDistance()), m_settings(&params),
      m_exclusionSlices(std::move(exclusionSlices)), m_startPoints(startPoints),
      m_controller(std::make_shared<QUORControllerParams>(params.GetcProcessParams())),
      m_holesCreatePasses(params.HolesCreatePasses()), m_delayStockOffset(delayStockOffset),
      m_outerOffset(outerOffset), m_innerOffset(innerOffset), m_chordTol(chordTol)
{
}

// QUORGeneratable and m_startPoints are left at their defaults here. With an empty start point
// list, ApplyExclusionBoundaries on the copy orders cut pieces along the matching pass instead.
QUORBoundaryToolpath::QUORBoundaryToolpath(QUORBoundaryToolpath const& other)
    : BoundaryToolpath(other), QUORPullBackable(other), QUORGeneratable(), LeadOutZRampable(other),
      InitialLeadOutable(other), LeadOutDirectionable(other), QUOROverlapOutputReducable(other),
      OpenPassCloseable(other), m_settings(other.m_settings), m_exclusionSlices(other.m_exclusionSlices),
      m_controller(other.m_controller), m_holesCreatePasses(other.m_holesCreatePasses),
      m_delayStockOffset(other.m_delayStockOffset), m_outerOffset(other.m_outerOffset),
      m_innerOffset(other.m_innerOffset), m_passesConnected(other.m_passesConnected),
      m_chordTol(other.m_chordTol)
{
}

QUORBoundaryToolpath::~QUORBoundaryToolpath() = default;

std::shared_ptr<Toolpath> QUORBoundaryToolpath::Clone()
{
    return std::make_shared<QUORBoundaryToolpath>(*this);
}

void QUORBoundaryToolpath::AddLeads(TpSegment& segment, std::shared_ptr<ControllerParams> controller,
                                    PassTypeFlag passType)
{
    if (DoInitialLeadOuts())
        AddInitialLeadOut(segment);
    Leadable::AddLeads(segment, std::move(controller), passType);
    if (ForceTangentialLeadOuts())
        AdjustLeadOutDirection(segment);
    if (DoZRampLeadOuts())
        AddRampLeadOut(segment, m_chordTol);
}

void QUORBoundaryToolpath::ApplyStartStopOverlapAdjustment(ProfileList& passes, bool)
{
    StartStopOverlapAdjustable::ApplyStartStopOverlapAdjustment(passes, true);
}

void QUORBoundaryToolpath::OffsetAreaToGetNextBoundaryPass(ProfileList& area, int passIndex)
{
    double const w = m_settings->BeadWidth();
    if (passIndex > 0 || !m_delayStockOffset)
    {
        // Inward by more than half a bead first, so parts too narrow for a bead vanish, then back out.
        double const k = (1.0 - 0.5 * m_settings->MaxOverlapRatio()) * w;
        // With a bead of 10 and an overlap ratio of 0.2, k is 9: in by 9, out by 4, so the net
        // move is 5, half a bead. A strip narrower than 18 collapses in the first step and cannot
        // return in the second. The ratio has to stay below 1, or k no longer exceeds half a bead.
        area = Offset(area, -k);
        area = Offset(area, k - 0.5 * w);
        return;
    }
    // With a bead of 10 and both stock offsets at 2, the outer boundary moves by 2 - 5 = -3 and
    // the holes widen by 5 - 2 = 3. The bead centres then lie 3 inside the material, and the bead
    // edges stand 2 beyond the nominal contours.
    OffsetSurfaceForStockAndFirstPass(area, m_outerOffset - 0.5 * w, 0.5 * w - m_innerOffset);
}

void QUORBoundaryToolpath::OffsetSurfaceForStockAndFirstPass(ProfileList& area, double outerDistance,
                                                             double holeDistance)
{
    if (area.Size() == 0)
        return;
    ProfileList outer = Single(area[0]);
    ProfileList holes;
    for (int64_t i = 1; i < area.Size(); ++i)
        holes.Add(area[i]);

    ProfileList result = Offset(outer, outerDistance);
    for (auto const& profile : result)
        if (profile->GetDirection() != ProfileDirection::CounterClockwise)
            profile->Reverse();
    ProfileList widened = Offset(holes, holeDistance);
    for (auto const& profile : widened)
        if (profile->GetDirection() != ProfileDirection::Clockwise)
            profile->Reverse();
    result.Append(widened);
    area = std::move(result);
}

void QUORBoundaryToolpath::CleanProfile(Profile& profile) const
{
    if (profile.Size() >= 2)
        profile.ConnectEntityEnds();
    // Short entities go before the merge so that they cannot interrupt a run of colinear lines.
    profile.FilterZeroLengthEntities(0.02 * m_settings->BeadWidth(), true);
    profile.MergeColinearLines(0.75 * m_chordTol);
}

void QUORBoundaryToolpath::MakeBeadPaths(SeedGeometry const& seed)
{
    if (!m_settings->DoToolpath())
        return;
    auto const* planar = dynamic_cast<Surface2DSeedGeometry const*>(&seed);
    if (!planar)
        return;
    double const w = m_settings->BeadWidth();

    ProfileList area = planar->AsProfileList();
    for (auto const& profile : area)
        CleanProfile(*profile);
    area = SmoothenToolpaths(area);

    ProfileList inner;
    if (!m_holesCreatePasses)
    {
        // The holes are set aside and the outer boundaries alone are offset from here on. inner is
        // needed twice more: to drop offsets that end up within a hole and to cut the finished
        // passes open.
        ProfileList outer;
        if (area.GetOuterMost(outer, inner) && inner.Size() > 0)
            area = outer;
    }

    Passes passes;
    // Each round moves area to the centre line of a pass, copies it, then moves on to the outer
    // edge of the next one. The loop stops early once nothing of the area is left, so NumBeads is
    // an upper limit.
    for (int passIndex = 0; passIndex < m_settings->NumBeads() && area.Size() > 0; ++passIndex)
    {
        OffsetAreaToGetNextBoundaryPass(area, passIndex);
        area = SmoothenToolpaths(area);
        if (area.Size() > 0)
        {
            for (auto const& profile : area)
                CleanProfile(*profile);
            std::shared_ptr<ProfileList> pass = area.AllocateCopy();
            // The whole pass is turned when its first profile runs counter-clockwise, so outer and
            // hole loops keep their relative sense. The direction step near the end builds on this
            // clockwise start.
            if (pass->Size() > 0 && (*pass)[0]->GetDirection() == ProfileDirection::CounterClockwise)
                for (auto const& profile : *pass)
                    profile->Reverse();
            passes.push_back(std::move(pass));
        }
        // With a bead of 10 and an overlap of 2, this moves in by 3. The next round adds half a
        // bead, so neighbouring centre lines lie 8 apart.
        area = Offset(area, -(0.5 * w - m_settings->OverlapDistance()));
        area.FilterZeroLengthEntities(0.02 * w, true);
        area = SmoothenToolpaths(area);
        // Deletion runs from the back, so the indices still to be visited do not shift. Loops that
        // merely cross a hole stay and are cut after the loop.
        if (!m_holesCreatePasses)
            for (int64_t i = area.Size() - 1; i >= 0; --i)
                if (InsideAnInnerProfile(area[i], inner))
                    area.Delete(i);
    }

    // Without passes of their own, the holes cut the passes around the outer boundary open. Nothing to cut
    // without holes: the clipping would only turn closed passes into open ones.
    if (!m_holesCreatePasses && inner.Size() > 0)
    {
        Passes trimmed;
        for (auto const& pass : passes)
        {
            auto cut = std::make_shared<ProfileList>(Difference(*pass, inner));
            // Pieces whose ends meet within 1e-5 become one again. A pass that the holes swallow
            // completely is dropped.
            cut->StitchTogether(1e-5, false);
            if (cut->Size() > 0)
                trimmed.push_back(std::move(cut));
        }
        passes = std::move(trimmed);
    }

    // A profile exactly as long as the minimum goes too. A pass emptied this way keeps its slot in
    // passes.
    double const minLength = m_settings->MinimumPassLength();
    for (auto const& pass : passes)
        for (int64_t i = pass->Size() - 1; i >= 0; --i)
            if (LessOrEqualWithinTol((*pass)[i]->GetLength(), minLength, 1e-8))
                pass->Delete(i);

    ProfileDirection const direction = m_settings->Direction();
    if (m_settings->ClosePasses())
    {
        // all lists the profiles in the same running order as the copies, which is how
        // ApplyExclusionBoundaries finds the guide for each one. The copies are turned to the
        // wanted direction because the cut pieces are sorted along them.
        Passes copies;
        auto all = std::make_shared<ProfileList>();
        for (auto const& pass : passes)
        {
            auto copy = pass->AllocateCopy();
            for (auto const& profile : *copy)
                if (IsClosedLoop(*profile) && profile->GetDirection() != direction)
                    profile->Reverse();
            copies.push_back(std::move(copy));
            for (auto const& profile : *pass)
                all->Add(profile);
        }
        passes = ApplyExclusionBoundaries(all, std::move(copies));
    }

    if (m_settings->OrderByDepth())
        OrderPassesByDepth(passes);
    // This comes after the depth ordering so that it flips that order.
    if (m_settings->InsideOutPasses() && !m_passesConnected)
        std::reverse(passes.begin(), passes.end());

    // Open profiles are left alone, since turning them would move the start their ordering has
    // chosen. For loops as the bead loop built them, the second case turns outer and hole loops
    // together, so holes keep running against the outer boundary.
    bool const sameDirection = m_settings->MakePassesSameDirection();
    for (auto const& pass : passes)
        for (auto const& profile : *pass)
            if (IsClosedLoop(*profile) &&
                ((sameDirection && profile->GetDirection() != direction) ||
                 (!sameDirection && direction == ProfileDirection::CounterClockwise)))
                profile->Reverse();

    m_toolpathGeometry = std::make_shared<ProfileList>();
    m_backup = std::make_shared<ProfileList>();
    for (std::size_t i = 0; i < passes.size(); ++i)
    {
        for (auto const& profile : *passes[i])
        {
            if (!profile)
                continue;
            // Numbers start at 1 and follow the slots of passes. After a cut by exclusion
            // contours, with nothing joined, each slot holds the pieces of one profile, so two
            // passes of an outer loop and a hole are numbered up to 4, not 2.
            Profile const lines = BuildTpLinePass(*profile, static_cast<int64_t>(i + 1));
            if (lines.Size() == 0)
                continue;
            m_toolpathGeometry->Add(lines);
            m_backup->Add(lines.Clone());
        }
    }
}

std::vector<std::shared_ptr<ProfileList>>
QUORBoundaryToolpath::ApplyExclusionBoundaries(std::shared_ptr<ProfileList> const& area,
                                               std::vector<std::shared_ptr<ProfileList>> passes)
{
    // The height is read from the first entity of the first profile, so that entity must exist,
    // and the whole area has to lie at one height.
    if (!area || area->Size() == 0 || (*area)[0]->Size() == 0 || !m_exclusionSlices ||
        m_exclusionSlices->empty())
        return passes;
    double const z = (*area)[0]->Entities().front()->StartPt().z;
    auto const slice = std::find_if(m_exclusionSlices->begin(), m_exclusionSlices->end(),
                                    [z](Slice const& s) { return std::fabs(s.m_z - z) < 1e-5; });
    if (slice == m_exclusionSlices->end())
        return passes;
    ProfileList const& contours = slice->m_profiles;

    // The area is the passes' profiles one after another: each piece list follows the pass profile it was
    // cut from.
    auto const reference = [&passes](int64_t k) -> std::shared_ptr<Profile>
    {
        for (auto const& pass : passes)
        {
            if (!pass)
                continue;
            // With passes of 2 and 3 profiles, k = 3 skips the first pass, becomes 1 and finds the
            // second profile of the second pass.
            if (k < pass->Size())
                return (*pass)[k];
            k -= pass->Size();
        }
        return nullptr;
    };

    std::vector<std::shared_ptr<ProfileList>> result;
    for (int64_t k = 0; k < area->Size(); ++k)
    {
        // A profile the contours remove completely still adds an empty list, so slot k of the
        // result stands for profile k of the area.
        auto trimmed = std::make_shared<ProfileList>(Difference(Single((*area)[k]->Clone()), contours));
        std::shared_ptr<ProfileList> pieces;
        if (m_startPoints.Size() > 0)
            pieces = ApplyStartPtIndicators(trimmed);
        else if (auto const guide = reference(k); guide && guide->Size() > 0)
            pieces = trimmed->AsSortedByFollowingClosedProfile(*guide);
        else
            pieces = trimmed;
        result.push_back(std::make_shared<ProfileList>(*pieces));
    }

    ProfileList joined;
    for (auto const& list : result)
        joined.Append(*list);
    // Pieces of different profiles can overlap, so they are tested together in one list. If any
    // are joined, the grouping by profile no longer holds and each profile of the joined list
    // becomes a pass of its own.
    m_passesConnected = ConnectOverlappingPasses(joined, contours);
    if (m_passesConnected)
    {
        result.clear();
        for (auto const& profile : joined)
            result.push_back(std::make_shared<ProfileList>(Single(profile)));
    }
    return result;
}

std::shared_ptr<ProfileList>
QUORBoundaryToolpath::ApplyStartPtIndicators(std::shared_ptr<ProfileList>& pieces)
{
    if (!pieces || pieces->Size() == 0 || (*pieces)[0]->Size() == 0)
        return pieces;
    double const z = (*pieces)[0]->Entities().front()->StartPt().z;
    double const reach = 2.0 * m_settings->BeadWidth();

    std::vector<std::shared_ptr<Profile>> remaining(pieces->begin(), pieces->end());
    auto result = std::make_shared<ProfileList>();
    for (auto const& indicator : m_startPoints)
    {
        bool found = false;
        VectorEnt point;
        for (auto const& ent : indicator->Entities())
        {
            // Read as running upward; the indicator itself is shared with the caller and stays as it is.
            std::shared_ptr<ProfileEnt> upward = ent;
            if (ent->StartPt().z > ent->EndPt().z)
            {
                upward = ent->Clone();
                upward->Reverse();
            }
            double const low = upward->StartPt().z, high = upward->EndPt().z;
            if (low <= z && z <= high)
            {
                // Between heights 10 and 12, z = 10.5 gives the parameter 0.25. A level entity
                // would divide by zero and uses its start instead.
                point = upward->PointAtParameter(high > low ? (z - low) / (high - low) : 0.0);
                found = true;
                break;
            }
        }
        if (!found)
            continue;

        double best = std::numeric_limits<double>::max();
        std::size_t bestIndex = remaining.size();
        bool atEnd = false;
        // The strict comparisons settle ties in favour of the earlier piece, and of a piece's
        // start over its end, so a tie causes no reversal.
        for (std::size_t i = 0; i < remaining.size(); ++i)
        {
            if (remaining[i]->Size() == 0)
                continue;
            double const start = remaining[i]->StartPt().Distance(point);
            double const end = remaining[i]->EndPt().Distance(point);
            if (start < best)
            {
                best = start;
                bestIndex = i;
                atEnd = false;
            }
            if (end < best)
            {
                best = end;
                bestIndex = i;
                atEnd = true;
            }
        }
        // A start point two bead widths away or further claims nothing; with a bead of 10 that is
        // 20.
        if (bestIndex == remaining.size() || best >= reach)
            continue;
        if (atEnd)
            remaining[bestIndex]->Reverse();
        result->Add(remaining[bestIndex]);
        // A claimed piece leaves the list, so a later start point cannot take it again; the order
        // of m_startPoints decides which one chooses first.
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(bestIndex));
    }
    for (auto const& piece : remaining)
        result->Add(piece);
    return result;
}

void QUORBoundaryToolpath::StitchTrimmedPassesTogether(std::vector<std::shared_ptr<Profile>>& pieces)
{
    std::size_t const n = pieces.size();
    if (n < 2)
        return;
    // Partners are noted and erased after the loop, because removing one earlier would shift the
    // mirrored index n - 1 - j.
    std::vector<std::shared_ptr<Profile>> joinedPartners;
    // With five pieces the pairs are 0 and 4, then 1 and 3; the middle piece has no partner and
    // stays as it is.
    for (std::size_t j = 0; j + j + 1 < n; ++j)
    {
        std::shared_ptr<Profile> const& a = pieces[j];
        std::shared_ptr<Profile> const& b = pieces[n - 1 - j];
        if (!a || !b || a->Size() == 0 || b->Size() == 0)
            continue;
        VectorEnt const as = a->StartPt(), ae = a->EndPt(), bs = b->StartPt(), be = b->EndPt();
        // The two pieces have to run in opposite senses, each starting nearer to the other's end
        // than to its start. Equal distances count as no match.
        if (!(as.Distance(be) < as.Distance(bs) && ae.Distance(bs) < ae.Distance(be)))
            continue;
        a->Add(std::make_shared<LineEnt>(ae, bs, MadeEntityColor, MadeEntityLevel));
        for (auto const& ent : b->Entities())
            a->Add(ent);
        a->Add(std::make_shared<LineEnt>(be, as, MadeEntityColor, MadeEntityLevel));
        joinedPartners.push_back(b);
    }
    // A partner's entities now belong to its loop; keeping it as well would deposit them twice.
    for (auto const& partner : joinedPartners)
        pieces.erase(std::find(pieces.begin(), pieces.end(), partner));
}

std::shared_ptr<TpSection> QUORBoundaryToolpath::GenerateToolpathInstructions()
{
    double const w = m_settings->BeadWidth();
    if (!m_toolpathGeometry)
        m_toolpathGeometry = std::make_shared<ProfileList>();
    PrepareForGenerateToolpathInstructions();
    m_toolpath = std::make_shared<TpSection>(ToolpathType::boundary);
    for (auto const& profile : *m_toolpathGeometry)
        if (auto segment = QUORGeneratable::GenerateToolpathInstructions(
                *profile, m_controller, PassTypeFlag::boundaryPass, m_chordTol, w))
            m_toolpath->Add(std::move(segment));
    // Leads go in before the melt reduction and the pull-backs, which then work on the moves
    // including them. The instructions by stacking number come last, once the other steps have
    // settled the moves.
    for (auto const& segment : *m_toolpath)
        AddLeads(*segment, m_controller, PassTypeFlag::boundaryPass);
    ApplyMeltReduction(*m_toolpath, w);
    ApplyPullBack(m_toolpath);
    AddMeltReductionInstructionsByStackingNumber(*m_toolpath);
    return m_toolpath;
}
