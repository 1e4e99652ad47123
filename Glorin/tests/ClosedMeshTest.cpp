// The part model from NCI to closed meshes, on both builders: one bead, two crossing beads and the bundled
// bunny's large-format toolpath as camhost's direct road writes it.
#include "Glorin/CpuFeatures.h"
#include "Glorin/GlorinResources.h"
#include "Glorin/ModelBuild.h"
#include "Glorin/ModelBuildProgress.h"
#include "Glorin/StockFileNames.h"
#include "Glorin/STLGen/ExtrusionSet.h"
#include "Glorin/STLGen/GlorinIR.h"
#include "Glorin/tests/BunnyNci.h"
#include "Glorin/tests/EngineBindingSupport.h"
#include "Glorin/tests/GlorinTestSupport.h"
#include "Glorin/tests/SweepTestSupport.h"

#include "platform/host/sdk/Messages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace
{
std::vector<nci_bin> OneBead()
{
    std::vector<nci_bin> records{GlorinInfo(L"Boundary", 3, 1), NciComment(L"QUOR 1 0.5 Boundary")};
    for (nci_bin const& move : GlorinPass({0, 0, 0}, {5, 0, 0}, 5))
        records.push_back(move);
    return records;
}

std::vector<nci_bin> CrossingBeads()
{
    // Off-grid values: a surface through a lattice point exactly would pinch the file's merged vertices.
    std::vector<nci_bin> records{GlorinInfo(L"Boundary", 3.07, 1.013), NciComment(L"QUOR 1 0.5 Boundary")};
    for (nci_bin const& move : GlorinPass({0.137, 0.291, 0}, {5.03, 0.011, 0}, 5))
        records.push_back(move);
    records.push_back(NciComment(L"QUOR 2 0.5 Boundary"));
    for (nci_bin const& move : GlorinPass({10.21, -9.87, 0}, {0.013, 4.97, 0}, 5))
        records.push_back(move);
    // A second layer across the first, pressed a little into it as beads are.
    records.push_back(NciComment(L"QUOR 3 0.5 Boundary"));
    for (nci_bin const& move : GlorinPass({0.31, 10.17, 0.83}, {5.01, -4.93, 0}, 5))
        records.push_back(move);
    return records;
}

// The largest distance-field value at a mesh's vertices: how far the mesh strays from the field's surface.
// Every vertex of the small meshes; an even spread of 20 000 of the bunny's.
double SurfaceBand(IGrelmGlorinParameters& field, IndexedMesh const& mesh)
{
    std::size_t const stride = mesh.vertices.size() / 20000 + 1;
    double band = 0;
    for (std::size_t i = 0; i < mesh.vertices.size(); i += stride)
    {
        std::array<float, 3> const& v = mesh.vertices[i];
        band = std::max(band, double(std::fabs(field.valueAt(v[0], v[1], v[2]))));
    }
    return band;
}

class ClosedMeshTest : public NciTest
{
protected:
    std::vector<operation> Operations(std::vector<nci_bin> const& records)
    {
        hostsdk::ResetNci();
        EXPECT_TRUE(hostsdk::AppendNci(op, Stamped(records)));
        return {*Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(op)};
    }

    // Each path's swept solid is closed and encloses a positive volume; answers the paths.
    std::int64_t CheckSweep(std::vector<nci_bin> const& records)
    {
        HostProgramAt const host(GLORIN_HOST_PROGRAM);
        ModelBuild build;
        build.LoadEngine(InstructionSetSSE2);
        SilentModelBuildProgress progress;
        std::unique_ptr<ITivuUnknown> root = build.ReadOperations(progress, 4, false, Operations(records));
        auto* ir = dynamic_cast<STLGen::GlorinIR*>(root.get());
        EXPECT_NE(ir, nullptr);
        if (!ir)
            return 0;
        STLGen::ExtrusionSet const set(ir->Storage());
        for (std::int64_t i = 0; i < set.PathCount(); ++i)
        {
            IndexedMesh const solid = SweepSolid(set, i);
            std::string why;
            EXPECT_TRUE(EveryEdgeTwiceOpposite(solid, &why)) << "path " << i << ": " << why;
            EXPECT_GT(MeshVolume(solid), 0.0) << "path " << i;
        }
        return set.PathCount();
    }

    // The mesh of every engine build this processor runs: closed, positive, and alike across the builds.
    //
    // The builds differ only in rounding: the AVX2 build fuses its multiply-adds (by intrinsics, so no
    // compiler flag makes the builds agree), and a grid value within rounding of zero may take the other sign
    // there. That changes the facets around the grid point (OneBead's surface runs through lattice points,
    // where the AVX2 build makes 0.2 % fewer facets), so the facet count is no guarantee. What holds: a
    // vertex lies on a grid edge whose end values differ from the SSE2 build's by rounding, and where a sign
    // decision flipped, the end value is within rounding of zero and the vertex sits at that end, on the
    // surface. So every build's vertices stay within the SSE2 field's distance of the SSE2 build's own mesh,
    // and the enclosed volumes agree.
    void CheckEngine(std::vector<nci_bin> const& records, int creaseIndex = 0)
    {
        HostProgramAt const host(GLORIN_HOST_PROGRAM);
        ModelBuild reference;
        reference.LoadEngine(InstructionSetSSE2);
        SilentModelBuildProgress progress;
        std::unique_ptr<ITivuUnknown> referenceRoot =
            reference.ReadOperations(progress, 4, true, Operations(records));
        ASSERT_NE(referenceRoot, nullptr);
        std::unique_ptr<ITivuUnknown> const referenceField =
            lookupInterface<IGrelmStorageFinalizable>(*referenceRoot)->finalize();
        ASSERT_NE(referenceField, nullptr);
        IGrelmGlorinParameters& field = *lookupInterface<IGrelmGlorinParameters>(*referenceField);
        std::vector<double> volumes;
        std::vector<double> bands;
        for (int set : {InstructionSetSSE2, InstructionSetAVX, InstructionSetAVX2})
        {
            if (!CpuFeatures::Process().Runs(set))
                continue;
            ModelBuild build;
            build.LoadEngine(set);
            build.outputFolder = folder.Path();
            std::unique_ptr<ITivuUnknown> root = build.ReadOperations(progress, 4, true, Operations(records));
            ASSERT_NE(root, nullptr);
            ASSERT_NE(lookupInterface<IGrelmStorageFinalizable>(*root), nullptr);
            ASSERT_FALSE(lookupInterface<IGrelmStorage>(*root)->isEmpty());
            ASSERT_TRUE(build.BuildEngineModel(progress, *root, creaseIndex)) << folder.Path();
            IndexedMesh const mesh = ReadBinaryStl(FullStockFile(folder.Path()));
            ASSERT_FALSE(mesh.triangles.empty()) << InstructionSetName(set);
            std::string why;
            EXPECT_TRUE(EveryEdgeTwiceOpposite(mesh, &why)) << InstructionSetName(set) << ": " << why;
            volumes.push_back(MeshVolume(mesh));
            bands.push_back(SurfaceBand(field, mesh));
            EXPECT_GT(volumes.back(), 0.0) << InstructionSetName(set);
        }
        for (std::size_t k = 1; k < volumes.size(); ++k)
        {
            EXPECT_NEAR(volumes[k], volumes[0], 1e-4 * volumes[0]) << k;
            // Rounding of a float distance field of a few millimetres: well under a micrometre.
            EXPECT_LE(bands[k], bands[0] + 1e-4) << k << ": " << bands[0];
        }
    }

    ScratchFolder folder;
};
} // namespace

TEST_F(ClosedMeshTest, OneBead)
{
    EXPECT_EQ(CheckSweep(OneBead()), 1);
    CheckEngine(OneBead(), 2);
}

TEST_F(ClosedMeshTest, CrossingBeads)
{
    EXPECT_EQ(CheckSweep(CrossingBeads()), 3);
    CheckEngine(CrossingBeads());
}

TEST_F(ClosedMeshTest, TheBunnysLargeFormatToolpath)
{
    std::vector<nci_bin> const records = BunnyLargeFormatRecords();
    // Making the records reset the host: list the operation again.
    hostsdk::ResetHost();
    op = hostsdk::AddOperation();
    ASSERT_GT(records.size(), 100u);
    EXPECT_GT(CheckSweep(records), 20);
    CheckEngine(records);
}

TEST_F(ClosedMeshTest, ARangeOutsideTheModelsHeightsBuildsNothingWithAWarning)
{
    HostProgramAt const host(GLORIN_HOST_PROGRAM);
    ModelBuild build;
    build.LoadEngine(InstructionSetSSE2);
    build.zRangeOn = true;
    build.zLow = 50;
    build.zHigh = 60;
    SilentModelBuildProgress progress;
    EXPECT_EQ(build.ReadOperations(progress, 4, true, Operations(OneBead())), nullptr);
    std::vector<hostsdk::HostCall> const warnings = hostsdk::HostCalls(L"post_warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, GlorinResourceText(GlorinText::RangeOutsideModel));

    // No toolpath information at all: nothing, and only the reading's own warning.
    hostsdk::ClearHostCalls();
    ModelBuild bare;
    bare.LoadEngine(InstructionSetSSE2);
    EXPECT_EQ(bare.ReadOperations(progress, 4, true, Operations({NciComment(L"G315")})), nullptr);
    EXPECT_TRUE(hostsdk::HostCalls(L"post_warning").empty());

    // A session file whose range reads as NaN (the reading takes "nan" as a number) kept every height out
    // without a word: the build says why.
    for (char const* range : {"nan\r\n1.0", "-1.0\r\nnan"})
    {
        std::filesystem::create_directories(ModelBuild::SessionFile().parent_path());
        std::ofstream(ModelBuild::SessionFile(), std::ios::binary)
            << "7\r\n1\r\n0\r\n1\r\n0\r\nname\r\n0\r\n0\r\n1\r\n" << range << "\r\n";
        hostsdk::ClearHostCalls();
        ModelBuild session;
        session.LoadEngine(InstructionSetSSE2);
        session.LoadSession();
        ASSERT_TRUE(session.zRangeOn) << range;
        EXPECT_EQ(session.ReadOperations(progress, 4, true, Operations(OneBead())), nullptr) << range;
        std::vector<hostsdk::HostCall> const said = hostsdk::HostCalls(L"post_warning");
        ASSERT_EQ(said.size(), 1u) << range;
        EXPECT_EQ(said[0].text, GlorinResourceText(GlorinText::RangeNotANumber)) << range;
        std::filesystem::remove(ModelBuild::SessionFile());
    }

    // A range that holds the bead builds it; the counter sized the engine's storage for it.
    ModelBuild ranged;
    ranged.LoadEngine(InstructionSetSSE2);
    ranged.zRangeOn = true;
    ranged.zLow = -1;
    ranged.zHigh = 1;
    std::unique_ptr<ITivuUnknown> root = ranged.ReadOperations(progress, 4, true, Operations(OneBead()));
    ASSERT_NE(root, nullptr);
    ASSERT_NE(lookupInterface<IGrelmStorageFinalizable>(*root), nullptr);
    EXPECT_FALSE(lookupInterface<IGrelmStorage>(*root)->isEmpty());
}
