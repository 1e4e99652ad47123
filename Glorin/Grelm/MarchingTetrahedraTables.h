#pragma once
// Case tables of the marching-tetrahedra extractor, built once from the split of a cell into six tetrahedra.
// Corners of a cell: 0 (0,0,0), 1 (h,0,0), 2 (h,h,0), 3 (0,h,0), 4 (0,0,h), 5 (h,0,h), 6 (h,h,h), 7 (0,h,h).
// An edge is a pair of corners, the corner with the smaller sample index first.
#include <cstdint>

struct MarchingTetrahedraTables
{
    static constexpr int maxTriangles = 12;
    static constexpr int maxEdges = 19;
    static constexpr int variants = 8; // 1: ix != 0, 2: iy != 0, 4: slab != 0

    std::int64_t triangles[256][maxTriangles][3][2];
    std::int64_t triangleCounts[256];
    std::int64_t edges[256][variants][maxEdges][2];
    std::int64_t edgeCounts[256][variants];

    static MarchingTetrahedraTables const& instance();
    static void build(MarchingTetrahedraTables& tables);
};
static_assert(sizeof(MarchingTetrahedraTables) == 788480);
