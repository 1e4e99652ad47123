#include "platform/host/sdk/SharedCorners.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include <sys/mman.h>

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

// The corners first .. end - 1 of one chunk: each corner's first corner within the chunk (kRepeat added), or
// for a first the partition its hash falls in; `start` counts the firsts of each partition from start[1] on
// and then holds where each partition's firsts start among the chunk's, start[partitions] their count.
template <class Corners>
void FindChunkRepeats(Corners const& corners, std::size_t first, std::size_t end, uint32_t* index,
                      uint32_t* start, std::size_t bits, std::size_t partitions)
{
    using Word = typename Corners::Word;
    // A corner's place in the chunk plus one; 0 for an empty slot.
    std::vector<uint16_t> table(2 * kChunk, 0);
    std::size_t const mask = table.size() - 1;
    Word key[3];
    Word kept[3];
    for (std::size_t i = first; i < end; ++i)
    {
        corners.Key(i, key);
        // A triangle often shares an edge with the one before it (a strip, a grid's two triangles of
        // a quad): the three corners before are looked at first.
        std::size_t back = 1;
        std::size_t const lookBack = std::min<std::size_t>(3, i - first);
        for (; back <= lookBack; ++back)
        {
            corners.Key(i - back, kept);
            if (std::memcmp(kept, key, sizeof key) == 0)
                break;
        }
        if (back <= lookBack)
        {
            uint32_t const before = index[i - back];
            index[i] = before & kRepeat ? before : static_cast<uint32_t>(i - back) | kRepeat;
            continue;
        }
        uint64_t const hash = Corners::Hash(key);
        for (std::size_t s = hash >> (64 - kChunkTableBits);; s = (s + 1) & mask)
        {
            if (table[s] == 0)
            {
                table[s] = static_cast<uint16_t>(i - first + 1);
                index[i] = static_cast<uint32_t>(bits == 0 ? 0 : hash >> (64 - bits));
                ++start[index[i] + 1];
                break;
            }
            std::size_t const at = first + table[s] - 1;
            corners.Key(at, kept);
            if (std::memcmp(kept, key, sizeof key) == 0)
            {
                index[i] = static_cast<uint32_t>(at) | kRepeat;
                break;
            }
        }
    }
    for (std::size_t p = 0; p < partitions; ++p)
        start[p + 1] += start[p];
}

// Partition p's firsts of every chunk (chunk c's records from recordStart[c] on, placed by `starts` as
// FindChunkRepeats leaves them): each whose value an earlier first holds is marked kRepeat, with that
// first's corner in its key[0].
template <class Corners, class Word>
void MarkPartitionRepeats(Record<Word>* records, uint32_t const* starts, std::size_t const* recordStart,
                          std::size_t chunks, std::size_t partitions, std::size_t bits, std::size_t p)
{
    std::size_t size = 0;
    for (std::size_t c = 0; c < chunks; ++c)
        size += starts[c * (partitions + 1) + p + 1] - starts[c * (partitions + 1) + p];
    std::size_t slotBits = 6;
    while ((std::size_t(1) << slotBits) < 2 * size)
        ++slotBits;
    std::size_t const slots = std::size_t(1) << slotBits;
    // A record's place plus one; 0 for an empty slot.
    std::vector<uint32_t> table(slots, 0);
    std::size_t const mask = slots - 1;
    for (std::size_t c = 0; c < chunks; ++c)
    {
        uint32_t const* const start = &starts[c * (partitions + 1) + p];
        for (std::size_t r = recordStart[c] + start[0]; r < recordStart[c] + start[1]; ++r)
        {
            Record<Word>& record = records[r];
            // The hash's bits below the partition's.
            for (std::size_t s = (Corners::Hash(record.key) << bits) >> (64 - slotBits);; s = (s + 1) & mask)
            {
                if (table[s] == 0)
                {
                    table[s] = static_cast<uint32_t>(r + 1);
                    break;
                }
                Record<Word> const& kept = records[table[s] - 1];
                if (std::memcmp(kept.key, record.key, sizeof record.key) == 0)
                {
                    // The record keeps its value's bits: the first's corner goes with the place.
                    record.key[0] = kept.corner;
                    record.corner |= kRepeat;
                    break;
                }
            }
        }
    }
}

// The partitions' bits for a list of `count` corners: a partition's firsts about fill a chunk's table.
std::size_t PartitionBitsFor(std::size_t count)
{
    std::size_t bits = 0;
    while (bits < kMaxPartitionBits && (count >> bits) > kChunk)
        ++bits;
    return bits;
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
        m_bits = PartitionBitsFor(count);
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
    void FindRepeatsInChunk(std::size_t c)
    {
        std::size_t const first = c * kChunk;
        FindChunkRepeats(m_corners, first, std::min(m_count, first + kChunk), m_index.data(),
                         &m_starts[c * (m_partitions + 1)], m_bits, m_partitions);
    }

    void FindRepeatsInPartition(std::size_t p)
    {
        MarkPartitionRepeats<Corners>(m_records.get(), m_starts.data(), m_recordStart.data(), m_chunks,
                                      m_partitions, m_bits, p);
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

// Memory mapped from the system for the stream's large buffers and given back to it as soon as let go (or,
// for a part, released): the C heap would keep what it was given back for the next allocation, beside the
// mesh that the stream made. In large pages from 2 MB on, where the system has them.
class StreamMemory
{
public:
    StreamMemory() = default;
    explicit StreamMemory(std::size_t bytes, bool largePages = true)
    {
        if (bytes == 0)
            return;
        std::size_t const large = std::size_t(2) << 20;
        bool const inLarge = largePages && bytes >= large;
        std::size_t const page = inLarge ? large : 4096;
        m_bytes = (bytes + page - 1) / page * page;
        // A large page must start at a multiple of its size: the mapping takes one more to align its start.
        m_mapped = m_bytes + (inLarge ? large : 0);
        void* const at = ::mmap(nullptr, m_mapped, PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (at == MAP_FAILED)
            throw std::bad_alloc();
        m_base = static_cast<char*>(at);
        m_data = m_base;
        if (inLarge)
        {
            auto const start = reinterpret_cast<std::uintptr_t>(m_base);
            m_data = m_base + (((start + large - 1) & ~(large - 1)) - start);
#ifdef MADV_HUGEPAGE
            ::madvise(m_data, m_bytes, MADV_HUGEPAGE);
#endif
        }
    }
    ~StreamMemory()
    {
        if (m_base)
            ::munmap(m_base, m_mapped);
    }
    StreamMemory(StreamMemory&& other) noexcept
    {
        *this = std::move(other);
    }
    StreamMemory& operator=(StreamMemory&& other) noexcept
    {
        if (this != &other)
        {
            if (m_base)
                ::munmap(m_base, m_mapped);
            m_base = std::exchange(other.m_base, nullptr);
            m_data = std::exchange(other.m_data, nullptr);
            m_bytes = std::exchange(other.m_bytes, 0);
            m_mapped = std::exchange(other.m_mapped, 0);
        }
        return *this;
    }

    template <class T> T* As() const
    {
        return reinterpret_cast<T*>(m_data);
    }
    std::size_t Bytes() const
    {
        return m_bytes;
    }
    // The whole pages in [from, to) go back to the system; they read as zeros if touched again.
    void Release(std::size_t from, std::size_t to)
    {
        std::size_t const page = 4096;
        from = (from + page - 1) / page * page;
        to = std::min(to, m_bytes) / page * page;
        if (to > from)
            ::madvise(m_data + from, to - from, MADV_DONTNEED);
    }

private:
    char* m_base = nullptr;
    char* m_data = nullptr;
    std::size_t m_bytes = 0;
    std::size_t m_mapped = 0;
};

// The corners of triangles held as records, a triangle's three corners (x, y, z each, single precision) at
// the start of its record.
struct TriangleRecordCorners
{
    using Word = uint32_t;
    char const* records;
    std::size_t recordBytes;

    void Key(std::size_t corner, Word* key) const
    {
        std::memcpy(key, records + corner / 3 * recordBytes + corner % 3 * 3 * sizeof(float),
                    3 * sizeof(Word));
    }
    static uint64_t Hash(Word const* key) { return SingleCorners::Hash(key); }
};
} // namespace

// The stream's steps are those of CornerSharing, the list's chunks shared as they come and the rest once
// every chunk came: the records of the chunks' firsts hold the values' bits, which the corners themselves
// would only hold again.
struct CornerStream::State
{
    Processors processors;
    std::size_t expected = 0;
    std::size_t came = 0;
    std::size_t bits = 0;
    std::size_t partitions = 1;
    // Every corner's place: its first corner within its chunk (kRepeat added), for a first its record, and
    // in the end its value's place.
    StreamMemory places;
    // The chunks' firsts, chunk after chunk, each chunk's in partition order; room for every corner's.
    StreamMemory records;
    std::size_t recordCount = 0;
    // Each chunk's first corner and first record (one more for the ends), and where each partition's firsts
    // start among the chunk's.
    std::vector<std::size_t> chunkFirst{0};
    std::vector<std::size_t> recordStart{0};
    std::vector<uint32_t> starts;
    // Every value's first corner is a first: a coordinate that is no number is met among them.
    std::atomic<bool> finite{true};

    uint32_t* Places() const { return places.As<uint32_t>(); }
    Record<uint32_t>* Records() const { return records.As<Record<uint32_t>>(); }
    std::size_t Chunks() const { return chunkFirst.size() - 1; }

    void AddBlock(TriangleRecordCorners const& corners, std::size_t n)
    {
        std::size_t const chunks = (n + kChunk - 1) / kChunk;
        std::size_t const before = Chunks();
        uint32_t* const index = Places() + came;
        starts.resize((before + chunks) * (partitions + 1), 0);
        Run(processors, chunks,
            [&](std::size_t c)
            {
                std::size_t const first = c * kChunk;
                FindChunkRepeats(corners, first, std::min(n, first + kChunk), index,
                                 &starts[(before + c) * (partitions + 1)], bits, partitions);
            });
        for (std::size_t c = 0; c < chunks; ++c)
        {
            chunkFirst.push_back(came + std::min(n, (c + 1) * kChunk));
            recordStart.push_back(recordStart.back() + starts[(before + c) * (partitions + 1) + partitions]);
        }
        // The firsts as records; every place names a corner of the whole list, or a first's record.
        Run(processors, chunks,
            [&](std::size_t c)
            {
                std::size_t const first = c * kChunk;
                std::size_t const end = std::min(n, first + kChunk);
                uint32_t const* const start = &starts[(before + c) * (partitions + 1)];
                std::array<uint32_t, (std::size_t(1) << kMaxPartitionBits)> next;
                std::copy(start, start + partitions, next.begin());
                Record<uint32_t>* const out = Records() + recordStart[before + c];
                bool all = true;
                for (std::size_t i = first; i < end; ++i)
                {
                    if (index[i] & kRepeat)
                    {
                        index[i] += static_cast<uint32_t>(came);
                        continue;
                    }
                    std::size_t const r = next[index[i]]++;
                    corners.Key(i, out[r].key);
                    out[r].corner = static_cast<uint32_t>(came + i);
                    index[i] = static_cast<uint32_t>(recordStart[before + c] + r);
                    float value[3];
                    std::memcpy(value, out[r].key, sizeof value);
                    all =
                        all && std::isfinite(value[0]) && std::isfinite(value[1]) && std::isfinite(value[2]);
                }
                if (!all)
                    finite.store(false, std::memory_order_relaxed);
            });
        recordCount = recordStart.back();
        came += n;
    }

    // Each partition's firsts whose value an earlier first holds are marked with that first's corner.
    void FindRepeatsInPartition(std::size_t p)
    {
        MarkPartitionRepeats<SingleCorners>(Records(), starts.data(), recordStart.data(), Chunks(),
                                            partitions, bits, p);
    }

    // The values, in the order they first came, and every corner's place among them.
    void PlaceValues(std::vector<float>& values)
    {
        std::size_t const chunks = Chunks();
        uint32_t* const index = Places();
        Record<uint32_t> const* const all = Records();
        std::vector<std::size_t> firsts(chunks, 0);
        Run(processors, chunks,
            [&](std::size_t c)
            {
                std::size_t kept = 0;
                for (std::size_t r = recordStart[c]; r < recordStart[c + 1]; ++r)
                {
                    if (all[r].corner & kRepeat)
                        index[all[r].corner & ~kRepeat] = all[r].key[0] | kRepeat;
                    else
                        ++kept;
                }
                firsts[c] = kept;
            });
        std::size_t count = 0;
        for (std::size_t& f : firsts)
        {
            std::size_t const before = count;
            count += f;
            f = before;
        }
        Allocate(processors, values, 3 * count);
        float* const out = values.data();
        std::vector<char> later(chunks, 0);
        Run(processors, chunks,
            [&](std::size_t c)
            {
                std::size_t const first = chunkFirst[c];
                std::size_t place = firsts[c];
                bool earlier = false;
                for (std::size_t i = first; i < chunkFirst[c + 1]; ++i)
                {
                    uint32_t const at = index[i];
                    if (!(at & kRepeat))
                    {
                        std::memcpy(out + 3 * place, all[at].key, 3 * sizeof(float));
                        index[i] = static_cast<uint32_t>(place++);
                        continue;
                    }
                    if ((at & ~kRepeat) >= first)
                        index[i] = index[at & ~kRepeat];
                    earlier = earlier || (index[i] & kRepeat);
                }
                later[c] = earlier;
            });
        Run(processors, chunks,
            [&](std::size_t c)
            {
                if (!later[c])
                    return;
                for (std::size_t i = chunkFirst[c]; i < chunkFirst[c + 1]; ++i)
                    if (index[i] & kRepeat)
                        index[i] = index[index[i] & ~kRepeat];
            });
    }
};

CornerStream::CornerStream(std::size_t count, Processors const& processors)
    : m_state(std::make_unique<State>())
{
    State& s = *m_state;
    s.processors = processors;
    s.expected = std::min(count, kMaxCorners);
    s.bits = PartitionBitsFor(s.expected);
    s.partitions = std::size_t(1) << s.bits;
    // The pages are touched as they are written: as many records as there are firsts.
    s.places = StreamMemory(s.expected * sizeof(uint32_t));
    s.records = StreamMemory(s.expected * sizeof(Record<uint32_t>));
    // Room for the chunks of a list given in a few dozen blocks (a block may end in a chunk of its own).
    s.starts.reserve((s.expected / kChunk + 64) * (s.partitions + 1));
}

CornerStream::~CornerStream() = default;

bool CornerStream::AddTriangles(char const* records, std::size_t triangles, std::size_t recordBytes)
{
    State& s = *m_state;
    if (triangles > (s.expected - s.came) / 3)
        return false;
    if (triangles > 0)
        s.AddBlock(TriangleRecordCorners{records, recordBytes}, 3 * triangles);
    return true;
}

bool CornerStream::AllFinite() const
{
    return m_state->finite.load();
}

bool CornerStream::Finish(std::vector<float>& distinct, PackedPlaces& places, std::vector<float>& coordinates)
{
    State& s = *m_state;
    distinct.clear();
    coordinates.clear();
    places = PackedPlaces();
    std::size_t const count = s.came;
    Run(s.processors, s.partitions, [&](std::size_t p) { s.FindRepeatsInPartition(p); });
    std::vector<float> values;
    if (count)
        s.PlaceValues(values);
    s.records = StreamMemory();
    std::vector<uint32_t>().swap(s.starts);
    std::size_t const kept = values.size() / 3;
    // As ShareCorners judges: shared only when the values and a 4-byte place a corner take fewer bytes.
    if (count > 0 && kept * 3 * sizeof(float) + count * sizeof(uint32_t) < count * 3 * sizeof(float))
    {
        distinct = std::move(values);
        // Each run of places goes back to the system once packed: they are never held twice over.
        places = PackedPlaces(
            s.Places(), count, kept, std::size_t(1) << 20,
            [&](std::size_t first, std::size_t n)
            { s.places.Release(first * sizeof(uint32_t), (first + n) * sizeof(uint32_t)); },
            s.processors);
        s.places = StreamMemory();
        return true;
    }
    Allocate(s.processors, coordinates, 3 * count);
    uint32_t const* const at = s.Places();
    for (std::size_t i = 0; i < count; ++i)
        std::copy_n(values.data() + 3 * static_cast<std::size_t>(at[i]), 3, &coordinates[3 * i]);
    s.places = StreamMemory();
    return false;
}

void PackedPlaces::SetWidth(std::size_t values)
{
    m_bits = 1;
    while (m_bits < 32 && (std::size_t(1) << m_bits) < values)
        ++m_bits;
    m_mask = (uint64_t(1) << m_bits) - 1;
    m_words.resize((m_size * m_bits + 63) / 64);
}

void PackedPlaces::Pack(uint32_t const* places, std::size_t first, std::size_t count)
{
    // 64 places fill m_bits whole words; every word is written whole, once.
    uint64_t* out = m_words.data() + first / 64 * m_bits;
    uint64_t word = 0;
    unsigned used = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        uint64_t const place = places[i];
        word |= place << used;
        if (used + m_bits < 64)
        {
            used += m_bits;
            continue;
        }
        *out++ = word;
        unsigned const spill = used + m_bits - 64;
        word = spill ? place >> (m_bits - spill) : 0;
        used = spill;
    }
    if (used)
        *out = word;
}

PackedPlaces::PackedPlaces(std::vector<uint32_t> const& places, std::size_t values,
                           Processors const& processors)
    : m_size(places.size())
{
    SetWidth(values);
    Prepare(processors, m_words.data(), m_words.size());
    constexpr std::size_t kRun = 64 * 1024;
    Run(processors, (m_size + kRun - 1) / kRun,
        [&](std::size_t r)
        {
            std::size_t const first = r * kRun;
            Pack(places.data() + first, first, std::min(m_size, first + kRun) - first);
        });
}

PackedPlaces::PackedPlaces(uint32_t const* places, std::size_t count, std::size_t values, std::size_t run,
                           std::function<void(std::size_t, std::size_t)> const& packed,
                           Processors const& processors)
    : m_size(count)
{
    // The words' pages are touched only as a run is packed.
    SetWidth(values);
    if (processors.advise)
        processors.advise(m_words.data(), m_words.size() * sizeof(uint64_t));
    Run(processors, (count + run - 1) / run,
        [&](std::size_t r)
        {
            std::size_t const first = r * run;
            std::size_t const n = std::min(count, first + run) - first;
            Pack(places + first, first, n);
            packed(first, n);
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
