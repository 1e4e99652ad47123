#pragma once
// Finding, transforming and deleting host entities, the host's operation and group lists, and blocks of bytes
// kept as hidden copious-data entities.
#include "MCTivu/MCTivuExport.h"
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Groups.h"
#include "platform/host/sdk/Operations.h"

#include <cstdint>
#include <vector>

// The entity of the id among all entities (associatedId -1) or among those associated with the id; the
// record is zeroed first and false when it is not found.
MCTIVU_EXPORT bool GetEntFromId(int32_t id, ent& out, int32_t associatedId);
MCTIVU_EXPORT Cnc::Tool::TpPartOpList& OpList();
MCTIVU_EXPORT Cnc::Tool::TpGrpList& GroupList();
// Deletes every entity stored after the mark (all of them for a null mark), newest first.
MCTIVU_EXPORT void ResetDbEnd(DB_LIST_ENT* mark);
// Stores a transformed copy of the entity and answers its id (0 when the entity is missing or does not
// transform), deleting the source when asked.
MCTIVU_EXPORT int32_t XformGeo(bool deleteSource, int32_t id, matrix_33 const& matrix, MCPoint const& point,
                               xform_type kind);
// The same for each id in order; newIds gets the copy's id, the id itself when it did not transform, or 0 for
// an id that was not found. 1 when every entity transformed.
MCTIVU_EXPORT int32_t XformGeo(bool deleteSource, std::vector<int32_t> const& ids, std::vector<int32_t>& newIds,
                               matrix_33 const& matrix, MCPoint const& point, xform_type kind);
// Keeps the bytes as a hidden copious-data entity in whole blocks of 16 bytes, the rest zero.
MCTIVU_EXPORT bool MemoryBlockToCopiousDataEntity(int16_t kind, unsigned char const* bytes, int32_t count,
                                                  DB_LIST_ENT** eptr);
// The entity's blocks as a new array (freed by the caller as an array), cut after the last nonzero byte when
// `trim` (an all-zero block keeps its length); -1 for an entity of another kind.
MCTIVU_EXPORT int32_t CopiousDataEntityToMemoryBlock(ent const& entity, bool trim, unsigned char*& bytes);
