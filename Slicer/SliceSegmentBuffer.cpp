/*
 * Keeps one anonymous mapping for all segments and counts, for each block of it, the slices that
 * still have to read there. Share sets the counts from the slices' starts and Done lowers them;
 * the call that brings a block to zero hands its pages back, while the address range stays mapped
 * until destruction. Share must come before Done, and Done must come once for a slice.
 */
#include "Slicer/SliceSegmentBuffer.h"

#include "Tivu/LargeBuffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>

namespace
{
constexpr std::size_t kSegmentBlock = std::size_t(2) << 20;
constexpr std::size_t kSegmentPage = 4096;
} // namespace

SliceSegmentBuffer::SliceSegmentBuffer(std::size_t segments)
    : m_bytes(std::max<std::size_t>(1, segments) * sizeof(SliceSegment))
{
    void* const memory = ::mmap(nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    m_data = static_cast<SliceSegment*>(memory);
    tivu::AdviseLargePages(memory, m_bytes);
    std::uintptr_t const start = reinterpret_cast<std::uintptr_t>(memory);
    // The bytes up to the next 2 MiB boundary: a start 0.5 MiB past one gives a first block of 1.5
    // MiB. A start on a boundary gives 0, which is turned into a full block.
    m_firstBlockBytes = ((start + kSegmentBlock - 1) & ~(kSegmentBlock - 1)) - start;
    if (m_firstBlockBytes == 0)
        m_firstBlockBytes = kSegmentBlock;
}

SliceSegmentBuffer::~SliceSegmentBuffer()
{
    ::munmap(m_data, m_bytes);
}

std::size_t SliceSegmentBuffer::FirstBlock(std::size_t slice) const
{
    std::size_t const byte = m_starts[slice] * sizeof(SliceSegment);
    return byte < m_firstBlockBytes ? 0 : 1 + (byte - m_firstBlockBytes) / kSegmentBlock;
}

std::size_t SliceSegmentBuffer::EndBlock(std::size_t slice) const
{
    std::size_t const byte = m_starts[slice + 1] * sizeof(SliceSegment);
    if (byte == 0)
        return 0;
    // The last byte decides, so a slice ending exactly on a boundary does not count as touching
    // the next block.
    std::size_t const last = byte - 1;
    return (last < m_firstBlockBytes ? 0 : 1 + (last - m_firstBlockBytes) / kSegmentBlock) + 1;
}

void SliceSegmentBuffer::Share(std::vector<std::size_t> starts)
{
    m_starts = std::move(starts);
    m_blocks = m_bytes <= m_firstBlockBytes ? 1 : 2 + (m_bytes - 1 - m_firstBlockBytes) / kSegmentBlock;
    m_readers = std::make_unique<std::atomic<std::size_t>[]>(m_blocks);
    // An empty slice is counted in no block; Done skips it by the same test, so the counts match.
    for (std::size_t i = 0; i + 1 < m_starts.size(); ++i)
        if (m_starts[i + 1] > m_starts[i])
            for (std::size_t b = FirstBlock(i); b < EndBlock(i); ++b)
                m_readers[b].fetch_add(1, std::memory_order_relaxed);
}

void SliceSegmentBuffer::Done(std::size_t slice)
{
    if (slice + 1 >= m_starts.size() || m_starts[slice + 1] <= m_starts[slice])
        return;
    char* const bytes = reinterpret_cast<char*>(m_data);
    for (std::size_t b = FirstBlock(slice); b < EndBlock(slice); ++b)
    {
        // Only the last reader goes on. The acquire and release order puts the other slices' reads
        // before the pages are dropped, as dropped pages read as zeros.
        if (m_readers[b].fetch_sub(1, std::memory_order_acq_rel) != 1)
            continue;
        std::size_t const from = b == 0 ? 0 : m_firstBlockBytes + (b - 1) * kSegmentBlock;
        std::size_t to = std::min(m_bytes, b == 0 ? m_firstBlockBytes : from + kSegmentBlock);
        // Whole pages only: the buffer's last page may be partly outside the room asked for.
        to = std::min(to, (m_bytes + kSegmentPage - 1) / kSegmentPage * kSegmentPage);
        ::madvise(bytes + from, to - from, MADV_DONTNEED);
    }
}
