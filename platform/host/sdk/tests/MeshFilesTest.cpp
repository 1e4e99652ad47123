// STL files in and out of the host: the import of a file as a temporary mesh and the save of the selection.
#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Solids.h"
#include "platform/host/sdk/Tessellation.h"
#include "platform/host/sdk/tests/HostFixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
class MeshFilesTest : public HostTest
{
protected:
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
        std::string bytes(84, '\0');
        uint32_t const count = 1;
        std::memcpy(bytes.data() + 80, &count, 4);
        float const facet[12] = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0};
        bytes.append(reinterpret_cast<char const*>(facet), sizeof facet);
        bytes.append(2, '\0');
        std::filesystem::path const path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes.substr(0, keep);
        return path;
    }

    std::filesystem::path folder;
};
} // namespace

TEST_F(MeshFilesTest, AnImportedFileIsATemporaryMeshOfTheTransformedTriangles)
{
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
    EXPECT_FALSE(StoreSTLFileAsSTLMesh(OneTriangle("cut.stl", 120).wstring(), shift, &entry));
    EXPECT_FALSE(StoreSTLFileAsSTLMesh((folder / "none.stl").wstring(), shift, &entry));
    EXPECT_EQ(hostsdk::LiveEntities().size(), before);
}

TEST_F(MeshFilesTest, TheSelectionIsSavedAsStlOnlyWithTheMask)
{
    int32_t const id = hostsdk::AddMesh({P3D{0, 0, 0}, P3D{1, 0, 0}, P3D{0, 1, 0}});
    hostsdk::AddMesh({P3D{0, 0, 5}, P3D{1, 0, 5}, P3D{0, 1, 5}});
    ent mesh;
    ASSERT_TRUE(GetEntityByID(id, mesh));
    sel_bit_turn_on(mesh, SelBit::Selected);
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
    EXPECT_EQ(hostsdk::HostCalls(L"CFile_DoFileSave").size(), 5u);

    set_clr_sel_bits_all(0, SelBit::Selected, 0, 1, 0x1F1FFF, true, false);
    ASSERT_TRUE(GetEntityByID(id, mesh));
    EXPECT_FALSE(sel_bit_is_on(mesh, SelBit::Selected));
    set_save_with_mask(false);
}
