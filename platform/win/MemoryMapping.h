#pragma once
// File handles and file-mapping objects with the calls and flags of the Windows file-mapping interface, over
// open(2) and mmap(2). Sharing flags are accepted and not enforced (POSIX has no mandatory sharing modes).
#include <cstdint>
#include <string>

namespace winstub
{
struct FileObject;
struct MappingObject;
using FileHandle = FileObject*;       // null: no file
using MappingHandle = MappingObject*; // null: no mapping

// Access to a file (CreateFileW).
constexpr uint32_t GenericRead = 0x80000000u;
constexpr uint32_t GenericWrite = 0x40000000u;
constexpr uint32_t FileShareRead = 0x1u;
// Creation dispositions.
constexpr uint32_t CreateNew = 1;
constexpr uint32_t CreateAlways = 2;
constexpr uint32_t OpenExisting = 3;
constexpr uint32_t OpenAlways = 4;
constexpr uint32_t FileAttributeNormal = 0x80u;
// Protection of a mapping and access of a view.
constexpr uint32_t PageReadOnly = 0x02u;
constexpr uint32_t PageReadWrite = 0x04u;
constexpr uint32_t FileMapWrite = 0x02u;
constexpr uint32_t FileMapRead = 0x04u;

// Opens or creates a regular file; null on failure.
FileHandle CreateFileW(std::wstring const& name, uint32_t access, uint32_t share, uint32_t disposition,
                       uint32_t attributes);
// The whole size of the file (callers that keep 32 bits test the high part); 0 for a null handle.
uint64_t GetFileSize(FileHandle file);
// A mapping of the first size bytes of the file (0: the whole file). A read-write mapping larger than the
// file grows the file; a read-only one cannot. A mapping of 0 bytes cannot be made. The mapping stays valid
// after the file handle is closed.
MappingHandle CreateFileMappingW(FileHandle file, uint32_t protection, uint64_t size);
// Maps the first size bytes of the mapping (0: all of it) into memory; null on failure.
void* MapViewOfFile(MappingHandle mapping, uint32_t access, uint64_t size);
bool UnmapViewOfFile(void const* view);
bool CloseHandle(FileHandle file);
bool CloseHandle(MappingHandle mapping);
// Moves the file pointer to position bytes from the beginning.
bool SetFilePointer(FileHandle file, uint64_t position);
// Cuts or extends the file at its file pointer.
bool SetEndOfFile(FileHandle file);
} // namespace winstub
