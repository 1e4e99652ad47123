/*
 * Turns cylindrical slices, where y is an arc length and z a radius, into bead toolpaths.
 * MakeToolpathGeometry clips and cleans the slices, builds the layers in order and adds outward
 * copies of the last productive one. On each surface thin walls come first, then boundaries, then
 * fill, each step working on the seeds the one before returned. Fill angle, reversal and seam
 * records pass by reference from layer to layer, so the layers cannot be made out of order.
 * GenerateToolpathInstructions needs that geometry: it applies seam avoidance, has the base class
 * build instructions and then shifts moves inward by half a layer height.
 */
#include "Baskel/Engines/RadialSliceEngine.h"

#include "Baskel/Engines/FillFirstOrdering.h"
#include "Baskel/Engines/SeedSteps.h"
#include "Baskel/Engines/ToolpathLinker.h"
#include "Baskel/Strategies/BoundaryToolpath.h"
#include "Baskel/Strategies/BoundaryToolpathParams.h"
#include "Baskel/Strategies/Fill/FillToolpath.h"
#include "Baskel/Strategies/Fill/FillToolpathParams.h"
#include "Baskel/Strategies/LayerGeometry.h"
#include "Baskel/Strategies/SeedGeometry.h"
#include "Baskel/Strategies/SpiralToolpath.h"
#include "Baskel/Strategies/SpiralToolpathParams.h"
#include "Baskel/Strategies/ThinWall/ThinWallToolpath.h"
#include "Baskel/Strategies/ThinWall/ThinWallToolpathParams.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "platform/win/DebugOutput.h"

#include <algorithm>
#include <cmath>
#include <string>

using seedsteps::AddInPlace;
using seedsteps::NextSeeds;
using seedsteps::ReverseSeed;
using seedsteps::ReverseToolpathGeometry;
using seedsteps::UniteCoverage;

namespace
{
void ReportLayer(int64_t k, int64_t n)
{
    std::wstring const text =
        L"\n Calculating tool path for layer " + std::to_wstring(k) + L" of " + std::to_wstring(n);
    OutputDebugStringW(text.c_str());
}

// A point moved to radius z + d at the same angle. A point on the axis keeps its arc length.
VectorEnt AtRadius(VectorEnt const& p, double d)
{
    double const z = p.z + d;
    // y divided by z is the angle, so scaling y with the radius keeps it: y 10 at radius 50 is 0.2
    // radians, and moved out by 5 it becomes y 11 at radius 55. The test for zero keeps the
    // division defined.
    return VectorEnt(p.x, p.z != 0.0 ? p.y / p.z * z : p.y, z);
}

// Visits the moves in the order of the path, from approach to retract, and skips null entries. The
// retract is a single pointer and not a list, so it is handled on its own at the end.
template <typename Visit> void ForEachMove(TpSegment& segment, Visit&& visit)
{
    for (TpMovementList* list :
         {&segment.approachMoves, &segment.leadIns, &segment.contourMoves, &segment.leadOuts})
    {
        for (auto const& move : *list)
        {
            if (move)
                visit(*move);
        }
    }
    if (segment.retractMove)
        visit(*segment.retractMove);
}
} // namespace

RadialSliceEngine::RadialSliceEngine(RadialSliceEngineParams& params, std::vector<Slice> const& slices,
                                     std::vector<ProfileList> const& clipLists, int operationId)
    : ToolpathEngine(params, clipLists, operationId),
      SeamAvoidable(params, params.GetBoundaryParams().BeadWidth(), true, false), m_radialSlices(slices),
      m_radialParams(params)
{
}

RadialSliceEngine::~RadialSliceEngine() = default;

ToolpathStrategy RadialSliceEngine::Strategy()
{
    return ToolpathStrategy::radialSlice;
}

bool RadialSliceEngine::IsEmpty()
{
    return m_radialSlices.empty();
}

bool RadialSliceEngine::IsRadialOperation()
{
    return true;
}

// Counts the slices handed in, which can be more than the layers left once MakeMaterialSurfaces
// has dropped the empty ones.
uint64_t RadialSliceEngine::NumLayers() const
{
    return m_radialSlices.size();
}

// Answers false on a cancel, even if some layers are already stored, and also when no layer stored
// geometry. Angle, reversal and seam records are locals here, so each call starts them afresh.
bool RadialSliceEngine::MakeToolpathGeometry()
{
    if (DidUserCancel())
        return false;
    MakeMaterialSurfaces();

    // Kept in degrees, and converted to radians where MakeFillToolpaths hands it to the strategy.
    double fillAngle = m_radialParams.GetcFillParams().Angle();
    SpiralData::SeamAvoidanceLayerData boundarySeams;
    SpiralData::SeamAvoidanceLayerData fillSeams;
    bool reverse = false;
    m_layerGeometries.clear();

    int64_t const n = static_cast<int64_t>(m_slicedLayers.size());
    // Remembered apart from the loop counter because the top copies need the last layer that
    // stored geometry, which need not be the last one sliced.
    int64_t lastMade = -1;
    for (int64_t k = 1; k <= n && !DidUserCancel(); ++k)
    {
        ReportLayer(k, n);
        if (MakeToolpathGeometryForLayer(m_slicedLayers[static_cast<std::size_t>(k - 1)], boundarySeams,
                                         fillSeams, fillAngle, reverse))
            lastMade = k - 1;
    }
    if (DidUserCancel())
        return false;

    int const topLayers = m_radialParams.GetNumTopLayers();
    if (lastMade >= 0 && topLayers >= 1)
    {
        // Further cylinders carrying the contours of the last productive layer, moved out from a deep copy.
        SlicedLayer const& last = m_slicedLayers[static_cast<std::size_t>(lastMade)];
        for (int i = 1; i <= topLayers; ++i)
        {
            // Each copy is taken from the unmoved layer and shifted by its full distance, so
            // rounding does not build up from copy to copy. With a layer height of 3 the shifts
            // are 3, 6 and 9.
            SlicedLayer copy = last.Clone();
            double const d = i * m_radialParams.LayerHeight();
            if (std::fabs(d) >= 2e-5)
            {
                for (ProfileList& surface : copy.m_regions)
                {
                    for (auto const& profile : surface)
                    {
                        for (auto const& entity : profile->Entities())
                        {
                            VectorEnt const s = AtRadius(entity->StartPt(), d);
                            VectorEnt const e = AtRadius(entity->EndPt(), d);
                            entity->SetStartPt(s);
                            entity->SetEndPt(e);
                        }
                    }
                }
                // The height has to follow the contours, since MakeToolpathGeometryForLayer takes
                // the layer's Z height from it.
                copy.m_height += d;
            }
            // The copies share the running state of the sliced layers, so the fill angle and the
            // reversal go on alternating across the change from sliced layers to copies.
            MakeToolpathGeometryForLayer(copy, boundarySeams, fillSeams, fillAngle, reverse);
        }
    }
    return !DidUserCancel() && !m_layerGeometries.empty();
}

// Prepares m_slicedLayers in an order that matters: offsetting and filtering can leave profiles
// empty or very short, so these are removed afterwards, and layers without regions are dropped
// last. A cancel leaves the remaining layers unprepared, so the caller has to test for it before
// using them.
void RadialSliceEngine::MakeMaterialSurfaces()
{
    ClipLayers();
    double const filterTol = m_radialParams.GetThinWallParams().FilteringTol();
    int64_t const n = static_cast<int64_t>(m_slicedLayers.size());
    for (int64_t k = 1; k <= n && !DidUserCancel(); ++k)
    {
        ReportLayer(k, n);
        SlicedLayer& layer = m_slicedLayers[static_cast<std::size_t>(k - 1)];
        SortSurfaces(layer.m_regions);
        for (ProfileList& surface : layer.m_regions)
        {
            // A surface without profiles, or whose first profile has no entities, gets no stock
            // offset and no filtering.
            if (surface.Size() == 0 || surface.GetAt(0)->Size() == 0)
                continue;
            AddStockOffset(surface, m_radialParams.GetOuterOffset(), m_radialParams.GetInnerOffset());
            surface.FilterZeroLengthEntities(filterTol, true);
        }
        for (ProfileList& surface : layer.m_regions)
        {
            // Walks from the back so that a removal does not shift the profiles still to be
            // visited.
            for (int64_t p = surface.Size() - 1; p >= 0; --p)
            {
                std::shared_ptr<Profile> const profile = surface.GetAt(p);
                if (profile->Size() == 0 || profile->GetLength() < 1e-8)
                    surface.Remove(profile);
            }
        }
    }
    // Erasing from the back keeps the indices still to be tested valid. The test is on regions
    // alone: a layer whose surfaces lost their profiles still has regions and stays. The decrement
    // inside the condition lets the unsigned index stop after 0.
    for (auto k = m_slicedLayers.size(); k-- > 0;)
    {
        if (m_slicedLayers[k].m_regions.empty())
            m_slicedLayers.erase(m_slicedLayers.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

void RadialSliceEngine::ClipLayers()
{
    m_slicedLayers.clear();
    // All slots exist from the start, so layer i belongs to slice i. A cancel leaves the later
    // slots without regions, and the clean-up in MakeMaterialSurfaces removes such layers.
    m_slicedLayers.resize(m_radialSlices.size());
    for (std::size_t i = 0; i < m_radialSlices.size(); ++i)
    {
        if (DidUserCancel())
            return;
        Slice const& slice = m_radialSlices[i];
        SlicedLayer& layer = m_slicedLayers[i];
        for (Surface& surface : GetSurfacesFromProfiles(slice.m_profiles, true))
        {
            // Clipping one surface can yield several regions or none, so the number of regions
            // need not match the number of surfaces.
            for (Surface const& clipped : ClipGeometry(surface, m_containment, true))
                layer.m_regions.push_back(clipped.AsProfileList());
        }
        layer.m_plane = slice.m_plane;
        layer.m_origin = slice.m_origin;
        layer.m_height = slice.m_z;
    }
}

void RadialSliceEngine::SortSurfaces(std::vector<ProfileList>& surfaces) const
{
    SortRegionsByCentroid(surfaces, m_radialParams.ChordTol());
}

// Builds one layer and answers whether it was stored. The fill angle and the reversal move on only
// after a stored layer: with a start of 0 and a step of 90, stored layers get 0, 90 and 180,
// whatever unproductive layers lie between them.
bool RadialSliceEngine::MakeToolpathGeometryForLayer(SlicedLayer& layer,
                                                     SpiralData::SeamAvoidanceLayerData& boundarySeams,
                                                     SpiralData::SeamAvoidanceLayerData& fillSeams,
                                                     double& fillAngle, bool& reverse)
{
    LayerGeometry geometry;
    if (!(layer.m_plane == VectorEnt::Matrix3::Identity()))
        geometry.SetSlicePlane(layer.m_plane);
    geometry.SetSlicePlaneOrigin(layer.m_origin);
    geometry.SetZHeight(layer.m_height, false);
    double const beadWidth = m_radialParams.GetcBoundaryParams().BeadWidth();
    for (ProfileList const& surface : layer.m_regions)
    {
        auto const seed = std::make_shared<Surface2DSeedGeometry>(surface, true);
        Seeds seeds{seed};
        // Coverage and toolpaths start empty for each surface, so a fill sees what the earlier
        // steps covered on its own surface and nothing of its neighbours.
        ProfileList coverage;
        RadialSliceSurfaceToolpaths toolpaths;
        seeds = MakeThinWallToolpaths(seeds, coverage, toolpaths, reverse);
        // Stays false when the boundary step is switched off, as that step then returns before
        // setting it.
        bool boundaryTaken = false;
        seeds = MakeBoundaryToolpaths(seeds, coverage, toolpaths, boundarySeams, boundaryTaken, reverse);
        MakeFillToolpaths(seeds, coverage, toolpaths, fillAngle, fillSeams, boundaryTaken, reverse);
        geometry.AddSeedGeometry(seed);
        // Splitting comes after all three steps, so boundaries, coverage and fill are worked out
        // on the unsplit lines.
        SplitBoundaryLines(toolpaths, beadWidth);
    }
    if (geometry.GetSeedGeometries().empty())
        return false;
    m_layerGeometries.push_back(std::make_shared<LayerGeometry>(geometry));
    fillAngle += m_radialParams.GetcFillParams().DeltaAngle();
    if (m_radialParams.reverseToolpathOnEveryOtherLayer)
        reverse = !reverse;
    // This alternation is held in m_radialParams and not in an argument, so unlike the fill angle
    // it does not start afresh with the next MakeToolpathGeometry call.
    if (m_radialParams.reverseOrderEachLayer)
        m_radialParams.ToggleReverseBoundaryOrder();
    return true;
}

RadialSliceEngine::Seeds RadialSliceEngine::MakeThinWallToolpaths(Seeds& seeds, ProfileList& coverage,
                                                                  RadialSliceSurfaceToolpaths& toolpaths,
                                                                  bool& reverse)
{
    if (!m_radialParams.GetcThinWallParams().DoToolpath())
        return seeds;
    // The seeds keep their order: a taken seed is replaced by its remaining areas.
    Seeds next;
    for (auto const& seed : seeds)
    {
        std::shared_ptr<ThinWallToolpath> const thinWall = CreateThinWallToolpath(m_thinWallNodes);
        bool took = false;
        if (thinWall)
        {
            toolpaths.thinWalls.push_back(thinWall);
            // The strategy has to be added before the coverage is read and the seed reversed, as
            // both work on what it made. A seed that did not take it still adds its coverage and
            // goes on with took false.
            took = seed->AddToolpathStrategy(thinWall);
        }
        coverage.Append(seed->GetMaterialCoverage());
        if (reverse)
            ReverseSeed(*seed);
        AddInPlace(next, seed, took);
    }
    return next;
}

RadialSliceEngine::Seeds RadialSliceEngine::MakeBoundaryToolpaths(
    Seeds& seeds, ProfileList& coverage, RadialSliceSurfaceToolpaths& toolpaths,
    SpiralData::SeamAvoidanceLayerData& boundarySeams, bool& boundaryTaken, bool& reverse)
{
    if (!m_radialParams.GetcBoundaryParams().DoToolpath())
        return seeds;
    bool const spirals = m_radialParams.GetcBoundarySpiralParams().DoToolpath();
    NextSeeds next;
    for (auto const& seed : seeds)
    {
        std::shared_ptr<BoundaryToolpath> const boundary = CreateBoundaryToolpath();
        if (!spirals)
        {
            // Stays false if no strategy could be created. The seed is then still passed to
            // NextSeeds, so its area is not lost to the fill step.
            bool took = false;
            if (boundary)
            {
                toolpaths.boundaries.push_back(boundary);
                took = seed->AddToolpathStrategy(boundary);
            }
            boundaryTaken = took;
            if (reverse)
                ReverseToolpathGeometry(*seed);
            UniteCoverage(*seed, coverage);
            next.Add(seed, took);
            continue;
        }
        // The spiral fills the whole surface: nothing goes on to the fill step.
        std::shared_ptr<SpiralToolpath> const spiral = CreateBoundarySpiralToolpath(boundary, reverse);
        if (!spiral)
        {
            boundaryTaken = false;
            continue;
        }
        toolpaths.boundarySpirals.push_back(spiral);
        // The earlier start and outer points must be set before the seed takes the spiral, and the
        // current ones read after it. Since AddLayer runs inside the loop, a second seed of the
        // same layer also gets the records left by the first.
        spiral->SetPreviousStartPoints(boundarySeams.m_pairs);
        spiral->SetPreviousOuterPoints(boundarySeams.m_points);
        boundaryTaken = seed->AddToolpathStrategy(spiral);
        boundarySeams.AddLayer(spiral->GetCurrentStartPoints(), spiral->GetCurrentOuterPoints());
    }
    return next.Result();
}

// Chooses one of three ways: spirals when both fill and fill spirals are on, the seeds handed back
// unchanged when fill is off, and otherwise ordinary fill at the layer's angle. The spiral switch
// alone has no effect without fill.
RadialSliceEngine::Seeds RadialSliceEngine::MakeFillToolpaths(Seeds& seeds, ProfileList& coverage,
                                                              RadialSliceSurfaceToolpaths& toolpaths,
                                                              double& fillAngle,
                                                              SpiralData::SeamAvoidanceLayerData& fillSeams,
                                                              bool boundaryTaken, bool& reverse)
{
    bool const fill = m_radialParams.GetcFillParams().DoToolpath();
    NextSeeds next;
    if (fill && m_radialParams.GetcFillSpiralParams().DoToolpath())
    {
        for (auto const& seed : seeds)
        {
            std::shared_ptr<SpiralToolpath> const spiral =
                CreateFillSpiralToolpath(CreateBoundaryToolpathFromFillParams(), boundaryTaken, reverse);
            bool took = false;
            if (spiral)
            {
                toolpaths.fillSpirals.push_back(spiral);
                spiral->SetPreviousStartPoints(fillSeams.m_pairs);
                spiral->SetPreviousOuterPoints(fillSeams.m_points);
                took = seed->AddToolpathStrategy(spiral);
            }
            UniteCoverage(*seed, coverage);
            // Only a spiral that was taken leaves its points for the next one. The test also
            // guards the calls below, because took stays false when no spiral was created.
            if (took)
                fillSeams.AddLayer(spiral->GetCurrentStartPoints(), spiral->GetCurrentOuterPoints());
            next.Add(seed, took);
        }
        return next.Result();
    }
    if (!fill)
        return seeds;
    for (auto const& seed : seeds)
    {
        bool const afterBoundary = m_radialParams.GetcBoundaryParams().DoToolpath() && boundaryTaken;
        // The fill is built against the coverage united so far, including that of earlier seeds in
        // this loop, so coverage has to be updated after each seed. An angle of 45 degrees is
        // passed as about 0.785.
        std::shared_ptr<FillToolpath> const strategy = CreateFillToolpath(
            fillAngle * TivuNum::Pi / 180.0, seed->AsProfileList(), coverage, afterBoundary);
        bool took = false;
        if (strategy)
        {
            toolpaths.fills.push_back(strategy);
            took = seed->AddToolpathStrategy(strategy);
        }
        UniteCoverage(*seed, coverage);
        next.Add(seed, took);
    }
    return next.Result();
}

// Cuts long boundary entities of type 1 into equal pieces no shorter than the bead width w,
// changing the bead paths in place. A width near zero is turned away first, as it would call for a
// huge number of pieces.
void RadialSliceEngine::SplitBoundaryLines(RadialSliceSurfaceToolpaths const& toolpaths, double w)
{
    if (w < 1e-5)
        return;
    for (auto const& boundary : toolpaths.boundaries)
    {
        std::shared_ptr<ProfileList> const paths = boundary->GetBeadPaths();
        if (!paths)
            continue;
        for (auto const& profile : *paths)
        {
            for (int64_t i = 0; i < profile->Size();)
            {
                std::shared_ptr<ProfileEnt> const line = profile->GetAt(i);
                VectorEnt const start = line->StartPt();
                VectorEnt const d = line->EndPt() - start;
                double const length = d.Length();
                int64_t n = 0;
                if (line->Type() == 1 && length >= w / 2 && length >= w)
                {
                    // Rounding down keeps the pieces at least w long. For w 4 and a length of 10
                    // there are 2 pieces of 5; a length of 3.9 is left whole, and one of 4 gives a
                    // single piece, so nothing is inserted.
                    n = static_cast<int64_t>(std::floor(length / w));
                    VectorEnt const step = d * (1.0 / static_cast<double>(n));
                    if (step.Length() >= 1e-5)
                    {
                        // The entity itself becomes the first piece. It must be shortened before
                        // the loop, because the next piece starts at its end: a line from 0 to 10
                        // becomes 0 to 5, and its clone runs from 5 to 10.
                        line->SetEndPt(start + step);
                        for (int64_t k = 1; k < n; ++k)
                        {
                            std::shared_ptr<ProfileEnt> piece = line->Clone();
                            VectorEnt const from = profile->GetAt(i + k - 1)->EndPt();
                            piece->SetStartPt(from);
                            piece->SetEndPt(from + step);
                            profile->Insert(std::min(i + k, profile->Size()), piece);
                        }
                    }
                    else
                        n = 0;
                }
                // Steps over all the pieces just made so that they are not examined again, and
                // over one entity when nothing was split.
                i += n > 0 ? n : 1;
            }
        }
    }
}

ToolpathEngine::LayerList RadialSliceEngine::GenerateToolpathInstructions()
{
    ApplySeamAvoidance(m_layerGeometries, ToolpathType::boundary);
    ApplySeamAvoidance(m_layerGeometries, ToolpathType::thinWall);
    // Drops layers without toolpaths from the front only; an empty layer further on stays. This
    // comes before the base class call, so instructions are built from what is left.
    while (!m_layerGeometries.empty() && m_layerGeometries.front()->GetToolpathGeometry().empty())
        m_layerGeometries.erase(m_layerGeometries.begin());
    ToolpathEngine::GenerateToolpathInstructions();

    // Negative, so AtRadius moves towards the axis: with a layer height of 2 a point at radius 50
    // goes to 49, and its y shrinks by 49/50 to keep the angle.
    double const s = -0.5 * m_radialParams.LayerHeight();
    int32_t number = 1;
    for (auto const& layer : m_tpLayers)
    {
        if (DidUserCancel())
            break;
        for (auto const& section : layer->Sections())
        {
            if (!section)
                continue;
            for (auto const& segment : section->Segments())
            {
                if (!segment)
                    continue;
                ForEachMove(*segment,
                            [s](TpMovement& move)
                            {
                                ProfileEnt& geometry = move.Geometry();
                                // Entities of other types keep their position, since moving just
                                // two end points is enough for type 1 alone here.
                                if (geometry.Type() != 1)
                                    return;
                                VectorEnt const a = AtRadius(geometry.StartPt(), s);
                                VectorEnt const b = AtRadius(geometry.EndPt(), s);
                                geometry.SetStartPt(a);
                                geometry.SetEndPt(b);
                            });
            }
        }
        // Numbers count from 1 in the order of m_tpLayers, not by radius. After a cancel the
        // remaining layers are neither shifted nor numbered.
        layer->layerNumber = number++;
    }
    AddGlorinToolpathInfo(ToolpathType::thinWall, m_radialParams.GetThinWallParams());
    AddGlorinToolpathInfo(ToolpathType::boundary, m_radialParams.GetBoundaryParams());
    AddGlorinToolpathInfo(ToolpathType::fill, m_radialParams.GetFillParams());
    return m_tpLayers;
}

void RadialSliceEngine::GenerateLayerTpInstructions()
{
    std::size_t const n = m_layerGeometries.size();
    bool const inward = m_radialParams.DoIDDeposition();
    for (std::size_t k = 0; k < n; ++k)
    {
        if (DidUserCancel())
            break;
        // Inward deposition takes the geometries from the back: of four, 3, 2, 1 and 0. The top
        // copies are stored last, so they then come first.
        auto const& geometry = m_layerGeometries[inward ? n - 1 - k : k];
        std::shared_ptr<TpLayer> layer = geometry->GetToolpathInstructions(m_operationId);
        OrderToolpathsAccordingToUsersChoice(layer);
        m_tpLayers.push_back(std::move(layer));
    }
}

void RadialSliceEngine::OrderToolpathsAccordingToUsersChoice(std::shared_ptr<TpLayer> layer)
{
    // Acts for fill first alone; with any other choice, or fewer than two entries to swap, the
    // layer keeps the order it was generated in.
    if (!layer || layer->Size() < 2 || m_radialParams.BoundaryFillOrder() != BoundaryFillOrderType::fillFirst)
        return;
    MoveFillsBeforeBoundaries(*layer);
}

void RadialSliceEngine::RemoveUnusedToolpaths()
{
    RemoveBoundaryPassesNotChosen(m_tpLayers, m_radialParams.GetcBoundaryParams().InnerOuterBoundaryPasses());
}

void RadialSliceEngine::LinkToolpaths()
{
    // Reads the same DoIDDeposition flag as GenerateLayerTpInstructions, so the links are made for
    // the direction in which the layers were ordered.
    ToolpathLinker linker(Strategy(), m_radialParams, m_radialParams, m_radialParams.InitialZHeight(),
                          m_radialParams.ClearanceHeight(), m_radialParams.LayerHeight(), GetLeadLagAngle(),
                          GetSideTiltAngle(), m_radialParams.DoIDDeposition(), false);
    linker.AddRetracts(m_tpLayers);
    linker.AddApproaches(m_tpLayers);
}

void RadialSliceEngine::AddDummyStartPt()
{
    // One unit along x, whatever the tool's direction.
    PrependDummyStartMove([](VectorEnt const& start, VectorEnt const&)
                          { return VectorEnt(start.x + 1.0, start.y, start.z); });
}
