#include "Glorin/Grelm/StorageAoSoA.h"
#include "Glorin/Grelm/StoragePlanar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>

namespace
{
using WideBlocks = StorageAoSoA<float, 32, 8>;   // the AVX builds: 64 points per block
using NarrowBlocks = StorageAoSoA<float, 16, 8>; // the SSE2 build: 32 points per block

template <typename Array> void fill(Array& a, std::int64_t start, std::int64_t n, float base)
{
    for (std::int64_t i = 0; i < n; ++i)
    {
        for (std::size_t c = 0; c < 3; ++c)
            a.at(start + i, c) = base + static_cast<float>(i) + 0.25f * static_cast<float>(c);
    }
}
} // namespace

TEST(StorageAoSoA, BlocksHoldEightVectorsOfEachComponent)
{
    EXPECT_EQ(WideBlocks::blockSize, 64);
    EXPECT_EQ(NarrowBlocks::blockSize, 32);
    WideBlocks a(130);
    EXPECT_EQ(a.capacity, 192);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.data) % 32, 0u);
    a.reserve(130);
    fill(a, 0, 130, 1000.0f);
    // Point i's y lies at 3B (i / B) + B + (i mod B).
    for (std::int64_t i : {0, 1, 63, 64, 100, 129})
    {
        EXPECT_EQ(a.data[3 * 64 * (i / 64) + 64 + i % 64], a.at(i, 1)) << i;
        EXPECT_EQ(a.data[3 * 64 * (i / 64) + i % 64], 1000.0f + static_cast<float>(i)) << i;
        EXPECT_EQ(a.data[3 * 64 * (i / 64) + 128 + i % 64], 1000.5f + static_cast<float>(i)) << i;
    }
    EXPECT_EQ(a.block(2, 1), a.data + 2 * 192 + 64);

    NarrowBlocks n(33);
    EXPECT_EQ(n.capacity, 64);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(n.data) % 16, 0u);
    n.reserve(40);
    fill(n, 0, 40, 0.0f);
    EXPECT_EQ(n.data[3 * 32 + 32 + 7], n.at(39, 1));
}

TEST(StorageAoSoA, ReservationsPadToWholeBlocksWithZeros)
{
    WideBlocks a(256);
    // Stale values where the padding will go must not survive.
    for (std::int64_t i = 0; i < 256; ++i)
    {
        for (std::size_t c = 0; c < 3; ++c)
            a.at(i, c) = -7.0f;
    }
    struct Case
    {
        std::int64_t n, start, countAfter;
    };
    for (Case c : {Case{1, 0, 64}, Case{64, 64, 128}, Case{65, 128, 256}, Case{0, 256, 256}})
    {
        EXPECT_EQ(a.reserve(c.n), c.start) << c.n;
        EXPECT_EQ(a.count, c.countAfter) << c.n;
    }
    EXPECT_EQ(a.growCount, 0u);
    for (std::int64_t i : {1, 63, 128 + 65, 255})
    {
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_EQ(a.at(i, c), 0.0f) << i;
    }
    EXPECT_EQ(a.at(64, 0), -7.0f); // the real points are the caller's to write
}

TEST(StorageAoSoA, GrowthDoublesAndKeepsThePoints)
{
    // Two paths of 40 points in an array for 64: the second needs 104, the first doubling is 128.
    WideBlocks a(64);
    a.reserve(40);
    fill(a, 0, 40, 5.0f);
    EXPECT_EQ(a.growCount, 0u);
    a.reserve(40);
    EXPECT_EQ(a.capacity, 128);
    EXPECT_EQ(a.count, 128);
    EXPECT_EQ(a.growCount, 1u);
    EXPECT_EQ(a.at(39, 2), 5.0f + 39.0f + 0.5f);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.data) % 32, 0u);

    // A full array grows on the next point.
    WideBlocks full(64);
    full.reserve(64);
    EXPECT_EQ(full.growCount, 0u);
    full.reserve(1);
    EXPECT_EQ(full.capacity, 128);
    EXPECT_EQ(full.growCount, 1u);
    // The doubled capacity must lie above the need: a full array of 64 given 64 more points grows to 256.
    WideBlocks exact(64);
    exact.reserve(64);
    exact.reserve(64);
    EXPECT_EQ(exact.capacity, 256);
    EXPECT_EQ(exact.growCount, 1u);
}

TEST(StorageAoSoA, GrowthFromEmptyTakesTheRoundedNeedAndLargeStepsDoubleAsOftenAsNeeded)
{
    struct Case
    {
        std::int64_t initial, first, second, capacity;
    };
    // From capacity 0 doubling alone would never end: the need, rounded up to a block. A large step doubles
    // as often as it takes: 64 + 300 needs 512.
    for (Case c : {Case{0, 65, 0, 128}, Case{0, 1, 0, 64}, Case{64, 64, 300, 512}, Case{64, 40, 40, 128}})
    {
        WideBlocks a(c.initial);
        a.reserve(c.first);
        a.reserve(c.second);
        EXPECT_EQ(a.capacity, c.capacity) << c.initial << " " << c.first << " " << c.second;
        EXPECT_GE(a.capacity, a.count);
        EXPECT_EQ(a.capacity % 64, 0);
    }
    NarrowBlocks n(0);
    n.reserve(65);
    EXPECT_EQ(n.capacity, 96);
    EXPECT_EQ(n.growCount, 1u);
}

TEST(StorageAoSoA, ImpossibleSizesAreBadAllocations)
{
    for (std::int64_t n : {std::int64_t{-1}, std::numeric_limits<std::int64_t>::max(), std::int64_t{1} << 61})
    {
        try
        {
            WideBlocks a(n);
            FAIL() << n;
        }
        catch (std::bad_alloc const& e)
        {
            EXPECT_STREQ(e.what(), "bad allocation");
        }
    }
}

TEST(StoragePlanar, PlanesMoveToTheNewStrideWhenGrowing)
{
    StoragePlanar<float> a(17);
    EXPECT_EQ(a.capacity, 32);
    a.reserve(20);
    for (std::int64_t i = 0; i < 20; ++i)
        a.at(i, 1) = static_cast<float>(i);
    EXPECT_EQ(a.data[32 + 5], 5.0f); // y of point i at capacity + i
    a.reserve(30);
    EXPECT_EQ(a.capacity, 64);
    EXPECT_EQ(a.count, 64);
    EXPECT_EQ(a.data[64 + 19], 19.0f);
    EXPECT_EQ(a.at(25, 1), 0.0f); // the first path's padding moved with its plane
    EXPECT_EQ(a.at(63, 2), 0.0f); // the second path (32 to 61) is padded to 64
}
