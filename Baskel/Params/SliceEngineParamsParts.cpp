/*
 * Reads from strategy settings what a slicing engine needs: bead width, travel speed and the beads
 * of the passes in use.
 */
#include "Baskel/Params/SliceEngineParamsParts.h"

#include "Baskel/Params/ControllerParams.h"
#include "Baskel/Strategies/ToolpathParams.h"

namespace sliceengineparts
{
void ExtractToolInformation(ToolpathParams const& passes, ToolpathEngineParams::ToolInfo& info)
{
    info.beadWidth = passes.BeadWidth();
    info.travelSpeed = passes.Controller().TravelSpeed();
}

std::vector<BeadParams const*> SwitchedOnBeads(ToolpathParams const& boundary, ToolpathParams const& fill)
{
    // The pointers refer to the settings' own beads, so boundary and fill must outlive the list.
    std::vector<BeadParams const*> beads;
    if (boundary.DoToolpath())
        beads.push_back(&boundary.Bead());
    if (fill.DoToolpath())
        beads.push_back(&fill.Bead());
    return beads;
}
} // namespace sliceengineparts
