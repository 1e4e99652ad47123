/*
 * Turns the triangles stored for meshes and solids into point and index lists, and writes them as
 * binary STL. CFile_DoFileSave opens a SysFile and hands it to wr_stl, which collects the facets
 * of the selected live entities before it writes a byte. Two process-wide flags decide whether a
 * save is carried out; they keep their values between calls until set again or cleared by
 * ResetFileSave.
 */
#include "platform/host/sdk/Tessellation.h"

#include "platform/host/sdk/Nci.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Solids.h"
#include "platform/win/FileSystem.h"

#include <cmath>
#include <cstring>
#include <cwctype>
#include <filesystem>

namespace Cnc::Tessellation
{
// Appends to `out` and gives each corner a point of its own: two triangles added to an empty
// result give indices 0 to 5, and two colours if asked for. Indices continue from the points
// already there. A read that fails part way returns false with the points read so far left in
// `out`.
bool TessellateEntity(ent const& e, std::vector<uint8_t>* colours, double const*, bool, bool, Tessellation& out)
{
    hostsdk::MeshCorners const* triangles = hostsdk::EntityTriangles(e.id);
    if (!triangles || triangles->empty())
        return false;
    bool const read = triangles->ForEachPiece(
        [&](std::size_t, std::size_t count, P3D const* piece)
        {
            for (std::size_t i = 0; i < count; ++i)
            {
                out.indices.push_back(static_cast<int>(out.points.size()));
                out.points.push_back({piece[i].x, piece[i].y, piece[i].z});
            }
        });
    if (!read)
        return false;
    if (colours)
        colours->insert(colours->end(), triangles->size() / 3, e.color);
    return true;
}

hostsdk::MeshCorners const* MeshTriangles(ent const& e)
{
    return e.kind == EntKind::Mesh ? hostsdk::EntityTriangles(e.id) : nullptr;
}
} // namespace Cnc::Tessellation

SysFile::~SysFile()
{
    Close();
}

bool SysFile::Open(std::wstring const& path, char const* mode, int)
{
    // Lets go of a file still open, whose handle would otherwise be overwritten.
    Close();
    m_file = std::fopen(std::filesystem::path(path).string().c_str(), mode);
    return m_file != nullptr;
}

void SysFile::Close()
{
    if (m_file)
        std::fclose(m_file);
    // A null handle makes a second call do nothing, as when the destructor follows an explicit
    // Close.
    m_file = nullptr;
}

namespace
{
void PutFloat(std::vector<unsigned char>& out, double value)
{
    float const f = static_cast<float>(value);
    unsigned char bytes[4];
    std::memcpy(bytes, &f, 4);
    out.insert(out.end(), bytes, bytes + 4);
}
} // namespace

bool wr_stl(double, SysFile& file, std::wstring const&, int, bool, bool)
{
    if (!file.Handle())
        return false;
    // The count stands ahead of the facets in the file, so they are gathered in memory first; an
    // unreadable mesh then returns false before anything is written. Each facet takes 50 bytes:
    // twelve floats and two zero bytes.
    std::vector<unsigned char> body;
    uint32_t count = 0;
    for (ent const& e : hostsdk::LiveEntities())
    {
        if (!sel_bit_is_on(e, SelBit::Selected))
            continue;
        hostsdk::MeshCorners const* triangles = hostsdk::EntityTriangles(e.id);
        if (!triangles)
            continue;
        // Pieces hold whole triangles; a last corner or two short of a triangle is left out.
        static_assert(hostsdk::MeshCorners::kPieceCorners % 3 == 0);
        bool const read = triangles->ForEachPiece(
            [&](std::size_t, std::size_t corners, P3D const* piece)
            {
                for (std::size_t i = 0; i + 2 < corners; i += 3)
                {
                    P3D const& a = piece[i];
                    P3D const& b = piece[i + 1];
                    P3D const& c = piece[i + 2];
                    double nx = (b.y - a.y) * (c.z - a.z) - (b.z - a.z) * (c.y - a.y);
                    double ny = (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
                    double nz = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
                    double const length = std::sqrt(nx * nx + ny * ny + nz * nz);
                    // A triangle without area has no direction; its normal stays zero instead of
                    // being divided by zero.
                    if (length > 0.0)
                    {
                        nx /= length;
                        ny /= length;
                        nz /= length;
                    }
                    for (double v : {nx, ny, nz, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z})
                        PutFloat(body, v);
                    body.push_back(0);
                    body.push_back(0);
                    ++count;
                }
            });
        if (!read)
            return false;
    }
    unsigned char header[84] = {};
    // Stored low byte first whatever the processor: 300 facets give 44, 1, 0, 0.
    for (int i = 0; i < 4; ++i)
        header[80 + i] = static_cast<unsigned char>(count >> (8 * i));
    bool ok = std::fwrite(header, 1, sizeof header, file.Handle()) == sizeof header;
    ok = ok && (body.empty() || std::fwrite(body.data(), 1, body.size(), file.Handle()) == body.size());
    // fwrite may only have filled the stream's buffer, so the flush brings out a full disk while
    // it can still be reported.
    return ok && std::fflush(file.Handle()) == 0;
}

int64_t SysFile::GetFilePosition(BnciFile const& file)
{
    return file.GetFilePosition();
}

namespace
{
struct FileSaveState
{
    bool withMask = false;
    bool refuse = false;
};

FileSaveState& FileSave()
{
    static FileSaveState state;
    return state;
}
} // namespace

void set_save_with_mask(bool on)
{
    FileSave().withMask = on;
}

bool CFile_DoFileSave(std::wstring const& path, CWnd*, bool, bool)
{
    hostsdk::RecordHostCall({L"CFile_DoFileSave", path, {}, nullptr});
    std::wstring extension = winstub::ToPath(path).extension().wstring();
    for (wchar_t& c : extension)
        c = static_cast<wchar_t>(std::towlower(c));
    // Decided before the file is opened, since mode "wb" empties an existing one. The call is
    // already recorded by then, so a refused save is recorded too.
    if (FileSave().refuse || !FileSave().withMask || extension != L".stl")
        return false;
    SysFile file;
    if (!file.Open(path, "wb", 0))
        return false;
    bool const written = wr_stl(0.0, file, path, 0, false, false);
    file.Close();
    return written;
}

namespace hostsdk
{
void RefuseFileSave(bool refuse)
{
    FileSave().refuse = refuse;
}

void ResetFileSave()
{
    FileSave() = FileSaveState{};
}
} // namespace hostsdk
