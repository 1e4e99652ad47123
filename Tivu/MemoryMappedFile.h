#pragma once
// A whole file, or a file grown or created to a chosen size, mapped into memory with a current position for
// sequential byte access. Sizes and positions are 32-bit; files of 4 GiB or more are refused.
#include "Tivu/TivuExport.h"

#include "platform/win/FileMapping.h"

#include <cstdint>
#include <string>
#include <vector>

enum MapMode
{
    MapRead = 0,      // existing file, read-only, its size
    MapReadWrite = 1, // file opened or created, its size
    MapCreate = 2,    // file emptied or created, the size asked for
    MapAppend = 3     // as MapReadWrite, grown by the size asked for, positioned at the old end
};

class TIVU_EXPORT MemoryMappedFile
{
public:
    MemoryMappedFile();
    // Leaves an open mapping open: copies share one mapping, and whichever of them the caller closes ends it
    // for all (the others must not be used after that).
    virtual ~MemoryMappedFile();
    MemoryMappedFile(MemoryMappedFile const&) = default;
    MemoryMappedFile& operator=(MemoryMappedFile const&) = default;

    bool Open(std::wstring const& fileName, uint32_t size, MapMode mode);
    // Unmaps and cuts or extends the file of a writable mode to exactly the mapped size.
    bool Close();
    bool IsOpen() const { return m_open; }
    uint32_t GetPosition() const { return m_position; }
    uint32_t MemFileSize() const { return m_mapSize; }
    // The byte at the position; past the mapping when a writable mode was positioned beyond its end.
    unsigned char* MemPtr() { return m_data + m_position; }

    bool SetPosition(uint32_t position);
    bool IncrementPosition(uint32_t count);
    bool DecrementPosition(uint32_t count);
    // Reads up to count bytes from the position; false at the end of a read-only file.
    bool Read(std::vector<unsigned char>& bytes, uint32_t count);
    // Writes what fits before the end of the mapping; false on a read-only file, which is left untouched.
    bool Write(std::vector<unsigned char> const& bytes);
    bool Write(std::string const& text);

private:
    void InitParams(std::wstring const& fileName, uint32_t access, uint32_t disposition, uint32_t attributes);
    bool MapFile();
    bool AdvanceTo(uint32_t position);
    bool Write(unsigned char const* bytes, std::size_t count);
    void Reset();

    std::wstring m_fileName;
    int32_t m_mode = -1;
    uint32_t m_access = 0;
    uint32_t m_creationDisposition = 0;
    uint32_t m_flagsAndAttributes = 0;
    winstub::Handle m_fileHandle = nullptr;
    uint32_t m_fileSize = 0;
    winstub::Handle m_mappingHandle = nullptr;
    unsigned char* m_data = nullptr;
    uint32_t m_position = 0;
    uint32_t m_mapSize = 0;
    bool m_open = false;
};
