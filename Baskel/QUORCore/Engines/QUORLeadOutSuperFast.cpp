#include "Baskel/QUORCore/Engines/QUORLeadOutSuperFast.h"

#include "Baskel/QUORCore/Engines/QUORSpeedSupport.h"

using namespace quorspeed;

QUORLeadOutSuperFast::~QUORLeadOutSuperFast() = default;

void QUORLeadOutSuperFast::SetLeadOutSpeed(std::vector<std::shared_ptr<TpLayer>>& layers) const
{
    ControllerParamsManager manager;
    ForEachSegment(layers,
                   [&](TpSegment& segment)
                   {
                       for (auto const& move : segment.leadOuts)
                       {
                           if (!move || !move->isFeedMove)
                               continue;
                           if (auto const replacement = Replacement(manager, *move, leadOutSpeed, true))
                               move->controllerParams = move->feedControllerParams = replacement;
                       }
                   });
}
