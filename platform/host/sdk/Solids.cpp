#include "platform/host/sdk/Solids.h"

#include "platform/host/sdk/Geometry.h"

#include <cstdlib>
#include <map>

namespace
{
struct HeldSolid
{
    int body = 0;
    std::vector<int> faceTags;
    // Faces of a solid of surfaces: their records, and the entity each was last stored as (0: none).
    std::vector<surf_type> faceSurfaces;
    std::vector<int32_t> faceEntities;
};

struct TempFaceRecord
{
    int32_t solid = 0;
    int face = 0;
    int tag = 0;
};

struct SolidStore
{
    std::map<int32_t, hostsdk::Triangles> triangles;
    std::map<int32_t, HeldSolid> solids;
    // Tag to {solid id, face index; -1 for the body}.
    std::map<int, std::pair<int32_t, int>> tags;
    int nextTag = 100;
    std::vector<TempFaceRecord> tempFile;
    std::size_t tempCursor = 0;
};

SolidStore& Solids()
{
    static SolidStore store;
    return store;
}

int32_t StoreKind(uint32_t kind, uint8_t color, int32_t level)
{
    ent e;
    e.kind = kind;
    bool stored = false;
    store_ent(e, nullptr, 1, color, level, attributes{}, stored, true);
    return stored ? e.id : 0;
}
} // namespace

int sld_get_tag_from_solid(ent const& solid)
{
    if (solid.kind != EntKind::Solid)
        return 0;
    auto const found = Solids().solids.find(solid.id);
    return found == Solids().solids.end() ? 0 : found->second.body;
}

bool ps_is_body(int tag)
{
    auto const found = Solids().tags.find(tag);
    return found != Solids().tags.end() && found->second.second < 0;
}

bool ps_is_face(int tag)
{
    auto const found = Solids().tags.find(tag);
    return found != Solids().tags.end() && found->second.second >= 0;
}

int PSBodyAskFaces(int body)
{
    if (!ps_is_body(body))
        return 0;
    return static_cast<int>(Solids().solids.at(Solids().tags.at(body).first).faceTags.size());
}

bool sld_toolp_surf_id_to_arr(ent const& solid, int32_t faceId, bool, std::vector<int>& tags)
{
    int const tag = hostsdk::FaceTag(solid.id, faceId);
    if (tag == 0)
        return false;
    tags.push_back(tag);
    return true;
}

std::vector<DB_LIST_ENT*> ps_tag_to_mc_ents(int tag)
{
    auto const found = Solids().tags.find(tag);
    if (found == Solids().tags.end())
        return {};
    DB_LIST_ENT* entry = hostsdk::FindEntity(found->second.first);
    return entry ? std::vector<DB_LIST_ENT*>{entry} : std::vector<DB_LIST_ENT*>{};
}

void close_solid_surfs_temp_file()
{
    Solids().tempFile.clear();
    Solids().tempCursor = 0;
}

bool sld_all_solid_surfs_to_temp_file(bool selectedOnly)
{
    close_solid_surfs_temp_file();
    SolidStore& store = Solids();
    for (auto const& [id, held] : store.solids)
    {
        ent solid;
        if (!GetEntityByID(id, solid) || (selectedOnly && !sel_bit_is_on(solid, SelBit::Selected)))
            continue;
        for (std::size_t i = 0; i < held.faceSurfaces.size(); ++i)
            store.tempFile.push_back({id, static_cast<int>(i), held.faceTags[i]});
    }
    return true;
}

void rewind_solid_surfs_temp_file()
{
    Solids().tempCursor = 0;
}

bool read_next_solid_surf_from_temp_file_with_solid_info(ent& surface, ent& solid, int& faceTag)
{
    SolidStore& store = Solids();
    while (store.tempCursor < store.tempFile.size())
    {
        TempFaceRecord const record = store.tempFile[store.tempCursor++];
        auto const held = store.solids.find(record.solid);
        ent owner;
        if (held == store.solids.end() || !GetEntityByID(record.solid, owner))
            continue;
        surface = ent{};
        surface.kind = EntKind::Surface;
        surface.u.sf = hostsdk::detail::KeepSurface(held->second.faceSurfaces[static_cast<std::size_t>(record.face)]);
        solid = owner;
        faceTag = record.tag;
        return true;
    }
    return false;
}

int ps_tag_to_mc_ents(int tag, DB_LIST_ENT*** entities)
{
    *entities = nullptr;
    SolidStore& store = Solids();
    auto const found = store.tags.find(tag);
    if (found == store.tags.end() || found->second.second < 0)
        return 0;
    HeldSolid& held = store.solids.at(found->second.first);
    auto const face = static_cast<std::size_t>(found->second.second);
    if (face >= held.faceSurfaces.size())
        return 0;
    ent e;
    if (!GetEntityByID(held.faceEntities[face], e))
    {
        e = ent{};
        e.kind = EntKind::Surface;
        e.u.sf = hostsdk::detail::KeepSurface(held.faceSurfaces[face]);
        bool stored = false;
        store_ent(e, nullptr, 1, 10, 1, attributes{}, stored, true);
        if (!stored)
            return 0;
        held.faceEntities[face] = e.id;
    }
    auto** array = static_cast<DB_LIST_ENT**>(std::malloc(sizeof(DB_LIST_ENT*)));
    if (!array)
        return 0;
    array[0] = e.eptr;
    *entities = array;
    return 1;
}

namespace hostsdk
{
int32_t AddSolidOfSurfaces(std::vector<int32_t> const& surfaceIds, uint8_t color, int32_t level)
{
    std::vector<surf_type> faces;
    for (int32_t id : surfaceIds)
    {
        ent e;
        if (!GetEntityByID(id, e) || e.kind != EntKind::Surface || !e.u.sf)
            return 0;
        faces.push_back(*e.u.sf);
    }
    int32_t const id = AddSolid(std::vector<Triangles>(faces.size()), color, level);
    if (!id)
        return 0;
    HeldSolid& held = Solids().solids.at(id);
    held.faceSurfaces = std::move(faces);
    held.faceEntities.assign(held.faceSurfaces.size(), 0);
    for (int32_t surfaceId : surfaceIds)
    {
        bool deleted = false;
        if (DB_LIST_ENT* entry = FindEntity(surfaceId))
            delete_ent(entry, false, false, false, deleted, true);
    }
    return id;
}

int32_t AddMesh(Triangles triangles, uint8_t color, int32_t level)
{
    int32_t const id = StoreKind(EntKind::Mesh, color, level);
    if (id)
        Solids().triangles[id] = std::move(triangles);
    return id;
}

int32_t AddSolid(std::vector<Triangles> faces, uint8_t color, int32_t level)
{
    int32_t const id = StoreKind(EntKind::Solid, color, level);
    if (!id)
        return 0;
    SolidStore& store = Solids();
    HeldSolid held;
    held.body = store.nextTag++;
    store.tags[held.body] = {id, -1};
    Triangles all;
    for (std::size_t i = 0; i < faces.size(); ++i)
    {
        int const tag = store.nextTag++;
        held.faceTags.push_back(tag);
        store.tags[tag] = {id, static_cast<int>(i)};
        all.insert(all.end(), faces[i].begin(), faces[i].end());
    }
    store.solids[id] = std::move(held);
    store.triangles[id] = std::move(all);
    return id;
}

Triangles const* EntityTriangles(int32_t id)
{
    auto const found = Solids().triangles.find(id);
    return found == Solids().triangles.end() ? nullptr : &found->second;
}

int FaceTag(int32_t solidId, int32_t faceId)
{
    auto const found = Solids().solids.find(solidId);
    if (found == Solids().solids.end() || faceId < 1 ||
        static_cast<std::size_t>(faceId) > found->second.faceTags.size())
        return 0;
    return found->second.faceTags[static_cast<std::size_t>(faceId - 1)];
}

void ResetSolids()
{
    Solids() = SolidStore{};
}
} // namespace hostsdk
