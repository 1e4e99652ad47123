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

// The slicing of the facets at the set's layer height and then the beads across them.
std::wstring SlicedWorkRefusal(FacetSource const& facets, ToolpathEngineParams const& params, double bead)
{
    SlicingEstimate const estimate =
        EstimatePlanarSlicing(facets, params.BuildPlane(), params.Origin(), params.LayerHeight());
    if (!estimate.WithinLimits())
        return L"too much work: " + estimate.Refusal(Unit(params.Metric())) +
               L" (scale the model or raise the layer height)";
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

std::wstring PlanarSliceWorkRefusal(FacetSource const& facets, QUORPlanarSliceEngineParams const& params)
{
    double const bead =
        std::min(params.GetcBoundaryParams().BeadWidth(), params.GetcFillParams().BeadWidth());
    return SlicedWorkRefusal(facets, params, bead);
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
    return SlicedWorkRefusal(facets, params, params.GetcOutlineParams().BeadWidth());
}
