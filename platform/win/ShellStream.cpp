/*
 * Opens a file with POSIX calls and hands it out as a COM-style stream. SHCreateStreamOnFileW
 * checks the mode, opens the descriptor and gives it to a FileStream, which owns it from then on.
 * Read and Write pass the descriptor to the retrying helpers and turn their results into HRESULTs.
 * The stream lives by its reference count, and its destructor closes the descriptor.
 */
#include "platform/win/ShellStream.h"

#include "platform/win/FileSystem.h"
#include "platform/win/WholeFile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
inline constexpr HRESULT STG_E_FILENOTFOUND = static_cast<HRESULT>(0x80030002u);
inline constexpr HRESULT STG_E_ACCESSDENIED = static_cast<HRESULT>(0x80030005u);
inline constexpr HRESULT STG_E_WRITEFAULT = static_cast<HRESULT>(0x8003001Du);
inline constexpr HRESULT STG_E_READFAULT = static_cast<HRESULT>(0x8003001Eu);

class FileStream final : public IStream
{
public:
    FileStream(int fd, bool writable) : m_fd(fd), m_writable(writable) {}

    HRESULT Read(void* buffer, ULONG size, ULONG* read) override
    {
        ULONG done = 0;
        auto* out = static_cast<char*>(buffer);
        // One read may bring fewer bytes than asked before the end of the file, so only a count of
        // 0 ends the loop early.
        while (done < size)
        {
            long const n = winstub::ReadRetrying(m_fd, out + done, size - done);
            if (n < 0)
            {
                if (read)
                    *read = done;
                return STG_E_READFAULT;
            }
            if (n == 0)
                break;
            done += static_cast<ULONG>(n);
        }
        if (read)
            *read = done;
        // With 10 bytes left and 16 asked for, done is 10 and the answer is S_FALSE, which
        // SUCCEEDED still accepts.
        return done < size ? S_FALSE : S_OK;
    }

    HRESULT Write(void const* buffer, ULONG size, ULONG* written) override
    {
        ULONG done = 0;
        HRESULT result = m_writable ? S_OK : STG_E_ACCESSDENIED;
        if (m_writable && winstub::WriteFully(m_fd, buffer, size) != 0)
            result = STG_E_WRITEFAULT;
        else if (m_writable)
            done = size;
        if (written)
            *written = done;
        return result;
    }

    ULONG AddRef() override { return ++m_references; }

    ULONG Release() override
    {
        ULONG const left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

private:
    // Private, so that a stream ends through Release and not by a delete from outside.
    ~FileStream() override { ::close(m_fd); }

    int m_fd;
    bool m_writable;
    // Starts at 1: the reference handed to the caller of SHCreateStreamOnFileW, which must release
    // it.
    std::atomic<ULONG> m_references{1};
};
} // namespace

HRESULT SHCreateStreamOnFileW(wchar_t const* path, DWORD mode, IStream** stream)
{
    bool const writing = mode == (STGM_CREATE | STGM_WRITE);
    if (stream == nullptr || path == nullptr || (mode != STGM_READ && !writing))
        return E_INVALIDARG;
    *stream = nullptr;
    int const fd = writing ? ::open(winstub::ToPath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)
                           : ::open(winstub::ToPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES || errno == EPERM ? STG_E_ACCESSDENIED : STG_E_FILENOTFOUND;
    struct stat info
    {
    };
    // Opening a folder for reading succeeds on POSIX, so folders are turned away here, on the open
    // descriptor.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode))
    {
        ::close(fd);
        return STG_E_ACCESSDENIED;
    }
    *stream = new FileStream(fd, writing);
    return S_OK;
}
