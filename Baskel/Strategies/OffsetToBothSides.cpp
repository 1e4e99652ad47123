/*
 * Offsets a profile to both sides at once: Clipper draws the outline of a band about it, and the
 * pieces are sorted into side1 for the left and side2 for the right, seen along the profile. For
 * an open profile the first outline is one ring round the whole band; FindCaps locates its two
 * square ends, SplitBand cuts it there and TrimSideEnd clears what lies too near the profile's
 * ends. The other outlines, and all those of a closed profile, go through AssignFurtherLoops,
 * which must come last because the trimming works on the first entry of each side.
 */
#include "Baskel/Strategies/OffsetToBothSides.h"

#include "Tivu/ArcEnt.h"
#include "Tivu/Intersector.h"
#include "Tivu/LineEnt.h"

#include "Tivu/MadeEntities.h"
#include "platform/mathkit/DistSegment3Segment3.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Scale from profile lengths to Clipper's integer coordinates: a length of 1 becomes 2^32, so an
// offset of 0.5 is passed as 2147483648.
constexpr double ClipperUnit = 4294967296.0;
// Serves twice: as the reach of the probe lines beyond the profile's ends in FindCaps, and as the
// length below which IsStub looks at an entity's direction.
constexpr double EndExtension = 0.001;
constexpr double ParallelTol = TivuNum::Pi / 64.0;
constexpr double StubAngle = 5.0 * TivuNum::Pi / 180.0;

mathkit::Vector<3, double> ToKit(VectorEnt const& p)
{
    return {p.x, p.y, p.z};
}

// Whether two directions run along one line, either way, within the parallel tolerance.
bool AlongOneLine(double angle)
{
    angle = std::fabs(angle);
    // The tolerance is 180/64, about 2.8 degrees. Lines at 178 degrees pass as running opposite
    // ways along one line; lines at 176 degrees do not.
    return angle <= ParallelTol || std::fabs(angle - TivuNum::Pi) <= ParallelTol;
}

VectorEnt Direction(ProfileEnt const& e)
{
    return e.EndPt() - e.StartPt();
}

// Reverses the part when its end lies nearer the offset circle about p0 than its start, so that it runs
// away from the profile's start as the profile does.
void OrientFrom(Profile& part, VectorEnt const& p0, double offset)
{
    if (part.Size() == 0)
        return;
    // A side path should begin one offset away from p0. With p0 at (0,0) and offset 1, a part from
    // (10,1) to (0,1) misses by about 9.05 at its start and by 0 at its end, so it is reversed.
    double const atStart = std::fabs(part.Entities().front()->StartPt().Distance(p0) - offset);
    double const atEnd = std::fabs(part.Entities().back()->EndPt().Distance(p0) - offset);
    if (atStart > atEnd)
        part.Reverse();
}

// Whether some line of the part runs beside a line of the profile at the offset, on its left.
bool LiesLeftByParallelLine(Profile const& part, Profile const& profile, double offset)
{
    for (auto const& b : part.Entities())
    {
        if (b->Type() != EntType::Line)
            continue;
        for (auto const& p : profile.Entities())
        {
            if (p->Type() != EntType::Line)
                continue;
            // The distance may differ from the offset by less than a tenth: at offset 2 it must
            // lie between 1.8 and 2.2. One matching pair of lines is enough to decide.
            if (std::fabs(SegmentDistance(*b, *p) - offset) < 0.1 * offset &&
                AlongOneLine(Direction(*p).AngleBetween(Direction(*b))) &&
                CrossXY(p->StartPt(), p->EndPt(), b->StartPt()) > 0.0)
                return true;
        }
    }
    return false;
}

// Removes a trimmed entity that is left as a sliver pointing back at the circle's centre.
bool IsStub(ProfileEnt const& e, VectorEnt const& first, VectorEnt const& second, double offset)
{
    double const length = e.Length();
    if (length < 1e-5)
        return true;
    // A short piece is dropped only if it also points within 5 degrees of the centre; a short
    // piece running across that direction is a real part of the path and stays.
    return length < EndExtension && length < offset && std::fabs(first.SignedAngleXY(second)) < StubAngle;
}

enum class Walk
{
    Start,
    End
};

// Trims the first profile of a side where it enters the circle of radius offset about centre.
void TrimSideEnd(ProfileList& side, VectorEnt const& centre, ArcEnt const& circle, double offset, Walk walk)
{
    if (side.Size() == 0 || !side[0])
        return;
    Profile& path = *side[0];
    Intersector intersector(1e-5);
    int64_t i = walk == Walk::Start ? 0 : path.Size() - 1;
    // Points inside the circle are nearer the profile's end than the offset, so they cannot belong
    // to the offset path. The walk removes entities wholly inside, cuts those that cross, and
    // returns at the first one that does neither.
    while (walk == Walk::Start ? i < path.Size() : i >= 1)
    {
        std::shared_ptr<ProfileEnt> const e = path.GetAt(i);
        int64_t const next = walk == Walk::Start ? i + 1 : i - 1;
        double const ds = e->StartPt().Distance(centre);
        double const de = e->EndPt().Distance(centre);
        bool remove = false;
        if (ds <= offset && de <= offset)
        {
            remove = true;
        }
        else if ((ds < offset && offset < de) || (de < offset && offset < ds))
        {
            // The end inside the circle is the one to move. At offset 1, an entity starting 0.4
            // and ending 1.5 from the centre gets a new start at distance 1, with its z kept.
            bool const trimStart = ds < offset;
            intersector.Intersect(*e, circle, true, true);
            // Without a computed crossing there is no point to cut at, so the entity is left whole
            // and the walk goes on.
            if (intersector.m_points.size() == 0)
            {
                i = next;
                continue;
            }
            VectorEnt const& hit = intersector.m_points[0].Point();
            if (trimStart)
                e->SetStartPt(VectorEnt(hit.x, hit.y, e->StartPt().z));
            else
                e->SetEndPt(VectorEnt(hit.x, hit.y, e->EndPt().z));
            // The entity was changed directly, behind the profile's back, so whatever the profile
            // has cached about it must be discarded.
            path.InvalidateCache();
            VectorEnt first, second;
            if (walk == Walk::Start)
            {
                first = e->EndPt() - e->StartPt();
                second = centre - e->StartPt();
            }
            else if (trimStart)
            {
                // In the walk from the end the angle is measured at the end that was not cut,
                // looking along the entity and towards the centre.
                first = e->StartPt() - e->EndPt();
                second = centre - e->EndPt();
            }
            else
            {
                first = e->EndPt() - e->StartPt();
                second = centre - e->StartPt();
            }
            remove = IsStub(*e, first, second, offset);
        }
        else
        {
            return;
        }
        if (remove)
        {
            path.Remove(i);
            // After a removal the following entity has moved into slot i, so the walk from the
            // start stays there, while the walk from the end steps down. The latter stops before
            // index 0, so it never removes the first entity.
            i = walk == Walk::Start ? i : i - 1;
        }
        else
        {
            i = next;
        }
    }
}

// The outlines other than the band's own: each goes to the side it lies on, judged by a line of it that runs
// beside a line of the profile at the offset.
void AssignFurtherLoops(ProfileList const& loops, Profile const& profile, double offset, bool closedInput,
                        ProfileList& side1, ProfileList& side2)
{
    ProfileDirection const wanted = profile.GetDirection();
    for (auto const& loop : loops)
    {
        if (!loop->IsClosed(1e-5))
            return;
        // The list is copied because the loop may be reversed while its entities are being walked.
        Profile::EntityVector const own = loop->Entities();
        bool placed = false;
        for (auto const& q : own)
        {
            if (placed)
                break;
            if (q->Type() != EntType::Line)
                continue;
            for (auto const& p : profile.Entities())
            {
                VectorEnt const d = Direction(*p);
                if (p->IsShorterThan(1e-5) || p->Type() != EntType::Line ||
                    (std::fabs(d.x) < 1e-5 && std::fabs(d.y) < 1e-5 && std::fabs(d.z) < 1e-5))
                    continue;
                // The match is tighter than in LiesLeftByParallelLine: less than a twentieth of
                // the offset, so between 1.9 and 2.1 at offset 2. A loop without a matching line
                // goes to neither side.
                if (!AlongOneLine(d.SignedAngleXY(Direction(*q))) ||
                    !(std::fabs(offset - SegmentDistance(*p, *q)) < 0.05 * offset))
                    continue;
                VectorEnt const& x = q->StartPt().Distance(p->StartPt()) < q->EndPt().Distance(p->StartPt())
                                         ? q->StartPt()
                                         : q->EndPt();
                // The side is computed before any reversal below, since x refers to an end point
                // of the loop's own entity.
                double const s = CrossXY(p->StartPt(), p->EndPt(), x);
                // About a closed profile, the loops on both sides are made to run the way the
                // profile does, provided it has a definite direction.
                if (closedInput &&
                    (wanted == ProfileDirection::Clockwise || wanted == ProfileDirection::CounterClockwise) &&
                    loop->GetDirection() != wanted)
                    loop->Reverse();
                if (s > 0.0)
                {
                    // An open profile that curls round a hole on its left passes it
                    // counterclockwise, so a left loop is turned to run that way, and a right loop
                    // clockwise.
                    if (!closedInput && loop->GetDirection() == ProfileDirection::Clockwise)
                        loop->Reverse();
                    side1.Add(loop);
                    placed = true;
                    break;
                }
                if (s < 0.0)
                {
                    if (!closedInput && loop->GetDirection() == ProfileDirection::CounterClockwise)
                        loop->Reverse();
                    side2.Add(loop);
                    placed = true;
                    break;
                }
            }
        }
    }
}

struct Caps
{
    int64_t start = -1;
    int64_t end = -1;
    int64_t startCandidate = -1;
    int64_t endCandidate = -1;
};

// The two square-cut ends of the band outline w, which cross the profile's ends.
Caps FindCaps(Profile const& profile, Profile const& w)
{
    Caps caps;
    ProfileEnt const& e0 = *profile.Entities().front();
    ProfileEnt const& eN = *profile.Entities().back();
    // A single entity is handled apart because the general probe lines below would both span it
    // from end to end, and each could then meet both caps.
    if (profile.Size() == 1 && e0.Length() > 1e-5)
    {
        VectorEnt const u = (e0.StartPt() - e0.EndPt()).Normalized();
        Profile chord;
        // The caps pass through the profile's ends, so the chord is lengthened to cross them, not
        // merely touch them. For (0,0) to (10,0) it runs from (-0.001,0) to (10.001,0).
        chord.Add(std::make_shared<LineEnt>(e0.StartPt() + u * EndExtension, e0.EndPt() - u * EndExtension, 6,
                                            1111));
        IntersectionPointList points;
        w.Intersect(chord, points, false);
        if (points.size() == 2)
        {
            std::vector<IntersectionPoint> sorted = points.m_points;
            std::sort(sorted.begin(), sorted.end(),
                      [](IntersectionPoint const& a, IntersectionPoint const& b)
                      { return a.m_param2 < b.m_param2; });
            // Exactly two crossings, each at its own end of the entity, prove that they are the
            // caps. Otherwise the general search below is tried.
            if (sorted[1].m_point.DistanceSquared(e0.EndPt()) < TivuNum::PointTolSquared &&
                sorted[0].m_point.DistanceSquared(e0.StartPt()) < TivuNum::PointTolSquared)
            {
                int64_t first = -1, second = -1;
                double d = 0.0;
                w.FindNearestPoint(sorted[0].m_point, first, d);
                w.FindNearestPoint(sorted[1].m_point, second, d);
                if (first >= 0 && second >= 0)
                {
                    caps.start = first;
                    caps.end = second;
                    return caps;
                }
            }
        }
    }
    LineEnt const startLine(e0.StartPt() + (e0.StartPt() - e0.EndPt()).Normalized() * EndExtension,
                            e0.EndPt(), MadeEntityColor, MadeEntityLevel);
    LineEnt const endLine(eN.StartPt(), eN.EndPt() + (eN.EndPt() - eN.StartPt()).Normalized() * EndExtension,
                          MadeEntityColor, MadeEntityLevel);
    Intersector intersector(1e-5);
    for (int64_t k = 0; k < w.Size(); ++k)
    {
        ProfileEnt const& e = *w.Entities()[static_cast<size_t>(k)];
        intersector.Intersect(e, startLine, true);
        if (intersector.m_points.size() > 0)
        {
            caps.start = k;
            // An entity met by the start line is not tried as the end cap, so one entity cannot
            // serve as both.
            continue;
        }
        intersector.Intersect(e, endLine, true);
        if (intersector.m_points.size() > 0)
            caps.end = k;
    }
    if (caps.start >= 0 && caps.end >= 0)
        return caps;

    // Fallback: the outline vertex nearest each profile end that can be reached without crossing the profile.
    VectorEnt const s = profile.StartPt();
    VectorEnt const f = profile.EndPt();
    double bestS = std::numeric_limits<double>::max();
    double bestF = bestS;
    for (int64_t k = 0; k < w.Size(); ++k)
    {
        VectorEnt const& q = w.Entities()[static_cast<size_t>(k)]->StartPt();
        IntersectionPointList points;
        if (caps.start < 0 && q.Distance(s) < bestS)
        {
            // The test line starts on the profile, so one intersection is that start itself and a
            // second would mean the profile is in the way. Without this test a vertex across a
            // nearby stretch of the profile could be chosen.
            profile.Intersect(LineEnt(s, q, MadeEntityColor, MadeEntityLevel), points, false);
            if (points.size() == 1)
            {
                caps.startCandidate = k;
                bestS = q.Distance(s);
            }
        }
        if (caps.end < 0 && q.Distance(f) < bestF)
        {
            profile.Intersect(LineEnt(f, q, MadeEntityColor, MadeEntityLevel), points, false);
            if (points.size() == 1)
            {
                caps.endCandidate = k;
                bestF = q.Distance(f);
            }
        }
    }
    return caps;
}

// The band outline of an open profile cut at its caps into the left and the right path.
void SplitBand(Profile const& profile, Profile const& w, double offset, ProfileList& side1,
               ProfileList& side2)
{
    Caps const caps = FindCaps(profile, w);
    auto a = std::make_shared<Profile>();
    auto b = std::make_shared<Profile>();
    auto c = std::make_shared<Profile>();
    Profile* parts[3] = {a.get(), b.get(), c.get()};
    int counter = 0;
    bool split = false;
    for (int64_t k = 0; k < w.Size(); ++k)
    {
        std::shared_ptr<ProfileEnt> const& e = w.Entities()[static_cast<size_t>(k)];
        // A true cap belongs to neither side and is left out; it only switches to the next part.
        if (k == caps.start || k == caps.end)
        {
            ++counter;
            split = true;
            continue;
        }
        // A candidate marks the vertex where its entity starts, so the cut falls before the
        // entity, which is kept in the new part.
        if (k == caps.startCandidate || k == caps.endCandidate)
        {
            ++counter;
            split = true;
        }
        if (counter <= 2)
            parts[counter]->Add(e);
    }
    if (!split)
        return;
    if (c->Size() > 0)
    {
        // The outline is a ring, so the part after the second cap continues into the part before
        // the first. With caps at 1 and 3 of five entities, a holds 0, b holds 2 and c holds 4;
        // once both are reversed, a ends where c begins and they join.
        a->Reverse();
        c->Reverse();
        a->AppendConnected(*c);
    }
    VectorEnt const p0 = profile.Entities().front()->StartPt();
    OrientFrom(*a, p0, offset);
    if (a->Size() > 0 && b->Size() > 0)
    {
        OrientFrom(*b, p0, offset);
        ProfileEnt const& e0 = *profile.Entities().front();
        // Both values are positive when b starts left of the first entity and a right of it, and
        // then the two are swapped so that a is the left path. Both negative means they already
        // stand right. Mixed or near-zero signs, as when a start lies in line with the entity, are
        // settled by a parallel line.
        double const s1 = CrossXY(e0.StartPt(), e0.EndPt(), b->Entities().front()->StartPt());
        double const s2 = -CrossXY(e0.StartPt(), e0.EndPt(), a->Entities().front()->StartPt());
        if (s1 > 1e-5 && s2 > 1e-5)
            std::swap(a, b);
        else if (!(s1 < -1e-5 && s2 < -1e-5) && LiesLeftByParallelLine(*b, profile, offset))
            std::swap(a, b);
    }
    side1.Add(a);
    side2.Add(b);
}
} // namespace

double SegmentDistance(ProfileEnt const& a, ProfileEnt const& b)
{
    using Segment = mathkit::Segment3<double>;
    // Each entity is taken as the straight segment between its end points, so the result holds for
    // lines but not for the bulge of an arc. Differences in z count too.
    Segment const sa(ToKit(a.StartPt()), ToKit(a.EndPt()));
    Segment const sb(ToKit(b.StartPt()), ToKit(b.EndPt()));
    return mathkit::DCPQuery<double, Segment, Segment>()(sa, sb).distance;
}

// Returns 1 on success and 0 for a negative offset or when no usable outline results. Both lists
// are emptied first. An empty profile gives 1 with empty sides, and an offset below 1e-8 gives a
// clone of the profile on each side.
int OffsetToBothSides(Profile const& profile, double offset, ProfileList& side1, ProfileList& side2)
{
    side1.RemoveAll();
    side2.RemoveAll();
    if (profile.Size() == 0)
        return 1;
    if (offset < 0.0)
        return 0;
    if (std::fabs(offset) < 1e-8)
    {
        side1.Add(profile.Clone());
        side2.Add(profile.Clone());
        return 1;
    }

    // The largest gap may be a tenth of the offset, so at offset 2 a gap of 0.2 still counts as
    // closed. A single entity is treated as open, whatever its shape.
    bool const closed = profile.Size() >= 2 && LessOrEqualWithinTol(profile.MaxGap(true), 0.1 * offset, 1e-8);
    // Mitred corners may reach out to 3 offsets before Clipper squares them off.
    ClipperLib::ClipperOffset clipper(3.0, 1e-4 * ClipperUnit);
    clipper.AddPaths(profile.ToClipperPaths(), ClipperLib::jtMiter,
                     closed ? ClipperLib::etClosedLine : ClipperLib::etOpenButt);
    ClipperLib::PolyTree tree;
    clipper.Execute(tree, offset * ClipperUnit);
    if (tree.ChildCount() == 0)
        return 0;
    ProfileList scratch;
    scratch.FromClipperPaths(tree, profile.Entities().front()->StartPt().z, true);

    int result = 1;
    if (!closed)
    {
        Profile w;
        result =
            w.FromClipperPath(tree.Childs[0]->Contour, profile.Entities().front()->EndPt().z, false) ? 1 : 0;
        // The band's own outline now lives in w; left in scratch, it would be assigned to a side a
        // second time as a further loop.
        scratch.Delete(0);
        if (w.Size() > 0)
        {
            // The added line joins the last point to the first and makes w a full ring, so a cap
            // lying at that seam can be found as well.
            w.Insert(0,
                     std::make_shared<LineEnt>(w.Entities().back()->EndPt(), w.Entities().front()->StartPt(),
                                               MadeEntityColor, MadeEntityLevel));
            SplitBand(profile, w, offset, side1, side2);

            VectorEnt const p0 = profile.Entities().front()->StartPt();
            VectorEnt const pN = profile.Entities().back()->EndPt();
            ArcEnt const c0(offset, p0, 0.0, TivuNum::TwoPi);
            ArcEnt const c1(offset, pN, 0.0, TivuNum::TwoPi);
            // The circles have the offset as radius and stand on the profile's two ends. If
            // SplitBand found no cut, both sides are still empty here and the four calls return at
            // once.
            TrimSideEnd(side1, p0, c0, offset, Walk::Start);
            TrimSideEnd(side2, p0, c0, offset, Walk::Start);
            TrimSideEnd(side1, pN, c1, offset, Walk::End);
            TrimSideEnd(side2, pN, c1, offset, Walk::End);
        }
    }
    AssignFurtherLoops(scratch, profile, offset, closed, side1, side2);
    return result;
}
