#include "platform/host/sdk/SharedCorners.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace hostsdk
{
namespace
{
Processors& HeldHostProcessors()
{
    static Processors held;
    return held;
}
} // namespace

void SetHostProcessors(Processors processors)
{
    HeldHostProcessors() = std::move(processors);
}

Processors const& HostProcessors()
{
    return HeldHostProcessors();
}

namespace
{
// Most repeats of a vertex come close together in a mesh's list (the triangles around it), so each chunk of
// corners first finds its own repeats in a table small enough for a processor's cache. The chunks' first
// corners are then split by a hash into partitions, each of which finds the repeats among them on its own,
// visiting them in the order of the list: the first corner of each value is the one kept. Every step runs
// on all processors, on chunks or on partitions.
// Its table (and a partition's, at most twice as many slots as corners) stays below the size the allocator
// maps on its own: a mapping made for each chunk costs a page fault for each of its pages.
constexpr std::size_t kChunk = 16384;
constexpr std::size_t kMaxPartitionBits = 10;
// Marks a corner whose value came before; the place below it is then that of an earlier corner of the value.
constexpr uint32_t kRepeat = 0x80000000u;

// A hash whose high bits are the well mixed ones: tables are indexed by them.
uint64_t Mix(uint64_t h, uint64_t word)
{
    return (h ^ (h >> 29) ^ word) * 0xbf58476d1ce4e5b9ull;
}

// The table of a chunk's corners: twice as many slots as corners.
constexpr std::size_t kChunkTableBits = 15;
static_assert(std::size_t(1) << kChunkTableBits == 2 * kChunk);

// A corner's coordinates as bits.
struct SingleCorners
{
    using Word = uint32_t;
    using Value = float;
    static constexpr std::size_t kValues = 3;
    float const* values;

    void Key(std::size_t corner, Word* key) const { std::memcpy(key, values + 3 * corner, 3 * sizeof(Word)); }
    static uint64_t Hash(Word const* key)
    {
        return Mix((key[0] | static_cast<uint64_t>(key[1]) << 32) * 0x9e3779b97f4a7c15ull, key[2]);
    }
};

struct DoubleCorners
{
    using Word = uint64_t;
    using Value = P3D;
    static constexpr std::size_t kValues = 1;
    P3D const* values;

    void Key(std::size_t corner, Word* key) const
    {
        P3D const& p = values[corner];
        std::memcpy(&key[0], &p.x, sizeof(Word));
        std::memcpy(&key[1], &p.y, sizeof(Word));
        std::memcpy(&key[2], &p.z, sizeof(Word));
    }
    static uint64_t Hash(Word const* key) { return Mix(Mix(key[0] * 0x9e3779b97f4a7c15ull, key[1]), key[2]); }
};

template <class Word> struct Record
{
    Word key[3];
    // The corner's place in the list; kRepeat added once the value was found before, and key[0] then holds
    // the place of the value's first corner.
    uint32_t corner;
};

void Run(Processors const& processors, std::size_t count, std::function<void(std::size_t)> const& fn)
{
    if (processors.forEach)
        processors.forEach(count, fn);
    else
        for (std::size_t i = 0; i < count; ++i)
            fn(i);
}

template <class T> void Prepare(Processors const& processors, T* data, std::size_t count)
{
    if (processors.prepare)
        processors.prepare(data, count * sizeof(T));
}

// Sized for what a vector's resize then writes; its pages readied first.
template <class T> void Allocate(Processors const& processors, std::vector<T>& v, std::size_t count)
{
    v.reserve(count);
    Prepare(processors, v.data(), count);
    v.resize(count);
}

// The steps of the sharing, each on all processors, over what they hand on to the next.
template <class Corners> class CornerSharing
{
public:
    using Word = typename Corners::Word;

    CornerSharing(Corners const& corners, std::size_t count, std::vector<uint32_t>& index,
                  Processors const& processors)
        : m_corners(corners), m_count(count), m_index(index), m_processors(processors),
          m_chunks((count + kChunk - 1) / kChunk)
    {
        while (m_bits < kMaxPartitionBits && (count >> m_bits) > kChunk)
            ++m_bits;
        m_partitions = std::size_t(1) << m_bits;
        m_starts.assign(m_chunks * (m_partitions + 1), 0);
    }

    // Each corner's first corner within its chunk, or for a first its partition; the firsts counted by
    // partition.
    void FindRepeatsInChunks()
    {
        Allocate(m_processors, m_index, m_count);
        Run(m_processors, m_chunks, [&](std::size_t c) { FindRepeatsInChunk(c); });
    }

    // The chunks' firsts as records, chunk after chunk, each chunk's in partition order and within one in the
    // order of the list.
    void GatherFirsts()
    {
        m_recordStart.assign(m_chunks + 1, 0);
        for (std::size_t c = 0; c < m_chunks; ++c)
            m_recordStart[c + 1] = m_recordStart[c] + m_starts[c * (m_partitions + 1) + m_partitions];
        std::size_t const recordCount = m_recordStart[m_chunks];
        m_records.reset(new Record<Word>[recordCount]);
        Prepare(m_processors, m_records.get(), recordCount);
        Run(m_processors, m_chunks,
            [&](std::size_t c)
            {
                std::size_t const first = c * kChunk;
                std::size_t const end = std::min(m_count, first + kChunk);
                uint32_t const* const start = &m_starts[c * (m_partitions + 1)];
                std::array<uint32_t, (std::size_t(1) << kMaxPartitionBits)> next;
                std::copy(start, start + m_partitions, next.begin());
                Record<Word>* const out = m_records.get() + m_recordStart[c];
                for (std::size_t i = first; i < end; ++i)
                    if (!(m_index[i] & kRepeat))
                    {
                        Record<Word>& record = out[next[m_index[i]]++];
                        m_corners.Key(i, record.key);
                        record.corner = static_cast<uint32_t>(i);
                    }
            });
    }

    // Each partition's firsts whose value an earlier first holds are marked with that first's corner.
    void FindRepeatsAcrossChunks()
    {
        Run(m_processors, m_partitions, [&](std::size_t p) { FindRepeatsInPartition(p); });
    }

    // A chunk's first whose value an earlier chunk holds points at that chunk's first; the other firsts are
    // the values kept. Answers how many there are, each chunk's first place among them in m_firsts.
    std::size_t CountValuesKept()
    {
        m_firsts.assign(m_chunks, 0);
        Run(m_processors, m_chunks,
            [&](std::size_t c)
            {
                std::size_t found = 0;
                for (std::size_t r = m_recordStart[c]; r < m_recordStart[c + 1]; ++r)
                {
                    Record<Word> const& record = m_records[r];
                    if (record.corner & kRepeat)
                        m_index[record.corner & ~kRepeat] = static_cast<uint32_t>(record.key[0]) | kRepeat;
                    else
                        ++found;
                }
                m_firsts[c] = found;
            });
        m_records.reset();
        std::size_t values = 0;
        for (std::size_t& f : m_firsts)
        {
            std::size_t const before = values;
            values += f;
            f = before;
        }
        return values;
    }

    // The values kept take their places in order. A repeat within a chunk takes its first's place at once,
    // which may still point at an earlier chunk: those are all known after this step.
    void PlaceValues(std::vector<typename Corners::Value>& distinct, std::size_t values)
    {
        Allocate(m_processors, distinct, values * Corners::kValues);
        std::vector<char> later(m_chunks, 0);
        Run(m_processors, m_chunks,
            [&](std::size_t c)
            {
                std::size_t const first = c * kChunk;
                std::size_t const end = std::min(m_count, first + kChunk);
                std::size_t place = m_firsts[c];
                bool earlier = false;
                for (std::size_t i = first; i < end; ++i)
                {
                    uint32_t const at = m_index[i];
                    if (!(at & kRepeat))
                    {
                        std::copy_n(m_corners.values + Corners::kValues * i, Corners::kValues,
                                    distinct.begin() + static_cast<std::ptrdiff_t>(Corners::kValues * place));
                        m_index[i] = static_cast<uint32_t>(place++);
                        continue;
                    }
                    if ((at & ~kRepeat) >= first)
                        m_index[i] = m_index[at & ~kRepeat];
                    earlier = earlier || (m_index[i] & kRepeat);
                }
                later[c] = earlier;
            });
        Run(m_processors, m_chunks,
            [&](std::size_t c)
            {
                if (!later[c])
                    return;
                std::size_t const end = std::min(m_count, (c + 1) * kChunk);
                for (std::size_t i = c * kChunk; i < end; ++i)
                    if (m_index[i] & kRepeat)
                        m_index[i] = m_index[m_index[i] & ~kRepeat];
            });
    }

private:
    std::size_t PartitionOf(uint64_t hash) const { return m_bits == 0 ? 0 : hash >> (64 - m_bits); }

    void FindRepeatsInChunk(std::size_t c)
    {
        std::size_t const first = c * kChunk;
        std::size_t const end = std::min(m_count, first + kChunk);
        uint32_t* const start = &m_starts[c * (m_partitions + 1)];
        // A corner's place in the chunk plus one; 0 for an empty slot.
        std::vector<uint16_t> table(2 * kChunk, 0);
        std::size_t const mask = table.size() - 1;
        Word key[3];
        Word kept[3];
        for (std::size_t i = first; i < end; ++i)
        {
            m_corners.Key(i, key);
            // A triangle often shares an edge with the one before it (a strip, a grid's two triangles of
            // a quad): the three corners before are looked at first.
            std::size_t back = 1;
            std::size_t const lookBack = std::min<std::size_t>(3, i - first);
            for (; back <= lookBack; ++back)
            {
                m_corners.Key(i - back, kept);
                if (std::memcmp(kept, key, sizeof key) == 0)
                    break;
            }
            if (back <= lookBack)
            {
                uint32_t const before = m_index[i - back];
                m_index[i] = before & kRepeat ? before : static_cast<uint32_t>(i - back) | kRepeat;
                continue;
            }
            uint64_t const hash = Corners::Hash(key);
            for (std::size_t s = hash >> (64 - kChunkTableBits);; s = (s + 1) & mask)
            {
                if (table[s] == 0)
                {
                    table[s] = static_cast<uint16_t>(i - first + 1);
                    m_index[i] = static_cast<uint32_t>(PartitionOf(hash));
                    ++start[m_index[i] + 1];
                    break;
                }
                std::size_t const at = first + table[s] - 1;
                m_corners.Key(at, kept);
                if (std::memcmp(kept, key, sizeof key) == 0)
                {
                    m_index[i] = static_cast<uint32_t>(at) | kRepeat;
                    break;
                }
            }
        }
        for (std::size_t p = 0; p < m_partitions; ++p)
            start[p + 1] += start[p];
    }

    void FindRepeatsInPartition(std::size_t p)
    {
        std::size_t size = 0;
        for (std::size_t c = 0; c < m_chunks; ++c)
            size += m_starts[c * (m_partitions + 1) + p + 1] - m_starts[c * (m_partitions + 1) + p];
        std::size_t slotBits = 6;
        while ((std::size_t(1) << slotBits) < 2 * size)
            ++slotBits;
        std::size_t const slots = std::size_t(1) << slotBits;
        // A record's place plus one; 0 for an empty slot.
        std::vector<uint32_t> table(slots, 0);
        std::size_t const mask = slots - 1;
        for (std::size_t c = 0; c < m_chunks; ++c)
        {
            uint32_t const* const start = &m_starts[c * (m_partitions + 1) + p];
            for (std::size_t r = m_recordStart[c] + start[0]; r < m_recordStart[c] + start[1]; ++r)
            {
                Record<Word>& record = m_records[r];
                // The hash's bits below the partition's.
                for (std::size_t s = (Corners::Hash(record.key) << m_bits) >> (64 - slotBits);;
                     s = (s + 1) & mask)
                {
                    if (table[s] == 0)
                    {
                        table[s] = static_cast<uint32_t>(r + 1);
                        break;
                    }
                    Record<Word> const& kept = m_records[table[s] - 1];
                    if (std::memcmp(kept.key, record.key, sizeof record.key) == 0)
                    {
                        record.key[0] = kept.corner;
                        record.corner |= kRepeat;
                        break;
                    }
                }
            }
        }
    }

    Corners const& m_corners;
    std::size_t m_count;
    std::vector<uint32_t>& m_index;
    Processors const& m_processors;
    std::size_t m_chunks;
    std::size_t m_bits = 0;
    std::size_t m_partitions = 1;
    // For each chunk, where each partition's firsts start among the chunk's (one more for the end).
    std::vector<uint32_t> m_starts;
    std::vector<std::size_t> m_recordStart;
    std::unique_ptr<Record<Word>[]> m_records;
    std::vector<std::size_t> m_firsts;
};

template <class Corners>
bool Share(Corners const& corners, std::size_t count, std::vector<typename Corners::Value>& distinct,
           std::vector<uint32_t>& index, Processors const& processors)
{
    distinct.clear();
    index.clear();
    if (count == 0 || count >= kRepeat)
        return false;
    CornerSharing<Corners> sharing(corners, count, index, processors);
    sharing.FindRepeatsInChunks();
    sharing.GatherFirsts();
    sharing.FindRepeatsAcrossChunks();
    std::size_t const values = sharing.CountValuesKept();
    std::size_t const cornerBytes = Corners::kValues * sizeof(typename Corners::Value);
    if (values * cornerBytes + count * sizeof(uint32_t) >= count * cornerBytes)
    {
        std::vector<uint32_t>().swap(index);
        return false;
    }
    sharing.PlaceValues(distinct, values);
    return true;
}

template <class Corners>
bool ShareOrNot(Corners const& corners, std::size_t count, std::vector<typename Corners::Value>& distinct,
                std::vector<uint32_t>& index, Processors const& processors)
{
    try
    {
        return Share(corners, count, distinct, index, processors);
    }
    catch (std::bad_alloc const&)
    {
        // The corners as they are need no more memory than they have.
        std::vector<typename Corners::Value>().swap(distinct);
        std::vector<uint32_t>().swap(index);
        return false;
    }
}
} // namespace

PackedPlaces::PackedPlaces(std::vector<uint32_t> const& places, std::size_t values,
                           Processors const& processors)
    : m_size(places.size())
{
    m_bits = 1;
    while (m_bits < 32 && (std::size_t(1) << m_bits) < values)
        ++m_bits;
    m_mask = (uint64_t(1) << m_bits) - 1;
    // 64 places fill whole words, so each run of them writes words of its own.
    constexpr std::size_t kRun = 64 * 1024;
    std::size_t const words = (m_size * m_bits + 63) / 64;
    m_words.reserve(words);
    Prepare(processors, m_words.data(), words);
    m_words.resize(words);
    Run(processors, (m_size + kRun - 1) / kRun,
        [&](std::size_t r)
        {
            std::size_t const end = std::min(m_size, (r + 1) * kRun);
            for (std::size_t i = r * kRun; i < end; ++i)
            {
                std::size_t const bit = i * m_bits;
                unsigned const shift = static_cast<unsigned>(bit % 64);
                uint64_t const place = places[i];
                m_words[bit / 64] |= place << shift;
                if (shift + m_bits > 64)
                    m_words[bit / 64 + 1] |= place >> (64 - shift);
            }
        });
}

bool ShareCorners(float const* coordinates, std::size_t count, std::vector<float>& distinct,
                  std::vector<uint32_t>& index, Processors const& processors)
{
    return ShareOrNot(SingleCorners{coordinates}, count, distinct, index, processors);
}

bool ShareCorners(P3D const* corners, std::size_t count, std::vector<P3D>& distinct,
                  std::vector<uint32_t>& index, Processors const& processors)
{
    return ShareOrNot(DoubleCorners{corners}, count, distinct, index, processors);
}
} // namespace hostsdk
