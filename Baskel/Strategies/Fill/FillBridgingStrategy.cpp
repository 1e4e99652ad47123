/*
 * Supplies the shared steps for bridging two fill rows: choosing the bridge line, rounding a
 * corner between two lines, collecting the pieces into a profile and fitting the rows to the
 * finished bridge. Choosing the line may reverse the next row, so a caller must go on with the row
 * and flags as they come back. Fitting the rows comes last, because it cuts or lengthens them to
 * meet the bridge's outer end points. The object also holds a copy of the earlier coverage, with a
 * row index that is built when first asked for.
 */
#include "Baskel/Strategies/Fill/FillBridgingStrategy.h"

#include "Baskel/Strategies/Fill/FillLineEnt.h"
#include "Baskel/Strategies/Fill/FilletArc.h"
#include "Tivu/MadeEntities.h"

#include <cmath>
#include <numbers>

namespace
{
double const pi = std::numbers::pi;

// The angle between two directions folded into [0, π/2]: a bridge line and its reverse make the same angle.
double FoldedAngle(VectorEnt const& a, VectorEnt const& b)
{
    double angle = a.AngleBetween(b);
    if (angle < 0.0)
        angle += 2.0 * pi;
    if (angle > 2.0 * pi)
        angle -= 2.0 * pi;
    // The half turn is removed first, and the result may still need the second fold: 300° becomes
    // 120° here and then 60° below.
    if (angle > pi && angle < 2.0 * pi)
        angle -= pi;
    if (angle > pi / 2.0 && angle < pi)
        angle = pi - angle;
    return angle;
}

std::shared_ptr<FillLineEnt> BridgeConnector(VectorEnt const& from, VectorEnt const& to, Profile const& fillLine)
{
    // The connector takes its controller and row number from the first entity of the row it
    // lengthens, so it counts as part of that row. If that entity is not a FillLineEnt, neither
    // value is set.
    auto connector = std::make_shared<FillLineEnt>(LineEnt(from, to, MadeEntityColor, MadeEntityLevel));
    auto const first =
        fillLine.Size() > 0 ? std::dynamic_pointer_cast<FillLineEnt>(fillLine.Entities().front()) : nullptr;
    if (first)
    {
        connector->SetController(first->Controller());
        connector->SetRowNumber(first->RowNumber());
    }
    return connector;
}
} // namespace

// Only 95 % of the minimum row gap is kept, so rows slightly closer than nominal can still be
// bridged: a gap of 10 is stored as 9.5.
FillBridgingStrategy::FillBridgingStrategy(BridgeableParams const& params,
                                           ProfileList const& previousCoverage, double beadWidth,
                                           double minRowGap, double maxRowGap, double bridgeRadiusRatio,
                                           double minBridgeAngle)
    : Bridgeable(params, beadWidth, maxRowGap), m_hasPreviousCoverage(previousCoverage.Size() > 0),
      m_previousCoverage(*previousCoverage.AllocateCopy()), m_minRowGap(0.95 * minRowGap),
      m_maxRowGap(maxRowGap), m_bridgeRadiusRatio(bridgeRadiusRatio), m_minBridgeAngle(minBridgeAngle),
      m_beadWidth(beadWidth)
{
}

// Takes over the already reduced minimum gap as it is; sending it through the other constructor
// would reduce it again, from 9.5 to 9.025. The row index is not taken over, since it has to
// describe this object's own coverage.
FillBridgingStrategy::FillBridgingStrategy(FillBridgingStrategy const& other)
    : Bridgeable(other), m_hasPreviousCoverage(other.m_hasPreviousCoverage),
      m_previousCoverage(*other.m_previousCoverage.AllocateCopy()), m_minRowGap(other.m_minRowGap),
      m_maxRowGap(other.m_maxRowGap), m_bridgeRadiusRatio(other.m_bridgeRadiusRatio),
      m_minBridgeAngle(other.m_minBridgeAngle), m_beadWidth(other.m_beadWidth)
{
}

FillBridgingStrategy::~FillBridgingStrategy() = default;

ProfileRowIndex const& FillBridgingStrategy::PreviousCoverageRows() const
{
    // Built on the first call and reused afterwards, so later changes to the coverage would not be
    // sure to show in it.
    if (!m_previousCoverageRows)
        m_previousCoverageRows.emplace(m_previousCoverage);
    return *m_previousCoverageRows;
}

// Does nothing by default; a strategy that has to change the linked passes overrides it.
void FillBridgingStrategy::ApplyPostLinkingBridgeOperations(ProfileList&) {}

bool FillBridgingStrategy::InitializeBridgeVariables(bool& currentRunsRight, Profile& current,
                                                     bool& nextRunsRight, Profile& next, bool& sameDirection,
                                                     LineEnt const& candidateIfReversed,
                                                     LineEnt const& candidateAsIs, double& angle,
                                                     LineEnt& bridge) const
{
    currentRunsRight = current.EndPt().x > current.StartPt().x;
    nextRunsRight = next.EndPt().x > next.StartPt().x;
    // The flag is only ever raised here, so the caller must pass it in as false. Otherwise
    // opposite rows would be treated as running the same way.
    if (currentRunsRight == nextRunsRight)
        sameDirection = true;
    VectorEnt const d = current.EndPt() - current.StartPt();
    auto angleOf = [&](LineEnt const& c) { return FoldedAngle(d, c.EndPt() - c.StartPt()); };
    auto riseOf = [](LineEnt const& c) { return std::fabs(c.EndPt().y - c.StartPt().y); };
    auto acceptable = [&](LineEnt const& c)
    {
        double const rise = riseOf(c);
        // The angle must exceed the minimum, while the rise may equal the lower limit but not the
        // upper one.
        return angleOf(c) > m_minBridgeAngle && rise >= m_minRowGap && rise < m_maxRowGap;
    };
    LineEnt const* taken = nullptr;
    // For opposite rows the bridge to next's start is preferred, and next is reversed only if that
    // one fails. For rows running the same way the order is turned round. Each reversal also
    // updates the direction flags, so they describe the rows as returned.
    if (!sameDirection)
    {
        if (acceptable(candidateAsIs))
            taken = &candidateAsIs;
        else if (acceptable(candidateIfReversed))
        {
            next.Reverse();
            nextRunsRight = !nextRunsRight;
            sameDirection = true;
            taken = &candidateIfReversed;
        }
    }
    else
    {
        if (acceptable(candidateIfReversed))
        {
            next.Reverse();
            nextRunsRight = !nextRunsRight;
            sameDirection = false;
            taken = &candidateIfReversed;
        }
        else
        {
            double const rise = riseOf(candidateAsIs);
            // Joining two rows that run the same way without reversing next is allowed only when
            // the bridge is within 0.1 radian, about 5.7°, of perpendicular.
            if (std::fabs(angleOf(candidateAsIs) - pi / 2.0) < 0.1 && rise >= m_minRowGap &&
                rise < m_maxRowGap)
                taken = &candidateAsIs;
        }
    }
    // On refusal next has not been reversed, and angle and bridge keep the values they came in
    // with.
    if (!taken)
        return false;
    angle = angleOf(*taken);
    bridge.Set(taken->StartPt(), taken->EndPt());
    return true;
}

bool FillBridgingStrategy::FilletLines(double radius, LineEnt& first, LineEnt& second, ArcEnt& fillet) const
{
    if (radius <= 1e-5 || first.Length() <= 1e-5 || second.Length() <= 1e-5)
        return false;
    // A radius too large for a line is cut to 95 % of that line's length, so part of the line
    // remains. With a radius of 10 and lines of 8 and 5, it drops to 7.6 and then to 4.75.
    if (radius >= first.Length())
        radius = 0.95 * first.Length();
    if (radius >= second.Length())
        radius = 0.95 * second.Length();
    // Finds which ends form the corner by comparing the four end pairs. The usual pairing, first's
    // end with second's start, wins a tie.
    bool firstAtEnd = true, secondAtEnd = false;
    double best = first.EndPt().Distance(second.StartPt());
    if (double const d = first.StartPt().Distance(second.StartPt()); d < best)
    {
        best = d;
        firstAtEnd = false;
        secondAtEnd = false;
    }
    if (double const d = first.StartPt().Distance(second.EndPt()); d < best)
    {
        best = d;
        firstAtEnd = false;
        secondAtEnd = true;
    }
    if (double const d = first.EndPt().Distance(second.EndPt()); d < best)
    {
        best = d;
        firstAtEnd = true;
        secondAtEnd = true;
    }
    // The reduced radius is also the limit for the gap at the corner; lines whose nearest ends are
    // farther apart are not filleted.
    if (!(best < radius))
        return false;
    if (!MakeFilletArc(fillet, first, second, radius, firstAtEnd, secondAtEnd))
        return false;
    // The arc must begin on the first line, because the trimming below joins its start to first
    // and its end to second. An arc that begins elsewhere gets its end points swapped.
    if (first.DistanceTo(fillet.StartPt()) > 1e-5)
    {
        VectorEnt const start = fillet.StartPt(), end = fillet.EndPt();
        fillet.SetFromPoints(end, start, fillet.Center(), fillet.SweepAngle() > 0.0);
    }
    if (firstAtEnd)
        first.SetEndPt(fillet.StartPt());
    else
        first.SetStartPt(fillet.StartPt());
    if (secondAtEnd)
        second.SetEndPt(fillet.EndPt());
    else
        second.SetStartPt(fillet.EndPt());
    return true;
}

void FillBridgingStrategy::AddEntitiesToBridgeProfile(bool addFirstFillet, bool addLine,
                                                      std::shared_ptr<Profile> bridge, ArcEnt& firstFillet,
                                                      LineEnt line, bool addSecondFillet,
                                                      ArcEnt& secondFillet) const
{
    // Without the straight line nothing is added, not even the fillets. Otherwise the order is
    // fillet, line, fillet, so that the pieces follow the path.
    if (!addLine || !bridge)
        return;
    if (addFirstFillet)
        bridge->Add(firstFillet);
    bridge->Add(line);
    if (addSecondFillet)
        bridge->Add(secondFillet);
}

void FillBridgingStrategy::ConvertToBridgeEntities(std::shared_ptr<Profile>& bridge) const
{
    if (!bridge)
        return;
    auto converted = std::make_shared<Profile>();
    for (auto const& ent : bridge->Entities())
    {
        // Tested before the entity type, so a FillLineEnt is kept as it is and not rebuilt as a
        // bridge line. Entities that are neither lines nor arcs are not carried over.
        if (std::dynamic_pointer_cast<FillLineEnt>(ent))
            converted->Add(ent);
        else if (ent->Type() == EntType::Line)
            converted->Add(BridgeLineEnt(static_cast<LineEnt const&>(*ent)));
        else if (ent->Type() == EntType::Arc)
            converted->Add(BridgeArcEnt(static_cast<ArcEnt const&>(*ent)));
    }
    // The caller's pointer is redirected to a new profile; other holders of the old one still see
    // the unconverted entities.
    bridge = converted;
}

bool FillBridgingStrategy::AdjustFillLines(Profile& current, std::shared_ptr<Profile> bridge,
                                           Profile& next) const
{
    if (current.Size() == 0 || !bridge || bridge->Size() == 0)
        return false;
    VectorEnt const bridgeStart = bridge->Entities().front()->StartPt();
    VectorEnt const bridgeEnd = bridge->Entities().back()->EndPt();
    // The bridge must meet both rows at their own height, so that the cuts and connectors below
    // run along the rows.
    if (std::fabs(current.EndPt().y - bridgeStart.y) >= 1e-5 ||
        std::fabs(next.StartPt().y - bridgeEnd.y) >= 1e-5)
        return false;

    double const startGap = current.EndPt().Distance(bridgeStart);
    if (startGap > 1e-5)
    {
        // A bridge start within the row's x range shortens the row; one outside it is reached by a
        // connector. For a row from 0 to 100, a start at 97 cuts off 3, and a start at 105 adds a
        // piece from 100 to 105.
        if (current.MinPt().x < bridgeStart.x && bridgeStart.x < current.MaxPt().x)
            current.TrimByLength(startGap, true);
        else
            current.Add(static_cast<ProfileEnt const&>(*BridgeConnector(current.EndPt(), bridgeStart, current)));
    }
    // A last entity that begins at the bridge start would shrink to no length when its end is set
    // below, so it is removed, unless it is the only one.
    if (current.Entities().back()->StartPt().Distance(bridgeStart) < 1e-5 && current.Size() > 1)
        current.Remove(current.Size() - 1);
    current.Entities().back()->SetEndPt(bridgeStart);
    current.InvalidateCache();

    // The end of next that is nearer in x to the bridge must become its start, since the steps
    // below change only the start.
    if (std::fabs(next.StartPt().x - bridgeEnd.x) > std::fabs(next.EndPt().x - bridgeEnd.x))
        next.Reverse();
    if (next.Size() == 0)
        return true;
    double const endGap = next.StartPt().Distance(bridgeEnd);
    // Mirrors the treatment of current at the start of next, with a connector going in front of
    // the row and taking its row data from next.
    if (endGap > 0.0)
    {
        if (next.MinPt().x < bridgeEnd.x && bridgeEnd.x < next.MaxPt().x)
            next.TrimByLength(endGap, false);
        else
            next.Insert(0, static_cast<ProfileEnt const&>(*BridgeConnector(bridgeEnd, next.StartPt(), next)));
    }
    if (next.Entities().front()->EndPt().Distance(bridgeEnd) < 1e-5 && next.Size() > 1)
        next.Remove(0);
    // Sets the start to exactly the bridge end, which removes any small difference left by the
    // trimming.
    next.Entities().front()->SetStartPt(bridgeEnd);
    next.InvalidateCache();
    return true;
}
