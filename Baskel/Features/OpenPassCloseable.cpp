/*
 * Turns open passes into closed loops or longer chains. ConnectOverlappingPasses first lets
 * MatchBeadsIntoSets group open passes that run side by side. A set of several is closed into
 * nested loops, outermost pair first, while an open pass alone in its set is appended to the
 * current chain if exactly one of its ends is near a chain end. Gaps narrower than a bead are
 * closed last. Passes are reversed and trimmed in place along the way, so the steps depend on the
 * direction earlier ones left.
 */
#include "Baskel/Features/OpenPassCloseable.h"

#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"

#include <cmath>
#include <numbers>

namespace
{
VectorEnt StartOf(Profile const& p)
{
    return p.Entities().empty() ? VectorEnt() : p.Entities().front()->StartPt();
}

VectorEnt EndOf(Profile const& p)
{
    return p.Entities().empty() ? VectorEnt() : p.Entities().back()->EndPt();
}

VectorEnt OutwardStart(Profile const& p)
{
    ProfileEnt const& first = *p.Entities().front();
    return first.StartPt() - first.EndPt();
}

VectorEnt OutwardEnd(Profile const& p)
{
    ProfileEnt const& last = *p.Entities().back();
    return last.EndPt() - last.StartPt();
}

bool InWindow(double angle)
{
    // 60 to 120 degrees, limits included: an offset in this window lies mostly sideways of the
    // pass rather than ahead of it or behind.
    constexpr double low = std::numbers::pi / 3.0, high = 2.0 * std::numbers::pi / 3.0, tol = 1e-8;
    return (angle > low && angle < high) || std::fabs(angle - low) < tol || std::fabs(angle - high) < tol;
}

// A connector of a copied entity re-pointed between two points. Lines keep their kind (and with it what a
// toolpath line carries); other kinds become straight lines of the same level and colour, since a re-pointed
// arc would bulge anywhere.
std::shared_ptr<ProfileEnt> Connector(ProfileEnt const& source, VectorEnt const& from, VectorEnt const& to)
{
    if (source.Type() == 1)
    {
        auto copy = source.Clone();
        copy->SetStartPt(from);
        copy->SetEndPt(to);
        return copy;
    }
    return std::make_shared<LineEnt>(from, to, source.GetColor(), source.GetLevel());
}

// The turns between consecutive connector segments stay within a quarter turn, each and in all.
bool GentleChain(Profile const& chain)
{
    constexpr double quarter = std::numbers::pi / 2.0;
    double total = 0.0;
    auto const& entities = chain.Entities();
    for (std::size_t i = 1; i < entities.size(); ++i)
    {
        VectorEnt const a = entities[i - 1]->EndPt() - entities[i - 1]->StartPt();
        VectorEnt const b = entities[i]->EndPt() - entities[i]->StartPt();
        double const turn = std::fabs(a.SignedAngleXY(b));
        total += turn;
        // Turns of 50 and 50 degrees fail together, since their sum is 100, though each alone
        // would pass. A chain of one segment has no turn and passes.
        if (turn > quarter || total > quarter)
            return false;
    }
    return true;
}

bool IsExcluded(ProfileList const& exclusions, VectorEnt const& point)
{
    for (auto const& boundary : exclusions)
    {
        bool onBoundary = false;
        if (boundary && boundary->EncompassesPoint(point, false, onBoundary, 1e-5))
            return true;
    }
    return false;
}
} // namespace

// The match tolerance is the bead spacing plus a small allowance: width 0.5 and overlap 0.1 give
// 0.405.
OpenPassCloseable::OpenPassCloseable(double beadWidth, double overlapDistance)
    : m_beadWidth(beadWidth), m_overlapDistance(overlapDistance),
      m_matchTolerance(beadWidth - overlapDistance + 0.005)
{
}

OpenPassCloseable::~OpenPassCloseable() = default;

bool OpenPassCloseable::TryMatchOnlyEndingPoint(std::shared_ptr<Profile> chain, std::shared_ptr<Profile> pass,
                                                bool& matchedAtPassEnd)
{
    if (!chain || !pass)
        return false;
    double const t = m_matchTolerance;
    double const dS = EndOf(*chain).Distance(StartOf(*pass));
    double const dE = EndOf(*chain).Distance(EndOf(*pass));
    // Exactly one end of the pass may be in reach. With both or neither there is no single end to
    // join, and matchedAtPassEnd is left as it was.
    if ((dE <= t) == (dS <= t))
        return false;
    matchedAtPassEnd = dE <= t;
    return true;
}

bool OpenPassCloseable::TryMatchOnlyStartingPoint(std::shared_ptr<Profile> chain,
                                                  std::shared_ptr<Profile> pass, bool& matchedAtPassEnd)
{
    if (!chain || !pass)
        return false;
    double const t = m_matchTolerance;
    double const dS = StartOf(*chain).Distance(StartOf(*pass));
    double const dE = StartOf(*chain).Distance(EndOf(*pass));
    if ((dE <= t) == (dS <= t))
        return false;
    matchedAtPassEnd = dE <= t;
    return true;
}

bool OpenPassCloseable::TryMatchBothEndPoints(std::shared_ptr<Profile> a, std::shared_ptr<Profile> b,
                                              bool& reversed)
{
    if (!a || !b || a->Size() == 0 || b->Size() == 0)
        return false;
    double const t = m_matchTolerance;
    // Start directions more than a quarter turn apart mean that b runs against a, so its end is
    // the one beside a's start.
    reversed = OutwardStart(*a).AngleBetween(OutwardStart(*b)) > std::numbers::pi / 2.0;
    // The ends of b that lie beside a's start and a's end, with b's outward directions there.
    VectorEnt const bAtStart = reversed ? EndOf(*b) : StartOf(*b);
    VectorEnt const bAtEnd = reversed ? StartOf(*b) : EndOf(*b);
    VectorEnt const bOutAtStart = reversed ? OutwardEnd(*b) : OutwardStart(*b);
    VectorEnt const bOutAtEnd = reversed ? OutwardStart(*b) : OutwardEnd(*b);
    VectorEnt const vS = bAtStart - StartOf(*a);
    VectorEnt const vE = bAtEnd - EndOf(*a);
    double const a1 = vS.AngleBetween(OutwardStart(*a));
    double const a2 = vS.AngleBetween(bOutAtStart);
    double const a3 = vE.AngleBetween(OutwardEnd(*a));
    double const a4 = vE.AngleBetween(bOutAtEnd);
    if (!InWindow(a1) || !InWindow(a2) || !InWindow(a3) || !InWindow(a4))
        return false;
    double const endAngle = a4 > std::numbers::pi / 2.0 ? a4 : a3;
    // The sine turns the slanted offset into the distance square to the pass: 0.4 at 60 degrees
    // counts as about 0.35.
    if (std::sin(a1) * vS.Length() > t || std::sin(endAngle) * vE.Length() > t)
        return false;
    return StartOf(*a).Distance(EndOf(*a)) > t && StartOf(*b).Distance(EndOf(*b)) > t;
}

std::vector<ProfileSet> OpenPassCloseable::MatchBeadsIntoSets(ProfileList& passes, ProfileList const&)
{
    std::vector<ProfileSet> sets;
    for (int32_t i = 0; i < static_cast<int32_t>(passes.Size()); ++i)
    {
        std::shared_ptr<Profile> const pass = passes.GetAt(i);
        if (!pass)
            continue;
        bool matched = false;
        if (!pass->IsClosed(1e-5))
        {
            // Each set is compared by its last member only, so a set grows from one bead to its
            // neighbour; the first set that matches takes the pass.
            for (ProfileSet& set : sets)
            {
                bool reversed = false;
                if (TryMatchBothEndPoints(set.back(), pass, reversed))
                {
                    // Reversing here gives the passes of a set one common direction, which
                    // ConnectOverlappingPasses relies on when it links starts with starts and ends
                    // with ends.
                    if (reversed)
                        pass->Reverse();
                    set.push_back(pass);
                    matched = true;
                    break;
                }
            }
        }
        if (!matched)
            sets.push_back(ProfileSet{pass});
    }
    return sets;
}

bool OpenPassCloseable::ConnectOverlappingPasses(ProfileList& passes, ProfileList const& exclusionBoundaries)
{
    double const w = m_beadWidth;
    double const spacing = m_beadWidth - m_overlapDistance;
    ProfileList result;
    std::shared_ptr<Profile> chain;

    for (ProfileSet& set : MatchBeadsIntoSets(passes, exclusionBoundaries))
    {
        if (set.empty())
            continue;
        if (set.size() == 1)
        {
            std::shared_ptr<Profile> const pass = set.front();
            if (pass->IsClosed(1e-5))
            {
                result.Add(pass);
                continue;
            }
            bool joined = false;
            bool atPassEnd = false;
            bool const byEnd = chain && TryMatchOnlyEndingPoint(chain, pass, atPassEnd);
            bool const byStart = chain && !byEnd && TryMatchOnlyStartingPoint(chain, pass, atPassEnd);
            if (byEnd || byStart)
            {
                VectorEnt const chainEnd = byEnd ? EndOf(*chain) : StartOf(*chain);
                VectorEnt const passEnd = atPassEnd ? EndOf(*pass) : StartOf(*pass);
                // The middle of the gap to be bridged must not be encompassed by an exclusion
                // boundary; otherwise the pass starts a new chain.
                if (!IsExcluded(exclusionBoundaries, (chainEnd + passEnd) * 0.5))
                {
                    // Both are turned so that the matched points become the chain's end and the
                    // pass's start, which the connector and the append need.
                    if (byStart)
                        chain->Reverse();
                    if (atPassEnd)
                        pass->Reverse();
                    chain->Add(Connector(*pass->Entities().front(), EndOf(*chain), StartOf(*pass)));
                    chain->Append(*pass);
                    joined = true;
                }
            }
            if (!joined)
            {
                chain = pass;
                result.Add(pass);
            }
            continue;
        }

        // lo and hi close in from the two outermost passes: with none dropped, five passes give
        // the pairs 0-4 and 1-3 and leave 2 over.
        std::size_t lo = 0, hi = set.size() - 1;
        bool stop = false;
        while (lo < hi)
        {
            if (set[lo]->GetLength() < w || set[hi]->GetLength() < w)
            {
                result.Add(set[lo]);
                result.Add(set[hi]);
                // Once one pair cannot be looped, the remaining inner pairs of this set are passed
                // on unjoined too.
                stop = true;
                --hi;
                ++lo;
                continue;
            }
            Profile starts, ends;
            if (!stop)
            {
                ProfileEnt const& startSource = *set[hi]->Entities().back();
                ProfileEnt const& endSource = *set[lo]->Entities().front();
                for (std::size_t k = lo; k < hi; ++k)
                {
                    starts.Add(Connector(startSource, StartOf(*set[k]), StartOf(*set[k + 1])));
                    ends.Add(Connector(endSource, EndOf(*set[k]), EndOf(*set[k + 1])));
                }
                stop = !GentleChain(starts) || !GentleChain(ends);
            }
            if (stop)
            {
                result.Add(set[lo]);
                result.Add(set[hi]);
                --hi;
                ++lo;
                continue;
            }
            // The loop runs along lo, across the ends, back along the reversed hi and across the
            // starts. The start connectors were built from lo to hi, so they are taken last to
            // first and each is reversed.
            Profile loop;
            loop.Append(*set[lo]);
            loop.Append(ends);
            set[hi]->Reverse();
            loop.Append(*set[hi]);
            auto const& startEntities = starts.Entities();
            for (auto it = startEntities.rbegin(); it != startEntities.rend(); ++it)
            {
                (*it)->Reverse();
                loop.Add(*it);
            }
            result.Add(loop);

            for (std::size_t k = lo + 1; k < hi; ++k)
            {
                // Inner passes give up one spacing per cut, which makes room for the connectors.
                // The length is measured again before the second cut, because the first may
                // already have brought the pass down to a bead width.
                if (set[k]->GetLength() > w)
                    set[k]->TrimByLength(spacing, false);
                if (set[k]->GetLength() > w)
                    set[k]->TrimByLength(spacing, true);
            }
            --hi;
            // Going downward keeps the indices still to be visited valid when a pass is erased,
            // and hi drops with each erasure to stay on the last inner pass.
            for (std::size_t k = hi; k > lo; --k)
            {
                if (set[k]->GetLength() < w)
                {
                    set.erase(set.begin() + static_cast<std::ptrdiff_t>(k));
                    --hi;
                }
            }
            ++lo;
        }
        if (lo == hi)
            result.Add(set[lo]);
    }

    for (auto const& profile : result)
    {
        // Gaps of a bead width or more stay open; smaller ones get a last connector from end to
        // start.
        double const gap = EndOf(*profile).Distance(StartOf(*profile));
        if (gap > 1e-5 && gap < w)
            profile->Add(Connector(*profile->Entities().back(), EndOf(*profile), StartOf(*profile)));
    }

    // The caller's list is exchanged only if joining made it shorter; the zero-length filter below
    // runs on whichever list remains.
    bool const replaced = result.Size() < passes.Size();
    if (replaced)
        passes = result;
    for (auto const& profile : passes)
    {
        if (profile)
            profile->FilterZeroLengthEntities(1e-5, false);
    }
    return replaced;
}
