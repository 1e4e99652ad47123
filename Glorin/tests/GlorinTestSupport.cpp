/*
 * Helpers that let tests judge a model by its geometry and its file. ReadBinaryStl rebuilds shared
 * vertices from the loose facets of an STL file, which the edge check depends on: without shared
 * indices no edge would meet its reverse. ScratchFolder gives a test a folder that lasts as long
 * as the object.
 */
#include "Glorin/tests/GlorinTestSupport.h"

#include <cstring>
#include <fstream>
#include <map>
#include <random>

// Tests that the mesh is closed and consistently oriented: each directed edge occurs once and its
// reverse once. The reason is written only on failure, for the first bad edge in index order; an
// empty mesh passes.
bool EveryEdgeTwiceOpposite(IndexedMesh const& mesh, std::string* why)
{
    std::map<std::pair<std::int64_t, std::int64_t>, int> directed;
    for (auto const& t : mesh.triangles)
    {
        for (int k = 0; k < 3; ++k)
            ++directed[{t[k], t[(k + 1) % 3]}];
    }
    for (auto const& [edge, uses] : directed)
    {
        auto const reverse = directed.find({edge.second, edge.first});
        int const back = reverse == directed.end() ? 0 : reverse->second;
        if (uses != 1 || back != 1)
        {
            if (why)
                *why = "edge " + std::to_string(edge.first) + "-" + std::to_string(edge.second) + " used " +
                       std::to_string(uses) + " times, its reverse " + std::to_string(back);
            return false;
        }
    }
    return true;
}

// Sums the signed tetrahedra between the origin and each triangle. The corners (1,0,0), (0,1,0),
// (0,0,1) give 1/6; a closed mesh with outward facets gives a positive volume.
double MeshVolume(IndexedMesh const& mesh)
{
    double volume = 0.0;
    for (auto const& t : mesh.triangles)
    {
        auto const& a = mesh.vertices[static_cast<std::size_t>(t[0])];
        auto const& b = mesh.vertices[static_cast<std::size_t>(t[1])];
        auto const& c = mesh.vertices[static_cast<std::size_t>(t[2])];
        volume += double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1]) -
                  double(a[1]) * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
                  double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0]);
    }
    return volume / 6.0;
}

// The count is set even if the size then contradicts it, but stays untouched for a file under 84
// bytes.
IndexedMesh ReadBinaryStl(std::filesystem::path const& path, std::uint32_t* count)
{
    IndexedMesh mesh;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 84)
        return mesh;
    std::uint32_t n = 0;
    std::memcpy(&n, bytes.data() + 80, 4);
    if (count)
        *count = n;
    if (bytes.size() != 84 + 50 * static_cast<std::size_t>(n))
        return mesh;
    // Corners are joined only when their coordinates are exactly equal, with no tolerance.
    std::map<std::array<float, 3>, std::int64_t> index;
    for (std::uint32_t i = 0; i < n; ++i)
    {
        float f[12];
        // Takes 48 of the facet's 50 bytes; the normal in f[0] to f[2] is not used.
        std::memcpy(f, bytes.data() + 84 + 50 * static_cast<std::size_t>(i), sizeof f);
        std::array<std::int64_t, 3> t{};
        for (int k = 0; k < 3; ++k)
        {
            std::array<float, 3> const v{f[3 + 3 * k], f[4 + 3 * k], f[5 + 3 * k]};
            auto [it, added] = index.try_emplace(v, static_cast<std::int64_t>(mesh.vertices.size()));
            if (added)
                mesh.vertices.push_back(v);
            t[static_cast<std::size_t>(k)] = it->second;
        }
        // A facet whose corners coincide (the surface through a lattice point) joins nothing.
        if (t[0] != t[1] && t[1] != t[2] && t[2] != t[0])
            mesh.triangles.push_back(t);
    }
    return mesh;
}

// Gives 0 for a missing file as well as for an empty one.
std::uintmax_t FileBytes(std::filesystem::path const& path)
{
    std::error_code error;
    std::uintmax_t const size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

ScratchFolder::ScratchFolder()
{
    std::random_device random;
    m_path = std::filesystem::temp_directory_path() / ("glorin-test-" + std::to_string(random()));
    std::filesystem::create_directories(m_path);
}

ScratchFolder::~ScratchFolder()
{
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}
