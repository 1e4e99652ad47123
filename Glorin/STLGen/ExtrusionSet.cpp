/*
 * Turns bead paths into closed triangle solids. The constructor takes over the point streams, lays
 * one view per path on them and fills the triangle and face tables once per distinct shape, so
 * that later a path only looks its entry up. SectionVertices then computes a path's vertices on
 * demand: SectionFrames sets a frame at each centre and SweepSection places the profile in those
 * frames. The triangle lists hold bare vertex numbers, so the order in which SweepSection writes
 * and the numbering in TessellateSection must change together.
 */
#include "Glorin/STLGen/ExtrusionSet.h"

#include "Glorin/STLGen/DebugStreams.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace STLGen
{
namespace
{
// Compared with a squared length: a vector shorter than 1e-10 counts as having no direction.
constexpr float kDegenerateLengthSquared = 1e-20f;

Float4 Sub(Float4 a, Float4 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f};
}
Float4 Scaled(Float4 a, float s)
{
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}
float Dot3(Float4 a, Float4 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Float4 Cross3(Float4 a, Float4 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
// A zero vector comes back as it is, which avoids a division by zero and leaves it for Sound to
// reject.
Float4 NormalizedIfLong(Float4 a)
{
    float const s = Dot3(a, a);
    return s > 0.0f ? Scaled(a, 1.0f / std::sqrt(s)) : a;
}
bool Sound(Float4 a)
{
    return Dot3(a, a) > kDegenerateLengthSquared;
}
// The profile point's w scales the centre, so it must be 1 for the point to land around that
// centre.
Float4 Place(Frame const& M, Float4 p)
{
    return {M.X.x * p.x + M.Y.x * p.y + M.Z.x * p.z + M.W.x * p.w,
            M.X.y * p.x + M.Y.y * p.y + M.Z.y * p.z + M.W.y * p.w,
            M.X.z * p.x + M.Y.z * p.y + M.Z.z * p.z + M.W.z * p.w, 1.0f};
}
// A direction at right angles to d.
Float4 Perpendicular(Float4 d)
{
    // World X serves unless d lies within about 26 degrees of it, where the cross product would
    // shrink towards zero; then Y does. The result is not of unit length.
    Float4 const worldX{1, 0, 0, 0};
    Float4 const worldY{0, 1, 0, 0};
    return Cross3(d, std::fabs(d.x) < 0.9f * std::sqrt(Dot3(d, d)) ? worldX : worldY);
}
} // namespace

std::int64_t TriangleCount(TessellationKey const& k)
{
    // For m = 2, f = 4, n = 3 the sides give 12 and the caps 8 * 3 = 24, together 36, which is 2V
    // - 4 for a closed solid of 20 vertices.
    std::int64_t const t = (4 * k.f - 4) * (k.m - 1) + (4 * k.f - 8) * k.n;
    return t <= 3 ? 0 : t;
}

std::vector<Triangle> TessellateSection(TessellationKey const& key)
{
    std::vector<Triangle> out;
    std::int64_t const T = TriangleCount(key);
    // The count alone does not catch an empty path: m = 0, f = 4, n = 3 still gives 12, so m is
    // tested as well.
    if (T == 0 || key.m < 1 || key.f < 3)
        return out;
    std::int64_t const m = key.m, f = key.f, n = key.n, R = 2 * f - 2;
    out.reserve(static_cast<std::size_t>(T));
    // Vertices are numbered start cap, rings, end cap. With m = 2, f = 4, n = 3 each cap has 2
    // copies of 2 points, so the rings start at 4 and the end cap at 4 + 2 * 6 = 16.
    std::int64_t const ringsStart = (n - 1) * (f - 2);
    std::int64_t const endCapStart = ringsStart + m * R;
    auto ring = [&](std::int64_t j, std::int64_t k) { return ringsStart + j * R + ((k % R) + R) % R; };

    // Half h of a cap (0 and n are ring halves), its vertex i in 1 .. f - 2.
    auto strips = [&](std::int64_t j, bool start)
    {
        std::int64_t const capStart = start ? 0 : endCapStart;
        auto half = [&](std::int64_t h, std::int64_t i)
        {
            // The start cap turns from the ring's -X side to its +X side and the end cap the other
            // way, matching the angles in SweepSection. Ring place R - i is the mirror image of
            // place i.
            bool const minusX = start ? h == 0 : h == n;
            if (h == 0 || h == n)
                return minusX ? ring(j, R - i) : ring(j, i);
            return capStart + (h - 1) * (f - 2) + (i - 1);
        };
        // The profile's first and last points are poles shared by all halves, so the caps hold no
        // copies of them. With f = 3 only the two pole triangles per step remain.
        std::int64_t const A0 = ring(j, 0), A1 = ring(j, f - 1);
        for (std::int64_t h = 0; h < n; ++h)
        {
            for (std::int64_t i = 1; i <= f - 3; ++i)
            {
                out.push_back({half(h, i), half(h + 1, i), half(h + 1, i + 1)});
                out.push_back({half(h + 1, i + 1), half(h, i + 1), half(h, i)});
            }
            out.push_back({A0, half(h + 1, 1), half(h, 1)});
            out.push_back({A1, half(h, f - 2), half(h + 1, f - 2)});
        }
    };

    strips(0, true);
    for (std::int64_t j = 0; j + 1 < m; ++j)
    {
        for (std::int64_t k = 0; k < R; ++k)
        {
            // At k = R - 1 the index k + 1 wraps to 0 and closes the band.
            out.push_back({ring(j, k), ring(j + 1, k), ring(j + 1, k + 1)});
            out.push_back({ring(j + 1, k + 1), ring(j, k + 1), ring(j, k)});
        }
    }
    strips(m - 1, false);
    return out;
}

std::vector<Triangle> PieceFaces(std::int64_t m, std::int64_t R)
{
    std::vector<Triangle> faces;
    if (m < 2 || R < 3)
        return faces;
    faces.reserve(static_cast<std::size_t>((m - 1) * (R + 2)));
    for (std::int64_t j = 0; j + 1 < m; ++j)
    {
        // Indices relative to the first ring: the caller adds where the rings start.
        std::int64_t const a = j * R, b = (j + 1) * R;
        // One triangle stands for each face instead of covering it: R = 6 gives 2 ends and 6 sides
        // per piece. The ends use ring vertices 0, 1 and 2, hence the minimum of 3.
        faces.push_back({a + 0, a + 2, a + 1});
        faces.push_back({b + 0, b + 1, b + 2});
        // Side 0 stands apart because its preceding vertex wraps to R - 1.
        faces.push_back({a + 0, b + 0, b + R - 1});
        for (std::int64_t k = 1; k < R; ++k)
            faces.push_back({a + k, b + k, b + k - 1});
    }
    return faces;
}

void SectionFrames(PointView centres, PointView axes, Frame* frames)
{
    std::int64_t const m = centres.count;
    Float4 const* p = centres.points;
    // Tangents by the rule; unsound ones are taken from the nearest sound neighbour.
    for (std::int64_t j = 0; j < m; ++j)
    {
        Float4 Y{0, 0, 0, 0};
        if (m >= 2)
        {
            // An inner tangent is the sum of the unit directions in and out, so segment lengths do
            // not tilt the joint. For (0,0,0), (10,0,0), (10,5,0) the corner gets (0,1,0) -
            // (-1,0,0) = (1,1,0).
            if (j == 0)
                Y = Sub(p[1], p[0]);
            else if (j == m - 1)
                Y = Sub(p[m - 1], p[m - 2]);
            else
                Y = Sub(NormalizedIfLong(Sub(p[j + 1], p[j])), NormalizedIfLong(Sub(p[j - 1], p[j])));
            // A reversal leaves no bisector: the section lies across the incoming segment.
            if (!Sound(Y) && j > 0)
                Y = Sub(p[j], p[j - 1]);
        }
        frames[j].Y = Y;
    }
    for (std::int64_t j = 0; j < m; ++j)
    {
        if (Sound(frames[j].Y))
            continue;
        Float4 found{0, 0, 0, 0};
        // The earlier neighbour wins at equal distance. Repairs are written in place, so a run of
        // bad tangents passes the one before it along. If no tangent is sound, found stays zero
        // and the next loop picks a direction from the axis.
        for (std::int64_t d = 1; d < m && !Sound(found); ++d)
        {
            if (j - d >= 0 && Sound(frames[j - d].Y))
                found = frames[j - d].Y;
            else if (j + d < m && Sound(frames[j + d].Y))
                found = frames[j + d].Y;
        }
        frames[j].Y = found;
    }
    Float4 lastSoundAxis{0, 0, 1, 0};
    for (std::int64_t j = 0; j < m; ++j)
    {
        Frame& M = frames[j];
        M.Z = axes.points[j];
        M.Z.w = 0.0f;
        if (!Sound(M.Y))
            M.Y = Sound(M.Z) ? Perpendicular(M.Z) : Float4{0, 1, 0, 0};
        // X is at right angles to both, but Z keeps the given axis even where the path climbs, so
        // Y and Z need not be square to each other.
        M.X = Cross3(M.Y, M.Z);
        if (!Sound(M.X))
        {
            // No axis, or one along the path: the last sound axis, else the world's up, else any across.
            M.Z = lastSoundAxis;
            M.X = Cross3(M.Y, M.Z);
            if (!Sound(M.X))
            {
                M.Z = Perpendicular(M.Y);
                M.X = Cross3(M.Y, M.Z);
            }
        }
        else
            lastSoundAxis = M.Z;
        M.X = NormalizedIfLong(M.X);
        M.Y = NormalizedIfLong(M.Y);
        M.Z = NormalizedIfLong(M.Z);
        M.W = p[j];
        M.W.w = 1.0f;
    }
    // Mitres keep the bead's width and height along the following segment.
    for (std::int64_t j = 1; j + 1 < m; ++j)
    {
        // The first and last rings are left unscaled: the caps turn the profile between X and Y,
        // and unequal lengths would make them elliptical.
        Frame& M = frames[j];
        // At a right-angled corner in the plane across Z, wx is 0.707 in size and X grows by 1 /
        // sqrt(0.5) = 1.414. The lower bound of 1e-4 limits the factor to 100.
        Float4 const w = NormalizedIfLong(Sub(p[j + 1], p[j]));
        float const wx = Dot3(w, M.X);
        float const wz = Dot3(w, M.Z);
        // Near a reversal the factor would grow without bound.
        M.X = Scaled(M.X, 1.0f / std::sqrt(std::max(1.0f - wx * wx, 1e-4f)));
        M.Z = Scaled(M.Z, 1.0f / std::sqrt(std::max(1.0f - wz * wz, 1e-4f)));
    }
}

void SweepSection(Frame const* frames, std::int64_t m, PointView profile, std::int64_t n, Float4* vertices)
{
    std::int64_t const f = profile.count;
    Float4 const* P = profile.points;
    Float4* out = vertices;
    // The 0 and 180 degree positions are already ring vertices, so a cap adds only the angles
    // between: n = 4 gives 45, 90 and 135 degrees.
    float const theta = 3.1415927f / static_cast<float>(n);
    auto capCopies = [&](Frame const& M)
    {
        for (std::int64_t k = 1; k < n; ++k)
        {
            float const a = theta * static_cast<float>(k);
            float const c = std::cos(a), s = std::sin(a);
            for (std::int64_t i = 1; i + 1 < f; ++i)
            {
                Float4 const q{c * P[i].x - s * P[i].y, s * P[i].x + c * P[i].y, P[i].z, P[i].w};
                *out++ = Place(M, q);
            }
        }
    };
    if (m > 0)
    {
        // Negating X and Y together is a half turn about Z, so the same routine bulges backwards
        // from the first ring without changing handedness.
        Frame turned = frames[0];
        turned.X = Scaled(turned.X, -1.0f);
        turned.Y = Scaled(turned.Y, -1.0f);
        capCopies(turned);
    }
    for (std::int64_t j = 0; j < m; ++j)
    {
        Frame const& M = frames[j];
        for (std::int64_t i = 0; i < f; ++i)
            *out++ = Place(M, P[i]);
        // The ring returns along the other side in reverse order, leaving out both shared end
        // points: f + (f - 2) = 2f - 2 vertices.
        Frame mirrored = M;
        mirrored.X = Scaled(mirrored.X, -1.0f);
        for (std::int64_t i = f - 2; i >= 1; --i)
            *out++ = Place(mirrored, P[i]);
    }
    if (m > 0)
        capCopies(frames[m - 1]);
}

ExtrusionSet::ExtrusionSet(IRStorage& storage)
    : m_profile(std::move(storage.profile)),
      m_centre(std::move(storage.centre)),
      m_axis(std::move(storage.axis)),
      m_stepCounts(std::move(storage.stepCounts)),
      m_layers(std::move(storage.layers)),
      m_pathCount(storage.pathCount)
{
    // Leaves the storage as a consistent empty set, its count agreeing with its streams.
    storage.stepCounts.clear();
    storage.layers.clear();
    storage.pathCount = 0;
    // The views point into this object's own streams, so they are made after the move, and the
    // streams must not grow afterwards. Four floats make one point.
    auto views = [&](PointStream const& stream, std::vector<PointView>& out)
    {
        out.reserve(stream.Spans().size());
        for (PointSpan const& span : stream.Spans())
            out.push_back({reinterpret_cast<Float4 const*>(stream.Data() + span.start), span.length / 4});
    };
    views(m_profile, m_profileViews);
    views(m_centre, m_centreViews);
    views(m_axis, m_axisViews);

    std::int64_t largestBand = 0;
    for (std::int64_t i = 0; i < m_pathCount; ++i)
    {
        if (StepCount(i) < 2)
            throw std::runtime_error("A bead path has " + std::to_string(StepCount(i)) +
                                     " angle steps; at least 2 are needed to close its ends");
        TessellationKey const key = Key(i);
        m_largestVertexCount = std::max(m_largestVertexCount, VertexCount(i));
        m_largestPointCount = std::max(m_largestPointCount, key.m);
        largestBand = std::max(largestBand, 2 * key.f * (key.m - 1));
        // Only reserves the key; equal shapes collapse here, and the loop below triangulates each
        // once.
        m_triangleTable.try_emplace(key);
    }
    dbgview_stream() << "Begin tesselation";
    dbgview_stream() << "Number of unique tesselations: " << m_triangleTable.size();
    for (auto& [key, triangles] : m_triangleTable)
    {
        if (key.m > 0 && key.f > 0)
            triangles = TessellateSection(key);
        // Pieces do not depend on the caps, so n is dropped: shapes (5, 8, 4) and (5, 8, 6) share
        // the band (5, 14).
        m_faceTable.try_emplace({key.m, 2 * key.f - 2});
    }
    for (auto& [band, faces] : m_faceTable)
        faces = PieceFaces(band.first, band.second);
    // Map entries keep their addresses, so plain pointers spare each later access a search.
    m_pathTriangles.reserve(static_cast<std::size_t>(m_pathCount));
    m_pathFaces.reserve(static_cast<std::size_t>(m_pathCount));
    for (std::int64_t i = 0; i < m_pathCount; ++i)
    {
        TessellationKey const key = Key(i);
        m_pathTriangles.push_back(&m_triangleTable.at(key));
        m_pathFaces.push_back(&m_faceTable.at({key.m, 2 * key.f - 2}));
    }
}

TessellationKey ExtrusionSet::Key(std::int64_t path) const
{
    return {m_centreViews[Index(path)].count, m_profileViews[Index(path)].count, StepCount(path)};
}

std::int64_t ExtrusionSet::VertexCount(std::int64_t path) const
{
    TessellationKey const k = Key(path);
    return k.m * (2 * k.f - 2) + 2 * (k.n - 1) * (k.f - 2);
}

SweepBuffers ExtrusionSet::MakeBuffers() const
{
    SweepBuffers buffers;
    buffers.frames.resize(static_cast<std::size_t>(m_largestPointCount));
    buffers.vertices.resize(static_cast<std::size_t>(m_largestVertexCount));
    return buffers;
}

// Changes nothing but the buffers, so threads can share the set if each brings its own.
void ExtrusionSet::SectionVertices(std::int64_t path, SweepBuffers& buffers) const
{
    TessellationKey const k = Key(path);
    // Buffers grow but never shrink, so entries past VertexCount(path) may be left from a larger
    // path.
    if (buffers.frames.size() < static_cast<std::size_t>(k.m))
        buffers.frames.resize(static_cast<std::size_t>(k.m));
    if (buffers.vertices.size() < static_cast<std::size_t>(VertexCount(path)))
        buffers.vertices.resize(static_cast<std::size_t>(VertexCount(path)));
    SectionFrames(m_centreViews[Index(path)], m_axisViews[Index(path)], buffers.frames.data());
    SweepSection(buffers.frames.data(), k.m, m_profileViews[Index(path)], k.n, buffers.vertices.data());
}
} // namespace STLGen
