#pragma once
// The moves the lead-out features add: fed straight moves on auxiliary lines that keep the tool vector and
// the controller settings of the move they continue. Internal to the library.
#include "Baskel/Toolpath/TpSegment.h"
#include "Tivu/LineEnt.h"
#include "Tivu/MadeEntities.h"

#include <memory>

namespace LeadOutMoves
{
// Lead-out kinds a segment records for its lead-out moves.
inline constexpr int kPlain = 0x01;
inline constexpr int kNoReverse = 0x02;
inline constexpr int kReverse = 0x04;
inline constexpr int kZRamp = 0x08;
inline constexpr int kInitial = 0x20;
inline constexpr int kDirectionAdjusted = 0x40;

inline std::shared_ptr<TpLinearMove> Continuing(TpMovement const& from, VectorEnt const& a,
                                                VectorEnt const& b)
{
    return std::make_shared<TpLinearMove>(LineEnt(a, b, MadeEntityColor, MadeEntityLevel), from.toolVector,
                                          from.controllerParams, true);
}

// The last lead-out move, else the last contour move; null when the segment has neither.
inline TpMovement const* LastLeadOutOrMain(TpSegment const& segment)
{
    if (!segment.leadOuts.empty())
        return segment.leadOuts.back().get();
    if (!segment.contourMoves.empty())
        return segment.contourMoves.back().get();
    return nullptr;
}
} // namespace LeadOutMoves
