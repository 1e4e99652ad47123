#pragma once
// Associations of entities with operations: the association records (kind 0x4000) the host stores, rewrites
// and deletes, and the operation's view of them, in which its stored chains appear as chain-header (sub-kind
// 6) and chain-element (sub-kind 7) associations after the stored records. Records are kept apart from the
// entity walk: storing one does not move DbEnd.
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Operations.h"

#include <cstdint>
#include <type_traits>
#include <vector>

// Sub-kinds of associations.
namespace AssocSubKind
{
inline constexpr int16_t SolidFace = 4;
inline constexpr int16_t ChainHeader = 6;
inline constexpr int16_t ChainElement = 7;
inline constexpr int16_t OperationGeometry = 9;
} // namespace AssocSubKind

struct ent_assoc
{
    // The record's own type code: EntKind::Association for the stored records.
    uint32_t kind = 0;
    // SelBit values.
    uint16_t status = 0;
    uint8_t color = 0;
    int32_t level = 0;
    attributes attrib;
    // Given by store_ent_assoc; 0 for the chain view's records.
    int32_t id = 0;
    int32_t op_idn = 0;
    // The associated entity, and a second copy of its id from which a record can be mended.
    int32_t ent_idn = 0;
    int32_t ent_idn2 = 0;
    // The associated entity's type code, and the second kind field.
    uint32_t assoc_kind = 0;
    uint32_t kind2 = 0;
    DB_LIST_ENT* eptr = nullptr;
    // The listed record of the operation.
    operation* op_ptr = nullptr;
    int16_t sub_kind = 0;
    // The purpose the entity was selected for, as one byte.
    uint8_t purpose = 0;
    // The face of a solid (sub-kind 4).
    int32_t face_id = 0;
    // Sub-kinds 6 and 7: the chain's number among the operation's chains; 6: its chain type.
    int32_t chain_number = 0;
    int16_t chain_type = 0;
};
static_assert(std::is_trivially_copyable_v<ent_assoc>);

// Stores a copy of the record under a new id (written into the record); `*entry` (when given) points at the
// host's copy. `type` has no effect here. Fails for a record of no operation (op_idn 0).
void store_ent_assoc(ent_assoc& record, ent_assoc** entry, int type, bool* stored);
// Writes the record over the stored one of its id; false for a record not stored (or deleted).
bool rewrite_ent_assoc(ent_assoc& record, bool final);
// Deletes the stored record of the record's id; a chain element of the chain view leaves its stored chain
// (its first member of that entity). `*deleted` says whether anything was deleted.
void delete_ent_assoc(ent_assoc& record, bool* deleted, bool undo, bool final);
// The operation's associations: the live stored records in store order, then its stored chains as headers,
// each followed by its elements. `entity` and the flag have no effect here.
std::vector<ent_assoc> GetAllTpEntities(int32_t opId, op_db_entity& entity, bool flag);
// Walks, in database order, the live entities that a stored association of the owner references: from the
// start when `first`, else after *eptr. False at the end.
bool get_ent_assoc(bool first, DB_LIST_ENT** eptr, ent& e, int32_t owner);

namespace hostsdk
{
// Stores an association of the entity with the owner (sub-kind 9); the owner need not be listed.
void Associate(int32_t owner, int32_t entityId);
// Stores the record as it is given (for records the system's calls would not make) and answers its id.
int32_t AddAssociation(ent_assoc record);
// The live stored records, in store order.
std::vector<ent_assoc> StoredAssociations();
// Faults: store_ent_assoc refuses while set.
void RefuseStoreEntAssoc(bool refuse);
void ResetAssociations();
} // namespace hostsdk
