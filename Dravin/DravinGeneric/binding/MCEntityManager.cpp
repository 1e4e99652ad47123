/*
 * Keeps the ids of an operation's entities in the order they were added, with a purpose for each,
 * and carries them between the host's association records and its graphics. GetEntsFromOp adds
 * what an operation stores, the Add methods take ids or database entries, and AttachEntsToOp
 * writes the set back. The id list and the purpose map must change together, since each lookup by
 * purpose relies on both. SelectEntities notes what it reveals, and UnselectEntities uses those
 * notes, so it should be given the same level list while the ids are still held.
 */
#include "Dravin/DravinGeneric/binding/MCEntityManager.h"

#include "Dravin/DravinGeneric/binding/GatherOperationEntities.h"

#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "MCTivu/DialogHelpers.h"
#include "MCTivu/HostDatabase.h"
#include "platform/host/sdk/Display.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr int32_t kNoEntity = std::numeric_limits<int32_t>::max();
// The warning about an entity that cannot be operation geometry.
constexpr unsigned int kUnsupportedEntityText = 208;

bool IsSupportedKind(uint32_t kind)
{
    return kind == EntKind::Surface || kind == EntKind::Solid || kind == EntKind::Mesh;
}

bool IsChainAssociation(ent_assoc const& a)
{
    return a.sub_kind == AssocSubKind::ChainHeader || a.sub_kind == AssocSubKind::ChainElement;
}

// The association's entity; a record whose entity id no longer reads is mended from its second id.
bool ReadAssociatedEntity(ent_assoc& a, ent& e)
{
    // The id is mended only in the caller's copy of the record, and later code that compares
    // ent_idn sees the mended value.
    if (GetEntFromId(a.ent_idn, e, -1))
        return true;
    a.ent_idn = a.ent_idn2;
    return GetEntFromId(a.ent_idn, e, -1);
}

// A supported entity that is neither a chain's nor a solid's face.
bool IsOperationGeometry(ent_assoc const& a, ent const& e)
{
    return IsSupportedKind(e.kind) && !IsChainAssociation(a) &&
           !(a.sub_kind == AssocSubKind::SolidFace && e.kind == EntKind::Solid);
}

// The operation's associations; false when its record cannot be read.
bool ReadAssociations(int32_t opId, std::vector<ent_assoc>& associations)
{
    auto entity = std::make_unique<op_db_entity>();
    if (!OpList().DatabaseRetrieve(opId, *entity, false, true))
        return false;
    associations = GetAllTpEntities(opId, *entity, true);
    return true;
}

void DeleteAssociation(ent_assoc& a)
{
    bool deleted = false;
    delete_ent_assoc(a, &deleted, false, true);
}

GeometryPurpose PurposeOfByte(uint8_t byte)
{
    // The byte is read as signed, so 255 becomes -1 and passes through, matching the cast to a
    // byte in AttachEntsToOp. Values from 17 to 127 become 0, while 16 is kept.
    int32_t const purpose = static_cast<int8_t>(byte);
    return static_cast<GeometryPurpose>(purpose > 16 ? 0 : purpose);
}
} // namespace

int32_t MCEntityManager::operator[](uint64_t i) const
{
    return i < m_ids.size() ? m_ids[static_cast<std::size_t>(i)] : kNoEntity;
}

void MCEntityManager::AddEntId(int32_t id, GeometryPurpose purpose)
{
    // This check keeps the id list free of duplicates and in step with the map; DeleteEntities
    // erases one list entry per map entry.
    if (m_purposes.count(id))
        return;
    m_ids.push_back(id);
    m_purposes[id] = purpose;
}

void MCEntityManager::AddEntId(DB_LIST_ENT* eptr, GeometryPurpose purpose)
{
    ent e;
    if (get_ent_from_eptr(eptr, e) == 0)
        AddEntId(e.id, purpose);
}

void MCEntityManager::AddEntities(CncGaf::UtArray<DB_LIST_ENT*> const& eptrs, GeometryPurpose purpose)
{
    for (DB_LIST_ENT* eptr : eptrs)
        AddEntId(eptr, purpose);
}

void MCEntityManager::AddEntities(std::vector<DB_LIST_ENT*> const& eptrs, GeometryPurpose purpose)
{
    for (DB_LIST_ENT* eptr : eptrs)
        AddEntId(eptr, purpose);
}

void MCEntityManager::AddEntities(CncGaf::UtArray<DB_LIST_ENT*>& eptrs, GeometryPurpose purpose,
                                  std::vector<int32_t> const& leaveOut)
{
    // The entries are copied so that the vector overload can do the filtering and clear its own
    // list, while the host array is emptied here.
    std::vector<DB_LIST_ENT*> list(eptrs.begin(), eptrs.end());
    eptrs.RemoveAll();
    AddEntities(list, purpose, leaveOut);
}

void MCEntityManager::AddEntities(std::vector<DB_LIST_ENT*>& eptrs, GeometryPurpose purpose,
                                  std::vector<int32_t> const& leaveOut)
{
    for (DB_LIST_ENT* eptr : eptrs)
    {
        ent e;
        if (get_ent_from_eptr(eptr, e) == 0 && e.kind == EntKind::Surface &&
            std::find(leaveOut.begin(), leaveOut.end(), e.id) == leaveOut.end())
            AddEntId(e.id, purpose);
    }
    // Entries that were skipped, whether unreadable, of another kind or left out, are dropped
    // along with those that were added.
    eptrs.clear();
}

void MCEntityManager::DeleteEntities(GeometryPurpose purpose)
{
    // Walking backwards keeps the indexes still to be visited valid after an erase. With ids 5, 7
    // and 9, removing 7 at index 1 moves only 9, which has already been checked. The decrement
    // inside the condition also handles an empty list.
    for (std::size_t i = m_ids.size(); i-- > 0;)
    {
        auto it = m_purposes.find(m_ids[i]);
        if (it != m_purposes.end() && it->second == purpose)
        {
            m_purposes.erase(it);
            m_ids.erase(m_ids.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

bool MCEntityManager::EntityPurposeCheck(int32_t id, GeometryPurpose purpose) const
{
    auto it = m_purposes.find(id);
    return it != m_purposes.end() && it->second == purpose;
}

// Records the id if the entity is blanked at the moment of the call and leaves the entity alone;
// RestoreToBlanked later acts only on ids recorded this way or by SelectEntities.
void MCEntityManager::CheckIfBlanked(ent const& e, int32_t id)
{
    if (sel_bit_is_on(e, SelBit::Blanked))
        m_unblanked.push_back(id);
}

void MCEntityManager::RestoreToBlanked(ent& e, int32_t id)
{
    if (std::find(m_unblanked.begin(), m_unblanked.end(), id) == m_unblanked.end() ||
        sel_bit_is_on(e, SelBit::Blanked))
        return;
    sel_bit_turn_on(e, SelBit::Blanked);
    rewrite_ent(e, 0);
}

int MCEntityManager::CountEntities(GeometryPurpose purpose) const
{
    int const held = static_cast<int>(std::count_if(m_purposes.begin(), m_purposes.end(),
                                                    [&](auto const& entry) { return entry.second == purpose; }));
    // Solid faces are held by the host operation alone: they count for every purpose.
    std::vector<int> solidTags;
    // The call fills this list too, but it is not counted. Only the solid tags are added, so three
    // held ids and two tags give five. They come from cur_op, so the answer depends on which
    // operation is current.
    std::vector<int> ignoredIds;
    GatherOperationEntities(cur_op, solidTags, ignoredIds, cur_op.strategy == 4 || cur_op.strategy == 9);
    return held + static_cast<int>(solidTags.size());
}

// Adds to the ids already held without clearing them first. An id that is already present, or that
// occurs in two associations, keeps the purpose it was given first.
void MCEntityManager::GetEntsFromOp(int32_t opId)
{
    std::vector<ent_assoc> associations;
    if (!ReadAssociations(opId, associations))
        return;
    for (ent_assoc& a : associations)
    {
        ent e;
        if (!ReadAssociatedEntity(a, e) || !IsOperationGeometry(a, e))
            continue;
        if (a.kind == EntKind::Surface)
        {
            a.sub_kind = AssocSubKind::SolidFace;
            rewrite_ent_assoc(a, true);
        }
        AddEntId(e.id, PurposeOfByte(a.purpose));
    }
}

void MCEntityManager::AttachEntsToOp(int32_t opId, bool pruneOnly)
{
    // Pruning neither adds associations nor updates the purpose of those that stay; it only
    // deletes the ones whose entity is no longer held.
    if (pruneOnly)
    {
        std::vector<ent_assoc> associations;
        if (!ReadAssociations(opId, associations))
            return;
        for (ent_assoc& a : associations)
        {
            ent e;
            // The read must come first because it may mend ent_idn, which is then looked up in the
            // set.
            if (ReadAssociatedEntity(a, e) && IsOperationGeometry(a, e) && !m_purposes.count(a.ent_idn))
                DeleteAssociation(a);
        }
        return;
    }

    // Clearing the old associations first keeps entities from being attached twice. Those of solid
    // faces survive because the set does not hold them and could not write them again.
    DeleteTpEntsFromOp(opId, false);
    auto entity = std::make_unique<op_db_entity>();
    if (!OpList().DatabaseRetrieve(opId, *entity, false, true))
        return;
    int32_t stored = 0;
    bool warned = false;
    for (int32_t id : m_ids)
    {
        ent e;
        if (!GetEntFromId(id, e, -1))
            continue;
        if (!IsSupportedKind(e.kind))
        {
            // The warning appears once per call, however many entities are unsupported. Such ids
            // get no association but stay in the set.
            if (!warned)
            {
                DravinGeneric::ResourceSwitch const resources;
                post_warning(L"%s", LoadResourceString(kUnsupportedEntityText, nullptr), GetMastercamApp()->GetMainWnd(),
                             false);
                warned = true;
            }
            continue;
        }
        ent_assoc a;
        a.kind = EntKind::Association;
        a.color = select_color;
        a.level = main_level;
        a.attrib = main_attrib;
        // Selection bit 1 on, the blank bit off.
        a.status = SelBit::Stored;
        a.op_idn = opId;
        // Both ids start out equal; the second is the fallback that ReadAssociatedEntity uses when
        // the first no longer reads.
        a.ent_idn = a.ent_idn2 = e.id;
        a.assoc_kind = a.kind2 = e.kind;
        a.eptr = e.eptr;
        a.op_ptr = OpList().OpByID(opId);
        a.sub_kind = AssocSubKind::OperationGeometry;
        auto purpose = m_purposes.find(id);
        a.purpose = static_cast<uint8_t>(purpose == m_purposes.end() ? 0 : static_cast<int32_t>(purpose->second));
        ent_assoc* entry = nullptr;
        bool ok = false;
        store_ent_assoc(a, &entry, 2, &ok);
        if (ok)
            ++stored;
    }
    // The record is read again after the associations were stored, so the update below does not
    // write back the copy taken before them. With nothing stored, the record needs no update.
    if (stored == 0 || !OpList().DatabaseRetrieve(opId, *entity, false, true))
        return;
    // Only successful stores count: of three ids with one unreadable, the counts rise by two.
    entity->op.assoc_count += stored;
    entity->op.assoc_count2 += stored;
    entity->op.dirty = 1;
    OpList().UpdateListAndDB(*entity, true, true, nullptr);
}

void MCEntityManager::DeleteTpEntsFromOp(int32_t opId, bool includeSolidFaces)
{
    std::vector<ent_assoc> associations;
    if (!ReadAssociations(opId, associations))
        return;
    for (ent_assoc& a : associations)
    {
        ent e;
        if (!ReadAssociatedEntity(a, e) || !IsSupportedKind(e.kind) || IsChainAssociation(a))
            continue;
        // A solid's face association is kept unless the caller asks for its removal.
        // AttachEntsToOp relies on this when it rewrites the set.
        if (a.sub_kind == AssocSubKind::SolidFace && e.kind == EntKind::Solid && !includeSolidFaces)
            continue;
        DeleteAssociation(a);
    }
}

int MCEntityManager::SelectEntities(std::shared_ptr<std::vector<int32_t>> shownLevels, GeometryPurpose purpose)
{
    DB_LIST_ENT* eptr = nullptr;
    ent e;
    for (bool first = true; get_raw_ent(first, &eptr, e, SupportedKindMask, 5); first = false)
    {
        // Only entities outside the set are unselected here. Held entities of another purpose keep
        // whatever selection they have.
        if (IsSupportedKind(e.kind) && !m_purposes.count(e.id) && sel_bit_is_on(e, SelBit::Selected))
        {
            sel_bit_turn_off(e, SelBit::Selected);
            rewrite_ent(e, 0);
        }
    }
    RepaintGraphics(true);

    int count = 0;
    for (int32_t id : m_ids)
    {
        if (!GetEntFromId(id, e, -1) || !IsSupportedKind(e.kind) || !EntityPurposeCheck(id, purpose))
            continue;
        // A hidden level is noted once, because it is visible by the time the next entity on it is
        // reached. Without a list the level is still shown, but UnselectEntities then has no
        // record for hiding it again.
        if (!is_level_visible(e.level))
        {
            set_level_visible(e.level, true);
            if (shownLevels)
                shownLevels->push_back(e.level);
        }
        if (sel_bit_is_on(e, SelBit::Blanked))
        {
            // The id is noted before the blank bit goes off, as the entity itself no longer tells
            // afterwards that it was blanked.
            m_unblanked.push_back(id);
            sel_bit_turn_off(e, SelBit::Blanked);
            rewrite_ent(e, 0);
        }
        if (!sel_bit_is_on(e, SelBit::Selected))
        {
            sel_bit_turn_on(e, SelBit::Selected);
            rewrite_ent(e, 0);
        }
        ++count;
    }
    if (shownLevels && !shownLevels->empty())
        UpdateLevelsManagerNow();
    RepaintGraphics(true);
    return count;
}

void MCEntityManager::UnselectEntities(std::shared_ptr<std::vector<int32_t>> shownLevels)
{
    // Walks the held ids of every purpose, not just the one that was shown. Ids removed from the
    // set in between are not reached, so DeleteEntities should come after this call.
    for (int32_t id : m_ids)
    {
        ent e;
        if (!GetEntFromId(id, e, -1))
            continue;
        // Only levels in the list are hidden, so a level that was already visible before
        // SelectEntities stays visible.
        if (shownLevels && std::find(shownLevels->begin(), shownLevels->end(), e.level) != shownLevels->end())
            set_level_visible(e.level, false);
        if (std::find(m_unblanked.begin(), m_unblanked.end(), id) != m_unblanked.end() &&
            !sel_bit_is_on(e, SelBit::Blanked))
        {
            sel_bit_turn_on(e, SelBit::Blanked);
            rewrite_ent(e, 0);
        }
        if (sel_bit_is_on(e, SelBit::Selected))
        {
            sel_bit_turn_off(e, SelBit::Selected);
            rewrite_ent(e, 0);
        }
    }
    RepaintGraphics(true);
}
