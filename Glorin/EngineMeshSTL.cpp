/*
 * Streams a triangle mesh through a StlFileWriter, one facet at a time. The first failed Put ends
 * the loop, Commit is reached only when every Put succeeded, and a stopped or failed run goes to
 * Abandon.
 */
#include "Glorin/EngineMeshSTL.h"

#include "Glorin/StlFileWriter.h"
#include "platform/win/DebugOutput.h"

#include <cstdint>

bool WriteEngineMeshSTL(IsosurfaceMesh const& mesh, std::filesystem::path const& path, std::string* error,
                        std::function<bool(std::uint64_t, std::uint64_t)> const& stop)
{
    std::uint64_t const t = mesh.triangles.size();
    if (t > 4294967295ull)
        OutputDebugStringW(L"Warning: nTriangles exceeds maximum 32 bit unsigned integer");
    StlFileWriter out(path);
    bool whole = out.Open(t);
    float const* v = mesh.vertices.data();
    std::uint64_t k = 0;
    for (auto const& tri : mesh.triangles)
    {
        if (!whole)
            break;
        // A mesh of fewer than 65536 triangles never asks; one of 200000 asks at 65536, 131072 and
        // 196608.
        if (++k % 65536 == 0 && stop && stop(k, t))
        {
            out.Abandon();
            if (error)
                *error = path.string() + ": stopped";
            return false;
        }
        // Vertices lie flat, three floats each: corner index 5 starts at float 15.
        whole = out.Put(v + 3 * tri[0], v + 3 * tri[1], v + 3 * tri[2]);
    }
    whole = whole && out.Commit();
    if (!whole)
    {
        out.Abandon();
        if (error)
            *error = out.Error();
    }
    return whole;
}
