#pragma once
// STL meshes, ASCII and binary, read into triangles over merged points. Errors are std::runtime_error with
// the message text.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

struct StlReadPoint
{
    float x, y, z;
    std::uint32_t index; // order in which the point was read
};
using StlReadingList = std::vector<StlReadPoint>;

struct StlMesh
{
    std::vector<float> coordinates;       // x, y, z per unique point
    std::vector<float> normals;           // x, y, z per triangle, as the file gives them
    std::vector<std::uint32_t> triangles; // three point indices per triangle

    std::size_t TriangleCount() const { return triangles.size() / 3; }
    std::size_t PointCount() const { return coordinates.size() / 3; }
    void Clear();
};

// The longest line an ASCII file may have (its line end aside); a longer one is an error naming its line.
inline constexpr std::size_t MaxAsciiStlLineBytes = 4096;

// Only regular files are read: a FIFO, device or folder is an error, never waited on.
// True for an ASCII file: one whose first word is "solid" in any case, unless its size is exactly that of a
// binary file with the triangle count of its header.
bool IsAsciiStl(std::string const& path);
// The readers poll the cancel flag, when given, and raise an error once it is set.
void ReadStl(std::string const& path, StlMesh& mesh, std::atomic<bool> const* cancel = nullptr);
void ReadAsciiStl(std::string const& path, StlMesh& mesh, std::atomic<bool> const* cancel = nullptr);
void ReadBinaryStl(std::string const& path, StlMesh& mesh, std::atomic<bool> const* cancel = nullptr);
// Builds the coordinates from the points read and rewrites the triangles onto them; drops triangles (with
// their normals) whose corners merged.
void MergeDuplicatePoints(StlReadingList& points, StlMesh& mesh);
