/*
 * Maps a whole file into memory and moves a byte position through it. Open sets the parameters for
 * the mode, then MapFile opens the file, works out the mapped size and creates the view. Read and
 * Write copy at the position and move it through AdvanceTo, until Close releases the mapping and
 * resets the object. The end of the mapping stops a read-only position, while a writable mode may
 * stand beyond it.
 */
#include "Tivu/MemoryMappedFile.h"

#include "platform/win/FileSystem.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace
{
// Access classes of the modes.
constexpr uint32_t AccessReadOnly = 1;
constexpr uint32_t AccessWriteNew = 2;
constexpr uint32_t AccessReadWrite = 3;
} // namespace

MemoryMappedFile::MemoryMappedFile() = default;

MemoryMappedFile::~MemoryMappedFile() = default;

void MemoryMappedFile::Reset()
{
    m_fileName.clear();
    m_mode = -1;
    m_access = 0;
    m_creationDisposition = 0;
    m_flagsAndAttributes = 0;
    m_fileHandle = nullptr;
    m_fileSize = 0;
    m_mappingHandle = nullptr;
    m_data = nullptr;
    m_position = 0;
    m_mapSize = 0;
    m_open = false;
}

bool MemoryMappedFile::Open(std::wstring const& fileName, uint32_t size, MapMode mode)
{
    // InitParams resets the members, so opening over a live mapping would lose its handles
    // unclosed.
    if (m_open)
        return false;
    switch (mode)
    {
    case MapRead:
        if (!winstub::PathFileExists(fileName))
            return false;
        InitParams(fileName, AccessReadOnly, winstub::OpenExisting, winstub::FileAttributeNormal);
        break;
    case MapReadWrite:
        InitParams(fileName, AccessReadWrite, winstub::OpenAlways, winstub::FileAttributeNormal);
        break;
    case MapCreate:
        InitParams(fileName, AccessWriteNew, winstub::CreateAlways, winstub::FileAttributeNormal);
        // Set after InitParams, whose Reset clears it. MapReadWrite leaves it at 0, so its mapping
        // gets just the file's own size.
        m_mapSize = size;
        break;
    case MapAppend:
        InitParams(fileName, AccessReadWrite, winstub::OpenAlways, winstub::FileAttributeNormal);
        m_mapSize = size;
        break;
    default:
        return false;
    }
    // MapFile reads the mode, so it is set first and taken back on failure; at -1 the position
    // calls return false.
    m_mode = mode;
    m_open = MapFile();
    if (!m_open)
        m_mode = -1;
    return m_open;
}

void MemoryMappedFile::InitParams(std::wstring const& fileName, uint32_t access, uint32_t disposition,
                                  uint32_t attributes)
{
    Reset();
    m_fileName = fileName;
    m_access = access;
    m_creationDisposition = disposition;
    m_flagsAndAttributes = attributes;
}

bool MemoryMappedFile::MapFile()
{
    bool const writable = m_mode != MapRead;
    m_fileHandle = writable ? winstub::CreateFileW(m_fileName, winstub::GenericRead | winstub::GenericWrite,
                                                   0, m_creationDisposition, m_flagsAndAttributes)
                            : winstub::CreateFileW(m_fileName, winstub::GenericRead, winstub::FileShareRead,
                                                   m_creationDisposition, m_flagsAndAttributes);
    if (!m_fileHandle)
        return false;
    uint64_t const fileSize = winstub::GetFileSizeEx(m_fileHandle);
    uint64_t size = fileSize;
    // Added in 64 bits, so the sum cannot wrap before the range check. Appending 50 bytes to a
    // file of 100 maps 150; an empty file opened without growth gives 0 and is refused.
    if (writable)
        size = m_mode == MapCreate ? m_mapSize : uint64_t{m_mapSize} + fileSize;
    // Past 32 bits the sizes would wrap, and closing would cut the file to the wrapped size.
    bool const fits = size <= std::numeric_limits<uint32_t>::max() && size > 0;
    if (fits)
    {
        m_fileSize = static_cast<uint32_t>(fileSize);
        // A writable mapping larger than the file extends the file to that size; the 0 of a
        // read-only one stands for the file's current size.
        m_mappingHandle = winstub::CreateFileMappingW(
            m_fileHandle, writable ? winstub::PageReadWrite : winstub::PageReadOnly, writable ? size : 0);
        if (m_mappingHandle)
            m_data = static_cast<unsigned char*>(winstub::MapViewOfFile(
                m_mappingHandle, writable ? winstub::FileMapWrite : winstub::FileMapRead, 0, size));
    }
    if (!m_data)
    {
        if (m_mappingHandle)
            winstub::CloseHandle(m_mappingHandle);
        winstub::CloseHandle(m_fileHandle);
        m_mappingHandle = nullptr;
        m_fileHandle = nullptr;
        m_fileSize = 0;
        return false;
    }
    m_mapSize = static_cast<uint32_t>(size);
    m_position = m_mode == MapAppend && size != fileSize ? m_fileSize : 0;
    m_open = true;
    return true;
}

bool MemoryMappedFile::Close()
{
    if (!m_open)
        return false;
    // The view and the mapping go before the file is cut, since Windows does not shorten a file
    // that is still mapped. Reset comes last because it clears the handles and the size used here.
    winstub::UnmapViewOfFile(m_data);
    winstub::CloseHandle(m_mappingHandle);
    if (m_mode != MapRead)
    {
        winstub::SetFilePointer(m_fileHandle, m_mapSize);
        winstub::SetEndOfFile(m_fileHandle);
    }
    winstub::CloseHandle(m_fileHandle);
    Reset();
    return true;
}

bool MemoryMappedFile::AdvanceTo(uint32_t position)
{
    if (m_mode == -1)
        return false;
    // With 100 bytes mapped read-only, positions 100 and 120 are both stored as 100 and return
    // false.
    if (m_mode == MapRead)
    {
        m_position = std::min(position, m_mapSize);
        return position < m_mapSize;
    }
    // May lie past the mapping; Read and Write then find no bytes left and copy nothing.
    m_position = position;
    return true;
}

bool MemoryMappedFile::SetPosition(uint32_t position)
{
    return AdvanceTo(position);
}

bool MemoryMappedFile::IncrementPosition(uint32_t count)
{
    return AdvanceTo(m_position + count);
}

bool MemoryMappedFile::DecrementPosition(uint32_t count)
{
    if (m_mode == -1)
        return false;
    // Read as signed, the wrapped difference shows a step past the start: 5 - 8 becomes -3, and
    // the position goes to 0.
    int32_t d = static_cast<int32_t>(m_position - count);
    if (d < 0)
    {
        m_position = 0;
        return false;
    }
    m_position = static_cast<uint32_t>(d);
    return true;
}

bool MemoryMappedFile::Read(std::vector<unsigned char>& bytes, uint32_t count)
{
    bytes.clear();
    uint32_t left = m_position < m_mapSize ? m_mapSize - m_position : 0;
    uint32_t k = std::min(count, left);
    if (k > 0)
        bytes.assign(m_data + m_position, m_data + m_position + k);
    // False can come with data: asking for 20 bytes at position 90 of a read-only 100 yields the
    // last 10 and false, so callers must look at the bytes too.
    return AdvanceTo(m_position + k);
}

bool MemoryMappedFile::Write(unsigned char const* bytes, std::size_t count)
{
    if (m_mode == MapRead)
        return false;
    uint32_t left = m_position < m_mapSize ? m_mapSize - m_position : 0;
    // Compared at full width before narrowing, so a large count is cut to the room left. With 10
    // bytes of room, a write of 20 copies 10 and still returns true.
    uint32_t k = static_cast<uint32_t>(std::min<std::size_t>(count, left));
    if (k > 0)
        std::memcpy(m_data + m_position, bytes, k);
    return AdvanceTo(m_position + k);
}

bool MemoryMappedFile::Write(std::vector<unsigned char> const& bytes)
{
    return Write(bytes.data(), bytes.size());
}

bool MemoryMappedFile::Write(std::string const& text)
{
    return Write(reinterpret_cast<unsigned char const*>(text.data()), text.size());
}
