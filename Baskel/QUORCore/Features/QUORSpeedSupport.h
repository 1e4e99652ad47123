#pragma once
// Shared by the move-speed mix-ins: the walk over all segments and the per-pass replacement of settings.
#include "Baskel/Toolpath/LayerSegments.h"
#include "Baskel/Toolpath/TpLayer.h"

#include <memory>
#include <vector>

namespace quorspeed
{
// The replacement settings of a move: one copy per original settings object and pass.
inline std::shared_ptr<ControllerParams> Replacement(ControllerParamsManager& manager, TpMovement& move,
                                                     double speed, bool registerBoth)
{
    if (!move.controllerParams)
        return nullptr;
    auto found = manager.FindNewParams(move.controllerParams.get());
    if (!found)
    {
        found = move.controllerParams->Clone();
        found->SetTravelSpeed(speed);
        manager.AddNewParam(move.controllerParams.get(), found);
        // Feed settings not yet copied are a copy no other move holds: nothing can look them up.
        if (registerBoth && move.feedControllerParams.IsCopied() && move.feedControllerParams)
            manager.AddNewParam(move.feedControllerParams.get(), found);
    }
    return found;
}

// The step on the layers with one manager of replacements, so that moves that shared settings before share
// one copy after; on one layer alone, a manager of its own.
template <typename Step>
inline void WithOneManager(std::vector<std::shared_ptr<TpLayer>>& layers, Step const& step)
{
    ControllerParamsManager manager;
    for (auto const& layer : layers)
        if (layer)
            step(*layer, manager);
}

template <typename Step> inline void WithOneManager(TpLayer& layer, Step const& step)
{
    ControllerParamsManager manager;
    step(layer, manager);
}

using tpwalk::ForEachSegment;
} // namespace quorspeed
