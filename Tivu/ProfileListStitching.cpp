// Stitching, ordering and refinement of the profiles of a list. The profiles are changed in place: a reversal
// or a join is seen by every owner of the profile.
#include "Tivu/ProfileList.h"

#include "Tivu/LineEnt.h"
#include "Tivu/MadeEntities.h"

#include <algorithm>
#include <deque>
#include <limits>

namespace
{

// Passed to IsClosed throughout; LiesOn uses it too, as the distance within which a point counts
// as on a guide entity.
constexpr double StitchClosedTol = 1e-5;
constexpr double SnapDistance = 0.001;

// Squares are compared with a squared tolerance, so no root is taken.
bool Coincide(VectorEnt const& a, VectorEnt const& b)
{
    return a.DistanceSquared(b) < TivuNum::PointTolSquared;
}

// Makes a's end meet b's start: the last entity's end moves when the gap is small, else a line bridges it.
void Bridge(Profile& a, Profile const& b, double distance)
{
    // An empty profile has neither a last entity to move nor an end to bridge from.
    if (a.Size() == 0)
        return;
    // The distance is the gap the caller has already measured: at 0.0005 the last entity's end is
    // moved, at 0.01 a new line is added. The start of b stays where it is in both cases.
    if (distance <= SnapDistance)
        a.GetAt(a.Size() - 1)->SetEndPt(b.StartPt());
    else
        a.Add(LineEnt(a.EndPt(), b.StartPt(), MadeEntityColor, MadeEntityLevel));
}

// The order must match the distance array in StitchTogether, whose index is cast to this type.
enum class EndPair
{
    StartStart,
    StartEnd,
    EndStart,
    EndEnd,
};

// The distance is a squared one. It starts at the largest double so that the first candidate
// measured replaces it.
struct Nearest
{
    size_t index = 0;
    double distance = std::numeric_limits<double>::max();
    bool startNearer = true;
    bool found = false;
};

// Whether the profile is closed is settled once, on collection, and decides later whether it may
// be reversed.
struct Candidate
{
    std::shared_ptr<Profile> profile;
    bool closed;
};

// Both ends of each candidate compete. The comparisons are strict and the start is tested first,
// so a tie goes to the earlier candidate, and within one candidate to its start.
Nearest NearestTo(VectorEnt const& point, std::vector<Candidate> const& candidates)
{
    Nearest best;
    for (size_t k = 0; k < candidates.size(); ++k)
    {
        Profile const& p = *candidates[k].profile;
        double const toStart = point.DistanceSquared(p.StartPt());
        if (toStart < best.distance)
            best = {k, toStart, true, true};
        double const toEnd = point.DistanceSquared(p.EndPt());
        if (toEnd < best.distance)
            best = {k, toEnd, false, true};
    }
    return best;
}

// Index of the guide entity nearest to the point, the first of equal distances.
int64_t NearestEntity(Profile const& guide, VectorEnt const& point)
{
    int64_t best = 0;
    double bestDistance = std::numeric_limits<double>::max();
    auto const& entities = guide.Entities();
    for (size_t k = 0; k < entities.size(); ++k)
    {
        double d = 0.0;
        entities[k]->ClosestPoint(point, d);
        if (d < bestDistance)
        {
            bestDistance = d;
            best = static_cast<int64_t>(k);
        }
    }
    return best;
}

bool LiesOn(Profile const& guide, VectorEnt const& point)
{
    for (auto const& e : guide.Entities())
        if (e->DistanceTo(point) < StitchClosedTol)
            return true;
    return false;
}

} // namespace

// Works in three passes: join profiles with near ends, close what is still open with a line, then
// make the direction uniform and, if closeProfiles is set, drop what stays open. The result is
// false only when a profile was dropped.
bool ProfileList::StitchTogether(double tol, bool closeProfiles)
{
    // Joining: the closest pair of ends below tol, again after every join.
    for (;;)
    {
        // Starting at tol with a strict comparison means that a gap of exactly tol is not joined.
        double best = tol;
        bool found = false;
        size_t bi = 0, bj = 0;
        EndPair kind = EndPair::StartStart;
        for (size_t i = 0; i < m_profiles.size(); ++i)
        {
            Profile const& p = *m_profiles[i];
            VectorEnt const ps = p.StartPt(), pe = p.EndPt();
            // Starting j after i visits each pair once and never compares a profile with itself;
            // its own two ends are left to the closing pass.
            for (size_t j = i + 1; j < m_profiles.size(); ++j)
            {
                Profile const& q = *m_profiles[j];
                VectorEnt const& qs = q.StartPt();
                VectorEnt const& qe = q.EndPt();
                // Laid out in the order of EndPair: index 1, for example, is p's start against q's
                // end and becomes StartEnd.
                double const d[4] = {(ps - qs).Length(), (ps - qe).Length(), (pe - qs).Length(),
                                     (pe - qe).Length()};
                for (int k = 0; k < 4; ++k)
                    if (d[k] < best)
                    {
                        best = d[k];
                        found = true;
                        bi = i;
                        bj = j;
                        kind = static_cast<EndPair>(k);
                    }
            }
        }
        if (!found)
            break;
        // Copies of the pointers, because Delete changes the vector while both profiles are still
        // needed.
        std::shared_ptr<Profile> const pi = m_profiles[bi];
        std::shared_ptr<Profile> const pj = m_profiles[bj];
        switch (kind)
        {
        case EndPair::StartStart:
            // Reversal turns the start into an end, which Bridge and Append need. With pi running
            // A to B and pj running C to D, and A near C, the result runs B, A, C, D.
            pi->Reverse();
            Bridge(*pi, *pj, best);
            pi->Append(*pj);
            Delete(static_cast<int64_t>(bj));
            break;
        case EndPair::StartEnd:
            // Here pj comes first in the chain, so pi is appended to it and pi's slot is the one
            // deleted. Neither needs a reversal.
            Bridge(*pj, *pi, best);
            pj->Append(*pi);
            Delete(static_cast<int64_t>(bi));
            break;
        case EndPair::EndStart:
            Bridge(*pi, *pj, best);
            pi->Append(*pj);
            Delete(static_cast<int64_t>(bj));
            break;
        case EndPair::EndEnd:
            // Turning pj round puts its near end first, so that it can follow pi.
            pj->Reverse();
            Bridge(*pi, *pj, best);
            pi->Append(*pj);
            Delete(static_cast<int64_t>(bj));
            break;
        }
    }

    // Closing the gaps that are left below tol.
    for (auto const& p : m_profiles)
    {
        if (p->IsClosed(StitchClosedTol))
            continue;
        double const gap = (p->StartPt() - p->EndPt()).Length();
        // Both limits are strict. With tol 0.01 a gap of 0.004 gets a closing line, while a gap of
        // exactly 0.01 is left to the next pass.
        if (gap > StitchClosedTol && gap < tol)
            p->Add(LineEnt(p->EndPt(), p->StartPt(), MadeEntityColor, MadeEntityLevel));
    }

    bool result = true;
    ProfileVector kept;
    kept.reserve(m_profiles.size());
    for (auto const& p : m_profiles)
    {
        // Done before the closing test below, so the end that may be moved there is that of the
        // profile in its final direction.
        if (p->GetDirection() == ProfileDirection::CounterClockwise)
            p->Reverse();
        if (closeProfiles && !p->IsClosed(StitchClosedTol))
        {
            // Catches a gap equal to tol, which the strict test of the closing pass leaves. The
            // last entity is stretched to the start instead of adding a line.
            if (p->Size() > 0 && (p->StartPt() - p->EndPt()).Length() <= tol)
            {
                p->GetAt(p->Size() - 1)->SetEndPt(p->StartPt());
            }
            else
            {
                // The profile leaves this list only; other owners still hold it.
                result = false;
                continue;
            }
        }
        kept.push_back(p);
    }
    m_profiles = std::move(kept);
    return result;
}

// Joins only ends that already coincide, so no line is added and no point moved. Each open profile
// is tried once, in list order, against those already placed, and joins the first one it meets.
// Closed profiles are set aside and put back last.
void ProfileList::StitchOpenProfiles()
{
    if (m_profiles.size() < 2)
        return;
    ProfileVector closed, open;
    for (auto const& p : m_profiles)
        (p->IsClosed(StitchClosedTol) ? closed : open).push_back(p);
    m_profiles.clear();
    if (open.empty())
    {
        m_profiles = std::move(closed);
        return;
    }
    m_profiles.push_back(open.front());
    for (size_t k = 1; k < open.size(); ++k)
    {
        std::shared_ptr<Profile> const& o = open[k];
        bool joined = false;
        for (auto const& p : m_profiles)
        {
            // Inserting at the front from last to first keeps the order: for a, b, c the inserts
            // are c, b, a, and the chain then begins a, b, c.
            auto prepend = [&p, &o]()
            {
                auto const& entities = o->Entities();
                for (auto it = entities.rbegin(); it != entities.rend(); ++it)
                    p->Insert(0, *it);
            };
            if (Coincide(p->EndPt(), o->StartPt()))
            {
                p->Append(*o);
            }
            else if (Coincide(p->EndPt(), o->EndPt()))
            {
                o->Reverse();
                p->Append(*o);
            }
            else if (Coincide(p->StartPt(), o->EndPt()))
            {
                prepend();
            }
            else if (Coincide(p->StartPt(), o->StartPt()))
            {
                // Start meets start: once reversed, o ends where p begins and can go in front.
                o->Reverse();
                prepend();
            }
            else
            {
                continue;
            }
            joined = true;
            break;
        }
        // Added after the inner loop has ended, since growing the vector inside it would
        // invalidate its iterators.
        if (!joined)
            m_profiles.push_back(o);
    }
    m_profiles.insert(m_profiles.end(), closed.begin(), closed.end());
}

ProfileListRtnCode ProfileList::FromUnorderedEntities(std::vector<std::shared_ptr<ProfileEnt>>& entities)
{
    RemoveAll();
    for (;;)
    {
        auto profile = std::make_shared<Profile>();
        // The loop ends only on a result other than 1, so each successful call has to use up
        // entities of the shared vector.
        if (profile->FromUnorderedEntities(entities) != 1)
            break;
        Add(profile);
    }
    return m_profiles.empty() ? ProfileListEmpty : ProfileListFilled;
}

// Builds a chain greedily: from the first profile it grows at whichever end has the nearer
// candidate. Empty profiles have no end points to compare and are left out of the sorted list; if
// all are empty, the list stays as it was.
void ProfileList::SortByNearestStartEndPoints(VectorEnt const* start, bool allowReverse)
{
    if (m_profiles.empty())
        return;
    std::vector<Candidate> candidates;
    candidates.reserve(m_profiles.size());
    for (auto const& p : m_profiles)
        if (p->Size() > 0)
            candidates.push_back({p, p->IsClosed(StitchClosedTol)});
    if (candidates.empty())
        return;

    std::deque<std::shared_ptr<Profile>> sorted;
    auto take = [&candidates](size_t index)
    {
        // Copied before the erase destroys the element. Erasing keeps the order of the others, on
        // which the tie rule of NearestTo rests.
        Candidate c = candidates[index];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(index));
        return c;
    };
    if (start)
    {
        Nearest const n = NearestTo(*start, candidates);
        Candidate const c = take(n.index);
        if (allowReverse && !c.closed && !n.startNearer)
            c.profile->Reverse();
        sorted.push_back(c.profile);
    }
    else
    {
        sorted.push_back(take(0).profile);
    }
    while (!candidates.empty())
    {
        Nearest const head = NearestTo(sorted.front()->StartPt(), candidates);
        Nearest const tail = NearestTo(sorted.back()->EndPt(), candidates);
        // Squared distances are compared. With head 4 and tail 9 the candidate goes in front; on a
        // tie it goes to the back.
        if (tail.distance > head.distance)
        {
            Candidate const c = take(head.index);
            // In front, the candidate's end has to face the head, so it is reversed when its start
            // is nearer: the mirror of the tail case.
            if (allowReverse && !c.closed && head.startNearer)
                c.profile->Reverse();
            sorted.push_front(c.profile);
        }
        else
        {
            Candidate const c = take(tail.index);
            if (allowReverse && !c.closed && !tail.startNearer)
                c.profile->Reverse();
            sorted.push_back(c.profile);
        }
    }
    m_profiles.assign(sorted.begin(), sorted.end());
}

std::shared_ptr<ProfileList> ProfileList::AsSortedByNearestStartEndPoints(VectorEnt const* start,
                                                                          bool allowReverse) const
{
    std::shared_ptr<ProfileList> copy = AllocateCopy();
    if (copy->Size() > 0)
        copy->SortByNearestStartEndPoints(start, allowReverse);
    return copy;
}

// Orders the profiles by where they lie along a closed guide, beginning with the first of the
// list. The guide itself is not changed; the work is done on clones.
void ProfileList::SortByFollowingClosedProfile(Profile const& guide)
{
    if (m_profiles.empty() || !guide.IsClosed(StitchClosedTol))
        return;
    // Checked for all profiles before anything is moved, so one that is empty or off the guide
    // leaves the whole list untouched.
    for (auto const& p : m_profiles)
        if (p->Size() == 0 || !LiesOn(guide, p->StartPt()) || !LiesOn(guide, p->EndPt()))
            return;

    ProfileVector candidates = std::move(m_profiles);
    // A moved-from vector has no specified content, so it is emptied explicitly before being
    // filled again.
    m_profiles.clear();
    std::shared_ptr<Profile> const g = guide.Clone();
    for (auto const& c : candidates)
    {
        // Splitting at every end lets a place be measured as the length up to the start of an
        // entity.
        g->SplitAtPoint(c->StartPt(), 1e-5);
        g->SplitAtPoint(c->EndPt(), 1e-5);
    }

    std::shared_ptr<Profile> const first = candidates.front();
    candidates.erase(candidates.begin());
    std::shared_ptr<Profile> const placed = guide.Clone();
    placed->SetStartPoint(first->StartPt());
    VectorEnt const firstChord = first->Entities().front()->EndPt() - first->Entities().front()->StartPt();
    if (placed->Size() > 0)
    {
        auto const& e = placed->Entities().front();
        // Written as a negation, so an angle that is not a number also leads to the reversal.
        if (!(firstChord.AngleBetween(e->EndPt() - e->StartPt()) < 0.02))
            first->Reverse();
    }
    m_profiles.push_back(first);
    // Has to follow the possible reversal above, which swaps first's ends. Places are measured
    // from here on.
    g->SetStartPoint(first->EndPt());

    // The guide no longer changes, so every candidate's place along it is fixed: the candidates follow in the
    // order of their places, the earlier candidate first on equal places.
    struct Placed
    {
        double position;
        bool fromEnd;
        size_t order;
    };
    std::vector<Placed> places;
    places.reserve(candidates.size());
    for (size_t k = 0; k < candidates.size(); ++k)
    {
        // With both parameters zero this is the total length of the entities before the nearest
        // one: for lengths 3, 4, 5 and index 2 it gives 7.
        double const atStart = g->LengthAlong(0.0, NearestEntity(*g, candidates[k]->StartPt()), 0.0);
        double const atEnd = g->LengthAlong(0.0, NearestEntity(*g, candidates[k]->EndPt()), 0.0);
        // The end that comes first along the guide sets the place. If that is the profile's end,
        // the profile is reversed when it is put in; on a tie it keeps its direction.
        places.push_back(atEnd < atStart ? Placed{atEnd, true, k} : Placed{atStart, false, k});
    }
    std::stable_sort(places.begin(), places.end(),
                     [](Placed const& a, Placed const& b) { return a.position < b.position; });
    for (Placed const& p : places)
    {
        if (p.fromEnd)
            candidates[p.order]->Reverse();
        m_profiles.push_back(candidates[p.order]);
    }
}

std::shared_ptr<ProfileList> ProfileList::AsSortedByFollowingClosedProfile(Profile const& guide) const
{
    std::shared_ptr<ProfileList> copy = AllocateCopy();
    if (copy->Size() > 0)
        copy->SortByFollowingClosedProfile(guide);
    return copy;
}

// Only the chains inside the profiles change; a profile stays in the list whatever is left of it.
void ProfileList::FilterZeroLengthEntities(double tol, bool keepClosed)
{
    for (auto const& p : m_profiles)
        p->FilterZeroLengthEntities(tol, keepClosed);
}

void ProfileList::FilterPointsUsingChordTol(double chordTol)
{
    for (auto const& p : m_profiles)
        p->FilterPointsUsingChordTol(chordTol);
}

void ProfileList::Linearise(double chordTol)
{
    for (auto const& p : m_profiles)
        p->Linearise(chordTol);
}
