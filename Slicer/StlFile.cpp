#include "Slicer/StlFile.h"

#include "Slicer/SlicerMessages.h"
#include "Tivu/Parallel.h"
#include "platform/win/FileSystem.h"

#include <algorithm>
#include <cstring>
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

// Seeks to the end; 0 for a file that cannot be opened.
uint64_t FileSize(std::wstring const& path)
{
    std::ifstream in(winstub::ToPath(path), std::ios::binary | std::ios::ate);
    if (!in)
        return 0;
    std::streamoff end = in.tellg();
    return end > 0 ? static_cast<uint64_t>(end) : 0;
}

// Some exporters write "solid" into binary headers; such files are taken for text files and refused.
bool LooksLikeText(char const (&header)[HeaderSize])
{
    std::string text(header, strnlen(header, HeaderSize));
    return text.find("ascii") != std::string::npos || text.find("solid") != std::string::npos;
}
} // namespace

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
        for (STLFacet const& f : working)
            Extend(f, zMin, zMax);
        return true;
    }

    uint64_t const size = FileSize(path);
    std::ifstream in(winstub::ToPath(path), std::ios::binary);
    if (!in)
    {
        out << L"input stream failed to open " << path << std::endl;
        return false;
    }
    // A file too short for its header and count is unreadable; the expected count must not wrap around.
    char header[HeaderSize];
    uint32_t count = 0;
    if (size < HeaderSize + 4 || !in.read(header, HeaderSize))
    {
        out << L"IO Error!" << std::endl;
        return false;
    }
    if (LooksLikeText(header))
        return false;
    char countBytes[4];
    if (!in.read(countBytes, 4))
    {
        out << L"IO Error!" << std::endl;
        return false;
    }
    std::memcpy(&count, countBytes, 4);
    // Exporters often write trailing bytes or a stale count: the mismatch is reported and the file's count
    // read, as far as the file holds records.
    uint64_t const room = (size - HeaderSize - 4) / RecordSize;
    if (count != room)
        out << L"number of facets does not correspond to file size : " << path << std::endl;
    if (count == 0)
        return false;
    // Never more room than the file has records for: a count beyond them ends at the first missing record.
    std::size_t const expected = static_cast<std::size_t>(std::min<uint64_t>(count, room));
    try
    {
        working.reserve(working.size() + expected);
    }
    catch (std::bad_alloc const&)
    {
        out << L"failed to reserve memory for " << expected << L" facets : " << path << std::endl;
        return false;
    }
    catch (std::length_error const&)
    {
        out << L"failed to reserve memory for " << expected << L" facets : " << path << std::endl;
        return false;
    }
    // The records in one read, turned into facets on all processors; a count beyond the records the file
    // holds fails once those are taken, as a record-by-record read fails at the first missing one.
    {
        std::vector<char> records;
        try
        {
            records.resize(expected * RecordSize);
        }
        catch (std::bad_alloc const&)
        {
            out << L"failed to reserve memory for " << expected << L" facets : " << path << std::endl;
            return false;
        }
        // Read in blocks, so that a cancel is seen within one block's time even on a huge file.
        std::size_t const block = std::size_t(65536) * RecordSize;
        bool readAll = true;
        for (std::size_t at = 0; at < records.size() && readAll; at += block)
        {
            if (cancel && cancel->load(std::memory_order_relaxed))
                return false;
            std::size_t const n = std::min(block, records.size() - at);
            readAll = static_cast<bool>(in.read(records.data() + at, static_cast<std::streamsize>(n)));
        }
        if (!readAll)
        {
            out << L"IO Error!" << std::endl;
            return false;
        }
        std::size_t const first = working.size();
        working.resize(first + expected);
        std::size_t const chunk = 16384;
        std::size_t const chunks = (expected + chunk - 1) / chunk;
        std::vector<std::pair<double, double>> limits(chunks, {zMin, zMax});
        tivu::ParallelForEach(chunks,
                              [&](std::size_t c)
                              {
                                  std::size_t const end = std::min(expected, (c + 1) * chunk);
                                  for (std::size_t i = c * chunk; i < end; ++i)
                                  {
                                      char const* r = records.data() + i * RecordSize;
                                      float v[12];
                                      std::memcpy(v, r, sizeof v);
                                      uint16_t attribute = 0;
                                      std::memcpy(&attribute, r + sizeof v, 2);
                                      STLFacet& f = working[first + i];
                                      f = STLFacet(Point3D(v[0], v[1], v[2]), Point3D(v[3], v[4], v[5]),
                                                   Point3D(v[6], v[7], v[8]), Point3D(v[9], v[10], v[11]),
                                                   attribute);
                                      Extend(f, limits[c].first, limits[c].second);
                                  }
                              });
        for (auto const& [low, high] : limits)
        {
            zMin = std::min(zMin, low);
            zMax = std::max(zMax, high);
        }
    }
    if (count > expected)
    {
        out << L"IO Error!" << std::endl;
        return false;
    }
    if (reference)
        *reference = working;
    return true;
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
