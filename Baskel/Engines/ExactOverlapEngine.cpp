/*
 * Turns the part's slices into exact-overlap toolpaths and then into instructions.
 * MakeToolpathGeometry clips the slices into layers, makes one seed and toolpath per region
 * through the derived engine's factory, and adds the top copies. GenerateToolpathInstructions runs
 * afterwards on the layer geometries left by that call: it moves the seams, lets the base build
 * the instructions and then adjusts them. Direction, order and bead side are passed by reference
 * from layer to layer, so the order in which layers are made decides their alternation.
 */
#include "Baskel/Engines/ExactOverlapEngine.h"

#include "Baskel/Strategies/ExactOverlapToolpathParams.h"
#include "Baskel/Strategies/LayerGeometry.h"
#include "Baskel/Strategies/SeedGeometry.h"
#include "Baskel/Strategies/Toolpath.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "Tivu/PointList.h"

#include <cmath>
#include <limits>

namespace
{
bool IsClosedPath(Profile const& path)
{
    double const gap = path.MaxGap(true);
    // A gap of 1e-5 still counts as closed, with 1e-8 of leeway for rounding: 1.0005e-5 is closed,
    // 1.002e-5 is open.
    return gap < 1e-5 || std::fabs(gap - 1e-5) < 1e-8;
}

double NearestSeam(VectorEnt const& p, std::vector<PointList> const& window)
{
    // Without a recorded seam the result stays at the largest double, so every position counts as
    // far enough away.
    double nearest = std::numeric_limits<double>::max();
    for (PointList const& seams : window)
    {
        for (VectorEnt const& seam : seams.Points())
            nearest = std::min(nearest, p.Distance(seam));
    }
    return nearest;
}
} // namespace

// The parameters are kept by reference, so they must outlive the engine and later changes to them
// are seen here. The part slices are copied.
ExactOverlapEngine::ExactOverlapEngine(ExactOverlapEngineParams& params, std::vector<Slice> const& partSlices,
                                       std::vector<ProfileList> const& containment,
                                       std::vector<ProfileList> const& driveProfiles,
                                       std::vector<Slice> const& driveSlices, int operationId)
    : ToolpathEngine(params, containment, driveProfiles, driveSlices, operationId),
      SeamAvoidable(params, params.GetcExactOverlapParams().BeadWidth(), false, false),
      m_partSlices(partSlices), m_exactOverlapParams(params)
{
}

ExactOverlapEngine::~ExactOverlapEngine() = default;

ToolpathStrategy ExactOverlapEngine::Strategy()
{
    return ToolpathStrategy::exactOverlap;
}

bool ExactOverlapEngine::IsEmpty()
{
    return false;
}

uint64_t ExactOverlapEngine::NumLayers() const
{
    return 0;
}

void ExactOverlapEngine::DeleteEmptyGeometry()
{
    // Runs from the back so that an erase shifts only entries already checked. The test comes
    // before the decrement, which lets the unsigned index stop at 0 without wrapping.
    for (auto i = m_layerGeometries.size(); i-- > 0;)
    {
        if (!m_layerGeometries[i] || m_layerGeometries[i]->GetSeedGeometries().empty())
            m_layerGeometries.erase(m_layerGeometries.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void ExactOverlapEngine::ClipLayers()
{
    ClipSlicesIntoLayers(m_partSlices, m_containment, m_slicedLayers);
}

void ExactOverlapEngine::SortSurfaces(std::vector<ProfileList>& regions) const
{
    SortRegionsByCentroid(regions, m_exactOverlapParams.ChordTol());
}

bool ExactOverlapEngine::MakeToolpathGeometry()
{
    if (DidUserCancel())
        return false;
    // A chain drive takes its course from the drive profiles, so without one there is nothing to
    // make.
    if (m_exactOverlapParams.driveGeometryType == DriveGeoType::chain && m_driveProfiles.empty())
        return false;
    ClipLayers();
    m_layerGeometries.clear();

    // These are the states before the first layer, and each layer flips them before use. With all
    // three options on, layers 0, 1 and 2 run forward, reversed, forward, with the beads right,
    // left, right.
    bool reverseDirection = m_exactOverlapParams.reverseAlternatingLayerDir;
    bool reverseOrder = m_exactOverlapParams.reverseOrderEachLayer;
    BeadOffsetDirection side = m_exactOverlapParams.offsetBeadsAlternatingLayer ? BeadOffsetDirection::left
                                                                                : BeadOffsetDirection::none;
    uint64_t counter = 0;
    int64_t lastMade = -1;
    for (SlicedLayer& layer : m_slicedLayers)
    {
        if (DidUserCancel())
            break;
        // The layer function takes the index by reference, so it gets a copy and the loop's
        // counter stays its own.
        uint64_t index = counter;
        if (MakeToolpathGeometryForLayer(layer, index, reverseDirection, reverseOrder, side))
            lastMade = static_cast<int64_t>(counter);
        ++counter;
    }
    if (DidUserCancel())
        return false;

    // The copies repeat the last layer that took a toolpath, not merely the last slice, which may
    // have been empty. They keep that layer's index, while the captured direction, order and side
    // go on alternating from where the loop left them.
    int const topLayers = m_exactOverlapParams.GetNumTopLayers();
    if (topLayers >= 1 && lastMade >= 0)
    {
        MakeTopLayerCopies(m_slicedLayers[static_cast<std::size_t>(lastMade)], topLayers,
                           m_exactOverlapParams.LayerHeight(),
                           [&](SlicedLayer& copy)
                           {
                               uint64_t index = static_cast<uint64_t>(lastMade);
                               MakeToolpathGeometryForLayer(copy, index, reverseDirection, reverseOrder, side);
                           });
    }
    DeleteEmptyGeometry();
    return !m_layerGeometries.empty();
}

bool ExactOverlapEngine::MakeToolpathGeometryForLayer(SlicedLayer& layer, uint64_t& index,
                                                      bool& reverseDirection, bool& reverseOrder,
                                                      BeadOffsetDirection& side)
{
    // The flips come before it is known whether the layer takes a toolpath, so a layer that ends
    // up empty still uses its turn and the alternation follows the sliced layers.
    if (m_exactOverlapParams.reverseAlternatingLayerDir)
        reverseDirection = !reverseDirection;
    if (m_exactOverlapParams.reverseOrderEachLayer)
        reverseOrder = !reverseOrder;
    if (m_exactOverlapParams.offsetBeadsAlternatingLayer)
        side = side == BeadOffsetDirection::left ? BeadOffsetDirection::right : BeadOffsetDirection::left;

    LayerGeometry geometry;
    geometry.SetSlicePlane(layer.m_plane);
    // An origin shorter than 1e-5, or a height below 1e-8, is taken as not given and leaves the
    // geometry's own value in place.
    if (layer.m_origin.LengthSquared() >= 1e-10)
        geometry.SetSlicePlaneOrigin(layer.m_origin);
    if (std::fabs(layer.m_height) >= 1e-8)
        geometry.SetZHeight(layer.m_height, false);

    SortSurfaces(layer.m_regions);
    double const halfBead = m_exactOverlapParams.GetcExactOverlapParams().BeadWidth() * 0.5;
    for (ProfileList const& region : layer.m_regions)
    {
        if (region.Size() == 0 || region.GetAt(0)->Size() == 0)
            continue;
        ProfileList offset = region;
        // Half a bead is taken off both offsets because the path is the bead's centre: offsets of
        // 0 with a bead 6 wide pass -3 for both.
        AddStockOffset(offset, m_exactOverlapParams.outerOffset - halfBead,
                       m_exactOverlapParams.innerOffset - halfBead);
        ExactOverlapSeedGeometry seed(offset);
        std::shared_ptr<Toolpath> const toolpath =
            CreateExactOverlapToolpath(seed.GetSeedPaths(), m_driveProfiles, m_slices, reverseDirection,
                                       reverseOrder, side, index, m_exactOverlapParams.driveGeometryType);
        // A region without a toolpath, or whose toolpath the seed refuses, adds no seed; a layer
        // in which this happens to every region is not stored.
        if (toolpath && seed.AddToolpathStrategy(toolpath))
            geometry.AddSeedGeometry(std::make_shared<ExactOverlapSeedGeometry>(seed));
    }
    if (geometry.GetSeedGeometries().empty())
        return false;
    m_layerGeometries.push_back(std::make_shared<LayerGeometry>(geometry));
    return true;
}

void ExactOverlapEngine::ExactOverlapSeamAvoidance()
{
    if (m_layerGeometries.empty() ||
        m_layerGeometries.front()->GetToolpathGeometry(ToolpathType::exactOverlap).empty())
        return;
    double const d = m_exactOverlapParams.SeamAvoidanceOffset();
    double const h = m_exactOverlapParams.LayerHeight();
    std::vector<PointList> window;
    for (auto const& layer : m_layerGeometries)
    {
        auto const paths = layer->GetToolpathGeometry(ToolpathType::exactOverlap);
        window.emplace_back();
        double const n = static_cast<double>(window.size());
        // The window holds this layer's seams last and those of lower layers before them. With d =
        // 5 and h = 2, d / h is 2.5, so the third layer's list pushes out the first and two
        // remain. The size test keeps the current list from being removed, and a layer height that
        // is not positive leaves only that one.
        if (window.size() > 1 && (!(h > 0.0) || n > d / h))
            window.erase(window.begin());
        for (auto const& list : paths)
        {
            if (!list || list->Size() == 0)
                continue;
            std::shared_ptr<Profile> const path = list->GetAt(0);
            if (!path || path->Size() < 2 || !IsClosedPath(*path))
                continue;
            // The first closed path has nothing to keep away from, so it keeps its start and
            // becomes the reference. Searching would accept the first trial and shift it by one
            // step for nothing.
            if (window.size() == 1 && window.back().Points().empty())
            {
                window.back().Add(path->StartPt());
                continue;
            }
            double const length = path->GetLength();
            // Whole steps only: a path 2.55 long gets 25 trials, and one shorter than a step gets
            // none and keeps its start.
            auto const steps = static_cast<int64_t>(length / SeamStep);
            std::shared_ptr<Profile> const trial = path->Clone();
            bool placed = false;
            VectorEnt best;
            double bestDistance = 0.0;
            for (int64_t k = 0; k < steps && !DidUserCancel(); ++k)
            {
                trial->MoveStartAlongDirection(SeamStep);
                VectorEnt const s = trial->StartPt();
                double const m = NearestSeam(s, window);
                // The first position far enough away wins. Failing that, the farthest one tried is
                // used: with d = 5 and distances of 3, 4.8 and 4.2, the seam goes to the 4.8
                // position.
                if (m >= d)
                {
                    path->SetStartPoint(s);
                    placed = true;
                    break;
                }
                if (m > bestDistance)
                {
                    best = s;
                    bestDistance = m;
                }
            }
            // Without a tried position off the recorded seams the path keeps its own start.
            if (!placed && bestDistance > 0.0)
                path->SetStartPoint(best);
            // Recorded at once, so later paths of the same layer keep away from this seam too.
            window.back().Add(path->StartPt());
        }
    }
}

ExactOverlapEngine::LayerList ExactOverlapEngine::GenerateToolpathInstructions()
{
    // The seams must be moved before the base call, which builds the instructions from these
    // paths.
    if (std::fabs(m_exactOverlapParams.SeamAvoidanceOffset()) >= 1e-5)
        ExactOverlapSeamAvoidance();
    ToolpathEngine::GenerateToolpathInstructions();
    for (auto const& layer : m_tpLayers)
    {
        for (auto const& section : layer->Sections())
        {
            // Hands a section's reversed mark down to its segments; segments of other sections
            // keep the mark they have.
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
    LowerSectionsAndNumberLayers(0.5 * m_exactOverlapParams.LayerHeight());
    AddGlorinToolpathInfo(ToolpathType::exactOverlap, m_exactOverlapParams.GetExactOverlapParams());
    return m_tpLayers;
}
