// Editing, start-point placement and the rebuilding filters of Profile.
#include "Tivu/MadeEntities.h"
#include "Tivu/Profile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Start value of the nearest-start search, so that the first ordinary squared distance replaces
// it.
constexpr double kEditingFar = std::numeric_limits<double>::max();

bool EditPointsCoincide(VectorEnt const& a, VectorEnt const& b)
{
    return a.DistanceSquared(b) < TivuNum::PointTolSquared;
}

// The second test admits gaps a rounding error above the limit: 1.0005e-5 still closes, 1.002e-5
// does not.
bool EditGapCloses(double gap)
{
    return gap < 1e-5 || std::fabs(gap - 1e-5) < 1e-8;
}

bool IsLineEnt(std::shared_ptr<ProfileEnt> const& ent)
{
    return ent && ent->Type() == EntType::Line;
}
} // namespace

// An empty profile takes over the other's pointers as they are, with no start moved. Otherwise the
// first appended entity is stretched back to this chain's end, and since entities are shared, the
// other profile sees that change too.
int64_t Profile::AppendConnected(Profile const& other)
{
    if (m_entities.empty())
    {
        if (!other.m_entities.empty() && &other != this)
        {
            m_entities = other.m_entities;
            InvalidateCache();
        }
        return 0;
    }
    // Copied before Append, because afterwards EndPt would no longer give the old end of this
    // chain.
    VectorEnt const end = EndPt();
    bool const adds = !other.m_entities.empty();
    int64_t const n = Append(other);
    if (adds)
        m_entities[static_cast<std::size_t>(n)]->SetStartPt(end);
    return n;
}

// Compares pointers, not geometry: an equal entity in a different object stays. The argument must
// not refer to a slot of m_entities, since std::remove overwrites slots while it still compares
// with it; TrimByLength passes its own copy.
int Profile::DeleteEntity(std::shared_ptr<ProfileEnt> const& ent)
{
    std::size_t const before = m_entities.size();
    m_entities.erase(std::remove(m_entities.begin(), m_entities.end(), ent), m_entities.end());
    if (m_entities.size() == before)
        return -2;
    InvalidateCache();
    return 1;
}

// Replaces the slot by two clones that meet at pt, so other holders of the original entity keep it
// whole. The first entity near pt decides alone: if pt is too close to one of its ends the call
// fails without trying later entities. With tolSq 0.01, that means closer than 0.1.
bool Profile::SplitAtPoint(VectorEnt const& pt, double tolSq)
{
    auto it = std::find_if(m_entities.begin(), m_entities.end(),
                           [&](auto const& ent) { return ent && ent->DistanceTo(pt) < 1e-5; });
    if (it == m_entities.end())
        return false;
    ProfileEnt const& ent = **it;
    if (pt.DistanceSquared(ent.StartPt()) < tolSq || pt.DistanceSquared(ent.EndPt()) < tolSq)
        return false;
    // Both clones are taken before the slot is overwritten, because that assignment may destroy
    // the entity ent refers to.
    auto first = ent.Clone();
    auto second = ent.Clone();
    first->SetEndPt(pt);
    second->SetStartPt(pt);
    *it = std::move(first);
    m_entities.insert(it + 1, std::move(second));
    InvalidateCache();
    return true;
}

// Stretches the first line to the end of the second and removes the second. An index out of range
// simply returns false, and SetStartPoint relies on this when its computed seam index falls on the
// last slot.
bool Profile::MergeWithNext(int64_t index)
{
    if (index < 0 || index >= Size() - 1)
        return false;
    auto const& a = m_entities[static_cast<std::size_t>(index)];
    // A copy of the pointer, unlike a: it keeps the second line alive and stays valid while Remove
    // shifts the slots.
    auto const b = m_entities[static_cast<std::size_t>(index) + 1];
    if (!IsLineEnt(a) || !IsLineEnt(b))
        return false;
    if (!EditPointsCoincide(b->StartPt(), a->EndPt()))
        return false;
    VectorEnt const u = b->EndPt() - b->StartPt();
    VectorEnt const v = a->EndPt() - a->StartPt();
    // Negated so that an angle that is not a number also refuses the merge.
    if (!(std::fabs(u.SignedAngleXY(v)) < 1e-6))
        return false;
    // B must not leave A's line over its length, z included; a zero-length A gives NaN here and never merges.
    double const t = v.Dot(u) / v.Length();
    // t is the length of u along v, so the difference is the part of u that leaves the line. For v
    // = (10,0,0) and u = (5,0,1), t is 5 and the remainder (0,0,-1) has squared length 1, although
    // the XY angle is zero.
    if (!((v.Normalized() * t - u).LengthSquared() < TivuNum::PointTolSquared))
        return false;
    a->SetEndPt(b->EndPt());
    Remove(b);
    InvalidateCache();
    return true;
}

// Works in two passes: the first finds runs greedily without changing anything, the second joins
// them. From line i the chord is extended one line at a time, and all inner vertices are tested
// again against each new chord, so small deviations cannot add up beyond tol.
void Profile::MergeColinearLines(double tol)
{
    std::size_t const n = m_entities.size();
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    std::size_t i = 0;
    // The last line of the unbroken sequence of lines that holds i: found once for every run in it.
    std::size_t last = 0;
    bool lastFound = false;
    while (i + 1 < n)
    {
        if (!IsLineEnt(m_entities[i]))
        {
            ++i;
            continue;
        }
        if (!lastFound || last < i)
        {
            last = i;
            while (last + 1 < n && IsLineEnt(m_entities[last + 1]))
                ++last;
            lastFound = true;
        }
        std::size_t best = i;
        VectorEnt const origin = m_entities[i]->StartPt();
        for (std::size_t k = i + 1; k <= last; ++k)
        {
            VectorEnt const d = m_entities[k]->EndPt() - origin;
            // The chain has come back to the start of the run, so there is no chord to measure
            // against; a later line may still extend the run.
            if (d.Length() < 1e-8)
                continue;
            double const dd = d.LengthSquared();
            bool reaches = true;
            for (std::size_t m = i; m < k && reaches; ++m)
            {
                VectorEnt const w = m_entities[m]->EndPt() - origin;
                double const dw = d.Dot(w);
                // The perpendicular distance test multiplied by dd, which avoids a division and a
                // root. With d = (10,0), w = (5,1) and tol 0.5: 100 * 26 - 50 * 50 = 100 exceeds
                // 100 * 0.25 = 25, so the run ends. The dw test rejects vertices level with or
                // behind the start.
                reaches = !(dd * w.LengthSquared() - dw * dw > dd * tol * tol || dw <= 0.0);
            }
            if (!reaches)
                break;
            best = k;
        }
        runs.emplace_back(i, best);
        i = best + 1;
    }
    // Joined from the back, so that erasing lines leaves the indices of the earlier runs valid.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
    {
        auto const [a, b] = *run;
        if (a == b)
            continue;
        m_entities[a]->SetEndPt(m_entities[b]->EndPt());
        m_entities.erase(m_entities.begin() + static_cast<std::ptrdiff_t>(a + 1),
                         m_entities.begin() + static_cast<std::ptrdiff_t>(b + 1));
    }
    InvalidateCache();
}

void Profile::TrimByLength(double length, bool fromEnd)
{
    // Written so that a length that is not a number trims nothing.
    if (!(length > 0.0) || m_entities.empty())
        return;
    while (true)
    {
        // Must be a copy of the pointer: DeleteEntity compares with it while it moves the slots.
        std::shared_ptr<ProfileEnt> const e = fromEnd ? m_entities.back() : m_entities.front();
        double const L = e->Length();
        if (length + 1e-5 >= L)
        {
            if (m_entities.size() == 1)
                break;
            length -= L;
            DeleteEntity(e);
            if (!(length > 0.0))
                break;
            continue;
        }
        int const type = e->Type();
        if (type == EntType::Line)
        {
            VectorEnt const dir = (e->EndPt() - e->StartPt()).Normalized();
            if (fromEnd)
                e->SetEndPt(e->EndPt() - dir * length);
            else
                e->SetStartPt(e->StartPt() + dir * length);
        }
        else if (type == EntType::Arc || type == EntType::Ellipse)
        {
            // The trimmed share of the length serves as the curve parameter: 2 of 8 gives 0.25
            // from the start, or 0.75 when trimming from the end.
            double const f = length / L;
            if (f >= 0.0 && f <= 1.0)
            {
                if (fromEnd)
                    e->SetEndPt(e->PointAtParameter(1.0 - f));
                else
                    e->SetStartPt(e->PointAtParameter(f));
            }
        }
        break;
    }
    InvalidateCache();
}

std::vector<std::pair<VectorEnt, int64_t>> Profile::FindGaps(double tol, bool includeClosingGap) const
{
    std::vector<std::pair<VectorEnt, int64_t>> gaps;
    double const tol2 = tol * tol;
    // Starts at 1, so index 0 in the result can only mean the closing gap, which comes last.
    for (std::size_t i = 1; i < m_entities.size(); ++i)
    {
        VectorEnt const& start = m_entities[i]->StartPt();
        if (start.DistanceSquared(m_entities[i - 1]->EndPt()) > tol2)
            gaps.emplace_back(start, static_cast<int64_t>(i));
    }
    if (includeClosingGap && !m_entities.empty() && StartPt().DistanceSquared(EndPt()) > tol2)
        gaps.emplace_back(StartPt(), 0);
    return gaps;
}

ProfileDirection Profile::CheckDirByClosing() const
{
    if (m_entities.size() < 2)
        return ProfileDirection::Undetermined;
    // All end points on the line of the first entity: no turning sense, however the chain is closed.
    VectorEnt const& a = m_entities.front()->StartPt();
    VectorEnt const& b = m_entities.front()->EndPt();
    // The value is twice the area of the triangle a, b, p, so the limit is an area and not a
    // distance. For a = (0,0), b = (10,0) and p = (5,1) it is 10. Arcs are judged by their end
    // points alone.
    auto onLine = [&](VectorEnt const& p)
    { return std::fabs((p.y - a.y) * (p.x - b.x) - (p.y - b.y) * (p.x - a.x)) < 1e-5; };
    bool straight = true;
    for (std::size_t i = 1; i < m_entities.size() && straight; ++i)
    {
        if (m_entities[i])
            straight = onLine(m_entities[i]->StartPt()) && onLine(m_entities[i]->EndPt());
    }
    if (straight)
        return ProfileDirection::Undetermined;
    if (IsClosed(1e-5))
        return GetDirection();
    // The closing line goes into a deep copy, so this profile and its shared entities stay as they
    // are.
    std::shared_ptr<Profile> closed = Clone();
    closed->Add(LineEnt(EndPt(), StartPt(), MadeEntityColor, MadeEntityLevel));
    return closed->IsClosed(1e-5) ? closed->GetDirection() : ProfileDirection::Undetermined;
}

int64_t Profile::FindNearestStart(VectorEnt const& pt)
{
    if (m_entities.empty())
        return 0;
    double best = kEditingFar;
    int64_t index = 0;
    for (std::size_t i = 0; i < m_entities.size(); ++i)
    {
        double const d2 = m_entities[i]->StartPt().DistanceSquared(pt);
        // The strict comparison keeps the lowest index among equally near starts.
        if (d2 < best)
        {
            best = d2;
            index = static_cast<int64_t>(i);
        }
    }
    RotateToFront(index);
    return index;
}

// Works on a chain of at least two entities without gaps, the closing one included. It first
// rotates to the nearest existing start, then to the entity holding the nearest point, and splits
// that entity if the point lies between its ends. The old seam is merged after each rotation, so
// repeated calls do not leave cuts in straight lines.
void Profile::SetStartPoint(VectorEnt const& pt)
{
    if (m_entities.size() < 2 || !EditGapCloses(MaxGap(true)) || !EditGapCloses(MaxGap(false)))
        return;
    // After rotating by k the former last entity sits at Size() - k - 1 with the former first
    // behind it. With four entities and k = 1 the order is 1, 2, 3, 0, and index 2 joins 3 with 0.
    int64_t const k = FindNearestStart(pt);
    // Heals a start that an earlier call placed inside a straight run.
    MergeWithNext(Size() - k - 1);

    int64_t index = -1;
    double squared = 0.0;
    VectorEnt const p = FindNearestPoint(pt, index, squared);
    if (index >= 0 && index < Size())
    {
        ShiftStart(index);
        MergeWithNext(Size() - index - 1);
    }
    ProfileEnt& first = *m_entities.front();
    if (!EditPointsCoincide(p, first.StartPt()) && !EditPointsCoincide(p, first.EndPt()))
    {
        // The front entity now begins at p; the clone covers the stretch from the old start to p
        // and goes to the back, which keeps the chain closed.
        first.SetStartPt(p);
        auto before = first.Clone();
        VectorEnt const lastEnd = m_entities.back()->EndPt();
        before->SetStartPt(lastEnd);
        before->SetEndPt(first.StartPt());
        Add(std::move(before));
        // The new piece may continue the former last line, in which case the two become one.
        MergeWithNext(Size() - 2);
    }
    InvalidateCache();
}

void Profile::MoveStartAlong(double distance)
{
    if (!IsClosedChain())
        return;
    double const length = GetLength();
    if (length == 0.0)
        return;
    // Moving backward is moving forward on the reversed chain; the second Reverse restores the
    // original sense.
    if (distance < 0.0)
    {
        Reverse();
        MoveStartAlong(-distance);
        Reverse();
        return;
    }
    // Takes off whole circuits: 25 on a profile of length 10 leaves 5.
    double d = distance - std::floor(distance / length) * length;
    int64_t moved = 0;
    while (d > 0.0)
    {
        ProfileEnt& e = *m_entities.front();
        double const el = e.Length();
        if (d >= el)
        {
            // The chain is closed, so this is the rotation ShiftStart(1) makes.
            RotateToFront(1);
            ++moved;
            d -= el;
            continue;
        }
        if (e.Type() == EntType::Line)
        {
            VectorEnt const s = e.StartPt();
            VectorEnt const u = e.EndPt() - s;
            // For a line from (0,0) to (10,0) and d = 4, the line now starts at (4,0) and a new
            // line from (0,0) to (4,0) is appended. An arc or ellipse at the front is left whole,
            // so the start stays at its beginning.
            VectorEnt const start = s + u * (d / u.Length());
            e.SetStartPt(start);
            Add(LineEnt(s, start, 10, 1));
        }
        d = 0.0;
    }
    // After a split this is the former last entity, followed by the former first: with four lines
    // and one rotation there are now five, and index 2 joins the old seam.
    MergeWithNext(Size() - moved - 2);
    InvalidateCache();
}

// MoveStartAlong follows the chain's own sense, so the sign is flipped for a counterclockwise
// profile. Without a decided direction nothing moves.
void Profile::MoveStartAlongDirection(double distance)
{
    if (!IsClosedChain())
        return;
    ProfileDirection const dir = GetDirection();
    if (dir == ProfileDirection::Clockwise)
        MoveStartAlong(distance);
    else if (dir == ProfileDirection::CounterClockwise)
        MoveStartAlong(-distance);
}

int Profile::FilterPointsUsingChordTol(double chordTol)
{
    if (m_entities.empty())
        return 0;
    bool merged = false;
    std::size_t i = 0;
    while (i + 1 < m_entities.size())
    {
        if (IsLineEnt(m_entities[i]) && IsLineEnt(m_entities[i + 1]))
        {
            VectorEnt const a = m_entities[i]->StartPt();
            VectorEnt const b = m_entities[i]->EndPt();
            VectorEnt const c = m_entities[i + 1]->EndPt();
            // Distance of the joint b from the line through a and c: for (0,0), (5,1), (10,0) it
            // is 10 / 10 = 1, so the pair merges when chordTol exceeds 2. If c falls on a the
            // result is not a number and the pair is kept.
            double const distance = (b - a).Cross(c - a).Length() / (c - a).Length();
            if (0.5 * chordTol > distance)
            {
                // A new line replaces the slot instead of changing the shared one. The index stays
                // put, so the merged line is tried against its next neighbour.
                m_entities[i] = std::make_shared<LineEnt>(a, c, MadeEntityColor, MadeEntityLevel);
                m_entities.erase(m_entities.begin() + static_cast<std::ptrdiff_t>(i + 1));
                merged = true;
                continue;
            }
        }
        ++i;
    }
    if (merged)
        InvalidateCache();
    return 1;
}

int Profile::FilterZeroLengthEntities(double tol, bool keepClosed)
{
    if (tol < 0.0)
        return 1;
    // Decided before anything is removed, because the removals can alter the ends; keepClosed also
    // closes a chain that was open.
    bool const wasClosed = IsClosedChain() || keepClosed;
    bool removed = false;
    std::size_t i = 0;
    while (i + 1 < m_entities.size())
    {
        if (m_entities[i]->IsShorterThan(tol))
        {
            VectorEnt const start = m_entities[i]->StartPt();
            // The successor takes over the start of the removed entity, so no gap opens. It then
            // moves into slot i and is tested at its new length.
            m_entities[i + 1]->SetStartPt(start);
            m_entities.erase(m_entities.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
        else
        {
            ++i;
        }
    }
    if (m_entities.size() == 1 && m_entities.front()->IsShorterThan(tol))
    {
        m_entities.clear();
        removed = true;
    }
    // The last entity has no successor to stretch, so its predecessor is extended to its end.
    if (m_entities.size() >= 2 && m_entities.back()->IsShorterThan(tol))
    {
        VectorEnt const end = m_entities.back()->EndPt();
        m_entities[m_entities.size() - 2]->SetEndPt(end);
        m_entities.pop_back();
        removed = true;
    }
    if (removed)
        InvalidateCache();
    return wasClosed ? Close() : 1;
}

// Adds clones, reversing those that meet the chain the wrong way round: with the front at (0,0),
// an entity from (0,0) to (0,5) is reversed and the front becomes (0,5). Growth stops when the
// chain closes or nothing fits, and whatever was not used stays in the vector for the caller.
int Profile::FromUnorderedEntities(std::vector<std::shared_ptr<ProfileEnt>>& entities)
{
    Clear();
    // Empty pointers can join nothing.
    entities.erase(std::remove(entities.begin(), entities.end(), nullptr), entities.end());
    if (entities.empty())
        return 0;
    VectorEnt front = entities.front()->StartPt();
    VectorEnt back = entities.front()->EndPt();
    Add(*entities.front());
    entities.erase(entities.begin());
    while (true)
    {
        if (IsClosedChain() || entities.empty())
            return 1;
        bool found = false;
        for (auto it = entities.begin(); it != entities.end(); ++it)
        {
            ProfileEnt const& e = **it;
            // Copied, because erasing the slot below may destroy the entity.
            VectorEnt const start = e.StartPt();
            VectorEnt const end = e.EndPt();
            if (EditPointsCoincide(start, front))
            {
                auto c = e.Clone();
                c->Reverse();
                Insert(0, std::move(c));
                front = end;
            }
            else if (EditPointsCoincide(end, front))
            {
                Insert(0, e.Clone());
                front = start;
            }
            else if (EditPointsCoincide(start, back))
            {
                Add(e.Clone());
                back = end;
            }
            else if (EditPointsCoincide(end, back))
            {
                auto c = e.Clone();
                c->Reverse();
                Add(std::move(c));
                back = start;
            }
            else
            {
                continue;
            }
            entities.erase(it);
            found = true;
            // The erase invalidated the iterator, and an entity passed over earlier may fit the
            // new end, so the search restarts from the beginning.
            break;
        }
        if (!found)
            return 1;
    }
}
