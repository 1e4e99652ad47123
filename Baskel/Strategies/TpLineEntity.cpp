/*
 * Copies finished lines and arcs, recognises a toolpath line behind a base pointer and rebuilds
 * plain lines as toolpath lines. Copying and conversion make new entities, so their sources stay
 * as they were.
 */
#include "Baskel/Strategies/TpLineEntity.h"

#include "Baskel/Params/ControllerParams.h"
#include "Baskel/Strategies/Fill/FillLineEnt.h"
#include "Tivu/Profile.h"

#include <typeinfo>

TpLineEntity::~TpLineEntity() = default;

TpLineEntity* AsTpLineEntity(ProfileEnt* ent)
{
    if (!ent)
        return nullptr;
    std::type_info const& type = typeid(*ent);
    if (type == typeid(LineEnt))
        return nullptr;
    // Exact type matches take the static route; a type derived from one of these falls through to
    // the dynamic_cast below.
    if (type == typeid(FillLineEnt) || type == typeid(BridgeLineEnt) || type == typeid(TpLineEntity))
        return static_cast<TpLineEntity*>(static_cast<LineEnt*>(ent));
    return dynamic_cast<TpLineEntity*>(ent);
}

std::shared_ptr<ProfileEnt> TpLineEntity::Clone() const
{
    return std::make_shared<TpLineEntity>(*this);
}

TpArcEntity::~TpArcEntity() = default;

std::shared_ptr<ProfileEnt> TpArcEntity::Clone() const
{
    auto copy = std::make_shared<TpArcEntity>(*this);
    // The copy constructor shares the controller, so the clone has to let go of it here.
    copy->m_controller.reset();
    return copy;
}

Profile ConvertToTpLineEntities(Profile const& lines, int passNumber)
{
    Profile out;
    for (auto const& ent : lines.Entities())
    {
        if (ent->Type() != EntType::Line)
            break;
        auto line = std::make_shared<TpLineEntity>(ent->StartPt(), ent->EndPt(), ent->GetColor(),
                                                   ent->GetLevel(), passNumber);
        out.Add(std::shared_ptr<ProfileEnt>(std::move(line)));
    }
    return out;
}
