/*
 * Builds the large-format planar-slice toolpaths: it creates the boundary, fill, spiral, thin-wall
 * and void toolpaths, stacks raft layers under the first layer, places the seams and finishes the
 * layers. Seams can be placed over the whole layer list by ApplySeamAvoidance or one layer at a
 * time by QUORLayerSeams, and both use the same helpers. For layers finished one by one,
 * AddStreamSteps sets up the steps and their shared state in m_stream, ReleaseHeldLayers fixes the
 * lead-out floor, and FinishStream fills in the pending markers and drops that state. The settings
 * are adjusted in the constructor, before a toolpath refers to them.
 */
#include "Baskel/QUORCore/Engines/QUORPlanarSliceEngine.h"

#include "Baskel/Features/CornerStartDetectable.h"
#include "Baskel/QUORCore/Engines/QUORNCMarkers.h"
#include "Baskel/QUORCore/Engines/QUORReductionInfo.h"
#include "Baskel/QUORCore/Engines/QUORSeamPlacement.h"
#include "Baskel/QUORCore/Strategies/QUORBoundaryToolpath.h"
#include "Baskel/QUORCore/Strategies/QUORFillToolpath.h"
#include "Baskel/QUORCore/Strategies/QUORSpiralToolpath.h"
#include "Baskel/QUORCore/Strategies/QUORThinWallToolpath.h"
#include "Baskel/QUORCore/Strategies/QUORVoidFillToolpath.h"
#include "Baskel/Strategies/BoundaryToolpath.h"
#include "Baskel/Strategies/Fill/FillToolpath.h"
#include "Baskel/Strategies/LayerGeometry.h"
#include "Baskel/Strategies/SeedGeometry.h"
#include "Baskel/Strategies/SpiralToolpath.h"
#include "Baskel/Strategies/ThinWall/ThinWallToolpath.h"
#include "Baskel/Strategies/VoidFillToolpath.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "Tivu/Parallel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace
{
constexpr double planarWipeAngleLimit = 2.356194490192345;

// The pull-back settings of a boundary set, all of them, into a spiral's set.
void CopyPullBackSettings(QUORBoundaryToolpathParams const& boundary, QUORSpiralToolpathParams& spiral)
{
    // Both sides are narrowed to the pull-back base, so the assignment replaces that part alone
    // and the spiral's other settings stay.
    static_cast<QUORPullBackableParams&>(spiral) = static_cast<QUORPullBackableParams const&>(boundary);
}

bool IsClosedPlanarPass(Profile const& profile)
{
    // The second test lets in a gap of 1e-5 itself and a hair above it: 1e-5 + 5e-9 is closed,
    // 1e-5 + 2e-8 is open.
    double const gap = profile.MaxGap(true);
    return gap < 1e-5 || std::fabs(gap - 1e-5) <= 1e-8;
}

// A toolpath whose seams the engine places, with the two steps of its start/stop overlap.
struct SeamToolpath
{
    // The two functions hide the toolpath's type, so boundary and thin-wall toolpaths pass through
    // the same placement and trimming code. The geometry is shared with the toolpath, so a start
    // moved here is moved there too.
    std::shared_ptr<ProfileList> geometry;
    std::function<void()> saveBackUp;
    std::function<void(ProfileList&)> applyOverlap;
};

template <typename T> SeamToolpath SeamToolpathOf(std::shared_ptr<T> const& toolpath)
{
    SeamToolpath out;
    out.geometry = toolpath->GetToolpathGeometry();
    // The functions hold a plain pointer and do not keep the toolpath alive. Its owner, the
    // layer's references, must last until the trimming has run.
    T* raw = toolpath.get();
    out.saveBackUp = [raw] { raw->SaveBackUpBeforeStartStopOverlap(); };
    out.applyOverlap = [raw](ProfileList& list) { raw->ApplyStartStopOverlapAdjustment(list, true); };
    return out;
}
} // namespace

// The fill's boundary set starts as a full copy of the boundary set; BuildFillBoundaryParams then
// overwrites the parts that the fill decides. The seam geometry, volumes, drive lists and start
// points are held as members of the engine, while the settings stay the caller's object, reached
// by reference.
QUORPlanarSliceEngine::QUORPlanarSliceEngine(
    QUORPlanarSliceEngineParams& params, std::vector<Slice> const& slices,
    std::vector<ProfileList> const& containment, std::vector<ProfileList> const& drive,
    SeamGeometry const& seam, ProfileList const& startPoints, PullBackSuppressVolumes const& volumes,
    std::shared_ptr<std::vector<Slice>> secondSlices, int operationId)
    : PlanarSliceEngine(params, slices, containment, drive, startPoints, operationId),
      QUORRaftable(params, params.LayerHeight()), QUORSeamGuidable(params), LeadOutWipeable(planarWipeAngleLimit),
      QUORLeadOutSuperFast(params.Metric()), QUORZApproachSpeedable(params.Metric()),
      ExtruderTogglable(&params.GetcBoundaryParams().GetcProcessParams(),
                        &params.GetcFillParams().GetcFillProcessParams()),
      m_quorParams(params), m_fillBoundaryParams(params.GetcBoundaryParams()), m_seamGeometry(seam),
      m_volumes(volumes), m_secondSlices(std::move(secondSlices)), m_driveLists(drive),
      m_startPoints(startPoints)
{
    m_initialHeight = params.InitialZHeight();
    // This and the next line write through the caller's reference, so the operation's settings
    // keep these values after the engine is gone.
    params.clearanceIsAbsolute = false;
    params.retractRule = RetractRule::perRapid;
    EnableCornerStartCheck();
    BuildFillBoundaryParams();
    // Each spiral pulls back as the boundary set of its boundary toolpath says: the boundary set, or the
    // fill-derived copy of it, whose pull-back settings are the same. They are copied here, once, before any
    // layer is made: the spirals of the layers already made read them on other threads while later layers
    // are made.
    QUORBoundaryToolpathParams const& boundary = params.GetcBoundaryParams();
    if (boundary.DoToolpath() && params.GetcBoundarySpiralParams().DoToolpath())
        CopyPullBackSettings(boundary, params.GetBoundarySpiralParams());
    // The fill's own switch is tested here, not the boundary's: fill spirals can be made while
    // boundary passes are off.
    if (params.GetcFillParams().DoToolpath() && params.GetcFillSpiralParams().DoToolpath())
        CopyPullBackSettings(m_fillBoundaryParams, params.GetFillSpiralParams());
}

QUORPlanarSliceEngine::~QUORPlanarSliceEngine() = default;

void QUORPlanarSliceEngine::BuildFillBoundaryParams()
{
    QUORFillToolpathParams const& fill = m_quorParams.GetcFillParams();
    // What is not overwritten below keeps the boundary set's value, the pull-back settings among
    // them. A new boundary setting that the fill should decide needs its own line here.
    QUORBoundaryToolpathParams& b = m_fillBoundaryParams;
    b.SetDoToolpath(fill.DoToolpath());
    b.Bead().shape = fill.Bead().shape;
    b.Bead().width = fill.Bead().width;
    b.Bead().minWidth = fill.Bead().minWidth;
    b.Bead().height = fill.Bead().height;
    // The copy keeps its own bead under the fill pass's extruder settings.
    b.GetProcessParams() = QUORControllerParams(fill.GetcFillProcessParams(), &b.Bead());
    // The largest signed 32-bit value, so the bead count sets no practical limit on the passes.
    b.SetNumBeads(2147483647);
    b.SetOverlapPercent(fill.OverlapPercent(), false);
    b.SetLeadInLength(fill.LeadInLength());
    b.SetLeadOutLength(fill.LeadOutLength());
    InitialLeadOutableParams const& initial = fill;
    static_cast<InitialLeadOutableParams&>(b).doInitialLeadOut = initial.doInitialLeadOut;
    // The switch is copied in any case, but a negative distance is not, and the boundary's own
    // then stays. With 5 in the boundary set, a fill value of -1 leaves 5 and a fill value of 0
    // gives 0.
    if (initial.InitialLeadOutDistance() >= 0.0)
        b.SetInitialLeadOutDistance(initial.InitialLeadOutDistance());
    LeadOutZRampableParams const& ramp = fill;
    static_cast<LeadOutZRampableParams&>(b).doRamp = ramp.doRamp;
    // Height and ramp distance follow the same rule, each by itself, so the copy can end up with
    // one from the fill and one from the boundary.
    if (ramp.Height() >= 0.0)
        b.SetHeight(ramp.Height());
    if (ramp.GetZRampDistance() >= 0.0)
        b.SetZRampDistance(ramp.GetZRampDistance());
    LeadOutDirectionableParams const& direction = fill;
    static_cast<LeadOutDirectionableParams&>(b).forceTangential = direction.forceTangential;
    static_cast<LeadOutDirectionableParams&>(b).adjustAngle = direction.adjustAngle;
}

bool QUORPlanarSliceEngine::IsPlanarOperation()
{
    return true;
}

int QUORPlanarSliceEngine::GetNumberOfRaftLayers()
{
    return NumRaftLayers();
}

double QUORPlanarSliceEngine::MetricTolerance() const
{
    return m_quorParams.Metric() ? 0.025 : 0.001;
}

double QUORPlanarSliceEngine::SpiralLengthLimit() const
{
    return m_quorParams.Metric() ? 367.5 : 15.0;
}

bool QUORPlanarSliceEngine::MakeToolpathGeometry()
{
    // The base's result is not used. The raft layers need the layers it makes, since they are
    // copied from the lowest one.
    PlanarSliceEngine::MakeToolpathGeometry();
    AddQUORRaftLayers();
    return !m_layerGeometries.empty();
}

void QUORPlanarSliceEngine::AddQUORRaftLayers()
{
    // Without a first layer there is nothing to copy downwards, and front() below would be
    // invalid.
    if (m_layerGeometries.empty() || !DoRafts())
        return;
    std::vector<MadeLayer> below = MakeLayersBelow(*m_layerGeometries.front());
    std::vector<std::shared_ptr<LayerGeometry>> geometries;
    std::vector<LayerToolpaths<PlanarSliceSurfaceToolpaths>> toolpaths;
    for (MadeLayer& layer : below)
    {
        geometries.push_back(std::move(layer.geometry));
        toolpaths.push_back(std::move(layer.toolpaths));
    }
    // Both lists get the raft layers at the front and in the same order, so one index still names
    // the same layer in each.
    m_layerGeometries.insert(m_layerGeometries.begin(), geometries.begin(), geometries.end());
    m_layerToolpaths.insert(m_layerToolpaths.begin(), toolpaths.begin(), toolpaths.end());
}

std::vector<PlanarSliceEngine::MadeLayer> QUORPlanarSliceEngine::MakeLayersBelow(LayerGeometry const& first)
{
    // Each raft layer is a copy of the one above it, lowered: the uncompressed ones a layer height at a time,
    // then the compressed ones below them; the lowest comes first.
    std::vector<MadeLayer> below;
    if (!DoRafts())
        return below;
    // Each step is measured from the layer made last, not from the first layer, so the offsets add
    // up.
    LayerGeometry const* above = &first;
    auto stackBelow = [&](int count, double dz)
    {
        for (int i = 0; i < count; ++i)
        {
            auto clone = std::make_shared<LayerGeometry>(above->Clone());
            // The copy already sits at the height of the layer above it, so one step down is
            // enough.
            clone->TranslateSeedGeometry(VectorEnt(0.0, 0.0, -dz));
            MadeLayer layer;
            // The references are gathered from the copy's own seeds, so that seam placement on a
            // raft layer works on that layer's strategies and not on those of the layer it came
            // from.
            layer.toolpaths = UpdateTpStrategyReferences(*clone);
            layer.geometry = clone;
            below.insert(below.begin(), std::move(layer));
            // The plain pointer stays good after the local one goes: the entry in the list shares
            // ownership, and inserting at the front moves entries but not the geometry they point
            // to.
            above = clone.get();
        }
    };
    // With a layer height of 5, two uncompressed layers, one compressed at a ratio of 0.8 and the
    // first layer at Z 0, the copies land at -5, -10 and -14, and the list reads -14, -10, -5. A
    // count of zero or less adds nothing.
    double const h = m_quorParams.LayerHeight();
    stackBelow(m_quorParams.GetNumUncompressedRaftLayers(), h);
    stackBelow(m_quorParams.GetNumCompressedRaftLayers(), h * m_quorParams.GetCompressionRatio());
    return below;
}

namespace
{
// The strategies of the seed and of the areas it left to later strategies, as the engine recorded them.
void AddReferences(SeedGeometry& seed, PlanarSliceSurfaceToolpaths& entry)
{
    for (auto const& strategy : seed.GetToolpathStrategies())
    {
        // The first cast that fits decides, so a strategy lands in one list at most. A null
        // strategy, or one of another kind, fits none and is passed over.
        if (auto b = std::dynamic_pointer_cast<BoundaryToolpath>(strategy))
            entry.m_boundaries.push_back(b);
        else if (auto f = std::dynamic_pointer_cast<FillToolpath>(strategy))
            entry.m_fills.push_back(f);
        else if (auto t = std::dynamic_pointer_cast<ThinWallToolpath>(strategy))
            entry.m_thinWalls.push_back(t);
        else if (auto v = std::dynamic_pointer_cast<VoidFillToolpath>(strategy))
            entry.m_voids.push_back(v);
        else if (auto s = std::dynamic_pointer_cast<SpiralToolpath>(strategy))
        {
            // Spirals share one class, so their toolpath type sorts them; a spiral of another type
            // is not recorded.
            if (s->GetToolpathType() == ToolpathType::boundary)
                entry.m_boundarySpirals.push_back(s);
            else if (s->GetToolpathType() == ToolpathType::fill)
                entry.m_fillSpirals.push_back(s);
        }
    }
    // The areas left over can have strategies and leftover areas of their own, hence the
    // recursion. They all add to the same entry, with a seed's own strategies ahead of those of
    // its areas.
    if (auto* surface = dynamic_cast<Surface2DSeedGeometry*>(&seed))
        for (auto const& area : surface->GetRemainingSurfaceAreas())
            if (area)
                AddReferences(*area, entry);
}
} // namespace

LayerToolpaths<PlanarSliceSurfaceToolpaths>
QUORPlanarSliceEngine::UpdateTpStrategyReferences(LayerGeometry const& layer)
{
    PlanarSliceSurfaceToolpaths entry;
    for (auto const& seed : layer.GetSeedGeometries())
        if (seed)
            AddReferences(*seed, entry);
    LayerToolpaths<PlanarSliceSurfaceToolpaths> out;
    // The seeds of the layer are merged into a single entry, so a layer has one entry however many
    // seeds it holds, and one with no strategies if it has none.
    out.m_toolpaths.push_back(std::move(entry));
    return out;
}

void QUORPlanarSliceEngine::AddStockOffset(ProfileList& geometry, double outerOffset, double innerOffset)
{
    QUORBoundaryToolpathParams const& boundary = m_quorParams.GetcBoundaryParams();
    // With the delay on, the region stays as it is, without the clean-up below either, and the
    // offsets go to the boundary toolpath in CreateBoundaryToolpath. Applying them here as well
    // would count them twice.
    if (m_quorParams.DelayStockOffset() && boundary.DoToolpath())
        return;
    ToolpathEngine::AddStockOffset(geometry, outerOffset, innerOffset);
    if (!boundary.RemoveInflexions())
        return;
    // Both tolerances scale with the chord tolerance: 0.01 gives 0.0075 for merging lines and
    // 0.001 for filtering points. The filter's lower bound of 1e-5 takes over once the chord
    // tolerance is below 1e-4.
    double const chordTol = m_quorParams.ChordTol();
    for (int64_t i = 0; i < geometry.Size(); ++i)
    {
        geometry.GetAt(i)->MergeColinearLines(0.75 * chordTol);
        geometry.FilterPointsUsingChordTol(std::max(0.1 * chordTol, 1e-5));
    }
}

void QUORPlanarSliceEngine::ApplySurfaceModifications(ProfileList& region) const
{
    if (!m_quorParams.IgnoreInnerContours())
        return;
    // Profile 0 alone stays, so the region must arrive with its outer contour first. Going from
    // the end keeps the indices still to be visited valid after each deletion, and a region of one
    // profile or none is left alone.
    for (int64_t i = region.Size() - 1; i >= 1; --i)
        region.Delete(i);
}

double QUORPlanarSliceEngine::BoundaryPassStartWidth() const
{
    // With the delayed offset the boundary toolpath is given the stock offsets itself, so no start
    // width is added for them here.
    if (m_quorParams.DelayStockOffset())
        return 0.0;
    return PlanarSliceEngine::BoundaryPassStartWidth();
}

std::shared_ptr<BoundaryToolpath> QUORPlanarSliceEngine::CreateBoundaryToolpath()
{
    QUORProcessParams const& process = m_quorParams.GetcProcessParams();
    return std::make_shared<QUORBoundaryToolpath>(
        m_quorParams.GetcBoundaryParams(), m_quorParams.ChordTol(), MetricTolerance(), m_volumes,
        m_secondSlices, m_startPoints, process.GetMeltOverlapOutputReduction(), process.minReducedPassNum,
        m_quorParams.ReverseOrderEachLayer(), m_quorParams.DelayStockOffset(), m_quorParams.InnerOffset(),
        m_quorParams.OuterOffset());
}

std::shared_ptr<BoundaryToolpath> QUORPlanarSliceEngine::CreateBoundaryToolpathFromFillParams()
{
    QUORProcessParams const& process = m_quorParams.GetcProcessParams();
    // Unlike the plain boundary toolpath, this one uses the fill-derived settings, takes its
    // reversal from the boundary order and gets no delayed offset: false and two zeros stand in
    // those places.
    return std::make_shared<QUORBoundaryToolpath>(
        m_fillBoundaryParams, m_quorParams.ChordTol(), MetricTolerance(), m_volumes, m_secondSlices,
        m_startPoints, process.GetMeltOverlapOutputReduction(), process.minReducedPassNum,
        m_quorParams.ReverseBoundaryOrder(), false, 0.0, 0.0);
}

std::shared_ptr<FillToolpath> QUORPlanarSliceEngine::CreateFillToolpath(double angle,
                                                                        ProfileList const& region,
                                                                        ProfileList const& coverage,
                                                                        std::vector<ProfileList> const& lists,
                                                                        bool boundaryMade)
{
    QUORFillToolpathParams const& fill = m_quorParams.GetcFillParams();
    QUORProcessParams const& process = m_quorParams.GetcProcessParams();
    // The sparse zigzag style gets no output reduction for melt overlap; the other styles take the
    // one from the process settings.
    double const melt = fill.Style() == FillStyle::SparseZZ ? 0.0 : process.GetMeltOverlapOutputReduction();
    // The constructor takes the coverage before the region, the reverse of this method's own
    // order. Both are profile lists, so the compiler would not notice a swap.
    return std::make_shared<QUORFillToolpath>(fill, angle, m_quorParams.ChordTol(), coverage, region, melt,
                                              fill.GetCornerOutputReduction(), process.minReducedPassNum,
                                              lists, boundaryMade);
}

std::shared_ptr<SpiralToolpath>
QUORPlanarSliceEngine::CreateFillSpiralToolpath(std::shared_ptr<BoundaryToolpath> boundary, bool useBoundary,
                                                bool reverse)
{
    QUORProcessParams const& process = m_quorParams.GetcProcessParams();
    // The region is offset only when boundary passes are made and the caller asks for the boundary
    // to be used; either one alone is not enough.
    bool const offsetRegion = m_quorParams.GetcBoundaryParams().DoToolpath() && useBoundary;
    return std::make_shared<QUORSpiralToolpath>(
        std::move(boundary), m_quorParams.GetcFillSpiralParams(), ToolpathType::fill, m_quorParams.ChordTol(),
        MetricTolerance(), SpiralLengthLimit(), &m_volumes, offsetRegion,
        process.GetMeltOverlapOutputReduction(), process.minReducedPassNum,
        m_quorParams.SeamAvoidanceOffset(), m_quorParams.ReverseBoundaryOrder(), reverse,
        m_quorParams.GetcFillParams().BoundarySideOverlapDistance());
}

std::shared_ptr<SpiralToolpath>
QUORPlanarSliceEngine::CreateBoundarySpiralToolpath(std::shared_ptr<BoundaryToolpath> boundary, bool reverse)
{
    QUORProcessParams const& process = m_quorParams.GetcProcessParams();
    // The argument list matches the fill spiral's, but with the boundary spiral's settings and
    // type, no region offset and a side overlap of 0.
    return std::make_shared<QUORSpiralToolpath>(
        std::move(boundary), m_quorParams.GetcBoundarySpiralParams(), ToolpathType::boundary,
        m_quorParams.ChordTol(), MetricTolerance(), SpiralLengthLimit(), &m_volumes, false,
        process.GetMeltOverlapOutputReduction(), process.minReducedPassNum,
        m_quorParams.SeamAvoidanceOffset(), m_quorParams.ReverseBoundaryOrder(), reverse, 0.0);
}

std::shared_ptr<ThinWallToolpath> QUORPlanarSliceEngine::CreateThinWallToolpath(ThinWallNodes& nodes)
{
    return std::make_shared<QUORThinWallToolpath>(m_quorParams.GetThinWallParams(), nodes,
                                                  m_quorParams.SurfaceTolerance(), m_quorParams.ChordTol(),
                                                  m_volumes);
}

std::shared_ptr<VoidFillToolpath> QUORPlanarSliceEngine::CreateVoidToolpath(ProfileList const& coverage)
{
    try
    {
        return std::make_shared<QUORVoidFillToolpath>(m_quorParams.GetcVoidParams(), coverage,
                                                      m_quorParams.ChordTol());
    }
    catch (...)
    {
        // Whatever the constructor throws ends here and becomes a null toolpath, so one void that
        // cannot be built does not stop the others. A caller has to expect null.
        return nullptr;
    }
}

namespace
{
// The toolpaths of a kind whose seams the engine places, per entry of one layer's references.
using SeamEntries = std::vector<std::vector<SeamToolpath>>;

SeamEntries SeamToolpathsOf(LayerToolpaths<PlanarSliceSurfaceToolpaths> const& layer, ToolpathType type)
{
    SeamEntries entries;
    // Each entry gets a group, even an empty one, so positions still match the layer's references.
    // Types other than boundary and thin wall give empty groups throughout.
    for (PlanarSliceSurfaceToolpaths const& entry : layer.m_toolpaths)
    {
        std::vector<SeamToolpath> group;
        // Toolpaths without geometry are dropped here because the later helpers dereference it
        // unchecked.
        if (type == ToolpathType::boundary)
            for (auto const& b : entry.m_boundaries)
                if (b && b->GetToolpathGeometry())
                    group.push_back(SeamToolpathOf(b));
        if (type == ToolpathType::thinWall)
            for (auto const& t : entry.m_thinWalls)
                if (t && t->GetToolpathGeometry())
                    group.push_back(SeamToolpathOf(t));
        entries.push_back(std::move(group));
    }
    return entries;
}

std::vector<std::shared_ptr<ProfileList>> GeometriesOf(SeamEntries const& entries)
{
    // The corner-start placement looks at a layer as a whole, so the division into entries is
    // dropped. The lists are shared, not copied, and moved starts reach the toolpaths directly.
    std::vector<std::shared_ptr<ProfileList>> geometries;
    for (auto const& group : entries)
        for (SeamToolpath const& t : group)
            geometries.push_back(t.geometry);
    return geometries;
}

// After the generic placement: closed passes that start near a corner start on their longest straight run.
void MoveStartsOffCorners(SeamEntries const& entries, double beadWidth, double tol)
{
    for (auto const& group : entries)
        for (SeamToolpath const& t : group)
            for (auto const& profile : *t.geometry)
                if (profile && profile->Size() >= 3 && IsClosedPlanarPass(*profile) &&
                    CornerStartDetectable::DetectCornerNearStart(*profile, 3.0 * beadWidth))
                    QUORSeamPlacement::MoveStartToLongestStraightRun(*profile, tol);
}

std::vector<QUORSeamGuidable::Group> GuideGroupsOf(SeamEntries const& entries)
{
    std::vector<QUORSeamGuidable::Group> groups;
    for (auto const& entry : entries)
    {
        QUORSeamGuidable::Group group;
        // Open passes have no start that could be moved along them, so they stay out of the
        // groups, though TrimPasses still handles them.
        for (SeamToolpath const& t : entry)
            for (auto const& profile : *t.geometry)
                if (profile && profile->Size() >= 2 && IsClosedPlanarPass(*profile))
                    group.push_back(profile);
        groups.push_back(std::move(group));
    }
    return groups;
}

// Each toolpath keeps its own copy and trims its own passes.
void TrimPasses(SeamEntries const& entries)
{
    for (auto const& entry : entries)
        for (SeamToolpath const& t : entry)
        {
            // The overlap rewrites the list in place, so the untrimmed passes have to be saved
            // first.
            t.saveBackUp();
            t.applyOverlap(*t.geometry);
        }
}
} // namespace

void QUORPlanarSliceEngine::ApplySeamAvoidance(SeamAvoidable::Layers& layers, ToolpathType type)
{
    // Without thin-wall passes a call for that kind has nothing to place.
    if (type == ToolpathType::thinWall && !m_quorParams.GetcThinWallParams().DoToolpath())
        return;
    QUORBoundaryToolpathParams const& boundary = m_quorParams.GetcBoundaryParams();
    double const beadWidth = boundary.BeadWidth();
    double const tol = QUORSeamPlacement::SeamTolerance(m_quorParams.Metric());
    bool const ofKind = type == ToolpathType::boundary || type == ToolpathType::thinWall;

    // The toolpaths of the kind, per layer and per entry of the layer's references.
    std::vector<SeamEntries> toolpaths(m_layerToolpaths.size());
    for (std::size_t l = 0; l < m_layerToolpaths.size(); ++l)
        toolpaths[l] = SeamToolpathsOf(m_layerToolpaths[l], type);

    if (ofKind)
    {
        // Corner avoidance takes the place of the generic placement. With neither corner avoidance
        // nor guides the generic placement runs; with guides alone, the starts are left to them.
        if (boundary.AvoidCornerStarts())
        {
            QUORSeamPlacement::LayerGeometries geometries(toolpaths.size());
            for (std::size_t l = 0; l < toolpaths.size(); ++l)
                geometries[l] = GeometriesOf(toolpaths[l]);
            QUORSeamPlacement::AvoidCornerStartsForLayers(geometries, m_quorParams.SeamAvoidanceOffset(),
                                                          m_quorParams.Metric(), tol);
        }
        else if (m_seamGeometry.m_seamGuides.empty())
        {
            SeamAvoidable::ApplySeamAvoidance(layers, type);
            // The corner check follows the generic placement because that placement may itself put
            // a start near a corner.
            for (auto const& layer : toolpaths)
                MoveStartsOffCorners(layer, beadWidth, tol);
        }
    }

    QUORSeamGuidable::Layers groups(toolpaths.size());
    for (std::size_t l = 0; l < toolpaths.size(); ++l)
        groups[l] = GuideGroupsOf(toolpaths[l]);
    QUORSeamGuidable::ApplySeamAvoidance(groups, m_seamGeometry, beadWidth);
    // Trimming waits until the starts of all layers are set, because it opens the passes and the
    // closed-pass tests would then reject them. Layers can be trimmed side by side, as each index
    // touches its own toolpaths.
    tivu::ParallelForEach(toolpaths.size(), [&](std::size_t l) { TrimPasses(toolpaths[l]); });
}

// The placement of ApplySeamAvoidance, boundary passes then thin walls, a layer at a time: each kind carries
// its own corner-start seams or generic placement from layer to layer; the seam guides need the layer alone.
class QUORPlanarSliceEngine::QUORLayerSeams : public PlanarSliceEngine::LayerSeams
{
public:
    explicit QUORLayerSeams(QUORPlanarSliceEngine& engine)
        : m_engine(engine), m_beadWidth(engine.m_quorParams.GetcBoundaryParams().BeadWidth()),
          m_tol(QUORSeamPlacement::SeamTolerance(engine.m_quorParams.Metric())),
          m_corners(engine.m_quorParams.GetcBoundaryParams().AvoidCornerStarts())
    {
        // The first kind keeps the defaults, boundary and on; the second is the thin walls, which
        // run only if their toolpath is switched on.
        m_kinds[1].type = ToolpathType::thinWall;
        m_kinds[1].on = engine.m_quorParams.GetcThinWallParams().DoToolpath();
        for (Kind& kind : m_kinds)
            kind.corners.emplace(engine.m_quorParams.SeamAvoidanceOffset(), engine.m_quorParams.Metric(),
                                 m_tol);
        // The guides are prepared once, ahead of the first layer, since Place uses them for each
        // layer.
        QUORSeamGuidable::PrepareSeamGuides(engine.m_seamGeometry);
    }

    // Starts are placed at once, while the trimming is handed back as a function to run later. The
    // placing changes state carried between layers, so it needs the layers one after another; the
    // trimming touches this layer alone.
    std::function<void()> Place(std::size_t index, LayerGeometry& geometry,
                                LayerToolpaths<PlanarSliceSurfaceToolpaths> const& toolpaths) override
    {
        std::vector<SeamEntries> placed;
        for (Kind& kind : m_kinds)
        {
            if (!kind.on)
                continue;
            SeamEntries entries = SeamToolpathsOf(toolpaths, kind.type);
            if (m_corners)
                kind.corners->PlaceLayer(GeometriesOf(entries));
            else if (m_engine.m_seamGeometry.m_seamGuides.empty())
            {
                // The run state belongs to the kind, so the generic placement of the thin walls
                // does not continue from that of the boundary passes.
                m_engine.SeamAvoidable::PlaceLayerSeams(&geometry, kind.type, kind.generic);
                MoveStartsOffCorners(entries, m_beadWidth, m_tol);
            }
            std::vector<QUORSeamGuidable::Group> groups = GuideGroupsOf(entries);
            m_engine.QUORSeamGuidable::PlaceLayerSeams(groups, index, m_engine.m_seamGeometry, m_beadWidth);
            placed.push_back(std::move(entries));
        }
        // The function owns the entries, but they point to the toolpaths without owning them, so
        // the layer's toolpaths must still exist when it is called.
        return [placed = std::move(placed)]
        {
            for (SeamEntries const& entries : placed)
                TrimPasses(entries);
        };
    }

private:
    // One kind of pass and what it carries from layer to layer. The corner seams are optional
    // because they need constructor arguments that are known only when the enclosing constructor
    // runs.
    struct Kind
    {
        ToolpathType type = ToolpathType::boundary;
        bool on = true;
        std::optional<QUORSeamPlacement::CornerStartSeams> corners;
        SeamAvoidable::LayerRun generic;
    };

    QUORPlanarSliceEngine& m_engine;
    double m_beadWidth;
    double m_tol;
    bool m_corners;
    Kind m_kinds[2];
};

std::unique_ptr<PlanarSliceEngine::LayerSeams> QUORPlanarSliceEngine::MakeLayerSeams()
{
    // The generic placement's start history and fallback turn carry over from the boundary passes of the
    // last layers to the thin walls of the first: those wait for every layer.
    bool const generic = !m_quorParams.GetcBoundaryParams().AvoidCornerStarts() &&
                         m_seamGeometry.m_seamGuides.empty() &&
                         SeamAvoidable::m_params.SeamAvoidanceOffset() >= 1e-5;
    // Null means that there is no layer-by-layer placement. Corner avoidance, seam guides, an
    // offset below 1e-5 or the absence of thin walls each make one possible.
    if (generic && m_quorParams.GetcThinWallParams().DoToolpath())
        return nullptr;
    return std::make_unique<QUORLayerSeams>(*this);
}

std::size_t QUORPlanarSliceEngine::LayersBelowCount()
{
    if (!DoRafts())
        return 0;
    // This has to agree with the number of layers MakeLayersBelow makes, whose loops do nothing
    // for a negative count. The clamp does the same and keeps a negative number from wrapping to a
    // huge unsigned one: 2 and -1 give 2.
    return static_cast<std::size_t>(std::max(0, m_quorParams.GetNumUncompressedRaftLayers())) +
           static_cast<std::size_t>(std::max(0, m_quorParams.GetNumCompressedRaftLayers()));
}

void QUORPlanarSliceEngine::DropEmptyLayers(LayerList& layers)
{
    // The filter remembers whether it has seen the first layer, so each list needs a new one and
    // has to be passed through it in order.
    EmptyLayerDrop drop;
    LayerList kept;
    for (auto const& layer : layers)
        if (drop.Keep(layer))
            kept.push_back(layer);
    layers = std::move(kept);
}

bool QUORPlanarSliceEngine::EmptyLayerDrop::Keep(std::shared_ptr<TpLayer> const& layer)
{
    bool const first = m_first;
    m_first = false;
    if (layer->Size() == 0)
    {
        // Only the very first layer's opening instructions are rescued; those of a later empty
        // layer go with it. For empty, empty, filled, the third layer receives the instructions of
        // the first.
        if (first && layer->PreInstructions() && !layer->PreInstructions()->empty())
            m_carried = layer;
        return false;
    }
    // The first layer with content takes over the carried instructions, and the reset keeps them
    // from being added again to the layers after it.
    if (m_carried)
    {
        layer->AddPreInstructions(m_carried->PreInstructions());
        m_carried.reset();
    }
    return true;
}

struct QUORPlanarSliceEngine::Stream
{
    // The per-layer lists get their full size here, so steps on different layers can write their
    // own entries without a list growing under them. The floor's height starts at half the fill
    // bead width, 10 for a width of 20.
    Stream(QUORPlanarSliceEngineParams const& params, std::size_t count)
        : minZ(0.5 * params.GetcFillParams().BeadWidth()), kept(count, 0), lowest(count), diving(count),
          lo(count), hi(count), markers(params)
    {
    }

    EmptyLayerDrop drop;
    QUORReductionInfo::Run reduction{QUORReductionInfo()};
    // Counts the layers kept so far and so gives the next one its index in the final toolpath.
    std::size_t handed = 0;
    // The plane of the toolpath's first layer, in which the lead-out floor is measured.
    VectorEnt::Matrix3 plane;
    VectorEnt origin;
    // The floor's height so far; once every layer's lowest point is in, the floor itself.
    double minZ;
    // Once set it stays set, so the layers after the first held one are held too and their order
    // is kept.
    bool holding = false;
    bool floorKnown = false;
    double floor = 0.0;
    // By the stream's layer: handed over; the lowest contour point; the contour extents.
    std::vector<char> kept;
    std::vector<double> lowest;
    // The lowest lead-out end below its start: a floor above it turns the layer's lead-outs.
    std::vector<double> diving;
    std::vector<VectorEnt> lo;
    std::vector<VectorEnt> hi;
    QUORNCMarkers markers;
};

void QUORPlanarSliceEngine::AddStreamSteps(std::vector<StreamStep>& steps, std::size_t count)
{
    // The steps below capture a reference to this object, so it must stay in place until the last
    // of them has run; FinishStream releases it.
    m_stream = std::make_unique<Stream>(m_quorParams, count);
    Stream& stream = *m_stream;
    // The layer count and the limits come only with the last layer; until then the markers read as the
    // layer geometries suggest: every layer kept, the limits those of the regions' outlines.
    VectorEnt lo, hi;
    RegionOutlineExtents(lo, hi);
    stream.markers.Expect(count, lo, hi);
    // This step changes the counter, the empty-layer filter and the plane without a lock, so it
    // needs the layers one at a time and in order. The position k counts empty layers too, the
    // slot's index does not: if layer 0 is empty, layer 1 gets index 0.
    steps.push_back({true, [&stream](std::size_t k, StreamLayer& slot)
                     {
                         if (!stream.drop.Keep(slot.layer))
                         {
                             slot.live = false;
                             slot.layer.reset();
                             return;
                         }
                         slot.index = stream.handed++;
                         stream.kept[k] = 1;
                         // The first layer kept sets the plane, which a dropped empty layer must
                         // not do. The next step reads it for each layer, so it has to be set
                         // before then.
                         if (slot.index == 0)
                         {
                             stream.plane = slot.layer->buildPlane;
                             stream.origin = slot.layer->origin;
                         }
                         if (stream.reduction.Active())
                             stream.reduction.Show(*slot.layer, static_cast<long>(slot.index) + 1);
                     }});
    // Apart from the layer itself this writes only entry k, so layers may overlap here. The
    // heights are measured after the wipe because the wipe may change the lead-outs.
    steps.push_back({false, [this, &stream](std::size_t k, StreamLayer& slot)
                     {
                         TpLayer& layer = *slot.layer;
                         SetLeadOutSpeed(layer);
                         SetZDescentSpeed(layer);
                         WipeLeadOuts(layer);
                         stream.lowest[k] = LowestContourZ(layer);
                         stream.diving[k] = LowestDivingLeadOut(layer, stream.plane, stream.origin);
                     }});
    // The step's own position in the list, kept so that a held layer can come back to this same
    // step.
    std::size_t const floorStep = steps.size();
    steps.push_back({true, [&stream, floorStep](std::size_t k, StreamLayer& slot)
                     {
                         // On the second visit of a held layer the floor is final and its
                         // lead-outs can be adjusted.
                         if (stream.floorKnown)
                         {
                             AdjustLeadOuts(*slot.layer, stream.floor, stream.plane, stream.origin);
                             return;
                         }
                         LowerFloorTo(stream.minZ, stream.lowest[k]);
                         // The floor can still come down as layers follow, so a lead-out that ends
                         // at or above it now needs no change later. One that ends below it must
                         // wait for the final floor: with a floor of 10 so far, an end at 12
                         // passes and one at 4 holds the layer.
                         stream.holding = stream.holding || stream.diving[k] < LeadOutFloor(stream.minZ);
                         if (stream.holding)
                             Hold(slot, floorStep);
                     }});
    // The markers come after the extruder and material codes and use the index among kept layers,
    // not k. The extents are stored because FinishStream needs those of the whole toolpath.
    steps.push_back({false, [this, &stream](std::size_t k, StreamLayer& slot)
                     {
                         TpLayer& layer = *slot.layer;
                         ToggleExtruder(layer);
                         ToggleMaterial(layer);
                         stream.lo[k] = layer.MinPt();
                         stream.hi[k] = layer.MaxPt();
                         stream.markers.AddLayerMarkers(layer, slot.index, stream.lo[k], stream.hi[k]);
                     }});
}

void QUORPlanarSliceEngine::ReleaseHeldLayers(std::vector<StreamLayer>&, std::size_t)
{
    if (!m_stream)
        return;
    // By now each kept layer must have been through the floor step once, so the lowest height is
    // final. The flag sends the held layers down the adjusting branch when they repeat that step.
    m_stream->floorKnown = true;
    m_stream->floor = LeadOutFloor(m_stream->minZ);
}

void QUORPlanarSliceEngine::FinishStream()
{
    if (!m_stream)
        return;
    Stream& stream = *m_stream;
    // The limits start inside out, so the first layer taken in sets both of them.
    double const big = std::numeric_limits<double>::max();
    VectorEnt lo(big, big, big);
    VectorEnt hi(-big, -big, -big);
    // Dropped layers never had their extents filled in, and their default points would distort the
    // limits.
    for (std::size_t k = 0; k < stream.kept.size(); ++k)
        if (stream.kept[k])
            QUORNCMarkers::AddExtents(lo, hi, stream.lo[k], stream.hi[k]);
    // The count handed over is that of the kept layers, which may be lower than the guess given to
    // Expect.
    stream.markers.Finish(stream.handed, lo, hi);
    // The markers live inside the stream, so it goes only after they are finished. The steps still
    // refer to it and must not run again after this.
    m_stream.reset();
}
