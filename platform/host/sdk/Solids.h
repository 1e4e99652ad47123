#pragma once
// Solids and meshes held by the host, and the solid modeller's view of them: a solid entity has a body tag
// and faces with tags of their own; a mesh is a list of triangles. The triangles are what tessellation
// gives back for them.
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/SharedCorners.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

// The body tag of a solid entity; 0 for any other entity.
int sld_get_tag_from_solid(ent const& solid);
bool ps_is_body(int tag);
bool ps_is_face(int tag);
// The number of faces of a body; 0 for a tag that is not one.
int PSBodyAskFaces(int body);
// The tags of the solid's face (face ids count from 1 within the solid); false for no such face.
bool sld_toolp_surf_id_to_arr(ent const& solid, int32_t faceId, bool flag, std::vector<int>& tags);
// The host entities a body or face belongs to; empty for an unknown tag.
std::vector<DB_LIST_ENT*> ps_tag_to_mc_ents(int tag);

// The surface entity that the solid-surface scratch file made for a face (SolidSurfaces.h), as an array the
// caller releases with free(); 0 (and null) for a tag of no face or a face without a live surface.
int ps_tag_to_mc_ents(int tag, DB_LIST_ENT*** entities);

namespace hostsdk
{
// Triangle corners, three a triangle.
using Triangles = std::vector<P3D>;

// Whether the number is a single-precision one (converts to float and back unchanged).
bool IsSinglePrecision(double v);

// The fewest corners of a mesh the host keeps in a scratch file rather than in memory (about 87 000 facets):
// a production part is then read a piece at a time where it is sliced or written, as a model file is, and
// takes no memory of the process while an operation is regenerated.
inline constexpr std::size_t kDiskMeshCorners = std::size_t(1) << 18;

// The corners a mesh or solid holds, three a triangle. Each value is held once, with the place of its value
// for every corner in as few bits as the places need, unless that would not save memory: an STL file repeats
// each vertex in about six triangles, and a million-facet mesh takes 14 MB in place of 36. The values are
// held in single precision while every coordinate is a single-precision number (an STL file's are), in double
// precision otherwise; either way a corner reads back as the very value stored. A mesh may instead be held on
// disk, every corner in turn in a scratch file of its own (HoldOnDisk, MeshCornerFile); copies share that
// file, which is never written again.
class MeshCorners
{
public:
    // The corners ForEachPiece reads at a time.
    static constexpr std::size_t kPieceCorners = 768;

    class Iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = P3D;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = P3D;
        Iterator() = default;
        Iterator(MeshCorners const* corners, std::size_t at) : m_corners(corners), m_at(at) {}
        P3D operator*() const { return (*m_corners)[m_at]; }
        Iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator const was = *this;
            ++m_at;
            return was;
        }
        bool operator==(Iterator const& other) const { return m_at == other.m_at; }

    private:
        MeshCorners const* m_corners = nullptr;
        std::size_t m_at = 0;
    };

    MeshCorners() = default;
    // The repeated values are found on the processors given.
    explicit MeshCorners(Triangles corners, Processors const& processors = {});
    // Coordinates x, y, z a corner, as an STL file holds them.
    static MeshCorners OfSingles(std::vector<float> coordinates, Processors const& processors = {});
    // The corners a stream was given, held as OfSingles holds the same coordinates; the stream is spent.
    static MeshCorners OfStream(CornerStream& stream);

    std::size_t size() const
    {
        if (m_disk)
            return m_diskCorners;
        return m_places.empty() ? Values() : m_places.size();
    }
    bool empty() const { return size() == 0; }
    // A corner of a mesh on disk is read alone (std::system_error where it cannot be): walks read pieces.
    P3D operator[](std::size_t i) const
    {
        if (m_disk)
            return DiskCorner(i);
        std::size_t const at = m_places.empty() ? i : m_places[i];
        if (m_single.empty())
            return m_double[at];
        float const* c = &m_single[3 * at];
        return P3D{c[0], c[1], c[2]};
    }
    // Corners first .. first + count - 1 into `out`; false for a range beyond the corners, or a scratch file
    // that cannot be read.
    bool Read(std::size_t first, std::size_t count, P3D* out) const;
    // fn(first, count, corners) for every piece of the corners in order, read into a buffer on the caller's
    // stack: a mesh on disk is never read whole. False where a piece cannot be read.
    template <class Fn> bool ForEachPiece(Fn&& fn) const
    {
        P3D piece[kPieceCorners];
        for (std::size_t first = 0; first < size(); first += kPieceCorners)
        {
            std::size_t const count = std::min(kPieceCorners, size() - first);
            if (!Read(first, count, piece))
                return false;
            fn(first, count, static_cast<P3D const*>(piece));
        }
        return true;
    }
    // Whether the corners are held in a scratch file.
    bool OnDisk() const { return m_disk != nullptr; }
    // Moves the corners into a scratch file of their own, in the precision they are held in, and lets their
    // memory go; false, and held as before, where no file can be made or written.
    bool HoldOnDisk();
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, size()); }
    // A copy in double precision.
    Triangles Corners() const;
    // Moves every corner (a rigid transform of the host's); the precision follows the new values. Each value
    // held moves once: equal corners move to equal values. A mesh on disk moves into a file of its own in
    // double precision, or into memory where none can be written.
    void Transform(std::function<void(P3D&)> const& move);
    // The bytes of memory the corners take (none for a mesh on disk).
    std::size_t Bytes() const
    {
        return m_single.size() * sizeof(float) + m_double.size() * sizeof(P3D) + m_places.Bytes();
    }

private:
    friend class MeshCornerFile;
    class DiskFile;

    P3D DiskCorner(std::size_t i) const;
    std::size_t Values() const { return m_single.empty() ? m_double.size() : m_single.size() / 3; }
    // Holds the values in single precision when each coordinate is one.
    void HoldValues(Triangles values);
    // Packs the places that sharing found.
    void HoldPlaces(std::vector<uint32_t> places, Processors const& processors);

    std::vector<float> m_single;
    Triangles m_double;
    // For every corner, the place of its value in m_single or m_double; empty when each has its own.
    PackedPlaces m_places;
    // The scratch file of a mesh on disk (the members above empty), and its corners.
    std::shared_ptr<DiskFile const> m_disk;
    std::size_t m_diskCorners = 0;
};

// A mesh on disk written as its corners come, a block of triangles at a time: a large model file becomes the
// host's mesh without its corners ever held whole. Single precision, as an STL file's corners are.
class MeshCornerFile
{
public:
    MeshCornerFile();
    ~MeshCornerFile();
    MeshCornerFile(MeshCornerFile const&) = delete;
    MeshCornerFile& operator=(MeshCornerFile const&) = delete;

    // False where no scratch file can be made.
    bool Open();
    // The next triangles, each a record of `recordBytes` bytes that starts with its three corners (x, y, z,
    // each a single-precision number): an STL file's records from their first corner on. False once a write
    // has failed (the disk full), and every later call too.
    bool AddTriangles(char const* records, std::size_t triangles, std::size_t recordBytes);
    // Whether every coordinate given is a finite number.
    bool AllFinite() const { return m_finite; }
    // The mesh of every corner added; empty where a write failed. The writer is spent.
    MeshCorners Finish();

private:
    bool Flush();

    std::shared_ptr<MeshCorners::DiskFile> m_file;
    std::vector<float> m_buffer;
    std::size_t m_corners = 0;
    bool m_failed = false;
    bool m_finite = true;
};
bool operator==(MeshCorners const& held, Triangles const& corners);

int32_t AddMesh(Triangles triangles, uint8_t color = 10, int32_t level = 1);
int32_t AddMesh(MeshCorners corners, uint8_t color = 10, int32_t level = 1);
// A solid of the faces given; answers its id.
int32_t AddSolid(std::vector<Triangles> faces, uint8_t color = 10, int32_t level = 1);
// A solid whose faces are the surfaces given (their records are copied; the surface entities themselves leave
// the database); it has no triangles, and the scratch file writes its faces as those surfaces. Answers its
// id, 0 when a surface is missing or the store refuses.
int32_t AddSolidOfSurfaces(std::vector<int32_t> const& surfaceIds, uint8_t color = 10, int32_t level = 1);
// The triangles of a mesh, or of every face of a solid; null for any other id.
MeshCorners const* EntityTriangles(int32_t id);
// The tag of a solid's face (counted from 1); 0 for none.
int FaceTag(int32_t solidId, int32_t faceId);
void ResetSolids();
} // namespace hostsdk

namespace hostsdk::detail
{
// The surface record of a face of a solid of surfaces (counted from 1); null for any other face.
surf_type const* FaceSurfaceRecord(int32_t solidId, int32_t faceId);

// The stored triangles of a mesh or solid, for the host's transforms; null for any other id.
MeshCorners* MutableTriangles(int32_t id);
} // namespace hostsdk::detail
