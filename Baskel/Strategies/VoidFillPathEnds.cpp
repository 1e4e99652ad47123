// The void fill's work on finished paths: joining them end to end, growing them along the void, trimming
// them off the walls and pushing them into the material around.
#include "Baskel/Strategies/VoidFillSupport.h"
#include "Baskel/Strategies/VoidFillToolpath.h"
#include "Tivu/MadeEntities.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The chord with its full length; for an arc it is not the tangent at either end.
VectorEnt PathEntDirection(ProfileEnt const& ent)
{
    return ent.EndPt() - ent.StartPt();
}

// A quarter turn to the left in the XY plane.
VectorEnt TurnedLeft(VectorEnt const& d)
{
    return VectorEnt(-d.y, d.x, d.z);
}

bool Meets(Profile const& profile, LineEnt const& line)
{
    IntersectionPointList points;
    profile.Intersect(line, points, false);
    return points.size() > 0;
}

double DistanceToProfile(Profile const& profile, VectorEnt const& point)
{
    int64_t index = -1;
    double squared = 0.0;
    profile.FindNearestPoint(point, index, squared);
    return std::sqrt(squared);
}

// One possible connector between two path ends, and which path grows and which is absorbed.
struct Join
{
    LineEnt connector;
    // With path i against path j: 1 joins start to start, 2 the end of j to the start of i, 3 end
    // to end, 4 the end of i to the start of j.
    int kind;
    // Both path numbers are positions in the list and hold only until a path is removed.
    int64_t absorbed;
    int64_t grown;
    // The turns into and out of the connector added up, in radians; 0 is straight through.
    double score;
};

// An extremity of a path: the end point and the unit direction pointing out of the path there.
struct Extremity
{
    VectorEnt point;
    VectorEnt out;
};

// The path must have an entity, which the callers check first. At the start the chord is taken
// backwards, so that the direction leaves the path.
Extremity ExtremityOf(Profile& path, bool atStart)
{
    if (atStart)
    {
        ProfileEnt const& first = *path.Entities().front();
        return {first.StartPt(), (first.StartPt() - first.EndPt()).Normalized()};
    }
    ProfileEnt const& last = *path.Entities().back();
    return {last.EndPt(), PathEntDirection(last).Normalized()};
}
} // namespace

// Greedy merging: path i is tried against each other path at all four pairings of their ends, the
// join that turns least is made, and the search starts again. Each join removes a path and a path
// without a join moves i on, so there is at most one join fewer than there were paths.
void VoidFillToolpath::ConnectVoidProfilesTogether(ProfileList const& boundary, ProfileList& paths)
{
    // The limit is strict: at bead width 6 a gap of 17 may be bridged, one of 18 not.
    double const reach = 3.0 * BeadWidth();
    Profile connectors;
    int64_t i = 0;
    // The last path needs no turn of its own, since each earlier one has already tried every
    // pairing of ends with it.
    while (i < paths.Size() - 1)
    {
        std::vector<Join> joins;
        int64_t const n = paths.Size();
        for (int64_t j = 0; j < n; ++j)
        {
            if (j == i)
                continue;
            Profile const& pi = *paths[i];
            Profile const& pj = *paths[j];
            for (int kind = 1; kind <= 4; ++kind)
            {
                VectorEnt from, to, intoJoint, outOfJoint;
                int64_t grown = i, absorbed = j;
                switch (kind)
                {
                case 1:
                    from = pi.StartPt();
                    to = pj.StartPt();
                    intoJoint = pi.Entities().front()->StartPt() - pi.Entities().front()->EndPt();
                    outOfJoint = PathEntDirection(*pj.Entities().front());
                    break;
                case 2:
                    from = pj.EndPt();
                    to = pi.StartPt();
                    grown = j;
                    absorbed = i;
                    intoJoint = PathEntDirection(*pj.Entities().back());
                    outOfJoint = PathEntDirection(*pi.Entities().front());
                    break;
                case 3:
                    from = pi.EndPt();
                    to = pj.EndPt();
                    intoJoint = PathEntDirection(*pi.Entities().back());
                    outOfJoint = pj.Entities().back()->StartPt() - pj.Entities().back()->EndPt();
                    break;
                default:
                    from = pi.EndPt();
                    to = pj.StartPt();
                    intoJoint = PathEntDirection(*pi.Entities().back());
                    outOfJoint = PathEntDirection(*pj.Entities().front());
                    break;
                }
                if (!(from.Distance(to) < reach))
                    continue;
                LineEnt const connector(from, to, 10, 1);
                // connectors holds the links laid so far, so a new link that meets an older one is
                // refused.
                if ((boundary.Size() > 0 && Meets(*boundary[0], connector)) || Meets(connectors, connector))
                    continue;
                VectorEnt const c = to - from;
                // intoJoint leaves the grown path and outOfJoint enters the absorbed one,
                // whichever way the two run now. A path along +x, a link along +x and a next path
                // along +y score 0 + pi/2.
                joins.push_back({connector, kind, absorbed, grown,
                                 intoJoint.AngleBetween(c) + outOfJoint.AngleBetween(c)});
            }
        }
        if (joins.empty())
        {
            ++i;
            continue;
        }
        // The least turning join; the earliest found among equals.
        Join const& best = *std::min_element(joins.begin(), joins.end(),
                                             [](Join const& a, Join const& b) { return a.score < b.score; });
        std::shared_ptr<Profile> const grown = paths[best.grown];
        std::shared_ptr<Profile> const absorbed = paths[best.absorbed];
        Profile link;
        link.Add(best.connector);
        // The grown path has to end, and the absorbed one to start, at the connector. The reversal
        // must come before anything is appended.
        if (best.kind == 1)
            grown->Reverse();
        else if (best.kind == 3)
            absorbed->Reverse();
        grown->Append(link);
        connectors.Append(*link.Clone());
        grown->Append(*absorbed->Clone());
        paths.Remove(absorbed);
        // The grown path has a new end, which may now reach a path that was passed over before.
        i = 0;
    }
}

// Probes half a bead width past the end and then a quarter, each time with a line across the void
// that reaches the maximum breadth to both sides; at width 6 the probes sit 3 and 1.5 beyond the
// end. newPoint counts only when the answer is true, as the check against other paths comes after
// the probes.
bool VoidFillToolpath::CheckExtendingEndOfVoidPath(std::shared_ptr<Profile> path, ProfileList const& boundary,
                                                   ProfileList const& paths, VectorEnt& newPoint)
{
    if (!path || path->Size() == 0)
        return false;
    double const w = BeadWidth();
    double const maxBreadth = MaximumVoidBreadthWidth();
    Extremity const end = ExtremityOf(*path, false);
    VectorEnt const n = TurnedLeft(end.out);
    bool found = false;
    for (double k : {0.5, 0.25})
    {
        VectorEnt const p = end.point + end.out * (k * w);
        if (TestBreadthLineInSurface(
                boundary, LineEnt(p - n * maxBreadth, p + n * maxBreadth, MadeEntityColor, MadeEntityLevel),
                newPoint))
        {
            found = true;
            break;
        }
    }
    if (!found)
        return false;
    // Another path nearer than a bead width refuses the point wherever it comes close, which is
    // stricter than the check for the start.
    for (auto const& other : paths)
    {
        if (other != path && DistanceToProfile(*other, newPoint) < w)
            return false;
    }
    return true;
}

bool VoidFillToolpath::CheckExtendingStartOfVoidPath(std::shared_ptr<Profile> path,
                                                     ProfileList const& boundary, ProfileList const& paths,
                                                     VectorEnt& newPoint)
{
    if (!path || path->Size() == 0)
        return false;
    double const w = BeadWidth();
    double const maxBreadth = MaximumVoidBreadthWidth();
    Extremity const start = ExtremityOf(*path, true);
    VectorEnt const n = TurnedLeft(start.out);
    bool found = false;
    for (double k : {0.5, 0.25})
    {
        VectorEnt const p = start.point + start.out * (k * w);
        if (TestBreadthLineInSurface(
                boundary, LineEnt(p - n * maxBreadth, p + n * maxBreadth, MadeEntityColor, MadeEntityLevel),
                newPoint))
        {
            found = true;
            break;
        }
    }
    if (!found)
        return false;
    // A new start may come near a closed path, or near another path's end, which the joins then use.
    for (auto const& other : paths)
    {
        if (other == path)
            continue;
        int64_t index = -1;
        double squared = 0.0;
        VectorEnt const nearest = other->FindNearestPoint(newPoint, index, squared);
        if (!(std::sqrt(squared) < w) || other->IsClosed(1e-5))
            continue;
        // At width 6, an open path 4 away is let through if its nearest point lies within 0.6 of
        // one of its ends, and refuses the new point if that place is 2 from both.
        if (nearest.Distance(other->StartPt()) > 0.1 * w && nearest.Distance(other->EndPt()) > 0.1 * w)
            return false;
    }
    return true;
}

// Drops short paths, then grows the others in passes. A pass grows nothing more after the first
// join or closing, since either changes the paths that further growth is checked against, and
// passes repeat until one brings neither. A path grows at its start first, and at its end only if
// it is still open and was not joined.
void VoidFillToolpath::ExtendBeadsAlongSurface(ProfileList const& boundary, ProfileList& paths)
{
    double const w = BeadWidth();
    // Runs backwards so that a deletion does not shift the positions still to be visited.
    for (int64_t k = paths.Size() - 1; k >= 0; --k)
    {
        if (paths[k]->Size() < 3)
            paths.Delete(k);
    }
    // A void's middle line is shorter than its boundary: no growth may go further than that. This also ends
    // the walk round a ring that does not lead back to the path's own end (a path that came in through a
    // slit its probes step over), which would otherwise lay lap after lap.
    double boundaryLength = 0.0;
    for (auto const& profile : boundary)
        boundaryLength += profile->GetLength();
    // A quarter bead width is the shorter of the two probe distances: a boundary of 300 at width 6
    // allows 300 / 1.5 + 1 = 201 steps.
    double const stepCap = std::ceil(boundaryLength / (0.25 * w)) + 1.0;
    // Comparing before the cast keeps an infinite or NaN cap, as a zero bead width would give, out
    // of the integer conversion.
    int64_t const maxSteps = stepCap < 1e9 ? static_cast<int64_t>(stepCap) : int64_t(1000000000);

    auto link = [](VectorEnt const& from, VectorEnt const& to)
    { return LineEnt(from, to, MadeEntityColor, MadeEntityLevel); };
    // Both begin true only to let the first pass run; each pass clears them and grow sets them.
    bool joined = true, closed = true;
    std::shared_ptr<Profile> joinedAway;
    // Grows the path at one end, a step at a time, until it closes on its other end, joins another path
    // there or cannot grow.
    auto grow = [&](std::shared_ptr<Profile> const& p, bool atStart, VectorEnt& newPoint)
    {
        for (int64_t step = 0; step < maxSteps; ++step)
        {
            if (!(atStart ? CheckExtendingStartOfVoidPath(p, boundary, paths, newPoint)
                          : CheckExtendingEndOfVoidPath(p, boundary, paths, newPoint)))
                break;
            // The segment keeps the path's direction: into the old start at one end, out of the
            // old end at the other.
            LineEnt const segment = atStart ? link(newPoint, p->StartPt()) : link(p->EndPt(), newPoint);
            if (!WidthCheck(segment, boundary))
                break;
            if (atStart)
                p->Insert(0, segment);
            else
                p->Add(segment);
            if (newPoint.Distance(atStart ? p->EndPt() : p->StartPt()) < w)
            {
                // The closing link runs from end to start even when the start was growing, so it
                // is added last and the path's direction holds.
                LineEnt const closing = link(p->EndPt(), p->StartPt());
                bool const closes = WidthCheck(closing, boundary);
                if (closes)
                    p->Add(closing);
                // At the end the pass stops either way: a closing refused across a wall leaves the path
                // open, and the next pass takes its end on along the void beyond the start.
                if (closes || !atStart)
                    closed = true;
                break;
            }
            // Read after the segment went in, so this is the new point and not the old end.
            VectorEnt const grown = atStart ? p->StartPt() : p->EndPt();
            for (auto const& q : paths)
            {
                if (q == p)
                    continue;
                bool const toStart = grown.Distance(q->StartPt()) < w;
                if (!toStart && !(grown.Distance(q->EndPt()) < w))
                    continue;
                // The other path is turned to end at the grown end, and this one to start there.
                if (toStart)
                    q->Reverse();
                if (!atStart)
                    p->Reverse();
                // q takes over p with the link first, so that it runs on through p without a gap.
                q->Add(link(q->EndPt(), p->StartPt()));
                q->Append(*p);
                joined = true;
                // p is only noted here: taking it out of paths now would change the list under the
                // loop that runs over it.
                joinedAway = p;
                break;
            }
            if (joined)
                break;
        }
    };
    while (joined || closed)
    {
        joined = closed = false;
        joinedAway.reset();
        ProfileList const snapshot(paths);
        for (auto const& p : snapshot)
        {
            if (joined || closed)
                break;
            // A path of exactly three entities survives the deletion above but is not grown;
            // another path can still join onto it.
            if (p->Size() < 4 || LessOrEqualWithinTol(p->MaxGap(true), 1e-5, 1e-8))
                continue;

            VectorEnt newPoint;
            grow(p, true, newPoint);
            bool const open = p->Size() < 2 || !p->IsContinuous(1e-5, true);
            if (p->Size() == 0 || !open || closed || joined)
                continue;
            grow(p, false, newPoint);
        }
        if (joinedAway)
            paths.Remove(joinedAway);
    }
}

// Looks one bead width out from the chosen end for the nearest wall and trims a straight end back
// to half a bead width from it: at width 6 with a wall at 1, 3 - 1 = 2 is cut and 3 remains. A
// wall at 3 or more changes nothing, nor does one at half the path's length or more.
void VoidFillToolpath::TrimVoidToolpathExtremity(ProfileList const& boundary, ProfileList& paths,
                                                 bool atStart)
{
    double const w = BeadWidth();
    for (auto const& path : paths)
    {
        if (path->Size() == 0)
            continue;
        Extremity const x = ExtremityOf(*path, atStart);
        IntersectionPointList const crossings = voidfill::BoundaryCrossings(
            boundary, LineEnt(x.point, x.point + x.out * w, MadeEntityColor, MadeEntityLevel));
        if (crossings.size() == 0)
            continue;
        double d = std::numeric_limits<double>::max();
        for (IntersectionPoint const& c : crossings)
            d = std::min(d, x.point.Distance(c.m_point));
        if (d < 0.5 * w && d < 0.5 * path->GetLength())
            path->TrimByLength(0.5 * w - d, !atStart);
    }
}

// Moves each path end along its own outward direction. The amount depends on the gap to whatever
// is nearest: material crossed by the probe, or the path's own other end.
void VoidFillToolpath::ExtendVoidBeadsIntoMaterial(ProfileList& paths)
{
    double const w = BeadWidth();
    double const ext = m_voidParams.ExtensionOverlapDistance();
    // All starts move before any end, so the end's gap to its own start is measured with the start
    // already moved.
    for (bool atStart : {true, false})
    {
        for (auto const& path : paths)
        {
            if (path->Size() == 0)
                continue;
            Extremity const x = ExtremityOf(*path, atStart);
            // Material more than a bead width out is not met, and best then keeps its maximum.
            LineEnt const probe(x.point, x.point + x.out * w, MadeEntityColor, MadeEntityLevel);
            double best = std::numeric_limits<double>::max();
            IntersectionPointList crossings;
            for (auto const& material : m_materialProfiles)
            {
                material->Intersect(probe, crossings, false);
                // Crossings at the extremity itself do not stop it: the end may already lie in material.
                IntersectionPoint const* first = nullptr;
                for (IntersectionPoint const& c : crossings)
                {
                    if (c.m_param2 > 1e-5 && (!first || c.m_param2 < first->m_param2))
                        first = &c;
                }
                if (first)
                    best = std::min(best, x.point.Distance(first->m_point));
            }
            double const s = path->StartPt().Distance(path->EndPt());
            bool const selfNearest = s < best;
            double const m = selfNearest ? s : best;
            double move = 0.0;
            // With nothing inside a bead width, only a positive extension moves the end. A
            // negative one is ignored here but shortens the move in the other branch.
            if (m >= w)
                move = ext > 0.0 ? ext : 0.0;
            else
            {
                double e = ext == 0.0 ? w * m_voidParams.OverlapRatio() : ext;
                // Both ends share the overlap. At width 6 with e halved to 0.75, a gap of 4 moves
                // the start by 1.75; if that goes straight at the end, 2.25 is left, and the end's
                // own move comes to 0.
                if (selfNearest)
                    e *= 0.5;
                // Stops half a bead width short of the gap and then adds the overlap. At width 6
                // with e = 1.5, material at 4 gives 4 - 3 + 1.5 = 2.5, while material at 1 gives
                // -0.5 and draws the end back.
                move = m - 0.5 * w + e;
            }
            if (move == 0.0)
                continue;
            VectorEnt const target = x.point + x.out * move;
            if (atStart)
                path->Entities().front()->SetStartPt(target);
            else
                path->Entities().back()->SetEndPt(target);
            // The point was changed on the entity itself, so whatever the path has cached from its
            // old shape must be dropped.
            path->InvalidateCache();
        }
    }
}

void VoidFillToolpath::AdjustAngleOfToolpathExtremity(ProfileList const&, ProfileList&, bool) {}
