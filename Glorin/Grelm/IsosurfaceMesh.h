#pragma once
// The extracted surface: float vertices (x, y, z in turn) and triangles of vertex indices.
#include <sys/mman.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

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

    T* allocate(std::size_t n)
    {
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
