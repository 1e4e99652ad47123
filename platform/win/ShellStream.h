#pragma once
// The shell's stream on a file (SHCreateStreamOnFileW): the COM stream that the parameter reader reads a
// document from and the parameter writer writes one to. Streams are reference counted; Release of the last
// reference closes the file.
#include "platform/win/Handles.h"
#include "platform/win/WinTypes.h"

typedef DWORD ULONG;

inline constexpr DWORD STGM_READ = 0x0;
inline constexpr DWORD STGM_WRITE = 0x1;
inline constexpr DWORD STGM_CREATE = 0x1000;

class IStream
{
public:
    // Copies up to size bytes into buffer; read (when given) receives the count. S_FALSE when fewer than size
    // bytes were left, a failure code when the file cannot be read.
    virtual HRESULT Read(void* buffer, ULONG size, ULONG* read) = 0;
    // Writes size bytes; written (when given) receives the count. A failure code when the stream was not
    // opened for writing or the file cannot be written.
    virtual HRESULT Write(void const* buffer, ULONG size, ULONG* written) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IStream() = default;
};

// Opens the file for reading (STGM_READ), or creates or truncates it for writing (STGM_CREATE | STGM_WRITE);
// E_INVALIDARG for other modes or a null out-pointer, a failure code (and no stream) when the file cannot be
// opened or is a folder.
HRESULT SHCreateStreamOnFileW(wchar_t const* path, DWORD mode, IStream** stream);
