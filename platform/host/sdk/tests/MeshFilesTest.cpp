// STL files in and out of the host: the import of a file as a temporary mesh and the save of the selection.
#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Solids.h"
#include "platform/host/sdk/Tessellation.h"
#include "platform/host/sdk/tests/HostFixture.h"
#include "platform/tests/PeakMemoryTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
class MeshFilesTest : public HostTest
{
protected:
    // The process id in the name keeps test processes running at the same time out of each other's
    // files. The spaces in it make every path a case uses one with spaces.
    void SetUp() override
    {
        HostTest::SetUp();
        folder = std::filesystem::temp_directory_path() / ("host mesh files " + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        HostTest::TearDown();
    }

    // A binary STL of one triangle (0,0,0) (1,0,0) (0,1,0), cut to `keep` bytes when given.
    std::filesystem::path OneTriangle(std::string const& name, std::size_t keep = 134)
    {
        // A binary STL starts with an 80-byte header and a 4-byte triangle count, so the count
        // goes in at byte 80 and the facets start at byte 84.
        std::string bytes(84, '\0');
        uint32_t const count = 1;
        std::memcpy(bytes.data() + 80, &count, 4);
        // The normal comes first, then the three corners: 12 floats or 48 bytes. The 2 attribute
        // bytes appended below make a facet of 50, so the whole file has 84 + 50 = 134 bytes, the
        // default of `keep`.
        float const facet[12] = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0};
        bytes.append(reinterpret_cast<char const*>(facet), sizeof facet);
        bytes.append(2, '\0');
        std::filesystem::path const path = folder / name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete on disk before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes.substr(0, keep);
        return path;
    }

    // Every file a case writes must lie under this folder, since TearDown removes it as a whole
    // and nothing else cleans up.
    std::filesystem::path folder;
};
} // namespace

TEST_F(MeshFilesTest, AnImportedFileIsATemporaryMeshOfTheTransformedTriangles)
{
    // The translation stands in the fourth column: x grows by 10 and z falls by 2, so the corner
    // (1,0,0) is expected at (11,0,-2).
    Matrix44 const shift = {{1, 0, 0, 10}, {0, 1, 0, 0}, {0, 0, 1, -2}, {0, 0, 0, 1}};
    DB_LIST_ENT* entry = nullptr;
    ASSERT_TRUE(StoreSTLFileAsSTLMesh(OneTriangle("part.stl").wstring(), shift, &entry));
    ent mesh;
    ASSERT_EQ(get_ent_from_eptr(entry, mesh), 0);
    EXPECT_EQ(mesh.kind, EntKind::Mesh);
    EXPECT_TRUE(sel_bit_is_on(mesh, SelBit::Temporary));
    hostsdk::MeshCorners const* triangles = hostsdk::EntityTriangles(mesh.id);
    ASSERT_NE(triangles, nullptr);
    EXPECT_EQ(triangles->Corners(), (hostsdk::Triangles{P3D{10, 0, -2}, P3D{11, 0, -2}, P3D{10, 1, -2}}));

    // A file shorter than its count says, or none at all, stores nothing.
    std::size_t const before = hostsdk::LiveEntities().size();
    // At 120 bytes the header still promises one triangle, but only 36 of its 50 bytes follow.
    EXPECT_FALSE(StoreSTLFileAsSTLMesh(OneTriangle("cut.stl", 120).wstring(), shift, &entry));
    EXPECT_FALSE(StoreSTLFileAsSTLMesh((folder / "none.stl").wstring(), shift, &entry));
    EXPECT_EQ(hostsdk::LiveEntities().size(), before);
}

// A large file (a fine part model's) becomes a mesh on disk: untransformed, its corners go to the scratch
// file as they are read, never held (half a million facets grow the process by far less than their 18 MB of
// corners); transformed, the mesh moves there when stored. Without a scratch file it is held in memory. Every
// way gives the file's corners.
TEST_F(MeshFilesTest, ALargeFileIsStoredAsAMeshOnDisk)
{
    // Writes `count` triangles laid out in rows of 1000, so that each has its own position:
    // triangle 1234 starts at x 234, y 1. The corners are also appended to `expected` unless it is
    // null, as for the largest file, whose corners the test must not hold itself.
    auto const write = [this](uint32_t count, hostsdk::Triangles* expected)
    {
        std::string bytes(84 + 50 * std::size_t{count}, '\0');
        std::memcpy(bytes.data() + 80, &count, 4);
        for (uint32_t t = 0; t < count; ++t)
        {
            float const x = static_cast<float>(t % 1000), y = static_cast<float>(t / 1000);
            float const corners[9] = {x, y, 0, x + 1, y, 0, x, y + 1, 0.5f};
            // The 12 bytes skipped are the facet's normal, which stays zero, as do the attribute
            // bytes at its end.
            std::memcpy(bytes.data() + 84 + 50 * std::size_t{t} + 12, corners, sizeof corners);
            for (int k = 0; expected && k < 3; ++k)
                expected->push_back(P3D{corners[3 * k], corners[3 * k + 1], corners[3 * k + 2]});
        }
        std::filesystem::path const path = folder / ("large-" + std::to_string(count) + ".stl");
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    Matrix44 const identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    std::filesystem::path const largest = write(500000, nullptr);
    // The work reports success only if the mesh is on disk, has all 3 x 500000 corners and memory
    // grew by less than 9 MB. That is half of what the corners take as floats: 1500000 x 12 bytes
    // = 18 MB.
    double const peak = peaktest::PeakOfWorkAlone(
        folder,
        [&](std::string& detail)
        {
            double const before = peaktest::ResidentMegabytes("VmRSS:");
            DB_LIST_ENT* entry = nullptr;
            bool const stored = StoreSTLFileAsSTLMesh(largest.wstring(), identity, &entry);
            // The growth is taken right after the import, before the mesh is looked up, so that
            // the checks below do not count towards it.
            double const grown = peaktest::ResidentPeakMegabytes() - before;
            ent mesh;
            hostsdk::MeshCorners const* triangles =
                stored && get_ent_from_eptr(entry, mesh) == 0 ? hostsdk::EntityTriangles(mesh.id) : nullptr;
            detail = "grown " + std::to_string(grown) + " MB";
            return triangles && triangles->OnDisk() && triangles->size() == 1500000 && grown < 9.0;
        },
        true);
    EXPECT_GT(peak, 0.0);

    hostsdk::Triangles expected;
    // One triangle more than a third of the limit gives the smallest file whose corners exceed it:
    // for a limit of 100 that would be 34 triangles with 102 corners.
    std::filesystem::path const path =
        write(static_cast<uint32_t>(hostsdk::kDiskMeshCorners / 3 + 1), &expected);

    Matrix44 const shift = {{1, 0, 0, 10}, {0, 1, 0, 0}, {0, 0, 1, -2}, {0, 0, 0, 1}};
    struct Case
    {
        char const* what;
        // A reference, not a copy, because the loop below tells the moved case by the address of
        // its matrix.
        Matrix44 const& transform;
        char const* temporary;
        bool onDisk;
    };
    char const* const temporary = std::getenv("TMPDIR");
    // The value is copied because setenv may invalidate the text getenv returned. After that the
    // pointer only tells whether the variable was set at all.
    std::string const was = temporary ? temporary : "";
    for (Case const& c : {Case{"as read", identity, "/tmp", true}, Case{"moved", shift, "/tmp", true},
                          Case{"no scratch file", identity, "/no-such-folder", false}})
    {
        SCOPED_TRACE(c.what);
        setenv("TMPDIR", c.temporary, 1);
        DB_LIST_ENT* entry = nullptr;
        bool const stored = StoreSTLFileAsSTLMesh(path.wstring(), c.transform, &entry);
        // The environment is put back before the assertions, since a failing ASSERT leaves the
        // case at once and would pass the changed folder on to later ones.
        if (temporary)
            setenv("TMPDIR", was.c_str(), 1);
        else
            unsetenv("TMPDIR");
        ASSERT_TRUE(stored);
        ent mesh;
        ASSERT_EQ(get_ent_from_eptr(entry, mesh), 0);
        hostsdk::MeshCorners const* triangles = hostsdk::EntityTriangles(mesh.id);
        ASSERT_NE(triangles, nullptr);
        EXPECT_EQ(triangles->OnDisk(), c.onDisk);
        hostsdk::Triangles moved = expected;
        if (&c.transform == &shift)
            for (P3D& p : moved)
                p = P3D{p.x + 10, p.y, p.z - 2};
        EXPECT_TRUE(*triangles == moved);
    }
}

// Of two meshes only the first is selected, and a save must pass several conditions: the mask on,
// an STL name (upper case will do), no refusal by the host and an existing folder. The refusals
// are tried one at a time around the one save that succeeds.
TEST_F(MeshFilesTest, TheSelectionIsSavedAsStlOnlyWithTheMask)
{
    int32_t const id = hostsdk::AddMesh({P3D{0, 0, 0}, P3D{1, 0, 0}, P3D{0, 1, 0}});
    hostsdk::AddMesh({P3D{0, 0, 5}, P3D{1, 0, 5}, P3D{0, 1, 5}});
    ent mesh;
    ASSERT_TRUE(GetEntityByID(id, mesh));
    sel_bit_turn_on(mesh, SelBit::Selected);
    // The bit was set on the local record, so it is written back for the host to see the
    // selection.
    ASSERT_TRUE(rewrite_ent(mesh, 0));

    std::filesystem::path const path = folder / "Selection.STL";
    EXPECT_FALSE(CFile_DoFileSave(path.wstring(), nullptr, true, true)) << "without the mask";
    set_save_with_mask(true);
    EXPECT_FALSE(CFile_DoFileSave((folder / "selection.mcam").wstring(), nullptr, true, true));
    hostsdk::RefuseFileSave(true);
    EXPECT_FALSE(CFile_DoFileSave(path.wstring(), nullptr, true, true));
    hostsdk::RefuseFileSave(false);
    ASSERT_TRUE(CFile_DoFileSave(path.wstring(), nullptr, true, true));
    EXPECT_EQ(std::filesystem::file_size(path), 84u + 50u) << "the selected mesh alone";
    EXPECT_FALSE(CFile_DoFileSave((folder / "no folder" / "x.stl").wstring(), nullptr, true, true));
    // Refused and failed saves are recorded too: four of them and the one that succeeded.
    EXPECT_EQ(hostsdk::HostCalls(L"CFile_DoFileSave").size(), 5u);

    set_clr_sel_bits_all(0, SelBit::Selected, 0, 1, 0x1F1FFF, true, false);
    // The entity is fetched again because the local record still carries the bit from before the
    // clearing.
    ASSERT_TRUE(GetEntityByID(id, mesh));
    EXPECT_FALSE(sel_bit_is_on(mesh, SelBit::Selected));
    set_save_with_mask(false);
}
