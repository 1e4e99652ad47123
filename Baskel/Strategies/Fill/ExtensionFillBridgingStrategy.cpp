/*
 * Joins two neighbouring fill rows with a straight line pushed out past the row ends.
 * CreateTestBridge runs the steps on clones of the rows: choose a line by row direction and rise,
 * give both its ends one x, move it to the surface boundary and by the extension, fillet it, then
 * measure it against earlier fill. Each step reads the line as the step before left it, so their
 * order matters, and a refusal ends in a null bridge. Lengthening the ends of finished passes is a
 * separate operation that uses the same extension and fillet radius.
 */
#include "Baskel/Strategies/Fill/ExtensionFillBridgingStrategy.h"

#include "Baskel/Strategies/Fill/FillLineEnt.h"
#include "Tivu/MadeEntities.h"

#include <cmath>
#include <limits>

namespace
{
bool RunsRight(Profile const& p)
{
    return p.EndPt().x > p.StartPt().x;
}

// The line through the two points at height z, reaching 100 of its lengths beyond both.
LineEnt Extended(VectorEnt s, VectorEnt e, double z)
{
    // Both points take the height z before the direction is formed, so the long line is level. A
    // row from x = 0 to x = 10 becomes a line from x = -1000 to x = 1010.
    s.z = z;
    e.z = z;
    VectorEnt const d = e - s;
    return LineEnt(s - d * 100.0, e + d * 100.0, MadeEntityColor, MadeEntityLevel);
}

double NearestDistance(Profile const& profile, VectorEnt const& point)
{
    // The minimum is kept as a squared distance and the root is taken once at the end. A profile
    // without entities gives a huge distance, so it passes any spacing test.
    double best = std::numeric_limits<double>::max();
    for (auto const& ent : profile.Entities())
    {
        double squared = 0.0;
        ent->ClosestPoint(point, squared);
        best = std::min(best, squared);
    }
    return std::sqrt(best);
}
} // namespace

// The row gaps go to the base class, which keeps only 95 % of minRowGap, so the rise tests here
// use the relaxed value. The fill spacing is the bead width less the overlap: a width of 10 with
// an overlap of 2 asks for 8.
ExtensionFillBridgingStrategy::ExtensionFillBridgingStrategy(
    ExtensionBridgeableParams const& params, bool noBeadEndExtensions, ProfileList const& previousCoverage,
    ProfileList const& surfaceBoundaries, double beadWidth, double minRowGap, double maxRowGap,
    double fillLineMatchingLimit, bool fillTurnsOutsideBoundary, double extensionLength,
    double bridgeRadiusRatio, double overlapDistance, double minBridgeAngle)
    : FillBridgingStrategy(params, previousCoverage, beadWidth, minRowGap, maxRowGap, bridgeRadiusRatio,
                           minBridgeAngle),
      m_surfaceBoundaries(surfaceBoundaries), m_fillLineMatchingLimit(fillLineMatchingLimit),
      m_fillTurnsOutsideBoundary(fillTurnsOutsideBoundary), m_extensionLength(extensionLength),
      m_minFillSpacing(beadWidth - overlapDistance), m_filletRadius(beadWidth * bridgeRadiusRatio),
      m_noBeadEndExtensions(noBeadEndExtensions)
{
}

void ExtensionFillBridgingStrategy::ApplyPostLinkingBridgeOperations(ProfileList& passes)
{
    if (!m_noBeadEndExtensions)
        AddExtensionsToBeadStartsAndEnds(passes);
}

std::shared_ptr<Profile> ExtensionFillBridgingStrategy::CreateTestBridge(Profile const& current,
                                                                         Profile const& next,
                                                                         Profile const& previousFillLine,
                                                                         ProfileList const& previousFill)
{
    double const w = m_beadWidth;
    if (current.Size() == 0 || next.Size() == 0)
        return nullptr;
    // A row shorter than a quarter of the bead width is not bridged; with a width of 10 the limit
    // is 2.5.
    if (current.GetLength() < 0.25 * w || next.GetLength() < 0.25 * w)
        return nullptr;
    if (std::fabs(current.EndPt().y - next.EndPt().y) > w)
        return nullptr;
    // Choosing the line may reverse next, so the work is done on clones and the caller's rows keep
    // their direction.
    std::shared_ptr<Profile> const p = current.Clone();
    std::shared_ptr<Profile> const n = next.Clone();
    auto bridge = std::make_shared<Profile>();
    // Both candidates start at the end of current. They are built before any reversal, so the
    // first one leads to the point that becomes next's start once next is reversed.
    LineEnt candidateIfReversed(p->EndPt(), n->EndPt(), MadeEntityColor, MadeEntityLevel);
    LineEnt candidateAsIs(p->EndPt(), n->StartPt(), MadeEntityColor, MadeEntityLevel);
    LineEnt line;
    ArcEnt first, second;
    double angle = 0.0;
    if (!InitializeBridgeVariables(*p, *n, candidateIfReversed, candidateAsIs, angle, line))
        return nullptr;
    // This has to run before the alignment below, which gives both ends the same x and would leave
    // no difference to measure. A limit of 0 switches the test off.
    if (m_fillLineMatchingLimit != 0.0 &&
        !(std::fabs(line.StartPt().x - line.EndPt().x) < m_fillLineMatchingLimit))
        return nullptr;
    AdjustBridgeForFillLineMatching(line, *p, *n);
    if (!AddExtensionsToBridge(line, *p, *n))
        return nullptr;
    // Straight substitutes for the two rows are given to the fillet step, so the cloned rows are
    // not passed to it. They run from current's start to the bridge and from the bridge to the end
    // of next, which is its far end now that next has its final direction.
    LineEnt before(p->StartPt(), line.StartPt(), MadeEntityColor, MadeEntityLevel);
    LineEnt after(line.EndPt(), n->EndPt(), MadeEntityColor, MadeEntityLevel);
    auto const [firstMade, secondMade] =
        CreateFilletsToBridge(m_bridgeRadiusRatio, before, first, line, second, after);
    if (!CheckBridgeAgainstPreviousFill(line, previousFillLine, previousFill))
        return nullptr;
    AddEntitiesToBridgeProfile(firstMade, true, bridge, first, line, secondMade, second);
    ConvertToBridgeEntities(bridge);
    return bridge;
}

bool ExtensionFillBridgingStrategy::InitializeBridgeVariables(Profile& current, Profile& next,
                                                              LineEnt& candidateIfReversed,
                                                              LineEnt& candidateAsIs, double&,
                                                              LineEnt& bridge) const
{
    // Rows that start at the same height lie on one level, which leaves nothing to climb.
    if (std::fabs(next.StartPt().y - current.StartPt().y) < 1e-5)
        return false;
    bool const opposite = RunsRight(current) != RunsRight(next);
    auto riseFits = [&](LineEnt const& c)
    {
        // The lower limit is inclusive and the upper one exclusive. With a minRowGap of 10 passed
        // to the constructor, a rise of 9.5 is still accepted.
        double const rise = std::fabs(c.EndPt().y - c.StartPt().y);
        return rise >= m_minRowGap && rise < m_maxRowGap;
    };
    auto matches = [&](VectorEnt const& a, VectorEnt const& b)
    { return m_fillLineMatchingLimit == 0.0 || std::fabs(a.x - b.x) <= m_fillLineMatchingLimit; };
    // Rows running in opposite directions are joined end to start as they stand. Rows running the
    // same way are joined end to end, which requires next to be reversed.
    if (opposite)
    {
        if (!matches(current.EndPt(), next.StartPt()) || !riseFits(candidateAsIs))
            return false;
        bridge.Set(candidateAsIs.StartPt(), candidateAsIs.EndPt());
        return true;
    }
    if (!matches(current.EndPt(), next.EndPt()) || !riseFits(candidateIfReversed))
        return false;
    // Reversed only after the tests have passed, so a refused pair leaves next unchanged. The
    // bridge then ends at next's new start.
    next.Reverse();
    bridge.Set(candidateIfReversed.StartPt(), candidateIfReversed.EndPt());
    return true;
}

bool ExtensionFillBridgingStrategy::AdjustBridgeForFillLineMatching(LineEnt& bridge, Profile const& current,
                                                                    Profile const& next) const
{
    if (current.Size() == 0 || next.Size() == 0 || RunsRight(current) == RunsRight(next))
        return false;
    // The x farther along current's direction wins, so the bridge stands upright and neither row
    // has to be cut back. For a current row running right with bridge ends at 98 and 100, both
    // ends move to 100.
    double const x = RunsRight(current) ? std::max(bridge.StartPt().x, bridge.EndPt().x)
                                        : std::min(bridge.StartPt().x, bridge.EndPt().x);
    VectorEnt s = bridge.StartPt(), e = bridge.EndPt();
    s.x = x;
    e.x = x;
    bridge.Set(s, e);
    return true;
}

bool ExtensionFillBridgingStrategy::AddExtensionsToBridge(LineEnt& bridge, Profile const& current,
                                                          Profile const& next)
{
    if (current.Size() == 0 || next.Size() == 0)
        return false;
    bool const currentRight = RunsRight(current), nextRight = RunsRight(next);
    // The move to the boundary comes first, so the extension and the fillet radius are added
    // beyond the boundary and not beyond the row end.
    MoveBridgeToSurfaceBoundary(bridge, current, next);
    if (currentRight == nextRight)
        return false;
    // The shift follows current's direction, so it points outward on either side. With an
    // extension of 5 and a fillet radius of 3, a row running left moves the bridge by -5, and by
    // -8 in all when turns lie outside the boundary.
    double e = m_extensionLength, f = m_filletRadius;
    if (!currentRight)
    {
        e = -e;
        f = -f;
    }
    bridge.Translate(VectorEnt(e, 0.0, 0.0));
    if (m_fillTurnsOutsideBoundary)
        bridge.Translate(VectorEnt(f, 0.0, 0.0));
    return true;
}

void ExtensionFillBridgingStrategy::MoveBridgeToSurfaceBoundary(LineEnt& bridge, Profile const& current,
                                                                Profile const& next) const
{
    if (current.Size() == 0 || next.Size() == 0 || current.GetLength() == 0.0 || next.GetLength() == 0.0 ||
        m_surfaceBoundaries.Size() == 0)
        return;
    double const w = m_beadWidth;
    if (m_fillTurnsOutsideBoundary)
    {
        // The rows are extended at the height of the first boundary, so that they can meet
        // boundaries lying at that height, and far enough to reach a boundary well beyond the row
        // ends.
        double const z0 = m_surfaceBoundaries[0]->StartPt().z;
        LineEnt const x1 = Extended(current.StartPt(), current.EndPt(), z0);
        LineEnt const x2 = Extended(next.StartPt(), next.EndPt(), z0);
        IntersectionPointList a, b;
        for (auto const& boundary : m_surfaceBoundaries)
        {
            IntersectionPointList scratch;
            boundary->Intersect(x1, scratch, false);
            a.Append(scratch, false);
            boundary->Intersect(x2, scratch, false);
            b.Append(scratch, false);
        }
        bool const currentRight = RunsRight(current), nextRight = RunsRight(next);
        double const x = bridge.StartPt().x;
        // On the right side the hits of current's row place the bridge start, and on the left side
        // the hits of next's row place the bridge end. Only hits beyond the bridge in the outward
        // direction and nearer than ten bead widths count; without one the bridge stays where it
        // is.
        if (currentRight && !nextRight)
        {
            VectorEnt const* target = nullptr;
            for (auto const& q : a)
                if (q.m_point.x > x && std::fabs(x - q.m_point.x) < 10.0 * w)
                    target = &q.m_point;
            if (target)
                bridge.Translate(*target - bridge.StartPt());
        }
        else if (!currentRight && nextRight)
        {
            VectorEnt const* target = nullptr;
            for (auto const& q : b)
                if (q.m_point.x < x && std::fabs(x - q.m_point.x) < 10.0 * w)
                    target = &q.m_point;
            if (target)
                bridge.Translate(*target - bridge.EndPt());
        }
    }
    // Moving onto a boundary point also carries the bridge to that point's height, so both ends
    // are put back to z = 0 here.
    VectorEnt s = bridge.StartPt(), e = bridge.EndPt();
    s.z = 0.0;
    e.z = 0.0;
    bridge.Set(s, e);
}

bool ExtensionFillBridgingStrategy::CheckBridgeAgainstPreviousFill(LineEnt const& bridge,
                                                                   Profile const& previousFillLine,
                                                                   ProfileList const& previousFill) const
{
    double const m = m_minFillSpacing;
    Profile copy(previousFillLine);
    // Trailing FillLineEnt entities are taken off the copy, so the bridge is measured against what
    // comes before them. One entity is kept in any case.
    while (copy.Size() > 1 && std::dynamic_pointer_cast<FillLineEnt>(copy.Entities().back()))
        copy.Remove(copy.Size() - 1);
    if (copy.Size() > 0)
    {
        // The start gets a small tolerance, so rounding does not refuse a bridge lying exactly at
        // the spacing: with a spacing of 8, a distance of 7.999995 passes and 7.99 does not.
        double const ds = NearestDistance(copy, bridge.StartPt());
        if (ds < m - 1e-5 || std::fabs(ds - (m - 1e-5)) < 1e-8)
            return false;
        if (NearestDistance(copy, bridge.EndPt()) < m)
            return false;
    }
    for (VectorEnt const& end : {bridge.StartPt(), bridge.EndPt()})
    {
        int64_t entity = -1, profile = -1;
        double parameter = -1.0;
        // When no nearest entity is found, or the result is out of range, there is nothing to
        // measure and this end does not refuse the bridge.
        if (!previousFill.FindNearestEntity(end, profile, entity, parameter))
            continue;
        if (entity < 0 || profile < 0 || parameter < 0.0 || parameter > 1.0 || profile >= previousFill.Size())
            continue;
        auto const& p = previousFill[profile];
        if (entity >= p->Size())
            continue;
        VectorEnt const q = p->Entities()[static_cast<std::size_t>(entity)]->PointAtParameter(parameter);
        if (q.Distance(end) < m)
            return false;
    }
    return true;
}

void ExtensionFillBridgingStrategy::AddExtensionsToBeadStartsAndEnds(ProfileList& passes) const
{
    double const x = m_filletRadius + m_extensionLength;
    for (auto const& pass : passes)
    {
        if (pass->Size() == 0)
            continue;
        auto const& first = pass->Entities().front();
        // The vector points from the entity's end to its start, so adding it moves the start
        // outward. Dividing by the length makes the shift exactly x: an entity from 0 to 4 with x
        // = 8 starts at -8 afterwards. Entities of almost no length have no usable direction and
        // are left alone.
        VectorEnt d = first->StartPt() - first->EndPt();
        if (d.Length() > 1e-8)
        {
            double const length = d.Length();
            first->SetStartPt(first->StartPt() + d * (x / length));
        }
        auto const& last = pass->Entities().back();
        d = last->EndPt() - last->StartPt();
        if (d.Length() > 1e-8)
        {
            double const length = d.Length();
            last->SetEndPt(last->EndPt() + d * (x / length));
        }
        // The end points were changed through the entities and not through the pass, so whatever
        // the pass has cached must be dropped.
        pass->InvalidateCache();
    }
}
