#include "Baskel/Strategies/TpLineEntity.h"

#include "Baskel/Params/ControllerParams.h"

TpLineEntity::~TpLineEntity() = default;

std::shared_ptr<ProfileEnt> TpLineEntity::Clone() const
{
    return std::make_shared<TpLineEntity>(*this);
}

TpArcEntity::~TpArcEntity() = default;

std::shared_ptr<ProfileEnt> TpArcEntity::Clone() const
{
    auto copy = std::make_shared<TpArcEntity>(*this);
    copy->m_controller.reset();
    return copy;
}
