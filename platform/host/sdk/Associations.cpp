#include "platform/host/sdk/Associations.h"

#include <set>
#include <utility>

namespace
{
std::set<std::pair<int32_t, int32_t>>& AssociationSet()
{
    static std::set<std::pair<int32_t, int32_t>> associations;
    return associations;
}
} // namespace

bool get_ent_assoc(bool first, DB_LIST_ENT** eptr, ent& e, int32_t owner)
{
    DB_LIST_ENT* entry = first ? Cnc::Globals::Database::DbStart()
                               : (eptr && *eptr && !(*eptr)->deleted ? (*eptr)->next : nullptr);
    for (; entry; entry = entry->next)
    {
        if (!AssociationSet().count({owner, entry->e.id}))
            continue;
        e = entry->e;
        if (eptr)
            *eptr = entry;
        return true;
    }
    return false;
}

namespace hostsdk
{
void Associate(int32_t owner, int32_t entityId)
{
    AssociationSet().insert({owner, entityId});
}

void ResetAssociations()
{
    AssociationSet().clear();
}
} // namespace hostsdk
