#pragma once
// Associations of entities with their owners (operations by id).
#include "platform/host/sdk/Entities.h"

#include <cstdint>

// Walks, in database order, the live entities associated with the owner: from the start when `first`, else
// after *eptr. False at the end.
bool get_ent_assoc(bool first, DB_LIST_ENT** eptr, ent& e, int32_t owner);

namespace hostsdk
{
void Associate(int32_t owner, int32_t entityId);
void ResetAssociations();
} // namespace hostsdk
