#pragma once
// The distinct corners of a list of triangle corners: an STL file repeats each vertex in every triangle that
// meets it (six times over in a closed mesh), so a mesh held as its distinct corners and a 4-byte place for
// each corner takes about half the memory.
#include "platform/host/sdk/HostTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace hostsdk
{
// The processors a caller offers: forEach runs fn(i) for every i below count (when empty, one after the other
// on the caller's); prepare readies a large buffer that is about to be written (when empty, nothing); advise
// readies one that will be written a part at a time, touching none of it (when empty, nothing).
struct Processors
{
    std::function<void(std::size_t count, std::function<void(std::size_t)> const& fn)> forEach;
    std::function<void(void* data, std::size_t bytes)> prepare;
    std::function<void(void const* data, std::size_t bytes)> advise;
};

// The processors of the host program for meshes the host stores on an add-in's behalf (a model file stored as
// a mesh): none until the program offers them, as camhost does at its start.
void SetHostProcessors(Processors processors);
Processors const& HostProcessors();

// The distinct values among `count` corners, in the order they first appear, and for every corner the place
// of its value among them. Corners are the same when their coordinates have the same bits (0 and -0 differ),
// so every corner reads back exactly. False, with both left empty, when sharing would not take fewer bytes
// than the corners themselves, the corners are too many for a 32-bit place, or the memory to find them runs
// out. Single precision: three coordinates a corner, in `coordinates` and `distinct` alike.
bool ShareCorners(float const* coordinates, std::size_t count, std::vector<float>& distinct,
                  std::vector<uint32_t>& index, Processors const& processors = {});
bool ShareCorners(P3D const* corners, std::size_t count, std::vector<P3D>& distinct,
                  std::vector<uint32_t>& index, Processors const& processors = {});

// An allocator whose resize leaves new elements unset: storage written whole right after, whose pages are
// then first touched where and when they are written.
template <class T> struct UnsetAllocator : std::allocator<T>
{
    template <class U> struct rebind
    {
        using other = UnsetAllocator<U>;
    };
    UnsetAllocator() = default;
    template <class U> UnsetAllocator(UnsetAllocator<U> const&) noexcept {}
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... Args> void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// The places of a mesh's corners among its values, each in as many bits as the largest place needs: a million
// facets with half a million values take 19 bits a corner in place of 32.
class PackedPlaces
{
public:
    PackedPlaces() = default;
    // Each place lies below `values`; the words are filled on the processors given.
    PackedPlaces(std::vector<uint32_t> const& places, std::size_t values, Processors const& processors = {});
    // The same for `count` places packed a run of `run` places (a multiple of 64) at a time, `packed(first,
    // count)` told of each run once its places are no longer read.
    PackedPlaces(uint32_t const* places, std::size_t count, std::size_t values, std::size_t run,
                 std::function<void(std::size_t, std::size_t)> const& packed,
                 Processors const& processors = {});

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    uint32_t operator[](std::size_t i) const
    {
        std::size_t const bit = i * m_bits;
        std::size_t const word = bit / 64;
        unsigned const shift = static_cast<unsigned>(bit % 64);
        uint64_t place = m_words[word] >> shift;
        if (shift + m_bits > 64)
            place |= m_words[word + 1] << (64 - shift);
        return static_cast<uint32_t>(place & m_mask);
    }
    std::size_t Bytes() const { return m_words.size() * sizeof(uint64_t); }

private:
    void SetWidth(std::size_t values);
    // Places first .. first + count - 1 into their words, which hold no other: first is a multiple of 64.
    void Pack(uint32_t const* places, std::size_t first, std::size_t count);

    std::vector<uint64_t, UnsetAllocator<uint64_t>> m_words;
    std::size_t m_size = 0;
    unsigned m_bits = 0;
    uint64_t m_mask = 0;
};

// The distinct corners of a list given a block at a time, the same values in the same order and the same
// places as ShareCorners finds in the whole list, without the list ever held: only a place for each corner
// and the values' bits once for each chunk of the list they come in. Single precision. Memory that runs out
// throws std::bad_alloc.
class CornerStream
{
public:
    // The most corners a stream takes: a place must not reach the high bit.
    static constexpr std::size_t kMaxCorners = 0x7fffffff;

    // At most `count` corners will come (no more than kMaxCorners).
    explicit CornerStream(std::size_t count, Processors const& processors = {});
    ~CornerStream();
    CornerStream(CornerStream const&) = delete;
    CornerStream& operator=(CornerStream const&) = delete;

    // The next triangles' corners, read where they are: each triangle a record of `recordBytes` bytes that
    // starts with its three corners, x, y, z each (an STL file's records from their first corner on, or
    // plain coordinates with records of 36 bytes). More corners than the count promised are refused (false).
    bool AddTriangles(char const* records, std::size_t triangles, std::size_t recordBytes);
    // Whether every coordinate given is a finite number.
    bool AllFinite() const;
    // After the last corner. True with the values and every corner's place among them, as ShareCorners gives
    // them; false, with every corner's coordinates as they came, when ShareCorners would not share them (too
    // few repeats, no corner). The stream is spent.
    bool Finish(std::vector<float>& distinct, PackedPlaces& places, std::vector<float>& coordinates);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
} // namespace hostsdk
