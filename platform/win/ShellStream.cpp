#include "platform/win/ShellStream.h"

#include "platform/win/FileSystem.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
inline constexpr HRESULT STG_E_FILENOTFOUND = static_cast<HRESULT>(0x80030002u);
inline constexpr HRESULT STG_E_ACCESSDENIED = static_cast<HRESULT>(0x80030005u);
inline constexpr HRESULT STG_E_READFAULT = static_cast<HRESULT>(0x8003001Eu);

class FileStream final : public IStream
{
public:
    explicit FileStream(int fd) : m_fd(fd) {}

    HRESULT Read(void* buffer, ULONG size, ULONG* read) override
    {
        ULONG done = 0;
        auto* out = static_cast<char*>(buffer);
        while (done < size)
        {
            ssize_t const n = ::read(m_fd, out + done, size - done);
            if (n < 0 && errno == EINTR)
                continue;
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
        return done < size ? S_FALSE : S_OK;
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
    ~FileStream() override { ::close(m_fd); }

    int m_fd;
    std::atomic<ULONG> m_references{1};
};
} // namespace

HRESULT SHCreateStreamOnFileW(wchar_t const* path, DWORD mode, IStream** stream)
{
    if (stream == nullptr || path == nullptr || mode != STGM_READ)
        return E_INVALIDARG;
    *stream = nullptr;
    int const fd = ::open(winstub::ToPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES || errno == EPERM ? STG_E_ACCESSDENIED : STG_E_FILENOTFOUND;
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode))
    {
        ::close(fd);
        return STG_E_ACCESSDENIED;
    }
    *stream = new FileStream(fd);
    return S_OK;
}
