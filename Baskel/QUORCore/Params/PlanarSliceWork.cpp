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

std::wstring PlanarSliceWorkRefusal(FacetSource const& facets, QUORPlanarSliceEngineParams const& params)
{
    std::wstring const unit = params.Metric() ? L" mm" : L" in";
    SlicingEstimate const estimate =
        EstimatePlanarSlicing(facets, params.BuildPlane(), params.Origin(), params.LayerHeight());
    if (!estimate.WithinLimits())
        return L"too much work: " + estimate.Refusal(unit) + L" (scale the model or raise the layer height)";
    double const bead = std::min(params.GetcBoundaryParams().BeadWidth(), params.GetcFillParams().BeadWidth());
    double const across = estimate.width / bead;
    if (!(across > PlanarSliceMaxBeadsAcross))
        return {};
    std::wostringstream text;
    text << L"too much work: a model " << estimate.width << unit << L" wide with beads " << bead << unit
         << L" wide lays ";
    if (across < 1e15)
        text << std::fixed << std::setprecision(0);
    text << across << L" beads side by side; at most " << std::fixed << std::setprecision(0)
         << PlanarSliceMaxBeadsAcross << L" are laid";
    return text.str();
}
