#pragma once
// The distinct corners of a list of triangle corners: an STL file repeats each vertex in every triangle that
// meets it (six times over in a closed mesh), so a mesh held as its distinct corners and a 4-byte place for
// each corner takes about half the memory.
#include "platform/host/sdk/HostTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace hostsdk
{
// The processors a caller offers: forEach runs fn(i) for every i below count (when empty, one after the other
// on the caller's); prepare readies a large buffer that is about to be written (when empty, nothing).
struct Processors
{
    std::function<void(std::size_t count, std::function<void(std::size_t)> const& fn)> forEach;
    std::function<void(void* data, std::size_t bytes)> prepare;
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

// The places of a mesh's corners among its values, each in as many bits as the largest place needs: a million
// facets with half a million values take 19 bits a corner in place of 32.
class PackedPlaces
{
public:
    PackedPlaces() = default;
    // Each place lies below `values`; the words are filled on the processors given.
    PackedPlaces(std::vector<uint32_t> const& places, std::size_t values, Processors const& processors = {});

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
    std::vector<uint64_t> m_words;
    std::size_t m_size = 0;
    unsigned m_bits = 0;
    uint64_t m_mask = 0;
};
} // namespace hostsdk
