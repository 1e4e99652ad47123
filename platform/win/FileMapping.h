#pragma once
// File creation and file mapping in the shape of the Windows calls: files opened for mapping, mapping objects
// backed by a file or, for an invalid file handle, by memory only, and views of them. Sizes are 64-bit.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace winstub
{
struct HandleObject;
// A file or mapping object; null when a call failed.
using Handle = HandleObject*;

inline constexpr std::uint32_t GenericRead = 0x80000000u;
inline constexpr std::uint32_t GenericWrite = 0x40000000u;
inline constexpr std::uint32_t FileShareRead = 0x1u;
inline constexpr std::uint32_t FileShareWrite = 0x2u;
inline constexpr std::uint32_t CreateNew = 1;
inline constexpr std::uint32_t CreateAlways = 2;
inline constexpr std::uint32_t OpenExisting = 3;
inline constexpr std::uint32_t OpenAlways = 4;
inline constexpr std::uint32_t FileAttributeNormal = 0x80u;
inline constexpr std::uint32_t PageReadOnly = 0x02;
inline constexpr std::uint32_t PageReadWrite = 0x04;
inline constexpr std::uint32_t FileMapWrite = 0x2;
inline constexpr std::uint32_t FileMapRead = 0x4;
inline constexpr std::uint32_t FileMapAllAccess = 0xF001F;

// System error codes as GetLastError reports them.
inline constexpr std::uint32_t ErrorFileNotFound = 2;
inline constexpr std::uint32_t ErrorAccessDenied = 5;
inline constexpr std::uint32_t ErrorInvalidHandle = 6;
inline constexpr std::uint32_t ErrorNotEnoughMemory = 8;
inline constexpr std::uint32_t ErrorSharingViolation = 32;
inline constexpr std::uint32_t ErrorInvalidParameter = 87;
inline constexpr std::uint32_t ErrorDiskFull = 112;

// Opens or creates a file. Sharing follows the Windows rule as far as an advisory lock can, honoured by every
// caller of this function: a reader that shares reading, or any opener that shares writing, admits other such
// openers; every other opener keeps the file to itself while it is open.
Handle CreateFileW(std::filesystem::path const& path, std::uint32_t access, std::uint32_t shareMode,
                   std::uint32_t creation);
// The same with a wide file name and the (ignored) attributes, as the system's code calls it.
Handle CreateFileW(std::wstring const& name, std::uint32_t access, std::uint32_t shareMode, std::uint32_t creation,
                   std::uint32_t attributes);
// A mapping object of maximumSize bytes over the file (grown to that size when shorter), or over memory alone
// when file is null. A maximumSize of 0 maps the file's current size.
Handle CreateFileMappingW(Handle file, std::uint32_t protect, std::uint64_t maximumSize);
// A view of length bytes from offset; a length of 0 maps to the end of the mapping.
void* MapViewOfFile(Handle mapping, std::uint32_t access, std::uint64_t offset, std::size_t length);
bool UnmapViewOfFile(void const* view);
bool FlushViewOfFile(void const* view, std::size_t length);
bool CloseHandle(Handle handle);
std::uint64_t GetFileSizeEx(Handle file);
// Moves a file's pointer to position bytes from the beginning; SetEndOfFile cuts or extends the file there.
bool SetFilePointer(Handle file, std::uint64_t position);
bool SetEndOfFile(Handle file);
// The error code of the calling thread's last failed call.
std::uint32_t GetLastError();
void SetLastError(std::uint32_t code);
} // namespace winstub
