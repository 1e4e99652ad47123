/*
 * Turns a planar seed region into linked fill passes, doing the row work in a frame where rows run
 * along x at height zero. MakeBeadPaths brings the region and the earlier coverage into that
 * frame, hands both to MakePasses, then turns the result back and lifts it to the height of the
 * surface. MakePasses fixes the row limits and spacing first, since the lines, the bridging and
 * the linking are built from them. Bead width and overlaps are read from the shared parameters at
 * each use, so a change there affects the next run.
 */
#include "Baskel/Strategies/Fill/FillToolpath.h"

#include "Baskel/Strategies/Fill/ContouredBridgingStrategy.h"
#include "Baskel/Strategies/Fill/FillLineLinkingStrategy.h"
#include "Baskel/Strategies/Fill/StraightBridgingStrategy.h"
#include "Baskel/Strategies/SeedGeometry.h"

#include <cmath>
#include <numbers>

namespace
{
// Pivot of the turn into the row frame and of the turn back. Both must use the same point, or the
// passes would end up shifted against the region.
VectorEnt const origin(0.0, 0.0, 0.0);
} // namespace

// The centring switch is read from the parameters here and kept, so changing it there later has no
// effect on this object, unlike the bead width and overlaps, which are looked up when needed.
FillToolpath::FillToolpath(FillToolpathParams const& params, double angle, double tolerance,
                           ProfileList const& previousCoverage,
                           std::vector<ProfileList> const& auxiliaryLists, bool insideBoundaryPasses)
    : Toolpath(params, ToolpathType::fill), m_fillParams(params),
      m_insideBoundaryPasses(insideBoundaryPasses), m_centerPasses(params.CenterFillPasses()), m_angle(angle),
      m_tolerance(tolerance), m_previousCoverage(previousCoverage), m_auxiliaryLists(auxiliaryLists)
{
}

FillToolpath::FillToolpath(FillToolpathParams const& params, double angle, double tolerance,
                           ProfileList const& previousCoverage, bool insideBoundaryPasses)
    : FillToolpath(params, angle, tolerance, previousCoverage, {}, insideBoundaryPasses)
{
}

// The parameters are held by reference, so the copy works from the same parameter object as the
// source and depends on the same lifetime.
FillToolpath::FillToolpath(FillToolpath const& other)
    : Toolpath(other), m_fillParams(other.m_fillParams), m_insideBoundaryPasses(other.m_insideBoundaryPasses),
      m_centerPasses(other.m_centerPasses), m_angle(other.m_angle), m_tolerance(other.m_tolerance)
{
}

FillToolpath::~FillToolpath() = default;

// A null coverage is taken as an empty list. Ratios become lengths here: a bead of 2 with overlap
// 0.25 and maximum overlap 0.5 gives 2 * 0.5 = 1 and 1.5 * 2 * 0.75 = 2.25. The minimum bridge
// angle is held in degrees and passed on in radians.
std::unique_ptr<FillBridgingStrategy>
FillToolpath::CreateStraightBridgingStrategy(std::shared_ptr<ProfileList> previousCoverage)
{
    double const w = m_fillParams.BeadWidth();
    ProfileList const coverage = previousCoverage ? *previousCoverage : ProfileList();
    // Drops only this function's share of the list; the caller's pointer still holds it, and the
    // copy above is what goes on to the strategy.
    previousCoverage.reset();
    return std::make_unique<StraightBridgingStrategy>(
        m_fillParams, coverage, w, w * (1.0 - m_fillParams.MaxOverlapRatio()),
        1.5 * w * (1.0 - m_fillParams.OverlapRatio()), m_fillParams.GetBridgeRadiusRatio(),
        m_fillParams.MinimumBridgeAngle() * std::numbers::pi / 180.0);
}

// The maker takes overlaps as lengths, so each ratio is multiplied by the bead width: a ratio of
// 0.2 on a bead of 0.5 becomes 0.1.
ConstantOverlapFillLineMaker
FillToolpath::CreateConstantOverlapFillLineMaker(ProfileList const& region,
                                                 ProfileList const& previousCoverage)
{
    double const w = m_fillParams.BeadWidth();
    return ConstantOverlapFillLineMaker(
        true, region, previousCoverage, w * m_fillParams.OverlapRatio(), w * m_fillParams.MaxOverlapRatio(),
        w * m_fillParams.BoundaryEndOverlapRatio(), w, m_fillParams.MinFillLength(), m_tolerance, false);
}

void FillToolpath::MakeBeadPaths(SeedGeometry const& seed)
{
    if (!m_fillParams.DoToolpath())
        return;
    // The pointer form of the cast gives null for another kind of seed instead of throwing, so
    // such a seed ends the call before the base does any work.
    auto const* surface = dynamic_cast<Surface2DSeedGeometry const*>(&seed);
    if (!surface || !CanFillRegion(*surface))
        return;
    Toolpath::MakeBeadPaths(seed);

    // The steps below turn, flatten and filter the boundary, so they work on an allocated copy
    // rather than on the seed's profiles.
    std::shared_ptr<ProfileList> const region = surface->AsProfileList().AllocateCopy();
    region->SetZHeight(0.0);
    region->FilterZeroLengthEntities(1e-5, true);
    for (auto const& profile : *region)
    {
        profile->RotateXY(-m_angle, origin);
        profile->FilterZeroLengthEntities(m_fillParams.GeometryTolerance(), true);
    }
    // Comes after the turn, because a slope counts as gentle only against the direction of the
    // rows, which is x from here on.
    ApplyFillToleranceModifications(*region);

    // The coverage gets the same turn and the same zero height as the region, since the maker and
    // the bridging take both in one frame.
    std::shared_ptr<ProfileList> const coverage = m_previousCoverage.AllocateCopy();
    for (auto const& profile : *coverage)
    {
        for (auto const& ent : profile->Entities())
            ent->RotateXY(-m_angle, origin);
        // The entities were turned directly, not through their profile, so whatever the profile
        // has cached from before the turn must be dropped.
        profile->InvalidateCache();
    }
    coverage->SetZHeight(0.0);
    coverage->FilterZeroLengthEntities(1e-5, true);

    ProfileList passes = MakePasses(*region, *coverage);
    for (auto const& pass : passes)
    {
        for (auto const& ent : pass->Entities())
            ent->RotateXY(m_angle, origin);
        pass->InvalidateCache();
    }
    // Puts back the height that was flattened to zero at the start, taken from the lowest point of
    // the original outer profile.
    passes.SetZHeight(surface->GetOriginalSurface().m_outerProfile.MinPt().z);
    passes.FilterZeroLengthEntities(1e-5, false);
    m_toolpathGeometry = std::make_shared<ProfileList>(passes);
}

ProfileList FillToolpath::MakePasses(ProfileList const& region, ProfileList const& coverage)
{
    FillStyle const style = m_fillParams.Style();
    if (style == FillStyle::RapidZZRegions || style == FillStyle::VariableBeadZZRegions)
        return ProfileList();
    double const w = m_fillParams.BeadWidth();
    // The nominal step uses the wanted overlap and the minimum step the largest one allowed: a
    // bead of 1 with overlaps 0.1 and 0.4 gives 0.9 and 0.6. The test that follows is written as
    // "not greater than zero" so that NaN is refused as well.
    double const nominal = w * (1.0 - m_fillParams.OverlapRatio());
    double const minimum = w * (1.0 - m_fillParams.MaxOverlapRatio());
    // Rows that step by nothing never end; the parameters refuse such values, this guards what is handed in.
    if (!(nominal > 0.0) || !(minimum > 0.0))
        return ProfileList();

    ConstantOverlapFillLineMaker maker = CreateConstantOverlapFillLineMaker(region, coverage);
    double lo = 0.0, hi = 0.0;
    maker.CalculateYLimits(lo, hi);
    if (maker.GetFillLinePlacementArea().Size() == 0)
        return ProfileList();

    std::shared_ptr<ProfileList> const sharedCoverage = std::make_shared<ProfileList>(coverage);
    double const clearance = minimum;
    switch (style)
    {
    case FillStyle::RapidZZ:
    case FillStyle::FeedZZ:
    case FillStyle::OneWay:
    case FillStyle::LocalZZ:
    case FillStyle::LocalConstOvlp:
    {
        // CalculateBestSpacing may move lo and hi, so it has to run before the lines are made from
        // them. The constant-overlap style takes the nominal step and leaves the limits as they
        // are.
        double const spacing =
            style == FillStyle::LocalConstOvlp ? nominal : CalculateBestSpacing(lo, hi, nominal, minimum);
        std::vector<FillLineEnt> const lines = maker.MakeLines(lo, hi, spacing);
        if (style == FillStyle::OneWay)
            return AscendingOneWayStrategy(w).LinkFillLines(lines);
        if (style == FillStyle::RapidZZ)
            return AscendingZigZagStrategy(w, nullptr).LinkFillLines(lines);
        // Built only for the styles that join lines by bridges. The linking strategies get a bare
        // pointer, so this owner must live until LinkFillLines has returned.
        std::unique_ptr<FillBridgingStrategy> const bridging = CreateStraightBridgingStrategy(sharedCoverage);
        if (style == FillStyle::FeedZZ)
            return AscendingZigZagStrategy(w, bridging.get()).LinkFillLines(lines);
        return LocalizedZigZagStrategy(m_insideBoundaryPasses, bridging.get(), clearance, w)
            .LinkFillLines(lines);
    }
    case FillStyle::SparseZZ:
    {
        double const s = m_fillParams.GetSparseFillSpacing();
        // Pulls the outer rows in, but only if the range is wider than two sparse steps, which
        // keeps lo below hi. With a bead of 1, a sparse step of 3 and limits 0 and 10, they become
        // 2 and 8.
        if (m_insideBoundaryPasses && 2.0 * s < hi - lo)
        {
            lo += s - w;
            hi -= s - w;
        }
        // Without a range there are no rows to spread.
        if (!(hi > lo))
            return ProfileList();
        double const spacing = CalculateBestSpacingForSparse(lo, hi, s, w);
        // Needs the final spacing, so it comes after the limits are settled; it lives on the stack
        // until the linking is done.
        ContouredBridgingStrategy bridging(m_fillParams, maker.GetFillLinePlacementArea(), coverage, w,
                                           spacing, w * m_fillParams.OverlapRatio(), 0.5 * spacing, 25.0 * w,
                                           m_fillParams.GetBridgeRadiusRatio(), 0.0);
        std::vector<FillLineEnt> const lines = maker.MakeLines(lo, hi, spacing);
        return LocalizedZigZagStrategy(m_insideBoundaryPasses, &bridging, clearance, w).LinkFillLines(lines);
    }
    default:
        return ProfileList();
    }
}

// With a range of 10, nominal 3 and minimum 2, five gaps fit at the minimum but three at the
// nominal, so four gaps of 2.5 are used. With a range of 3.5 both counts are one; outside boundary
// passes the range then grows by 0.5 and holds two gaps of 2. The caller must use lo and hi as
// they stand afterwards.
double FillToolpath::CalculateBestSpacing(double& lo, double& hi, double nominal, double minimum) const
{
    if (!(nominal > 0.0) || !(minimum > 0.0))
        return nominal;
    double const range = hi - lo;
    // The small added term lets a range just short of a whole number of gaps count as whole, so
    // rounding does not lose a row.
    auto const nMin = static_cast<int64_t>(std::floor(range / minimum + 0.01 * minimum));
    auto const nNom = static_cast<int64_t>(std::floor(range / nominal + 0.01 * nominal));
    if (nMin > nNom)
    {
        auto const gaps = static_cast<int64_t>(std::ceil(range / nominal - 0.01 * nominal));
        if (gaps > 0)
            return range / static_cast<double>(gaps);
    }
    if (m_insideBoundaryPasses)
        return nominal;
    // A range too small for one minimum gap is not widened but closed: with k at -1 the extra is
    // minus the range, so lo and hi meet, at the middle when centred and otherwise at lo.
    int64_t const k = nMin == 0 ? -1 : nMin;
    double const extra = minimum - (range - static_cast<double>(k) * minimum);
    if (m_centerPasses)
    {
        lo -= extra / 2.0;
        hi += extra / 2.0;
    }
    else
        hi += extra;
    return minimum;
}

double FillToolpath::CalculateBestSpacingForSparse(double lo, double hi, double sparseSpacing, double minimum)
{
    double const range = hi - lo;
    if (!(range > 0.0) || !(sparseSpacing > 0.0))
        return minimum;
    // Rounding up keeps the step at or below the sparse spacing: a range of 10 at 3 gives four
    // gaps of 2.5. A larger minimum wins over that, and the rows then no longer divide the range
    // evenly.
    auto const n = static_cast<int64_t>(std::ceil(range / sparseSpacing));
    return std::max(minimum, range / static_cast<double>(n));
}

void FillToolpath::DetermineOptimalStepover(double range, double nominal, double minimum,
                                            double& stepover) const
{
    double const w = m_fillParams.BeadWidth();
    double const q = range / nominal;
    auto const n = static_cast<int64_t>(q);
    double const f = q - static_cast<double>(n);
    double const r = range / minimum;
    if (m_fillParams.Style() == FillStyle::SparseZZ)
    {
        double const s = m_fillParams.GetSparseFillSpacing();
        if (q > static_cast<double>(n) && std::fabs(f) >= 0.01 * s && r > static_cast<double>(n + 1))
            stepover = range / static_cast<double>(n + 2);
        else
            stepover = s;
        return;
    }
    // A range that is already a whole number of nominal steps keeps the nominal step. Otherwise
    // one more gap is used if it stays above the minimum: range 10, nominal 3 and minimum 2 give
    // 10 / 4 = 2.5.
    if (std::fabs(f) < 1e-8)
        stepover = w * (1.0 - m_fillParams.OverlapRatio());
    else if (r > static_cast<double>(n + 1))
        stepover = range / static_cast<double>(n + 1);
    else
        stepover = w * (1.0 - m_fillParams.OverlapRatio());
}

// Both spacings are read as well as written, so the caller must give them starting values. The
// rows are changed too: those at one height are merged into the first of them.
void FillToolpath::GetMinMaxSpacings(ProfileList& rows, double& minSpacing, double& maxSpacing) const
{
    double const w = m_fillParams.BeadWidth();
    for (int64_t i = 0; i + 1 < rows.Size();)
    {
        double const dy = rows[i + 1]->StartPt().y - rows[i]->StartPt().y;
        if (std::fabs(dy) >= 1e-5)
        {
            if (dy < minSpacing && dy > 1e-5)
                minSpacing = dy - 1e-5;
            else if (dy > maxSpacing && dy <= w)
                maxSpacing = dy + 1e-5;
            ++i;
            continue;
        }
        for (auto const& ent : rows[i + 1]->Entities())
            rows[i]->Add(ent);
        rows[i]->InvalidateCache();
        // The index stays put after a merge, so the next row is compared with the merged one and a
        // run of several rows at one height ends up as a single row.
        rows.Delete(i + 1);
    }
    if (std::fabs(maxSpacing) < 1e-5)
        maxSpacing = minSpacing;
    // Equal limits would leave a band of no width, so each is moved by a twentieth of the bead:
    // 0.5 and 0.5 with a bead of 1 become 0.45 and 0.55.
    if (minSpacing == maxSpacing)
    {
        minSpacing -= w / 20.0;
        maxSpacing += w / 20.0;
    }
}
