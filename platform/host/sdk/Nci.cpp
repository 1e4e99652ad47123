#include "platform/host/sdk/Nci.h"

#include "platform/host/sdk/Messages.h"
#include "platform/win/WholeFile.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>

namespace
{
// A scratch file emptied for reuse; one that cannot be emptied is let go (-1), and the next write that needs
// one makes a new one.
void EmptyScratchFile(int& fd)
{
    if (fd >= 0 && ::ftruncate(fd, 0) != 0)
    {
        ::close(fd);
        fd = -1;
    }
}

// The length of the record without its trailing zero bytes, looked for from `used` down.
std::size_t NciUsedBytes(nci_bin const& record, std::size_t used)
{
    unsigned char const* bytes = reinterpret_cast<unsigned char const*>(&record);
    std::size_t n = used < sizeof record ? used : sizeof record;
    // A whole record of a move or a comment is mostly zeros: skip them 64 bytes at a time.
    while (n >= 64)
    {
        uint64_t words[8];
        std::memcpy(words, bytes + n - 64, sizeof words);
        uint64_t any = 0;
        for (uint64_t word : words)
            any |= word;
        if (any != 0)
            break;
        n -= 64;
    }
    while (n >= 8)
    {
        uint64_t word;
        std::memcpy(&word, bytes + n - 8, 8);
        if (word != 0)
            break;
        n -= 8;
    }
    while (n > 0 && bytes[n - 1] == 0)
        --n;
    return n;
}

// A record cleared to zero with its code and the operation's id.
nci_bin& FreshNciRecord(nci_bin& record, int16_t code, int32_t operationId)
{
    std::memset(&record, 0, sizeof record);
    record.code = code;
    record.op_idn = operationId;
    return record;
}

void FillNciStart(nci_bin& record, int16_t opType, operation const& op)
{
    record.u.start.op_type = opType;
    record.u.start.tool_number = hostsdk::OpToolNumber(op);
    record.u.start.diameter = hostsdk::OpToolDiameter(op);
    record.u.start.first_feed = hostsdk::OpFirstTravelSpeed(op);
}

// The run's positions when they name a start record of this operation and, once closed, an end after it.
bool FindNciRun(operation const& op, int64_t& start, int64_t& end)
{
    BnciFile const& file = Cnc::Globals::Database::NciBinFileClass();
    start = hostsdk::OpNciStart(op);
    end = hostsdk::OpNciEnd(op);
    nci_bin record;
    if (!file.Read(start, record) || record.code != NciCode::RunStart || record.op_idn != op.op_idn)
        return false;
    return end == -1 || (end > start && end < file.Size());
}

bool IsProcessCommentRecord(nci_bin const& record)
{
    if (record.code != NciCode::Comment)
        return false;
    // The text room is far longer than any prefix, so the comparisons stay inside the record.
    std::u16string_view const text(record.u.text, 5);
    return text.starts_with(u"LC ") || text.starts_with(u"WA ") || text.starts_with(u"QUOR ");
}

void SetNciRunPositions(operation& listed, int64_t start, int64_t end)
{
    hostsdk::SetOpNciPositions(listed, start, end);
    if (cur_op.op_idn == listed.op_idn)
        hostsdk::SetOpNciPositions(cur_op, start, end);
}
} // namespace

BnciFile::~BnciFile()
{
    if (m_disk >= 0)
        ::close(m_disk);
    for (int scratch : m_adopted)
        ::close(scratch);
}

bool BnciFile::ReadDiskBlock(std::size_t block, std::vector<uint8_t>& into) const
{
    DiskPlace const& place = m_onDisk[block];
    int const scratch = ScratchFile(place.file);
    into.resize(place.bytes);
    return winstub::ReadFullyAt(scratch, into.data(), place.bytes, static_cast<std::int64_t>(place.at)) ==
           static_cast<long>(place.bytes);
}

bool BnciFile::ReadDiskBytes(std::size_t block, uint32_t from, uint32_t bytes, ReadBuffer& into) const
{
    DiskPlace const& place = m_onDisk[block];
    if (from > place.bytes || bytes > place.bytes - from)
        return false;
    into.resize(bytes);
    return winstub::ReadFullyAt(ScratchFile(place.file), into.data(), bytes,
                                static_cast<std::int64_t>(place.at) + from) == static_cast<long>(bytes);
}

bool BnciFile::ScratchFilesHoldBlocks() const
{
    std::vector<int64_t> needed(1 + m_adopted.size(), 0);
    for (std::size_t b = 0; b < m_usedBlocks; ++b)
        if (OnDisk(b))
        {
            DiskPlace const& place = m_onDisk[b];
            needed[place.file] = std::max(needed[place.file], place.at + static_cast<int64_t>(place.bytes));
        }
    for (std::size_t file = 0; file < needed.size(); ++file)
    {
        struct stat status
        {
        };
        if (needed[file] > 0 && (::fstat(ScratchFile(static_cast<uint32_t>(file)), &status) != 0 ||
                                 status.st_size < needed[file]))
            return false;
    }
    return m_index.DiskHoldsChunks();
}

bool BnciFile::LoadBlock(uint32_t block) const
{
    if (m_readBlockNumber == static_cast<int64_t>(block))
        return true;
    if (!ReadDiskBlock(block, m_readBlock))
    {
        m_readBlockNumber = -1;
        return false;
    }
    m_readBlockNumber = block;
    return true;
}

void BnciFile::CopyStored(Entry const& entry, unsigned char* to) const
{
    if (!OnDisk(entry.Block()))
    {
        std::memcpy(to, m_blocks[entry.Block()].data() + entry.Offset(), entry.Size());
        return;
    }
    std::lock_guard<std::mutex> lock(m_readMutex);
    // A record written cannot be given back: that is no answer to pass over as an empty record.
    if (!LoadBlock(entry.Block()))
        throw std::system_error(errno ? errno : EIO, std::generic_category(),
                                "the NCI scratch file cannot be read");
    std::memcpy(to, m_readBlock.data() + entry.Offset(), entry.Size());
}

bool BnciFile::Read(int64_t position, nci_bin& record) const
{
    if (position < 0 || position >= Size())
    {
        std::memset(&record, 0, sizeof record);
        return false;
    }
    Entry const entry = m_index[static_cast<std::size_t>(position)];
    CopyStored(entry, reinterpret_cast<unsigned char*>(&record));
    std::memset(reinterpret_cast<unsigned char*>(&record) + entry.Size(), 0, sizeof record - entry.Size());
    return true;
}

int16_t BnciFile::Code(int64_t position) const
{
    if (position < 0 || position >= Size())
        return 0;
    Entry const entry = m_index[static_cast<std::size_t>(position)];
    return entry.Slot() != Entry::kUnlisted ? m_codes[entry.Slot()] : StoredCode(entry);
}

int16_t BnciFile::StoredCode(Entry const& entry) const
{
    unsigned char bytes[sizeof(nci_bin)] = {};
    CopyStored(entry, bytes);
    int16_t code = 0;
    std::memcpy(&code, bytes, sizeof code);
    return code;
}

uint32_t BnciFile::CodeSlot(int16_t code)
{
    // Nearly every record is a move: its code is found first.
    for (std::size_t slot = 0; slot < m_codes.size(); ++slot)
        if (m_codes[slot] == code)
            return static_cast<uint32_t>(slot);
    if (m_codes.size() == Entry::kUnlisted)
        return Entry::kUnlisted;
    m_codes.push_back(code);
    return static_cast<uint32_t>(m_codes.size() - 1);
}

int64_t BnciFile::LastInBlock(int64_t position, int64_t last, EntryIndex::Window& entries)
{
    // A block's records lie at ascending positions, in the block's own order. Records of another block may
    // lie between them (those AppendAllOf puts at its breaks): the search then answers some later position of
    // the block, and the reader, meeting the other block first, reads again where it comes back.
    uint32_t const block = entries[static_cast<std::size_t>(position)].Block();
    int64_t low = position, high = std::min(last, static_cast<int64_t>(entries.End()) - 1);
    while (low < high)
    {
        int64_t const middle = low + (high - low + 1) / 2;
        if (entries[static_cast<std::size_t>(middle)].Block() == block)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

bool BnciFile::VisitStored(int64_t first, int64_t last,
                           std::function<void(int64_t position, std::string_view bytes)> const& visit) const
{
    // Two windows on the blocks on disk, the one used least lately given up: a run's breaks put their records
    // in blocks of their own, one at a time among the others', and with one window each of them made the
    // block around it be read again (the bunny's summary and export read 122 MB for 38 MB written).
    struct Window
    {
        ReadBuffer bytes;
        int64_t block = -1;
        uint32_t from = 0;
        bool Holds(Entry const& entry) const
        {
            return block == static_cast<int64_t>(entry.Block()) && entry.Offset() >= from &&
                   entry.Offset() + entry.Size() <= from + bytes.size();
        }
    };
    Window windows[2];
    std::size_t used = 0;
    EntryIndex::Window entries(m_index, static_cast<std::size_t>(std::max<int64_t>(last, first)) + 1);
    for (int64_t position = first; position <= last; ++position)
    {
        Entry const entry = entries[static_cast<std::size_t>(position)];
        unsigned char const* bytes = nullptr;
        if (!OnDisk(entry.Block()))
            bytes = m_blocks[entry.Block()].data() + entry.Offset();
        else
        {
            if (!windows[used].Holds(entry))
            {
                used ^= 1;
                if (!windows[used].Holds(entry))
                {
                    // Only the bytes of the block the range visits: readers of a run a piece at a time on
                    // several threads take a block in a few pieces, and each read the whole block before.
                    Window& window = windows[used];
                    Entry const lastEntry =
                        entries[static_cast<std::size_t>(LastInBlock(position, last, entries))];
                    uint32_t const to =
                        std::max(entry.Offset() + entry.Size(), lastEntry.Offset() + lastEntry.Size());
                    if (!ReadDiskBytes(entry.Block(), entry.Offset(), to - entry.Offset(), window.bytes))
                        return false;
                    window.block = entry.Block();
                    window.from = entry.Offset();
                }
            }
            Window const& window = windows[used];
            bytes = window.bytes.data() + (entry.Offset() - window.from);
        }
        visit(position, std::string_view(reinterpret_cast<char const*>(bytes), entry.Size()));
    }
    return true;
}

StoredNciRecord::StoredNciRecord() : m_record(std::make_unique<nci_bin>())
{
    std::memset(m_record.get(), 0, sizeof(nci_bin));
}

nci_bin const& StoredNciRecord::From(std::string_view stored)
{
    auto* const bytes = reinterpret_cast<unsigned char*>(m_record.get());
    std::memcpy(bytes, stored.data(), stored.size());
    if (m_used > stored.size())
        std::memset(bytes + stored.size(), 0, m_used - stored.size());
    m_used = stored.size();
    return *m_record;
}

bool BnciFile::VisitRecords(int64_t first, int64_t last,
                            std::function<void(int64_t position, nci_bin const& record)> const& visit) const
{
    StoredNciRecord record;
    return VisitStored(first, last,
                       [&](int64_t position, std::string_view stored)
                       { visit(position, record.From(stored)); });
}

std::size_t BnciFile::BlocksOnDisk() const
{
    std::size_t count = 0;
    for (std::size_t b = 0; b < m_usedBlocks; ++b)
        count += OnDisk(b) ? 1 : 0;
    return count;
}

int64_t BnciFile::Append(nci_bin const& record)
{
    return Append(record, sizeof record);
}

int64_t BnciFile::Append(nci_bin const& record, std::size_t used)
{
    if (!m_startPending)
        return Store(record, used);
    if (IsProcessCommentRecord(record))
    {
        int64_t const position = Store(record, used);
        PlacePendingStart();
        return position;
    }
    if (record.code == NciCode::FiveAxisMove || record.code == NciCode::RunStart ||
        record.code == NciCode::RunEnd)
        PlacePendingStart();
    return Store(record, used);
}

void BnciFile::MarkStartPending(nci_bin const& start)
{
    // A start that found nothing to stand with keeps its place before the next one.
    if (m_startPending)
        PlacePendingStart();
    m_pendingStart = start;
    m_startPending = true;
}

void BnciFile::PlacePendingStart()
{
    m_startPending = false;
    Store(m_pendingStart, sizeof m_pendingStart);
}

void BnciFile::SetReadRange(int64_t first, int64_t last)
{
    m_readNext = first;
    m_readLast = last;
    m_reading = true;
}

bool BnciFile::ReadNext(nci_bin& record)
{
    int64_t const last = m_readLast < 0 ? Size() - 1 : m_readLast;
    if (!m_reading || m_readNext > last || !Read(m_readNext, record))
    {
        std::memset(&record, 0, sizeof record);
        return false;
    }
    ++m_readNext;
    return true;
}

int64_t BnciFile::Store(nci_bin const& record, std::size_t used)
{
    return StoreBytes(reinterpret_cast<unsigned char const*>(&record), NciUsedBytes(record, used));
}

int64_t BnciFile::AppendStored(BnciFile const& from, int64_t position)
{
    Entry const entry = from.m_index[static_cast<std::size_t>(position)];
    unsigned char bytes[sizeof(nci_bin)];
    from.CopyStored(entry, bytes);
    return StoreBytes(bytes, entry.Size());
}

void BnciFile::AppendAllOf(BnciFile& from, std::vector<int64_t> const& breaks,
                           std::function<void(std::size_t)> const& atBreak)
{
    if (m_usedBlocks + from.m_usedBlocks > Entry::kBlocks)
        throw std::system_error(EFBIG, std::generic_category(), "the NCI file holds no more records");
    // Records written that could not be given back are no toolpath to take over.
    if (!from.ScratchFilesHoldBlocks())
        throw std::system_error(EIO, std::generic_category(), "the NCI scratch file lost records");
    // The records after these go to the blocks taken over: the last block here holds no more and may go to
    // disk as it is.
    if (m_usedBlocks > 0 && !m_blocks[m_usedBlocks - 1].empty() && from.m_usedBlocks > 0)
        MoveLastBlockToDisk();
    // The other file's scratch files become this one's: its own first, then those it took over itself.
    uint32_t const ownFile = from.m_disk >= 0 ? static_cast<uint32_t>(m_adopted.size() + 1) : 0;
    if (from.m_disk >= 0)
    {
        m_adopted.push_back(from.m_disk);
        from.m_disk = -1;
    }
    uint32_t const firstAdopted = static_cast<uint32_t>(m_adopted.size());
    m_adopted.insert(m_adopted.end(), from.m_adopted.begin(), from.m_adopted.end());
    from.m_adopted.clear();

    std::size_t const firstBlock = m_usedBlocks;
    for (std::size_t b = 0; b < from.m_usedBlocks; ++b)
    {
        if (m_usedBlocks == m_blocks.size())
            m_blocks.emplace_back();
        std::size_t const to = m_usedBlocks++;
        // A block on disk has no memory; a spare block's memory here goes back with the other file's.
        m_blocks[to].swap(from.m_blocks[b]);
        if (m_onDisk.size() <= to)
            m_onDisk.resize(to + 1);
        m_onDisk[to] = DiskPlace{};
        if (from.OnDisk(b))
        {
            DiskPlace place = from.m_onDisk[b];
            place.file = place.file == 0 ? ownFile : firstAdopted + place.file;
            m_onDisk[to] = place;
        }
    }
    // The other file's entries follow this file's, each break's records, appended as usual, before the record
    // at the break's position (the breaks at one position in their order, those after the last record at the
    // end). The other file's index is read through a window, of a file on disk a chunk at a time, and let go
    // only at the end: a break that throws leaves the records taken over in their order.
    std::size_t const own = m_index.size();
    std::size_t const taken = from.m_index.size();
    m_index.reserve(own + taken + breaks.size());
    uint8_t slots[Entry::kUnlisted + 1];
    std::fill(std::begin(slots), std::end(slots), static_cast<uint8_t>(Entry::kUnlisted));
    for (std::size_t slot = 0; slot < from.m_codes.size(); ++slot)
        slots[slot] = static_cast<uint8_t>(CodeSlot(from.m_codes[slot]));
    EntryIndex::Window entries(from.m_index);
    auto const takeOver = [&](std::size_t begin, std::size_t end)
    {
        for (std::size_t i = begin; i < end; ++i)
        {
            Entry const entry = entries[i];
            m_index.push_back(Entry(uint64_t(entry.Block()) + firstBlock, entry.Offset(), entry.Size(),
                                    slots[entry.Slot()]));
        }
    };
    try
    {
        std::size_t i = 0, next = 0;
        // A break out of order waits for the end with every break after it.
        for (; next < breaks.size() && breaks[next] >= static_cast<int64_t>(i) &&
               breaks[next] < static_cast<int64_t>(taken);
             ++next)
        {
            takeOver(i, static_cast<std::size_t>(breaks[next]));
            i = static_cast<std::size_t>(breaks[next]);
            atBreak(next);
        }
        takeOver(i, taken);
        for (; next < breaks.size(); ++next)
            atBreak(next);
    }
    catch (...)
    {
        // The records taken over stay, in their order, without those of the breaks.
        m_index.shrink(own);
        try
        {
            takeOver(0, taken);
        }
        catch (...)
        {
            // Entries that cannot be read back are none to keep.
            m_index.shrink(own);
        }
        from.Clear();
        throw;
    }
    from.Clear();
}

BnciFile::EntryIndex::~EntryIndex()
{
    if (m_disk >= 0)
        ::close(m_disk);
}

BnciFile::Entry BnciFile::EntryIndex::operator[](std::size_t i) const
{
    if (Entry const* chunk = m_chunks[i >> kShift].get())
        return chunk[i & kMask];
    std::lock_guard<std::mutex> lock(m_windowMutex);
    return m_window[i];
}

void BnciFile::EntryIndex::push_back(Entry const& entry)
{
    if (m_size == m_chunks.size() * kChunk)
        m_chunks.push_back(m_spare ? std::move(m_spare) : NewChunk());
    m_chunks[m_size >> kShift][m_size & kMask] = entry;
    ++m_size;
    if ((m_size & kMask) == 0 && m_spill)
        SpillLastChunk();
}

void BnciFile::EntryIndex::SpillLastChunk()
{
    if (m_spillFailed)
        return;
    if (m_disk < 0 && (m_disk = winstub::OpenScratchFile()) < 0)
    {
        m_spillFailed = true;
        return;
    }
    std::size_t const c = m_chunks.size() - 1;
    int64_t const at = static_cast<int64_t>(c * kChunkBytes);
    if (winstub::WriteFullyAt(m_disk, m_chunks[c].get(), kChunkBytes, at) != 0)
    {
        // The disk is full or failing: this chunk and the next stay in memory.
        m_spillFailed = true;
        return;
    }
    m_diskBytes = std::max(m_diskBytes, at + static_cast<int64_t>(kChunkBytes));
    m_spare = std::move(m_chunks[c]);
}

void BnciFile::EntryIndex::ReadEntries(std::size_t c, std::size_t first, std::size_t count, Entry* into) const
{
    std::size_t const bytes = count * sizeof(Entry);
    int64_t const at = static_cast<int64_t>(c * kChunkBytes + first * sizeof(Entry));
    if (winstub::ReadFullyAt(m_disk, into, bytes, at) != static_cast<long>(bytes))
        throw std::system_error(errno ? errno : EIO, std::generic_category(),
                                "the NCI scratch file cannot be read");
}

void BnciFile::EntryIndex::Window::Load(std::size_t i)
{
    std::size_t const c = i >> kShift;
    std::size_t end = std::min({(c + 1) << kShift, m_index->m_size, std::max(m_limit, i + 1)});
    m_begin = m_end = 0;
    if (Entry const* chunk = m_index->m_chunks[c].get())
        m_memory = chunk + (i & kMask);
    else
    {
        end = std::min(end, i + kPiece);
        m_memory = nullptr;
        m_entries.resize(end - i);
        m_index->ReadEntries(c, i & kMask, end - i, m_entries.data());
    }
    m_begin = i;
    m_end = end;
}

std::unique_ptr<BnciFile::Entry[], BnciFile::EntryIndex::Unmap> BnciFile::EntryIndex::NewChunk()
{
    void* const at = ::mmap(nullptr, kChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED)
        throw std::bad_alloc();
    return std::unique_ptr<Entry[], Unmap>(static_cast<Entry*>(at));
}

void BnciFile::EntryIndex::Unmap::operator()(Entry* chunk) const
{
    ::munmap(chunk, kChunkBytes);
}

void BnciFile::EntryIndex::shrink(std::size_t count)
{
    if (count >= m_size)
        return;
    m_window.Forget();
    m_chunks.resize((count + kMask) >> kShift);
    // A chunk on disk that is now the last is written on in memory.
    if ((count & kMask) != 0 && !m_chunks.back())
    {
        std::unique_ptr<Entry[], Unmap> chunk = NewChunk();
        ReadEntries(m_chunks.size() - 1, 0, count & kMask, chunk.get());
        m_chunks.back() = std::move(chunk);
    }
    m_size = count;
    if (count != 0 && (count & kMask) == 0 && m_spill && m_chunks.back())
        SpillLastChunk();
}

void BnciFile::EntryIndex::clear()
{
    m_window.Forget();
    m_chunks.clear();
    m_spare.reset();
    m_size = 0;
    EmptyScratchFile(m_disk);
    m_diskBytes = 0;
}

bool BnciFile::EntryIndex::DiskHoldsChunks() const
{
    if (m_diskBytes == 0)
        return true;
    struct stat status
    {
    };
    return ::fstat(m_disk, &status) == 0 && status.st_size >= m_diskBytes;
}

std::string_view BnciFile::Stored(int64_t position) const
{
    Entry const entry = m_index[static_cast<std::size_t>(position)];
    unsigned char const* bytes = nullptr;
    if (!OnDisk(entry.Block()))
        bytes = m_blocks[entry.Block()].data() + entry.Offset();
    else
    {
        std::lock_guard<std::mutex> lock(m_readMutex);
        if (!LoadBlock(entry.Block()))
            throw std::system_error(errno ? errno : EIO, std::generic_category(),
                                    "the NCI scratch file cannot be read");
        bytes = m_readBlock.data() + entry.Offset();
    }
    return std::string_view(reinterpret_cast<char const*>(bytes), entry.Size());
}

void BnciFile::MoveLastBlockToDisk()
{
    if (m_storage != Storage::disk || m_diskFailed || m_usedBlocks == 0)
        return;
    if (m_disk < 0 && (m_disk = winstub::OpenScratchFile()) < 0)
    {
        m_diskFailed = true;
        return;
    }
    std::size_t const block = m_usedBlocks - 1;
    std::vector<uint8_t>& bytes = m_blocks[block];
    off_t const at = static_cast<off_t>(block) * static_cast<off_t>(BlockSize);
    if (winstub::WriteFullyAt(m_disk, bytes.data(), bytes.size(), static_cast<std::int64_t>(at)) != 0)
    {
        // The disk is full or failing: this block and the next stay in memory.
        m_diskFailed = true;
        return;
    }
    if (m_onDisk.size() <= block)
        m_onDisk.resize(block + 1);
    m_onDisk[block] = DiskPlace{static_cast<uint32_t>(bytes.size()), 0, static_cast<int64_t>(at)};
    // Its memory takes the next block, unless that has its own from before.
    std::vector<uint8_t> spent;
    spent.swap(bytes);
    if (m_blocks.size() == m_usedBlocks)
        m_blocks.emplace_back();
    if (m_blocks[m_usedBlocks].capacity() < BlockSize)
        m_blocks[m_usedBlocks].swap(spent);
}

int64_t BnciFile::StoreBytes(unsigned char const* bytes, std::size_t size)
{
    if (m_usedBlocks == 0 || m_blocks[m_usedBlocks - 1].size() + size > BlockSize)
    {
        if (m_usedBlocks >= Entry::kBlocks)
            throw std::system_error(EFBIG, std::generic_category(), "the NCI file holds no more records");
        MoveLastBlockToDisk();
        if (m_usedBlocks == m_blocks.size())
            m_blocks.emplace_back();
        if (m_onDisk.size() > m_usedBlocks)
            m_onDisk[m_usedBlocks] = DiskPlace{};
        std::vector<uint8_t>& next = m_blocks[m_usedBlocks++];
        next.clear();
        next.reserve(BlockSize);
    }
    std::vector<uint8_t>& block = m_blocks[m_usedBlocks - 1];
    // The bytes stored end with the record's last nonzero byte: a code's high byte may be cut off.
    unsigned char codeBytes[sizeof(int16_t)] = {};
    std::memcpy(codeBytes, bytes, std::min(size, sizeof codeBytes));
    int16_t code = 0;
    std::memcpy(&code, codeBytes, sizeof code);
    Entry const entry(m_usedBlocks - 1, static_cast<uint32_t>(block.size()), static_cast<uint32_t>(size),
                      CodeSlot(code));
    block.insert(block.end(), bytes, bytes + size);
    m_index.push_back(entry);
    return Size() - 1;
}

void BnciFile::Clear()
{
    m_usedBlocks = 0;
    m_onDisk.clear();
    for (int scratch : m_adopted)
        ::close(scratch);
    m_adopted.clear();
    {
        std::lock_guard<std::mutex> lock(m_readMutex);
        m_readBlockNumber = -1;
        std::vector<uint8_t>().swap(m_readBlock);
    }
    EmptyScratchFile(m_disk);
    m_index.clear();
    m_codes.clear();
    m_startPending = false;
    m_reading = false;
    m_readNext = 0;
    m_readLast = -1;
}

int64_t BnciFile::Seek(int64_t offset, int origin)
{
    hostsdk::RecordHostCall(
        {L"BnciFile::Seek", L"", {static_cast<double>(offset), static_cast<double>(origin)}, nullptr});
    return Size();
}

namespace Cnc::Globals::Database
{
BnciFile& NciBinFileClass()
{
    static BnciFile file(BnciFile::Storage::disk);
    return file;
}
} // namespace Cnc::Globals::Database

void bnci_write_to_disk(BnciFile& file, nci_bin const& record, bool& result)
{
    file.Append(record);
    result = true;
}

void FillFiveAxisMove(nci_five_axis& move, P3D const& tip, P3D const& axis, double feed, int16_t kind,
                      int32_t flags, P3D const& secondary, P3D const& auxiliary)
{
    move.tip = ToNciPoint(tip);
    move.axis = ToNciPoint(axis);
    move.feed = feed;
    move.kind = kind;
    move.flags = flags;
    move.secondary = ToNciPoint(secondary);
    move.auxiliary = ToNciPoint(auxiliary);
}

void wr_five_axis(BnciFile& file, P3D const& tip, P3D const& axis, double feed, int16_t kind, int32_t flags,
                  P3D const& secondary, bool& result, P3D const& auxiliary)
{
    // Only the header and the move's payload are ever set in this scratch record, so the rest stays zero.
    static nci_bin scratch{};
    constexpr std::size_t used = offsetof(nci_bin, u) + sizeof(nci_five_axis);
    std::memset(&scratch, 0, used);
    scratch.code = NciCode::FiveAxisMove;
    scratch.op_idn = cur_op.op_idn;
    FillFiveAxisMove(scratch.u.move, tip, axis, feed, kind, flags, secondary, auxiliary);
    file.Append(scratch, used);
    result = true;
}

void wr_sof(BnciFile& file, int16_t opType, bool flag, bool& result)
{
    nci_bin record;
    FillNciStart(FreshNciRecord(record, NciCode::StartOfOperation, cur_op.op_idn), opType, cur_op);
    file.MarkStartPending(record);
    hostsdk::RecordHostCall({L"wr_sof", L"", {static_cast<double>(opType), flag ? 1.0 : 0.0}, nullptr});
    result = true;
}

void bnci_read_sos(int32_t operationId, bool, nci_bin& record, bool& result)
{
    std::memset(&record, 0, sizeof record);
    result = false;
    operation* op = Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(operationId);
    int64_t start = -1, end = -1;
    if (!op || !FindNciRun(*op, start, end))
        return;
    BnciFile& file = Cnc::Globals::Database::NciBinFileClass();
    file.Read(start, record);
    file.SetReadRange(start + 1, end);
    result = true;
}

void bnci_read_from_disk(BnciFile& file, nci_bin& record, bool& result)
{
    result = file.ReadNext(record);
}

int64_t CBnciReadWrite::ReadSection(int32_t operationId, bool, int)
{
    m_records.Clear();
    operation* op = Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(operationId);
    int64_t start = -1, end = -1;
    if (!op || !FindNciRun(*op, start, end))
        return 0;
    BnciFile const& file = Cnc::Globals::Database::NciBinFileClass();
    int64_t const last = end == -1 ? file.Size() - 1 : end;
    // The stored bytes as they are: the file keeps no trailing zeros to find again.
    m_records.Reserve(last - start + 1);
    for (int64_t i = start; i <= last; ++i)
        m_records.AppendStored(file, i);
    return m_records.Size();
}

nci_bin CBnciReadWrite::GetAt(int64_t index) const
{
    nci_bin record;
    m_records.Read(index, record);
    return record;
}

int64_t CBnciReadWrite::FindGcode(int16_t code, int64_t start, int direction, int) const
{
    int64_t const size = m_records.Size();
    if (start < 0 || start >= size || (direction != 1 && direction != -1))
        return -1;
    for (int64_t i = start; i >= 0 && i < size; i += direction)
        if (m_records.Code(i) == code)
            return i;
    return -1;
}

namespace hostsdk
{
int32_t OpToolNumber(operation const& op)
{
    return op.tool.number;
}

double OpToolDiameter(operation const& op)
{
    return op.tool.diameter;
}

double OpFirstTravelSpeed(operation const& op)
{
    return op.tool.feed;
}

void SetOpFirstTravelSpeed(operation& op, double speed)
{
    op.tool.feed = speed;
}

int64_t OpNciStart(operation const& op)
{
    return op.nci_start;
}

int64_t OpNciEnd(operation const& op)
{
    return op.nci_end;
}

void SetOpNciPositions(operation& op, int64_t start, int64_t end)
{
    op.nci_start = start;
    op.nci_end = end;
}

bool OpDirty(operation const& op)
{
    return op.dirty != 0;
}

void SetOpDirty(operation& op, bool dirty)
{
    op.dirty = dirty ? 1 : 0;
}

void SetOpNciRewritten(operation& op)
{
    op.nci_status = 1;
}

bool BeginRun(int32_t operationId)
{
    operation* op = Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(operationId);
    if (!op)
        return false;
    nci_bin record;
    FillNciStart(FreshNciRecord(record, NciCode::RunStart, operationId), op->op_type, *op);
    int64_t const start = Cnc::Globals::Database::NciBinFileClass().Append(record);
    SetNciRunPositions(*op, start, -1);
    return true;
}

bool CloseRun(int32_t operationId)
{
    operation* op = Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(operationId);
    int64_t start = -1, end = -1;
    if (!op || !FindNciRun(*op, start, end) || end != -1)
        return false;
    nci_bin record;
    int64_t const last = Cnc::Globals::Database::NciBinFileClass().Append(
        FreshNciRecord(record, NciCode::RunEnd, operationId));
    SetNciRunPositions(*op, start, last);
    return true;
}

bool AppendNci(int32_t operationId, std::vector<nci_bin> const& records)
{
    if (!BeginRun(operationId))
        return false;
    bool written = false;
    for (nci_bin const& record : records)
        bnci_write_to_disk(Cnc::Globals::Database::NciBinFileClass(), record, written);
    return CloseRun(operationId);
}

std::vector<nci_bin> NciRecords()
{
    BnciFile const& file = Cnc::Globals::Database::NciBinFileClass();
    std::vector<nci_bin> out(static_cast<std::size_t>(file.Size()));
    for (int64_t i = 0; i < file.Size(); ++i)
        file.Read(i, out[static_cast<std::size_t>(i)]);
    return out;
}

std::vector<nci_bin> NciRun(int32_t operationId)
{
    operation* op = Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(operationId);
    int64_t start = -1, end = -1;
    if (!op || !FindNciRun(*op, start, end))
        return {};
    BnciFile const& file = Cnc::Globals::Database::NciBinFileClass();
    int64_t const last = end == -1 ? file.Size() - 1 : end;
    std::vector<nci_bin> out(static_cast<std::size_t>(last - start + 1));
    for (int64_t i = start; i <= last; ++i)
        file.Read(i, out[static_cast<std::size_t>(i - start)]);
    return out;
}

void ResetNci()
{
    Cnc::Globals::Database::NciBinFileClass().Clear();
}

bool NciRunPositions(int32_t operationId, int64_t& first, int64_t& last)
{
    operation* op = Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(operationId);
    int64_t end = -1;
    if (!op || !FindNciRun(*op, first, end))
        return false;
    last = end == -1 ? Cnc::Globals::Database::NciBinFileClass().Size() - 1 : end;
    return true;
}
} // namespace hostsdk

void nci_manager(int32_t operationId, int16_t mode, nci_bin&, long count, bool flag)
{
    hostsdk::RecordHostCall({L"nci_manager",
                             {},
                             {static_cast<double>(mode), static_cast<double>(operationId),
                              static_cast<double>(count), flag ? 1.0 : 0.0},
                             nullptr});
    operation* op = Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(operationId);
    if (!op)
        return;
    if (mode == 8 && hostsdk::BeginRun(operationId))
        hostsdk::CloseRun(operationId);
    else if (mode == 11)
        SetNciRunPositions(*op, -1, -1);
}
