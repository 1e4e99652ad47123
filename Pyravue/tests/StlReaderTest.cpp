#include "Pyravue/StlReader.h"
#include "PyravueTestSupport.h"
#include "platform/tests/PeakMemoryTestSupport.h"

#include <sys/stat.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

using namespace pyravuetest;

namespace
{
class StlReaderTest : public SimulatorTest
{
protected:
    std::string Write(std::string const& name, std::string const& content)
    {
        auto const path = folder / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    // A unit cube as 12 facets, 36 corners.
    static std::string AsciiCube(char const* solid = "solid")
    {
        float const v[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                               {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
        int const f[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                              {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
        std::ostringstream out;
        out << solid << " cube\n";
        for (auto const& t : f)
        {
            out << "  facet normal 0 0 " << t[0] << "\r\n    outer loop\n";
            for (int c : t)
                out << "      vertex " << v[c][0] << " " << v[c][1] << " " << v[c][2] << "\n";
            out << "    endloop\n  endfacet\n\n";
        }
        out << "endsolid cube\n";
        return out.str();
    }

    static std::string Binary(std::string header, std::vector<std::array<float, 12>> const& triangles,
                              std::int64_t count = -1)
    {
        header.resize(80, ' ');
        Bytes b;
        b.U32(count < 0 ? static_cast<std::uint32_t>(triangles.size()) : static_cast<std::uint32_t>(count));
        for (auto const& t : triangles)
        {
            for (float x : t)
                b.Put(x);
            b.Put(std::uint16_t(0));
        }
        return header + b.str();
    }
};
} // namespace

TEST_F(StlReaderTest, AsciiCubeMergesItsCorners)
{
    StlMesh mesh;
    ReadStl(Write("cube.stl", AsciiCube("SoLiD")), mesh);
    EXPECT_EQ(mesh.PointCount(), 8u);
    EXPECT_EQ(mesh.TriangleCount(), 12u);
    ASSERT_EQ(mesh.normals.size(), 36u);
    EXPECT_EQ(mesh.normals[2], 0.0f);
    EXPECT_EQ(mesh.normals[3 * 11 + 2], 3.0f); // normals stay with their triangles
    // Points come out sorted by x, then y, then z.
    EXPECT_EQ(std::vector<float>(mesh.coordinates.begin(), mesh.coordinates.begin() + 6),
              (std::vector<float>{0, 0, 0, 0, 0, 1}));
}

TEST_F(StlReaderTest, ModelsReadAsBinary)
{
    struct Case
    {
        char const* name;
        std::size_t triangles, points;
    } const cases[] = {{"box.stl", 12, 8}, {"bunny.stl", 292, 148}, {"sphere.stl", 1224, 614}};
    for (auto const& c : cases)
    {
        EXPECT_FALSE(IsAsciiStl(Data(c.name).string())) << c.name;
        StlMesh mesh;
        ReadStl(Data(c.name).string(), mesh);
        EXPECT_EQ(mesh.TriangleCount(), c.triangles) << c.name;
        EXPECT_EQ(mesh.PointCount(), c.points) << c.name;
        EXPECT_EQ(mesh.normals.size(), 3 * c.triangles) << c.name;
    }
}

TEST_F(StlReaderTest, BinaryFileWhoseHeaderSaysSolidIsStillBinary)
{
    std::array<float, 12> const t{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::string const path = Write("solid.stl", Binary("solid made by a writer", {t, t}));
    EXPECT_FALSE(IsAsciiStl(path));
    StlMesh mesh;
    ReadStl(path, mesh);
    EXPECT_EQ(mesh.TriangleCount(), 2u);
    EXPECT_EQ(mesh.PointCount(), 3u);
    // The same header with a size that fits no triangle count goes by the word.
    EXPECT_TRUE(IsAsciiStl(Write("ascii.stl", Binary("solid made by a writer", {t, t}) + "\n")));
}

TEST_F(StlReaderTest, DegenerateTrianglesGoWithTheirNormals)
{
    std::array<float, 12> const good{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::array<float, 12> const flat{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    std::array<float, 12> const other{0, 0, 3, -0.0f, 0, 0, 1, 0, 0, 1, 1, 0};
    StlMesh mesh;
    ReadStl(Write("flat.stl", Binary("", {good, flat, other})), mesh);
    ASSERT_EQ(mesh.TriangleCount(), 2u);
    EXPECT_EQ(mesh.normals, (std::vector<float>{0, 0, 1, 0, 0, 3}));
    EXPECT_EQ(mesh.PointCount(), 4u); // -0.0 and 0.0 are one coordinate
}

TEST_F(StlReaderTest, ErrorsNameTheFileAndLine)
{
    std::string const facet =
        "solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n";
    std::string crFacets;
    while (crFacets.size() <= 2 * MaxAsciiStlLineBytes)
        crFacets +=
            "facet normal 0 0 1\router loop\rvertex 0 0 0\rvertex 1 0 0\rvertex 0 1 0\rendloop\rendfacet\r";
    struct Case
    {
        std::string content;
        std::string message;
    } const cases[] = {
        {"solid x\n\nvertex 1 2\n", ": vertex not specified correctly in line 3"},
        // A corner's word that is no number was read as 0, putting the corner at the origin: a mesh other
        // than the file's, without a word. It is refused as a missing number is (a normal's is not: see
        // below).
        {"solid x\nvertex 1 abc 0\n", ": vertex not specified correctly in line 2"},
        {"solid x\nvertex 1,5 0 0\n", ": vertex not specified correctly in line 2"},
        {"solid x\nvertex 1 2 3x\n", ": vertex not specified correctly in line 2"},
        {"solid x\nfacet normal 0 0\n", ": triangle not specified correctly in line 2"},
        {"solid x\nfacet norm 0 0 1\n", ": Missing normal specifier in line 2"},
        {"solid x\nfacet normal 0 0 1\nouter\n", ": expecting outer loop in line 3"},
        {"solid x\nfacet normal 0 0 1\nouter lop\n", ": expecting outer loop in line 3"},
        {facet + "vertex 1 1 1\nendloop\nendfacet\n",
         ": bad number of vertices specified for face in line 9"},
        {"solid x\nfacet normal 0 0 1\nendfacet\n", ": bad number of vertices specified for face in line 3"},
        {"solid x\n" + std::string(4096, ' ') + "\r\nvertex" + std::string(4091, ' ') + "\n",
         ": line 3 is longer than 4096 bytes"},
        {"solid x\n" + std::string(40u << 20, '1') + "\n", ": line 2 is longer than 4096 bytes"},
        // Lines ended by CR alone were one line of a leading "solid", passed over: "no facet" of a file of
        // facets. Named for what they are, in a short file and in one longer than a line may be.
        {"solid x\rfacet normal 0 0 1\rendfacet\r",
         ": its lines end in CR alone (line 1); lines end in LF or CR LF"},
        {"solid x\n" + crFacets + "endsolid x\r",
         ": its lines end in CR alone (line 2); lines end in LF or CR LF"},
    };
    for (auto const& c : cases)
    {
        std::string const path = Write("bad.stl", c.content);
        StlMesh mesh;
        mesh.coordinates = {1, 2, 3};
        try
        {
            ReadStl(path, mesh);
            ADD_FAILURE() << c.message;
        }
        catch (std::runtime_error const& e)
        {
            EXPECT_EQ(e.what(), "ERROR while reading from " + path + c.message);
        }
        EXPECT_TRUE(mesh.coordinates.empty());
    }
}

// A normal takes no part in the mesh's shape: its words are read as their leading number, 0 where none leads,
// as this reader always read them (exporters write "+inf -inf weirdvalue", or "nan", for a facet of no area
// or of a normal they could not make). Such a file was refused whole as "triangle not specified correctly",
// where desktop slicers read its mesh; a corner's word that is no number stays refused.
TEST_F(StlReaderTest, NormalWordsThatAreNoNumbersAreReadAsTheirLeadingNumber)
{
    float const inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        char const* what;
        char const* normal;
        std::array<float, 3> read;
    } const cases[] = {
        {"infinities and a word", "+inf -inf weirdvalue", {inf, -inf, 0.0f}},
        {"words", "zero one two", {0.0f, 0.0f, 0.0f}},
        {"numbers followed by text", "0.5x 1,5 -2e1y", {0.5f, 1.0f, -20.0f}},
        {"numbers", "0 0 1", {0.0f, 0.0f, 1.0f}},
    };
    for (Case const& c : cases)
    {
        std::string const content =
            std::string("solid x\nfacet normal ") + c.normal +
            "\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n"
            "endsolid x\n";
        StlMesh mesh;
        ReadStl(Write("normal.stl", content), mesh);
        ASSERT_EQ(mesh.TriangleCount(), 1u) << c.what;
        EXPECT_EQ(mesh.PointCount(), 3u) << c.what;
        EXPECT_EQ(mesh.normals, (std::vector<float>(c.read.begin(), c.read.end()))) << c.what;
    }
}

TEST_F(StlReaderTest, AsciiReaderPassesOverWhatItDoesNotKnow)
{
    // Keywords in capitals are passed over; a stray vertex adds an unused point; extra numbers are ignored.
    std::string const content =
        "solid x\nvertex 5 5 5\nFACET normal 0 0 1\nfacet normal 0 0 1\nouter loop\n"
        "vertex 0 0 0 9\nvertex 1 0 0 abc\nvertex 0 1 0\nendloop\nendfacet\nendsolid\n";
    StlMesh mesh;
    ReadStl(Write("loose.stl", content), mesh);
    EXPECT_EQ(mesh.TriangleCount(), 1u);
    EXPECT_EQ(mesh.PointCount(), 4u);
    EXPECT_EQ(mesh.normals.size(), 3u);
}

TEST_F(StlReaderTest, BinaryErrors)
{
    std::array<float, 12> const t{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::string const full = Binary("", {t});
    struct Case
    {
        std::string content;
        std::string message;
    } const cases[] = {
        {"", "Error while parsing binary stl header in file "},
        {std::string(80, ' ') + "ab", "Couldnt determine number of triangles in binary stl file "},
        {Binary("", {t}, 2), "Error while parsing trianlge in binary stl file "},
        {Binary("", {t}, 0xFFFFFFFF), "Error while parsing trianlge in binary stl file "},
        {full.substr(0, full.size() - 1), "Error while parsing additional triangle data in binary stl file "},
        {Binary("", {t, t}).substr(0, full.size() + 48),
         "Error while parsing additional triangle data in binary stl file "},
    };
    for (auto const& c : cases)
    {
        std::string const path = Write("bad.stl", c.content);
        StlMesh mesh;
        try
        {
            ReadBinaryStl(path, mesh);
            ADD_FAILURE() << c.message;
        }
        catch (std::runtime_error const& e)
        {
            EXPECT_EQ(e.what(), c.message + path);
        }
    }
    // A count below the records read only the first ones, the rest left out without a word (the reader
    // trusted the count); the size the count gives is now the file's, or the file is refused.
    std::string const longer = Write("longer.stl", Binary("", {t, t}, 1));
    try
    {
        StlMesh counted;
        ReadBinaryStl(longer, counted);
        ADD_FAILURE() << "a count below the records";
    }
    catch (std::runtime_error const& e)
    {
        EXPECT_EQ(e.what(), "Binary stl file " + longer + " holds 184 bytes, where its 1 triangles take 134");
    }
    StlMesh mesh;
    ReadStl(Write("empty.stl", Binary("", {})), mesh);
    EXPECT_EQ(mesh.TriangleCount(), 0u);
    EXPECT_THROW(IsAsciiStl((folder / "missing.stl").string()), std::runtime_error);
    try
    {
        ReadStl((folder / "missing.stl").string(), mesh);
    }
    catch (std::runtime_error const& e)
    {
        EXPECT_EQ(e.what(), "Couldnt open file " + (folder / "missing.stl").string() + ": no such file");
    }
}

TEST_F(StlReaderTest, RecordsGetFlatTrianglesAndMissingFilesAreReported)
{
    ViewRecord record;
    record.meshes = {std::make_shared<m_renderingData>()};
    ViewRecordList list;
    ReadStlIntoRecord(record, 0.5f, 0.25f, 1.0f, list, false, Data("box.stl").wstring());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].colour, (std::array<float, 3>{0.5f, 0.25f, 1.0f}));
    EXPECT_EQ(list[0].meshes[0], record.meshes[0]); // shared
    EXPECT_EQ(record.meshes[0]->vertices.size(), 12u * 9);
    EXPECT_EQ(record.meshes[0]->normals.size(), 12u * 9);
    EXPECT_TRUE(g_meshExtentSet);

    ViewRecord missing;
    missing.meshes = {std::make_shared<m_renderingData>()};
    std::wstring const path = (folder / "none.stl").wstring();
    ReadStlIntoRecord(missing, 1, 1, 1, list, false, path);
    EXPECT_EQ(list.size(), 1u);
    auto const boxes = uistub::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    // Which file, and why.
    EXPECT_EQ(boxes[0].text, L"File doesn't exist -> " + path + L" (no such file)");
    EXPECT_EQ(boxes[0].caption, L"App");
    std::string const text = ConsoleText();
    std::size_t const open = text.find("Couldnt open file " + (folder / "none.stl").string());
    ASSERT_NE(open, std::string::npos);
    EXPECT_NE(text.find("Error no vertices found.. ", open), std::string::npos);
}

// A 40 MB line once took 1.14 GB; the reader holds one line of at most 4 KB. Measured in a process of its own.
TEST_F(StlReaderTest, AHugeLineCostsNoMemoryAndAPipeIsNotWaitedOn)
{
    std::string const path = (folder / "line.stl").string();
    {
        std::ofstream out(path, std::ios::binary);
        out << "solid x\nvertex";
        std::string const block(1u << 20, ' ');
        for (int i = 0; i < 40; ++i)
            out << block;
        out << "1 2 3\n";
    }
    peaktest::ExpectRefusedWithin(250.0, folder,
                                  [&](std::string&)
                                  {
                                      try
                                      {
                                          StlMesh mesh;
                                          ReadStl(path, mesh);
                                      }
                                      catch (std::runtime_error const&)
                                      {
                                          return true;
                                      }
                                      return false;
                                  });

    // A sparse 1 GB file of zeros has no blank: its first word, the whole file, was held to be told from
    // "solid" (1 GB, and 3 GB for camhost's model of 3 GB).
    std::string const sparse = (folder / "sparse.stl").string();
    std::ofstream(sparse, std::ios::binary).close();
    std::filesystem::resize_file(sparse, 1u << 30);
    peaktest::ExpectRefusedWithin(250.0, folder,
                                  [&](std::string& message)
                                  {
                                      try
                                      {
                                          StlMesh mesh;
                                          ReadStl(sparse, mesh);
                                      }
                                      catch (std::runtime_error const& e)
                                      {
                                          message = e.what();
                                          return true;
                                      }
                                      return false;
                                  });

    std::string const fifo = (folder / "tool.stl").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    StlMesh mesh;
    try
    {
        ReadStl(fifo, mesh);
        ADD_FAILURE() << "a pipe was read";
    }
    catch (std::runtime_error const& e)
    {
        EXPECT_EQ(std::string(e.what()), "Couldnt open file " + fifo + ": a pipe, not a regular file");
    }
}
