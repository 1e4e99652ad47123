/*
 * Finds host entities by walking the database, and stores, transforms or deletes them. Both
 * XformGeo forms prepare one transform and pass each record found through StoreTransformed, which
 * stores the copy before it deletes the source. Each nonzero id costs a walk of its own, so long
 * id lists are slow on large databases. The last two functions pack bytes into 16-byte blocks of
 * an entity and unpack them again.
 */
#include "MCTivu/HostDatabase.h"

#include "platform/host/sdk/Associations.h"
#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Globals.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kAnyEntityMask = 0x1F1FFF;

// The transform of the record, its selection bit values 2, 4 and 8 cleared; false when it did not transform.
bool StoreTransformed(bool deleteSource, x_matrix const& x, ent& e)
{
    // Taken before the store, because the record describes the copy afterwards and the source
    // could no longer be deleted through it.
    DB_LIST_ENT* const source = e.eptr;
    if (!xform_store_ent(x, e))
        return false;
    sel_bit_turn_off(e, 14);
    rewrite_ent(e, 0);
    if (deleteSource)
    {
        bool deleted = false;
        delete_ent(source, true, false, false, deleted, true);
    }
    return true;
}

x_matrix PreparedTransform(matrix_33 const& matrix, MCPoint const& point, xform_type kind, bool& ready)
{
    x_matrix x;
    x.m = matrix;
    x.p0 = point;
    ready = xform_setup(kind, x);
    return x;
}
} // namespace

bool GetEntFromId(int32_t id, ent& out, int32_t associatedId)
{
    out = ent{};
    if (id == 0 || !Cnc::Globals::Database::DbStart())
        return false;
    DB_LIST_ENT* eptr = nullptr;
    ent record;
    // `first` starts the walk; from the second round on it is false and the walk goes on from
    // eptr.
    for (bool first = true; associatedId == -1 ? get_raw_ent(first, &eptr, record, kAnyEntityMask, 0)
                                               : get_ent_assoc(first, &eptr, record, associatedId);
         first = false)
    {
        if (record.id == id)
        {
            out = record;
            break;
        }
    }
    // The record was zeroed and the id is not 0, so the ids agree only when a record was copied.
    return out.id == id;
}

Cnc::Tool::TpPartOpList& OpList()
{
    return Cnc::Globals::Database::MainOpMgr().GetMainOpList();
}

Cnc::Tool::TpGrpList& GroupList()
{
    return Cnc::Globals::Database::MainGrpMgr().GetMainGrpList();
}

void ResetDbEnd(DB_LIST_ENT* mark)
{
    // The mark must still be in the list: the walk goes back through prev and stops only at the
    // mark or at the start, so a mark it never meets has everything deleted.
    for (DB_LIST_ENT* entry = Cnc::Globals::Database::DbEnd(); entry && entry != mark;)
    {
        // Read before the delete, after which the entry can't be relied on.
        DB_LIST_ENT* const previous = entry->prev;
        bool deleted = false;
        delete_ent(entry, true, false, false, deleted, true);
        entry = previous;
    }
}

int32_t XformGeo(bool deleteSource, int32_t id, matrix_33 const& matrix, MCPoint const& point, xform_type kind)
{
    ent e;
    if (id == 0 || !GetEntFromId(id, e, -1))
        return 0;
    bool ready = false;
    x_matrix const x = PreparedTransform(matrix, point, kind, ready);
    if (!ready || !StoreTransformed(deleteSource, x, e))
        return 0;
    return e.id;
}

int32_t XformGeo(bool deleteSource, std::vector<int32_t> const& ids, std::vector<int32_t>& newIds,
                 matrix_33 const& matrix, MCPoint const& point, xform_type kind)
{
    newIds.clear();
    if (ids.empty())
        return 1;
    bool ready = false;
    // Prepared once for all ids. When it is not ready, ids that are found still go into newIds as
    // themselves and the answer is 0.
    x_matrix const x = PreparedTransform(matrix, point, kind, ready);
    bool all = true;
    for (int32_t id : ids)
    {
        ent e;
        if (id == 0 || !GetEntFromId(id, e, -1))
        {
            newIds.push_back(0);
            all = false;
            continue;
        }
        if (!ready || !StoreTransformed(deleteSource, x, e))
            all = false;
        newIds.push_back(e.id);
    }
    return all ? 1 : 0;
}

bool MemoryBlockToCopiousDataEntity(int16_t kind, unsigned char const* bytes, int32_t count, DB_LIST_ENT** eptr)
{
    // Rounds up to whole blocks: 20 bytes give 35 / 16 = 2 blocks, 16 bytes give 1, and a count of
    // 0 or less gives none.
    int32_t const blocks = count > 0 ? (count + 15) / 16 : 0;
    ent e;
    e.kind = EntKind::Copious;
    if (!alloc_copious_data_ptr(e, blocks * 16))
        return false;
    std::memset(e.u.cd.data, 0, static_cast<std::size_t>(blocks) * 16);
    if (bytes && count > 0)
        std::memcpy(e.u.cd.data, bytes, static_cast<std::size_t>(count));
    e.u.cd.blocks = blocks;
    e.u.cd.kind = kind;
    e.u.cd.version = 1;
    e.u.cd.revision = 1;
    e.u.cd.owner = 255;
    e.u.cd.block_size = 16;
    e.u.cd.flag = 1;
    bool stored = false;
    store_ent(e, eptr, 257, main_color, 1000000, main_attrib, stored, true);
    return stored;
}

int32_t CopiousDataEntityToMemoryBlock(ent const& entity, bool trim, unsigned char*& bytes)
{
    if (entity.kind != EntKind::Copious)
        return -1;
    int32_t length = entity.u.cd.blocks * 16;
    unsigned char const* data = entity.u.cd.data;
    if (trim && data)
    {
        // With 32 bytes whose last nonzero one is at index 19, the length becomes 20. The byte
        // count itself is not stored, so data that ended in zeros comes back shorter when trimmed.
        int32_t last = length - 1;
        while (last >= 0 && data[last] == 0)
            --last;
        if (last >= 0)
            length = last + 1;
    }
    // Made for a length of 0 too, so the caller has an array to free after any answer but -1.
    bytes = new unsigned char[static_cast<std::size_t>(std::max(length, 0))];
    if (data && length > 0)
        std::memcpy(bytes, data, static_cast<std::size_t>(length));
    return length;
}
