/*
 * Raises the travel speed of lead-out feed moves by exchanging their settings for faster ones,
 * with both public entries ending in the private overload that does the work on one layer.
 */
#include "Baskel/QUORCore/Features/QUORLeadOutSuperFast.h"

#include "Baskel/QUORCore/Features/QUORSpeedSupport.h"

using namespace quorspeed;

QUORLeadOutSuperFast::~QUORLeadOutSuperFast() = default;

void QUORLeadOutSuperFast::SetLeadOutSpeed(std::vector<std::shared_ptr<TpLayer>>& layers) const
{
    WithOneManager(layers, [this](TpLayer& layer, ControllerParamsManager& manager)
                   { SetLeadOutSpeed(layer, manager); });
}

void QUORLeadOutSuperFast::SetLeadOutSpeed(TpLayer& layer) const
{
    WithOneManager(layer,
                   [this](TpLayer& one, ControllerParamsManager& manager) { SetLeadOutSpeed(one, manager); });
}

void QUORLeadOutSuperFast::SetLeadOutSpeed(TpLayer& layer, ControllerParamsManager& manager) const
{
    ForEachSegment(layer,
                   [&](TpSegment& segment)
                   {
                       for (auto const& move : segment.leadOuts)
                       {
                           // Moves not made at feed keep their settings.
                           if (!move || !move->isFeedMove)
                               continue;
                           // A null replacement leaves the move as it was. Otherwise both pointers
                           // take the same object, so the general and the feed settings agree.
                           if (auto const replacement = Replacement(manager, *move, leadOutSpeed, true))
                               move->controllerParams = move->feedControllerParams = replacement;
                       }
                   });
}
