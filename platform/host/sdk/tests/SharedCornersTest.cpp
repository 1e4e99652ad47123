#include "platform/host/sdk/SharedCorners.h"

#include "platform/tests/GridTorus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <thread>

namespace
{
// The chunks and partitions last to first: no step may rely on the order the others ran in.
void Backwards(std::size_t count, std::function<void(std::size_t)> const& fn)
{
    for (std::size_t i = count; i-- > 0;)
        fn(i);
}

void OnFourThreads(std::size_t count, std::function<void(std::size_t)> const& fn)
{
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                for (std::size_t i = next++; i < count; i = next++)
                    fn(i);
            });
    for (std::thread& t : threads)
        t.join();
}

// A readied buffer holds no zeros to rely on.
void Scribble(void* data, std::size_t bytes)
{
    std::memset(data, 0xa5, bytes);
}

// Advice touches nothing.
void Advise(void const*, std::size_t) {}

struct Processing
{
    char const* what;
    hostsdk::Processors processors;
};
std::vector<Processing> const kRuns = {{"in order", {}},
                                       {"backwards", {Backwards, Scribble, Advise}},
                                       {"on four threads", {OnFourThreads, Scribble, Advise}}};

template <class Value> std::array<uint64_t, 3> Bits(Value x, Value y, Value z)
{
    std::array<uint64_t, 3> bits{};
    std::memcpy(&bits[0], &x, sizeof x);
    std::memcpy(&bits[1], &y, sizeof y);
    std::memcpy(&bits[2], &z, sizeof z);
    return bits;
}

// Each value's place: where it first came among the corners.
std::vector<uint32_t> FirstPlaces(std::vector<std::array<uint64_t, 3>> const& corners, std::size_t& values)
{
    std::map<std::array<uint64_t, 3>, uint32_t> places;
    std::vector<uint32_t> index;
    for (auto const& c : corners)
        index.push_back(places.emplace(c, static_cast<uint32_t>(places.size())).first->second);
    values = places.size();
    return index;
}

// The corners of a closed mesh: the eight corners of a box, each in six of its twelve triangles.
std::vector<float> BoxCorners(float low, float high)
{
    int const triangles[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                  {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    std::vector<float> coordinates;
    for (auto const& t : triangles)
        for (int k : t)
            coordinates.insert(coordinates.end(),
                               {k & 1 ? high : low, k & 2 ? high : low, k & 4 ? high : low});
    return coordinates;
}
} // namespace

// A box's corners are held once each, in the order they first come, and every corner finds its own value;
// 0 and -0 are told apart, so a corner at -0 reads back at -0.
TEST(SharedCorners, RepeatedCornersAreHeldOnceInTheOrderTheyFirstCome)
{
    for (float const low : {0.0f, -0.0f, 1.5f})
    {
        std::vector<float> coordinates = BoxCorners(low, 2.0f);
        if (low == 0.0f && std::signbit(low))
        {
            // One triangle meets a corner at 0 in place of -0: a value of its own.
            coordinates[0] = 0.0f;
        }
        std::vector<std::array<uint64_t, 3>> bits;
        for (std::size_t i = 0; i < coordinates.size(); i += 3)
            bits.push_back(Bits(coordinates[i], coordinates[i + 1], coordinates[i + 2]));
        std::size_t values = 0;
        std::vector<uint32_t> const expected = FirstPlaces(bits, values);
        EXPECT_EQ(values, std::signbit(low) ? 9u : 8u);
        for (Processing const& run : kRuns)
        {
            std::string const what = std::to_string(low) + ", " + run.what;
            std::vector<float> distinct;
            std::vector<uint32_t> index;
            ASSERT_TRUE(
                hostsdk::ShareCorners(coordinates.data(), bits.size(), distinct, index, run.processors))
                << what;
            EXPECT_EQ(index, expected) << what;
            ASSERT_EQ(distinct.size(), 3 * values) << what;
            for (std::size_t i = 0; i < bits.size(); ++i)
            {
                float const* held = &distinct[3 * index[i]];
                EXPECT_EQ(Bits(held[0], held[1], held[2]), bits[i]) << what << ", corner " << i;
            }
        }
    }
}

// Sharing that would take as many bytes as the corners themselves (an index is 4 bytes a corner) is not done.
TEST(SharedCorners, CornersThatRepeatTooLittleAreLeftAsTheyAre)
{
    struct Case
    {
        char const* what;
        std::vector<float> coordinates;
    };
    Case const cases[] = {
        {"no corner", {}},
        {"every corner its own", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"one repeat in three corners", {0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {"0 and -0", {0, 0, 0, -0.0f, 0, 0, 0, -0.0f, 0, 0, 0, -0.0f}},
    };
    for (Case const& c : cases)
    {
        std::vector<float> distinct(3, 1.0f);
        std::vector<uint32_t> index(1, 7);
        EXPECT_FALSE(hostsdk::ShareCorners(c.coordinates.data(), c.coordinates.size() / 3, distinct, index))
            << c.what;
        EXPECT_TRUE(distinct.empty()) << c.what;
        EXPECT_TRUE(index.empty()) << c.what;
    }
}

// Many corners over many chunks and partitions, in either precision: each value's place is where it first
// came, however the steps were run. The values are near neighbours (one unit in the last place apart), zeros
// of either sign, tiny and huge numbers and infinities.
TEST(SharedCorners, ManyCornersFindTheirFirstPlacesOnAnyNumberOfThreads)
{
    std::mt19937 random(17);
    std::vector<float> pool = {0.0f,
                               -0.0f,
                               std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity()};
    for (int i = 0; i < 60; ++i)
    {
        float const v = std::uniform_real_distribution<float>(-100.0f, 100.0f)(random);
        pool.insert(pool.end(), {v, std::nextafter(v, 1000.0f)});
    }
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    std::size_t const count = 300000;
    std::vector<float> singles;
    std::vector<P3D> doubles;
    std::vector<std::array<uint64_t, 3>> singleBits;
    std::vector<std::array<uint64_t, 3>> doubleBits;
    for (std::size_t i = 0; i < count; ++i)
    {
        // Values that repeat from afar as well as close by: the tenth of a corner number a double only holds.
        float const x = pool[pick(random)], y = pool[pick(random) % 8], z = pool[pick(random)];
        singles.insert(singles.end(), {x, y, z});
        singleBits.push_back(Bits(x, y, z));
        P3D const p{x + 0.1, static_cast<double>(y), static_cast<double>(z)};
        doubles.push_back(p);
        doubleBits.push_back(Bits(p.x, p.y, p.z));
    }
    std::size_t singleValues = 0, doubleValues = 0;
    std::vector<uint32_t> const singlePlaces = FirstPlaces(singleBits, singleValues);
    std::vector<uint32_t> const doublePlaces = FirstPlaces(doubleBits, doubleValues);
    ASSERT_LT(singleValues, count / 2);
    for (Processing const& run : kRuns)
    {
        std::vector<float> distinct;
        std::vector<uint32_t> index;
        ASSERT_TRUE(hostsdk::ShareCorners(singles.data(), count, distinct, index, run.processors))
            << run.what;
        EXPECT_EQ(index, singlePlaces) << run.what;
        ASSERT_EQ(distinct.size(), 3 * singleValues) << run.what;
        for (std::size_t i = 0; i < count; i += 97)
        {
            float const* held = &distinct[3 * index[i]];
            ASSERT_EQ(Bits(held[0], held[1], held[2]), singleBits[i]) << run.what << ", corner " << i;
        }

        std::vector<P3D> distinctDoubles;
        ASSERT_TRUE(hostsdk::ShareCorners(doubles.data(), count, distinctDoubles, index, run.processors))
            << run.what;
        EXPECT_EQ(index, doublePlaces) << run.what;
        ASSERT_EQ(distinctDoubles.size(), doubleValues) << run.what;
        for (std::size_t i = 0; i < count; i += 97)
        {
            P3D const& held = distinctDoubles[index[i]];
            ASSERT_EQ(Bits(held.x, held.y, held.z), doubleBits[i]) << run.what << ", corner " << i;
        }
    }
}

// Places read back as given in the fewest bits their count of values needs, across word ends and across the
// runs that fill the words at once: the largest place of each width, and random ones below it.
TEST(SharedCorners, PackedPlacesReadBackInTheFewestBits)
{
    struct Case
    {
        std::size_t values;
        unsigned bits;
    };
    Case const cases[] = {{1, 1},
                          {2, 1},
                          {3, 2},
                          {14, 4},
                          {64, 6},
                          {65, 7},
                          {518400, 19},
                          {(std::size_t(1) << 31) + 1, 32},
                          {std::size_t(1) << 32, 32}};
    std::mt19937 random(5);
    // Two runs and a part of a third, not a whole number of words.
    std::size_t const count = 2 * 64 * 1024 + 37;
    for (Case const& c : cases)
    {
        std::uniform_int_distribution<uint64_t> pick(0, c.values - 1);
        std::vector<uint32_t> places(count);
        for (uint32_t& p : places)
            p = static_cast<uint32_t>(pick(random));
        places[count / 2] = static_cast<uint32_t>(c.values - 1);
        places[count - 1] = static_cast<uint32_t>(c.values - 1);
        for (Processing const& run : kRuns)
        {
            hostsdk::PackedPlaces const packed(places, c.values, run.processors);
            ASSERT_EQ(packed.size(), count) << c.values << ", " << run.what;
            EXPECT_EQ(packed.Bytes(), (count * c.bits + 63) / 64 * sizeof(uint64_t))
                << c.values << ", " << run.what;
            std::size_t wrong = 0;
            for (std::size_t i = 0; i < count; ++i)
                wrong += packed[i] != places[i];
            EXPECT_EQ(wrong, 0u) << c.values << ", " << run.what;
        }
    }
}

namespace
{
// The corners of a grid torus as a mesh file lists them, two triangles a quad, every vertex in six; with
// `shuffle` the triangles in a random order, so that repeats come from afar.
std::vector<float> GridCorners(std::size_t around, std::size_t tube, bool shuffle)
{
    auto const at = [&](std::size_t i, std::size_t j, float* out)
    { gridtorus::Corner(i, j, around, tube, out); };
    std::vector<std::array<float, 9>> triangles;
    for (std::size_t i = 0; i < around; ++i)
        for (std::size_t j = 0; j < tube; ++j)
        {
            std::array<float, 9> a{}, b{};
            at(i, j, &a[0]);
            at(i + 1, j, &a[3]);
            at(i + 1, j + 1, &a[6]);
            at(i, j, &b[0]);
            at(i + 1, j + 1, &b[3]);
            at(i, j + 1, &b[6]);
            triangles.push_back(a);
            triangles.push_back(b);
        }
    if (shuffle)
    {
        std::mt19937 random(3);
        std::shuffle(triangles.begin(), triangles.end(), random);
    }
    std::vector<float> coordinates;
    for (auto const& t : triangles)
        coordinates.insert(coordinates.end(), t.begin(), t.end());
    return coordinates;
}

// The coordinates given to a stream in pieces of random sizes, as plain coordinates or in records of a file's
// layout.
bool StreamIn(std::vector<float> const& coordinates, hostsdk::Processors const& processors,
              std::mt19937& random, bool asRecords, std::vector<float>& distinct,
              hostsdk::PackedPlaces& places, std::vector<float>& unshared)
{
    std::size_t const triangles = coordinates.size() / 9;
    std::size_t const recordBytes = asRecords ? 50 : 36;
    std::vector<char> records(triangles * recordBytes, '\x5a');
    for (std::size_t t = 0; t < triangles; ++t)
        std::memcpy(records.data() + t * recordBytes + (asRecords ? 12 : 0), coordinates.data() + 9 * t,
                    9 * sizeof(float));
    char const* const first = records.data() + (asRecords ? 12 : 0);
    hostsdk::CornerStream stream(3 * triangles, processors);
    std::size_t given = 0;
    while (given < triangles)
    {
        std::size_t const n =
            std::min(triangles - given, std::uniform_int_distribution<std::size_t>(1, 500000)(random));
        EXPECT_TRUE(stream.AddTriangles(first + given * recordBytes, n, recordBytes));
        given += n;
    }
    // No corner beyond those promised.
    float const extra[9] = {};
    EXPECT_FALSE(stream.AddTriangles(reinterpret_cast<char const*>(extra), 1, 36));
    bool finite = true;
    for (float const c : coordinates)
        finite = finite && std::isfinite(c);
    EXPECT_EQ(stream.AllFinite(), finite);
    return stream.Finish(distinct, places, unshared);
}
} // namespace

// Corners given a piece at a time over several blocks, near and far repeats: the values and places are those
// ShareCorners finds in the whole list, on any number of threads, and corners sharing would not save memory
// for come back as they were given.
TEST(SharedCorners, AStreamOfCornersSharesThemAsTheWholeListIsShared)
{
    struct Case
    {
        char const* what;
        std::vector<float> coordinates;
    };
    std::vector<float> soup(3 * 399999);
    std::mt19937 fill(11);
    for (float& c : soup)
        c = std::uniform_real_distribution<float>(-1.0f, 1.0f)(fill);
    std::vector<float> infiniteBox = BoxCorners(0.0f, std::numeric_limits<float>::infinity());
    Case const cases[] = {
        {"no corner", {}},
        {"a box", BoxCorners(0.0f, 2.0f)},
        {"a grid in order over three blocks", GridCorners(600, 600, false)},
        {"a grid shuffled over two blocks", GridCorners(500, 400, true)},
        {"corners of their own", soup},
        {"a box with a corner at infinity", infiniteBox},
    };
    std::mt19937 random(23);
    for (Case const& c : cases)
    {
        std::size_t const count = c.coordinates.size() / 3;
        std::vector<float> expectedDistinct;
        std::vector<uint32_t> expectedIndex;
        bool const shares =
            hostsdk::ShareCorners(c.coordinates.data(), count, expectedDistinct, expectedIndex);
        for (Processing const& run : kRuns)
        {
            std::string const what = std::string(c.what) + ", " + run.what;
            std::vector<float> distinct(3, 5.0f), unshared(3, 5.0f);
            hostsdk::PackedPlaces places;
            bool const asRecords = &run != &kRuns.front();
            ASSERT_EQ(StreamIn(c.coordinates, run.processors, random, asRecords, distinct, places, unshared),
                      shares)
                << what;
            if (!shares)
            {
                EXPECT_TRUE(distinct.empty()) << what;
                EXPECT_TRUE(places.empty()) << what;
                EXPECT_TRUE(unshared.size() == c.coordinates.size() &&
                            (unshared.empty() || std::memcmp(unshared.data(), c.coordinates.data(),
                                                             c.coordinates.size() * 4) == 0))
                    << what;
                continue;
            }
            EXPECT_TRUE(unshared.empty()) << what;
            EXPECT_TRUE(distinct == expectedDistinct) << what;
            hostsdk::PackedPlaces const expected(expectedIndex, expectedDistinct.size() / 3);
            ASSERT_EQ(places.size(), expected.size()) << what;
            EXPECT_EQ(places.Bytes(), expected.Bytes()) << what;
            std::size_t wrong = 0;
            for (std::size_t i = 0; i < count; ++i)
                wrong += places[i] != expectedIndex[i];
            EXPECT_EQ(wrong, 0u) << what;
        }
    }
}

// Places packed a run at a time read back as those packed from the list at once, and each run is told of once
// packed.
TEST(SharedCorners, PlacesPackedARunAtATimeAreThoseOfTheWholeList)
{
    std::mt19937 random(9);
    std::size_t const count = 64 * 1000 * 3 + 101;
    for (std::size_t const values :
         {std::size_t(1), std::size_t(3), std::size_t(518400), std::size_t(1) << 32})
        for (Processing const& run : kRuns)
        {
            std::vector<uint32_t> places(count);
            std::uniform_int_distribution<uint64_t> pick(0, values - 1);
            for (uint32_t& p : places)
                p = static_cast<uint32_t>(pick(random));
            std::vector<uint32_t> const kept = places;
            std::vector<int> told(4, 0);
            hostsdk::PackedPlaces const packed(
                places.data(), count, values, 64 * 1000,
                [&](std::size_t first, std::size_t n)
                {
                    ++told[first / (64 * 1000)];
                    EXPECT_EQ(n, std::min<std::size_t>(64 * 1000, count - first));
                    // What is packed is no longer read.
                    std::fill_n(places.begin() + static_cast<std::ptrdiff_t>(first), n, 0u);
                },
                run.processors);
            hostsdk::PackedPlaces const expected(kept, values);
            EXPECT_EQ(told, (std::vector<int>{1, 1, 1, 1})) << values << ", " << run.what;
            ASSERT_EQ(packed.size(), count) << values << ", " << run.what;
            EXPECT_EQ(packed.Bytes(), expected.Bytes()) << values << ", " << run.what;
            std::size_t wrong = 0;
            for (std::size_t i = 0; i < count; ++i)
                wrong += packed[i] != kept[i];
            EXPECT_EQ(wrong, 0u) << values << ", " << run.what;
        }
}
