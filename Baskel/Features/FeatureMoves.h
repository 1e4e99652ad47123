#pragma once
// The moves the features add around a segment's deposition: straight moves whose line carries the features'
// level and colour. Internal to the library.
#include "Baskel/Toolpath/TpMovement.h"
#include "Tivu/MadeEntities.h"

#include <memory>

namespace FeatureMoves
{
inline std::shared_ptr<TpLinearMove> Move(VectorEnt const& from, VectorEnt const& to,
                                          VectorEnt const& toolVector,
                                          std::shared_ptr<ControllerParams> controllerParams, bool feed)
{
    return std::make_shared<TpLinearMove>(LineEnt(from, to, MadeEntityColor, MadeEntityLevel), toolVector,
                                          std::move(controllerParams), feed);
}

// The distance of a point from the X axis.
inline double RadiusAboutX(VectorEnt const& p)
{
    return VectorEnt(0.0, p.y, p.z).Length();
}
} // namespace FeatureMoves
