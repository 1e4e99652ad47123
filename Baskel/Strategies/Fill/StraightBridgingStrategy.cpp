/*
 * Builds the straight connection between two neighbouring fill lines, or returns null when the
 * pair should not be joined. CreateTestBridge filters out pairs that are too far apart or too
 * short, lets InitializeBridgeVariables choose the line and its angle, tests that line against the
 * gap limits and the earlier coverage, and then tries a fillet at each end. The result holds the
 * first arc if made, the line, and the second arc if made, in that order. Scratch profiles are
 * kept per thread, so their ends must be set anew on each call.
 */
#include "Baskel/Strategies/Fill/StraightBridgingStrategy.h"

#include "Baskel/Strategies/Fill/FillLineEnt.h"
#include "Tivu/MadeEntities.h"

#include <cmath>
#include <numbers>

namespace
{
double const kBridgePi = std::numbers::pi;

struct StraightBridgeEnds
{
    Profile current;
    Profile next;
};

// The pair lives as long as its thread and is shared by all calls on it, so a reference obtained
// here is good only until the next call resets the ends.
StraightBridgeEnds& StraightBridgeEndsOfThread()
{
    thread_local StraightBridgeEnds ends = []
    {
        StraightBridgeEnds made;
        made.current.Add(std::make_shared<LineEnt>(VectorEnt(0.0, 0.0, 0.0), VectorEnt(1.0, 0.0, 0.0),
                                                   MadeEntityColor, MadeEntityLevel));
        made.next.Add(std::make_shared<LineEnt>(VectorEnt(0.0, 0.0, 0.0), VectorEnt(1.0, 0.0, 0.0),
                                                MadeEntityColor, MadeEntityLevel));
        return made;
    }();
    return ends;
}

// The stand-in's one line from the profile's start to its end.
void SetEnds(Profile& standIn, Profile const& profile)
{
    static_cast<LineEnt&>(*standIn.Entities().front()).Set(profile.StartPt(), profile.EndPt());
    // The points were changed through the entity, so anything the profile had cached for the
    // previous pair has to be dropped.
    standIn.InvalidateCache();
}
} // namespace

std::shared_ptr<Profile> StraightBridgingStrategy::CreateTestBridge(Profile const& current,
                                                                    Profile const& next, Profile const&,
                                                                    ProfileList const&)
{
    if (current.Size() == 0 || next.Size() == 0)
        return nullptr;
    // Rows are taken to run along x, which makes the difference in y the distance between them.
    if (std::fabs(current.MinPt().y - next.MinPt().y) > m_maxRowGap || current.GetLength() < m_beadWidth ||
        next.GetLength() < m_beadWidth)
        return nullptr;
    // The bridge is chosen from the two lines' ends alone (the next one may be turned round), so one-line
    // stand-ins kept per thread take the place of copies of both; a next profile of more than one line is
    // copied, as its length is summed in the order it is turned to.
    StraightBridgeEnds& ends = StraightBridgeEndsOfThread();
    Profile* const p = &ends.current;
    SetEnds(ends.current, current);
    std::shared_ptr<Profile> nextCopy;
    Profile* n = &ends.next;
    if (next.Size() == 1 && next.Entities().front()->Type() == EntType::Line)
        SetEnds(ends.next, next);
    else
    {
        nextCopy = next.Clone();
        n = nextCopy.get();
    }
    double const currentLength = current.GetLength();
    // Taken from the untouched inputs, since the working copy of next may be turned round further
    // down.
    double const rowStep = std::fabs(current.EndPt().y - next.EndPt().y);

    // Both candidates start at the end of current; if next gets reversed, its present end becomes
    // the start that the bridge must reach.
    LineEnt const candidateIfReversed(p->EndPt(), n->EndPt(), MadeEntityColor, MadeEntityLevel);
    LineEnt const candidateAsIs(p->EndPt(), n->StartPt(), MadeEntityColor, MadeEntityLevel);
    bool currentRight = false, nextRight = false, sameDirection = false;
    double angle = 0.0;
    LineEnt line;
    ArcEnt first, second;
    bool const chosen = InitializeBridgeVariables(currentRight, *p, nextRight, *n, sameDirection,
                                                  candidateIfReversed, candidateAsIs, angle, line);
    double const rise = std::fabs(line.EndPt().y - line.StartPt().y);
    // The rise may equal the smallest row gap but must stay below the largest, while the angle
    // must exceed its minimum.
    bool addLine = chosen && angle > m_minBridgeAngle && rise >= m_minRowGap && rise < m_maxRowGap;
    // A line crossing earlier coverage is kept only within 22.5 degrees of perpendicular: 80
    // degrees passes, 60 degrees is dropped.
    if (addLine && m_hasPreviousCoverage && CheckFillLineAgainstPreviousSurfaceCoverage(line) &&
        std::fabs(angle - kBridgePi / 2.0) >= kBridgePi / 8.0)
        addLine = false;
    // Without the line no entity goes into the bridge.
    if (!addLine)
        return nullptr;
    bool firstMade = false, secondMade = false;
    // A fill line exactly one bead width long passes the earlier length test but not this one, so
    // its bridge stays a plain line without fillets.
    if (m_bridgeRadiusRatio > 0.0 && currentLength > m_beadWidth && n->GetLength() > m_beadWidth)
    {
        double r = m_bridgeRadiusRatio * rowStep;
        if (sameDirection)
        {
            // With a row step of 10 and a ratio of 0.49, a bridge within 0.1 radian of
            // perpendicular gets radius 3 instead of 4.9; other angles from 45 degrees up get 2,
            // and flatter ones give no bridge.
            if (std::fabs(angle - kBridgePi / 2.0) < 0.1)
            {
                if (m_bridgeRadiusRatio > 0.45)
                    r = 0.3 * rowStep;
            }
            else if (angle >= kBridgePi / 4.0)
                r = 0.2 * rowStep;
            else
                addLine = false;
        }
        if (addLine)
        {
            // A quarter of the length is the cap, so fillets at both ends of one fill line use at
            // most half of it at right-angled corners: a line of length 8 allows radius 2.
            double const r1 = r > 0.25 * currentLength ? 0.25 * currentLength : r;
            double const r2 = r > 0.25 * n->GetLength() ? 0.25 * n->GetLength() : r;
            // The chords are local and never join the bridge, so filleting against them leaves the
            // fill lines themselves alone.
            LineEnt chordCurrent(p->StartPt(), p->EndPt(), MadeEntityColor, MadeEntityLevel);
            LineEnt chordNext(n->StartPt(), n->EndPt(), MadeEntityColor, MadeEntityLevel);
            firstMade = FilletLines(r1, chordCurrent, line, first);
            secondMade = FilletLines(r2, line, chordNext, second);
        }
    }
    if (!addLine)
        return nullptr;
    // The bridge entities AddEntitiesToBridgeProfile and ConvertToBridgeEntities would make, without the
    // profile of plain copies between them: an arc as its clone makes it, the line as it is.
    auto bridge = std::make_shared<Profile>();
    auto const addArc = [&](ArcEnt const& arc)
    {
        ArcEnt copy;
        copy.CopyFrom(arc);
        bridge->Add(BridgeArcEnt(copy));
    };
    if (firstMade)
        addArc(first);
    bridge->Add(BridgeLineEnt(line));
    if (secondMade)
        addArc(second);
    return bridge;
}

// Goes through the outlines one by one and stops at the first proper crossing. An outline met at
// two points is passed over, so a line running right through a shape does not count, while one
// that starts inside and ends outside does.
bool StraightBridgingStrategy::CheckFillLineAgainstPreviousSurfaceCoverage(LineEnt const& line) const
{
    VectorEnt const dL = line.EndPt() - line.StartPt();
    ProfileRowIndex const& rows = PreviousCoverageRows();
    IntersectionPointList points;
    for (std::size_t i = 0; i < rows.Size(); ++i)
    {
        auto const& outline = m_previousCoverage[static_cast<int64_t>(i)];
        rows.Intersect(i, line, points, false);
        if (points.size() != 1)
            continue;
        IntersectionPoint const& point = points[0];
        if (point.m_index1 < 0 || point.m_index1 >= outline->Size())
            continue;
        auto const& entity = outline->Entities()[static_cast<std::size_t>(point.m_index1)];
        VectorEnt const dE = entity->EndPt() - entity->StartPt();
        double const cross = dE.Cross(dL).LengthSquared();
        // Parallel means that the sine of the angle between the two is below 1e-5, as both sides
        // are squared. The negated comparison also makes a NaN count as parallel.
        bool const parallel = !(cross >= 1e-10 * dE.LengthSquared() * dL.LengthSquared());
        if (!parallel && !(point.m_point == line.StartPt()) && !(point.m_point == line.EndPt()))
            return true;
    }
    return false;
}
