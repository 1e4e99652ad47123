#include "platform/host/sdk/Solids.h"

#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/SolidSurfaces.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

namespace
{
struct HeldSolid
{
    int body = 0;
    std::vector<int> faceTags;
    // The faces of a solid of surfaces.
    std::vector<surf_type> faceSurfaces;
};

struct SolidStore
{
    std::map<int32_t, hostsdk::MeshCorners> triangles;
    std::map<int32_t, HeldSolid> solids;
    // Tag to {solid id, face index; -1 for the body}.
    std::map<int, std::pair<int32_t, int>> tags;
    int nextTag = 100;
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

int ps_tag_to_mc_ents(int tag, DB_LIST_ENT*** entities)
{
    *entities = nullptr;
    auto const found = Solids().tags.find(tag);
    if (found == Solids().tags.end() || found->second.second < 0)
        return 0;
    ent e;
    if (!GetEntityByID(hostsdk::FaceSurface(found->second.first, found->second.second + 1), e))
        return 0;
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
    for (int32_t surfaceId : surfaceIds)
    {
        bool deleted = false;
        if (DB_LIST_ENT* entry = FindEntity(surfaceId))
            delete_ent(entry, false, false, false, deleted, true);
    }
    return id;
}

bool IsSinglePrecision(double v)
{
    // Beyond the single range the conversion itself is undefined; an infinity is one in either precision.
    if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max())))
        return std::isinf(v);
    return static_cast<double>(static_cast<float>(v)) == v;
}

namespace
{

bool CornersFitSingle(Triangles const& corners)
{
    for (P3D const& p : corners)
        if (!IsSinglePrecision(p.x) || !IsSinglePrecision(p.y) || !IsSinglePrecision(p.z))
            return false;
    return true;
}

std::vector<float> SingleCoordinates(Triangles const& corners)
{
    std::vector<float> coordinates;
    coordinates.reserve(3 * corners.size());
    for (P3D const& p : corners)
        coordinates.insert(coordinates.end(),
                           {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
    return coordinates;
}
} // namespace

MeshCorners::MeshCorners(Triangles corners, Processors const& processors)
{
    if (CornersFitSingle(corners))
    {
        std::vector<float> coordinates = SingleCoordinates(corners);
        Triangles().swap(corners);
        *this = OfSingles(std::move(coordinates), processors);
        return;
    }
    std::vector<uint32_t> places;
    if (!ShareCorners(corners.data(), corners.size(), m_double, places, processors))
        m_double = std::move(corners);
    else
        HoldPlaces(std::move(places), processors);
}

MeshCorners MeshCorners::OfSingles(std::vector<float> coordinates, Processors const& processors)
{
    MeshCorners held;
    coordinates.resize(coordinates.size() / 3 * 3);
    std::vector<uint32_t> places;
    if (!ShareCorners(coordinates.data(), coordinates.size() / 3, held.m_single, places, processors))
        held.m_single = std::move(coordinates);
    else
    {
        std::vector<float>().swap(coordinates);
        held.HoldPlaces(std::move(places), processors);
    }
    return held;
}

MeshCorners MeshCorners::OfStream(CornerStream& stream)
{
    MeshCorners held;
    std::vector<float> coordinates;
    if (stream.Finish(held.m_single, held.m_places, coordinates))
        return held;
    held.m_single = std::move(coordinates);
    return held;
}

Triangles MeshCorners::Corners() const
{
    if (m_single.empty() && m_places.empty())
        return m_double;
    Triangles corners;
    corners.reserve(size());
    for (P3D const p : *this)
        corners.push_back(p);
    return corners;
}

void MeshCorners::HoldPlaces(std::vector<uint32_t> places, Processors const& processors)
{
    m_places = PackedPlaces(places, Values(), processors);
}

void MeshCorners::HoldValues(Triangles values)
{
    std::vector<float> single;
    if (CornersFitSingle(values))
    {
        single = SingleCoordinates(values);
        Triangles().swap(values);
    }
    m_single = std::move(single);
    m_double = std::move(values);
}

void MeshCorners::Transform(std::function<void(P3D&)> const& move)
{
    Triangles values;
    if (m_single.empty())
        values = std::move(m_double);
    else
    {
        values.reserve(Values());
        for (std::size_t i = 0; i + 2 < m_single.size(); i += 3)
            values.push_back(P3D{m_single[i], m_single[i + 1], m_single[i + 2]});
    }
    for (P3D& p : values)
        move(p);
    HoldValues(std::move(values));
}

bool operator==(MeshCorners const& held, Triangles const& corners)
{
    if (held.size() != corners.size())
        return false;
    for (std::size_t i = 0; i < corners.size(); ++i)
    {
        P3D const p = held[i];
        if (p.x != corners[i].x || p.y != corners[i].y || p.z != corners[i].z)
            return false;
    }
    return true;
}

int32_t AddMesh(Triangles triangles, uint8_t color, int32_t level)
{
    return AddMesh(MeshCorners(std::move(triangles)), color, level);
}

int32_t AddMesh(MeshCorners corners, uint8_t color, int32_t level)
{
    int32_t const id = StoreKind(EntKind::Mesh, color, level);
    if (id)
        Solids().triangles[id] = std::move(corners);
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
    store.triangles[id] = MeshCorners(std::move(all));
    return id;
}

MeshCorners const* EntityTriangles(int32_t id)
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

namespace hostsdk::detail
{
surf_type const* FaceSurfaceRecord(int32_t solidId, int32_t faceId)
{
    auto const found = Solids().solids.find(solidId);
    if (found == Solids().solids.end() || faceId < 1 ||
        static_cast<std::size_t>(faceId) > found->second.faceSurfaces.size())
        return nullptr;
    return &found->second.faceSurfaces[static_cast<std::size_t>(faceId - 1)];
}

MeshCorners* MutableTriangles(int32_t id)
{
    auto const found = Solids().triangles.find(id);
    return found == Solids().triangles.end() ? nullptr : &found->second;
}
} // namespace hostsdk::detail
