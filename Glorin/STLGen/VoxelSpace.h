#pragma once
// The reduced model's voxel grid: each path's convex pieces are binned into voxels, and a path is visible when
// it occupies a voxel on the grid's outer layer or next to an empty voxel.
#include "Glorin/STLGen/ExtrusionSet.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace STLGen
{
// 3/128 inch: the voxel edge in inch documents; metric documents use it in millimetres.
inline constexpr float InchVoxelSize = 0.0234375f;
// Voxels a reduced model may use (144 bytes each: about 2.4 GB).
inline constexpr std::int64_t VoxelBudget = std::int64_t(1) << 24;

struct alignas(16) Voxel
{
    static constexpr std::int64_t Capacity = 16;
    std::atomic<std::int64_t> paths[Capacity];
    std::atomic<std::int64_t> count;
};

struct Box
{
    float min[3];
    float max[3];
};

// A face plane of a piece: a point on it and the normal pointing into the piece.
struct PiecePlane
{
    Float4 point;
    Float4 normal;
};

struct Piece
{
    std::vector<PiecePlane> planes;
    Box box;
};

// The m - 1 pieces of the path whose vertices are in buffers (SectionVertices first).
void SectionPieces(ExtrusionSet const& set, std::int64_t path, SweepBuffers const& buffers,
                   std::vector<Piece>& pieces);
// The box of every vertex of every path, caps included.
Box WorldBounds(ExtrusionSet const& set);

class VoxelSpace
{
public:
    // Throws std::runtime_error when the grid would need more than VoxelBudget voxels.
    VoxelSpace(ExtrusionSet const& set, float voxelSize);

    ExtrusionSet const& set;
    Box world;
    float voxelSize;
    std::int64_t nx, ny, nz;
    float alignedSize[3];
    Float4 origin;
    Box space;

    std::int64_t VoxelCount() const { return nx * ny * nz; }
    Voxel& At(std::int64_t index) { return m_voxels[static_cast<std::size_t>(index)]; }
    Voxel const& At(std::int64_t index) const { return m_voxels[static_cast<std::size_t>(index)]; }
    // Index of voxel (x, y, z), each from -n/2 to n/2 - 1; -1 outside the grid.
    std::int64_t IndexOf(std::int64_t x, std::int64_t y, std::int64_t z) const;
    // Adds the path to the voxel unless it holds it already. Throws std::runtime_error for a 17th path.
    void AddMesh(std::int64_t index, std::int64_t path);
    // Bins every path on `threads` workers; the calling thread reports progress every half second.
    void Bin(unsigned threads);

    // Prints the grid's figures on the debug streams.
    void PrintStatistics() const;

private:
    std::unique_ptr<Voxel[]> m_voxels;
};

// Ascending indices of the visible paths, on `threads` workers.
std::vector<std::int64_t> CollectVisible(VoxelSpace const& space, unsigned threads);
} // namespace STLGen
