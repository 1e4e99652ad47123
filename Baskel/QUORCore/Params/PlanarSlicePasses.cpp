/*
 * Gathers the passes of a planar-slice set in one array, so that a bead setting can be changed on
 * all of them in one loop.
 */
#include "Baskel/QUORCore/Params/PlanarSlicePasses.h"

#include <algorithm>

std::array<ToolpathParams*, 6> PlanarSlicePasses(QUORPlanarSliceEngineParams& params)
{
    // The pointers refer into params and are valid only while it lives.
    return {&params.GetBoundaryParams(), &params.GetBoundarySpiralParams(), &params.GetThinWallParams(),
            &params.GetFillParams(),     &params.GetFillSpiralParams(),     &params.GetVoidParams()};
}

void MatchBeadHeightsToLayer(QUORPlanarSliceEngineParams& params)
{
    double const layerHeight = params.LayerHeight();
    // Written as a negation so that NaN is turned away too.
    if (!(layerHeight > 0.0))
        return;
    for (ToolpathParams* pass : PlanarSlicePasses(params))
        pass->Bead().height = layerHeight;
}

void SetEveryBeadWidth(QUORPlanarSliceEngineParams& params, double width)
{
    for (ToolpathParams* pass : PlanarSlicePasses(params))
    {
        pass->Bead().width = width;
        // With width 2, a minimum of 3 drops to 2 while a minimum of 1 stays.
        pass->Bead().minWidth = std::min(pass->Bead().minWidth, width);
        pass->SetMinimumPassLength(std::min(pass->MinimumPassLength(), width));
    }
}
