#include "Glorin/EngineMeshSTL.h"

#include "Glorin/MappedStlFile.h"
#include "platform/win/DebugOutput.h"

#include <cstdint>

bool WriteEngineMeshSTL(IsosurfaceMesh const& mesh, std::filesystem::path const& path)
{
    std::uint64_t const t = mesh.triangles.size();
    if (t > 4294967295ull)
        OutputDebugStringW(L"Warning: nTriangles exceeds maximum 32 bit unsigned integer");
    MappedStlFile out;
    if (!out.Open(path, t))
        return false;
    float const* v = mesh.vertices.data();
    unsigned char* facet = out.Facets();
    for (auto const& tri : mesh.triangles)
        MappedStlFile::PutFacet(facet, v + 3 * tri[0], v + 3 * tri[1], v + 3 * tri[2]);
    return true;
}
