#pragma once
// Triangles of host entities (meshes and solids), the host's file object and its STL writer of the selected
// entities.
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Solids.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class BnciFile;

namespace Cnc::Tessellation
{
// Positions three a triangle, with one index a position.
struct Tessellation
{
    std::vector<std::array<double, 3>> points;
    std::vector<int> indices;
};

// The entity's triangles; false (nothing added) for an entity that has none. A null tolerance asks for the
// host's default; the colours, when asked for, are the entity's colour per triangle.
bool TessellateEntity(ent const& e, std::vector<uint8_t>* colours, double const* tolerance, bool flagA, bool flagB,
                      Tessellation& out);
// The triangles a mesh entity holds, three corners a triangle, read where the host keeps them (valid while
// the mesh is neither changed nor deleted): a mesh is its triangles, which its tessellation would only copy.
// Null for any other entity.
hostsdk::MeshCorners const* MeshTriangles(ent const& e);
} // namespace Cnc::Tessellation

// A file the host opens for its writers.
class SysFile
{
public:
    SysFile() = default;
    SysFile(SysFile const&) = delete;
    SysFile& operator=(SysFile const&) = delete;
    ~SysFile();
    // C modes ("wb+"); the flag has no effect here.
    bool Open(std::wstring const& path, char const* mode, int flag);
    void Close();
    std::FILE* Handle() const { return m_file; }
    // The NCI file's write position (its end).
    static int64_t GetFilePosition(BnciFile const& file);

private:
    std::FILE* m_file = nullptr;
};

// Writes the selected meshes and solids (SelBit::Selected) as binary STL to the open file; false when it
// is not open or a write fails. The tolerance, count and flags have no effect here.
bool wr_stl(double tolerance, SysFile& file, std::wstring const& path, int count, bool flagA, bool flagB);

class CWnd;
// Whether a file save takes only the selected entities (off after ResetHost).
void set_save_with_mask(bool on);
// Saves the part in the format of the path's extension: with the mask set and ".stl" (any case), the selected
// meshes and solids as binary STL (wr_stl). False for another extension, without the mask, or when the file
// cannot be written. Recorded ("CFile_DoFileSave": the path). The window and flags have no effect here.
bool CFile_DoFileSave(std::wstring const& path, CWnd* frame, bool flagA, bool flagB);

namespace hostsdk
{
// Faults: CFile_DoFileSave fails while set.
void RefuseFileSave(bool refuse);
void ResetFileSave();
} // namespace hostsdk
