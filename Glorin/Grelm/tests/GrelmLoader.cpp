/*
 * Lists, loads and caches the engine builds that the tests run, and supplies the mesh checks and
 * the STL writer they share. Callers ask whether the processor can run a build before they load
 * it, because loading makes no such check. The mesh functions work on indices and coordinates
 * alone and need no library.
 */
#include "Glorin/Grelm/tests/GrelmLoader.h"

#include <dlfcn.h>

#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

std::vector<GrelmBuildInfo> const& grelmBuilds()
{
    // Built on the first call, so callers get a complete list whatever the start-up order of the
    // files. The last figure is the block size the tests expect the library to report.
    static std::vector<GrelmBuildInfo> const builds = {
        {"SSE2", GRELM_SSE2_PATH, 32},
        {"AVX", GRELM_AVX_PATH, 64},
        {"AVX2", GRELM_AVX2_PATH, 64},
    };
    return builds;
}

GrelmBuildInfo const& grelmBuild(char const* name)
{
    for (GrelmBuildInfo const& b : grelmBuilds())
    {
        if (std::strcmp(b.name, name) == 0)
            return b;
    }
    throw std::invalid_argument(name);
}

bool processorRuns(GrelmBuildInfo const& build)
{
    __builtin_cpu_init();
    // The AVX2 build needs FMA too, which the processor reports as a separate feature. Any name
    // other than the two tested here is judged by SSE2.
    if (std::strcmp(build.name, "AVX2") == 0)
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    if (std::strcmp(build.name, "AVX") == 0)
        return __builtin_cpu_supports("avx");
    return __builtin_cpu_supports("sse2");
}

GrelmLibrary const& loadGrelm(GrelmBuildInfo const& build)
{
    static std::mutex mutex;
    static std::map<std::string, GrelmLibrary> loaded;
    // Held during the load as well, so two threads cannot load the same build twice.
    std::lock_guard<std::mutex> lock(mutex);
    auto found = loaded.find(build.name);
    if (found != loaded.end())
        return found->second;
    // RTLD_LOCAL keeps the equally named exports of the builds apart, and RTLD_NOW makes an
    // unresolved symbol fail here, not in the middle of a test. The handle is not closed, so the
    // function pointers stay valid.
    void* handle = dlopen(build.path, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        throw std::runtime_error(std::string("Could not load Grelm: ") + dlerror());
    GrelmLibrary library;
    library.create = reinterpret_cast<Grelm::CreatePlatformSpecificStorageFunction>(
        dlsym(handle, Grelm::createPlatformSpecificStorageName));
    library.nativeAlignment =
        reinterpret_cast<Grelm::GetNativeAlignmentFunction>(dlsym(handle, Grelm::getNativeAlignmentName));
    if (library.create == nullptr || library.nativeAlignment == nullptr)
        throw std::runtime_error("Could not load IGrelmStorage platform factory");
    // References into a std::map survive later insertions, so callers may keep them. A failed load
    // is not stored and is tried again on the next call.
    return loaded.emplace(build.name, library).first->second;
}

bool isClosedAndConsistentlyOriented(IsosurfaceMesh const& mesh, std::string* why)
{
    // Counts each edge by direction: triangle 0, 1, 2 adds 0-1, 1-2 and 2-0, and its neighbour
    // must add 1-0. Vertices are compared by index, not position. An empty mesh passes, so callers
    // check for that themselves.
    std::map<std::pair<std::uint64_t, std::uint64_t>, int> directed;
    for (auto const& t : mesh.triangles)
    {
        for (int k = 0; k < 3; ++k)
        {
            if (t[k] == t[(k + 1) % 3])
            {
                if (why)
                    *why = "degenerate triangle";
                return false;
            }
            ++directed[{t[k], t[(k + 1) % 3]}];
        }
    }
    for (auto const& [edge, uses] : directed)
    {
        auto reverse = directed.find({edge.second, edge.first});
        if (uses != 1 || reverse == directed.end() || reverse->second != 1)
        {
            if (why)
                *why = "edge " + std::to_string(edge.first) + "-" + std::to_string(edge.second) + " used " +
                       std::to_string(uses) + " times, its reverse " +
                       std::to_string(reverse == directed.end() ? 0 : reverse->second);
            return false;
        }
    }
    return true;
}

double signedVolume(IsosurfaceMesh const& mesh)
{
    double volume = 0.0;
    auto at = [&](std::uint64_t v, int c) { return static_cast<double>(mesh.vertices[3 * v + c]); };
    for (auto const& t : mesh.triangles)
    {
        double a[3], b[3], c[3];
        for (int k = 0; k < 3; ++k)
        {
            a[k] = at(t[0], k);
            b[k] = at(t[1], k);
            c[k] = at(t[2], k);
        }
        // Six times the signed volume of the tetrahedron from the origin to the triangle; (1,0,0),
        // (0,1,0), (0,0,1) gives 1, hence 1/6. In a closed mesh the parts outside cancel, and the
        // sum is positive when the triangles run counter-clockwise seen from outside.
        volume += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                  a[2] * (b[0] * c[1] - b[1] * c[0]);
    }
    return volume / 6.0;
}

void writeBinaryStl(IsosurfaceMesh const& mesh, std::filesystem::path const& path)
{
    std::ofstream out(path, std::ios::binary);
    char header[80] = {};
    out.write(header, sizeof(header));
    std::uint32_t count = static_cast<std::uint32_t>(mesh.triangles.size());
    out.write(reinterpret_cast<char const*>(&count), 4);
    for (auto const& t : mesh.triangles)
    {
        float v[3][3];
        for (int k = 0; k < 3; ++k)
        {
            for (int c = 0; c < 3; ++c)
                v[k][c] = mesh.vertices[3 * t[k] + static_cast<std::uint64_t>(c)];
        }
        float e1[3] = {v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2]};
        float e2[3] = {v[2][0] - v[0][0], v[2][1] - v[0][1], v[2][2] - v[0][2]};
        float normal[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                           e1[0] * e2[1] - e1[1] * e2[0]};
        // The facet is written as 12 + 36 + 2 = 50 bytes, field by field, because a struct could
        // be padded to 52.
        out.write(reinterpret_cast<char const*>(normal), sizeof(normal));
        out.write(reinterpret_cast<char const*>(v), sizeof(v));
        std::uint16_t attribute = 0;
        out.write(reinterpret_cast<char const*>(&attribute), 2);
    }
    // A stream that failed to open or to write stays failed, so one test after the loop is enough
    // to notice it.
    if (!out)
        throw std::runtime_error("could not write " + path.string());
}
