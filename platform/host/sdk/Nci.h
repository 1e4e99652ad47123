#pragma once
// The host's binary NCI: the fixed-size NCI record, the one NCI file of records, the writers that append to
// it and the readers that give records back. A position is a record's index in the file. An operation's run
// is the records from its start record (1000) to its end record (-3), the two positions kept in the
// operation record; writes always append at the file's end, so a run holds whatever was written while it
// was open.
//
// Where the start-of-operation record (1011) lands: wr_sof does not append at once but marks a start
// pending. The file then places the 1011 record right after the next process comment written (a 1006 whose
// text begins "LC ", "WA " or "QUOR "), or, when a move (11) comes first, right before that move; records
// written in between keep their order before it. A run's start or end record (1000, -3) written while a
// start is pending gets it in front; so does a second wr_sof. The writer marks the start before a section's
// records and writes a segment's process comment with its first move, after that move's pre-instructions,
// so readers find a section as "process comment, 1011, code comments, move".
#include "platform/host/sdk/HostTypes.h"
#include "platform/host/sdk/Operations.h"
#include "platform/host/sdk/SharedCorners.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <type_traits>
#include <vector>

// Record codes, defined here once for every writer and reader.
namespace NciCode
{
// A dwell or a laser power (reals at 32 and 40).
inline constexpr int16_t Dwell = 4;
inline constexpr int16_t FiveAxisMove = 11;
// The start of an operation's run.
inline constexpr int16_t RunStart = 1000;
// A plain text comment.
inline constexpr int16_t TextComment = 1005;
// A code or process-parameter comment; the only comment kind this system writes.
inline constexpr int16_t Comment = 1006;
// The start-of-operation record of wr_sof, which readers take as the start of a section.
inline constexpr int16_t StartOfOperation = 1011;
// A layer count (int32 at 48).
inline constexpr int16_t LayerCount = 1012;
// The end of an operation's run.
inline constexpr int16_t RunEnd = -3;
} // namespace NciCode

// The characters a comment record holds, not counting its terminator.
inline constexpr std::size_t NciCommentRoom = 3112;

// A point or vector inside a record: three doubles without default values, so that records stay trivial.
struct nci_point
{
    double x;
    double y;
    double z;
};

inline nci_point ToNciPoint(P3D const& p)
{
    return nci_point{p.x, p.y, p.z};
}
inline P3D ToP3D(nci_point const& p)
{
    return P3D{p.x, p.y, p.z};
}

// The payload of a code-11 record, from byte 32. Readers count it in 8-byte slots from 1 (NciMoveSlot).
struct nci_five_axis
{
    // Slots 1 to 3.
    nci_point tip;
    // Slots 4 to 6: tip plus the tool-axis vector.
    nci_point axis;
    // Slot 7: -2.0 marks a rapid move; readers take any negative feed as rapid.
    double feed;
    // Slot 8: 10 to 60, by the move's place in its segment.
    int16_t kind;
    uint8_t bytes58[2];
    // Slot 8: 1 tool on, 2 tool off, 0x4000 material on, 0x8000 material off, sign-extended from 16 bits.
    int32_t flags;
    // Slots 9 to 11: the move's secondary tool vector, (0, 0, 1) unless a lead or an approach set a tool
    // vector there. The simulator and the editor call it the move's third vector; the part model takes it
    // for the tool axis, the bead's up direction.
    nci_point secondary;
    // Slots 12 to 14: the move's auxiliary vector, (0, 0, 0) unless set; every reader keeps it as written.
    nci_point auxiliary;
};

// The first slot of each field of a five-axis move, as the readers number them.
namespace NciMoveSlot
{
inline constexpr int Tip = 1;
inline constexpr int AxisPoint = 4;
inline constexpr int Feed = 7;
inline constexpr int KindAndFlags = 8;
inline constexpr int Secondary = 9;
inline constexpr int Auxiliary = 12;
// A slot's byte position in the record.
constexpr std::size_t Offset(int slot)
{
    return 32 + 8 * static_cast<std::size_t>(slot - 1);
}
} // namespace NciMoveSlot

// Fills a code-11 record's move: what wr_five_axis writes, for the readers' fixtures too.
void FillFiveAxisMove(nci_five_axis& move, P3D const& tip, P3D const& axis, double feed, int16_t kind,
                      int32_t flags, P3D const& secondary, P3D const& auxiliary);

// The payload of a code-4 record.
struct nci_reals
{
    double dwell;
    double laser_power;
    double third;
};

// The payload of the 1000 and 1011 records: what the operation's tool brings.
struct nci_start
{
    int16_t op_type;
    uint8_t bytes2[2];
    int32_t tool_number;
    double diameter;
    double first_feed;
};

// The payload of a 1012 record.
struct nci_layer_count
{
    uint8_t bytes0[16];
    int32_t count;
};

union nci_payload
{
    // First, so that value-initialising a record zeroes all of it.
    uint8_t bytes[6368 - 32];
    // 1005, 1006: terminated text.
    char16_t text[NciCommentRoom + 1];
    nci_five_axis move;
    nci_reals reals;
    nci_start start;
    nci_layer_count layers;
};

// A record's 32-byte head, members at their byte positions (host interface 2500), then its payload; the
// bytes between are kept as given. The host's record has the whole payload; a reader may keep a shorter copy
// of a record's first bytes in the same layout.
template <class Payload> struct nci_record
{
    int16_t code;
    uint8_t bytes2[2];
    int32_t op_idn;
    uint8_t bytes8[4];
    // Cleared by every writer; its meaning is the host's.
    uint8_t byte12;
    uint8_t bytes13[19];
    Payload u;
};

using nci_bin = nci_record<nci_payload>;
static_assert(std::is_trivial_v<nci_bin> && std::is_standard_layout_v<nci_bin>);
static_assert(sizeof(nci_bin) == 6368);
static_assert(offsetof(nci_bin, code) == 0);
static_assert(offsetof(nci_bin, op_idn) == 4);
static_assert(offsetof(nci_bin, byte12) == 12);
static_assert(offsetof(nci_bin, u) == 32);
static_assert(offsetof(nci_bin, u.text) == 32);
static_assert(offsetof(nci_bin, u.move.tip) == NciMoveSlot::Offset(NciMoveSlot::Tip));
static_assert(offsetof(nci_bin, u.move.axis) == NciMoveSlot::Offset(NciMoveSlot::AxisPoint));
static_assert(offsetof(nci_bin, u.move.feed) == NciMoveSlot::Offset(NciMoveSlot::Feed));
static_assert(offsetof(nci_bin, u.move.kind) == NciMoveSlot::Offset(NciMoveSlot::KindAndFlags));
static_assert(offsetof(nci_bin, u.move.flags) == 92);
static_assert(offsetof(nci_bin, u.move.secondary) == NciMoveSlot::Offset(NciMoveSlot::Secondary));
static_assert(offsetof(nci_bin, u.move.secondary) == 96);
static_assert(offsetof(nci_bin, u.move.auxiliary) == NciMoveSlot::Offset(NciMoveSlot::Auxiliary));
static_assert(offsetof(nci_bin, u.move.auxiliary) == 120);
static_assert(sizeof(nci_five_axis) == 8 * 14);
static_assert(offsetof(nci_bin, u.reals.dwell) == 32);
static_assert(offsetof(nci_bin, u.reals.laser_power) == 40);
static_assert(offsetof(nci_bin, u.reals.third) == 48);
static_assert(offsetof(nci_bin, u.start.op_type) == 32);
static_assert(offsetof(nci_bin, u.start.tool_number) == 36);
static_assert(offsetof(nci_bin, u.start.diameter) == 40);
static_assert(offsetof(nci_bin, u.start.first_feed) == 48);
static_assert(offsetof(nci_bin, u.layers.count) == 48);

// The host's binary NCI file. Records are kept without their trailing zero bytes, so a file of moves costs
// about 150 bytes a record rather than the record's full size; reading gives the whole record back. A cleared
// file keeps its memory for the next records, as a file on disk keeps its space.
//
// Records are stored in blocks of 64 KB. A file on disk (the host's own) moves each full block to a scratch
// file, and each full chunk of its index to another, so that a toolpath of millions of moves holds one block
// and one chunk in memory and a read block beside them; where a scratch file cannot be made or written, the
// blocks or chunks stay in memory. Reading is safe from several threads; writing is the user-interface
// thread's. Records made again and again in one record from the bytes stored for them (BnciFile::Stored,
// VisitStored): only the bytes stored are written, and those of the record before beyond them cleared, so
// that making many costs no more than their stored bytes.
class StoredNciRecord
{
public:
    StoredNciRecord();
    nci_bin const& From(std::string_view stored);

private:
    std::unique_ptr<nci_bin> m_record;
    std::size_t m_used = 0;
};

class BnciFile
{
public:
    enum class Storage
    {
        memory,
        disk,
    };

    BnciFile() = default;
    explicit BnciFile(Storage storage) : m_storage(storage)
    {
        if (storage == Storage::disk)
            m_index.SpillToDisk();
    }
    ~BnciFile();
    BnciFile(BnciFile const&) = delete;
    BnciFile& operator=(BnciFile const&) = delete;

    int64_t Size() const { return static_cast<int64_t>(m_index.size()); }
    // The whole record at the position; false (and the record zeroed) outside the file.
    bool Read(int64_t position, nci_bin& record) const;
    // The code of the record at the position without copying it; 0 outside the file.
    int16_t Code(int64_t position) const;
    // Answers the record's position. A pending start of operation is placed around it as the rule at the
    // top of this header says.
    int64_t Append(nci_bin const& record);
    // For writers that know their record is zero from `used` bytes on.
    int64_t Append(nci_bin const& record, std::size_t used);
    // The record at the other file's position, copied as stored (no pending start placed); the position
    // lies inside that file.
    int64_t AppendStored(BnciFile const& from, int64_t position);
    // The bytes stored for the record at the position (without its trailing zero bytes), as AppendStored
    // copies them; the position lies inside the file. For a record on disk the view lies in the read block,
    // valid until the next read of the file.
    std::string_view Stored(int64_t position) const;
    // Every record of `from` appended in order, as AppendStored appends them one at a time, by taking over
    // its blocks rather than copying records: blocks in memory move here, blocks on disk are read later from
    // the scratch files they lie in, which this file then keeps. Before the record at each of `breaks`
    // (positions of `from` in ascending order, from.Size() for after its last record) atBreak(i) is called
    // with the break's index, for records of the caller's own, appended as usual. `from` is left cleared.
    // Throws std::system_error, nothing appended, when a scratch file of `from` no longer holds its blocks.
    void AppendAllOf(BnciFile& from, std::vector<int64_t> const& breaks,
                     std::function<void(std::size_t)> const& atBreak);
    // How many of the file's blocks wait on disk.
    std::size_t BlocksOnDisk() const;
    // The stored bytes of the records from `first` to `last` (inside the file), in order, each as Stored
    // gives them, to visit(position, bytes); the blocks on disk are read into a buffer of the call's own, so
    // that several threads may read ranges at once. False, with the records from the one that could not be
    // read unvisited, when the scratch file cannot be read.
    bool VisitStored(int64_t first, int64_t last,
                     std::function<void(int64_t position, std::string_view bytes)> const& visit) const;
    // The records from `first` to `last` (inside the file) whole, as Read gives them, to visit(position,
    // record): each is made in one record of the call's own (StoredNciRecord), so that reading many costs no
    // more than their stored bytes. False as VisitStored.
    bool VisitRecords(int64_t first, int64_t last,
                      std::function<void(int64_t position, nci_bin const& record)> const& visit) const;
    // Room for that many more records in the index.
    void Reserve(int64_t records) { m_index.reserve(m_index.size() + static_cast<std::size_t>(records)); }
    // The start-of-operation record waits for the next process comment or move.
    void MarkStartPending(nci_bin const& start);
    bool StartPending() const { return m_startPending; }
    // The start of operation that waits, while StartPending: for a file of records handed on to another.
    nci_bin const& PendingStartRecord() const { return m_pendingStart; }
    // No records, no start pending, no read position.
    void Clear();
    // Where the next record goes: writes always append, so this is the file's end.
    int64_t GetFilePosition() const { return Size(); }
    // The file object's seek, from the end (origin 2) only: writing never goes anywhere but the end, so the
    // call answers the end's position. Recorded ("BnciFile::Seek": offset, origin).
    int64_t Seek(int64_t offset, int origin);

    // Sequential reading: the records from `first` to `last` (to the file's end while `last` is negative)
    // come back one at a time.
    void SetReadRange(int64_t first, int64_t last);
    // The next record of the read range; false (the record zeroed) once it is used up.
    bool ReadNext(nci_bin& record);

private:
    int64_t Store(nci_bin const& record, std::size_t used);
    int64_t StoreBytes(unsigned char const* bytes, std::size_t size);
    void PlacePendingStart();

    // A record's place in eight bytes: its block, its offset and size there, and the slot of its code in the
    // file's table of codes, so that a walk over codes reads no block. At twelve bytes the index was most of
    // the add-in road's heap on a dense part (10.6 MB of the bunny's 880 000 records). 26 bits of block
    // number leave 4 TB of records in 64 KB blocks, whose index alone would be 700 GB.
    class Entry
    {
    public:
        static constexpr uint32_t kOffsetBits = 17;
        static constexpr uint32_t kSizeBits = 13;
        static constexpr uint32_t kSlotBits = 8;
        static constexpr uint32_t kBlockBits = 64 - kOffsetBits - kSizeBits - kSlotBits;
        static constexpr uint64_t kBlocks = uint64_t(1) << kBlockBits;
        // The slot of a code the table has no room for: it is read from the record.
        static constexpr uint32_t kUnlisted = (1u << kSlotBits) - 1;

        Entry() = default;
        Entry(uint64_t block, uint32_t offset, uint32_t size, uint32_t slot)
            : m_bits(offset | uint64_t(size) << kOffsetBits | uint64_t(slot) << (kOffsetBits + kSizeBits) |
                     block << (kOffsetBits + kSizeBits + kSlotBits))
        {
        }
        uint32_t Block() const
        {
            return static_cast<uint32_t>(m_bits >> (kOffsetBits + kSizeBits + kSlotBits));
        }
        uint32_t Offset() const { return static_cast<uint32_t>(m_bits & ((uint64_t(1) << kOffsetBits) - 1)); }
        uint32_t Size() const
        {
            return static_cast<uint32_t>(m_bits >> kOffsetBits) & ((1u << kSizeBits) - 1);
        }
        uint32_t Slot() const
        {
            return static_cast<uint32_t>(m_bits >> (kOffsetBits + kSizeBits)) & kUnlisted;
        }

    private:
        uint64_t m_bits;
    };
    static_assert(sizeof(Entry) == 8 && sizeof(nci_bin) < (std::size_t(1) << Entry::kSizeBits));
    // The entries in chunks of a fixed size: the index grows a chunk at a time and never by a copy of
    // itself, so that a large file's index is not held twice while it grows. In a file on disk each full
    // chunk goes to a scratch file of the index's own, as the full blocks go to theirs: at eight bytes a
    // record the index of the records held was the add-in road's largest block of memory (2.3 MB at the
    // bunny's peak), and it is read again only as a walk reaches it. Where no scratch file can be made or
    // written, the chunks stay in memory.
    class EntryIndex
    {
    public:
        EntryIndex() = default;
        ~EntryIndex();
        EntryIndex(EntryIndex const&) = delete;
        EntryIndex& operator=(EntryIndex const&) = delete;
        // From now on each full chunk goes to disk.
        void SpillToDisk() { m_spill = true; }
        std::size_t size() const { return m_size; }
        // An entry of a chunk on disk is read through the index's own window, under its lock; throws
        // std::system_error when the scratch file cannot be read.
        Entry operator[](std::size_t i) const;
        void push_back(Entry const& entry);
        // Room in the table of chunks (not the chunks) for that many entries.
        void reserve(std::size_t entries) { m_chunks.reserve((entries + kMask) >> kShift); }
        // The first `count` entries kept, the chunks past them let go.
        void shrink(std::size_t count);
        void clear();
        // Whether the scratch file is at least as long as the chunks written to it.
        bool DiskHoldsChunks() const;

        // The entries of one walk: a chunk on disk is read a piece at a time from the entry asked for (up to
        // the chunk's end and the walk's `limit`) into the walk's own buffer, so that several threads may
        // walk at once. Valid while the index is unchanged.
        class Window
        {
        public:
            explicit Window(EntryIndex const& index, std::size_t limit = SIZE_MAX)
                : m_index(&index), m_limit(limit)
            {
            }
            Entry operator[](std::size_t i)
            {
                if (i < m_begin || i >= m_end)
                    Load(i);
                return m_memory ? m_memory[i - m_begin] : m_entries[i - m_begin];
            }
            // One past the last entry held since the last read: entries up to there need no read.
            std::size_t End() const { return m_end; }
            void Forget() { m_begin = m_end = 0; }

        private:
            void Load(std::size_t i);
            EntryIndex const* m_index;
            std::size_t m_limit;
            std::vector<Entry> m_entries;
            // The entries of a chunk in memory are not copied.
            Entry const* m_memory = nullptr;
            std::size_t m_begin = 0;
            std::size_t m_end = 0;
        };

    private:
        static constexpr std::size_t kShift = 13;
        static constexpr std::size_t kChunk = std::size_t(1) << kShift;
        static constexpr std::size_t kMask = kChunk - 1;
        static constexpr std::size_t kChunkBytes = kChunk * sizeof(Entry);
        // The entries a window reads from disk at a time: a walk has a window of its own, and the summary
        // and the text walk on every processor at once.
        static constexpr std::size_t kPiece = 1024;
        // The full last chunk to disk and its memory let go; it stays where it is when that fails.
        void SpillLastChunk();
        // `count` entries of chunk `c` on disk from `first` on.
        void ReadEntries(std::size_t c, std::size_t first, std::size_t count, Entry* into) const;
        // Each chunk is a mapping of its own: chunks that live as long as the file, taken from the heap among
        // the engine's short-lived blocks, kept the heap from shrinking back (the bunny's add-in road on one
        // processor peaked 1.4 MB higher), and a chunk's pages are touched only as its entries are written.
        struct Unmap
        {
            void operator()(Entry* chunk) const;
        };
        static std::unique_ptr<Entry[], Unmap> NewChunk();
        // Null for a chunk on disk, which lies at c * kChunkBytes of the scratch file.
        std::vector<std::unique_ptr<Entry[], Unmap>> m_chunks;
        // The mapping of the chunk last written to disk, for the next chunk: unmapping one chunk and mapping
        // the next stopped every thread of the process to drop the old mapping from its processor's address
        // cache, once a chunk (the bunny's add-in road unmapped 77 chunks on eight processors).
        std::unique_ptr<Entry[], Unmap> m_spare;
        std::size_t m_size = 0;
        bool m_spill = false;
        bool m_spillFailed = false;
        int m_disk = -1;
        // The bytes of the scratch file that hold chunks.
        int64_t m_diskBytes = 0;
        mutable std::mutex m_windowMutex;
        mutable Window m_window{*this};
    };
    // Where a block on disk lies: `bytes` long (0: the block is in memory) at `at` in the file's own scratch
    // file (`file` 0) or in one taken over from another file (m_adopted[file - 1]).
    struct DiskPlace
    {
        uint32_t bytes = 0;
        uint32_t file = 0;
        int64_t at = 0;
    };
    bool OnDisk(std::size_t block) const { return block < m_onDisk.size() && m_onDisk[block].bytes != 0; }
    int ScratchFile(uint32_t file) const { return file == 0 ? m_disk : m_adopted[file - 1]; }
    // The block on disk read into the buffer; false when it cannot be read.
    bool ReadDiskBlock(std::size_t block, std::vector<uint8_t>& into) const;
    // A buffer that a read fills whole: sizing it sets no byte.
    using ReadBuffer = std::vector<uint8_t, hostsdk::UnsetAllocator<uint8_t>>;
    // `bytes` of the block on disk from `from` on; false when they lie beyond it or cannot be read.
    bool ReadDiskBytes(std::size_t block, uint32_t from, uint32_t bytes, ReadBuffer& into) const;
    // The last position up to `last` whose record lies in the block of the record at `position`, where the
    // block's records from there on are a run of positions; otherwise another of its positions up to `last`.
    // Only the entries the window holds at `position` are searched.
    static int64_t LastInBlock(int64_t position, int64_t last, EntryIndex::Window& entries);
    // True when every scratch file is at least as long as the blocks (and the index's chunks) on disk in it.
    bool ScratchFilesHoldBlocks() const;
    // The record's stored bytes; a block on disk is read into the read block, under its lock.
    void CopyStored(Entry const& entry, unsigned char* to) const;
    // The block on disk in the read block; the read lock held. False when it cannot be read.
    bool LoadBlock(uint32_t block) const;
    // The full last block to disk, its memory kept for the next.
    void MoveLastBlockToDisk();
    // Fixed blocks, so that appending never moves what is stored. A file's last block stays in memory, and
    // the add-in road holds two (the writer's and the host's): at 256 KB they showed in its peak.
    static constexpr std::size_t BlockSize = std::size_t(1) << 16;
    static_assert(BlockSize < (std::size_t(1) << Entry::kOffsetBits));
    Storage m_storage = Storage::memory;
    std::vector<std::vector<uint8_t>> m_blocks;
    // Blocks [0, m_usedBlocks) hold records; the rest wait to be reused.
    std::size_t m_usedBlocks = 0;
    // Where each block on disk lies; the file's own blocks go to b * BlockSize of its own scratch file.
    std::vector<DiskPlace> m_onDisk;
    int m_disk = -1;
    // Scratch files taken over with another file's blocks.
    std::vector<int> m_adopted;
    bool m_diskFailed = false;
    // The block last read from disk.
    mutable std::vector<uint8_t> m_readBlock;
    mutable int64_t m_readBlockNumber = -1;
    mutable std::mutex m_readMutex;
    EntryIndex m_index;
    // The distinct codes of the records, in the order they came: an entry keeps its code's slot here.
    std::vector<int16_t> m_codes;
    // The slot of the code, added when new (Entry::kUnlisted once the table is full).
    uint32_t CodeSlot(int16_t code);
    // The code of a record whose slot is kUnlisted, from its stored bytes.
    int16_t StoredCode(Entry const& entry) const;
    bool m_startPending = false;
    nci_bin m_pendingStart{};
    int64_t m_readNext = 0;
    int64_t m_readLast = -1;
    bool m_reading = false;
};

namespace Cnc::Globals::Database
{
// The NCI file every record goes to.
BnciFile& NciBinFileClass();
} // namespace Cnc::Globals::Database

// Appends the record as given.
void bnci_write_to_disk(BnciFile& file, nci_bin const& record, bool& result);
// Appends a code-11 move of the current operation: `secondary` goes to slots 9 to 11, `auxiliary` to 12
// to 14.
void wr_five_axis(BnciFile& file, P3D const& tip, P3D const& axis, double feed, int16_t kind, int32_t flags,
                  P3D const& secondary, bool& result, P3D const& auxiliary);
// Marks the current operation's start-of-operation record (1011) pending, with the operation type and the
// tool of the current-operation record as they are now; the file places it (see the top of this header).
void wr_sof(BnciFile& file, int16_t opType, bool flag, bool& result);

// The NCI manager on the operation's run: mode 8 begins an empty run (a start record closed at once by an end
// record), 11 forgets the run; other modes change nothing. Every call is recorded ("nci_manager": mode, id,
// count, flag). `record` and `count` have no further effect here.
void nci_manager(int32_t operationId, int16_t mode, nci_bin& record, long count, bool flag);

// Gives the operation's start record and makes the next bnci_read_from_disk give the record after it; the
// reading ends with the run's end record (with the file's last record while the run is open). False (the
// record zeroed) for an unlisted operation or one without a run. The flag has no meaning here.
void bnci_read_sos(int32_t operationId, bool flag, nci_bin& record, bool& result);
// The next record of the run positioned by bnci_read_sos; false once the run is read.
void bnci_read_from_disk(BnciFile& file, nci_bin& record, bool& result);

// An operation's records in memory, read once and then visited by index.
class CBnciReadWrite
{
public:
    CBnciReadWrite() = default;
    CBnciReadWrite(CBnciReadWrite const&) = delete;
    CBnciReadWrite& operator=(CBnciReadWrite const&) = delete;

    // Replaces what the reader holds by a copy of the operation's run, from its start record to its end
    // record (to the file's end while it is open); answers the count, 0 for an unlisted operation or one
    // without a run. The flag and the last argument have no meaning here.
    int64_t ReadSection(int32_t operationId, bool flag, int reserved);
    int64_t GetSize() const { return m_records.Size(); }
    // A copy of the whole record at the index; a zeroed record outside.
    nci_bin GetAt(int64_t index) const;
    // The nearest record of the code from `start` (included) in the direction (1 forward, -1 backward);
    // -1 when there is none or `start` lies outside. The last argument has no meaning here.
    int64_t FindGcode(int16_t code, int64_t start, int direction, int reserved) const;

private:
    BnciFile m_records;
};

namespace hostsdk
{
// Fields of the operation record that the NCI records carry (the tool's number, diameter and first travel
// speed) and the run's positions (-1: none).
int32_t OpToolNumber(operation const& op);
double OpToolDiameter(operation const& op);
double OpFirstTravelSpeed(operation const& op);
void SetOpFirstTravelSpeed(operation& op, double speed);
int64_t OpNciStart(operation const& op);
int64_t OpNciEnd(operation const& op);
void SetOpNciPositions(operation& op, int64_t start, int64_t end);
// The dirty mark (byte 276): the toolpath is out of date.
bool OpDirty(operation const& op);
void SetOpDirty(operation& op, bool dirty);
// The status byte a rewrite of the run sets (nci_status, 1 once rewritten).
void SetOpNciRewritten(operation& op);

// Opens the listed operation's run with a start record, as the host does before a regenerate entry; the
// current-operation record follows when it is that operation. False for an unlisted operation.
bool BeginRun(int32_t operationId);
// Closes the operation's open run with an end record; false when it has none open.
bool CloseRun(int32_t operationId);

// Test hooks.
// A closed run of the records for the listed operation (each written as bnci_write_to_disk writes it, so
// codes of any kind can be placed); false for an unlisted operation.
bool AppendNci(int32_t operationId, std::vector<nci_bin> const& records);
// Every record of the file in order.
std::vector<nci_bin> NciRecords();
// The operation's run from its start record to its end record (to the file's end while open); empty without
// a run.
std::vector<nci_bin> NciRun(int32_t operationId);
// An empty file.
void ResetNci();

// The positions in the file of the operation's run, its start record to its end record (to the file's last
// record while open), for readers that take it a record at a time; false without a run.
bool NciRunPositions(int32_t operationId, int64_t& first, int64_t& last);
} // namespace hostsdk
