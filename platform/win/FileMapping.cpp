/*
 * Builds file handles, mapping objects and views on open, flock and mmap. A handle from
 * CreateFileW goes to CreateFileMappingW, the mapping to MapViewOfFile, and the view's address to
 * flush and unmap. Each mapping of a file holds its own duplicate descriptor, and a table guarded
 * by viewMutex keeps the length of each view, so handles and views can be released in any order.
 * Failures leave a Windows-style code, often translated from errno, kept per thread for
 * GetLastError.
 */
#include "platform/win/FileMapping.h"

#include "platform/win/FileSystem.h"
#include "platform/win/HandleObject.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace winstub
{
namespace
{
// Only failures and SetLastError write this; a call that succeeds leaves the old code standing.
thread_local std::uint32_t lastError = 0;

std::uint32_t FromErrno(int e)
{
    switch (e)
    {
    case ENOENT:
    case ENOTDIR:
        return ErrorFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return ErrorAccessDenied;
    case EWOULDBLOCK:
        return ErrorSharingViolation;
    case ENOMEM:
        return ErrorNotEnoughMemory;
    case ENOSPC:
    case EFBIG:
        return ErrorDiskFull;
    case EBADF:
        return ErrorInvalidHandle;
    default:
        return ErrorInvalidParameter;
    }
}

bool Fail(std::uint32_t code)
{
    lastError = code;
    return false;
}

// The file grown to size with its blocks taken, as the system grows a file for a mapping: on a full disk
// the mapping is refused here, where a sparse file would end the process with SIGBUS at the first write the
// disk cannot hold. A file system that cannot take blocks ahead gets the sparse file.
bool Extend(int fd, std::uint64_t from, std::uint64_t size)
{
    // Takes the missing range only and moves the file's end with it: growing 4096 bytes to 10000
    // asks for 5904 bytes at offset 4096. size must be greater than from.
    if (::fallocate(fd, 0, static_cast<off_t>(from), static_cast<off_t>(size - from)) == 0)
        return true;
    // Kept aside because ftruncate may overwrite errno, which the caller still has to translate.
    int const error = errno;
    if (error != EOPNOTSUPP && error != ENOSYS)
    {
        // Whatever blocks were taken go back; the file keeps its size.
        [[maybe_unused]] int const cut = ::ftruncate(fd, static_cast<off_t>(from));
        errno = error;
        return false;
    }
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0;
}

// Views by base address, so that unmapping needs only the address.
std::mutex viewMutex;
std::map<void const*, std::size_t>& Views()
{
    static std::map<void const*, std::size_t> views;
    return views;
}
} // namespace

Handle CreateFileW(std::filesystem::path const& path, std::uint32_t access, std::uint32_t shareMode,
                   std::uint32_t creation)
{
    bool const write = (access & GenericWrite) != 0;
    // mmap needs a descriptor open for reading, so a file opened with GenericWrite alone gets no
    // view later.
    int flags = write ? ((access & GenericRead) ? O_RDWR : O_WRONLY) : O_RDONLY;
    if (creation == CreateAlways || creation == OpenAlways)
        flags |= O_CREAT;
    else if (creation == CreateNew)
        flags |= O_CREAT | O_EXCL;
    else if (creation != OpenExisting)
    {
        Fail(ErrorInvalidParameter);
        return nullptr;
    }
    // Opened without O_TRUNC even for CreateAlways, since the lock that shows whether another
    // opener is using the file comes later.
    int const fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        Fail(FromErrno(errno));
        return nullptr;
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode))
    {
        Fail(ErrorAccessDenied); // a folder is no file to map
        ::close(fd);
        return nullptr;
    }
    // An unshared file refuses a second opener; a shared one only takes a shared lock.
    bool const shared = (shareMode & FileShareWrite) || (!write && (shareMode & FileShareRead));
    // A reader sharing reading takes LOCK_SH; a writer sharing only reading takes LOCK_EX and is
    // refused while such a reader has the file open.
    int const lock = shared ? LOCK_SH : LOCK_EX;
    if (::flock(fd, lock | LOCK_NB) != 0)
    {
        Fail(FromErrno(errno));
        ::close(fd);
        return nullptr;
    }
    // Replace an existing file only once it is ours.
    if (creation == CreateAlways && ::ftruncate(fd, 0) != 0)
    {
        Fail(FromErrno(errno));
        ::close(fd);
        return nullptr;
    }
    struct stat st
    {
    };
    ::fstat(fd, &st);
    return new HandleObject{HandleObject::Kind::File, fd, static_cast<std::uint64_t>(st.st_size), write};
}

Handle CreateFileW(std::wstring const& name, std::uint32_t access, std::uint32_t shareMode, std::uint32_t creation,
                   std::uint32_t /*attributes*/)
{
    return CreateFileW(ToPath(name), access, shareMode, creation);
}

bool SetFilePointer(Handle file, std::uint64_t position)
{
    if (file == nullptr || file->kind != HandleObject::Kind::File)
        return Fail(ErrorInvalidHandle);
    file->pointer = position;
    return true;
}

bool SetEndOfFile(Handle file)
{
    if (file == nullptr || file->kind != HandleObject::Kind::File)
        return Fail(ErrorInvalidHandle);
    if (!file->writable)
        return Fail(ErrorAccessDenied);
    if (file->pointer > static_cast<std::uint64_t>(INT64_MAX) ||
        ::ftruncate(file->fd, static_cast<off_t>(file->pointer)) != 0)
        return Fail(FromErrno(errno));
    file->size = file->pointer;
    return true;
}

Handle CreateFileMappingW(Handle file, std::uint32_t protect, std::uint64_t maximumSize)
{
    bool const writable = protect == PageReadWrite;
    if (!writable && protect != PageReadOnly)
    {
        Fail(ErrorInvalidParameter);
        return nullptr;
    }
    if (file == nullptr)
    {
        // Backed by memory alone: the size must be given.
        if (maximumSize == 0)
        {
            Fail(ErrorInvalidParameter);
            return nullptr;
        }
        return new HandleObject{HandleObject::Kind::Mapping, -1, maximumSize, writable};
    }
    if (file->kind != HandleObject::Kind::File)
    {
        Fail(ErrorInvalidHandle);
        return nullptr;
    }
    if (writable && !file->writable)
    {
        Fail(ErrorAccessDenied);
        return nullptr;
    }
    std::uint64_t size = maximumSize;
    if (size == 0)
    {
        size = GetFileSizeEx(file);
        if (size == 0)
        {
            Fail(ErrorInvalidParameter); // an empty file cannot be mapped
            return nullptr;
        }
    }
    // A size below the file's length leaves the file alone and only limits the mapping: 1000 over
    // a 4096-byte file maps 1000 bytes, while 10000 grows the file first, which needs a writable
    // mapping.
    if (std::uint64_t const current = GetFileSizeEx(file); size > current)
    {
        if (!writable)
        {
            Fail(ErrorAccessDenied);
            return nullptr;
        }
        if (size > static_cast<std::uint64_t>(INT64_MAX) || !Extend(file->fd, current, size))
        {
            Fail(FromErrno(errno));
            return nullptr;
        }
        file->size = size;
    }
    // The duplicate lets the file handle be closed while the mapping lives. It shares the flock
    // with the original, so the file stays locked until both are closed.
    int const fd = ::dup(file->fd);
    if (fd < 0)
    {
        Fail(FromErrno(errno));
        return nullptr;
    }
    return new HandleObject{HandleObject::Kind::Mapping, fd, size, writable};
}

void* MapViewOfFile(Handle mapping, std::uint32_t access, std::uint64_t offset, std::size_t length)
{
    if (mapping == nullptr || mapping->kind != HandleObject::Kind::Mapping)
    {
        Fail(ErrorInvalidHandle);
        return nullptr;
    }
    // Every access value but FileMapRead counts as writing.
    bool const write = access != FileMapRead;
    // The offset is checked first, so that size minus offset below cannot wrap around.
    if ((write && !mapping->writable) || offset > mapping->size)
    {
        Fail(ErrorAccessDenied);
        return nullptr;
    }
    if (length == 0)
        length = static_cast<std::size_t>(mapping->size - offset);
    // For a mapping of 10000 bytes, offset 4096 and length 0 give 5904 bytes. A length still 0
    // here means the offset stands at the very end. mmap takes only offsets that are multiples of
    // the page size.
    if (length == 0 || length > mapping->size - offset ||
        offset % static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)))
    {
        Fail(ErrorInvalidParameter);
        return nullptr;
    }
    int const prot = PROT_READ | (write ? PROT_WRITE : 0);
    void* view = mapping->fd < 0
                     ? ::mmap(nullptr, length, prot, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)
                     : ::mmap(nullptr, length, prot, MAP_SHARED, mapping->fd, static_cast<off_t>(offset));
    if (view == MAP_FAILED)
    {
        Fail(FromErrno(errno));
        return nullptr;
    }
    std::lock_guard lock(viewMutex);
    Views()[view] = length;
    return view;
}

bool UnmapViewOfFile(void const* view)
{
    std::size_t length = 0;
    {
        std::lock_guard lock(viewMutex);
        auto it = Views().find(view);
        if (it == Views().end())
            return Fail(ErrorInvalidParameter);
        length = it->second;
        // Removed before munmap: once the range is free, another thread's new view may get the
        // same address, and its entry must survive.
        Views().erase(it);
    }
    return ::munmap(const_cast<void*>(view), length) == 0 || Fail(FromErrno(errno));
}

bool FlushViewOfFile(void const* view, std::size_t length)
{
    std::size_t mapped = 0;
    {
        std::lock_guard lock(viewMutex);
        auto it = Views().find(view);
        if (it == Views().end())
            return Fail(ErrorInvalidParameter);
        mapped = it->second;
    }
    // A length of zero, or one too long, means the whole view, so msync is not asked to go past
    // its end.
    if (length == 0 || length > mapped)
        length = mapped;
    return ::msync(const_cast<void*>(view), length, MS_SYNC) == 0 || Fail(FromErrno(errno));
}

bool CloseHandle(Handle handle)
{
    if (handle == nullptr)
        return Fail(ErrorInvalidHandle);
    bool ok = true;
    if (handle->fd >= 0 && ::close(handle->fd) != 0)
        ok = Fail(FromErrno(errno));
    // The object goes even if close failed, so the handle must not be used again. Views stay
    // mapped, as mmap keeps its own hold on the file.
    delete handle;
    return ok;
}

// Asks the system instead of the size field, so for a mapping over a file it gives the file's
// length, not the mapping's. A 0 means either an empty file or a failure; a memory mapping has no
// descriptor and fails.
std::uint64_t GetFileSizeEx(Handle file)
{
    if (file == nullptr || file->fd < 0)
    {
        Fail(ErrorInvalidHandle);
        return 0;
    }
    struct stat st
    {
    };
    if (::fstat(file->fd, &st) != 0)
    {
        Fail(FromErrno(errno));
        return 0;
    }
    return static_cast<std::uint64_t>(st.st_size);
}

std::uint32_t GetLastError()
{
    return lastError;
}

void SetLastError(std::uint32_t code)
{
    lastError = code;
}
} // namespace winstub
