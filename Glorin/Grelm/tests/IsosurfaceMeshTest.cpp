#include "Glorin/Grelm/IsosurfaceMesh.h"

#include <gtest/gtest.h>

#include <new>

// A block the machine can give only from swap, or not at all, is refused as memory running out, before the
// system is asked: granted on credit, its pages would be swapped out or taken back with the process as the
// extraction wrote them. The block asked here lies between the memory available and what the system would
// grant on credit (its memory and swap), so that without the check it would be granted.
TEST(IsosurfaceMeshStorage, ABlockBeyondTheMemoryAvailableIsRefused)
{
    std::size_t const available = MemoryAvailableBytes();
    std::size_t const credit = MemInfoBytes("MemTotal") + MemInfoBytes("SwapTotal");
    ASSERT_GT(available, 0u);
    ASSERT_GT(credit, available);
    std::size_t const asked = available + (credit - available) / 2;

    IsosurfaceMesh mesh;
    EXPECT_THROW(mesh.vertices.reserve(asked / sizeof(float)), std::bad_alloc);
    EXPECT_THROW(mesh.triangles.reserve(asked / sizeof(mesh.triangles[0])), std::bad_alloc);
    EXPECT_EQ(mesh.vertices.capacity(), 0u);

    // Smaller blocks are given as before.
    mesh.vertices.reserve(1 << 20);
    mesh.triangles.resize(1000);
    EXPECT_GE(mesh.vertices.capacity(), std::size_t(1) << 20);
    EXPECT_EQ(mesh.triangles.size(), 1000u);
}
