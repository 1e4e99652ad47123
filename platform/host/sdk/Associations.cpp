/*
 * Keeps the association records between operations and entities in memory and answers queries
 * about them. Records live in one list addressed by id, and an index of live (owner, entity) pairs
 * is kept in step by Store, rewrite_ent_assoc and delete_ent_assoc. get_ent_assoc walks the
 * database and consults that index, while GetAllTpEntities scans the list and adds records made up
 * from the operation's stored chains.
 */
#include "platform/host/sdk/Associations.h"

#include "platform/host/sdk/Chains.h"

#include <deque>
#include <map>
#include <utility>

namespace
{
struct StoredAssociation
{
    ent_assoc record;
    // Deleted records stay in the deque: the record with id n sits at index n - 1, and erasing one
    // would shift those after it.
    bool deleted = false;
};

struct AssociationsState
{
    // A deque keeps records in place as it grows: store_ent_assoc hands out pointers to them.
    std::deque<StoredAssociation> records;
    // Live records by (owner, entity), for the walks of get_ent_assoc.
    std::map<std::pair<int32_t, int32_t>, int> byOwnerAndEntity;
    int32_t nextId = 1;
    bool refuseStore = false;
};

AssociationsState& Assocs()
{
    static AssociationsState state;
    return state;
}

// Counts the live records of a pair. With two records of owner 5 and entity 9, deleting one leaves
// 1 and the entity is still walked; at 0 the key must go, because get_ent_assoc tests only its
// presence.
void Index(ent_assoc const& record, int delta)
{
    auto& index = Assocs().byOwnerAndEntity;
    auto key = std::make_pair(record.op_idn, record.ent_idn);
    if ((index[key] += delta) <= 0)
        index.erase(key);
}

StoredAssociation* FindStored(int32_t id)
{
    AssociationsState& state = Assocs();
    // Ids count from 1 in store order.
    if (id < 1 || id >= state.nextId)
        return nullptr;
    StoredAssociation& stored = state.records[static_cast<std::size_t>(id - 1)];
    return stored.deleted ? nullptr : &stored;
}

int32_t Store(ent_assoc& record)
{
    AssociationsState& state = Assocs();
    // The id goes into the caller's record first, so the stored copy carries it too.
    record.id = state.nextId++;
    state.records.push_back({record, false});
    Index(record, 1);
    return record.id;
}
} // namespace

void store_ent_assoc(ent_assoc& record, ent_assoc** entry, int, bool* stored)
{
    bool const ok = record.op_idn != 0 && !Assocs().refuseStore;
    if (ok)
        Store(record);
    if (entry)
        *entry = ok ? &Assocs().records.back().record : nullptr;
    if (stored)
        *stored = ok;
}

bool rewrite_ent_assoc(ent_assoc& record, bool)
{
    StoredAssociation* stored = FindStored(record.id);
    if (!stored)
        return false;
    // Owner and entity may both change in the rewrite, so the old pair is uncounted before the
    // record is overwritten.
    Index(stored->record, -1);
    stored->record = record;
    Index(stored->record, 1);
    return true;
}

void delete_ent_assoc(ent_assoc& record, bool* deleted, bool, bool)
{
    // Chain elements made by GetAllTpEntities have id 0, which no stored record has; they are
    // removed from the stored chain instead.
    bool done = false;
    if (StoredAssociation* stored = FindStored(record.id))
    {
        Index(stored->record, -1);
        stored->deleted = true;
        done = true;
    }
    else if (record.id == 0 && record.sub_kind == AssocSubKind::ChainElement)
        done = hostsdk::detail::RemoveChainElement(record.op_idn, record.chain_number, record.ent_idn);
    if (deleted)
        *deleted = done;
}

std::vector<ent_assoc> GetAllTpEntities(int32_t opId, op_db_entity&, bool)
{
    std::vector<ent_assoc> out;
    for (StoredAssociation const& stored : Assocs().records)
        if (!stored.deleted && stored.record.op_idn == opId)
            out.push_back(stored.record);
    operation* op = Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(opId);
    for (hostsdk::StoredChain const& chain : hostsdk::StoredChains(opId))
    {
        ent_assoc header;
        header.kind = EntKind::Association;
        header.op_idn = opId;
        header.op_ptr = op;
        header.sub_kind = AssocSubKind::ChainHeader;
        header.chain_number = chain.number;
        header.chain_type = chain.type;
        out.push_back(header);
        for (int32_t id : chain.ids)
        {
            // Copying the header gives the element the operation and chain number by which
            // delete_ent_assoc finds its chain again.
            ent_assoc element = header;
            element.sub_kind = AssocSubKind::ChainElement;
            element.chain_type = 0;
            element.ent_idn = element.ent_idn2 = id;
            element.eptr = hostsdk::FindEntity(id);
            if (element.eptr)
                element.assoc_kind = element.kind2 = element.eptr->e.kind;
            out.push_back(element);
        }
    }
    return out;
}

bool get_ent_assoc(bool first, DB_LIST_ENT** eptr, ent& e, int32_t owner)
{
    // When the walk is resumed, a position whose entity has since been deleted ends it, as does a
    // null one.
    DB_LIST_ENT* entry = first ? Cnc::Globals::Database::DbStart()
                               : (eptr && *eptr && !(*eptr)->deleted ? (*eptr)->next : nullptr);
    auto const& index = Assocs().byOwnerAndEntity;
    for (; entry; entry = entry->next)
    {
        if (!index.count({owner, entry->e.id}))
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
    ent_assoc record;
    record.kind = EntKind::Association;
    record.status = SelBit::Stored;
    record.op_idn = owner;
    record.ent_idn = record.ent_idn2 = entityId;
    record.eptr = FindEntity(entityId);
    if (record.eptr)
        record.assoc_kind = record.kind2 = record.eptr->e.kind;
    record.sub_kind = AssocSubKind::OperationGeometry;
    // Goes straight to Store, so neither the refusal switch nor the check for owner 0 applies
    // here.
    Store(record);
}

int32_t AddAssociation(ent_assoc record)
{
    return Store(record);
}

std::vector<ent_assoc> StoredAssociations()
{
    std::vector<ent_assoc> out;
    for (StoredAssociation const& stored : Assocs().records)
        if (!stored.deleted)
            out.push_back(stored.record);
    return out;
}

void RefuseStoreEntAssoc(bool refuse)
{
    Assocs().refuseStore = refuse;
}

void ResetAssociations()
{
    // Ids start again from 1, and record pointers handed out earlier become invalid.
    Assocs() = AssociationsState{};
}
} // namespace hostsdk
