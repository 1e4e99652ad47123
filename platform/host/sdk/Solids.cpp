/*
 * Keeps the host's meshes and solids in one process-wide store keyed by entity id, and answers tag
 * queries from it. Adding one first obtains an id from the entity store, then files its corners,
 * and for a solid its tags, under that id. Corners live in MeshCorners: in memory as floats or
 * doubles with repeated values shared, or in a scratch file that copies share. MeshCornerFile
 * builds such a file block by block and needs the order Open, AddTriangles, Finish. The store has
 * no lock, so callers on several threads must take turns.
 */
#include "platform/host/sdk/Solids.h"

#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/SolidSurfaces.h"
#include "platform/win/WholeFile.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <system_error>
#include <type_traits>

namespace
{
// faceTags[i] is the tag of the face with id i + 1. A solid of surfaces has faceSurfaces in the
// same order and length, so one face id picks the same place in both; any other solid leaves it
// empty.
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
    // Bodies and faces draw from the same counter, so a tag names one thing across all solids. In
    // a new store a solid of two faces gets body 100 and faces 101 and 102, and the next solid
    // starts at 103.
    int nextTag = 100;
};

SolidStore& Solids()
{
    static SolidStore store;
    return store;
}

// Creates the bare entity and answers its id, or 0 when store_ent leaves `stored` false; callers
// take 0 as a refusal and file nothing.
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
    // Tags keep a face index from 0 while FaceSurface takes a face id from 1, so index 2 asks for
    // face 3.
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
// Every id is checked and its record copied before the solid is made, so a bad id or a refusal by
// the store returns 0 with the surfaces still in place.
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
    // One empty triangle list a face gives each its tag without corners, so EntityTriangles finds
    // an empty mesh for this solid, not null.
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

// Tests by round trip: 0.5 comes back unchanged and passes, while 0.1 comes back as about
// 0.1000000015 and fails. A NaN fails the range comparison, is not infinite and so counts as not
// single.
bool IsSinglePrecision(double v)
{
    // Beyond the single range the conversion itself is undefined; an infinity is one in either precision.
    if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max())))
        return std::isinf(v);
    return static_cast<double>(static_cast<float>(v)) == v;
}

namespace
{

// One coordinate that does not fit decides for the whole mesh, as its values are held in one
// precision throughout.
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

[[noreturn]] void ThrowUnreadable()
{
    // A read that stops short at the end of a file need not set errno, so a zero becomes EIO and
    // the exception still carries an error.
    throw std::system_error(errno ? errno : EIO, std::generic_category(),
                            "the mesh's scratch file cannot be read");
}
} // namespace

static_assert(std::is_trivially_copyable_v<P3D> && sizeof(P3D) == 3 * sizeof(double),
              "a scratch file holds corners of double precision as their bytes");

// A mesh's scratch file: its corners one after another, three coordinates each, in single or double
// precision.
class MeshCorners::DiskFile
{
public:
    DiskFile(int fd, bool single) : m_fd(fd), m_single(single) {}
    ~DiskFile() { ::close(m_fd); }
    DiskFile(DiskFile const&) = delete;
    DiskFile& operator=(DiskFile const&) = delete;

    bool Read(std::size_t first, std::size_t count, P3D* out) const
    {
        if (!m_single)
        {
            std::size_t const bytes = count * sizeof(P3D);
            return winstub::ReadFullyAt(m_fd, out, bytes, Offset(first)) == static_cast<long>(bytes);
        }
        float piece[3 * kPiece];
        for (std::size_t done = 0; done < count;)
        {
            // Floats pass through a stack buffer of 1024 corners, 12 KB: 2500 corners go in steps
            // of 1024, 1024 and 452.
            std::size_t const n = std::min(kPiece, count - done);
            std::size_t const bytes = 3 * n * sizeof(float);
            if (winstub::ReadFullyAt(m_fd, piece, bytes, Offset(first + done)) != static_cast<long>(bytes))
                return false;
            for (std::size_t i = 0; i < n; ++i)
                out[done + i] = P3D{piece[3 * i], piece[3 * i + 1], piece[3 * i + 2]};
            done += n;
        }
        return true;
    }
    // Writes corners from `first` on; 0, or the errno of the failure.
    int Write(std::size_t first, P3D const* corners, std::size_t count) const
    {
        if (!m_single)
            return winstub::WriteFullyAt(m_fd, corners, count * sizeof(P3D), Offset(first));
        // Narrowing loses nothing here: HoldOnDisk makes a single-precision file only for corners
        // already held as floats, and Transform asks for double.
        float piece[3 * kPiece];
        for (std::size_t done = 0; done < count;)
        {
            std::size_t const n = std::min(kPiece, count - done);
            for (std::size_t i = 0; i < n; ++i)
            {
                P3D const& p = corners[done + i];
                piece[3 * i] = static_cast<float>(p.x);
                piece[3 * i + 1] = static_cast<float>(p.y);
                piece[3 * i + 2] = static_cast<float>(p.z);
            }
            if (int const code = WriteSingles(first + done, piece, n))
                return code;
            done += n;
        }
        return 0;
    }
    // Writes `count` corners given as single coordinates (a file of single precision).
    int WriteSingles(std::size_t first, float const* coordinates, std::size_t count) const
    {
        return winstub::WriteFullyAt(m_fd, coordinates, 3 * count * sizeof(float), Offset(first));
    }

private:
    static constexpr std::size_t kPiece = 1024;

    std::int64_t Offset(std::size_t corner) const
    {
        // Corner 1000 starts at byte 12000 in single precision and at 24000 in double.
        return static_cast<std::int64_t>(corner * (m_single ? 3 * sizeof(float) : sizeof(P3D)));
    }

    int m_fd;
    bool m_single;
};

// Tries the smaller form first: corners that all fit floats go through OfSingles, the rest are
// shared as doubles. Where ShareCorners answers false, every corner keeps a value of its own and
// m_places stays empty.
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
    // Drops a last corner that lacks a coordinate: 10 floats become 9, which is three corners.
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

P3D MeshCorners::DiskCorner(std::size_t i) const
{
    P3D p;
    if (i >= m_diskCorners || !m_disk->Read(i, 1, &p))
        ThrowUnreadable();
    return p;
}

bool MeshCorners::Read(std::size_t first, std::size_t count, P3D* out) const
{
    // `first` is tested before the subtraction, so the unsigned difference cannot wrap, and first
    // + count, which could overflow, is never formed. With 10 corners, 3 from place 8 are refused
    // because 3 is more than 2.
    if (first > size() || count > size() - first)
        return false;
    if (m_disk)
        return m_disk->Read(first, count, out);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = (*this)[first + i];
    return true;
}

// Writes every corner in order with the sharing undone, so that corner i sits at a fixed offset.
// The object is replaced only after the last piece is written; on failure the scratch file closes
// with `file`. An empty mesh stays in memory and counts as success.
bool MeshCorners::HoldOnDisk()
{
    if (m_disk || empty())
        return true;
    int const fd = winstub::OpenScratchFile();
    if (fd < 0)
        return false;
    auto file = std::make_shared<DiskFile>(fd, !m_single.empty());
    bool written = true;
    ForEachPiece([&](std::size_t first, std::size_t count, P3D const* piece)
                 { written = written && file->Write(first, piece, count) == 0; });
    // The disk full: the corners stay where they are.
    if (!written)
        return false;
    MeshCorners held;
    held.m_disk = std::move(file);
    held.m_diskCorners = size();
    *this = std::move(held);
    return true;
}

Triangles MeshCorners::Corners() const
{
    if (m_disk)
    {
        Triangles corners(m_diskCorners);
        if (!m_disk->Read(0, m_diskCorners, corners.data()))
            ThrowUnreadable();
        return corners;
    }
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

// Fills one of m_single and m_double and leaves the other empty, since Values() and operator[]
// choose by whether m_single is empty. The order of the values is kept, so the places in m_places
// still hold.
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

// `move` must depend on the corner alone: with shared values it runs once a value, not once a
// corner, and after a failed disk write it runs again from the original corners.
void MeshCorners::Transform(std::function<void(P3D&)> const& move)
{
    if (m_disk)
    {
        // Moved into a file of their own in double precision, which holds any value exactly; copies keep the
        // file as it was.
        if (int const fd = winstub::OpenScratchFile(); fd >= 0)
        {
            auto const moved = std::make_shared<DiskFile>(fd, false);
            bool written = true;
            bool const read = ForEachPiece(
                [&](std::size_t first, std::size_t count, P3D const* corners)
                {
                    P3D piece[kPieceCorners];
                    for (std::size_t i = 0; i < count; ++i)
                    {
                        piece[i] = corners[i];
                        move(piece[i]);
                    }
                    // After one failed write the later ones are skipped; m_disk still has the old
                    // file, from which the fallback below starts again.
                    written = written && moved->Write(first, piece, count) == 0;
                });
            if (!read)
                ThrowUnreadable();
            if (written)
            {
                m_disk = moved;
                return;
            }
        }
        // No room on disk for the moved corners: they are held in memory.
        Triangles values = Corners();
        for (P3D& p : values)
            move(p);
        *this = MeshCorners(std::move(values));
        return;
    }
    Triangles values;
    // Works on the held values, not on the corners. m_places is left alone and remains right,
    // because each value keeps its place.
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

// Compares exactly: 0.0 equals -0.0, and a NaN equals nothing, so a mesh with one differs even
// from its own copy. An unreadable scratch file gives false. Testing the sizes first keeps
// corners[first + i] in range.
bool operator==(MeshCorners const& held, Triangles const& corners)
{
    if (held.size() != corners.size())
        return false;
    bool same = true;
    bool const read = held.ForEachPiece(
        [&](std::size_t first, std::size_t count, P3D const* piece)
        {
            for (std::size_t i = 0; i < count && same; ++i)
            {
                P3D const& p = piece[i];
                P3D const& q = corners[first + i];
                same = p.x == q.x && p.y == q.y && p.z == q.z;
            }
        });
    return read && same;
}

MeshCornerFile::MeshCornerFile() = default;
MeshCornerFile::~MeshCornerFile() = default;

namespace
{
// The writer's buffer: 8 192 triangles, few writes and little memory.
constexpr std::size_t kBufferCoordinates = 9 * 8192;
} // namespace

bool MeshCornerFile::Open()
{
    int const fd = winstub::OpenScratchFile();
    if (fd < 0)
        return false;
    m_file = std::make_shared<MeshCorners::DiskFile>(fd, true);
    m_buffer.reserve(kBufferCoordinates);
    return true;
}

bool MeshCornerFile::AddTriangles(char const* records, std::size_t triangles, std::size_t recordBytes)
{
    if (!m_file || m_failed)
        return false;
    for (std::size_t t = 0; t < triangles; ++t)
    {
        float corners[9];
        // Records may lie any number of bytes apart, 50 in an STL file, so their floats need not
        // be aligned; memcpy reads them regardless.
        std::memcpy(corners, records + t * recordBytes, sizeof corners);
        for (float v : corners)
            m_finite = m_finite && std::isfinite(v);
        m_buffer.insert(m_buffer.end(), corners, corners + 9);
        // Nine floats a triangle meet the limit exactly, at 73 728, so the buffer never outgrows
        // its reserve.
        if (m_buffer.size() >= kBufferCoordinates && !Flush())
            return false;
    }
    return true;
}

bool MeshCornerFile::Flush()
{
    std::size_t const count = m_buffer.size() / 3;
    if (count > 0 && m_file->WriteSingles(m_corners, m_buffer.data(), count) != 0)
        m_failed = true;
    m_corners += count;
    m_buffer.clear();
    return !m_failed;
}

MeshCorners MeshCornerFile::Finish()
{
    MeshCorners held;
    // The last, partly filled buffer has to reach the file before the mesh takes it over.
    // Afterwards m_file is null, so a further AddTriangles returns false.
    if (m_file && !m_failed && Flush())
    {
        held.m_disk = std::move(m_file);
        held.m_diskCorners = m_corners;
    }
    m_file.reset();
    std::vector<float>().swap(m_buffer);
    return held;
}

int32_t AddMesh(Triangles triangles, uint8_t color, int32_t level)
{
    return AddMesh(MeshCorners(std::move(triangles)), color, level);
}

namespace
{
// A large mesh goes to disk as it is stored; where it cannot, it is held in memory.
MeshCorners Stored(MeshCorners corners)
{
    if (corners.size() >= kDiskMeshCorners)
        corners.HoldOnDisk();
    return corners;
}
} // namespace

int32_t AddMesh(MeshCorners corners, uint8_t color, int32_t level)
{
    int32_t const id = StoreKind(EntKind::Mesh, color, level);
    if (id)
        Solids().triangles[id] = Stored(std::move(corners));
    return id;
}

// The faces are joined into one mesh in their order, and the joins are not recorded: faces of 6
// and 3 corners become a mesh of 9.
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
    store.triangles[id] = Stored(MeshCorners(std::move(all)));
    return id;
}

// The pointer stays good while other entities are added, since a std::map does not move its
// elements; ResetSolids ends it.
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

// The tag counter goes back to 100 as well, so a tag kept from before may come to name a new body
// or face.
void ResetSolids()
{
    Solids() = SolidStore{};
}
} // namespace hostsdk

namespace hostsdk::detail
{
// An ordinary solid gives null for every face, because its faceSurfaces has length 0 and no face
// id passes the range test.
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
