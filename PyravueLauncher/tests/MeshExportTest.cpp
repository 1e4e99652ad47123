/*
 * Checks the STL files exported for the substrate, the fixture, the tools and the holders, along
 * with the colours reported for the first two. The cases put meshes and solids of known triangle
 * counts into the host, run an export, and compare the count read back from the file, so a wrong
 * choice of entities shows up as a wrong sum. They also check what an export leaves in the host:
 * no selection, and no imported mesh or temporary solid. One case follows a failing fixture item
 * up to the add-in's entry, where the exception becomes a warning.
 */
#include "PyravueLauncher/MeshExports.h"
#include "PyravueLauncher/tests/LauncherFixture.h"

#include "platform/host/sdk/Display.h"
#include "platform/host/sdk/Groups.h"
#include "platform/host/sdk/Solids.h"
#include "platform/host/sdk/Tessellation.h"
#include "platform/host/sdk/Tools.h"

#include <climits>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <iterator>

namespace
{
using MeshExportTest = LauncherFixture;

// Returns three points per triangle in a flat list, so a count of 2 gives 6 points. The triangles
// stand side by side along x in the plane at height z.
hostsdk::Triangles MeshTriangles(int count, double z)
{
    hostsdk::Triangles triangles;
    for (int i = 0; i < count; ++i)
        for (P3D const& p : {P3D{double(i), 0, z}, P3D{double(i) + 1, 0, z}, P3D{double(i), 1, z}})
            triangles.push_back(p);
    return triangles;
}

// Triangles in a saved STL file; -1 when it is missing or its size does not match its count.
long StlTriangles(std::filesystem::path const& path)
{
    std::ifstream file(path, std::ios::binary);
    // A binary STL starts with 80 free bytes and a 4-byte triangle count, 84 in all, followed by
    // 50 bytes per triangle.
    char header[84];
    if (!file.read(header, sizeof header))
        return -1;
    uint32_t count = 0;
    std::memcpy(&count, header + 80, sizeof count);
    std::error_code error;
    // Five triangles need 84 + 250 = 334 bytes. If the size cannot be read, file_size returns the
    // largest possible value, which does not match, and the result is -1 as well.
    return std::filesystem::file_size(path, error) == 84 + 50ull * count ? long(count) : -1;
}

void WriteStl(std::filesystem::path const& path, int triangles)
{
    std::ofstream file(path, std::ios::binary);
    char header[84] = {};
    uint32_t const count = static_cast<uint32_t>(triangles);
    std::memcpy(header + 80, &count, sizeof count);
    file.write(header, sizeof header);
    for (int i = 0; i < triangles; ++i)
    {
        // Twelve floats: the normal (0, 0, 1) and then the three corners, 48 bytes in all.
        float facet[12] = {0, 0, 1, float(i), 0, 0, float(i) + 1, 0, 0, float(i), 1, 0};
        file.write(reinterpret_cast<char const*>(facet), sizeof facet);
        // The 2 attribute bytes that bring the record to 50. The length is given explicitly
        // because the text consists of zero bytes and would otherwise be written as empty.
        file.write("\0\0", 2);
    }
}

// Called before and after an export, this shows whether a mesh brought in from a file was removed
// again.
std::size_t LiveMeshes()
{
    std::size_t count = 0;
    for (ent const& e : hostsdk::LiveEntities())
        count += e.kind == EntKind::Mesh ? 1 : 0;
    return count;
}

bool AnySelected()
{
    for (ent const& e : hostsdk::LiveEntities())
        if (sel_bit_is_on(e, SelBit::Selected))
            return true;
    return false;
}
} // namespace

TEST_F(MeshExportTest, TheSubstrateIsSavedInTheColourOfItsLastEntity)
{
    int32_t const grey = hostsdk::AddMesh(MeshTriangles(2, 0.0), 7);
    int32_t const blue = hostsdk::AddMesh(MeshTriangles(3, 1.0), 9);
    hostsdk::SetColourRGB(9, 0x123456);
    std::int32_t colour = 0;

    std::filesystem::path const file = PyravueLauncher::SimulationFolder() / "Substrate.stl";
    // Id 999 belongs to no entity and is passed over, which leaves 2 + 3 = 5 triangles. The colour
    // is that of blue, index 9, set to 0x123456 above.
    EXPECT_EQ(PyravueLauncher::ExportSubstrateMesh({grey, 999, blue}, colour), file.wstring());
    EXPECT_EQ(colour, 0x123456) << "the last entity found";
    EXPECT_EQ(StlTriangles(file), 5);
    EXPECT_FALSE(AnySelected()) << "the selection is cleared after the save";

    // The same meshes in reverse order: now grey comes last, and its index 7 gives the colour.
    EXPECT_EQ(PyravueLauncher::ExportSubstrateMesh({blue, grey}, colour), file.wstring());
    EXPECT_EQ(colour, static_cast<std::int32_t>(RGB(192, 192, 192)));

    struct Case
    {
        std::vector<std::int32_t> ids;
        bool refuse;
        std::int32_t colour;
    };
    // With no ids, or only unknown ones, the colour is the default grey. In the refused save the
    // entity was found, so its colour is reported even though no path comes back.
    for (Case const& c : {Case{{}, false, 0xC0C0C0}, Case{{998, 999}, false, 0xC0C0C0}, Case{{blue}, true, 0x123456}})
    {
        // Reset so that a colour left from the previous row cannot pass for this row's result.
        colour = 0;
        std::filesystem::remove(file);
        // Written only for the refused save, to show that a failed export does not leave an older
        // file that could be taken for the new one.
        if (c.refuse)
            std::ofstream(file) << "an older file";
        hostsdk::RefuseFileSave(c.refuse);
        EXPECT_EQ(PyravueLauncher::ExportSubstrateMesh(c.ids, colour), L"") << c.ids.size();
        // Switched off again before the checks, so that the refusal stays confined to this one
        // export.
        hostsdk::RefuseFileSave(false);
        EXPECT_EQ(colour, c.colour);
        EXPECT_FALSE(std::filesystem::exists(file)) << "no file, also none left by an earlier save";
    }
}

TEST_F(MeshExportTest, TheFixtureTakesItsLevelsEntitiesAndFilesAndRemovesWhatItImported)
{
    std::int32_t colour = 0;
    hostsdk::SetActiveGroup(0);
    // Without a machine group there is no fixture to export, but the colour is still set, to 128.
    EXPECT_EQ(PyravueLauncher::ExportFixtureMesh(colour), L"");
    EXPECT_EQ(colour, 128);
    hostsdk::SetActiveGroup(1);
    EXPECT_EQ(PyravueLauncher::ExportFixtureMesh(colour), L"") << "a machine group without data";

    hostsdk::AddMesh(MeshTriangles(1, 0.0), 10, 5);
    hostsdk::AddMesh(MeshTriangles(2, 0.0), 10, 5);
    // On level 6, which no fixture item names; its 4 triangles would show in the sum if levels
    // were not told apart.
    hostsdk::AddMesh(MeshTriangles(4, 0.0), 10, 6);
    int32_t const clamp = hostsdk::AddSolid({MeshTriangles(3, 2.0)}, 12);
    std::filesystem::path const stl = root / "vice jaw.stl";
    WriteStl(stl, 6);
    using Cnc::Machine::FixtureItem;
    using Cnc::Machine::FixtureKind;
    using Cnc::Machine::FixtureObject;
    hostsdk::AddFixtureItem(1, FixtureItem{FixtureKind::level, std::make_shared<FixtureObject>(FixtureObject{5, 0, {}})});
    hostsdk::AddFixtureItem(1, FixtureItem{FixtureKind::entity, std::make_shared<FixtureObject>(FixtureObject{0, clamp, {}})});
    hostsdk::AddFixtureItem(
        1, FixtureItem{FixtureKind::stlFile, std::make_shared<FixtureObject>(FixtureObject{0, 0, stl.wstring()})});
    // A file that does not exist is skipped and does not stop the export of the other items.
    hostsdk::AddFixtureItem(
        1, FixtureItem{FixtureKind::stlFile,
                       std::make_shared<FixtureObject>(FixtureObject{0, 0, (root / "missing.stl").wstring()})});
    std::size_t const meshes = LiveMeshes();

    std::filesystem::path const file = PyravueLauncher::SimulationFolder() / "Fixture.stl";
    EXPECT_EQ(PyravueLauncher::ExportFixtureMesh(colour), file.wstring());
    // 1 + 2 from level 5, 3 from the clamp and 6 from the imported file make 12.
    EXPECT_EQ(StlTriangles(file), 1 + 2 + 3 + 6);
    EXPECT_EQ(colour, static_cast<std::int32_t>(GetColorsManager().GetColorRGB(10))) << "the imported mesh's";
    // The baseline was taken after the test's own meshes were added, so an equal count means that
    // the import alone was undone.
    EXPECT_EQ(LiveMeshes(), meshes) << "the imported mesh is removed";
    EXPECT_FALSE(AnySelected());
}

// The same broken fixture is used twice: first by calling the export directly, which throws, and
// then through the add-in's entry, which must turn the exception into a warning and a failure
// result.
TEST_F(MeshExportTest, AFixtureItemWithoutObjectReachesTheEntryGuardAndNothingStarts)
{
    std::filesystem::path const stl = root / "jaw.stl";
    WriteStl(stl, 2);
    using Cnc::Machine::FixtureItem;
    using Cnc::Machine::FixtureKind;
    // The valid file comes first, so a mesh has already been imported when the item without an
    // object is reached.
    hostsdk::AddFixtureItem(
        1, FixtureItem{FixtureKind::stlFile,
                       std::make_shared<Cnc::Machine::FixtureObject>(Cnc::Machine::FixtureObject{0, 0, stl.wstring()})});
    hostsdk::AddFixtureItem(1, FixtureItem{FixtureKind::level, nullptr});
    AddOp(L"DravinLaser", {NciMove(P3D{0, 0, 0})});
    std::size_t const meshes = LiveMeshes();
    std::int32_t colour = 0;
    EXPECT_THROW(PyravueLauncher::ExportFixtureMesh(colour), std::runtime_error);
    EXPECT_EQ(LiveMeshes(), meshes) << "the mesh imported before the bad item is removed all the same";

    hostsdk::SetAddInFolder(std::filesystem::path(LAUNCHER_ADDIN).parent_path().wstring() + L"/");
    // Drops what the direct call may have recorded, so the single warning counted below belongs to
    // the entry.
    hostsdk::ClearHostCalls();
    {
        hostsdk::AddIn addIn;
        std::wstring error;
        ASSERT_TRUE(addIn.Load(L"PyravueLauncher", error)) << std::string(error.begin(), error.end());
        int result = 0;
        ASSERT_TRUE(addIn.Run("AMSarnithLauncherEntry", result));
        // An empty selection gives the same result value, so the warning's text is what tells the
        // two failures apart.
        EXPECT_EQ(result, INT_MIN);
    }
    auto const warnings = hostsdk::HostCalls(L"post_warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, L"Expected pointer to not be null.");
    EXPECT_FALSE(std::filesystem::exists(PyravueLauncher::SimulationFolder() / "Thermic.bin"));
}

TEST_F(MeshExportTest, EachOperationCarriesItsToolAndHolderMeshesAndTheSolidsAreRemoved)
{
    int32_t const slot = hostsdk::AddTool(1, L"Nozzle", 6.0, L"N6");
    ASSERT_GT(slot, 0);
    int32_t const withTool = AddOp(L"DravinLaser", {NciMove(P3D{0, 0, 0})});
    Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(withTool)->tool.slot = slot;
    int32_t const without = AddOp(L"DravinWA", {NciMove(P3D{0, 0, 0})});
    // A slot that holds no tool, so this operation has nothing to export.
    Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(without)->tool.slot = slot + 5;

    auto const simulated = PyravueLauncher::MakeSimulationOperation(withTool, 25000.0, 10.0);
    ASSERT_NE(simulated, nullptr);
    std::filesystem::path const tool = PyravueLauncher::SimulationFolder() / ("Tool" + std::to_string(slot) + ".stl");
    EXPECT_EQ(simulated->toolStlPath, tool.wstring());
    // A four-sided prism has six faces of two triangles each.
    EXPECT_EQ(StlTriangles(tool), 12) << "the tool's prism";

    // The prism stood four diameters tall along z; turned about x it lies along y.
    std::ifstream file(tool, std::ios::binary);
    std::string const bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    float zMax = -1e30f, yMin = 1e30f;
    // Steps over the 84-byte head and then from one 50-byte record to the next. Offset 0 of a
    // record is the normal, so corners 1 to 3 start at bytes 12, 24 and 36.
    for (std::size_t at = 84; at + 50 <= bytes.size(); at += 50)
        for (int corner = 1; corner <= 3; ++corner)
        {
            float v[3];
            std::memcpy(v, bytes.data() + at + 12 * corner, sizeof v);
            zMax = std::max(zMax, v[2]);
            yMin = std::min(yMin, v[1]);
        }
    // The diameter of 6 gives a half width of 3, now found along z, and the height of 4 x 6 = 24
    // runs towards negative y.
    EXPECT_NEAR(zMax, 3.0f, 1e-4f);
    EXPECT_NEAR(yMin, -24.0f, 1e-4f);

    std::filesystem::path const holder =
        PyravueLauncher::SimulationFolder() / ("Holder" + std::to_string(slot) + ".stl");
    EXPECT_EQ(simulated->holderStlPath, holder.wstring()) << "the solid in the holder colour";
    EXPECT_EQ(StlTriangles(holder), 12);
    for (ent const& e : hostsdk::LiveEntities())
        EXPECT_NE(e.kind, EntKind::Solid) << "the exported solids are deleted again";

    // An operation without a tool still takes part; it only carries empty mesh paths.
    auto const bare = PyravueLauncher::MakeSimulationOperation(without, 25000.0, 10.0);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->toolStlPath, L"") << "no assembly in the slot";
    EXPECT_EQ(bare->holderStlPath, L"");
}
