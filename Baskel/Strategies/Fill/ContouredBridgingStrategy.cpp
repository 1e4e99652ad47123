/*
 * Joins the end of one fill line to the next by a bridge that follows the contour between them.
 * CreateTestBridge picks the end of the next line to aim for, has MakeBridgeContoured build the
 * path, and accepts it only if it keeps clear of earlier fill. Rows are compared by their y
 * values, so the fill lines are taken to run along x. The two check methods answer in opposite
 * senses: CheckBridgeAgainstProfiles returns true for a clear bridge, CheckBridgeAgainstFillLines
 * returns true for a conflict.
 */
#include "Baskel/Strategies/Fill/ContouredBridgingStrategy.h"

#include "Baskel/Strategies/Fill/FillLineEnt.h"
#include "Tivu/MadeEntities.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
double const largest = std::numeric_limits<double>::max();

// Accepts a and b in either order and includes both limits, widened by tol.
bool Between(double x, double a, double b, double tol)
{
    return x >= std::min(a, b) - tol && x <= std::max(a, b) + tol;
}

// Reduces a fill line to the straight line between its ends; vertices in between are ignored.
LineEnt Chord(Profile const& p)
{
    return LineEnt(p.StartPt(), p.EndPt(), MadeEntityColor, MadeEntityLevel);
}

// The parameter along the segment from a to b where the coordinate (x or y) reaches value; NaN when it never
// does.
double ParameterAt(VectorEnt const& a, VectorEnt const& b, double value, bool useY)
{
    double const from = useY ? a.y : a.x;
    double const to = useY ? b.y : b.x;
    // Avoids dividing by zero. A segment level in this coordinate gives NaN even if it lies
    // exactly on value.
    if (to == from)
        return std::numeric_limits<double>::quiet_NaN();
    // Not limited to the segment: from 2 to 6, a value of 3 gives 0.25 and a value of 10 gives 2,
    // so callers test the range themselves.
    return (value - from) / (to - from);
}
} // namespace

// Length of the walk from parameter s on entity i to parameter t on entity j, wrapping from the
// last entity to the first, so the profile is treated as closed. On a unit square, from i = 0, s =
// 0.25 to j = 2, t = 0.5, it is 0.75 + 1 + 0.5 = 2.25 forward and 0.25 + 1 + 0.5 = 1.75 backward.
// An index out of range gives 0. The parts on the first and last entity are measured as straight
// distances.
double LengthAlongProfile(Profile const& profile, int64_t i, double s, int64_t j, double t, bool forward)
{
    int64_t const n = profile.Size();
    if (i < 0 || j < 0 || i >= n || j >= n)
        return 0.0;
    auto const& entities = profile.Entities();
    auto entity = [&](int64_t k) -> ProfileEnt const& { return *entities[static_cast<std::size_t>(k)]; };
    VectorEnt const a = entity(i).PointAtParameter(s);
    VectorEnt const b = entity(j).PointAtParameter(t);
    if (forward)
    {
        // The short cut holds only when t lies ahead of s. Otherwise the walk leaves the entity
        // and goes all the way round to come back to it.
        if (i == j && s < t)
            return (b - a).Length();
        double length = a.Distance(entity(i).EndPt());
        for (int64_t k = (i + 1) % n; k != j; k = (k + 1) % n)
            length += entity(k).Length();
        return length + entity(j).StartPt().Distance(b);
    }
    if (i == j && s > t)
        return (b - a).Length();
    double length = a.Distance(entity(i).StartPt());
    // Adding n keeps the index from going negative, as % keeps the sign of its left operand.
    for (int64_t k = (i - 1 + n) % n; k != j; k = (k - 1 + n) % n)
        length += entity(k).Length();
    return length + entity(j).EndPt().Distance(b);
}

// The base class takes the row gap before the row spacing, the reverse of the order here. The row
// step gets half a percent of slack so that a bridge across exactly one row passes the strict
// limit in CreateTestBridge: a spacing of 2 allows anything under 2.01.
ContouredBridgingStrategy::ContouredBridgingStrategy(BridgeableParams const& params,
                                                     ProfileList const& contours,
                                                     ProfileList const& previousCoverage, double beadWidth,
                                                     double rowSpacing, double overlapDistance,
                                                     double minRowGap, double maxContourWalk,
                                                     double bridgeRadiusRatio, double minBridgeAngle)
    : FillBridgingStrategy(params, previousCoverage, beadWidth, minRowGap, rowSpacing, bridgeRadiusRatio,
                           minBridgeAngle),
      m_maxContourWalk(maxContourWalk), m_maxRowStep(1.005 * rowSpacing), m_overlapDistance(overlapDistance),
      m_contours(contours)
{
}

// The outputs come as entity then contour, while FindNearestEntity takes contour then entity. On
// false they may hold unusable values; on true the indices and the parameter are in range, so
// callers can index with them directly.
bool ContouredBridgingStrategy::NearestOnContour(VectorEnt const& point, int64_t& entity, int64_t& contour,
                                                 double& parameter) const
{
    entity = -1;
    contour = -1;
    parameter = -1.0;
    if (!m_contours.FindNearestEntity(point, contour, entity, parameter))
        return false;
    return contour >= 0 && contour < m_contours.Size() && entity >= 0 &&
           entity < m_contours[contour]->Size() && parameter >= 0.0 && parameter <= 1.0;
}

std::shared_ptr<Profile> ContouredBridgingStrategy::CreateTestBridge(Profile const& current,
                                                                     Profile const& next,
                                                                     Profile const& previousFillLine,
                                                                     ProfileList const& previousFill)
{
    if (current.Size() == 0 || next.Size() == 0)
        return nullptr;
    // Clones are used because the next line may be reversed below, and the caller's lines must
    // stay as they are.
    std::shared_ptr<Profile> const p = current.Clone();
    std::shared_ptr<Profile> const n = next.Clone();
    auto bridge = std::make_shared<Profile>();
    bool useNextAsIs = false;
    double const d = SelectBestEndPointOfNextLineForBridge(*p, *n, useNextAsIs);
    // If neither end of the next line shares a contour with the current one, d is the largest
    // double and passes this test. Such a pair is left for MakeBridgeContoured to refuse.
    if (d < m_minSelectionDistance)
        return nullptr;
    if (!useNextAsIs)
        n->Reverse();
    LineEnt const l0(p->EndPt(), n->StartPt(), MadeEntityColor, MadeEntityLevel);
    double const length = l0.Length();
    // The negated comparison also turns away a length that is not a number. The last condition
    // refuses bridges that climb or drop by more than about one row.
    if (length < m_minBridgeLength || !(length < m_maxContourWalk) ||
        std::fabs(l0.EndPt().y - l0.StartPt().y) >= m_maxRowStep)
        return nullptr;
    if (!MakeBridgeContoured(bridge, l0, Chord(*p), Chord(*n), m_maxContourWalk))
        return nullptr;
    // The bridge may not rise above the higher row but may dip up to one row step below the lower
    // one. With rows at y = 4 and 6 and a row step of 2.01, it has to stay between 1.99 and 6,
    // apart from small tolerances.
    double const hi = std::max(current.StartPt().y, n->StartPt().y);
    double const lo = std::min(current.StartPt().y, n->StartPt().y);
    double const floor = lo - m_maxRowStep;
    bool const heightFails = bridge->MaxPt().y - hi >= 1e-5 ||
                             (bridge->MinPt().y <= floor && std::fabs(bridge->MinPt().y - floor) >= 1e-8);
    if (!CheckBridgeAgainstProfiles(previousFill, bridge))
        return nullptr;
    // Wraps the single line in a list so that it goes through the same check as the rest of the
    // earlier fill.
    ProfileList previousLine;
    previousLine.Add(std::make_shared<Profile>(previousFillLine));
    if (!CheckBridgeAgainstProfiles(previousLine, bridge))
        return nullptr;
    if (heightFails)
        return nullptr;
    bridge->MergeColinearLines(1e-5);
    ConvertToBridgeEntities(bridge);
    return bridge;
}

// Compares the shorter contour walk to the next line's start with the one to its end. With 12 to
// the start and 5 to the end it returns 5 and clears useNextAsIs; on a tie the line is kept as it
// is. If neither end lies on the current end's contour it returns the largest double and leaves
// the flag untouched, so the caller must initialise it.
double ContouredBridgingStrategy::SelectBestEndPointOfNextLineForBridge(Profile const& current,
                                                                        Profile const& next,
                                                                        bool& useNextAsIs) const
{
    int64_t e1 = -1, c1 = -1, e2 = -1, c2 = -1, e3 = -1, c3 = -1;
    double t1 = 0.0, t2 = 0.0, t3 = 0.0;
    if (!m_contours.FindNearestEntity(current.EndPt(), c1, e1, t1) ||
        !m_contours.FindNearestEntity(next.StartPt(), c2, e2, t2) ||
        !m_contours.FindNearestEntity(next.EndPt(), c3, e3, t3))
        return largest;
    auto valid = [&](int64_t c, int64_t a, int64_t b)
    {
        return c >= 0 && c < m_contours.Size() && a >= 0 && b >= 0 && a < m_contours[c]->Size() &&
               b < m_contours[c]->Size();
    };
    double best = largest;
    if (c1 == c2 && valid(c1, e1, e2))
    {
        Profile const& contour = *m_contours[c1];
        best = std::min(LengthAlongProfile(contour, e1, t1, e2, t2, true),
                        LengthAlongProfile(contour, e1, t1, e2, t2, false));
        useNextAsIs = true;
    }
    if (c1 == c3 && valid(c1, e1, e3))
    {
        Profile const& contour = *m_contours[c1];
        double const m = std::min(LengthAlongProfile(contour, e1, t1, e3, t3, true),
                                  LengthAlongProfile(contour, e1, t1, e3, t3, false));
        if (m < best)
        {
            best = m;
            useNextAsIs = false;
        }
    }
    return best;
}

// Builds the bridge in three parts: from the current line's end to the contour, along the contour,
// and from there to the next line's start. A false return can leave some entities in bridge, so
// the caller has to discard it, as CreateTestBridge does.
bool ContouredBridgingStrategy::MakeBridgeContoured(std::shared_ptr<Profile>& bridge, LineEnt const& l0,
                                                    LineEnt const& c, LineEnt const& nLine, double maxWalk)
{
    double const w = m_beadWidth;
    int64_t e1 = -1, c1 = -1, e2 = -1, c2 = -1;
    double t1 = 0.0, t2 = 0.0;
    if (!NearestOnContour(l0.StartPt(), e1, c1, t1))
        return false;
    VectorEnt s1 = m_contours[c1]->Entities()[static_cast<std::size_t>(e1)]->PointAtParameter(t1);
    // The nearest contour point is off the row, so going there would bend away from the fill line.
    // Extending the line by its own length finds where the row itself meets the contour: a line
    // from x = 0 to 10 is tried up to x = 20.
    if (std::fabs(s1.y - l0.StartPt().y) >= 1e-8)
    {
        LineEnt const extended(c.StartPt(), c.EndPt() + (c.EndPt() - c.StartPt()), MadeEntityColor,
                               MadeEntityLevel);
        IntersectionPointList points;
        m_contours[c1]->Intersect(extended, points, false);
        bool const runsRight = c.EndPt().x > c.StartPt().x;
        double best = largest;
        for (auto const& q : points)
        {
            double const x = q.m_point.x, x0 = l0.StartPt().x;
            bool const beyond = runsRight ? x > x0 : x < x0;
            // Crossings behind the line's end are skipped, except within a tenth of a bead width
            // of it.
            if (!beyond && !(std::fabs(x - x0) <= 0.1 * w))
                continue;
            double const d = q.m_point.Distance(l0.StartPt());
            if (d < best)
            {
                best = d;
                s1 = q.m_point;
            }
        }
        // The point has moved, so its entity and parameter must be looked up again, or the walk
        // lengths would be measured from the old place. Without a usable crossing the nearest
        // point stays in use.
        if (best < largest && !NearestOnContour(s1, e1, c1, t1))
            return false;
    }
    if (!NearestOnContour(l0.EndPt(), e2, c2, t2))
        return false;
    VectorEnt s2 = m_contours[c2]->Entities()[static_cast<std::size_t>(e2)]->PointAtParameter(t2);
    if (std::fabs(s2.y - l0.EndPt().y) >= 1e-8)
    {
        // The same search for the next line, extended backwards from its start.
        LineEnt const extended(nLine.StartPt() - (nLine.EndPt() - nLine.StartPt()), nLine.EndPt(),
                               MadeEntityColor, MadeEntityLevel);
        IntersectionPointList points;
        m_contours[c2]->Intersect(extended, points, false);
        bool const runsRight = nLine.EndPt().x > nLine.StartPt().x;
        double best = largest;
        for (auto const& q : points)
        {
            double const x = q.m_point.x, x0 = l0.EndPt().x;
            bool const beyond = runsRight ? x > x0 : x < x0;
            if (!beyond && !(std::fabs(x - x0) <= 0.1 * w))
                continue;
            // Keeps the bridge away from the far end of the next line: for a bead width of 10 and
            // a line running right to x = 50, crossings past x = 49 are dropped.
            bool const shortOfEnd =
                runsRight ? x <= nLine.EndPt().x - 0.1 * w : x >= nLine.EndPt().x + 0.1 * w;
            if (!shortOfEnd)
                continue;
            double const d = q.m_point.Distance(l0.EndPt());
            if (d < best)
            {
                best = d;
                s2 = q.m_point;
            }
        }
        if (best < largest && !NearestOnContour(s2, e2, c2, t2))
            return false;
    }
    // There is no walk between two different contours.
    if (c1 != c2)
        return false;
    Profile const& contour = *m_contours[c1];
    double const f = LengthAlongProfile(contour, e1, t1, e2, t2, true);
    double const r = LengthAlongProfile(contour, e1, t1, e2, t2, false);
    double const l = l0.Length();
    // Refuses a detour in both directions: for a gap of 2, walks of 11 and 30 fail, while 9 and 30
    // go on.
    if (f > 5.0 * l && r > 5.0 * l)
        return false;
    if (f <= maxWalk || r <= maxWalk)
    {
        // Takes the shorter way round; equal lengths go backward. The first segment then runs from
        // s1 to the end of its entity that lies in that direction.
        bool const forward = r > f;
        ProfileEnt const& entry = *contour.Entities()[static_cast<std::size_t>(e1)];
        auto segment = std::make_shared<LineEnt>(s1, forward ? entry.EndPt() : entry.StartPt(),
                                                 MadeEntityColor, MadeEntityLevel);
        if (!(c.EndPt() == s1))
            bridge->Add(std::shared_ptr<ProfileEnt>(
                std::make_shared<FillLineEnt>(LineEnt(c.EndPt(), s1, MadeEntityColor, MadeEntityLevel))));
        VectorEnt point = s1;
        // The call replaces segment with the last line it adds, so the test below compares the
        // next line's start with the end of the contour walk.
        if (!AddLinesAlongBoundaryToEndOfBridge(segment, e1, e2, bridge, point, l0, forward, c1, c, nLine,
                                                s2))
            return false;
        if (!(nLine.StartPt() == segment->EndPt()))
        {
            auto connector = std::make_shared<FillLineEnt>(
                LineEnt(s2, nLine.StartPt(), segment->GetColor(), segment->GetLevel()));
            bridge->Add(std::shared_ptr<ProfileEnt>(connector));
        }
        return !CheckBridgeAgainstFillLines(bridge, c, nLine);
    }
    // Both walks are too long, so a straight bridge is the last resort. It is taken only between
    // different heights and only if it keeps clear of the contours.
    if (l0.MaxPt().y - l0.MinPt().y > 1e-5)
    {
        auto straight = std::make_shared<Profile>();
        straight->Add(l0);
        if (CheckBridgeAgainstProfiles(m_contours, straight))
        {
            bridge->Add(l0);
            return true;
        }
    }
    return false;
}

// Appends the contour's vertices from s1 to s2 as bridge lines while watching how the walk lies to
// both fill lines. It fails if the walk leaves the allowed height, returns over the current line,
// or runs beside either line for more than two bead widths.
bool ContouredBridgingStrategy::AddLinesAlongBoundaryToEndOfBridge(
    std::shared_ptr<LineEnt>& segment, int64_t e1, int64_t e2, std::shared_ptr<Profile>& bridge, VectorEnt& p,
    LineEnt const& l0, bool forward, int64_t contourIndex, LineEnt const& c, LineEnt const& nLine,
    VectorEnt const& s2)
{
    double const w = m_beadWidth;
    double const v = m_overlapDistance;
    Profile const& contour = *m_contours[contourIndex];
    int64_t const n = contour.Size();
    double const rise = l0.EndPt().y - l0.StartPt().y;
    // 1 is a climb of more than a bead width, -1 such a drop, 0 anything between. With a width of
    // 10 and an overlap of 1, rows at 0 and 12 give mode 1 and a window of 0 to 12, while rows at
    // 0 and 8 give mode 0 and a window widened by 11 to -11 to 19.
    int const mode = rise > w ? 1 : (rise < -w ? -1 : 0);
    double yLow = std::min(c.EndPt().y, nLine.StartPt().y);
    double yHigh = std::max(c.EndPt().y, nLine.StartPt().y);
    if (mode == 0)
    {
        yLow -= w + v;
        yHigh += w + v;
    }
    // Heights at which the walk stops counting as beside a row, half a bead width less the overlap
    // away from it. For rows at 0 and 12, width 10 and overlap 1, the current band ends at 4 and
    // the next one begins at 8. Mode 0 does not use them, as measure returns at once.
    double const currentBand = mode == 1 ? c.EndPt().y + 0.5 * w - v : c.EndPt().y - 0.5 * w + v;
    double const nextBand = mode == 1 ? nLine.StartPt().y - 0.5 * w + v : nLine.StartPt().y + 0.5 * w - v;
    auto nearCurrent = [&](VectorEnt const& q) { return std::fabs(q.y - l0.StartPt().y) < w - v; };
    auto rowSideOfCurrent = [&](double y) { return mode == 1 ? y < currentBand : y > currentBand; };
    auto beyondNext = [&](double y) { return mode == 1 ? y > nextBand : y < nextBand; };
    double alongCurrent = 0.0, alongNext = 0.0;
    bool ok = true, leftCurrentRow = false;

    auto measure = [&](LineEnt const& seg, bool currentSide, bool nextSide)
    {
        if (mode == 0)
            return;
        VectorEnt const a = seg.StartPt(), b = seg.EndPt();
        if (currentSide && rowSideOfCurrent(a.y))
        {
            if (Between(b.x, c.StartPt().x, c.EndPt().x, 1e-5) && rowSideOfCurrent(b.y))
                alongCurrent += seg.Length();
            else
            {
                // Finds where the segment leaves the current line's band, by height or past the
                // line's end, whichever comes first. Climbing from y = 0 to 8 with the band at 4
                // gives 0.5, so half the length is counted. The cap at 1 covers a segment that
                // ends inside the band.
                double ty = ParameterAt(a, b, currentBand, true);
                if (std::isfinite(ty))
                    ty = std::min(ty, 1.0);
                double const tx = ParameterAt(a, b, c.EndPt().x, false);
                double t = std::numeric_limits<double>::quiet_NaN();
                if (std::isfinite(ty) && ty >= 0.0)
                    t = ty;
                if (std::isfinite(tx) && tx >= 0.0 && tx <= 1.0 && (!std::isfinite(t) || tx < t))
                    t = tx;
                if (std::isfinite(t) && t >= 0.0 && t <= 1.0)
                    alongCurrent += t * seg.Length();
            }
        }
        if (nextSide && beyondNext(b.y) && Between(b.x, nLine.StartPt().x, nLine.EndPt().x, 1e-5))
        {
            if (Between(a.x, nLine.StartPt().x, nLine.EndPt().x, 1e-5) && beyondNext(a.y))
                alongNext += seg.Length();
            else
            {
                // For the next line the part after the crossing counts: t = 0.25 on a length of 8
                // adds 6. Of two crossings the smaller t is used, which counts the larger share.
                double const ty = ParameterAt(a, b, nextBand, true);
                double const tx = ParameterAt(a, b, nLine.StartPt().x, false);
                double t = std::numeric_limits<double>::quiet_NaN();
                if (std::isfinite(ty) && ty >= 0.0 && ty <= 1.0)
                    t = ty;
                if (std::isfinite(tx) && tx >= 0.0 && tx <= 1.0 && (!std::isfinite(t) || tx < t))
                    t = tx;
                if (std::isfinite(t))
                    alongNext += (1.0 - t) * seg.Length();
            }
        }
    };

    // A first piece of at most a twentieth of the bead width is left out. p then stays at s1 and
    // the following line starts there, which avoids a tiny stub.
    if (segment->Length() > 0.05 * w && e1 != e2)
    {
        bridge->Add(std::shared_ptr<ProfileEnt>(segment));
        p = segment->EndPt();
        leftCurrentRow = !nearCurrent(p);
        if (p.y < yLow || p.y > yHigh)
            return false;
    }
    if (e1 != e2)
    {
        double previousDistance = 0.0;
        int64_t i = e1;
        int guard = 0;
        // The guard caps the walk at n + 1 steps.
        while (ok && i != e2 && guard++ <= n)
        {
            i = forward ? (i + 1) % n : (i - 1 + n) % n;
            // The entity holding s2 is not followed to its end; the line after the loop goes to s2
            // instead.
            if (i != e2)
            {
                ProfileEnt const& ent = *contour.Entities()[static_cast<std::size_t>(i)];
                VectorEnt const vtx = forward ? ent.EndPt() : ent.StartPt();
                auto line =
                    std::make_shared<BridgeLineEnt>(LineEnt(p, vtx, MadeEntityColor, MadeEntityLevel));
                segment = std::make_shared<LineEnt>(p, vtx, MadeEntityColor, MadeEntityLevel);
                bridge->Add(std::shared_ptr<ProfileEnt>(line));
                p = vtx;
            }
            // Above the window a vertex is still accepted within one bead width of the next line's
            // start; below it there is no such allowance.
            if (p.y < yLow || (p.y > yHigh && p.Distance(nLine.StartPt()) > w))
                return false;
            double const a = std::fabs(p.y - l0.StartPt().y);
            bool currentSide = true;
            // Once the walk has left the current row, coming near it again over the fill line
            // spoils the bridge, since the bead would be laid on top of that line. Before that,
            // turning back towards the row over the line does the same.
            if (leftCurrentRow)
            {
                if (nearCurrent(p) && Between(p.x, c.StartPt().x, c.EndPt().x, 0.0))
                    ok = false;
                currentSide = false;
            }
            else if (a < previousDistance)
            {
                if (Between(p.x, c.StartPt().x, c.EndPt().x, 0.0))
                    ok = false;
            }
            else if (!nearCurrent(p))
            {
                leftCurrentRow = true;
                currentSide = false;
            }
            previousDistance = a;
            measure(*segment, currentSide, true);
        }
    }
    // Closes the walk at s2. With e1 equal to e2 this single line is the whole walk. It is also
    // added after a failed loop, where the result is false anyway.
    segment = std::make_shared<LineEnt>(p, s2, MadeEntityColor, MadeEntityLevel);
    bridge->Add(std::shared_ptr<ProfileEnt>(
        std::make_shared<BridgeLineEnt>(LineEnt(p, s2, MadeEntityColor, MadeEntityLevel))));
    if (alongCurrent > 2.0 * w || alongNext > 2.0 * w)
        return false;
    return ok;
}

// Returns true if the bridge touches the current line anywhere but at the expected joint, or meets
// the next line's far end. It may also move the bridge's own ends, so it is more than a test.
bool ContouredBridgingStrategy::CheckBridgeAgainstFillLines(std::shared_ptr<Profile>& bridge,
                                                            LineEnt const& currentLine,
                                                            LineEnt const& nextLine)
{
    if (!bridge || bridge->Size() == 0)
        return false;
    IntersectionPointList points;
    bridge->Intersect(currentLine, points, false);
    std::vector<IntersectionPoint> sorted(points.begin(), points.end());
    std::sort(sorted.begin(), sorted.end(),
              [](IntersectionPoint const& a, IntersectionPoint const& b) { return a.m_param1 < b.m_param1; });
    // A contact within 1e-8 of an entity's start is rounding at the joint: the bridge is snapped
    // to the line's end and the contact is forgotten. The other end is treated alike with the next
    // line's start.
    if (!sorted.empty() && sorted.front().m_param1 > 0.0 && sorted.front().m_param1 < 1e-8)
    {
        bridge->Entities().front()->SetStartPt(currentLine.EndPt());
        sorted.erase(sorted.begin());
    }
    if (!sorted.empty() && sorted.back().m_param1 > 1.0 - 1e-8 && sorted.back().m_param1 < 1.0)
    {
        bridge->Entities().back()->SetEndPt(nextLine.StartPt());
        sorted.pop_back();
    }
    // The end points were changed directly on the entities, so values cached by the profile have
    // to be dropped.
    bridge->InvalidateCache();
    int64_t const last = bridge->Size() - 1;
    for (IntersectionPoint const& q : sorted)
    {
        // What is left is tolerated only exactly at an end of the first or last bridge entity.
        bool const inner = q.m_index1 != 0 && q.m_index1 != last;
        bool const strictlyInside = q.m_param1 > 0.0 && q.m_param1 < 1.0;
        if (inner || strictlyInside || q.m_point == currentLine.StartPt() || q.m_point == nextLine.EndPt())
            return true;
    }
    return false;
}

// Returns true if the bridge is clear of all the profiles; an empty bridge counts as clear. The
// straight line between its ends is tried first, then the bridge itself, and last the spacing of
// its vertices.
bool ContouredBridgingStrategy::CheckBridgeAgainstProfiles(ProfileList const& profiles,
                                                           std::shared_ptr<Profile> bridge) const
{
    if (!bridge || bridge->Size() == 0)
        return true;
    double const w = m_beadWidth;
    double const v = m_overlapDistance;
    VectorEnt const start = bridge->StartPt(), end = bridge->EndPt();
    LineEnt const chord(start, end, MadeEntityColor, MadeEntityLevel);
    for (auto const& profile : profiles)
    {
        if (profile->Size() == 0)
            continue;
        IntersectionPointList points;
        profile->Intersect(chord, points, false);
        if (points.size() > 0)
            return false;
        int64_t index = -1;
        double startSq = largest, endSq = largest;
        profile->FindNearestPoint(start, index, startSq);
        profile->FindNearestPoint(end, index, endSq);
        // The distances are squared, so 1e-10 means 1e-5. A bridge with both ends on one profile
        // is refused even where the chord reports no crossing.
        if (startSq < 1e-10 && endSq < 1e-10)
            return false;
    }
    std::shared_ptr<Profile> const copy = bridge->Clone();
    for (auto const& profile : profiles)
    {
        if (profile->Size() == 0)
            continue;
        IntersectionPointList points;
        if (profile->Intersect(*copy, points, false) >= 0 || points.size() > 0)
            return false;
    }
    for (auto const& ent : bridge->Entities())
    {
        int64_t profileIndex = -1, entityIndex = -1;
        double parameter = -1.0;
        if (!profiles.FindNearestEntity(ent->EndPt(), profileIndex, entityIndex, parameter))
            continue;
        if (profileIndex < 0 || profileIndex >= profiles.Size() || entityIndex < 0 || parameter < 0.0 ||
            parameter > 1.0)
            continue;
        Profile const& holder = *profiles[profileIndex];
        // Vertices nearest to a profile's last entity are not tested, so a profile of a single
        // entity is exempt from the spacing rule.
        if (entityIndex >= holder.Size() - 1)
            continue;
        VectorEnt const q =
            holder.Entities()[static_cast<std::size_t>(entityIndex)]->PointAtParameter(parameter);
        // With a bead width of 10 and an overlap of 1, a vertex 8 away from earlier fill is too
        // close. Fill within 10 of either bridge end is excused, because the bridge has to come
        // near the rows where it joins them.
        if (ent->EndPt().Distance(q) < w - v && q.Distance(start) > w && q.Distance(end) > w)
            return false;
    }
    return true;
}
