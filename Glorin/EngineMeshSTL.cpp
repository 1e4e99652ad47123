#include "Glorin/EngineMeshSTL.h"

#include "platform/win/DebugOutput.h"
#include "platform/win/FileMapping.h"

#include <cstdint>
#include <cstring>

bool WriteEngineMeshSTL(IsosurfaceMesh const& mesh, std::filesystem::path const& path)
{
    std::uint64_t const t = mesh.triangles.size();
    if (t > 4294967295ull)
        OutputDebugStringW(L"Warning: nTriangles exceeds maximum 32 bit unsigned integer");
    std::uint64_t const size = 84 + 50 * t;
    using namespace winstub;
    Handle file = CreateFileW(path, GenericRead | GenericWrite, 0, CreateAlways);
    if (!file)
        return false;
    Handle mapping = CreateFileMappingW(file, PageReadWrite, size);
    void* view = mapping ? MapViewOfFile(mapping, FileMapWrite, 0, static_cast<std::size_t>(size)) : nullptr;
    if (!view)
    {
        if (mapping)
            CloseHandle(mapping);
        CloseHandle(file);
        return false;
    }
    auto* out = static_cast<unsigned char*>(view);
    std::memset(out, 0, 80);
    auto const count = static_cast<std::uint32_t>(t);
    std::memcpy(out + 80, &count, 4);
    float const* v = mesh.vertices.data();
    unsigned char* facet = out + 84;
    for (auto const& tri : mesh.triangles)
    {
        float const* a = v + 3 * tri[0];
        float const* b = v + 3 * tri[1];
        float const* c = v + 3 * tri[2];
        float const e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        float const e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        float const record[12] = {e1[1] * e2[2] - e1[2] * e2[1],
                                  e1[2] * e2[0] - e1[0] * e2[2],
                                  e1[0] * e2[1] - e1[1] * e2[0],
                                  a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]};
        std::memcpy(facet, record, sizeof record);
        facet[48] = 0;
        facet[49] = 0;
        facet += 50;
    }
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    CloseHandle(file);
    return true;
}
