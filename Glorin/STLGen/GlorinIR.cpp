/*
 * Collects bead paths as flat float streams for the sweep generator. addPath opens one span in
 * each of the three streams and appends the cross-section, the shifted centres and the axes;
 * endGroup closes a layer over the paths added since the last one. A path's number is therefore
 * its index in every stream and in the step counts, and these must grow together.
 */
#include "Glorin/STLGen/GlorinIR.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace STLGen
{
namespace
{
// Alignment of 16 bytes lets the floats be read as Float4; the matching aligned delete must
// release them.
float* AllocateFloats(std::int64_t count)
{
    return static_cast<float*>(
        ::operator new(static_cast<std::size_t>(count) * sizeof(float), std::align_val_t(16)));
}

void FreeFloats(float* data)
{
    ::operator delete(data, std::align_val_t(16));
}
} // namespace

PointStream::PointStream(std::int64_t capacity) : m_data(AllocateFloats(capacity)), m_capacity(capacity)
{
}

PointStream::PointStream(PointStream&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_capacity(std::exchange(other.m_capacity, 0)),
      m_spans(std::move(other.m_spans))
{
    // A moved-from vector is not promised to be empty, and leftover spans would refer to a null
    // buffer.
    other.m_spans.clear();
}

PointStream& PointStream::operator=(PointStream&& other) noexcept
{
    if (this != &other)
    {
        if (m_data)
            FreeFloats(m_data);
        m_data = std::exchange(other.m_data, nullptr);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_spans = std::move(other.m_spans);
        other.m_spans.clear();
    }
    return *this;
}

PointStream::~PointStream()
{
    if (m_data)
        FreeFloats(m_data);
}

void PointStream::Grow()
{
    // The minimum of 4 lets a stream of capacity 0 grow; doubling alone would keep it at 0.
    // Growing moves the data, so earlier pointers into it become invalid.
    std::int64_t const capacity = std::max<std::int64_t>(2 * m_capacity, 4);
    float* data = AllocateFloats(capacity);
    if (!m_spans.empty())
        std::memcpy(data, m_data, static_cast<std::size_t>(m_spans.back().start + m_spans.back().length) *
                                      sizeof(float));
    if (m_data)
        FreeFloats(m_data);
    m_data = data;
    m_capacity = capacity;
}

void PointStream::OpenSpan()
{
    std::int64_t start = 0;
    // Rounds up to a multiple of 4 floats, keeping each span 16-byte aligned: an end of 5 gives 8,
    // and 8 stays 8.
    if (!m_spans.empty())
        start = (m_spans.back().start + m_spans.back().length + 3) / 4 * 4;
    if (start >= m_capacity)
        Grow();
    m_spans.push_back({start, 0});
}

void PointStream::Append(float x, float y, float z, float w)
{
    // Needs an open span. The reference survives Grow, which replaces the floats but not the span
    // list.
    PointSpan& span = m_spans.back();
    // Keeps a float spare: with capacity 8 and 4 used, 4 + 4 >= 8 already grows to 16.
    while (span.start + span.length + 4 >= m_capacity)
        Grow();
    float* p = m_data + span.start + span.length;
    p[0] = x;
    p[1] = y;
    p[2] = z;
    p[3] = w;
    span.length += 4;
}

IRStorage::IRStorage(std::int64_t capacity) : profile(capacity), centre(capacity), axis(capacity)
{
    // Room to avoid reallocation, not a limit.
    stepCounts.reserve(220'000);
}

GlorinIR::GlorinIR(std::int64_t capacity) : m_storage(std::make_unique<IRStorage>(capacity))
{
}

void GlorinIR::addPath(PathBatch const& batch)
{
    IRStorage& s = *m_storage;
    s.profile.OpenSpan();
    s.centre.OpenSpan();
    s.axis.OpenSpan();
    BeadContext const& context = *batch.context;
    s.stepCounts.push_back(context.segmentCount);
    ++s.pathCount;
    for (auto const& p : context.crossSection)
        s.profile.Append(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]),
                         static_cast<float>(p[3]));
    // The bead's centre lies half a height above the tip less the contact tip to work distance.
    auto const lift = static_cast<float>(context.height / 2.0 - context.ctwDist);
    // With height 3 and distance 15 the lift is 1.5 - 15 = -13.5 along the axis, which is used at
    // its given length.
    for (PathPoint const& p : batch.points)
    {
        float const position[3] = {static_cast<float>(p[0][0]), static_cast<float>(p[0][1]),
                                   static_cast<float>(p[0][2])};
        float const axis[3] = {static_cast<float>(p[2][0]), static_cast<float>(p[2][1]),
                               static_cast<float>(p[2][2])};
        s.centre.Append(position[0] + axis[0] * lift, position[1] + axis[1] * lift,
                        position[2] + axis[2] * lift, 1.0f);
        s.axis.Append(axis[0], axis[1], axis[2], 0.0f);
    }
}

void GlorinIR::endGroup()
{
    IRStorage& s = *m_storage;
    // Ranges are half-open: 3 paths, then 2 more, give (0, 3) and (3, 5). A call without new paths
    // records an empty layer.
    std::int64_t const first = s.layers.empty() ? 0 : s.layers.back().second;
    s.layers.emplace_back(first, s.pathCount);
}
} // namespace STLGen
