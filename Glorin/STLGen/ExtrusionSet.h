#pragma once
// What the sweep generator works on: the IR's paths, taken over without copying, and the triangle and piece
// tables shared by every path of one shape. Each path becomes one closed solid: its cross-section carried
// along the bead centres with mitred joints, both ends closed by half a solid of revolution.
#include "Glorin/STLGen/GlorinIR.h"

#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace STLGen
{
struct alignas(16) Float4
{
    float x, y, z, w;
};

// Columns X, Y, Z, W: a point P is placed at X P.x + Y P.y + Z P.z + W P.w.
struct Frame
{
    Float4 X, Y, Z, W;
};

struct PointView
{
    Float4 const* points = nullptr;
    std::int64_t count = 0;
};

struct TessellationKey
{
    std::int64_t m; // rings: the path's centre points
    std::int64_t f; // half-profile points
    std::int64_t n; // angle steps of the rounded ends
    auto operator<=>(TessellationKey const&) const = default;
};

using Triangle = std::array<std::int64_t, 3>;

// (4f - 4)(m - 1) + (4f - 8)n, or 0 when that is 3 or less.
std::int64_t TriangleCount(TessellationKey const& key);
// The closed solid's triangles in vertex order, each wound counter-clockwise seen from outside.
std::vector<Triangle> TessellateSection(TessellationKey const& key);
// For m rings of R vertices: R + 2 face triangles per piece, each face's normal pointing into its piece.
std::vector<Triangle> PieceFaces(std::int64_t m, std::int64_t R);

// One frame per centre point; degenerate places (one point, a zero-length segment, a reversal, an axis of no
// length or along the path) take the nearest sound tangent and axis, so the solid stays finite and closed.
void SectionFrames(PointView centres, PointView axes, Frame* frames);
// All vertices of a path: start cap copies, rings, end cap copies.
void SweepSection(Frame const* frames, std::int64_t m, PointView profile, std::int64_t n, Float4* vertices);

// Per-thread room for one path's frames and vertices, sized for the largest path.
struct SweepBuffers
{
    std::vector<Frame> frames;
    std::vector<Float4> vertices;
};

class ExtrusionSet
{
public:
    // Takes over the storage's buffers and lists. Throws std::runtime_error for a path whose step count is
    // below 2 (its rounded ends would not close).
    explicit ExtrusionSet(IRStorage& storage);

    std::int64_t PathCount() const { return m_pathCount; }
    std::vector<std::pair<std::int64_t, std::int64_t>> const& Layers() const { return m_layers; }
    TessellationKey Key(std::int64_t path) const;
    std::int64_t StepCount(std::int64_t path) const { return m_stepCounts[static_cast<std::size_t>(path)]; }
    PointView Centres(std::int64_t path) const { return m_centreViews[static_cast<std::size_t>(path)]; }

    // m(2f - 2) + 2(n - 1)(f - 2).
    std::int64_t VertexCount(std::int64_t path) const;
    std::int64_t LargestVertexCount() const { return m_largestVertexCount; }
    std::int64_t LargestPointCount() const { return m_largestPointCount; }
    SweepBuffers MakeBuffers() const;
    // The path's vertices into buffers.vertices (its frames into buffers.frames).
    void SectionVertices(std::int64_t path, SweepBuffers& buffers) const;

    std::vector<Triangle> const& Triangles(std::int64_t path) const { return *m_pathTriangles[Index(path)]; }
    std::vector<Triangle> const& Faces(std::int64_t path) const { return *m_pathFaces[Index(path)]; }
    std::size_t DistinctShapes() const { return m_triangleTable.size(); }

private:
    static std::size_t Index(std::int64_t path) { return static_cast<std::size_t>(path); }

    PointStream m_profile;
    PointStream m_centre;
    PointStream m_axis;
    std::vector<std::int64_t> m_stepCounts;
    std::vector<std::pair<std::int64_t, std::int64_t>> m_layers;
    std::int64_t m_pathCount = 0;
    std::vector<PointView> m_profileViews;
    std::vector<PointView> m_centreViews;
    std::vector<PointView> m_axisViews;
    std::int64_t m_largestVertexCount = 0;
    std::int64_t m_largestPointCount = 0;
    std::map<TessellationKey, std::vector<Triangle>> m_triangleTable;
    std::map<std::pair<std::int64_t, std::int64_t>, std::vector<Triangle>> m_faceTable;
    std::vector<std::vector<Triangle> const*> m_pathTriangles;
    std::vector<std::vector<Triangle> const*> m_pathFaces;
};
} // namespace STLGen
