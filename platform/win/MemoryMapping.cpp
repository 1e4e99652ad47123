/*
 * Carries file opening, mapping and resizing over to POSIX descriptors. CreateFileW gives a file
 * object, CreateFileMappingW a mapping object with its own descriptor, and MapViewOfFile a shared
 * view whose length is kept in g_views for UnmapViewOfFile. Handles are heap objects that
 * CloseHandle frees, so they must not be used afterwards; a view stays mapped after both handles
 * are closed.
 */
#include "platform/win/MemoryMapping.h"

#include "platform/win/WideText.h"

#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace winstub
{
struct FileObject
{
    int fd = -1;
    bool writable = false;
    // Where SetEndOfFile will cut or extend the file.
    uint64_t pointer = 0;
};

struct MappingObject
{
    int fd = -1;
    bool writable = false;
    uint64_t size = 0;
};

namespace
{
// Unmapping needs the length of a view; Windows keeps it for the caller, so do we.
std::mutex g_viewsMutex;
std::unordered_map<void const*, std::size_t> g_views;

uint64_t SizeOf(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return 0;
    return static_cast<uint64_t>(st.st_size);
}
} // namespace

FileHandle CreateFileW(std::wstring const& name, uint32_t access, uint32_t /*share*/, uint32_t disposition,
                       uint32_t /*attributes*/)
{
    bool write = (access & GenericWrite) != 0;
    int flags = (write ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    switch (disposition)
    {
    case CreateNew:
        // With O_EXCL the open fails if the file already exists.
        flags |= O_CREAT | O_EXCL;
        break;
    case CreateAlways:
        flags |= O_CREAT | O_TRUNC;
        break;
    case OpenExisting:
        break;
    case OpenAlways:
        flags |= O_CREAT;
        break;
    default:
        return nullptr;
    }
    // Creating or emptying a file needs write access, so OpenAlways with GenericRead alone gives
    // null.
    if ((flags & (O_CREAT | O_TRUNC)) && !write)
        return nullptr;
    int fd = ::open(WideToUtf8(name).c_str(), flags, 0644);
    if (fd < 0)
        return nullptr;
    struct stat st;
    // open(2) also accepts folders and devices, which have no usable file size; the check is made
    // on the descriptor actually opened.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        return nullptr;
    }
    return new FileObject{fd, write, 0};
}

uint64_t GetFileSize(FileHandle file)
{
    return file ? SizeOf(file->fd) : 0;
}

MappingHandle CreateFileMappingW(FileHandle file, uint32_t protection, uint64_t size)
{
    if (!file)
        return nullptr;
    bool write = protection == PageReadWrite;
    if (!write && protection != PageReadOnly)
        return nullptr;
    if (write && !file->writable)
        return nullptr;
    uint64_t fileSize = SizeOf(file->fd);
    if (size == 0)
        size = fileSize;
    if (size == 0)
        return nullptr;
    // Touching pages beyond the end of a file raises SIGBUS, so the file must first be as long as
    // the mapping: 4096 bytes over a 100-byte file extend it with zeros.
    if (size > fileSize)
    {
        if (!write || ::ftruncate(file->fd, static_cast<off_t>(size)) != 0)
            return nullptr;
    }
    // The duplicate lets the mapping and the file handle be closed in either order.
    int fd = ::fcntl(file->fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    return new MappingObject{fd, write, size};
}

void* MapViewOfFile(MappingHandle mapping, uint32_t access, uint64_t size)
{
    if (!mapping)
        return nullptr;
    bool write = (access & FileMapWrite) != 0;
    if (write && !mapping->writable)
        return nullptr;
    if (size == 0)
        size = mapping->size;
    if (size > mapping->size)
        return nullptr;
    // Views can always be read; FileMapWrite only adds writing. MAP_SHARED carries the writes to
    // the file.
    void* view = ::mmap(nullptr, size, PROT_READ | (write ? PROT_WRITE : 0), MAP_SHARED, mapping->fd, 0);
    if (view == MAP_FAILED)
        return nullptr;
    std::lock_guard lock(g_viewsMutex);
    g_views[view] = size;
    return view;
}

bool UnmapViewOfFile(void const* view)
{
    std::size_t size = 0;
    {
        // The entry goes before the memory does. Once unmapped, the address can be handed to
        // another thread's new view, whose entry a later erase would remove.
        std::lock_guard lock(g_viewsMutex);
        auto it = g_views.find(view);
        if (it == g_views.end())
            return false;
        size = it->second;
        g_views.erase(it);
    }
    return ::munmap(const_cast<void*>(view), size) == 0;
}

bool CloseHandle(FileHandle file)
{
    if (!file)
        return false;
    // The object is freed even when close reports an error, so the handle is spent either way.
    bool ok = ::close(file->fd) == 0;
    delete file;
    return ok;
}

bool CloseHandle(MappingHandle mapping)
{
    if (!mapping)
        return false;
    bool ok = ::close(mapping->fd) == 0;
    delete mapping;
    return ok;
}

bool SetFilePointer(FileHandle file, uint64_t position)
{
    if (!file)
        return false;
    // Only the number is stored; the descriptor's own offset does not move.
    file->pointer = position;
    return true;
}

bool SetEndOfFile(FileHandle file)
{
    if (!file || !file->writable)
        return false;
    // A pointer of 10 cuts a 100-byte file to 10 bytes; 200 extends it with zeros.
    return ::ftruncate(file->fd, static_cast<off_t>(file->pointer)) == 0;
}
} // namespace winstub
