// A run of nested closed passes made into one spiral: every pass cut open next to its neighbour, turned,
// shortened at one end so that its end meets the next pass's start, and the passes linked by short moves.
#include "Baskel/Strategies/SpiralToolpath.h"

#include "Baskel/Strategies/TpLineEntity.h"
#include "Tivu/MadeEntities.h"

#include <algorithm>
#include <limits>

namespace
{
bool IsUnset(VectorEnt const& p)
{
    return p.x == g_maxVector.x && p.y == g_maxVector.y && p.z == g_maxVector.z;
}

VectorEnt FirstStart(Profile const& p)
{
    return p.Size() > 0 ? p.Entities().front()->StartPt() : g_maxVector;
}

VectorEnt LastEnd(Profile const& p)
{
    return p.Size() > 0 ? p.Entities().back()->EndPt() : g_maxVector;
}

bool ExactlyEqual(VectorEnt const& a, VectorEnt const& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool IsEndOfAPair(VectorEnt const& p, SpiralToolpath::PointPairs const& pairs)
{
    for (auto const& pair : pairs)
    {
        if (ExactlyEqual(p, pair.first) || ExactlyEqual(p, pair.second))
            return true;
    }
    return false;
}

// Measures to the whole segment between the two points of a pair, so a start lying between the old
// cuts counts as near too. With an offset of zero nothing is near.
bool NearAPair(VectorEnt const& p, SpiralToolpath::PointPairs const& pairs, double offset)
{
    for (auto const& pair : pairs)
    {
        if (LineEnt(pair.first, pair.second, MadeEntityColor, MadeEntityLevel).DistanceSquaredTo(p) <
            offset * offset)
            return true;
    }
    return false;
}

// The squared distance of two points that may be unset: as large as a double gets rather than infinite.
double GapSquared(VectorEnt const& a, VectorEnt const& b)
{
    if (IsUnset(a) || IsUnset(b))
        return std::numeric_limits<double>::max();
    return a.DistanceSquared(b);
}
} // namespace

// Finds the first neighbours with different directions: clockwise, clockwise, counter-clockwise
// gives i = 1 and j = 2. Without a change i is left alone and j becomes 1, so a caller that starts
// with i = 0 gets the two innermost passes.
bool SpiralToolpath::DirectionChanges(ProfileList const& run, int64_t& i, int64_t& j)
{
    for (int64_t k = 0; k + 1 < run.Size(); ++k)
    {
        if (run[k]->GetDirection() != run[k + 1]->GetDirection())
        {
            i = k;
            j = k + 1;
            return true;
        }
    }
    j = 1;
    return false;
}

ProfileList SpiralToolpath::SplitProfileList(ProfileList const& run, int64_t first, int64_t last)
{
    ProfileList part;
    for (int64_t k = std::max<int64_t>(first, 0); k < std::min(last, run.Size()); ++k)
        part.Add(run[k]);
    return part;
}

void SpiralToolpath::AdjustZHeights(PointPairs& pairs, std::vector<VectorEnt>& points)
{
    // The stored points themselves are moved to this layer's height, so that distances to them are
    // measured in plan; points 4 apart in plan and 3 in height would otherwise count as 5 apart.
    for (auto& pair : m_previousStartPoints)
    {
        pair.first.z = m_zHeight;
        pair.second.z = m_zHeight;
        pairs.push_back(pair);
    }
    for (auto& point : m_previousOuterPoints)
    {
        point.z = m_zHeight;
        points.push_back(point);
    }
}

void SpiralToolpath::SetUpSinglePassSpiral(ProfileList& run, PointPairs const& previousPairs)
{
    Profile& pass = *run[0];
    VectorEnt s = FirstStart(pass);
    if (NearAPair(s, previousPairs, m_seamAvoidanceOffset))
    {
        // Each move goes one seam offset along the pass; a pass cannot need more moves than fit along it,
        // and a move that leaves the start where it was (an open pass, say) would repeat for ever.
        double const length = pass.GetLength();
        // A pass of length 100 with an offset of 8 gets at most 12 + 1 = 13 moves; capping the
        // quotient keeps the cast within the integer range.
        int64_t const limit = m_seamAvoidanceOffset > 0.0
                                  ? static_cast<int64_t>(std::min(length / m_seamAvoidanceOffset, 1e6)) + 1
                                  : 1;
        for (int64_t moves = 0; moves < limit; ++moves)
        {
            VectorEnt const before = s;
            pass.MoveStartAlongDirection(-m_seamAvoidanceOffset);
            s = FirstStart(pass);
            if (pass.GetLength() < m_seamAvoidanceOffset || !IsEndOfAPair(s, previousPairs) ||
                ExactlyEqual(before, s))
                break;
        }
    }
    ApplyStartStopOverlapAdjustment(run, false);
    // A lone pass has a single cut, stored as a pair of equal points so that it fits the same list
    // as the cuts between two passes.
    m_currentStartPoints.emplace_back(s, s);
    if (m_reversePassDirection)
        pass.Reverse();
}

// Cuts a run for linking by trial. Each attempt takes a pair of points on passes i and j, cuts and
// trims these two on a copy, then places the passes inside i and outside j one after another
// against their trimmed neighbours. A failure at a pass beyond j or at the outermost start leads
// to another pair; a failure between i and j or further in ends the search, and the run is split.
std::vector<ProfileList> SpiralToolpath::TrimProfilesForSpiral(ProfileList& run, bool insideOut,
                                                               bool sameDirection, ProfileDirection direction)
{
    std::vector<ProfileList> parts;
    PointPairs previousPairs;
    std::vector<VectorEnt> previousOuter;
    AdjustZHeights(previousPairs, previousOuter);
    if (run.Size() == 0)
        return parts;
    if (run.Size() == 1)
    {
        SetUpSinglePassSpiral(run, previousPairs);
        return parts;
    }

    BoundaryToolpathParams const& boundary = m_boundaryToolpath->GetBoundaryParams();
    double const w = boundary.BeadWidth();
    // Each pass loses the bead width less the overlap: width 10 and ratio 0.3 take off 7.
    double const trim = w - w * boundary.GetStartStopOverlapRatio();
    double const limit = LinkLimitSquared();
    // The caller turns a linked spiral round when m_reverseSpiralOrder is set, which flips the
    // travel of its passes once more. Flipping here when exactly one flag is set leaves the final
    // travel dependent on m_reversePassDirection alone.
    bool const reverseBoth = m_reverseSpiralOrder != m_reversePassDirection;

    auto orient = [&](Profile& pass)
    {
        if (sameDirection)
        {
            if (direction == ProfileDirection::Clockwise &&
                pass.GetDirection() != ProfileDirection::Clockwise)
                pass.Reverse();
            else if (direction == ProfileDirection::CounterClockwise &&
                     pass.GetDirection() != ProfileDirection::CounterClockwise)
                pass.Reverse();
        }
        if (reverseBoth)
            pass.Reverse();
    };

    std::vector<VectorEnt> firsts, seconds;
    for (auto const& pair : previousPairs)
    {
        firsts.push_back(pair.first);
        seconds.push_back(pair.second);
    }

    TriedPairs tried;
    int64_t i = 0, j = 1;
    bool const changes = DirectionChanges(run, i, j);
    int64_t const last = run.Size() - 1;
    // lower becomes the innermost pass at which the search broke off, upper the outermost one that
    // could not be reached. Zero can stand for no such pass, because upper is only ever set to j +
    // 1 or more.
    int64_t lower = 2147483647;
    int64_t upper = 0;
    // The run itself stays as handed in until an attempt succeeds, so the restricted stretches of the two
    // passes hold for every attempt.
    double outerOffset = m_seamAvoidanceOffset;
    {
        Profile outer(*run[last]->Clone());
        OtherStartPointsPossible(previousOuter, outer, outerOffset);
    }
    Profile innerWork(*run[i]->Clone());
    Profile outerWork(*run[j]->Clone());
    double offset = m_seamAvoidanceOffset;
    // The inner pass keeps away from the first points of the old pairs and the outer pass from the
    // second ones, starting from whatever offset the inner pass left.
    if (!OtherStartPointsPossible(firsts, innerWork, offset))
        offset = 0.0;
    OtherStartPointsPossible(seconds, outerWork, offset);

    for (;;)
    {
        std::shared_ptr<ProfileList> const copy = run.AllocateCopy();
        ProfileList& c = *copy;

        VectorEnt a, b;
        FindClosestPoints(tried, innerWork, outerWork, a, b, offset);
        // No candidate left: every pair has been tried.
        if (IsUnset(a) || IsUnset(b) || tried.contains(PointPair(a, b)))
        {
            lower = std::min(lower, i);
            break;
        }
        // Cut, turn, trim, in this order: turning a closed pass leaves its cut in place, while
        // trimming opens the pass and depends on which end is which.
        c[i]->SetStartPoint(a);
        c[j]->SetStartPoint(b);
        orient(*c[i]);
        orient(*c[j]);
        double gap = 0.0;
        // The two passes are trimmed at opposite ends, and the gap runs from the end of the pass
        // travelled first to the start of the other.
        if (insideOut)
        {
            c[i]->TrimByLength(trim, false);
            c[j]->TrimByLength(trim, true);
            gap = GapSquared(LastEnd(*c[i]), FirstStart(*c[j]));
        }
        else
        {
            c[i]->TrimByLength(trim, true);
            c[j]->TrimByLength(trim, false);
            gap = GapSquared(FirstStart(*c[i]), LastEnd(*c[j]));
        }
        if (gap > limit)
        {
            tried.insert(PointPair(a, b));
            lower = std::min(lower, i);
            break;
        }

        bool failed = false;
        if (changes && i > 0)
        {
            // Works inwards from i. Each pass is cut at its point nearest to the trimmed
            // neighbour, so it must itself be trimmed before the next one is placed. There is no
            // retry here: if pass 2 is out of reach, lower becomes 2 and the split falls between
            // passes 2 and 3.
            for (int64_t k = i - 1; k >= 0; --k)
            {
                orient(*c[k]);
                VectorEnt const target = insideOut ? FirstStart(*c[k + 1]) : LastEnd(*c[k + 1]);
                int64_t index = -1;
                double d2 = 0.0;
                VectorEnt const n = c[k]->FindNearestPoint(target, index, d2);
                if (d2 > limit)
                {
                    lower = std::min(lower, k);
                    failed = true;
                    break;
                }
                c[k]->SetStartPoint(n);
                c[k]->TrimByLength(trim, !insideOut);
            }
        }
        if (failed)
            break;

        bool retry = false;
        for (int64_t k = j + 1; k <= last; ++k)
        {
            orient(*c[k]);
            VectorEnt const target = insideOut ? LastEnd(*c[k - 1]) : FirstStart(*c[k - 1]);
            int64_t index = -1;
            double d2 = 0.0;
            VectorEnt const n = c[k]->FindNearestPoint(target, index, d2);
            if (!(d2 < limit))
            {
                tried.insert(PointPair(a, b));
                // An attempt stops at its first unreachable pass, so the largest k marks the
                // farthest that an attempt has got.
                upper = std::max(upper, k);
                retry = true;
                break;
            }
            c[k]->SetStartPoint(n);
            c[k]->TrimByLength(trim, insideOut);
        }
        if (retry)
            continue;

        // The outermost start is settled only once every pass has been placed, so its distance
        // from the previous layer's outer points is tested last.
        VectorEnt const outerStart = FirstStart(*c[last]);
        bool nearOuter = false;
        for (VectorEnt const& p : previousOuter)
        {
            if (outerStart.DistanceSquared(p) < outerOffset * outerOffset)
            {
                nearOuter = true;
                break;
            }
        }
        if (nearOuter)
        {
            tried.insert(PointPair(a, b));
            continue;
        }

        // The run is replaced only now; returning the still empty parts tells the caller that it
        // is ready for linking.
        run = c;
        m_currentStartPoints.emplace_back(a, b);
        if (std::shared_ptr<Profile> const outer = run.OuterProfile(); outer && outer->Size() > 0)
            m_currentOuterPoints.push_back(FirstStart(*outer));
        return parts;
    }

    int64_t const size = run.Size();
    // lower is at most i and upper, if set, at least j + 1, so no part is empty and each is
    // shorter than the run. Six passes with lower = 0 and upper = 3 give pass 0, passes 1 to 2 and
    // passes 3 to 5.
    if (upper != 0)
    {
        parts.push_back(SplitProfileList(run, 0, lower + 1));
        parts.push_back(SplitProfileList(run, lower + 1, upper));
        parts.push_back(SplitProfileList(run, upper, size));
    }
    else
    {
        parts.push_back(SplitProfileList(run, 0, lower + 1));
        parts.push_back(SplitProfileList(run, lower + 1, size));
    }
    return parts;
}

// Expects the passes in travel order, since each link runs from the end of one pass to the start
// of the next; MakeBeadPaths reverses the list beforehand when the spiral goes from the outside
// in.
Profile SpiralToolpath::LinkProfilesForSpiral(ProfileList const& run)
{
    Profile result;
    if (run.Size() == 0)
        return result;
    if (run.Size() == 1)
    {
        result.Append(*run[0]);
        return result;
    }
    for (int64_t k = 0; k + 1 < run.Size(); ++k)
    {
        result.Append(*run[k]);
        if (result.Size() == 0)
            continue;
        auto const lastLine = std::dynamic_pointer_cast<TpLineEntity>(result.Entities().back());
        // An empty pass has neither start nor end, and a link needs a toolpath line before it to
        // take its pass number, controller and tag from.
        if (!lastLine || run[k]->Size() == 0 || run[k + 1]->Size() == 0)
            continue;
        auto link = std::make_shared<TpLineEntity>(LastEnd(*run[k]), FirstStart(*run[k + 1]), MadeEntityColor,
                                                   MadeEntityLevel, lastLine->PassNumber());
        link->SetController(lastLine->Controller());
        link->SetTag(lastLine->Tag());
        link->SetKind(0);
        if (!link->IsShorterThan(result.Tolerance()))
            result.Add(static_cast<ProfileEnt const&>(*link));
    }
    // The last pass is added outside the loop because no link follows it.
    result.Append(run[run.Size() - 1]);
    return result;
}
