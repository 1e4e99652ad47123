#include "MeshUtil.h"
#include "Slicer/RadialSlicer.h"
#include "Slicer/Slicer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>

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
        // Nothing is reserved beyond what the file holds.
        EXPECT_LE(slicer.getFacets().capacity(), 3u) << c.what;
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
        EXPECT_LE(radial.getModelFacets().capacity(), 3u) << c.what;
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

// Past one block of records the blocks still land in order, the limits come from every block, and a file
// read after the model was mapped into a build plane joins the model as loaded, so a reset gives back both
// files unmapped.
TEST_F(StlFileTest, BlocksLandInOrderAndALaterFileJoinsTheModelAsLoaded)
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

    std::wstring const small = Path("three.stl");
    Put(small, StlBytes(ThreeFacets(), 3));
    VectorEnt::Matrix3 const alongX{0, 1, 0, 0, 0, 1, 1, 0, 0};
    ASSERT_TRUE(slicer.TransformToSliceCoordinateSystem(alongX, VectorEnt(1, 0, 0)));
    ASSERT_TRUE(slicer.readModelFromFile(small, nullptr));
    ASSERT_EQ(slicer.getFacets().size(), n + 3);
    slicer.ResetModel();
    ASSERT_EQ(slicer.getFacets().size(), n + 3);
    EXPECT_TRUE(slicer.getFacets()[0].getV2() == Point3D(1, 0, 1));
    EXPECT_TRUE(slicer.getFacets()[n - 1].getV1() == Point3D(static_cast<float>(n - 1), 0, -7));
    EXPECT_TRUE(slicer.getFacets()[n + 2].getV3() == Point3D(5, 6, 4.5));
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
