#include "Slicer/StlFile.h"

#include "Slicer/SlicerMessages.h"
#include "Tivu/LargeBuffer.h"
#include "Tivu/Parallel.h"
#include "platform/win/FileSystem.h"
#include "platform/win/RegularFile.h"
#include "platform/win/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <ostream>
#include <utility>
#include <vector>

namespace
{
std::size_t const HeaderSize = 80;
std::size_t const RecordSize = 50;

void Extend(STLFacet const& f, double& zMin, double& zMax)
{
    zMin = std::min(zMin, f.getZMin());
    zMax = std::max(zMax, f.getZMax());
}

// Facets are made and measured on all processors in chunks of this many.
constexpr std::size_t facetChunk = 8192;

// The heights of `count` facets, facetAt(i) giving each (made there, or as it is), widening zMin and zMax;
// chunk by chunk on all processors.
template <class FacetAt>
void ExtendOverChunks(std::size_t count, FacetAt const& facetAt, double& zMin, double& zMax)
{
    std::size_t const chunks = (count + facetChunk - 1) / facetChunk;
    std::vector<std::pair<double, double>> limits(chunks, std::make_pair(zMin, zMax));
    tivu::ParallelForEach(chunks,
                          [&](std::size_t c)
                          {
                              // Kept in the chunk's own variables: the chunks' slots share cache lines.
                              auto [low, high] = limits[c];
                              std::size_t const stop = std::min(count, (c + 1) * facetChunk);
                              for (std::size_t i = c * facetChunk; i < stop; ++i)
                                  Extend(facetAt(i), low, high);
                              limits[c] = {low, high};
                          });
    for (auto const& [low, high] : limits)
    {
        zMin = std::min(zMin, low);
        zMax = std::max(zMax, high);
    }
}

void ExtendOver(std::vector<STLFacet> const& facets, double& zMin, double& zMax)
{
    ExtendOverChunks(facets.size(), [&](std::size_t i) -> STLFacet const& { return facets[i]; }, zMin, zMax);
}

// Seeks to the end and back; 0 for a stream that cannot seek.
uint64_t StreamSize(std::ifstream& in)
{
    in.seekg(0, std::ios::end);
    std::streamoff const end = in.tellg();
    in.seekg(0, std::ios::beg);
    return end > 0 ? static_cast<uint64_t>(end) : 0;
}

// Some exporters write "solid" into binary headers; such files are taken for text files and refused.
bool LooksLikeText(char const (&header)[HeaderSize])
{
    std::string text(header, strnlen(header, HeaderSize));
    return text.find("ascii") != std::string::npos || text.find("solid") != std::string::npos;
}
} // namespace

bool ReadStlModel(std::vector<STLFacet>&& given, std::vector<STLFacet>& working,
                  std::vector<STLFacet>* reference, double& zMin, double& zMax)
{
    if (given.empty() || !working.empty() || reference)
    {
        bool const read = ReadStlModel(std::wstring(), &given, working, reference, zMin, zMax);
        std::vector<STLFacet>().swap(given);
        return read;
    }
    std::wostream& out = SlicerMessages();
    out << L"Reading Model From File.";
    working = std::move(given);
    given.clear();
    out << L"At Lease 1 facets succefully copied!!" << std::flush;
    ExtendOver(working, zMin, zMax);
    return true;
}

bool ReadStlModel(std::wstring const& path, std::vector<STLFacet> const* given,
                  std::vector<STLFacet>& working, std::vector<STLFacet>* reference, double& zMin,
                  double& zMax, std::atomic<bool> const* cancel)
{
    std::wostream& out = SlicerMessages();
    out << L"Reading Model From File.";
    if (given)
    {
        if (given->empty())
        {
            out << L"Error no facets found to copy!" << std::flush;
            return false;
        }
        working.insert(working.end(), given->begin(), given->end());
        if (reference)
            reference->insert(reference->end(), given->begin(), given->end());
        if (!working.empty() && (!reference || !reference->empty()))
            out << L"At Lease 1 facets succefully copied!!";
        out << std::flush;
        ExtendOver(working, zMin, zMax);
        return true;
    }

    // Block by block into the facets, turned into facets on all processors as each block arrives: no copy of
    // the whole file is held. Room is reserved for the records the file's size gives. A read that fails part
    // way keeps the facets read before the failure, as a count beyond the records the file holds does; one
    // refused or cancelled takes back the facets it added.
    std::size_t const first = working.size();
    auto const begin = [&](std::size_t records, std::size_t room)
    {
        try
        {
            working.reserve(working.size() + room);
        }
        catch (std::bad_alloc const&)
        {
            out << L"failed to reserve memory for " << room << L" facets : " << path << std::endl;
            return false;
        }
        catch (std::length_error const&)
        {
            out << L"failed to reserve memory for " << room << L" facets : " << path << std::endl;
            return false;
        }
        tivu::PrepareLargeBuffer(working.data() + first, records * sizeof(STLFacet));
        return true;
    };
    auto const block = [&](char const* records, std::size_t at, std::size_t n)
    {
        working.resize(first + at + n);
        STLFacet* const facets = working.data() + first + at;
        ExtendOverChunks(
            n,
            [&](std::size_t i) -> STLFacet const&
            {
                char const* r = records + i * RecordSize;
                float v[12];
                std::memcpy(v, r, sizeof v);
                uint16_t attribute = 0;
                std::memcpy(&attribute, r + sizeof v, 2);
                STLFacet& f = facets[i];
                f = STLFacet(Point3D(v[0], v[1], v[2]), Point3D(v[3], v[4], v[5]), Point3D(v[6], v[7], v[8]),
                             Point3D(v[9], v[10], v[11]), attribute);
                return f;
            },
            zMin, zMax);
    };
    StlRecordsRead const read = ReadStlRecordsInRoom(path, cancel, begin, block);
    if (read == StlRecordsRead::Refused)
    {
        working.resize(first);
        return false;
    }
    if (read == StlRecordsRead::Short)
        return false;
    // Only the facets of this file join the reference: the working model may be transformed by now.
    if (reference)
        reference->insert(reference->end(), working.begin() + static_cast<std::ptrdiff_t>(first),
                          working.end());
    return true;
}

namespace
{
// The header and count of a file of `size` bytes, `read(bytes, n)` reading on from its start: false, with
// the messages, when the file is refused; else the count and the records to read, never more than the file
// has room for.
template <class Read>
bool ReadStlHead(std::wstring const& path, uint64_t size, Read const& read, uint32_t& count,
                 std::size_t& expected, std::size_t& room)
{
    std::wostream& out = SlicerMessages();
    // A file too short for its header and count is unreadable; the expected count must not wrap around.
    char header[HeaderSize];
    if (size < HeaderSize + 4 || !read(header, HeaderSize))
    {
        out << L"IO Error!" << std::endl;
        return false;
    }
    if (LooksLikeText(header))
        return false;
    char countBytes[4];
    if (!read(countBytes, 4))
    {
        out << L"IO Error!" << std::endl;
        return false;
    }
    std::memcpy(&count, countBytes, 4);
    // Exporters often write trailing bytes or a stale count: the mismatch is reported and the file's count
    // read, as far as the file holds records.
    uint64_t const records = (size - HeaderSize - 4) / RecordSize;
    if (count != records)
        out << L"number of facets does not correspond to file size : " << path << std::endl;
    if (count == 0)
        return false;
    // Never more records than the file has room for: a count beyond them ends at the first missing record.
    room = static_cast<std::size_t>(records);
    expected = static_cast<std::size_t>(std::min<uint64_t>(count, records));
    return true;
}

// Every one of n bytes from `at` on; false short of them (the file's end) or on an error.
bool ReadFully(int fd, char* bytes, std::size_t n, off_t at)
{
    return winstub::ReadFullyAt(fd, bytes, n, at) == static_cast<long>(n);
}

// Records first .. first + count - 1 of the open file, each(record, i) for the i-th, read a block at a time
// into the thread's own buffer.
template <class Each> bool ReadRecordBlocks(int fd, std::size_t first, std::size_t count, Each const& each)
{
    thread_local std::vector<char> buffer;
    constexpr std::size_t block = 4096;
    buffer.resize(std::min(block, count) * RecordSize);
    for (std::size_t done = 0; done < count;)
    {
        std::size_t const n = std::min(block, count - done);
        off_t const at = static_cast<off_t>(HeaderSize + 4 + (first + done) * RecordSize);
        if (!ReadFully(fd, buffer.data(), n * RecordSize, at))
            return false;
        for (std::size_t i = 0; i < n; ++i)
            each(buffer.data() + i * RecordSize, done + i);
        done += n;
    }
    return true;
}

// A record's corners, widened.
void RecordCorners(char const* record, Point3D* corners)
{
    float v[9];
    std::memcpy(v, record + 12, sizeof v);
    corners[0] = Point3D(v[0], v[1], v[2]);
    corners[1] = Point3D(v[3], v[4], v[5]);
    corners[2] = Point3D(v[6], v[7], v[8]);
}
} // namespace

StlRecordsRead ReadStlRecordsInRoom(std::wstring const& path, std::atomic<bool> const* cancel,
                                    std::function<bool(std::size_t, std::size_t)> const& begin,
                                    std::function<void(char const*, std::size_t, std::size_t)> const& block,
                                    std::size_t blockRecords)
{
    std::wostream& out = SlicerMessages();
    blockRecords = std::max<std::size_t>(1, blockRecords);
    // Only a regular file: opening a FIFO would wait for a writer.
    std::ifstream in;
    if (!winstub::OpenRegularFile(winstub::ToPath(path), in))
    {
        out << L"input stream failed to open " << path << std::endl;
        return StlRecordsRead::Refused;
    }
    uint64_t const size = StreamSize(in);
    uint32_t count = 0;
    std::size_t expected = 0, room = 0;
    auto const read = [&](char* bytes, std::size_t n)
    { return static_cast<bool>(in.read(bytes, static_cast<std::streamsize>(n))); };
    if (!ReadStlHead(path, size, read, count, expected, room))
        return StlRecordsRead::Refused;
    if (!begin(expected, room))
        return StlRecordsRead::Refused;
    std::unique_ptr<char[]> records;
    try
    {
        records.reset(new char[std::min(blockRecords, expected) * RecordSize]);
    }
    catch (std::bad_alloc const&)
    {
        out << L"failed to reserve memory for " << room << L" facets : " << path << std::endl;
        return StlRecordsRead::Refused;
    }
    for (std::size_t at = 0; at < expected; at += blockRecords)
    {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return StlRecordsRead::Refused;
        std::size_t const n = std::min(blockRecords, expected - at);
        if (!in.read(records.get(), static_cast<std::streamsize>(n * RecordSize)))
        {
            // The whole records before the failure are taken, as a record-by-record read takes them.
            std::size_t const whole =
                static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)) / RecordSize;
            if (whole > 0)
                block(records.get(), at, std::min(whole, n));
            out << L"IO Error!" << std::endl;
            return StlRecordsRead::Short;
        }
        block(records.get(), at, n);
    }
    if (count > expected)
    {
        out << L"IO Error!" << std::endl;
        return StlRecordsRead::Short;
    }
    return StlRecordsRead::Read;
}

StlRecordsRead ReadStlRecords(std::wstring const& path, std::atomic<bool> const* cancel,
                              std::function<bool(std::size_t)> const& begin,
                              std::function<void(char const*, std::size_t, std::size_t)> const& block,
                              std::size_t blockRecords)
{
    return ReadStlRecordsInRoom(
        path, cancel, [&](std::size_t records, std::size_t) { return begin(records); }, block, blockRecords);
}

StlFileFacets::~StlFileFacets()
{
    Close();
}

void StlFileFacets::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_count = 0;
}

StlRecordsRead StlFileFacets::Open(std::wstring const& path)
{
    Close();
    std::wostream& out = SlicerMessages();
    // Only a regular file: opening a FIFO would wait for a writer.
    int const fd = ::open(winstub::ToPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat info{};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        if (fd >= 0)
            ::close(fd);
        out << L"input stream failed to open " << path << std::endl;
        return StlRecordsRead::Refused;
    }
    uint64_t const size = static_cast<uint64_t>(info.st_size);
    off_t at = 0;
    auto const read = [&](char* bytes, std::size_t n)
    {
        bool const whole = ReadFully(fd, bytes, n, at);
        at += static_cast<off_t>(n);
        return whole;
    };
    uint32_t count = 0;
    std::size_t expected = 0, room = 0;
    if (!ReadStlHead(path, size, read, count, expected, room))
    {
        ::close(fd);
        return StlRecordsRead::Refused;
    }
    m_fd = fd;
    m_count = expected;
    // What a read of every record would end with, the records being there.
    if (count > expected)
    {
        out << L"IO Error!" << std::endl;
        return StlRecordsRead::Short;
    }
    return StlRecordsRead::Read;
}

bool StlFileFacets::ReadCorners(std::size_t first, std::size_t count, Point3D* corners) const
{
    if (m_fd < 0 || first > m_count || count > m_count - first)
        return false;
    return ReadRecordBlocks(m_fd, first, count,
                            [&](char const* record, std::size_t i)
                            { RecordCorners(record, corners + 3 * i); });
}

bool StlFileFacets::ReadFacets(std::size_t first, std::size_t count, STLFacet* facets) const
{
    if (m_fd < 0 || first > m_count || count > m_count - first)
        return false;
    return ReadRecordBlocks(m_fd, first, count,
                            [&](char const* record, std::size_t i)
                            {
                                float v[12];
                                std::memcpy(v, record, sizeof v);
                                uint16_t attribute = 0;
                                std::memcpy(&attribute, record + sizeof v, 2);
                                facets[i] = STLFacet(Point3D(v[0], v[1], v[2]), Point3D(v[3], v[4], v[5]),
                                                     Point3D(v[6], v[7], v[8]), Point3D(v[9], v[10], v[11]),
                                                     attribute);
                            });
}

bool StlFileFacets::ReadAngles(std::size_t first, std::size_t count, double* angles) const
{
    if (m_fd < 0 || first > m_count || count > m_count - first)
        return false;
    return ReadRecordBlocks(m_fd, first, count,
                            [&](char const* record, std::size_t i)
                            {
                                float n[3];
                                std::memcpy(n, record, sizeof n);
                                angles[i] = STLFacet::AngleOfNormal(Point3D(n[0], n[1], n[2]));
                            });
}

bool OpenStlForWriting(std::wstring const& path, std::ofstream& out, uint32_t count)
{
    out.open(winstub::ToPath(path), std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    char header[HeaderSize] = {};
    out.write(header, HeaderSize);
    char countBytes[4];
    std::memcpy(countBytes, &count, 4);
    out.write(countBytes, 4);
    return static_cast<bool>(out);
}

bool SaveStlModel(std::wstring const& path, std::vector<STLFacet> const& facets)
{
    std::ofstream out;
    if (!OpenStlForWriting(path, out, static_cast<uint32_t>(facets.size())))
        return false;
    for (STLFacet const& f : facets)
    {
        if (!f.saveToFile(out))
        {
            SlicerMessages() << L"Error saving STL!" << std::endl;
            return false;
        }
    }
    out.flush();
    if (!out)
    {
        SlicerMessages() << L"Error saving STL!" << std::endl;
        return false;
    }
    return true;
}
