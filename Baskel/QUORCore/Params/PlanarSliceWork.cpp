#include "Baskel/QUORCore/Params/PlanarSliceWork.h"

#include "Slicer/SlicingLimits.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

std::wstring PlanarSliceParamsRefusal(QUORPlanarSliceEngineParams const& params)
{
    struct Check
    {
        double value;
        wchar_t const* name;
        wchar_t const* attribute;
    };
    Check const checks[] = {
        {params.LayerHeight(), L"layer height", L"ToolpathEngineParams layerHeight"},
        {params.ChordTol(), L"chord tolerance", L"ToolpathEngineParams chordTol"},
        {params.SurfaceTolerance(), L"surface tolerance", L"SlicerParams surfaceTolerance"},
        {params.GetcBoundaryParams().BeadWidth(), L"boundary bead width",
         L"QUORBoundaryToolpathParams BeadParams width"},
        {params.GetcFillParams().BeadWidth(), L"fill bead width", L"QUORFillToolpathParams BeadParams width"},
    };
    for (Check const& check : checks)
    {
        if (!(std::isfinite(check.value) && check.value > 0.0))
        {
            std::wostringstream text;
            text << L"bad parameters: the " << check.name << L" (" << check.attribute
                 << L") must be a positive number, not " << check.value;
            return text.str();
        }
    }
    return {};
}

std::wstring PlanarSliceWorkRefusal(std::vector<STLFacet> const& facets, QUORPlanarSliceEngineParams const& params)
{
    return PlanarSliceWorkRefusal(FacetListSource(facets), params);
}

namespace
{
std::wstring Unit(bool metric)
{
    return metric ? L" mm" : L" in";
}

// The layers a set lays beside those it slices or stacks: extra top layers and raft layers. Each is a layer
// of its own, made before any is written.
struct AddedLayers
{
    double top = 0.0;
    double raft = 0.0;
};

AddedLayers AddedLayersOf(int topLayers, QUORRaftableParams const& raft)
{
    AddedLayers added;
    added.top = std::max(0, topLayers);
    if (raft.GetDoRafts())
        added.raft = double(std::max(0, raft.GetNumUncompressedRaftLayers())) +
                     double(std::max(0, raft.GetNumCompressedRaftLayers()));
    return added;
}

// Why the layers made with the added ones are more than a slicing may make: "too much work: 31 layers with
// 1000000000 top layers and 0 raft layers make 1000000031 layers; at most 100000 layers are laid (lower the
// number of top or raft layers)". Empty within the limit.
std::wstring AddedLayersRefusal(double layers, AddedLayers const& added)
{
    double const all = layers + added.top + added.raft;
    if (!(all > slicinglimits::maxLayers) || (added.top == 0.0 && added.raft == 0.0))
        return {};
    std::wostringstream text;
    text << std::fixed << std::setprecision(0) << L"too much work: " << layers << L" layers with " << added.top
         << L" top layers and " << added.raft << L" raft layers make " << all << L" layers; at most "
         << slicinglimits::maxLayers << L" layers are laid (lower the number of top or raft layers)";
    return text.str();
}

// The slicing of the facets at the set's layer height, the layers added to it and then the beads across
// them.
std::wstring SlicedWorkRefusal(FacetSource const& facets, ToolpathEngineParams const& params, double bead,
                               AddedLayers const& added)
{
    SlicingEstimate const estimate =
        EstimatePlanarSlicing(facets, params.BuildPlane(), params.Origin(), params.LayerHeight());
    if (!estimate.WithinLimits())
        return L"too much work: " + estimate.Refusal(Unit(params.Metric())) +
               L" (scale the model or raise the layer height)";
    if (std::wstring refusal = AddedLayersRefusal(estimate.layers, added); !refusal.empty())
        return refusal;
    return BeadsAcrossRefusal(estimate.width, bead, params.Metric());
}
} // namespace

std::wstring BeadsAcrossRefusal(double width, double bead, bool metric)
{
    double const across = width / bead;
    if (!(across > PlanarSliceMaxBeadsAcross))
        return {};
    std::wstring const unit = Unit(metric);
    std::wostringstream text;
    text << L"too much work: a model " << width << unit << L" wide with beads " << bead << unit
         << L" wide lays ";
    if (across < 1e15)
        text << std::fixed << std::setprecision(0);
    text << across << L" beads side by side; at most " << std::fixed << std::setprecision(0)
         << PlanarSliceMaxBeadsAcross << L" are laid";
    return text.str();
}

namespace
{
// The polygon clipping keeps coordinates as integers of 2^-32 units up to 2^62: about 1.07e9 units from the
// origin. A quarter of that is left to the lengths the engine offsets, stitches and extends the layers by
// (an offset's outline reaches past its distance), the rest to the part, which the slicing's limits keep far
// smaller.
constexpr double PolygonClippingLengthReach = 0.25 * 4611686018427387903.0 / 4294967296.0;

// Why a length of the set takes the layers' outlines past what the polygon clipping holds: "too much work:
// the outer offset (PlanarSliceEngineParams outerOffset) of 1e+38 mm reaches past the 5.36871e+08 mm the
// polygon clipping holds". Empty within it.
std::wstring ClippingReachRefusal(QUORPlanarSliceEngineParams const& params)
{
    struct Length
    {
        double value;
        bool used;
        wchar_t const* name;
    };
    ThinWallToolpathParams const& thinWall = params.GetcThinWallParams();
    Length const lengths[] = {
        {params.OuterOffset(), true, L"the outer offset (PlanarSliceEngineParams outerOffset)"},
        {params.InnerOffset(), true, L"the inner offset (PlanarSliceEngineParams innerOffset)"},
        {thinWall.MaxStitchDistance(), thinWall.DoToolpath(),
         L"the thin wall's stitching gap (ThinWallToolpathParams maxGapStitchDist)"},
        {thinWall.ExtensionDist(), thinWall.DoToolpath(), L"the thin wall's extension (ThinWallToolpathParams extension)"},
    };
    for (Length const& length : lengths)
    {
        if (length.used && !(std::fabs(length.value) <= PolygonClippingLengthReach))
        {
            std::wostringstream text;
            text << L"too much work: " << length.name << L" of " << length.value << Unit(params.Metric())
                 << L" reaches past the " << PolygonClippingLengthReach << Unit(params.Metric())
                 << L" the polygon clipping holds";
            return text.str();
        }
    }
    return {};
}
} // namespace

std::wstring PlanarSliceWorkRefusal(FacetSource const& facets, QUORPlanarSliceEngineParams const& params)
{
    if (std::wstring refusal = ClippingReachRefusal(params); !refusal.empty())
        return refusal;
    double const bead =
        std::min(params.GetcBoundaryParams().BeadWidth(), params.GetcFillParams().BeadWidth());
    std::wstring refusal = SlicedWorkRefusal(facets, params, bead, AddedLayersOf(params.GetNumTopLayers(), params));
    if (!refusal.empty() || !(params.OuterOffset() > 0.0))
        return refusal;
    // The outer offset widens every layer by itself on each side: beads are laid across the widened part.
    SlicingEstimate const estimate =
        EstimatePlanarSlicing(facets, params.BuildPlane(), params.Origin(), params.LayerHeight());
    refusal = BeadsAcrossRefusal(estimate.width + 2.0 * params.OuterOffset(), bead, params.Metric());
    if (!refusal.empty())
    {
        std::wostringstream text;
        text << L" (the part " << estimate.width << Unit(params.Metric()) << L" wide and its outer offset "
             << params.OuterOffset() << Unit(params.Metric()) << L" on each side)";
        refusal += text.str();
    }
    return refusal;
}

std::wstring OutlineWorkRefusal(double chainsExtent, QUOROutlineEngineParams const& params)
{
    // The outline stacks its chains the set's number of layers high: a count beyond the slicer's is refused
    // as a slicing of that many layers would be.
    SlicingEstimate layers;
    layers.layerHeight = params.LayerHeight();
    layers.layers = params.NumberOfLayers();
    layers.extent = layers.layers * layers.layerHeight;
    if (!layers.WithinLimits())
        return L"too much work: " + layers.Refusal(Unit(params.Metric())) + L" (lower the number of layers)";
    if (std::wstring refusal = AddedLayersRefusal(std::max(0.0, layers.layers), AddedLayersOf(params.GetNumTopLayers(), params));
        !refusal.empty())
        return refusal;
    // Each pass is a bead beside the chain's others.
    int const passes = params.GetcOutlineParams().NumPasses();
    if (passes > PlanarSliceMaxBeadsAcross)
        return L"too much work: " + std::to_wstring(passes) + L" passes along each chain lay as many beads side "
               L"by side; at most " + std::to_wstring(static_cast<int>(PlanarSliceMaxBeadsAcross)) + L" are laid";
    return BeadsAcrossRefusal(chainsExtent, params.GetcOutlineParams().BeadWidth(), params.Metric());
}

std::wstring SurfaceOutlineWorkRefusal(FacetSource const& facets,
                                       QUORSurfaceOutlineEngineParams const& params)
{
    return SlicedWorkRefusal(facets, params, params.GetcOutlineParams().BeadWidth(),
                             AddedLayersOf(params.GetNumTopLayers(), params));
}
