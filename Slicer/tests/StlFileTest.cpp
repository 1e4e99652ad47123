#include "Slicer/StlFile.h"
#include "MeshUtil.h"
#include "Slicer/RadialSlicer.h"
#include "Slicer/Slicer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

using meshutil::Box;
using meshutil::Contains;
using meshutil::Facet;
using meshutil::StlBytes;

namespace
{
std::vector<STLFacet> ThreeFacets()
{
    return {Facet(Point3D(0, 0, 1), Point3D(1, 0, 2), Point3D(0, 1, 3)),
            Facet(Point3D(0, 0, -1), Point3D(1, 0, 0), Point3D(0, 1, 0)),
            Facet(Point3D(5, 5, 4), Point3D(6, 5, 4), Point3D(5, 6, 4.5))};
}

} // namespace

class StlFileTest : public SlicerFolder
{
};

TEST_F(StlFileTest, ReadingTakesTheCountOfTheFileAsFarAsItHoldsRecords)
{
    std::vector<STLFacet> const three = ThreeFacets();
    std::string const good = StlBytes(three, 3);
    char const* const mismatch = "number of facets does not correspond to file size : ";
    struct Case
    {
        char const* what;
        std::string bytes;
        bool readable;
        std::size_t facets;
        char const* message;
    } const cases[] = {
        {"three facets", good, true, 3, nullptr},
        {"three facets and a partial record", good + std::string(20, 'x'), true, 3, nullptr},
        // Trailing bytes of a whole record and more: reported, and the three counted facets read.
        {"three facets and trailing bytes", good + std::string(120, 'x'), true, 3, mismatch},
        {"header starting with solid", StlBytes(three, 3, "solid exported"), false, 0, nullptr},
        {"header naming ascii", StlBytes(three, 3, "made as ascii"), false, 0, nullptr},
        {"solid after the header's first zero byte", StlBytes(three, 3, std::string("bin\0solid", 9)), true,
         3, nullptr},
        {"count 0", StlBytes({}, 0), false, 0, nullptr},
        {"count 0 before records", StlBytes(three, 0), false, 0, mismatch},
        // A stale count below the records: only the counted ones are read.
        {"count below the records", StlBytes(three, 2), true, 2, mismatch},
        // A count above the records stops at the first missing one, keeping those read.
        {"count above the records", StlBytes(three, 4), false, 3, "IO Error!"},
        {"huge count in a short file", StlBytes({}, 0xFFFFFFFFu), false, 0, "IO Error!"},
        // A file too short for its header and count fails as a read does. Taken on, its size less the 84
        // bytes of header and count would wrap round in 32 bits to room for 85,899,344 facets: some 9 GB
        // asked for on behalf of an empty file, and a count read from bytes that are not there.
        {"shorter than a header", std::string(10, '\0'), false, 0, "IO Error!"},
        {"header without a count", std::string(82, '\0'), false, 0, "IO Error!"},
        {"empty file", std::string(), false, 0, "IO Error!"},
    };
    for (Case const& c : cases)
    {
        std::wstring const path = Path("case.stl");
        Put(path, c.bytes);
        Slicer slicer;
        MessageCapture capture;
        EXPECT_EQ(slicer.readModelFromFile(path, nullptr), c.readable) << c.what;
        EXPECT_EQ(slicer.getFacets().size(), c.facets) << c.what;
        // Room is reserved for the records the file's size gives, whatever its count says, and no more.
        std::size_t const room = c.bytes.size() >= 84 ? (c.bytes.size() - 84) / 50 : 0;
        EXPECT_LE(slicer.getFacets().capacity(), room) << c.what;
        std::string const text = capture.Text();
        EXPECT_TRUE(Contains(text, "Reading Model From File.")) << c.what;
        if (c.message)
        {
            EXPECT_TRUE(Contains(text, c.message)) << c.what << ": " << text;
        }
        else
        {
            EXPECT_EQ(text, "Reading Model From File.") << c.what;
        }
        // The size message comes right after the opening one, before any record is read.
        uint32_t count = 0;
        if (c.bytes.size() >= 84)
            std::memcpy(&count, c.bytes.data() + 80, 4);
        if (c.bytes.size() >= 84 && (c.bytes.size() - 84) / 50 != count)
        {
            EXPECT_EQ(text.find(mismatch), std::string("Reading Model From File.").size()) << c.what;
        }

        // The radial slicer's twin reads alike.
        RadialSlicer radial;
        MessageCapture radialCapture;
        EXPECT_EQ(radial.readModelFromFile(path, nullptr), c.readable) << c.what;
        EXPECT_EQ(radial.getModelFacets().size(), c.facets) << c.what;
        EXPECT_LE(radial.getModelFacets().capacity(), room) << c.what;
        EXPECT_EQ(radialCapture.Text(), text) << c.what;
    }

    Slicer slicer;
    MessageCapture capture;
    EXPECT_FALSE(slicer.readModelFromFile(Path("missing.stl"), nullptr));
    EXPECT_TRUE(Contains(capture.Text(), "input stream failed to open "));
    EXPECT_TRUE(Contains(capture.Text(), "missing.stl"));

    // A FIFO in the model's place is refused, not waited on for a writer.
    std::wstring const fifo = Path("fifo.stl");
    ASSERT_EQ(::mkfifo(std::filesystem::path(fifo).c_str(), 0600), 0);
    MessageCapture fifoCapture;
    EXPECT_FALSE(slicer.readModelFromFile(fifo, nullptr));
    EXPECT_TRUE(Contains(fifoCapture.Text(), "input stream failed to open "));
}

TEST_F(StlFileTest, ReadingAppendsAndTracksTheHeightsOfEverythingRead)
{
    std::wstring const path = Path("three.stl");
    Put(path, StlBytes(ThreeFacets(), 3));
    Slicer slicer;
    ASSERT_TRUE(slicer.readModelFromFile(path, nullptr));
    EXPECT_EQ(slicer.ModelZMin(), -1.0);
    EXPECT_EQ(slicer.ModelZMax(), 4.5);
    std::vector<STLFacet> const box = Box(0, 0, 10, 1, 1, 12);
    ASSERT_TRUE(slicer.readModelFromFile(path, &box));
    EXPECT_EQ(slicer.getFacets().size(), 15u);
    EXPECT_EQ(slicer.ModelZMin(), -1.0);
    EXPECT_EQ(slicer.ModelZMax(), 12.0);
    ASSERT_TRUE(slicer.readModelFromFile(path, nullptr));
    EXPECT_EQ(slicer.getFacets().size(), 18u);
    EXPECT_TRUE(slicer.getFacets()[17].getV3() == Point3D(5, 6, 4.5));

    MessageCapture capture;
    std::vector<STLFacet> const none;
    EXPECT_FALSE(slicer.readModelFromFile(path, &none));
    EXPECT_EQ(capture.Text(), "Reading Model From File.Error no facets found to copy!");
    EXPECT_EQ(slicer.getFacets().size(), 18u);
}

// A file of many records is read in blocks on all processors: every facet comes back in its place with its
// attribute and slope, and the height limits are those of all facets, whatever block holds the extremes.
TEST_F(StlFileTest, AFileOfManyRecordsReadsBackEveryFacetInOrder)
{
    std::vector<STLFacet> facets;
    std::size_t const n = 40000;
    for (std::size_t i = 0; i < n; ++i)
    {
        double const z = static_cast<double>(i % 977) * 0.25 - (i == 33333 ? 500.0 : 0.0);
        double const x = static_cast<double>(i) * 0.5;
        facets.emplace_back(Point3D(0, std::sin(x), std::cos(x)), Point3D(x, 0, z), Point3D(x + 1, 0, z + 1),
                            Point3D(x, 1, i == 20001 ? 900.0 : z), static_cast<uint16_t>(i % 65536));
    }
    std::wstring const path = Path("many.stl");
    Put(path, StlBytes(facets, static_cast<uint32_t>(n)));
    Slicer slicer;
    ASSERT_TRUE(slicer.readModelFromFile(path, nullptr));
    ASSERT_EQ(slicer.getFacets().size(), n);
    for (std::size_t i = 0; i < n; ++i)
    {
        STLFacet const& got = slicer.getFacets()[i];
        STLFacet const& put = facets[i];
        ASSERT_EQ(got.getV1().getX(), static_cast<double>(static_cast<float>(put.getV1().getX()))) << i;
        ASSERT_EQ(got.getV3().getZ(), static_cast<double>(static_cast<float>(put.getV3().getZ()))) << i;
        ASSERT_EQ(got.getAttribute(), put.getAttribute()) << i;
        ASSERT_NEAR(got.getAngle(), put.getAngle(), 1e-6) << i;
    }
    EXPECT_EQ(slicer.ModelZMin(), -471.25);
    EXPECT_EQ(slicer.ModelZMax(), 900.0);
}

// Past one block of records the blocks still land in order and the limits come from every block.
TEST_F(StlFileTest, BlocksLandInOrderAndTheLimitsComeFromEveryBlock)
{
    std::vector<STLFacet> facets;
    std::size_t const n = 65536 + 5;
    for (std::size_t i = 0; i < n; ++i)
    {
        double const z = i + 1 == n ? -7.0 : static_cast<double>(i % 31);
        facets.push_back(Facet(Point3D(i, 0, z), Point3D(i + 1, 0, z + 1), Point3D(i, 1, z + 2)));
    }
    std::wstring const path = Path("blocks.stl");
    Put(path, StlBytes(facets, static_cast<uint32_t>(n)));
    Slicer slicer;
    ASSERT_TRUE(slicer.readModelFromFile(path, nullptr));
    ASSERT_EQ(slicer.getFacets().size(), n);
    EXPECT_TRUE(slicer.getFacets()[65536].getV1() == Point3D(65536, 0, 65536 % 31));
    EXPECT_TRUE(slicer.getFacets().back().getV3() == Point3D(static_cast<float>(n - 1), 1, -5));
    EXPECT_EQ(slicer.ModelZMin(), -7.0);
    EXPECT_EQ(slicer.ModelZMax(), 32.0);
}

// A file read after the model was mapped into a build plane joins the model as loaded, so a reset gives
// back both files unmapped. Taking the working model as the new model as loaded here would keep the first
// file in the build plane's coordinates: the reset would hand it back mapped, and the next slicing in that
// plane would map it a second time.
TEST_F(StlFileTest, AFileReadAfterTheModelWasMappedJoinsTheModelAsLoaded)
{
    std::wstring const box = Path("box.stl");
    std::vector<STLFacet> const boxFacets = Box(0, 0, 0, 10, 20, 30);
    Put(box, StlBytes(boxFacets, static_cast<uint32_t>(boxFacets.size())));
    std::wstring const small = Path("three.stl");
    Put(small, StlBytes(ThreeFacets(), 3));
    Slicer slicer;
    MessageCapture quiet;
    ASSERT_TRUE(slicer.readModelFromFile(box, nullptr));
    VectorEnt::Matrix3 const alongX{0, 1, 0, 0, 0, 1, 1, 0, 0};
    ASSERT_TRUE(slicer.TransformToSliceCoordinateSystem(alongX, VectorEnt(1, 0, 0)));
    ASSERT_TRUE(slicer.readModelFromFile(small, nullptr));
    std::size_t const n = boxFacets.size();
    ASSERT_EQ(slicer.getFacets().size(), n + 3);
    slicer.ResetModel();
    ASSERT_EQ(slicer.getFacets().size(), n + 3);
    for (std::size_t i = 0; i < n; ++i)
    {
        ASSERT_TRUE(slicer.getFacets()[i].getV1() == boxFacets[i].getV1()) << i;
        ASSERT_TRUE(slicer.getFacets()[i].getV3() == boxFacets[i].getV3()) << i;
    }
    EXPECT_TRUE(slicer.getFacets()[n + 2].getV3() == Point3D(5, 6, 4.5));
    // Mapped again, the box is 10 high along X as it was the first time.
    ASSERT_TRUE(slicer.TransformToSliceCoordinateSystem(alongX, VectorEnt(1, 0, 0)));
    double low = 1e300, high = -1e300;
    for (std::size_t i = 0; i < n; ++i)
    {
        low = std::min(low, slicer.getFacets()[i].getZMin());
        high = std::max(high, slicer.getFacets()[i].getZMax());
    }
    EXPECT_NEAR(high - low, 10.0, 1e-9);
}

// Room for the records the file's size gives is asked for before the records are read, whatever the count
// says; a read that fails part way (here the file cut short as it is read) keeps the whole records read
// before the failure and ends with "IO Error!".
TEST_F(StlFileTest, RoomComesFromTheSizeAndAFailedReadKeepsWhatItRead)
{
    std::vector<STLFacet> const three = ThreeFacets();
    struct Case
    {
        char const* what;
        std::string bytes;
        std::size_t records, room;
    } const cases[] = {
        {"count below the records", StlBytes(three, 2), 2, 3},
        {"count above the records", StlBytes(three, 4), 3, 3},
        {"three facets and trailing bytes", StlBytes(three, 3) + std::string(120, 'x'), 3, 5},
    };
    for (Case const& c : cases)
    {
        std::wstring const path = Path("room.stl");
        Put(path, c.bytes);
        MessageCapture quiet;
        std::size_t records = 0, room = 0;
        ReadStlRecordsInRoom(
            path, nullptr,
            [&](std::size_t r, std::size_t f)
            {
                records = r;
                room = f;
                return true;
            },
            [](char const*, std::size_t, std::size_t) {});
        EXPECT_EQ(records, c.records) << c.what;
        EXPECT_EQ(room, c.room) << c.what;
        Slicer slicer;
        slicer.readModelFromFile(path, nullptr);
        EXPECT_EQ(slicer.getFacets().capacity(), c.room) << c.what;
    }

    // A file past 4 GiB (sparse, its records never read) whose count matches its size: no mismatch is
    // reported and its room is all of its records. Its size taken in 32 bits would wrap round to room for
    // 9 records, and the count that matches would be reported as not matching.
    {
        uint32_t const count = (uint32_t{1} << 31) / 25 + 10;
        std::wstring const big = Path("big.stl");
        Put(big, StlBytes({}, count));
        std::filesystem::resize_file(std::filesystem::path(big), 84 + 50 * uint64_t{count});
        MessageCapture capture;
        std::size_t records = 0, room = 0;
        EXPECT_EQ(ReadStlRecordsInRoom(
                      big, nullptr,
                      [&](std::size_t r, std::size_t f)
                      {
                          records = r;
                          room = f;
                          return false;
                      },
                      [](char const*, std::size_t, std::size_t) {}),
                  StlRecordsRead::Refused);
        EXPECT_EQ(records, count);
        EXPECT_EQ(room, count);
        EXPECT_FALSE(Contains(capture.Text(), "does not correspond")) << capture.Text();
        std::filesystem::remove(std::filesystem::path(big));
    }

    std::vector<STLFacet> facets;
    for (int i = 0; i < 5000; ++i)
        facets.push_back(Facet(Point3D(i, 0, 0), Point3D(i + 1, 0, 1), Point3D(i, 1, 2)));
    std::wstring const path = Path("cut.stl");
    Put(path, StlBytes(facets, 5000));
    std::vector<std::pair<std::size_t, std::size_t>> blocks;
    std::vector<float> firstX;
    MessageCapture capture;
    StlRecordsRead const read = ReadStlRecords(
        path, nullptr, [](std::size_t) { return true; },
        [&](char const* records, std::size_t first, std::size_t count)
        {
            blocks.emplace_back(first, count);
            for (std::size_t i = 0; i < count; ++i)
            {
                float x = 0;
                std::memcpy(&x, records + 50 * i + 12, 4);
                firstX.push_back(x);
            }
            // The file loses its records from 1 500 on, and 20 bytes of that one, after the first block.
            if (blocks.size() == 1)
                std::filesystem::resize_file(std::filesystem::path(path), 84 + 50 * 1500 + 20);
        },
        1000);
    EXPECT_EQ(read, StlRecordsRead::Short);
    EXPECT_EQ(blocks, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 1000}, {1000, 500}}));
    ASSERT_EQ(firstX.size(), 1500u);
    EXPECT_EQ(firstX[1499], 1499.0f);
    EXPECT_TRUE(Contains(capture.Text(), "IO Error!")) << capture.Text();
}

TEST_F(StlFileTest, WritingRoundTripsThroughTheReader)
{
    std::vector<STLFacet> facets = ThreeFacets();
    facets[0] = STLFacet(Point3D(0, 0, 1), Point3D(0.1, 0.2, 0.3), Point3D(1, 0, 0), Point3D(0, 1, 0), 42);
    facets.pop_back();
    Slicer slicer;
    ASSERT_TRUE(slicer.readModelFromFile(L"", &facets));
    std::wstring const path = Path("two.stl");
    ASSERT_TRUE(slicer.saveModelToFile(path));
    std::string const bytes = Get(path);
    ASSERT_EQ(bytes.size(), 184u);
    EXPECT_EQ(bytes.substr(0, 80), std::string(80, '\0'));
    EXPECT_EQ(bytes[80], 2);
    EXPECT_EQ(bytes, StlBytes(facets, 2));

    Slicer back;
    ASSERT_TRUE(back.readModelFromFile(path, nullptr));
    ASSERT_EQ(back.getFacets().size(), 2u);
    EXPECT_EQ(back.getFacets()[0].getV1().getX(), static_cast<double>(0.1f));
    EXPECT_EQ(back.getFacets()[0].getAttribute(), 42);

    EXPECT_FALSE(slicer.saveModelToFile(Path("no/such/folder/x.stl")));

    // The radial slicer reads and writes the same files, keeping no reference copy.
    RadialSlicer radial;
    ASSERT_TRUE(radial.readModelFromFile(path, nullptr));
    ASSERT_TRUE(radial.saveModelToFile(Path("again.stl")));
    EXPECT_EQ(Get(Path("again.stl")), bytes);
}
