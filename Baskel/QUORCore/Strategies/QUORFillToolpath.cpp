/*
 * Lays out scan-line fill for wide beads and turns it into a section of extruder moves. While the
 * generic fill builds its geometry, the overrides here decide which regions are big enough,
 * straighten the boundaries, set the line overlaps and choose how lines are joined. The finished
 * paths then pass through instruction generation, which checks each for gaps, gives bridges their
 * own settings, adds leads and lowers output where asked. The base and this class read the same
 * parameter object, here through a pointer that exposes the large-format settings.
 */
#include "Baskel/QUORCore/Strategies/QUORFillToolpath.h"

#include "Baskel/QUORCore/Features/LargeFormatLeads.h"
#include "Baskel/QUORCore/Strategies/QUORFillPaths.h"
#include "Baskel/Strategies/Fill/ExtensionFillBridgingStrategy.h"
#include "Baskel/Strategies/Fill/FillLineEnt.h"
#include "Baskel/Strategies/SeedGeometry.h"
#include "Baskel/Toolpath/TpSection.h"
#include "platform/win/DebugOutput.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace
{
// Turning by minus the angle brings lines that lie at the fill angle level with X. At a fill angle
// of pi/6, for example, each entity is rotated by -pi/6 about the origin, not about the region's
// own centre, so everything compared with the result must be turned about the origin too.
std::shared_ptr<ProfileList> TurnedCopy(ProfileList const& boundary, double angle)
{
    std::shared_ptr<ProfileList> const copy = boundary.AllocateCopy();
    VectorEnt const origin(0.0, 0.0, 0.0);
    for (auto const& profile : *copy)
    {
        for (auto const& ent : profile->Entities())
            ent->RotateXY(-angle, origin);
        // The entities were moved directly, without the profile taking part, so whatever it had
        // cached from their old positions must be dropped.
        profile->InvalidateCache();
    }
    return copy;
}
} // namespace

QUORFillToolpath::QUORFillToolpath(QUORFillToolpathParams const& params, double fillAngle, double chordTol,
                                   ProfileList const& region, ProfileList const& boundary,
                                   double meltOverlapOutput, double cornerOutputReduction,
                                   int minReducedPassNum, std::vector<ProfileList> const& auxiliaryLists,
                                   bool insideBoundaryPasses)
    : FillToolpath(params, fillAngle, chordTol, region, auxiliaryLists, insideBoundaryPasses),
      QUORGeneratable(), LeadOutZRampable(params), InitialLeadOutable(params), LeadOutDirectionable(params),
      QUOROverlapOutputReducable(meltOverlapOutput, cornerOutputReduction, minReducedPassNum),
      m_quorFillParams(&params),
      m_controllerParams(std::make_shared<QUORControllerParams>(params.GetcFillProcessParams())),
      m_rotatedBoundary(TurnedCopy(boundary, fillAngle)), m_minReducedPassNum(minReducedPassNum)
{
}

// The turned boundary becomes an empty list and not a null pointer, because
// CreateStraightBridgingStrategy dereferences it without a check.
QUORFillToolpath::QUORFillToolpath(QUORFillToolpath const& other)
    : FillToolpath(other), QUORGeneratable(), LeadOutZRampable(other), InitialLeadOutable(other),
      LeadOutDirectionable(other), QUOROverlapOutputReducable(other),
      m_quorFillParams(other.m_quorFillParams), m_controllerParams(other.m_controllerParams),
      m_rotatedBoundary(std::make_shared<ProfileList>()), m_minReducedPassNum(other.m_minReducedPassNum)
{
}

QUORFillToolpath::~QUORFillToolpath() = default;

void QUORFillToolpath::AddLeads(TpSegment& segment, std::shared_ptr<ControllerParams> controllerParams,
                                PassTypeFlag passType)
{
    largeformat::AddLeadSteps(*this, *this, *this, *this, segment, std::move(controllerParams), passType,
                              m_tolerance);
}

std::shared_ptr<TpSection> QUORFillToolpath::GenerateToolpathInstructions()
{
    // This must come before the segments are made, since they are built from this same geometry.
    // It edits the stored profiles in place, so the arcs stay replaced after the call.
    for (auto const& profile : *m_toolpathGeometry)
        LinearizeBridgeArcs(profile, m_tolerance);
    // The base name has to be spelled out: the overloads declared in this class hide the one that
    // takes a whole profile list.
    std::shared_ptr<TpSection> const section = QUORGeneratable::GenerateToolpathInstructions(
        *m_toolpathGeometry, m_controllerParams, PassTypeFlag::fillPass, m_tolerance,
        m_fillParams.BeadWidth(), ToolpathType::fill);
    for (auto const& segment : *section)
        AddLeads(*segment, m_controllerParams, PassTypeFlag::fillPass);
    // The reduction works on segments that already have their leads. A pass number of zero or less
    // turns it off.
    if (m_minReducedPassNum > 0)
        ApplyMeltReductionOnSpecifiedPasses(*section);
    m_toolpath = section;
    return m_toolpath;
}

std::shared_ptr<Toolpath> QUORFillToolpath::Clone()
{
    return std::make_shared<QUORFillToolpath>(*this);
}

std::shared_ptr<TpSegment> QUORFillToolpath::GenerateToolpathInstructions(
    Profile& profile, std::shared_ptr<QUORControllerParams> controller, PassTypeFlag, double, double)
{
    if (profile.Size() == 0)
        return nullptr;
    double const gap = profile.MaxGap(false);
    // The limit is 1e-5 with a slack of 1e-8, so rounding at the limit does not reject a path. A
    // gap of 1.0005e-5 passes, being 5e-9 over, while 1.002e-5 fails, being 2e-8 over. A NaN gap
    // fails both comparisons and is rejected as well.
    if (!(gap < 1e-5 || std::fabs(gap - 1e-5) <= 1e-8))
    {
        // This search serves the report alone; the path is refused whatever it finds.
        for (auto const& [point, index] : profile.FindGaps(1e-5, false))
        {
            wchar_t text[160];
            std::swprintf(text, 160, L"discontinuity in toolpath segment at index:%lld %f %f %f\n",
                          static_cast<long long>(index), point.x, point.y, point.z);
            OutputDebugStringW(text);
        }
        return nullptr;
    }
    // Without settings of its own the path runs with the fill's.
    if (!controller)
        controller = m_controllerParams;
    // The bridges' settings, made for the first bridge entity: most passes have none.
    std::shared_ptr<QUORControllerParams> bridge;
    // The copy is taken from the controller in force for this path, so the passes' settings stay
    // untouched, and all bridges of the path share the one copy. Only the travel speed can differ:
    // with passes at 100 and bridges at 150, bridges get 150, or keep 100 when the equal-speed
    // setting is on.
    auto const bridgeSettings = [&]
    {
        if (!bridge)
        {
            bridge = std::make_shared<QUORControllerParams>(*controller);
            if (!m_quorFillParams->BridgeTravelSpeedEqualToPass())
                bridge->SetTravelSpeed(m_quorFillParams->GetcBridgeProcessParams().TravelSpeed());
        }
        return bridge;
    };
    for (auto const& ent : profile.Entities())
    {
        if (auto* line = FillEntityAs<BridgeLineEnt>(ent.get()))
            line->SetController(bridgeSettings());
        else if (auto* arc = FillEntityAs<BridgeArcEnt>(ent.get()))
            arc->SetController(bridgeSettings());
    }
    // The pass type, tolerance and width handed in by the caller are ignored in favour of the
    // fill's own values.
    return std::make_shared<TpSegment>(nullptr, profile, controller, PassTypeFlag::fillPass, m_tolerance,
                                       m_fillParams.BeadWidth());
}

bool QUORFillToolpath::CanFillRegion(Surface2DSeedGeometry const& region)
{
    double const w = m_fillParams.BeadWidth();
    double const least = 4.0 * w * w;
    // Both tests are strict. With a bead width of 6 the limit is 144, so a 12 by 12 square is
    // refused and a 10 by 20 rectangle is accepted. A thin L in a 30 by 30 box passes the first
    // test but fails the second if it covers only 100. The exact area is worked out only when the
    // box is large enough.
    return region.BoundingBoxXYArea() > least && region.XYArea(m_tolerance) > least;
}

std::unique_ptr<FillBridgingStrategy>
QUORFillToolpath::CreateStraightBridgingStrategy(std::shared_ptr<ProfileList> previousCoverage)
{
    if (m_insideBoundaryPasses)
        return FillToolpath::CreateStraightBridgingStrategy(std::move(previousCoverage));
    QUORFillToolpathParams const& p = *m_quorFillParams;
    double const w = p.BeadWidth();
    // A null coverage is treated as an empty one, so the strategy always has a list to work with.
    ProfileList const coverage = previousCoverage ? *previousCoverage : ProfileList();
    // The distances derive from the bead width: with a bead of 6 and a maximum overlap of 1.5, the
    // three values after the boundary are 6, 4.5 and 12.
    return std::make_unique<ExtensionFillBridgingStrategy>(
        p, m_insideBoundaryPasses, coverage, *m_rotatedBoundary, w, w - p.MaxOverlapDistance(), 2.0 * w,
        p.FillLineMatchingLimit(), p.FillTurnsOutsideBoundary(), p.FillLineExtensionLength(),
        p.FilletRadiusRatio(), p.MaxOverlapDistance(), p.GetMinimumBridgeAngleRad());
}

ConstantOverlapFillLineMaker
QUORFillToolpath::CreateConstantOverlapFillLineMaker(ProfileList const& region,
                                                     ProfileList const& previousCoverage)
{
    QUORFillToolpathParams const& p = *m_quorFillParams;
    return ConstantOverlapFillLineMaker(m_insideBoundaryPasses, region, previousCoverage, p.OverlapDistance(),
                                        p.MaxOverlapDistance(), p.BoundaryEndOverlapDistance(), p.BeadWidth(),
                                        p.MinFillLength(), p.BoundarySideOverlapDistance(),
                                        p.MaxSideOvlpDist(), p.MaxEndOvlpDist(), m_tolerance, true);
}

void QUORFillToolpath::ApplyFillToleranceModifications(ProfileList& boundaries) const
{
    // The setting is in degrees and the straightening is given radians: 2 degrees becomes about
    // 0.0349.
    double const angleTol = m_fillParams.FillAngleTol() * std::numbers::pi / 180.0;
    for (auto const& profile : boundaries)
    {
        // Size and height are read before straightening, which may remove entities, the first one
        // included. An empty profile has no first entity, so its height is taken as 0.
        int64_t const before = profile->Size();
        double const z = before > 0 ? profile->Entities().front()->StartPt().z : 0.0;
        StraightenFillLines(*profile, m_fillParams.FillStepTol(), angleTol, !m_insideBoundaryPasses);
        if (profile->Size() < before)
        {
            wchar_t text[160];
            std::swprintf(text, 160,
                          L"Entities deleted while flattening profile for fill surfaces z = %f .\n", z);
            OutputDebugStringW(text);
        }
    }
}
