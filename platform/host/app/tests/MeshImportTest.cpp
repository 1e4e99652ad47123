/*
 * Checks that an STL file gives one and the same result however it is imported: as facets, as
 * plain corner coordinates, as a mesh streamed from the file, or as a model read afterwards. The
 * facets' import is the reference, and ImportBothWays holds the other three against it for each
 * small file. The files are made by patching bytes of a known box or by writing text. The offsets
 * follow the binary layout: 80 bytes of header, a 4-byte count, then 50 bytes a facet, being a
 * 12-byte normal, three corners of 12 bytes and 2 bytes of attribute.
 */
#include "platform/host/app/MeshImport.h"

#include "platform/host/app/tests/CamHostTestSupport.h"
#include "platform/tests/GridTorus.h"
#include "platform/win/WideText.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <sstream>
#include <tuple>

namespace
{
using camhosttest::BoxStl;
using camhosttest::ReadAll;

// The facets as an ASCII file, as exporters of the text form write it.
std::string AsciiStl(std::vector<STLFacet> const& facets)
{
    std::ostringstream out;
    // Nine significant digits bring any single-precision value back exactly when read, so the
    // corners of the text file can later be compared with the binary ones for equality, with no
    // tolerance.
    out.precision(9);
    out << "solid box\n";
    for (STLFacet const& f : facets)
    {
        Point3D const& n = f.getNormal();
        out << "  facet normal " << n.getX() << ' ' << n.getY() << ' ' << n.getZ() << "\n    outer loop\n";
        for (int i = 0; i < 3; ++i)
        {
            Point3D const v = f.getV(i);
            out << "      vertex " << v.getX() << ' ' << v.getY() << ' ' << v.getZ() << '\n';
        }
        out << "    endloop\n  endfacet\n";
    }
    out << "endsolid box\n";
    return out.str();
}

// The mesh holds the corners as the mesh made of them all at once holds them: the same values, places and
// bytes.
void ExpectTheMeshOf(hostsdk::MeshCorners const& mesh, std::vector<float> const& coordinates,
                     std::string const& what)
{
    hostsdk::MeshCorners const expected = hostsdk::MeshCorners::OfSingles(coordinates);
    EXPECT_EQ(mesh.Bytes(), expected.Bytes()) << what;
    // The loop below indexes both meshes by one range, so unequal sizes must stop here. The
    // assertion leaves only this helper; the calling test goes on with the failure recorded.
    ASSERT_EQ(mesh.size(), expected.size()) << what;
    // Differences are counted and reported once, since a mesh of a million corners could otherwise
    // print a failure for each.
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < mesh.size(); ++i)
    {
        P3D const a = mesh[i], b = expected[i];
        // Comparing bytes is stricter than comparing values: 0.0 and -0.0 count as different here.
        wrong += std::memcmp(&a, &b, sizeof a) != 0;
    }
    EXPECT_EQ(wrong, 0u) << what;
}

// The facets' import, checked against the corners' import of the same file and against the model read
// where it is held: the same outcome, error, warnings, corners and facets.
bool ImportBothWays(std::wstring const& path, std::vector<STLFacet>& facets, std::wstring& error,
                    std::vector<std::wstring>* warnings = nullptr)
{
    // This outcome, with its error and warnings, is what the three other imports are measured by,
    // and it is what the caller gets back.
    bool const ok = ImportStlMesh(path, facets, error, warnings);
    // The nine ones stand for an earlier result: a failed import must clear them, as the expected
    // coordinates are then empty.
    std::vector<float> coordinates(9, 1.0f);
    std::wstring cornersError;
    std::vector<std::wstring> cornersWarnings;
    // Warnings are asked for only when the caller asks, so the imports are also run with a null
    // warnings pointer.
    EXPECT_EQ(ImportStlCorners(path, coordinates, cornersError, warnings ? &cornersWarnings : nullptr), ok)
        << winstub::WideToUtf8(path);
    EXPECT_EQ(cornersError, error) << winstub::WideToUtf8(path);
    if (warnings)
    {
        EXPECT_EQ(cornersWarnings, *warnings) << winstub::WideToUtf8(path);
    }
    // Stays empty when the import failed, which makes the comparisons below demand empty
    // coordinates and an empty mesh.
    std::vector<float> expected;
    if (ok)
    {
        EXPECT_TRUE(SingleCornersOf(facets, expected));
    }
    EXPECT_EQ(coordinates, expected) << winstub::WideToUtf8(path);

    // The mesh streamed from the file is the one its corners make.
    hostsdk::MeshCorners mesh = hostsdk::MeshCorners::OfSingles({1, 2, 3, 4, 5, 6, 7, 8, 9});
    std::wstring meshError;
    std::vector<std::wstring> meshWarnings;
    EXPECT_EQ(ImportStlMeshCorners(path, mesh, meshError, warnings ? &meshWarnings : nullptr), ok)
        << winstub::WideToUtf8(path);
    EXPECT_EQ(meshError, error) << winstub::WideToUtf8(path);
    if (warnings)
    {
        EXPECT_EQ(meshWarnings, *warnings) << winstub::WideToUtf8(path);
    }
    // The mesh held three corners before the import, so after a refused file this also proves that
    // they were dropped.
    ExpectTheMeshOf(mesh, expected, winstub::WideToUtf8(path));

    std::unique_ptr<FacetSource> model;
    std::wstring modelError;
    std::vector<std::wstring> modelWarnings;
    EXPECT_EQ(ImportStlModel(path, model, modelError, warnings ? &modelWarnings : nullptr), ok)
        << winstub::WideToUtf8(path);
    EXPECT_EQ(modelError, error) << winstub::WideToUtf8(path);
    if (warnings)
    {
        EXPECT_EQ(modelWarnings, *warnings) << winstub::WideToUtf8(path);
    }
    // A model is handed over exactly when the import succeeds; a failure must leave the pointer
    // null.
    EXPECT_EQ(model != nullptr, ok) << winstub::WideToUtf8(path);
    std::vector<STLFacet> read;
    if (model)
    {
        EXPECT_TRUE(ReadAllFacets(*model, read));
    }
    EXPECT_EQ(read.size(), facets.size()) << winstub::WideToUtf8(path);
    // The size check above does not end the function, since gtest's fatal assertions cannot be
    // used in one that returns a value. The smaller size keeps the indexing within both lists.
    for (std::size_t i = 0; i < std::min(read.size(), facets.size()); ++i)
    {
        STLFacet const& a = read[i];
        STLFacet const& b = facets[i];
        EXPECT_TRUE(a.getNormal() == b.getNormal() && a.getV1() == b.getV1() && a.getV2() == b.getV2() &&
                    a.getV3() == b.getV3() && a.getAttribute() == b.getAttribute() &&
                    a.getAngle() == b.getAngle())
            << winstub::WideToUtf8(path) << ", facet " << i;
    }
    return ok;
}

class MeshImport : public camhosttest::ScratchTest
{
};

TEST_F(MeshImport, BinaryAndAsciiFormsOfOneMeshGiveTheSameFacets)
{
    std::vector<STLFacet> binary;
    std::wstring error;
    ASSERT_TRUE(ImportBothWays(BoxStl(), binary, error)) << winstub::WideToUtf8(error);
    ASSERT_EQ(binary.size(), 12u);

    std::vector<STLFacet> ascii;
    ASSERT_TRUE(ImportBothWays(Write("box-ascii.stl", AsciiStl(binary)), ascii, error))
        << winstub::WideToUtf8(error);
    ASSERT_EQ(ascii.size(), binary.size());
    // The text reader merges corners, so facets keep their corners but compare as sets of points.
    auto corners = [](std::vector<STLFacet> const& facets)
    {
        // A multiset keeps repeated points, so 12 facets give 36 entries and a lost or doubled
        // corner shows. Which facet a point belongs to is not compared.
        std::multiset<std::tuple<double, double, double>> points;
        for (STLFacet const& f : facets)
            for (int i = 0; i < 3; ++i)
                points.emplace(f.getV(i).getX(), f.getV(i).getY(), f.getV(i).getZ());
        return points;
    };
    EXPECT_EQ(corners(ascii), corners(binary));
}

TEST_F(MeshImport, BinaryFileWhoseHeaderSaysSolidIsStillRead)
{
    std::string bytes = ReadAll(camhosttest::DataFolder() / "box.stl");
    // Exactly 16 characters with no terminator, well inside the 80-byte header, so the count and
    // the records stay as they were. Text files start with "solid" too, so that word alone cannot
    // decide the form.
    std::memcpy(bytes.data(), "solid but binary", 16);
    std::vector<STLFacet> facets;
    std::wstring error;
    ASSERT_TRUE(ImportBothWays(Write("solid-header.stl", bytes), facets, error)) << winstub::WideToUtf8(error);
    EXPECT_EQ(facets.size(), 12u);
}

// Exporters write trailing bytes and stale counts: the reader's mismatch line comes back as a warning, the
// counted records are read, and a count beyond the records still fails.
TEST_F(MeshImport, CountThatDisagreesWithTheFileSizeIsAWarningUnlessRecordsAreMissing)
{
    std::string const box = ReadAll(camhosttest::DataFolder() / "box.stl");
    auto withCount = [&](std::uint32_t count)
    {
        std::string bytes = box;
        // The count sits right after the 80-byte header. It is copied in the machine's own byte
        // order, which has to be little-endian as the format's is.
        std::memcpy(bytes.data() + 80, &count, 4);
        return bytes;
    };
    struct Case
    {
        char const* what;
        std::string bytes;
        bool ok;
        std::size_t facets;
        bool warned;
    };
    // Twelve facets take 84 + 12 * 50 = 684 bytes. The 64 trailing bytes would hold one more
    // record, yet only the 12 counted are read. A count of 10 accounts for 584 bytes and leaves
    // two records unread; a count of 13 needs 734, so the import fails, and the size warning is
    // still given.
    Case const cases[] = {
        {"consistent", box, true, 12, false},
        {"trailing bytes", box + std::string(64, '\0'), true, 12, true},
        {"count too small", withCount(10), true, 10, true},
        {"count too large", withCount(13), false, 0, true},
    };
    for (Case const& c : cases)
    {
        std::vector<STLFacet> facets;
        std::wstring error;
        std::vector<std::wstring> warnings;
        std::wstring const path = Write("counted.stl", c.bytes);
        EXPECT_EQ(ImportBothWays(path, facets, error, &warnings), c.ok)
            << c.what << ": " << winstub::WideToUtf8(error);
        EXPECT_EQ(facets.size(), c.facets) << c.what;
        // Must be fatal, as the first warning is read just below.
        ASSERT_EQ(warnings.size(), c.warned ? 1u : 0u) << c.what;
        if (c.warned)
        {
            EXPECT_EQ(warnings[0], L"number of facets does not correspond to file size : " + path) << c.what;
        }
        if (!c.ok)
        {
            EXPECT_NE(winstub::WideToUtf8(error).find("cannot read"), std::string::npos) << c.what;
        }
    }
}

TEST_F(MeshImport, BadFilesAreRefusedWithAMessageNamingTheFault)
{
    std::string const box = ReadAll(camhosttest::DataFolder() / "box.stl");
    // A header and a count of zero: the size agrees with the count, so the fault told is the lack
    // of facets and not a failed read.
    std::string emptyBinary(84, '\0');
    // The second facet's second corner's y.
    std::string notANumber = box;
    float const nan = std::numeric_limits<float>::quiet_NaN();
    // Byte 166: past the 84 bytes before the records, the first record, the second's normal and
    // first corner, and the x of its second corner.
    std::memcpy(notANumber.data() + 84 + 50 + 12 + 12 + 4, &nan, sizeof nan);
    struct Case
    {
        char const* what;
        std::wstring path;
        std::string expected;
    };
    std::filesystem::create_directories(Path("a-folder.stl"));
    // The truncated file is 654 bytes long: its last record starts at byte 634 and has 20 of its
    // 50 bytes. Facets are numbered from 1 in the messages, so the patched second record is "facet
    // 2".
    Case const cases[] = {
        {"missing", WPath("missing.stl"), "no such file"},
        {"a folder", WPath("a-folder.stl"), "not a file"},
        {"empty file", Write("empty.stl", ""), "cannot read"},
        {"binary without facets", Write("none.stl", emptyBinary), "holds no facet"},
        {"truncated binary", Write("cut.stl", box.substr(0, box.size() - 30)), "cannot read"},
        {"text without facets", Write("text.stl", "solid nothing\nendsolid nothing\n"), "holds no facet"},
        {"text facet with two corners",
         Write("two.stl", "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nendloop\n"
                          "endfacet\nendsolid t\n"),
         "cannot read"},
        {"binary corner not a number", Write("nan.stl", notANumber), "facet 2 has a corner that is not a finite"},
    };
    for (Case const& c : cases)
    {
        // Starts with one facet, so that finding the list empty afterwards shows that the failed
        // import cleared it.
        std::vector<STLFacet> facets(1);
        std::wstring error;
        EXPECT_FALSE(ImportBothWays(c.path, facets, error)) << c.what;
        EXPECT_TRUE(facets.empty()) << c.what;
        EXPECT_NE(winstub::WideToUtf8(error).find(c.expected), std::string::npos)
            << c.what << ": " << winstub::WideToUtf8(error);
    }
}
// A file of more corners than a block of the streamed import, its records cut across blocks' ends: the mesh
// streamed is the one its corners make, and a corner that is no number in a late block is refused as the
// facets' import refuses it.
TEST_F(MeshImport, ALargeFileStreamedIntoTheMeshIsTheMeshOfItsCorners)
{
    std::size_t const around = 700, tube = 300;
    // 2 * 700 * 300 = 420,000 facets, hence 1,260,000 corners and 21,000,084 bytes. Normals and
    // attributes stay zero; only the count and the corners are filled in.
    std::string bytes(84 + 50 * 2 * around * tube, '\0');
    uint32_t const count = static_cast<uint32_t>(2 * around * tube);
    std::memcpy(bytes.data() + 80, &count, 4);
    std::size_t record = 0;
    auto const at = [&](std::size_t i, std::size_t j, float* out)
    { gridtorus::Corner(i, j, around, tube, out); };
    for (std::size_t i = 0; i < around; ++i)
        for (std::size_t j = 0; j < tube; ++j)
            for (int half = 0; half < 2; ++half)
            {
                float corners[9];
                at(i, j, corners);
                at(i + 1, j + half, corners + 3);
                at(i + half, j + 1, corners + 6);
                // Skips the record's 12-byte normal and writes the 36 bytes of its corners; the
                // first record's corners start at byte 96.
                std::memcpy(bytes.data() + 84 + 50 * record++ + 12, corners, sizeof corners);
            }
    std::wstring const path = Write("large.stl", bytes);
    std::vector<float> coordinates;
    std::wstring error;
    ASSERT_TRUE(ImportStlCorners(path, coordinates, error)) << winstub::WideToUtf8(error);
    hostsdk::MeshCorners mesh;
    ASSERT_TRUE(ImportStlMeshCorners(path, mesh, error)) << winstub::WideToUtf8(error);
    ExpectTheMeshOf(mesh, coordinates, "large");
    // The plain coordinates take 15,120,000 bytes, so the mesh must stay below 7,560,000.
    EXPECT_LT(mesh.Bytes(), coordinates.size() * sizeof(float) / 2);
    // Written to a scratch file as it is read instead, the same corners.
    hostsdk::MeshCorners onDisk;
    ASSERT_TRUE(ImportStlMeshCorners(path, onDisk, error, nullptr, hostsdk::kDiskMeshCorners))
        << winstub::WideToUtf8(error);
    EXPECT_TRUE(onDisk.OnDisk());
    ASSERT_EQ(onDisk.size(), coordinates.size() / 3);
    std::size_t wrong = 0;
    // The corners come in pieces: "first" is the place of a piece's first corner in the whole
    // mesh, and "count" here is the piece's length, hiding the facet count outside. Corner first +
    // i has its x at three times that index in the coordinates.
    onDisk.ForEachPiece(
        [&](std::size_t first, std::size_t count, P3D const* piece)
        {
            for (std::size_t i = 0; i < count; ++i)
            {
                float const* c = &coordinates[3 * (first + i)];
                wrong += piece[i].x != c[0] || piece[i].y != c[1] || piece[i].z != c[2];
            }
        });
    EXPECT_EQ(wrong, 0u);

    float const infinity = std::numeric_limits<float>::infinity();
    // The x of the third corner of the record at index 419,995, five from the end, so the fault
    // comes to light only after nearly the whole file has been read.
    std::memcpy(bytes.data() + 84 + 50 * (count - 5) + 12 + 12 * 2, &infinity, sizeof infinity);
    std::wstring const bad = Write("large-bad.stl", bytes);
    std::vector<STLFacet> facets;
    std::wstring facetsError;
    EXPECT_FALSE(ImportStlMesh(bad, facets, facetsError));
    // The mesh still holds the good file's corners, and the one on disk does too; each must come
    // out empty when the import is refused.
    EXPECT_FALSE(ImportStlMeshCorners(bad, mesh, error));
    EXPECT_EQ(error, facetsError);
    std::wstring diskError;
    EXPECT_FALSE(ImportStlMeshCorners(bad, onDisk, diskError, nullptr, hostsdk::kDiskMeshCorners));
    EXPECT_EQ(diskError, facetsError);
    EXPECT_TRUE(onDisk.empty());
    // The record's index is count - 5 from zero, so the message, counting from one, names facet
    // count - 4, which is 419,996.
    EXPECT_NE(winstub::WideToUtf8(error).find("facet " + std::to_string(count - 4) + " has a corner"),
              std::string::npos)
        << winstub::WideToUtf8(error);
    EXPECT_TRUE(mesh.empty());
}
} // namespace
