/*
 * Keeps one in-memory list of solid faces for the whole process, each entry naming a surface
 * entity that stands for the face. Both write calls go through WriteFaces, which gets each face's
 * surface from SurfaceOfFace and appends an entry; the read call then moves a shared cursor along
 * the list. Writing opens the list and closing empties it, so reads must come between the two. The
 * map from faces to surfaces outlives a close, and ResetSolidSurfaces alone clears it.
 */
#include "platform/host/sdk/SolidSurfaces.h"

#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Solids.h"

#include <map>
#include <utility>
#include <vector>

namespace
{
struct ScratchEntry
{
    // Held as an id and looked up at each read, so a surface deleted after the write is noticed.
    int32_t surfaceId = 0;
    int body = 0;
    int face = 0;
};

struct ScratchFile
{
    std::vector<ScratchEntry> entries;
    std::size_t next = 0;
    bool open = false;
    // Solid id and face id to surface entity id.
    std::map<std::pair<int32_t, int32_t>, int32_t> faceSurfaces;
};

ScratchFile& Scratch()
{
    static ScratchFile file;
    return file;
}

int FaceCount(ent const& solid)
{
    int const body = sld_get_tag_from_solid(solid);
    // A tag that is no body counts as no faces, so WriteFaces adds nothing for it.
    return ps_is_body(body) ? PSBodyAskFaces(body) : 0;
}

int32_t SurfaceOfFace(ent const& solid, int32_t faceId)
{
    ScratchFile& file = Scratch();
    auto const key = std::make_pair(solid.id, faceId);
    auto const found = file.faceSurfaces.find(key);
    // A surface the caller deleted (temporary faces are) is made again.
    ent live;
    if (found != file.faceSurfaces.end() && GetEntityByID(found->second, live))
        return found->second;
    int32_t id = 0;
    if (surf_type const* record = hostsdk::detail::FaceSurfaceRecord(solid.id, faceId))
    {
        ent e;
        e.kind = EntKind::Surface;
        e.u.sf = hostsdk::detail::KeepSurface(*record);
        bool stored = false;
        store_ent(e, nullptr, 1, solid.color, solid.level, attributes{}, stored, true);
        // 0 marks a surface that was not stored; WriteFaces leaves such a face out.
        id = stored ? e.id : 0;
    }
    else
        id = hostsdk::AddPlanePatch(P3D{0.0, 0.0, 0.0}, P3D{1.0, 0.0, 0.0}, P3D{0.0, 1.0, 0.0}, 0.0, 1.0, 0.0, 1.0,
                                    0, solid.color, solid.level);
    file.faceSurfaces[key] = id;
    return id;
}

int WriteFaces(ent const& solid, int32_t faceId)
{
    ScratchFile& file = Scratch();
    file.open = true;
    int const body = sld_get_tag_from_solid(solid);
    int const faces = FaceCount(solid);
    int written = 0;
    for (int32_t face = 1; face <= faces; ++face)
    {
        // With six faces, faceId 3 writes one entry, 0 writes six and 9 writes none.
        if (faceId > 0 && face != faceId)
            continue;
        int32_t const surface = SurfaceOfFace(solid, face);
        if (surface == 0)
            continue;
        file.entries.push_back(ScratchEntry{surface, body, hostsdk::FaceTag(solid.id, face)});
        ++written;
    }
    return written;
}
} // namespace

bool sld_all_solid_surfs_to_temp_file(bool)
{
    hostsdk::RecordHostCall({L"sld_all_solid_surfs_to_temp_file", L"", {}, nullptr});
    ScratchFile& file = Scratch();
    file.entries.clear();
    file.next = 0;
    file.open = true;
    int written = 0;
    for (ent const& e : hostsdk::LiveEntities())
        if (e.kind == EntKind::Solid)
            written += WriteFaces(e, 0);
    return written > 0;
}

bool sld_toolp_surfs_to_temp_file(DB_LIST_ENT* solid, int32_t faceId, bool, bool, int& count, double, bool& ok, bool)
{
    count = 0;
    ok = false;
    ent e;
    if (!solid || get_ent_from_eptr(solid, e) != 0 || e.kind != EntKind::Solid)
        return false;
    // Appends without moving the cursor: after six entries are read, the next read returns the
    // first one added here.
    count = WriteFaces(e, faceId);
    ok = count > 0;
    return ok;
}

bool read_next_solid_surf_from_temp_file_with_solid_info(DB_LIST_ENT** surface, int& bodyTag, int& faceTag)
{
    ScratchFile& file = Scratch();
    while (file.open && file.next < file.entries.size())
    {
        // The cursor moves before the check, so a deleted surface is passed over and the loop
        // still ends.
        ScratchEntry const& entry = file.entries[file.next++];
        DB_LIST_ENT* found = hostsdk::FindEntity(entry.surfaceId);
        if (!found || found->deleted)
            continue;
        *surface = found;
        bodyTag = entry.body;
        faceTag = entry.face;
        return true;
    }
    return false;
}

void rewind_solid_surfs_temp_file()
{
    // Entries stay, and a closed file is not reopened.
    Scratch().next = 0;
}

void close_solid_surfs_temp_file()
{
    hostsdk::RecordHostCall({L"close_solid_surfs_temp_file", L"", {}, nullptr});
    ScratchFile& file = Scratch();
    file.entries.clear();
    file.next = 0;
    file.open = false;
}

namespace hostsdk
{
int SolidSurfsTempFileCount()
{
    return static_cast<int>(Scratch().entries.size());
}

bool SolidSurfsTempFileOpen()
{
    return Scratch().open;
}

int32_t FaceSurface(int32_t solidId, int32_t faceId)
{
    auto const found = Scratch().faceSurfaces.find({solidId, faceId});
    // The id is returned even if that surface has since been deleted.
    return found == Scratch().faceSurfaces.end() ? 0 : found->second;
}

void ResetSolidSurfaces()
{
    Scratch() = ScratchFile{};
}
} // namespace hostsdk
