/*
 * Finds stretches where two sides of closed or open outlines run close together and describes each
 * stretch as an ordered run of rungs, the short lines from side to side. FindParallelSections
 * pairs each profile with itself and the later ones; for a pair, rungs are built, merged, thinned,
 * ordered, split into runs and joined across small gaps. MakeMidline then strings a run's
 * midpoints together. Rungs are held by shared pointers, so turning or moving one shows in each
 * list that holds it. Ordering a self-facing section also shifts the start of the profile itself,
 * so rung indices must be renumbered with it.
 */
#include "Baskel/Strategies/ThinWall/ParallelSection.h"

#include "Baskel/Strategies/ThinWall/PerpendicularLine.h"
#include "Baskel/Strategies/ThinWall/ThinWallSegments.h"
#include "Tivu/Intersector.h"
#include "Tivu/MadeEntities.h"
#include "Tivu/VectorEnt.h"
#include "platform/mathkit/DistSegment3Segment3.h"
#include "platform/win/DebugOutput.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr double Pi = std::numbers::pi;

bool Coincide(VectorEnt const& a, VectorEnt const& b)
{
    // The distance is squared, so points less than 1e-5 apart count as one.
    return a.DistanceSquared(b) < 1e-10;
}

VectorEnt SectionLineDirection(LineEnt const& line)
{
    return line.EndPt() - line.StartPt();
}

double LengthOf(Profile& profile, int64_t index)
{
    std::shared_ptr<ProfileEnt> const e = profile.GetAt(index);
    // A missing entity counts as length 0, so sums along a profile need no check of their own,
    // while code that divides by a length must test it first.
    return e ? e->Length() : 0.0;
}

// Whether two axis-parallel boxes lie farther apart than `reach` (their distance is 0 where they overlap). A
// gap along one axis alone tells it for most pairs, without the distance: the distance is never less than the
// largest of the gaps, as VectorEnt::Length computes it too.
bool BoxesApart(VectorEnt const& min1, VectorEnt const& max1, VectorEnt const& min2, VectorEnt const& max2,
                double reach)
{
    auto gap = [](double lo1, double hi1, double lo2, double hi2) {
        // The two differences cannot both be positive. For the ranges 0 to 2 and 5 to 6 the gap is
        // 5 - 2 = 3; overlapping ranges make both negative and the 0 wins.
        return std::max({0.0, lo2 - hi1, lo1 - hi2});
    };
    double const gx = gap(min1.x, max1.x, min2.x, max2.x);
    if (gx > reach)
        return true;
    double const gy = gap(min1.y, max1.y, min2.y, max2.y);
    if (gy > reach)
        return true;
    double const gz = gap(min1.z, max1.z, min2.z, max2.z);
    return gz > reach || VectorEnt(gx, gy, gz).Length() > reach;
}

// The way along a rung's own side-1 profile from its side-1 end to its side-2 end, forward.
double WayAcross(ParallelLine const& line)
{
    // Both indices are read on the side-1 profile, so this fits only rungs that join a profile to
    // itself, with the side-1 index the lower one. From a quarter along entity 2 (length 4), over
    // entity 3 (length 5), to half of entity 4 (length 6) the way is 3 + 5 + 3 = 11.
    Profile& p = *line.m_side1Profile;
    double d = (1.0 - line.m_side1Param) * LengthOf(p, line.m_side1Index);
    for (int64_t k = line.m_side1Index + 1; k < line.m_side2Index; ++k)
        d += LengthOf(p, k);
    return d + line.m_side2Param * LengthOf(p, line.m_side2Index);
}
} // namespace

// Midpoint and thickness are worked out from the arguments, not from members, so they do not
// depend on the order in which the members are initialised. Neither changes when the two ends
// trade places, which is why Reverse can leave them alone.
ParallelLine::ParallelLine(std::shared_ptr<Profile> side1Profile, bool side1IsOuter, int64_t side1Index,
                           VectorEnt side1Pt, double side1Param, std::shared_ptr<Profile> side2Profile,
                           bool side2IsOuter, std::shared_ptr<Profile> outerProfile, int64_t side2Index,
                           VectorEnt side2Pt, double side2Param)
    : m_side1Pt(side1Pt), m_side2Pt(side2Pt), m_side1Profile(std::move(side1Profile)),
      m_side2Profile(std::move(side2Profile)), m_outerProfile(std::move(outerProfile)),
      m_side1IsOuter(side1IsOuter), m_side2IsOuter(side2IsOuter), m_side1Index(side1Index),
      m_side2Index(side2Index), m_side1Param(side1Param), m_side2Param(side2Param),
      m_midPt(std::make_shared<VectorEnt>((side1Pt + side2Pt) * 0.5)),
      m_thickness((side2Pt - side1Pt).Length())
{
}

// Everything that describes an end must move with its point: profile, outer flag, index and
// parameter. Leaving one behind would make the rung's position on the profile disagree with its
// point.
void ParallelLine::Reverse()
{
    std::swap(m_side1Pt, m_side2Pt);
    std::swap(m_side1Profile, m_side2Profile);
    std::swap(m_side1IsOuter, m_side2IsOuter);
    std::swap(m_side1Index, m_side2Index);
    std::swap(m_side1Param, m_side2Param);
}

// The given line may run either way. The end that keeps the rung pointing from side 1 to side 2 is
// chosen by the angle between the two directions, under 90 degrees meaning the same way.
void ParallelLine::SetEndPoints(LineEnt const& line)
{
    if (SectionLineDirection(line).AngleBetween(m_side2Pt - m_side1Pt) < Pi / 2.0)
    {
        m_side1Pt = line.StartPt();
        m_side2Pt = line.EndPt();
    }
    else
    {
        m_side1Pt = line.EndPt();
        m_side2Pt = line.StartPt();
    }
}

// The line starts on side 1, so a parameter up to 0.5 means the half nearer side 1.
// RemoveCrossingLines relies on that direction.
LineEnt ParallelLine::ToLineEnt() const
{
    return LineEnt(m_side1Pt, m_side2Pt, MadeEntityColor, MadeEntityLevel);
}

ParallelSection::ParallelSection(std::shared_ptr<Profile> side1Profile, std::shared_ptr<Profile> side2Profile,
                                 std::shared_ptr<Profile> outerProfile, double maxThickness,
                                 double thicknessDeviation, bool side1IsOuter)
    : m_side1Profile(std::move(side1Profile)), m_side2Profile(std::move(side2Profile)),
      m_outerProfile(std::move(outerProfile)), m_side1IsOuter(side1IsOuter), m_maxThickness(maxThickness),
      m_thicknessDeviation(thicknessDeviation), m_lines(std::make_shared<Lines>())
{
}

// With the duplicate test on, the first rung at a midpoint wins and later ones are dropped without
// touching the running maximum thickness. Self-facing profiles need this, because the same rung
// can be found from both of its ends.
void ParallelSection::AddLine(std::shared_ptr<ParallelLine> const& line, bool skipDuplicateMidpoint)
{
    if (skipDuplicateMidpoint)
    {
        for (auto const& other : *m_lines)
        {
            if (Coincide(other->MidPt(), line->MidPt()))
                return;
        }
    }
    m_maxLineThickness = std::max(m_maxLineThickness, line->m_thickness);
    m_lines->push_back(line);
}

// Only the rungs turn; the section's own side profiles and outer flag stay as they are.
void ParallelSection::ReverseLines()
{
    for (auto const& line : *m_lines)
        line->Reverse();
}

// Drops a perpendicular from the start point of each side-1 line onto the side-2 lines within
// reach and makes a rung of each foot that passes. Only vertices of side 1 start a rung, so two
// different profiles need a second call with the sides exchanged to catch the vertices of the
// other one.
std::shared_ptr<ParallelSection> MakeParallelSection(std::shared_ptr<Profile> const& side1,
                                                     std::shared_ptr<Profile> const& side2,
                                                     std::shared_ptr<Profile> const& outer,
                                                     double maxThickness, double thicknessDeviation,
                                                     bool side1IsOuter)
{
    auto section = std::make_shared<ParallelSection>(side1, side2, outer, maxThickness, thicknessDeviation,
                                                     side1IsOuter);
    bool const selfFacing = side1 == side2;
    // Only the outer profile facing itself needs the inside test further down, and only then are
    // both ends of a rung on the outer profile.
    bool const outerSelf = side1IsOuter && selfFacing;
    int64_t const n1 = side1->Size();
    int64_t const n2 = side2->Size();
    // A foot lies within 0.001 of its line, so a vertex farther than this from a line's box gives no rung.
    double const reach = maxThickness + 0.002;
    // An empty or distant pair yields an empty section rather than null, so callers can use the
    // result unchecked. The early return also keeps the later index arithmetic modulo n2 from
    // dividing by zero.
    if (n1 == 0 || n2 == 0 ||
        BoxesApart(side1->MinPt(), side1->MaxPt(), side2->MinPt(), side2->MaxPt(), reach))
        return section;
    // Side 2's lines and their boxes, taken once: of the many pairs, most lie beyond reach.
    struct Box
    {
        VectorEnt low, high;
        bool line;
    };
    std::vector<Box> boxes(static_cast<std::size_t>(n2));
    // The lines in order of their boxes' low x, and the widest box: a vertex tries only the lines whose boxes
    // come within reach of its x (every other one is apart along x alone), in side 2's order, as when it tried
    // them all.
    // A box without a finite x cannot be placed in that order and is tried by every vertex, as before.
    std::vector<int64_t> byLowX, unplaced;
    double widest = 0.0;
    for (int64_t j = 0; j < n2; ++j)
    {
        std::shared_ptr<ProfileEnt> const e2 = side2->GetAt(j);
        Box& box = boxes[static_cast<std::size_t>(j)];
        box = {e2->MinPt(), e2->MaxPt(), e2->Type() == 1};
        // Entities other than lines enter neither index list, so the candidates tried below are
        // lines without a further check.
        if (!box.line)
            continue;
        if (std::isfinite(box.low.x) && std::isfinite(box.high.x))
        {
            byLowX.push_back(j);
            widest = std::max(widest, box.high.x - box.low.x);
        }
        else
            unplaced.push_back(j);
    }
    auto const lowX = [&](int64_t j) { return boxes[static_cast<std::size_t>(j)].low.x; };
    std::sort(byLowX.begin(), byLowX.end(), [&](int64_t a, int64_t b) { return lowX(a) < lowX(b); });
    // Wider than the reach by far more than the rounding of the bounds: the pair test decides the rest.
    double const margin = 1e-6 * (1.0 + std::fabs(side2->MinPt().x) + std::fabs(side2->MaxPt().x));
    std::vector<int64_t> near;
    for (int64_t i = 0; i < n1; ++i)
    {
        std::shared_ptr<ProfileEnt> const e1 = side1->GetAt(i);
        if (e1->Type() != 1)
            continue;
        VectorEnt const from = e1->StartPt();
        // A box that comes within reach of the vertex cannot start further left than reach plus
        // the widest box. With x = 10, reach 2 and widest 5 the search starts at low x 3: a box
        // starting at 2 ends at 7 at most, still 3 away. The right-hand bound needs no width,
        // since a box starting beyond x + reach is already apart.
        auto const begin = std::lower_bound(byLowX.begin(), byLowX.end(), from.x - reach - widest - margin,
                                            [&](int64_t j, double x) { return lowX(j) < x; });
        auto const end = std::upper_bound(begin, byLowX.end(), from.x + reach + margin,
                                          [&](double x, int64_t j) { return x < lowX(j); });
        near.assign(begin, end);
        near.insert(near.end(), unplaced.begin(), unplaced.end());
        // Puts the candidates back in side 2's order. That order decides which of several rungs
        // with one midpoint AddLine keeps, and it carries over into the section's list.
        std::sort(near.begin(), near.end());
        for (int64_t const j : near)
        {
            // The vertex is the start of this very line, so its foot would be the vertex itself.
            if (selfFacing && j == i)
                continue;
            Box const& box = boxes[static_cast<std::size_t>(j)];
            // The vertex is passed as a box without extent, which makes this an exact distance
            // test from point to box in all three axes.
            if (BoxesApart(from, from, box.low, box.high, reach))
                continue;
            std::shared_ptr<ProfileEnt> const e2 = side2->GetAt(j);
            double const length = e2->Length();
            // A zero-length line has no foot to offer.
            if (!(length > 0.0))
                continue;
            double t = e2->ParameterOf(from);
            VectorEnt const foot = e2->PointAtParameter(t);
            // Turns the allowed overshoot of 0.001 into a share of this line's length. On a line
            // of length 0.5 it is 0.002, so parameters between -0.002 and 1.002 pass.
            double const tol = 0.001 / length;
            // Written as a negated acceptance so that a parameter that is not a number is refused
            // too.
            if (!((t > 0.0 || std::fabs(t) < tol) && (t < 1.0 || std::fabs(t - 1.0) < tol)))
                continue;
            // Just past an end: carry the parameter onto the neighbouring entity, keeping the foot.
            int64_t k = j;
            // The overshoot is carried as a length and rescaled. At t = 1.0001 on a line of length
            // 5 it is 0.0005, which becomes 0.00025 on a next entity of length 2. The loop goes on
            // if the neighbour is shorter than the overshoot, and the index wraps at the end of
            // the profile.
            while (t > 1.0)
            {
                int64_t const next = (k + 1) % n2;
                double const lengthNext = LengthOf(*side2, next);
                // A neighbour without length would mean dividing by zero, so the parameter stays
                // slightly past the end of the current entity.
                if (!(lengthNext > 0.0))
                    break;
                t = (t - 1.0) * LengthOf(*side2, k) / lengthNext;
                k = next;
            }
            // The same step backwards, counted from the far end of the previous entity: t =
            // -0.0001 on length 5 gives 0.99975 on a previous entity of length 2.
            while (t < 0.0)
            {
                int64_t const previous = k == 0 ? n2 - 1 : k - 1;
                double const lengthPrevious = LengthOf(*side2, previous);
                if (!(lengthPrevious > 0.0))
                    break;
                t = 1.0 + t * LengthOf(*side2, k) / lengthPrevious;
                k = previous;
            }
            // The side-1 parameter is 0 because the rung starts at the entity's start point. The
            // foot was taken before the parameter was carried over, so it still lies on line j
            // even if k names a neighbour.
            auto line = std::make_shared<ParallelLine>(side1, side1IsOuter, i, from, 0.0, side2, outerSelf,
                                                       outer, k, foot, t);
            // A self-facing rung runs from the earlier entity to the later one, the direction in
            // which WayAcross walks.
            if (selfFacing && j < i)
                line->Reverse();
            // The lower limit removes rungs between neighbouring lines, where the foot falls on
            // the shared vertex. The upper one leaves 1e-8 of slack, so that a wall of exactly the
            // maximum thickness is not lost to rounding.
            if (line->m_thickness < 1e-4 ||
                (line->m_thickness > maxThickness && line->m_thickness - maxThickness >= 1e-8))
                continue;
            // Two lines of the outer profile can also face each other across open space, as on
            // both sides of a notch. The midpoint tells the cases apart: only rungs with it inside
            // are kept. The boundary flag is stored first because RemoveCrossingLines reads it.
            if (outerSelf)
            {
                bool onBoundary = false;
                bool const inside = side1->EncompassesPoint(line->MidPt(), true, onBoundary, 1e-5);
                line->m_midOnBoundary = onBoundary;
                if (!inside)
                    continue;
            }
            section->AddLine(line, selfFacing);
        }
    }
    return section;
}

// Projects the ends of a onto b and clamps them, so the result lies on b but runs the way a does.
// With b from 0 to 10 and a from 8 to 14, the parameters 0.8 and 1.4 become 0.8 and 1, giving 8 to
// 10. Lines that do not overlap clamp to the same end and give length 0.
LineEnt OverlapOfLines(LineEnt const& a, LineEnt const& b)
{
    double const t1 = std::clamp(b.ParameterOf(a.StartPt()), 0.0, 1.0);
    double const t2 = std::clamp(b.ParameterOf(a.EndPt()), 0.0, 1.0);
    return LineEnt(b.PointAtParameter(t1), b.PointAtParameter(t2), MadeEntityColor, MadeEntityLevel);
}

// Adds the other section's rungs unless this one already has them in either direction. Where two
// rungs lie on one line, a single rung remains. New rungs wait in a separate list, so incoming
// rungs are compared only with those held before the call, and the list does not grow while it is
// walked.
void ParallelSection::Merge(ParallelSection const& other)
{
    Lines pending;
    // Snapshot: the other section may share this section's rung list.
    Lines const incoming = *other.m_lines;
    for (auto const& r : incoming)
    {
        bool decided = false;
        for (auto it = m_lines->begin(); it != m_lines->end(); ++it)
        {
            ParallelLine const& q = **it;
            if ((Coincide(q.m_side1Pt, r->m_side2Pt) && Coincide(q.m_side2Pt, r->m_side1Pt)) ||
                (Coincide(q.m_side1Pt, r->m_side1Pt) && Coincide(q.m_side2Pt, r->m_side2Pt)))
            {
                decided = true;
                break;
            }
            LineEnt const eQ = q.ToLineEnt();
            LineEnt const eR = r->ToLineEnt();
            // The cross product is not normalised, so the limit tightens as the rungs get longer.
            // It admits parallel rungs in either direction; whether they share one line is settled
            // by the distances below.
            if (SectionLineDirection(eQ).Cross(SectionLineDirection(eR)).Length() < 1e-8)
            {
                double d2 = 0.0;
                // Counts how many of the four ends lie on the other rung. For 0 to 10 and 4 to 14
                // on one line, 4 lies on the first and 10 on the second, which makes the two that
                // are needed. Parallel rungs side by side count none.
                int close = 0;
                eQ.ClosestPoint(r->m_side1Pt, d2);
                close += std::sqrt(d2) < 1e-8;
                eQ.ClosestPoint(r->m_side2Pt, d2);
                close += std::sqrt(d2) < 1e-8;
                eR.ClosestPoint(q.m_side1Pt, d2);
                close += std::sqrt(d2) < 1e-8;
                eR.ClosestPoint(q.m_side2Pt, d2);
                close += std::sqrt(d2) < 1e-8;
                if (close >= 2)
                {
                    LineEnt const overlap = OverlapOfLines(eQ, eR);
                    // The rung already held is replaced only if it is longer than the common part.
                    // Holding 0 to 10 and receiving 4 to 8, it is erased and the new rung stays at
                    // 4 to 8; holding 4 to 8 and receiving 0 to 10, the new one is dropped. The
                    // break below is needed because erasing ends the use of the iterator.
                    if (!(eQ.Length() <= overlap.Length()))
                    {
                        m_lines->erase(it);
                        r->SetEndPoints(overlap);
                        pending.push_back(r);
                    }
                    decided = true;
                    break;
                }
            }
        }
        if (!decided)
            pending.push_back(r);
    }
    m_lines->insert(m_lines->end(), pending.begin(), pending.end());
}

// Takes in a section built with the two sides exchanged, and does nothing if the sides do not
// match that way. The rungs of the other section are turned in place and stay turned afterwards.
void ParallelSection::MergeReversed(ParallelSection const& other)
{
    if (other.m_side1Profile != m_side2Profile || other.m_side2Profile != m_side1Profile)
        return;
    for (auto const& line : *other.m_lines)
        line->Reverse();
    Merge(other);
}

// Goes through the rungs in list order and keeps one only if it does not clash with those kept
// before it, so an earlier rung wins over a later one. The survivors go into a new list, which
// leaves alone whoever still holds the old one.
void ParallelSection::RemoveCrossingLines()
{
    if (m_lines->empty())
        return;
    auto kept = std::make_shared<Lines>();
    Intersector intersector(1e-5);
    for (auto const& l : *m_lines)
    {
        // A rung with its midpoint on the boundary is kept untested, but later rungs are still
        // tested against it.
        if (l->m_midOnBoundary || kept->empty())
        {
            kept->push_back(l);
            continue;
        }
        LineEnt const lineL = l->ToLineEnt();
        bool refused = false;
        for (auto const& k : *kept)
        {
            bool const same1 = Coincide(l->m_side1Pt, k->m_side1Pt);
            bool const same2 = Coincide(l->m_side2Pt, k->m_side2Pt);
            bool const cross1 = Coincide(l->m_side1Pt, k->m_side2Pt);
            bool const cross2 = Coincide(l->m_side2Pt, k->m_side1Pt);
            // True when the two rungs share one end and differ at the other, that is, when they
            // fan out from a point. Such a pair meets by nature, so only a fan narrower than Pi /
            // 64, about 2.8 degrees, counts as a clash.
            if (same1 != same2 || cross1 != cross2)
            {
                double const angle = (l->m_side2Pt - l->m_side1Pt).SignedAngleXY(k->m_side2Pt - k->m_side1Pt);
                refused = std::fabs(angle) < Pi / 64.0;
            }
            else if (!SegmentsApartXY(l->m_side1Pt, l->m_side2Pt, k->m_side1Pt, k->m_side2Pt))
            {
                intersector.Intersect(lineL, k->ToLineEnt(), true, true);
                for (auto const& p : intersector.m_points)
                {
                    // Only a crossing in the side-1 half of both rungs counts. Meeting at 0.3 and
                    // 0.4 refuses the later rung; meeting at 0.3 and 0.7 leaves both.
                    if (p.m_param1 <= 0.5 && p.m_param2 <= 0.5)
                        refused = true;
                }
            }
            // Stopping here is needed as well as quick: the fan test assigns the flag, so a later
            // kept rung could otherwise clear a refusal.
            if (refused)
                break;
        }
        if (!refused)
            kept->push_back(l);
    }
    m_lines = kept;
}

// Sorts the rungs along the wall. Between two profiles a sort by position is enough. A self-facing
// profile first needs a starting point: the rung nearest an end of the wall is found, the profile
// is shifted to start there, and the indices are renumbered before sorting.
void ParallelSection::OrderLines()
{
    Lines& lines = *m_lines;
    if (lines.size() < 3)
        return;
    if (!IsSelfFacing())
    {
        // The side-2 keys follow side 2 forwards or backwards, as the two profiles run. The section's own
        // flag decides, so that rungs merged from the other side cannot make the order depend on the
        // comparison.
        bool const descending =
            m_side1Profile && m_side2Profile &&
            ((!m_side1IsOuter && m_side1Profile->GetDirection() == m_side2Profile->GetDirection()) ||
             (m_side1IsOuter && m_side1Profile->GetDirection() != m_side2Profile->GetDirection()));
        std::stable_sort(
            lines.begin(), lines.end(),
            [descending](auto const& a, auto const& b)
            {
                if (a->m_side1Index != b->m_side1Index)
                    return a->m_side1Index < b->m_side1Index;
                if (a->m_side1Param != b->m_side1Param)
                    return a->m_side1Param < b->m_side1Param;
                // Positions on different side-2 profiles cannot be compared, so such rungs count
                // as equal and the stable sort leaves them in their order.
                if (a->m_side2Profile != b->m_side2Profile)
                    return false;
                if (a->m_side2Index != b->m_side2Index)
                    return descending ? a->m_side2Index > b->m_side2Index : a->m_side2Index < b->m_side2Index;
                return descending ? a->m_side2Param > b->m_side2Param : a->m_side2Param < b->m_side2Param;
            });
        return;
    }

    Profile& profile = *m_side1Profile;
    for (auto const& line : lines)
    {
        // WayAcross below walks forward from side 1 to side 2, so the lower index has to be on
        // side 1.
        if (line->m_side2Index < line->m_side1Index)
            line->Reverse();
    }
    double const total = profile.GetLength();
    std::size_t start = 0;
    double best = 0.0;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        double const d = WayAcross(*lines[i]);
        // The ends of a rung are joined both ways round the profile, and the shorter way counts:
        // with a total of 20 and a forward way of 17 it is 3. The rung with the smallest value
        // cuts off the least outline, which puts it at a tip of the wall. On a tie the earlier
        // rung stays.
        double const m = std::min(d, total - d);
        if (i == 0 || m < best)
        {
            best = m;
            start = i;
        }
    }
    std::rotate(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(start), lines.end());
    ParallelLine const& first = *lines.front();
    // The profile should start at the chosen rung. If another rung sits on the same entity before
    // it, that one would sort ahead, so the start moves to the entity at the chosen rung's other
    // end.
    int64_t s = first.m_side1Index;
    for (auto const& line : lines)
    {
        if (line->m_side1Index == first.m_side1Index && line->m_side1Param < first.m_side1Param)
        {
            s = first.m_side2Index;
            break;
        }
    }
    // This changes the shared profile itself, and the loop below must follow at once to keep the
    // rungs pointing at the same entities. With 10 entities and s = 3, entity 3 becomes 0 and
    // entity 1 becomes 1 - 3 + 10 = 8.
    profile.ShiftStart(s);
    int64_t const count = profile.Size();
    for (auto const& line : lines)
    {
        line->m_side1Index -= s;
        if (line->m_side1Index < 0)
            line->m_side1Index += count;
        line->m_side2Index -= s;
        if (line->m_side2Index < 0)
            line->m_side2Index += count;
        // Renumbering can put the side-2 index below the side-1 index again, so the orientation is
        // restored before the sort reads it.
        if (line->m_side2Index < line->m_side1Index)
            line->Reverse();
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](auto const& a, auto const& b)
                     {
                         if (a->m_side1Index != b->m_side1Index)
                             return a->m_side1Index < b->m_side1Index;
                         if (a->m_side1Param != b->m_side1Param)
                             return a->m_side1Param < b->m_side1Param;
                         // Going forward on side 1 means going backward on the opposite side of
                         // the same profile, so ties are sorted with the higher side-2 position
                         // first: of two rungs from one vertex to entities 5 and 7, the one to 7
                         // comes first.
                         if (a->m_side2Index != b->m_side2Index)
                             return a->m_side2Index > b->m_side2Index;
                         return a->m_side2Param > b->m_side2Param;
                     });
}

namespace
{
// The turn from one rung to the next, measured on their left perpendiculars.
double PerpendicularAngle(ParallelLine const& a, ParallelLine const& b)
{
    return std::fabs(SectionLineDirection(MakePerpendicularLine(a.ToLineEnt(), true))
                         .SignedAngleXY(SectionLineDirection(MakePerpendicularLine(b.ToLineEnt(), true))));
}

// Adds up whole entities from the start of one to the start of the other, then corrects both ends.
// With lengths 4, 5 and 6, from 0.25 on entity 0 to 0.5 on entity 2, it is 4 + 5 - 1 + 3 = 11.
double ForwardDistance(Profile& profile, bool closed, int64_t i1, double t1, int64_t i2, double t2)
{
    if (i1 == i2)
        return LengthOf(profile, i1) * std::fabs(t1 - t2);
    int64_t from = i1, to = i2;
    double tFrom = t1, tTo = t2;
    // An open profile cannot be walked past its end, so the two positions are exchanged to go from
    // lower to higher.
    if (!closed && i2 < i1)
    {
        std::swap(from, to);
        std::swap(tFrom, tTo);
    }
    int64_t const n = profile.Size();
    double sum = 0.0;
    if (n > 0)
    {
        // The loop ends only by reaching the target index, so both indices must lie within the
        // profile. DistanceAlongProfile checks that before calling.
        for (int64_t k = from; k != to; k = (k + 1) % n)
            sum += LengthOf(profile, k);
    }
    return sum - LengthOf(profile, from) * tFrom + LengthOf(profile, to) * tTo;
}
} // namespace

double DistanceAlongProfile(Profile& profile, int64_t index1, double param1, int64_t index2, double param2)
{
    int64_t const n = profile.Size();
    // Positions outside the profile have no way along it.
    if (index1 < 0 || index2 < 0 || index1 >= n || index2 >= n)
        return 0.0;
    bool const closed = profile.IsClosed(1e-5);
    double d = ForwardDistance(profile, closed, index1, param1, index2, param2);
    // A closed profile joins the two positions both ways round; the shorter one is the answer.
    if (closed)
        d = std::min(d, ForwardDistance(profile, closed, index2, param2, index1, param1));
    return d;
}

// Rungs are neighbours if the way along the profiles between their ends is hardly longer than the
// straight distance. Otherwise the outline turns away between them, as around a branch, and a
// midline must not bridge it.
bool AreNeighbourLines(std::shared_ptr<ParallelLine> const& a, std::shared_ptr<ParallelLine> const& b,
                       double tolerance)
{
    // Rungs on different pairs of profiles have no common way to measure and are accepted.
    if (a->m_side1Profile != b->m_side1Profile || a->m_side2Profile != b->m_side2Profile)
        return true;
    bool const selfFacing = a->m_side1Profile == b->m_side2Profile;
    Profile& side1 = *a->m_side1Profile;
    double d1 =
        DistanceAlongProfile(side1, a->m_side1Index, a->m_side1Param, b->m_side1Index, b->m_side1Param);
    if (selfFacing)
        d1 = std::min(d1, DistanceAlongProfile(side1, a->m_side2Index, a->m_side2Param, b->m_side1Index,
                                               b->m_side1Param));
    // The way may exceed the straight distance by a tenth plus the tolerance: for ends 10 apart
    // and a tolerance of 0.2, a way of 11.2 passes and one of 12 does not.
    if (d1 > 1.1 * a->m_side1Pt.Distance(b->m_side1Pt) + tolerance)
        return false;
    double d2 = DistanceAlongProfile(*a->m_side2Profile, b->m_side2Index, b->m_side2Param, a->m_side2Index,
                                     a->m_side2Param);
    double e2 = a->m_side2Pt.Distance(b->m_side2Pt);
    if (selfFacing)
    {
        double const d2Other =
            DistanceAlongProfile(side1, b->m_side1Index, b->m_side1Param, a->m_side2Index, a->m_side2Param);
        if (d2Other < d1)
        {
            d2 = d2Other;
            e2 = a->m_side2Pt.Distance(b->m_side1Pt);
        }
        else
        {
            d2 = d1;
        }
    }
    return d2 <= 1.1 * e2 + tolerance;
}

// Walks the ordered rungs and starts a new run wherever the wall bends sharply, changes thickness,
// is cut by a profile or is interrupted. Returns null if there are no rungs, and an empty list if
// no run reaches two rungs, so callers must handle both.
std::shared_ptr<ParallelSection::Sections> ParallelSection::Split(ProfileIterator first, ProfileIterator last,
                                                                  double beadWidth)
{
    if (m_lines->empty())
        return nullptr;
    // The walk compares each rung with the one before, which means something only in order along
    // the wall.
    OrderLines();
    auto result = std::make_shared<Sections>();
    Lines const lines = *m_lines;
    // The sides come from the run's first rung and not from the section, since Reverse may have
    // exchanged them on the rung.
    auto newRun = [&](ParallelLine const& line)
    {
        return std::make_shared<ParallelSection>(line.m_side1Profile, line.m_side2Profile,
                                                 line.m_outerProfile, m_maxThickness, m_thicknessDeviation,
                                                 m_side1IsOuter);
    };
    std::shared_ptr<ParallelLine> prev = lines.front();
    auto run = newRun(*prev);
    run->AddLine(prev, false);
    bool hasStep = false;
    LineEnt step;
    for (std::size_t i = 1; i < lines.size(); ++i)
    {
        std::shared_ptr<ParallelLine> const& l = lines[i];
        double const a1 = PerpendicularAngle(*prev, *l);
        LineEnt const seg(prev->MidPt(), l->MidPt(), MadeEntityColor, MadeEntityLevel);
        // The first step of a run has no step before it, so its turn counts as 0.
        double const a2 =
            hasStep ? std::fabs(SectionLineDirection(step).SignedAngleXY(SectionLineDirection(seg))) : 0.0;
        step = seg;
        hasStep = true;
        bool breaks = true;
        bool carry = false;
        // The first test that applies decides, with the costly ones last. Rungs may differ by
        // almost half a turn, because one of a pair can point the other way. Thickness is compared
        // with the run's first rung and not the previous one, so a slow taper breaks too: with a
        // deviation of 0.5, the thicknesses 2.0, 2.2, 2.4, 2.6 break at 2.6.
        if (a2 > Pi / 8.0)
            ;
        else if (a1 >= Pi / 8.0 && a1 <= 7.0 * Pi / 8.0)
            ;
        else if (std::fabs(run->m_lines->front()->m_thickness - l->m_thickness) >= m_thicknessDeviation)
            carry = true;
        else if (run->IsSelfFacing() && CrossesProfiles(first, last, seg))
            ;
        else if (!AreNeighbourLines(prev, l, 0.1 * beadWidth))
            ;
        else
            breaks = false;
        if (breaks)
        {
            // A single rung has one midpoint and gives no midline, so such a run is dropped.
            if (run->m_lines->size() > 1)
                result->push_back(run);
            run = newRun(*l);
            hasStep = false;
            // After a change of thickness the last rung also opens the new run, so the two runs
            // meet in it and leave no gap. The other kinds of break leave the runs apart.
            if (carry)
            {
                prev->m_carriedOver = true;
                run->AddLine(prev, false);
            }
        }
        run->AddLine(l, false);
        prev = l;
    }
    if (run->m_lines->size() > 1)
        result->push_back(run);
    return result;
}

// Returns an empty profile for fewer than two rungs, but null when two rungs prove to give no
// useful line, so callers must check for both.
std::shared_ptr<Profile> ParallelSection::MakeMidline() const
{
    Profile midline;
    Lines const& lines = *m_lines;
    if (lines.size() < 2)
        return std::make_shared<Profile>(midline);
    VectorEnt previousDir(0.0, 0.0, 0.0);
    std::shared_ptr<ParallelLine> prev = lines.front();
    for (std::size_t i = 1; i < lines.size(); ++i)
    {
        std::shared_ptr<ParallelLine> const& r = lines[i];
        VectorEnt const d = r->MidPt() - prev->MidPt();
        // A step without extent in the plane adds nothing and would leave no direction to judge the next
        // step by, so that every later midpoint would be refused.
        if (d.x == 0.0 && d.y == 0.0)
            continue;
        // The first step is taken as it comes; each later one must turn less than 90 degrees from
        // the last accepted step, so the line never doubles back.
        bool const accepted = midline.Size() == 0 || ((previousDir.x != 0.0 || previousDir.y != 0.0) &&
                                                      std::fabs(d.SignedAngleXY(previousDir)) < Pi / 2.0);
        if (accepted)
        {
            midline.Add(
                std::make_shared<LineEnt>(prev->MidPt(), r->MidPt(), MadeEntityColor, MadeEntityLevel));
            // Direction and starting rung move on only with an accepted step. After a refused
            // midpoint the next step starts from the last accepted one and bridges it.
            previousDir = d;
            prev = r;
        }
        else
        {
            OutputDebugStringW(
                L"a mid line point was skipped in thin wall midline generation due to the avoidance "
                L"of direction reversal checks.");
        }
    }

    auto entityDir = [&](int64_t index)
    {
        std::shared_ptr<ProfileEnt> const e = midline.GetAt(index);
        return e->EndPt() - e->StartPt();
    };
    // A lone step shorter than half the maximum thickness may lead across the wall instead of
    // along it. The rung vectors are summed for their mean direction, and a step within 60 degrees
    // of it gives no midline.
    if (midline.Size() == 1 && midline.GetLength() < 0.5 * m_maxThickness && lines.size() == 2)
    {
        VectorEnt const m = midline.EndPt() - midline.StartPt();
        VectorEnt const s =
            (lines[0]->m_side2Pt - lines[0]->m_side1Pt) + (lines[1]->m_side2Pt - lines[1]->m_side1Pt);
        if (std::fabs(m.SignedAngleXY(s)) < Pi / 3.0)
        {
            OutputDebugStringW(
                L"ThinWall Info: Avoided creating a short mid point line from two close thin wall "
                L"projections.");
            return nullptr;
        }
    }
    // Trims a small hook at the start: a first piece under a tenth of the maximum thickness that
    // turns more than 30 degrees from the next. Midlines with their ends close together are left
    // whole.
    if (midline.Size() > 1 && !midline.IsContinuous(1e-5, true) &&
        midline.StartPt().Distance(midline.EndPt()) > m_maxThickness)
    {
        if (midline.GetAt(0)->Length() < 0.1 * m_maxThickness &&
            std::fabs(entityDir(0).SignedAngleXY(entityDir(1))) > Pi / 6.0)
            midline.Remove(0);
    }
    // The same for the last piece. The size is tested again because the first piece may just have
    // gone, so at least one piece remains.
    if (midline.Size() > 1 && !midline.IsClosed(1e-5) &&
        midline.StartPt().Distance(midline.EndPt()) > m_maxThickness)
    {
        int64_t const n = midline.Size();
        if (midline.GetAt(n - 1)->Length() < 0.1 * m_maxThickness &&
            std::fabs(entityDir(n - 2).SignedAngleXY(entityDir(n - 1))) > Pi / 6.0)
            midline.Remove(n - 1);
    }
    return std::make_shared<Profile>(midline);
}

// Tells whether an entity meets a profile anywhere but near its own ends. The ends must be left
// out because rungs start and finish on the profiles.
bool CrossesProfiles(ParallelSection::ProfileIterator first, ParallelSection::ProfileIterator last,
                     ProfileEnt const& entity)
{
    Intersector intersector(1e-5);
    VectorEnt const start = entity.StartPt();
    VectorEnt const end = entity.EndPt();
    VectorEnt const lo = entity.MinPt();
    VectorEnt const hi = entity.MaxPt();
    for (auto it = first; it != last; ++it)
    {
        for (auto const& e : (*it)->Entities())
        {
            // Entities whose boxes stay apart cannot meet.
            if (BoxesApart(lo, hi, e->MinPt(), e->MaxPt(), 1e-4))
                continue;
            intersector.Intersect(entity, *e, true, true);
            for (auto const& p : intersector.m_points)
            {
                // Squared again: only meeting points at least 0.01 from both ends count, a much
                // wider margin than the one in Coincide.
                if (p.m_point.DistanceSquared(start) >= 1e-4 && p.m_point.DistanceSquared(end) >= 1e-4)
                    return true;
            }
        }
    }
    return false;
}

namespace
{
double LineSegmentDistance(LineEnt const& a, LineEnt const& b)
{
    mathkit::DCPQuery<double, mathkit::Segment3<double>, mathkit::Segment3<double>> query;
    return query(mathkit::Segment3<double>(a.StartPt().ToVector3(), a.EndPt().ToVector3()),
                 mathkit::Segment3<double>(b.StartPt().ToVector3(), b.EndPt().ToVector3()))
        .distance;
}
} // namespace

// Thins out the rungs of a self-facing profile in two passes: parallel near-duplicates go first,
// then rungs without a partner of similar thickness opposite their middle. The survivors stay
// sorted from thick to thin, so RemoveCrossingLines, which favours earlier rungs, then favours the
// thicker ones.
void ParallelSection::RemoveUselessOnProfileLines(ProfileIterator first, ProfileIterator last, bool)
{
    Lines sorted = *m_lines;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](auto const& a, auto const& b) { return a->m_thickness > b->m_thickness; });

    // Parallel near-duplicates: the thicker one stays.
    Lines kept;
    for (auto const& l : sorted)
    {
        LineEnt const lineL = l->ToLineEnt();
        bool duplicate = false;
        for (auto const& k : kept)
        {
            LineEnt const lineK = k->ToLineEnt();
            double const distance = LineSegmentDistance(lineL, lineK);
            // Rungs that touch or cross have distance 0 and are not duplicates here;
            // RemoveCrossingLines deals with crossings later.
            if (distance == 0.0 || !(distance < m_thicknessDeviation))
                continue;
            double const angle = SectionLineDirection(lineK).SignedAngleXY(SectionLineDirection(lineL));
            if (!(std::fabs(angle) < 1e-6 || std::fabs(std::fabs(angle) - Pi) < 1e-6))
                continue;
            // Parallel rungs must also lie side by side over some length. Two that merely follow
            // each other project onto a single point and are both kept.
            if (OverlapOfLines(lineK, lineL).Length() > 1e-5)
            {
                duplicate = true;
                break;
            }
        }
        if (!duplicate)
            kept.push_back(l);
    }

    std::vector<MidpointLine> records;
    auto result = std::make_shared<Lines>();
    Intersector intersector(1e-5);
    for (auto const& l : kept)
    {
        if (CrossesProfiles(first, last, l->ToLineEnt()))
        {
            double const d = WayAcross(*l);
            double const total = l->m_side1Profile->GetLength();
            // A rung that crosses a profile is kept only if it cuts off little outline: at
            // thickness 2 the shorter way between its ends may be at most 3.
            if (!(std::min(d, total - d) <= 1.5 * l->m_thickness))
                continue;
        }
        std::shared_ptr<ParallelLine> partner;
        double bestDistance = 0.0;
        for (auto const& m : kept)
        {
            if (m == l)
                continue;
            if (!(std::fabs(l->m_thickness - m->m_thickness) < m_thicknessDeviation + 1e-5))
                continue;
            // The checks without side effects go first; the record walk last, as it may drop a record.
            double const t = m->ToLineEnt().ParameterOf(l->MidPt());
            // The midpoint of one rung must fall near the middle of the other. With a deviation of
            // 0.5 and a maximum thickness of 2 the parameter may differ by 0.125, so 0.375 to
            // 0.625 passes, limits excluded.
            if (!(std::fabs(t - 0.5) < (m_thicknessDeviation / m_maxThickness) * 0.5))
                continue;
            // A rung without an outer profile finds no partner. The point halfway between the two
            // midpoints must lie in the outer profile, so that the link does not lead through open
            // space.
            if (!l->m_outerProfile ||
                !l->m_outerProfile->EncompassesPoint((l->MidPt() + m->MidPt()) * 0.5, false, 1e-5))
                continue;
            LineEnt const s(l->MidPt(), m->MidPt(), MadeEntityColor, MadeEntityLevel);
            if (CrossesProfiles(first, last, s))
                continue;
            bool allowed = true;
            for (auto it = records.begin(); it != records.end(); ++it)
            {
                // The same link recorded from its other end is no conflict, though the two lines
                // would meet.
                if (it->m_first == m && it->m_second == l)
                    break;
                intersector.Intersect(it->m_line, s, true, true);
                if (!intersector.m_points.m_points.empty())
                {
                    if (it->m_line.Length() <= s.Length())
                        records.erase(it);
                    else
                        allowed = false;
                    // Only the first crossing link is dealt with. Leaving the loop here is also
                    // what makes the erase above possible, as the iterator is no longer valid.
                    // Erasing a record does not take its rung out of the result.
                    break;
                }
            }
            if (!allowed)
                continue;
            double const distance = l->MidPt().Distance(m->MidPt());
            if (!partner || distance < bestDistance)
            {
                partner = m;
                bestDistance = distance;
            }
        }
        if (partner)
        {
            records.push_back(MidpointLine{
                l, partner, LineEnt(l->MidPt(), partner->MidPt(), MadeEntityColor, MadeEntityLevel)});
            result->push_back(l);
        }
    }
    m_lines = result;
}

// Adds rungs at the side-1 vertices strictly between the last rung and the target, with the
// thickness passing evenly from one to the other. From index 4 at 2.0 to index 7 at 2.6 the step
// is 0.2, so vertices 5 and 6 get 2.2 and 2.4. The loop runs upward only, so a target with a lower
// index adds nothing.
void ParallelSection::FillGapTo(std::shared_ptr<ParallelLine> const& target, double stitchDistance,
                                bool side1IsOuter)
{
    if (m_lines->empty())
        return;
    // Held as a separate pointer, because AddLine appends to the list and its last element changes
    // during the loop.
    std::shared_ptr<ParallelLine> const l = m_lines->back();
    if (target->MidPt().Distance(l->MidPt()) > stitchDistance)
        return;
    int64_t const n = std::llabs(target->m_side1Index - l->m_side1Index);
    // With no vertex in between there is nothing to add, and the step below would divide by zero
    // for equal indices.
    if (n <= 1)
        return;
    double const step = (target->m_thickness - l->m_thickness) / static_cast<double>(n);
    double acc = step;
    Profile& side1 = *l->m_side1Profile;
    ProfileDirection const direction = m_side1Profile->GetDirection();
    // Picks the side on which the material lies. It is to the left of an outer profile running
    // counter-clockwise, and to the left of an inner one running clockwise.
    bool const left = side1IsOuter ? direction == ProfileDirection::CounterClockwise
                                   : direction == ProfileDirection::Clockwise;
    for (int64_t i = l->m_side1Index + 1; i < target->m_side1Index; ++i)
    {
        std::shared_ptr<ProfileEnt> const e = side1.GetAt(i);
        auto const* line = dynamic_cast<LineEnt const*>(e.get());
        if (!line)
            continue;
        VectorEnt const u = SectionLineDirection(MakePerpendicularLine(*line, left)).Normalized();
        VectorEnt const p1 = line->StartPt();
        VectorEnt const p2 = p1 + u * (l->m_thickness + acc);
        // The side-2 parameter of a gap rung is never read; the last rung's keeps it well formed.
        AddLine(std::make_shared<ParallelLine>(m_side1Profile, side1IsOuter, i, p1, 0.0, m_side2Profile,
                                               side1IsOuter && IsSelfFacing(), m_outerProfile,
                                               l->m_side2Index, p2, l->m_side2Param),
                false);
        acc += step;
    }
}

namespace
{
double MidDistance(ParallelLine const& a, ParallelLine const& b)
{
    return a.MidPt().Distance(b.MidPt());
}
} // namespace

// Appends exactly one section to the result: the joined one on success, otherwise a unchanged. The
// caller uses the return value to know whether b has been taken in.
bool TryJoinSections(std::shared_ptr<ParallelSection> const& a, ParallelSection const& b,
                     double stitchDistance, ParallelSection::Sections& result, bool side1IsOuter)
{
    if (a->m_lines->empty() || b.m_lines->empty())
    {
        result.push_back(a);
        return false;
    }
    std::shared_ptr<ParallelLine> const l = a->m_lines->back();
    std::shared_ptr<ParallelLine> const f = b.m_lines->front();
    // Sections join only over a real gap: midpoints closer than the stitch distance, at least two
    // entities apart on side 1, and a turn of at most 22.5 degrees.
    if (!(MidDistance(*l, *f) < stitchDistance) || std::llabs(f->m_side1Index - l->m_side1Index) < 2 ||
        PerpendicularAngle(*l, *f) > Pi / 8.0)
    {
        result.push_back(a);
        return false;
    }
    ParallelSection joined(*a);
    a->FillGapTo(f, stitchDistance, side1IsOuter);
    joined.Merge(b);
    result.push_back(std::make_shared<ParallelSection>(joined));
    return true;
}

// Joins sections that follow each other along side 1, then tries to close the chain from its last
// section to its first. The first rung of each section is read without a check, so with two or
// more sections none may be empty; Split delivers runs of at least two rungs.
std::shared_ptr<ParallelSection::Sections> JoinParallelSections(ParallelSection::Sections const& sections,
                                                                double stitchDistance, double beadWidth)
{
    using Sections = ParallelSection::Sections;
    // Fewer than two sections come back as they are, without the ring handling at the end.
    if (sections.size() < 2)
        return std::make_shared<Sections>(sections);
    Sections sorted = sections;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](auto const& a, auto const& b)
                     {
                         ParallelLine const& fa = *a->m_lines->front();
                         ParallelLine const& fb = *b->m_lines->front();
                         if (fa.m_side1Index != fb.m_side1Index)
                             return fa.m_side1Index < fb.m_side1Index;
                         return fa.m_side1Param < fb.m_side1Param;
                     });
    Sections result;
    std::shared_ptr<ParallelSection> cur = sorted.front();
    for (std::size_t i = 1; i < sorted.size(); ++i)
    {
        if (TryJoinSections(cur, *sorted[i], stitchDistance, result, cur->m_side1IsOuter))
        {
            // The joined section is taken off the result again, since it may still grow with the
            // next one. After a failure the finished section has already been stored and stays
            // there.
            cur = result.back();
            result.pop_back();
        }
        else
        {
            cur = sorted[i];
        }
    }
    // An empty result means that one section has taken in all the others. If its ends come near
    // each other in the same direction, its first rung is added again at the end, which closes the
    // ring.
    if (result.empty())
    {
        std::shared_ptr<ParallelLine> const f = cur->m_lines->front();
        std::shared_ptr<ParallelLine> const l = cur->m_lines->back();
        if (MidDistance(*l, *f) < stitchDistance && PerpendicularAngle(*f, *l) < Pi / 8.0)
            cur->AddLine(f, false);
        result.push_back(cur);
    }
    else if (TryJoinSections(cur, *result.front(), stitchDistance, result, cur->m_side1IsOuter))
    {
        // The joined section now contains the first one, which must go so that its rungs do not
        // appear twice. If the join fails, the last section has already been appended by the call.
        result.erase(result.begin());
    }

    // Rings whose ends nearly touch are opened to a full bead width.
    for (auto const& t : result)
    {
        ParallelSection::Lines& lines = *t->m_lines;
        if (lines.empty())
            continue;
        std::shared_ptr<ParallelLine> const f = lines.front();
        std::shared_ptr<ParallelLine> const l = lines.back();
        if (MidDistance(*f, *l) < 0.99 * beadWidth && PerpendicularAngle(*f, *l) < Pi / 8.0)
        {
            // Moving the last rung on by the gap doubles it: midpoints 0.3 apart become 0.6 apart.
            // A ring closed with its own first rung has no gap, so it stays closed.
            VectorEnt const shift = l->MidPt() - f->MidPt();
            lines.pop_back();
            // A new rung replaces the last one instead of moving it, because other sections may
            // hold the same rung.
            t->AddLine(std::make_shared<ParallelLine>(l->m_side1Profile, l->m_side1IsOuter, l->m_side1Index,
                                                      l->m_side1Pt + shift, l->m_side1Param,
                                                      l->m_side2Profile, l->m_side2IsOuter, l->m_outerProfile,
                                                      l->m_side2Index, l->m_side2Pt + shift, l->m_side2Param),
                       false);
        }
    }
    return std::make_shared<Sections>(result);
}

// Pairs x with itself and with the profiles after it, so over the whole run each pair comes up
// once. The first profile of the list serves as the outer one.
std::shared_ptr<ParallelSection::Sections>
FindParallelSectionsOfProfile(ParallelSection::ProfileIterator x, ParallelSection::ProfileIterator last,
                              ParallelSection::ProfileIterator first, bool xIsFirst, double maxThickness,
                              double thicknessDeviation, double stitchDistance, double beadWidth)
{
    std::shared_ptr<Profile> const& outer = *first;
    ParallelSection::Sections collection;
    for (auto y = x; y != last; ++y)
    {
        auto section = MakeParallelSection(*x, *y, outer, maxThickness, thicknessDeviation, xIsFirst);
        if (y != x)
        {
            auto const reversed =
                MakeParallelSection(*y, *x, outer, maxThickness, thicknessDeviation, xIsFirst);
            // Rungs found from the vertices of y are turned and merged before the crossing test,
            // so that rungs from both directions compete in one list.
            section->MergeReversed(*reversed);
        }
        else
        {
            section->RemoveUselessOnProfileLines(x, last, xIsFirst);
        }
        section->RemoveCrossingLines();
        section->OrderLines();
        if (section->m_lines->size() > 1)
        {
            auto const runs = section->Split(x, last, beadWidth);
            if (runs)
                collection.insert(collection.end(), runs->begin(), runs->end());
        }
    }
    // Joining waits until all partners of x are done. The sections were all built from x as side
    // 1, which gives the sort in the join a common measure.
    return JoinParallelSections(collection, stitchDistance, beadWidth);
}

// The outer profile must come first in the list. The profiles are not left untouched, since
// ordering a self-facing section may move their start. The result can be empty but is never null.
std::shared_ptr<ParallelSection::Sections>
FindParallelSections(std::vector<std::shared_ptr<Profile>> const& profiles, double maxThickness,
                     double thicknessDeviation, double stitchDistance, double beadWidth)
{
    auto result = std::make_shared<ParallelSection::Sections>();
    for (auto x = profiles.begin(); x != profiles.end(); ++x)
    {
        auto const sections =
            FindParallelSectionsOfProfile(x, profiles.end(), profiles.begin(), x == profiles.begin(),
                                          maxThickness, thicknessDeviation, stitchDistance, beadWidth);
        result->insert(result->end(), sections->begin(), sections->end());
    }
    return result;
}
