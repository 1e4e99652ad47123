/*
 * Walks the approach moves of each segment and gives those that come down, yet end above the
 * contour's start, the descent speed as feed moves. Both public overloads end in the private one
 * and differ only in how far the replacement manager reaches: over the whole list or over a single
 * layer. Settings are cloned before the speed is changed, so other moves that hold the originals
 * keep theirs.
 */
#include "Baskel/QUORCore/Features/QUORZApproachSpeedable.h"

#include "Baskel/QUORCore/Features/QUORSpeedSupport.h"

#include <cmath>

using namespace quorspeed;

QUORZApproachSpeedable::~QUORZApproachSpeedable() = default;

void QUORZApproachSpeedable::SetZDescentSpeed(std::vector<std::shared_ptr<TpLayer>>& layers) const
{
    WithOneManager(layers, [this](TpLayer& layer, ControllerParamsManager& manager)
                   { SetZDescentSpeed(layer, manager); });
}

void QUORZApproachSpeedable::SetZDescentSpeed(TpLayer& layer) const
{
    WithOneManager(layer, [this](TpLayer& one, ControllerParamsManager& manager)
                   { SetZDescentSpeed(one, manager); });
}

void QUORZApproachSpeedable::SetZDescentSpeed(TpLayer& layer, ControllerParamsManager& manager) const
{
    ForEachSegment(layer,
                   [&](TpSegment& segment)
                   {
                       // The first contour move supplies the reference height, so a segment
                       // without one is left alone.
                       if (segment.approachMoves.empty() || segment.contourMoves.empty() ||
                           !segment.contourMoves.front())
                           return;
                       double const z0 = segment.contourMoves.front()->Geometry().StartPt().z;
                       for (auto const& move : segment.approachMoves)
                       {
                           auto* const line = dynamic_cast<TpLinearMove*>(move.get());
                           if (!line)
                               continue;
                           double const zs = line->geometry.StartPt().z;
                           double const ze = line->geometry.EndPt().z;
                           // With a contour start at z 5, a move from 20 to 8 qualifies; the next
                           // from 8 to 5 does not, as it ends at the start height.
                           bool const descends = ze - zs < 0.0 && std::fabs(ze - zs) >= 1e-5;
                           bool const aboveStart = ze > z0 && std::fabs(ze - z0) >= 1e-8;
                           if (!descends || !aboveStart)
                               continue;
                           line->isFeedMove = true;
                           // Both pointers take the same copy, so the travel and feed settings of
                           // the move carry one speed.
                           if (auto const replacement = Replacement(manager, *line, zDescentSpeed, false))
                               line->controllerParams = line->feedControllerParams = replacement;
                       }
                   });
}
