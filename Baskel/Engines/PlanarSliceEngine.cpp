/*
 * Turns a part's slices into toolpath geometry layer by layer, and that geometry into instructions
 * handed to a consumer. MakeMaterialSurfaces has to run first: it unites, clips and offsets the
 * slices and drops layers without regions. MakeLayer then leads each region through thin walls,
 * boundary, fill and void fill, where a step works on what the steps before it left. A LayerCarry
 * brings the fill angle, the reversal and the spiral seam points from one layer to the next, which
 * decides whether layers can be made in parallel. RunStream finally uses up m_layerGeometries in a
 * pipeline of parallel and ordered steps.
 */
#include "Baskel/Engines/PlanarSliceEngine.h"
#include "Baskel/Engines/FillFirstOrdering.h"
#include "Baskel/Engines/PlanarSliceLayerRun.h"
#include "Baskel/Engines/PlanarSliceStreamedRun.h"
#include "Baskel/Engines/SeedSteps.h"
#include "Baskel/Engines/TpLayerConsumer.h"
#include "Baskel/Strategies/BoundaryToolpath.h"
#include "Baskel/Strategies/BoundaryToolpathParams.h"
#include "Baskel/Strategies/Fill/FillToolpath.h"
#include "Baskel/Strategies/Fill/FillToolpathParams.h"
#include "Baskel/Strategies/LayerGeometry.h"
#include "Baskel/Strategies/SeedGeometry.h"
#include "Baskel/Strategies/SpiralToolpath.h"
#include "Baskel/Strategies/ThinWall/ThinWallEndPoints.h"
#include "Baskel/Strategies/ThinWall/ThinWallGraph.h"
#include "Baskel/Strategies/ThinWall/ThinWallToolpath.h"
#include "Baskel/Strategies/VoidFillToolpath.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "Tivu/LayerPipeline.h"
#include "Tivu/Parallel.h"
#include "platform/win/DebugOutput.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

using seedsteps::AddInPlace;
using seedsteps::NextSeeds;
using seedsteps::ReverseSeed;
using seedsteps::ReverseToolpathGeometry;
using seedsteps::Union;

namespace
{
// One record for the whole process. A report starts a step, EndProgressStep closes it, and the
// next report adds the step's seconds to its estimate.
PlanarSliceProgress g_progress;

int64_t ClockTicks()
{
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
    // A tick is a ten-millionth of a second, and EndProgressStep divides by the same figure: a
    // difference of 25000000 ticks is a step of 2.5 seconds.
    return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void ResetProgress()
{
    // The zero here is also what keeps the first report of a run from printing an estimate.
    g_progress.lastStepSeconds = 0.0f;
    g_progress.elapsedSeconds = 0.0f;
    g_progress.estimatedTotalSeconds = 0.0f;
    g_progress.remainingSeconds = 0.0f;
}

void EndProgressStep()
{
    g_progress.stepEndTicks = ClockTicks();
    g_progress.lastStepSeconds =
        static_cast<float>(g_progress.stepEndTicks - g_progress.stepStartTicks) / 10000000.0f;
}

// A region's width: twice the deepest inward offset that leaves any of it, to a thousandth of its bounds'
// narrower side. Only regions no strategy took are measured, so the offsets cost nothing on laid layers.
double RegionWidth(ProfileList const& region, double across)
{
    // A bisection: inside is the deepest offset known to leave something, outside the upper end of
    // the bracket. For an across of 10 the bracket starts at 5 and is under 0.01 after nine
    // halvings (5 / 512), well before the cap of 24. An across of 0 skips the loop and gives a
    // width of 0.
    double inside = 0.0, outside = 0.5 * across;
    for (int step = 0; step < 24 && outside - inside > 1e-3 * across; ++step)
    {
        double const depth = 0.5 * (inside + outside);
        ProfileList probe = region;
        if (probe.Offset(-depth, true, OffsetJoinRound, OffsetEndClosedPolygon, true).Size() > 0)
            inside = depth;
        else
            outside = depth;
    }
    return 2.0 * inside;
}

// Counts a region that took no bead, keeping the widest such by its width, with its outline's bounds.
void NoteBareRegion(BareSection& bare, ProfileList const& region)
{
    // Counted before the outline is looked at, so a region without a usable outline is in the
    // count although it has no width to compare.
    ++bare.bare;
    std::shared_ptr<Profile> const outer = region.Size() > 0 ? region.GetAt(0) : nullptr;
    if (!outer || outer->Size() == 0)
        return;
    VectorEnt const low = outer->MinPt(), high = outer->MaxPt();
    double const dx = high.x - low.x, dy = high.y - low.y;
    double const width = RegionWidth(region, std::min(dx, dy));
    // The narrower side of the bounds breaks a tie in width: of two regions 2 wide, with bounds of
    // 2 by 8 and 5 by 9, the second is kept.
    if (width > bare.width || (width == bare.width && std::min(dx, dy) > bare.across))
    {
        bare.width = width;
        bare.across = std::min(dx, dy);
        bare.along = std::max(dx, dy);
    }
}

bool IsIdentity(VectorEnt::Matrix3 const& m)
{
    return m == VectorEnt::Matrix3::Identity();
}

// How a seed's bead surfaces join the region's coverage: put beside what is there without a
// boolean operation, merged with it into one union, or left out because no later step reads them.
enum class CoverageRule
{
    append,
    unite,
    none,
};

// Hands the seed to the strategy; what the strategy leaves goes on. The strategy is recorded even when it
// takes nothing; a missing strategy takes nothing.
template <typename Strategy>
bool Take(std::shared_ptr<Surface2DSeedGeometry> const& seed, std::shared_ptr<Strategy> const& strategy,
          std::vector<std::shared_ptr<Strategy>>& record, ProfileList& coverage, CoverageRule rule)
{
    if (!strategy)
        return false;
    record.push_back(strategy);
    bool const took = seed->AddToolpathStrategy(strategy);
    // The seed's coverage is the union of all its areas' bead surfaces: made only for a coverage that is
    // read.
    if (rule == CoverageRule::none)
        return took;
    // Has to be read after the strategy was added, or the beads just laid would be missing from
    // it.
    ProfileList const seedCoverage = seed->GetMaterialCoverage();
    if (rule == CoverageRule::append)
        coverage.Append(seedCoverage);
    else if (rule == CoverageRule::unite && seedCoverage.Size() > 0)
        coverage = Union(seedCoverage, coverage);
    return took;
}

// Whether the seed's region meets the union of the boundary passes (an empty union meets every region).
bool Touches(ProfileList const& boundaryUnion, Surface2DSeedGeometry const& seed)
{
    if (boundaryUnion.Size() == 0)
        return true;
    ProfileList const common = boundaryUnion.BooleanOp(ClipperLib::ctIntersection, seed.AsProfileList(), true,
                                                       false, ClipperLib::pftEvenOdd);
    return common.Size() > 0;
}

// Unites the strategy's bead paths one by one into the union, each as a closed polygon.
void AddBeadPaths(ProfileList& united, Toolpath const& strategy)
{
    std::shared_ptr<ProfileList> const beads = strategy.GetBeadPaths();
    if (!beads)
        return;
    for (auto const& profile : *beads)
    {
        if (!profile || profile->Size() == 0)
            continue;
        ProfileList one;
        one.Add(profile->Clone());
        // The first path has nothing to join yet. It is united with an empty list, so that it too
        // passes through the boolean operation as a closed polygon.
        united = united.Size() > 0
                     ? Union(united, one)
                     : one.BooleanOp(ClipperLib::ctUnion, ProfileList(), true, false, ClipperLib::pftEvenOdd);
    }
}
} // namespace

PlanarSliceProgress& GetPlanarSliceProgress()
{
    return g_progress;
}

std::wstring ReportPlanarSliceProgress(std::wstring const& word, int64_t k, int64_t n)
{
    std::wstring text =
        L"\n Calculating " + word + L" for " + std::to_wstring(k) + L" of " + std::to_wstring(n);
    OutputDebugStringW(text.c_str());
    if (g_progress.lastStepSeconds != 0.0f)
    {
        // The step that ended last is added here, so each report after the first needs an
        // EndProgressStep before it; two reports in a row would add the same step twice.
        g_progress.elapsedSeconds += g_progress.lastStepSeconds;
        // The share of the work is counted in whole layers (n over k, truncated): a rough figure for the debugger.
        int64_t const share = k > 0 ? n / k : 1;
        // For k = 3 of n = 10 with 6 seconds elapsed, the share is 3, the estimated total 18 and
        // the remainder 12 seconds. Once k is more than half of n the share is 1 and the remainder
        // 0.
        g_progress.estimatedTotalSeconds = static_cast<float>(share) * g_progress.elapsedSeconds;
        g_progress.remainingSeconds = g_progress.estimatedTotalSeconds - g_progress.elapsedSeconds;
        wchar_t remaining[64];
        std::swprintf(remaining, sizeof remaining / sizeof remaining[0], L"%.1f",
                      static_cast<double>(g_progress.remainingSeconds));
        text += L" - estimated time remaining: " + std::wstring(remaining) + L" seconds";
        OutputDebugStringW(text.c_str());
    }
    // Taken last, so the time spent on the debugger output is not counted as part of the step.
    g_progress.stepStartTicks = ClockTicks();
    return text;
}

// The drive profiles go to the base engine and are also kept here, where the fill strategies get
// them. The unnamed profile list is accepted but not used.
PlanarSliceEngine::PlanarSliceEngine(PlanarSliceEngineParams& params, std::vector<Slice> const& partSlices,
                                     std::vector<ProfileList> const& containment,
                                     std::vector<ProfileList> const& driveProfiles, ProfileList const&,
                                     int operationId)
    : ToolpathEngine(params, containment, driveProfiles, operationId),
      SeamAvoidable(params, params.GetcBoundaryParams().BeadWidth(), false, false), m_partSlices(partSlices),
      m_fillDriveProfiles(driveProfiles), m_planarSliceParams(params)
{
}

PlanarSliceEngine::~PlanarSliceEngine() = default;

ToolpathStrategy PlanarSliceEngine::Strategy()
{
    return ToolpathStrategy::planarSlice;
}

bool PlanarSliceEngine::IsEmpty()
{
    // Emptiness and NumLayers speak of the slices, not of the layers made from them. Uniting
    // layers for stock shortens the slice list, so both answers can change once
    // MakeMaterialSurfaces has run.
    return m_partSlices.empty();
}

uint64_t PlanarSliceEngine::NumLayers() const
{
    return m_partSlices.size();
}

// Does nothing here. MakeMaterialSurfaces calls it for a region before the stock offset, so
// whatever it changes in the outline is offset as well.
void PlanarSliceEngine::ApplySurfaceModifications(ProfileList&) const {}

void PlanarSliceEngine::DeleteEmptyGeometry()
{
    // Runs from the last layer down, because an erase shifts the indexes above it and those have
    // been visited already. A null layer counts as empty.
    for (auto i = m_layerGeometries.size(); i-- > 0;)
    {
        if (!m_layerGeometries[i] || m_layerGeometries[i]->GetSeedGeometries().empty())
            m_layerGeometries.erase(m_layerGeometries.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool PlanarSliceEngine::MakeToolpathGeometry()
{
    if (DidUserCancel())
        return false;
    MakeMaterialSurfaces();

    LayerCarry carry = FirstCarry();
    ResetProgress();
    m_layerGeometries.clear();
    m_layerToolpaths.clear();

    int64_t const n = static_cast<int64_t>(m_slicedLayers.size());
    // Index of the last layer that gave geometry, -1 while there is none. The top layers are
    // copied from this one, so a later layer that gave nothing is not taken as their pattern.
    int64_t lastMade = -1;
    if (LayersStandAlone())
        lastMade = MakeLayersInParallel(carry);
    else
    {
        for (int64_t k = 1; k <= n; ++k)
        {
            if (DidUserCancel())
                break;
            ReportPlanarSliceProgress(L"Toolpath", k, n);
            if (MakeToolpathGeometryForLayer(m_slicedLayers[static_cast<std::size_t>(k - 1)], carry))
                lastMade = k - 1;
            EndProgressStep();
        }
    }
    if (DidUserCancel())
        return false;

    int const topLayers = m_planarSliceParams.GetNumTopLayers();
    if (lastMade >= 0 && topLayers >= 1)
    {
        // The copies pass through the same carry as the layers below them, so the fill angle and
        // the reversal keep alternating over the added layers instead of repeating those of the
        // last one.
        MakeTopLayerCopies(m_slicedLayers[static_cast<std::size_t>(lastMade)], topLayers,
                           m_planarSliceParams.LayerHeight(),
                           [&](SlicedLayer& copy) { MakeToolpathGeometryForLayer(copy, carry); });
    }
    return !m_layerGeometries.empty();
}

bool PlanarSliceEngine::MakeAndStreamToolpath(TpLayerConsumer& consumer, GeometryMade const& made)
{
    // Making and streaming at once needs an object that places the seams layer by layer. Without
    // one the base engine's way is taken, and nothing has been changed here by then.
    std::unique_ptr<LayerSeams> seams = MakeLayerSeams();
    if (!seams)
        return ToolpathEngine::MakeAndStreamToolpath(consumer, made);
    if (DidUserCancel())
    {
        // The callback hears of the failure before the return, so a caller waiting for the
        // geometry is not left without an answer.
        made(false);
        return false;
    }
    MakeMaterialSurfaces();
    ResetProgress();
    m_layerGeometries.clear();
    m_layerToolpaths.clear();
    StreamedLayerRun run(*this, *seams, made);
    return run.Run(consumer);
}

void PlanarSliceEngine::MakeMaterialSurfaces()
{
    // Rewrites m_partSlices, from which ClipLayers makes m_slicedLayers, so the two calls cannot
    // change places.
    UnionLayersForStock(GetNumberOfRaftLayers());
    ClipLayers();
    ResetProgress();

    BoundaryToolpathParams const& boundary = m_planarSliceParams.GetcBoundaryParams();
    double const filterTol = boundary.BeadWidth() * 0.01;
    double const o = m_planarSliceParams.OuterOffset();
    double const i = m_planarSliceParams.InnerOffset();
    // The depth of the boundary passes: 3 beads of width 6 that overlap by 1 give 3 * (6 - 1) =
    // 15. The switch adds it to the offset of the opposite side: with inner passes the outer
    // offset grows by 15, with outer passes the inner one. For the other settings both offsets
    // stay as given.
    double const d = boundary.NumBeads() * (boundary.BeadWidth() - boundary.OverlapDistance());
    double outer = o, inner = i;
    switch (boundary.InnerOuterBoundaryPasses())
    {
    case InnerOuterBoundaryType::inner:
        outer = o + d;
        break;
    case InnerOuterBoundaryType::outer:
        inner = i + d;
        break;
    default:
        break;
    }

    // Each layer on its own; the progress texts come in layer order as the layers are done.
    int64_t const n = static_cast<int64_t>(m_slicedLayers.size());
    if (n > 0 && !DidUserCancel())
        ReportPlanarSliceProgress(L"Geometry", 1, n);
    tivu::OrderedLayerRun run;
    // A layer's surfaces need nothing from its neighbours, so the plan is the same 0 for each
    // layer and the work ignores it.
    run.plan = [](std::size_t) -> uint64_t { return 0; };
    run.stop = [this] { return DidUserCancel(); };
    run.commit = [&](std::size_t k)
    {
        EndProgressStep();
        // k counts from 0 and the report from 1: when layer index 0 is done, the next text is for
        // layer 2. After the last layer no new step is started.
        if (static_cast<int64_t>(k) + 1 < n && !DidUserCancel())
            ReportPlanarSliceProgress(L"Geometry", static_cast<int64_t>(k) + 2, n);
    };
    run.work = [&](std::size_t k, uint64_t)
    {
        SlicedLayer& layer = m_slicedLayers[k];
        SortSurfaces(layer.m_regions);
        for (ProfileList& region : layer.m_regions)
        {
            if (region.Size() == 0 || region.GetAt(0)->Size() == 0)
                continue;
            region.FilterZeroLengthEntities(filterTol, true);
            ApplySurfaceModifications(region);
            AddStockOffset(region, outer, inner);
            // Filtered a second time because the offset can leave new entities shorter than the
            // tolerance, which is a hundredth of the bead width.
            region.FilterZeroLengthEntities(filterTol, true);
        }
        for (ProfileList& region : layer.m_regions)
        {
            // Backwards, since a removal moves the later profiles down by one; going forwards
            // would skip the profile after each one removed.
            for (int64_t p = region.Size() - 1; p >= 0; --p)
            {
                std::shared_ptr<Profile> const profile = region.GetAt(p);
                if (profile->Size() == 0 || profile->GetLength() < 1e-8)
                    region.Remove(profile);
            }
        }
    };
    tivu::RunLayersInOrder(m_slicedLayers.size(), run);
    // Counted before the layers without regions are erased, so it can be larger than the number of
    // layers that go on to the strategies.
    m_layersSliced = m_slicedLayers.size();
    // From the last layer down, so that an erase leaves the lower indexes alone and k still names
    // the same place in m_partSlices when the contours are read.
    for (auto k = m_slicedLayers.size(); k-- > 0;)
    {
        if (m_slicedLayers[k].m_regions.empty())
        {
            // A slice whose contours keep no region is a layer that takes no bead.
            BareSection bare;
            bare.height = m_slicedLayers[k].m_height;
            if (k < m_partSlices.size())
                for (auto const& contour : m_partSlices[k].m_profiles)
                    if (contour)
                    {
                        // With no region left to tell which contour lies inside which, each
                        // contour is measured as an outline by itself.
                        ProfileList alone;
                        alone.Add(contour);
                        NoteBareRegion(bare, alone);
                    }
            // A slice without contours counts too: the roads leave out those the slicing lost and told.
            bare.regions = bare.bare = std::max<std::size_t>(bare.bare, 1);
            m_bareSections.Note(bare);
            m_slicedLayers.erase(m_slicedLayers.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }
}

void PlanarSliceEngine::UnionLayersForStock(int raftLayers)
{
    std::size_t const rafts = raftLayers > 0 ? static_cast<std::size_t>(raftLayers) : 0u;
    if (m_planarSliceParams.unionForStock)
    {
        std::size_t const count = m_partSlices.size();
        std::vector<Slice> united = m_partSlices;
        // With 9 slices of which 2 are raft, pairs is (9 - 2) / 2 = 3 and k runs over 3, 5 and 7.
        // Each of these takes in the slice below and, where there is one, the slice above. The
        // loop further down keeps slices 0 and 1 as they are and then 3, 5 and 7, so 9 slices
        // become 5.
        std::size_t const pairs = count > rafts + 1 ? (count - rafts) / 2 : 0;
        tivu::ParallelForEach(pairs,
                              [&](std::size_t i)
                              {
                                  std::size_t const k = rafts + 1 + 2 * i;
                                  ProfileList contours = m_partSlices[k].m_profiles;
                                  contours = Union(contours, m_partSlices[k - 1].m_profiles);
                                  if (k + 1 < count)
                                      contours = Union(contours, m_partSlices[k + 1].m_profiles);
                                  united[k].m_profiles = contours;
                              });
        std::vector<Slice> kept;
        for (std::size_t k = 0; k < count; ++k)
        {
            if (k < rafts || (k - rafts) % 2 == 1)
                kept.push_back(std::move(united[k]));
        }
        m_partSlices = std::move(kept);
    }
    int const m = m_planarSliceParams.GetNumTopLayers();
    if (m_planarSliceParams.GetStockOnTopOption() != StockOnTopOption::addLayers && m >= 1)
    {
        // The unions go into a copy while the contours are read from the unchanged slices. Written
        // in place, a layer could take in a neighbour that had already grown, and the result would
        // depend on the order of the parallel work.
        std::vector<Slice> united = m_partSlices;
        std::size_t const count = m_partSlices.size() > rafts ? m_partSlices.size() - rafts : 0;
        tivu::ParallelForEach(count,
                              [&](std::size_t i)
                              {
                                  std::size_t const k = rafts + i;
                                  ProfileList contours = m_partSlices[k].m_profiles;
                                  // Each layer grows by the contours of the m layers beneath it:
                                  // with m = 2, layer 5 becomes the union of 5, 4 and 3. The
                                  // second condition stops at slice 0, so layer 1 takes in only
                                  // one slice.
                                  for (int j = 1; j <= m && static_cast<std::size_t>(j) <= k; ++j)
                                      contours = Union(
                                          contours, m_partSlices[k - static_cast<std::size_t>(j)].m_profiles);
                                  united[k].m_profiles = contours;
                              });
        m_partSlices = std::move(united);
    }
}

void PlanarSliceEngine::ClipLayers()
{
    ClipSlicesIntoLayers(m_partSlices, m_containment, m_slicedLayers);
}

void PlanarSliceEngine::SortSurfaces(std::vector<ProfileList>& regions) const
{
    SortRegionsByCentroid(regions, m_planarSliceParams.ChordTol());
}

PlanarSliceEngine::LayerCarry PlanarSliceEngine::FirstCarry()
{
    LayerCarry carry;
    carry.turn.fillAngle = m_planarSliceParams.GetcFillParams().Angle();
    // Points at the engine's own nodes without owning them, so a carry must not outlive the
    // engine.
    carry.thinWallEnds = &m_thinWallNodes;
    return carry;
}

PlanarSliceEngine::LayerCarry::Turn PlanarSliceEngine::NextTurn(LayerCarry::Turn turn) const
{
    // The angle is in degrees and is not wrapped: a start of 0 with a delta of 60 gives 0, 60,
    // 120, 180 and so on. The turn comes in by value, so the caller's own is left as it was.
    turn.fillAngle += m_planarSliceParams.GetcFillParams().DeltaAngle();
    if (m_planarSliceParams.ReverseToolpathOnEveryOtherLayer())
        turn.reverse = !turn.reverse;
    return turn;
}

bool PlanarSliceEngine::TurnMatters() const
{
    FillToolpathParams const& fill = m_planarSliceParams.GetcFillParams();
    // A changing angle counts only while fill is made; without fill, only the reversal can make
    // one layer's turn differ in effect from the next.
    return (fill.DoToolpath() && fill.DeltaAngle() != 0.0) ||
           m_planarSliceParams.ReverseToolpathOnEveryOtherLayer();
}

bool PlanarSliceEngine::MakeToolpathGeometryForLayer(SlicedLayer& layer, LayerCarry& carry)
{
    MadeLayer made = MakeLayerOn(layer, carry);
    // A layer without geometry is not kept, but its carry has already been handed back, so the
    // caller can go straight on to the next layer.
    if (!made.geometry)
        return false;
    KeepLayer(made);
    return true;
}

PlanarSliceEngine::MadeLayer PlanarSliceEngine::MakeLayerOn(SlicedLayer& layer, LayerCarry& carry)
{
    // The carry is moved into the layer and comes back as made.next, also when no geometry was
    // made. Until the assignment below, the caller's carry has been moved from and must not be
    // read.
    MadeLayer made = MakeLayer(layer, std::move(carry));
    carry = std::move(made.next);
    return made;
}

PlanarSliceEngine::MadeLayer PlanarSliceEngine::MakeLayer(SlicedLayer& layer, LayerCarry handed)
{
    auto geometry = std::make_shared<LayerGeometry>();
    // Plane, origin and height are set only where they differ from zero or identity by more than a
    // small tolerance. The origin is compared by its square, so 1e-10 stands for a length of 1e-5.
    if (!IsIdentity(layer.m_plane))
        geometry->SetSlicePlane(layer.m_plane);
    if (layer.m_origin.LengthSquared() >= 1e-10)
        geometry->SetSlicePlaneOrigin(layer.m_origin);
    if (std::fabs(layer.m_height) >= 1e-8)
        geometry->SetZHeight(layer.m_height, false);
    MadeLayer made;
    made.next = std::move(handed);
    LayerCarry& carry = made.next;

    // Sorted again because the stock offset and the filters applied since the first sort can move
    // the centroids that give the order.
    SortSurfaces(layer.m_regions);
    // The strategies read the turn the layer was handed and record into the rest as they go.
    LayerCarry::Turn turn = carry.turn;
    BareSection bare;
    bare.height = layer.m_height;
    bare.regions = layer.m_regions.size();
    for (ProfileList const& region : layer.m_regions)
    {
        auto const seed = std::make_shared<Surface2DSeedGeometry>(region, true);
        Seeds seeds{seed};
        ProfileList coverage;
        PlanarSliceSurfaceToolpaths toolpaths;
        // Before the boundary pass, the walls between the thin walls' own limit and where the boundary pass
        // begins are walked up to that width, in a region the limit leaves whole or in what it leaves of one:
        // such a wall would take no bead.
        seeds = MakeThinWallToolpaths(seeds, coverage, toolpaths, turn.reverse, *carry.thinWallEnds,
                                      BoundaryPassStartWidth());
        bool boundaryMade = false;
        seeds = MakeBoundaryToolpaths(seeds, coverage, toolpaths, carry.boundarySeams, boundaryMade,
                                      turn.reverse);
        // The boundary passes can leave narrow areas behind, and these are walked now with the
        // settings' limit alone. Where no boundary was made there are no such new areas, so the
        // first walk is enough.
        if (boundaryMade)
            seeds = MakeThinWallToolpaths(seeds, coverage, toolpaths, turn.reverse, *carry.thinWallEnds);
        seeds = MakeFillToolpaths(seeds, coverage, toolpaths, turn.fillAngle, carry.fillSeams, boundaryMade,
                                  turn.reverse);
        // The last step for the region, so the seeds it returns are not needed.
        MakeVoidToolpaths(seeds, coverage, toolpaths);
        made.toolpaths.m_toolpaths.push_back(std::move(toolpaths));
        // A region no strategy took leaves its first seed without one: what is left of it is never split.
        if (seed->GetToolpathStrategies().empty())
            NoteBareRegion(bare, region);
        // Added even when no strategy took anything, so the geometry has no seeds only when the
        // layer had no regions. Such a layer returns below before the turn moves on, and the next
        // layer gets the same fill angle and reversal.
        geometry->AddSeedGeometry(seed);
    }
    m_bareSections.Note(bare);
    if (geometry->GetSeedGeometries().empty())
        return made;
    made.geometry = std::move(geometry);
    carry.turn = NextTurn(turn);
    // Changes the settings themselves rather than the carry, so the boundary order of a layer
    // depends on how many layers were made before it.
    if (m_planarSliceParams.ReverseOrderEachLayer())
        m_planarSliceParams.ToggleReverseBoundaryOrder();
    return made;
}

void PlanarSliceEngine::KeepLayer(MadeLayer& made)
{
    // Both lists grow together, so one index names the same layer in each. The made layer is
    // emptied by this and cannot be kept twice.
    m_layerGeometries.push_back(std::move(made.geometry));
    m_layerToolpaths.push_back(std::move(made.toolpaths));
}

bool PlanarSliceEngine::LayersStandAlone() const
{
    PlanarSliceEngineParams const& p = m_planarSliceParams;
    // Spirals start from the seam points of earlier layers, and ReverseOrderEachLayer flips a
    // setting after each layer made; either one ties a layer to those before it. The turn does
    // not, because NextTurn can work it out without making the layer.
    return !p.GetcBoundarySpiralParams().DoToolpath() && !p.GetcFillSpiralParams().DoToolpath() &&
           !p.ReverseOrderEachLayer();
}

void PlanarSliceEngine::EndLayerProgressStep()
{
    EndProgressStep();
}

// The answer is used as lastMade in MakeToolpathGeometry: the index in m_slicedLayers of the last
// layer that gave geometry, negative when there is none.
int64_t PlanarSliceEngine::MakeLayersInParallel(LayerCarry& carry)
{
    SpeculativeLayerRun run(*this, carry);
    return run.Run();
}

PlanarSliceEngine::Seeds PlanarSliceEngine::MakeThinWallToolpaths(Seeds& seeds, ProfileList& coverage,
                                                                  PlanarSliceSurfaceToolpaths& toolpaths,
                                                                  bool& reverse)
{
    return MakeThinWallToolpaths(seeds, coverage, toolpaths, reverse, m_thinWallNodes);
}

// Walks the thin walls of each seed. A wallsUpTo above 0 raises the width up to which walls are
// taken; at 0 or less no second walk is made. The bead surfaces are appended to the coverage
// without a union, and a seed is reversed after its beads are laid, whether it took a wall or not.
PlanarSliceEngine::Seeds PlanarSliceEngine::MakeThinWallToolpaths(Seeds& seeds, ProfileList& coverage,
                                                                  PlanarSliceSurfaceToolpaths& toolpaths,
                                                                  bool& reverse, ThinWallNodes& nodes,
                                                                  double wallsUpTo)
{
    if (!m_planarSliceParams.GetcThinWallParams().DoToolpath())
        return seeds;
    Seeds next;
    for (auto const& seed : seeds)
    {
        std::shared_ptr<ThinWallToolpath> const thinWall = CreateThinWallToolpath(nodes);
        if (thinWall)
            thinWall->TakeWallsUpTo(wallsUpTo);
        bool const took = Take(seed, thinWall, toolpaths.m_thinWalls, coverage, CoverageRule::append);
        if (reverse)
            ReverseSeed(*seed);
        // A seed that took nothing goes on whole, since its strategy was already told of
        // wallsUpTo. Only a seed that took walls is split into its remaining areas for the second
        // walk.
        if (!took || !thinWall || wallsUpTo <= 0.0)
        {
            AddInPlace(next, seed, took);
            continue;
        }
        // Where the settings' limit took walls, the walls up to wallsUpTo it left are walked in what remains.
        for (auto const& area : seed->GetRemainingSurfaceAreas())
        {
            std::shared_ptr<ThinWallToolpath> const band = CreateThinWallToolpath(nodes);
            band->TakeWallsUpTo(wallsUpTo);
            band->TakeBandWallsOnly();
            // Asked before Take, because Take records a strategy even when it takes nothing; an
            // area without such walls then leaves no trace in the toolpaths.
            bool const bandTook = band->HasBandWalls(*area) &&
                                  Take(area, band, toolpaths.m_thinWalls, coverage, CoverageRule::append);
            if (bandTook && reverse)
                ReverseSeed(*area);
            AddInPlace(next, area, bandTook);
        }
    }
    return next;
}

PlanarSliceEngine::Seeds PlanarSliceEngine::MakeBoundaryToolpaths(
    Seeds& seeds, ProfileList& coverage, PlanarSliceSurfaceToolpaths& toolpaths,
    SpiralData::SeamAvoidanceLayerData& seamData, bool& boundaryMade, bool& reverse)
{
    if (!m_planarSliceParams.GetcBoundaryParams().DoToolpath())
        return seeds;
    bool const spirals = m_planarSliceParams.GetcBoundarySpiralParams().DoToolpath();
    NextSeeds next;
    for (auto const& seed : seeds)
    {
        std::shared_ptr<BoundaryToolpath> const boundary = CreateBoundaryToolpath();
        bool took = false;
        if (spirals)
        {
            std::shared_ptr<SpiralToolpath> const spiral = CreateBoundarySpiralToolpath(boundary, reverse);
            if (spiral)
            {
                // The spiral is told where earlier ones started and adds its own points below. The
                // carry brings these from layer to layer, so the layers have to be made in order
                // while spirals are on.
                spiral->SetPreviousStartPoints(seamData.m_pairs);
                spiral->SetPreviousOuterPoints(seamData.m_points);
            }
            took = Take(seed, spiral, toolpaths.m_boundarySpirals, coverage, CoverageRule::unite);
            if (spiral)
                seamData.AddLayer(spiral->GetCurrentStartPoints(), spiral->GetCurrentOuterPoints());
        }
        else
        {
            took = Take(seed, boundary, toolpaths.m_boundaries, coverage, CoverageRule::unite);
            // Ordinary passes are turned round after they are laid. A spiral was given the
            // reversal when it was created and must not be turned a second time.
            if (reverse)
                ReverseToolpathGeometry(*seed);
        }
        boundaryMade = took;
        if (reverse)
            seed->SetSeedFlag(true);
        next.Add(seed, took);
    }
    return next.Result();
}

PlanarSliceEngine::Seeds PlanarSliceEngine::MakeFillToolpaths(Seeds& seeds, ProfileList& coverage,
                                                              PlanarSliceSurfaceToolpaths& toolpaths,
                                                              double& fillAngle,
                                                              SpiralData::SeamAvoidanceLayerData& seamData,
                                                              bool boundaryMade, bool& reverse)
{
    bool const fill = m_planarSliceParams.GetcFillParams().DoToolpath();
    if (!fill)
        return seeds;
    // The bead paths of the region's boundary passes and boundary spirals in one union, against
    // which each seed is tested below. It stays empty when there are none, and then no seed is
    // turned away.
    ProfileList boundaryUnion;
    for (auto const& boundary : toolpaths.m_boundaries)
        AddBeadPaths(boundaryUnion, *boundary);
    for (auto const& spiral : toolpaths.m_boundarySpirals)
        AddBeadPaths(boundaryUnion, *spiral);

    NextSeeds next;
    bool const spirals = m_planarSliceParams.GetcFillSpiralParams().DoToolpath();
    // After the fill only the fill of a later seed and the void fill read the coverage.
    bool const voids = m_planarSliceParams.GetcVoidParams().DoToolpath();
    for (std::size_t i = 0; i < seeds.size(); ++i)
    {
        auto const& seed = seeds[i];
        // The union is skipped where nobody reads it: with three seeds and no void fill the first
        // two are united into the coverage and the third is not.
        CoverageRule const rule = voids || i + 1 < seeds.size() ? CoverageRule::unite : CoverageRule::none;
        // A seed that meets none of the boundary passes gets no fill, and it is not handed on to
        // the void fill either.
        if (!Touches(boundaryUnion, *seed))
            continue;
        if (spirals)
        {
            std::shared_ptr<SpiralToolpath> const spiral =
                CreateFillSpiralToolpath(CreateBoundaryToolpathFromFillParams(), boundaryMade, reverse);
            if (spiral)
            {
                spiral->SetPreviousStartPoints(seamData.m_pairs);
                spiral->SetPreviousOuterPoints(seamData.m_points);
            }
            bool const took = Take(seed, spiral, toolpaths.m_fillSpirals, coverage, rule);
            // Take answers false for a missing spiral, so took also proves the pointer. Unlike the
            // boundary spirals, a fill spiral that took nothing adds no points to the seam data.
            if (took)
            {
                seamData.AddLayer(spiral->GetCurrentStartPoints(), spiral->GetCurrentOuterPoints());
                if (reverse)
                    seed->SetSeedFlag(true);
            }
            if (voids)
                next.Add(seed, took);
        }
        else
        {
            bool const boundaryOn = boundaryMade && m_planarSliceParams.GetcBoundaryParams().DoToolpath();
            // The carry holds the angle in degrees and the strategy is given radians: 45 becomes
            // about 0.785. The coverage passed along already includes the earlier seeds' fill.
            std::shared_ptr<FillToolpath> const strategy =
                CreateFillToolpath(fillAngle * TivuNum::Pi / 180.0, seed->AsProfileList(), coverage,
                                   m_fillDriveProfiles, boundaryOn);
            bool const took = Take(seed, strategy, toolpaths.m_fills, coverage, rule);
            // The areas the fill leaves are the void fill's alone: reading them makes the fill's coverage.
            if (voids)
                next.Add(seed, took);
        }
    }
    // Without void fill nothing was added, so the result is empty, and MakeVoidToolpaths hands it
    // back without looking at it.
    return next.Result();
}

PlanarSliceEngine::Seeds PlanarSliceEngine::MakeVoidToolpaths(Seeds& seeds, ProfileList& coverage,
                                                              PlanarSliceSurfaceToolpaths& toolpaths)
{
    if (!m_planarSliceParams.GetcVoidParams().DoToolpath())
        return seeds;
    NextSeeds next;
    // Each void strategy is made from the coverage of the earlier steps. The rule none keeps it
    // unchanged in this loop, so a seed does not see the void beads of the seed before it.
    for (auto const& seed : seeds)
        next.Add(seed,
                 Take(seed, CreateVoidToolpath(coverage), toolpaths.m_voids, coverage, CoverageRule::none));
    return next.Result();
}

PlanarSliceEngine::LayerList PlanarSliceEngine::GenerateToolpathInstructions()
{
    m_tpLayers.clear();
    LayerList layers;
    TpLayerCollector collector(layers);
    // Uses up the layer geometries, so a second call needs a new MakeToolpathGeometry. The
    // stream's answer is not looked at: after a cancel the list holds what had reached the
    // collector.
    StreamToolpathInstructions(collector);
    m_tpLayers = std::move(layers);
    return m_tpLayers;
}

bool PlanarSliceEngine::StreamToolpathInstructions(TpLayerConsumer& consumer)
{
    // Seam avoidance works on the whole list of layers, so it has to finish before RunStream
    // starts to take the geometries out one by one.
    ApplySeamAvoidance(m_layerGeometries, ToolpathType::boundary);
    ApplySeamAvoidance(m_layerGeometries, ToolpathType::thinWall);
    // The seams are placed: no later step reads a layer's regions and strategies once its instructions are
    // made (they share the strategies' sections), so each layer's go then.
    m_layerToolpaths.clear();
    std::vector<StreamLayer> layers(m_layerGeometries.size());
    return RunStream(consumer, layers, {});
}

// Leads each layer through the steps, those marked false side by side and those marked true one
// layer at a time in order. A slot and a geometry with the same index belong together. A slot that
// is no longer live is passed over by later steps, and a held one waits for another pass. The
// answer is false when the run was stopped, and FinishStream is then not called.
bool PlanarSliceEngine::RunStream(TpLayerConsumer& consumer, std::vector<StreamLayer>& layers,
                                  std::vector<StreamStep> front, std::function<bool()> const& stop)
{
    std::size_t const count = layers.size();
    double const dz = GetLayerZOffset();
    InnerOuterBoundaryType const passes = m_planarSliceParams.GetcBoundaryParams().InnerOuterBoundaryPasses();
    ToolpathEngineParams const& p = ToolpathEngine::m_params;
    ToolpathLinker linker(Strategy(), p, p, p.InitialZHeight(), p.ClearanceHeight(), p.LayerHeight(),
                          GetLeadLagAngle(), GetSideTiltAngle(), false, false);
    Approachable::ApproachJoint joint;
    // The count and the flag below are written only in the ordered step, one layer at a time. The
    // flag is read later by the first layer alone, after its own write, so neither needs a lock.
    int32_t numbered = 0;
    bool firstDeposits = false;

    std::vector<StreamStep> steps = std::move(front);
    // The layer's instructions from its own strategies, and the steps of the toolpath engine that need that
    // layer alone.
    steps.push_back({false, [&](std::size_t k, StreamLayer& slot)
                     {
                         // Moved out of the list so that the reset below can free the geometry
                         // once its instructions exist, which keeps memory down on parts with many
                         // layers.
                         std::shared_ptr<LayerGeometry> geometry = std::move(m_layerGeometries[k]);
                         if (!geometry)
                         {
                             slot.live = false;
                             return;
                         }
                         // The stored call is cleared as it is taken out, so it runs once. It has
                         // to come before the instructions are made, which would otherwise miss
                         // its seams.
                         if (slot.seamsLeft)
                             std::exchange(slot.seamsLeft, nullptr)();
                         slot.toolpaths = {};
                         consumer.Making();
                         std::shared_ptr<TpLayer> layer = geometry->GetToolpathInstructions(m_operationId);
                         consumer.Made(*layer);
                         geometry.reset();
                         OrderToolpathsAccordingToUsersChoice(layer);
                         // Only the layer's height is lowered here. The sections follow by the
                         // same dz after the approaches have been made.
                         layer->zHeight -= dz;
                         ToggleToolOutput(*layer);
                         // A layer left without passes drops out before the numbering step, so the
                         // layer numbers stay free of gaps.
                         if (!RemoveBoundaryPassesNotChosen(*layer, passes))
                         {
                             slot.live = false;
                             return;
                         }
                         AddDwellTime(*layer);
                         if (linker.EachLayerRetracts())
                             linker.AddRetracts(*layer);
                         slot.layer = std::move(layer);
                     }});
    // In order: the number, the first layer's additions and where the approaches start.
    std::size_t const approachStep = steps.size() + 1;
    // At this point steps.size() is this step's own index, and approachStep names the one after
    // it: without front steps they are 1 and 2. The joint links a layer to the one before it,
    // which is why the step runs in order.
    steps.push_back(
        {true, [&](std::size_t, StreamLayer& slot)
         {
             TpLayer& layer = *slot.layer;
             bool const first = numbered == 0;
             layer.layerNumber = ++numbered;
             slot.index = static_cast<std::size_t>(numbered - 1);
             linker.JoinLayer(layer, first, joint, slot.approaches);
             if (first)
             {
                 firstDeposits = FirstSegmentDeposits(layer);
                 AddGlorinToolpathInfo(layer, ToolpathType::thinWall,
                                       m_planarSliceParams.GetThinWallParams());
                 AddGlorinToolpathInfo(layer, ToolpathType::boundary,
                                       m_planarSliceParams.GetBoundaryParams());
                 AddGlorinToolpathInfo(layer, ToolpathType::fill, m_planarSliceParams.GetFillParams());
                 AddGlorinToolpathInfo(layer, ToolpathType::voidFill, m_planarSliceParams.GetVoidParams());
             }
             // When the retracts are not made layer by layer, they need the complete list. The
             // layer stops here and resumes at the approaches after the retracts have been added.
             if (!linker.EachLayerRetracts())
                 Hold(slot, approachStep);
         }});
    steps.push_back({false, [&](std::size_t, StreamLayer& slot)
                     {
                         TpLayer& layer = *slot.layer;
                         linker.VisitApproachesWithin(layer, slot.approaches);
                         linker.MakeApproaches(slot.approaches);
                         // The swap frees the vector's storage, which a clear would keep until the
                         // slots themselves go.
                         std::vector<ToolpathLinker::PendingApproach>().swap(slot.approaches);
                         if (layer.layerNumber == 1 && firstDeposits)
                             PrependDummyStartMove(layer, DummyStartAbove);
                         SetPathPositions(layer);
                         MarkReversedSegments(layer);
                         LowerSections(layer, dz);
                     }});
    // The added steps see a layer with its approaches made and its sections lowered, and run
    // before the consumer gets it.
    AddStreamSteps(steps, count);
    // The hand-over: the consumer's own work on every processor, then the layers in order.
    steps.push_back(
        {false, [&](std::size_t, StreamLayer& slot) { consumer.Prepare(slot.index, slot.layer); }});
    steps.push_back(
        {true, [&](std::size_t, StreamLayer& slot) { consumer.Take(slot.index, std::move(slot.layer)); }});

    bool whole = true;
    // One pass of the pipeline for each time layers are held. from is the first layer of the pass,
    // so the pipeline's index i stands for layer from + i.
    for (std::size_t from = 0; from < count;)
    {
        tivu::LayerPipeline pipeline;
        pipeline.stop = [&] { return DidUserCancel() || consumer.Failed() || (stop && stop()); };
        // Limits how far the work may run ahead of the ordered steps: 2 layers for each of 8
        // threads make a window of 16.
        pipeline.window = consumer.LayersAheadEachProcessor() * tivu::ThreadCount();
        for (std::size_t s = 0; s < steps.size(); ++s)
        {
            pipeline.steps.push_back({steps[s].inOrder, [&, s](std::size_t i)
                                      {
                                          // On a later pass the steps below resumeAt are skipped,
                                          // since the layer went through them before it was held.
                                          StreamLayer& slot = layers[from + i];
                                          if (slot.live && !slot.held && s >= slot.resumeAt)
                                              steps[s].run(from + i, slot);
                                      }});
        }
        // Fewer layers finished than were asked for means that the stop condition ended the run.
        if (tivu::RunLayerPipeline(count - from, pipeline) < count - from)
        {
            whole = false;
            break;
        }
        std::size_t held = from;
        while (held < count && !(layers[held].live && layers[held].held))
            ++held;
        if (held == count)
            break;
        // Under the rule "off" every layer waited at the approaches for the last one to be known.
        if (!linker.EachLayerRetracts() && from == 0)
        {
            LayerList kept;
            for (std::size_t k = held; k < count; ++k)
                if (layers[k].live)
                    kept.push_back(layers[k].layer);
            linker.AddRetracts(kept);
        }
        // Called while the layers are still marked as held, so the call can tell which ones
        // waited. The marks are cleared right after it.
        ReleaseHeldLayers(layers, held);
        for (std::size_t k = held; k < count; ++k)
            layers[k].held = false;
        from = held;
    }
    // Cleared on a stopped run too, so no half-used list of geometries is left behind.
    m_layerGeometries.clear();
    if (!whole || DidUserCancel() || (stop && stop()))
        return false;
    FinishStream();
    return true;
}

void PlanarSliceEngine::AddStreamSteps(std::vector<StreamStep>&, std::size_t) {}

PlanarSliceEngine::LayerSeams::~LayerSeams() = default;

std::unique_ptr<PlanarSliceEngine::LayerSeams> PlanarSliceEngine::MakeLayerSeams()
{
    return nullptr;
}

std::size_t PlanarSliceEngine::LayersBelowCount()
{
    return 0;
}

std::vector<PlanarSliceEngine::MadeLayer> PlanarSliceEngine::MakeLayersBelow(LayerGeometry const&)
{
    return {};
}

void PlanarSliceEngine::RegionOutlineExtents(VectorEnt& lo, VectorEnt& hi) const
{
    double const big = std::numeric_limits<double>::max();
    // The box starts inside out, so the first point sets both corners. When no outline is found it
    // stays so, and a caller can tell by lo being greater than hi.
    lo = VectorEnt(big, big, big);
    hi = VectorEnt(-big, -big, -big);
    VectorEnt const down(0.0, 0.0, -GetLayerZOffset());
    auto const add = [&](VectorEnt const& point, VectorEnt::Matrix3 const& plane)
    {
        // The shift is applied before the slice plane's transform, so the point is lowered along
        // the layer's own z axis, also on a tilted plane.
        VectorEnt const p = (point + down).Transform(plane);
        lo = VectorEnt(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = VectorEnt(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    };
    for (std::size_t k = 0; k < m_layerGeometries.size(); ++k)
    {
        if (auto const& geometry = m_layerGeometries[k])
        {
            for (auto const& seed : geometry->GetSeedGeometries())
                if (auto const* surface = dynamic_cast<Surface2DSeedGeometry const*>(seed.get()))
                    for (auto const& entity : surface->GetOriginalSurface().m_outerProfile.Entities())
                        add(entity->StartPt(), geometry->GetSlicePlane());
        }
        else if (k < m_layersToCome.size() && m_layersToCome[k].first)
        {
            // A layer whose geometry is not there is measured from its sliced regions, raised by
            // the height stored beside it, so the extents can cover layers still to be made.
            SlicedLayer const& layer = *m_layersToCome[k].first;
            VectorEnt const up(0.0, 0.0, m_layersToCome[k].second);
            for (ProfileList const& region : layer.m_regions)
                if (region.Size() > 0 && region.GetAt(0))
                    for (auto const& entity : region.GetAt(0)->Entities())
                        add(entity->StartPt() + up, layer.m_plane);
        }
    }
}

void PlanarSliceEngine::ReleaseHeldLayers(std::vector<StreamLayer>&, std::size_t) {}

void PlanarSliceEngine::FinishStream() {}

void PlanarSliceEngine::Hold(StreamLayer& layer, std::size_t step)
{
    // The rest of the current pass skips the layer at once, and step is the first one it runs
    // after its release.
    layer.held = true;
    layer.resumeAt = step;
}

void PlanarSliceEngine::MarkReversedSegments(TpLayer& layer)
{
    for (auto const& section : layer.Sections())
    {
        // Only sets flags: segments in a section that is not reversed keep whatever they had.
        if (section && section->reversed)
        {
            for (auto const& segment : section->Segments())
            {
                if (segment)
                    segment->reversed = true;
            }
        }
    }
}

void PlanarSliceEngine::OrderToolpathsAccordingToUsersChoice(std::shared_ptr<TpLayer> layer)
{
    // With fewer than two entries there is nothing to reorder, and any setting but fillFirst keeps
    // the order in which the strategies were laid.
    if (!layer || layer->Size() < 2 ||
        m_planarSliceParams.BoundaryFillOrder() != BoundaryFillOrderType::fillFirst)
        return;
    MoveFillsBeforeBoundaries(*layer);
}
