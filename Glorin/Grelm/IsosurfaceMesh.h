#pragma once
// The extracted surface: float vertices (x, y, z in turn) and triangles of vertex indices.
#include <sys/mman.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// A line of /proc/meminfo ("MemAvailable", "MemTotal", ...) in bytes; 0 when the system does not say.
inline std::size_t MemInfoBytes(char const* name)
{
    std::size_t bytes = 0;
    if (std::FILE* const info = std::fopen("/proc/meminfo", "r"))
    {
        char line[128], key[64];
        unsigned long long kilobytes = 0;
        while (std::fgets(line, sizeof line, info))
        {
            if (std::sscanf(line, "%63[^:]: %llu kB", key, &kilobytes) == 2 && std::strcmp(key, name) == 0)
            {
                bytes = static_cast<std::size_t>(kilobytes) * 1024;
                break;
            }
        }
        std::fclose(info);
    }
    return bytes;
}

// The bytes the system can give without swapping, the largest size when it does not say.
inline std::size_t MemoryAvailableBytes()
{
    std::size_t const bytes = MemInfoBytes("MemAvailable");
    return bytes > 0 ? bytes : std::numeric_limits<std::size_t>::max();
}

// The mesh's storage runs to gigabytes on a fine job and grows slab by slab. Its blocks ask the system for
// large pages (a page fault per 2 MB rather than per 4 kB), and elements added by growth are left for the
// extraction to write rather than cleared first. Copies on growth stay bitwise, as with the plain allocator.
template <typename T> struct MeshStorageAllocator : std::allocator<T>
{
    using value_type = T;
    template <typename U> struct rebind
    {
        using other = MeshStorageAllocator<U>;
    };
    MeshStorageAllocator() = default;
    template <typename U> MeshStorageAllocator(MeshStorageAllocator<U> const&) noexcept {}

    // Blocks from this size on are given only from memory the system has free or can free without swapping.
    static constexpr std::size_t checkedBytes = std::size_t(256) << 20;

    T* allocate(std::size_t n)
    {
        // A mesh too large for the machine ends as memory running out, at the growth that finds no room:
        // asked of the system regardless, the block would be granted on credit and its pages pushed to swap
        // or taken back by the kernel's out-of-memory killer, with the host, as the extraction writes them.
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_alloc();
        if (n * sizeof(T) >= checkedBytes && n * sizeof(T) > MemoryAvailableBytes())
            throw std::bad_alloc();
        T* const data = std::allocator<T>::allocate(n);
#ifdef MADV_HUGEPAGE
        std::uintptr_t const large = std::uintptr_t(2) << 20;
        std::uintptr_t const start = reinterpret_cast<std::uintptr_t>(data);
        std::uintptr_t const first = (start + large - 1) & ~(large - 1);
        std::uintptr_t const end = (start + n * sizeof(T)) & ~(large - 1);
        if (end > first)
            ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
        return data;
    }
    void deallocate(T* data, std::size_t n) noexcept { std::allocator<T>::deallocate(data, n); }

    template <typename U> void construct(U* at) noexcept(noexcept(U())) { ::new (static_cast<void*>(at)) U; }
    template <typename U, typename... Args> void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }

    template <typename U> friend bool operator==(MeshStorageAllocator const&, MeshStorageAllocator<U> const&) noexcept
    {
        return true;
    }
};

struct IsosurfaceMesh
{
    std::vector<float, MeshStorageAllocator<float>> vertices;
    std::vector<std::array<std::uint64_t, 3>, MeshStorageAllocator<std::array<std::uint64_t, 3>>> triangles;
};
