#pragma once
// The extracted surface: float vertices (x, y, z in turn) and triangles of vertex indices.
#include <array>
#include <cstdint>
#include <vector>

struct IsosurfaceMesh
{
    std::vector<float> vertices;
    std::vector<std::array<std::uint64_t, 3>> triangles;
};
