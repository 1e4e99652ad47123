#pragma once
// The segments of every slice of one slicing in one buffer of the system's own memory, given back to the
// system a block at a time as soon as every slice whose segments lie in the block is contoured: freed to
// the C allocator instead, a slicing's segments stayed with the threads that made them, beside the layers
// that came after them.
#include "Slicer/TivuSlice.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

class SliceSegmentBuffer
{
public:
    // Room for `segments` segments; std::bad_alloc when the system has none.
    explicit SliceSegmentBuffer(std::size_t segments);
    ~SliceSegmentBuffer();
    SliceSegmentBuffer(SliceSegmentBuffer const&) = delete;
    SliceSegmentBuffer& operator=(SliceSegmentBuffer const&) = delete;

    SliceSegment* Data() { return m_data; }
    // Slice i's segments are [starts[i], starts[i + 1]) of the buffer (the last of the starts being the
    // room's end); every block they touch is kept until Done has been called for each slice touching it.
    void Share(std::vector<std::size_t> starts);
    // Slice i no longer reads its segments.
    void Done(std::size_t slice);

private:
    std::size_t FirstBlock(std::size_t slice) const;
    std::size_t EndBlock(std::size_t slice) const;

    SliceSegment* m_data = nullptr;
    std::size_t m_bytes = 0;
    // Blocks start at the buffer's start and then at every boundary of a large page.
    std::size_t m_firstBlockBytes = 0;
    std::vector<std::size_t> m_starts;
    std::unique_ptr<std::atomic<std::size_t>[]> m_readers;
    std::size_t m_blocks = 0;
};
