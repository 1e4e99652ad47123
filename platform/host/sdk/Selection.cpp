/*
 * Plays the user's part in the host's selection calls: a call is recorded first, then the script's
 * next answer is taken and its ids are turned into entities, chains or associations. Entity picks
 * share one filter and one marking step. The geometry edit applies no mask and rewrites the
 * operation's associations instead.
 */
#include "platform/host/sdk/Selection.h"

#include "platform/host/sdk/Associations.h"
#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Messages.h"

#include <vector>

namespace
{
// Refuses deleted entries as well as unknown ids; one bit shared with the mask is enough.
DB_LIST_ENT* LiveEntryOfKind(int32_t id, uint32_t mask)
{
    DB_LIST_ENT* entry = hostsdk::FindEntity(id);
    if (!entry || entry->deleted || (entry->e.kind & mask) == 0)
        return nullptr;
    return entry;
}

void MarkSelected(DB_LIST_ENT* entry)
{
    // The bit is set on a copy, so the change reaches the host only through rewrite_ent.
    ent e = entry->e;
    sel_bit_turn_on(e, SelBit::Selected);
    rewrite_ent(e, 0);
}

void RecordPrompt(wchar_t const* name, wchar_t const* prompt, std::vector<double> values = {})
{
    hostsdk::RecordHostCall({name, prompt ? prompt : L"", std::move(values), nullptr});
}
} // namespace

bool SelectEnts(wchar_t const* prompt, uint32_t mask, bool& accepted, bool, CncGaf::UtArray<DB_LIST_ENT*>& selection,
                bool)
{
    RecordPrompt(L"SelectEnts", prompt, {static_cast<double>(mask)});
    std::vector<int32_t> ids;
    hostsdk::NextSelection(ids, accepted);
    // Kept apart from `accepted`: an accepted selection whose ids are all filtered out answers
    // false.
    bool any = false;
    for (int32_t id : ids)
        if (DB_LIST_ENT* entry = LiveEntryOfKind(id, mask))
        {
            MarkSelected(entry);
            selection.Add(entry);
            any = true;
        }
    return any;
}

DB_LIST_ENT* select_ent(wchar_t const* prompt, uint32_t mask, int colour)
{
    RecordPrompt(L"select_ent", prompt, {static_cast<double>(mask), static_cast<double>(colour)});
    int32_t id = 0;
    hostsdk::NextPick(id);
    // The id stays 0 unless the script sets it, so 0 and below count as no pick.
    DB_LIST_ENT* entry = id > 0 ? LiveEntryOfKind(id, mask) : nullptr;
    if (entry)
        MarkSelected(entry);
    return entry;
}

ent select_ent(wchar_t const* prompt, uint32_t mask, int colour, double& position, bool& success)
{
    RecordPrompt(L"select_ent", prompt, {static_cast<double>(mask), static_cast<double>(colour)});
    int32_t id = 0;
    double t = 0.0;
    hostsdk::NextPick(id, t);
    DB_LIST_ENT* entry = id > 0 ? LiveEntryOfKind(id, mask) : nullptr;
    success = entry != nullptr;
    if (!entry)
        return ent{};
    MarkSelected(entry);
    position = t;
    return entry->e;
}

int chain_it(wchar_t const* prompt, CHAIN** chains)
{
    RecordPrompt(L"chain_it", prompt);
    *chains = nullptr;
    std::vector<std::vector<int32_t>> answered;
    hostsdk::NextChains(answered);
    CHAIN* last = nullptr;
    int count = 0;
    for (std::vector<int32_t> const& ids : answered)
    {
        CHAIN* chain = hostsdk::detail::ChainOfIds(ids, 0);
        // A chain that got no elements is freed and left out of both the list and the count.
        if (!chain->first)
        {
            free_chain(&chain);
            continue;
        }
        chain->prev = last;
        (last ? last->next : *chains) = chain;
        last = chain;
        ++count;
    }
    return count;
}

void wait_for_space(wchar_t const* prompt)
{
    RecordPrompt(L"wait_for_space", prompt);
    hostsdk::NextSpace();
}

void clearprompt()
{
    RecordPrompt(L"clearprompt", nullptr);
}

bool EditSelectedGeom(operation& op, bool& changed, bool)
{
    RecordPrompt(L"EditSelectedGeom", nullptr, {static_cast<double>(op.op_idn)});
    hostsdk::GeometryEdit edit;
    hostsdk::NextGeometryEdit(edit);
    changed = edit.confirmed;
    // Leaving before the deletion keeps the old associations when the edit is not confirmed.
    if (!edit.confirmed)
        return false;
    // The old records go before the new are stored, since both carry the same op_idn and would be
    // deleted alike.
    for (ent_assoc record : hostsdk::StoredAssociations())
        if (record.op_idn == op.op_idn)
            delete_ent_assoc(record, nullptr, false, true);
    // Unknown or deleted entities are skipped, so fewer records may be stored than the edit names.
    auto store = [&](int32_t entityId, uint32_t kind, uint32_t kind2, int16_t subKind, int32_t face) {
        DB_LIST_ENT* entry = hostsdk::FindEntity(entityId);
        if (!entry || entry->deleted)
            return;
        ent_assoc a;
        a.kind = EntKind::Association;
        a.op_idn = op.op_idn;
        a.ent_idn = a.ent_idn2 = entityId;
        a.assoc_kind = kind;
        a.kind2 = kind2;
        a.eptr = entry;
        a.sub_kind = subKind;
        a.face_id = face;
        bool stored = false;
        store_ent_assoc(a, nullptr, 0, &stored);
    };
    for (int32_t id : edit.entityIds)
    {
        DB_LIST_ENT* entry = hostsdk::FindEntity(id);
        if (!entry)
            continue;
        // Solids and meshes keep their own kind; anything else is filed as Surface, its real kind
        // surviving in kind2.
        uint32_t const kind = entry->e.kind == EntKind::Solid || entry->e.kind == EntKind::Mesh ? entry->e.kind
                                                                                                : EntKind::Surface;
        store(id, kind, entry->e.kind, AssocSubKind::OperationGeometry, 0);
    }
    // Here the entity is the solid, and face_id tells its faces apart.
    for (auto const& [solid, face] : edit.solidFaces)
        store(solid, EntKind::Surface, EntKind::Solid, AssocSubKind::SolidFace, face);
    return true;
}
