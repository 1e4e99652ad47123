// The road through the large-format add-in, loaded as the host loads it: the 25 mm cube made a planar-slice
// operation on its sheet's OK and regenerated through its stored entry, checked against the direct road; an
// outline on a square chain and a surface outline of the cube made and regenerated the same way.
#include "platform/host/app/AddInRoad.h"
#include "platform/host/app/CamHost.h"
#include "platform/host/app/MeshImport.h"
#include "platform/host/app/PlanarSliceJob.h"
#include "platform/host/app/ToolpathSummary.h"
#include "platform/host/app/tests/AddInRoadSupport.h"
#include "platform/host/app/tests/CamHostTestSupport.h"
#include "platform/host/app/tests/CubeRoadSupport.h"

#include "Baskel/BaskelGlobals.h"
#include "Baskel/QUORCore/Params/QUOROutlineEngineParams.h"
#include "Baskel/QUORCore/Params/QUORSurfaceOutlineEngineParams.h"
#include "Baskel/Strategies/OutlineToolpathParams.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Nci.h"
#include "platform/host/sdk/Solids.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/WideText.h"

#include <cmath>
#include <map>
#include <sstream>
#include <utility>

namespace
{
using namespace camhosttest::cube;

// Contour moves (kinds 20 and 30: the passes' own moves, without approaches, leads and retracts) from the
// tip before them to their own, by layer height.
std::map<double, std::vector<Bead2D>> ContourMovesByHeight(int32_t operationId)
{
    std::map<double, std::vector<Bead2D>> layers;
    bool havePrevious = false;
    VectorEnt previous;
    for (nci_bin const& record : hostsdk::NciRun(operationId))
    {
        if (record.code != NciCode::FiveAxisMove)
            continue;
        VectorEnt const tip(record.u.move.tip.x, record.u.move.tip.y, record.u.move.tip.z);
        int const kind = record.u.move.kind;
        if (havePrevious && (kind == 20 || kind == 30))
            layers[std::round(tip.z * 1e4) / 1e4].emplace_back(previous, tip);
        previous = tip;
        havePrevious = true;
    }
    return layers;
}

// Distance in plan from a point to the outline of the axis-aligned square.
double OffSquare(VectorEnt const& p, double x0, double y0, double side)
{
    double const dx = std::min(std::abs(p.x - x0), std::abs(p.x - x0 - side));
    double const dy = std::min(std::abs(p.y - y0), std::abs(p.y - y0 - side));
    bool const insideX = p.x >= x0 && p.x <= x0 + side;
    bool const insideY = p.y >= y0 && p.y <= y0 + side;
    if (insideX && insideY)
        return std::min(dx, dy);
    if (insideX)
        return dy;
    if (insideY)
        return dx;
    return std::hypot(dx, dy);
}

class AddInRoad : public camhosttest::ScratchTest
{
protected:
    void SetUp() override
    {
        ScratchTest::SetUp();
        m_host = std::make_unique<camhosttest::LoadedAddIn>(L"" CAMHOST_ADDINS, L"DravinQUOR");
        ASSERT_TRUE(m_host->Loaded()) << winstub::WideToUtf8(m_host->Error());
    }
    void TearDown() override
    {
        m_host.reset();
        ScratchTest::TearDown();
    }

    int32_t ImportCube()
    {
        std::vector<STLFacet> facets;
        std::wstring error;
        // A regeneration ends with the cancel flag set, and the import stops on it (camhost clears it too).
        g_endTivuToolpathProcessing.store(false);
        EXPECT_TRUE(ImportStlMesh(camhosttest::BoxStl(), facets, error)) << winstub::WideToUtf8(error);
        return AddMeshOfFacets(facets, main_level);
    }

    // The create entry with the sheet's OK pressed on its defaults; the new operation's id, 0 for none.
    int32_t Create(std::string const& entry)
    {
        m_user.Press(1);
        int const before = camhosttest::HostOpList().GetSize();
        EXPECT_EQ(m_host->Run(entry), 0);
        EXPECT_FALSE(m_user.RanDry()) << entry;
        int const after = camhosttest::HostOpList().GetSize();
        return after == before + 1 ? camhosttest::HostOpList().GetAt(after - 1)->op_idn : 0;
    }

    void Regen(int32_t operationId)
    {
        int result = 0;
        std::wstring error;
        ASSERT_TRUE(RegenerateOperation(m_host->AddIn(), operationId, result, error)) << winstub::WideToUtf8(error);
        operation const* op = camhosttest::HostOpList().OpByID(operationId);
        ASSERT_NE(op, nullptr);
        EXPECT_FALSE(hostsdk::OpDirty(*op)) << "the regeneration gave up";
    }

    // Quiet engine progress: the texts are not kept.
    winstub::DebugOutputCapture m_quiet{[](wchar_t const*) {}, false};
    uistub::ScriptedUser m_user;
    std::unique_ptr<camhosttest::LoadedAddIn> m_host;
};

// Facets become a mesh of their corners exactly: an STL file's in single precision (half the memory), others
// in double precision; either way a box's eight vertices are held once each.
TEST_F(AddInRoad, FacetsBecomeAMeshOfTheirOwnCorners)
{
    std::vector<STLFacet> file;
    std::wstring error;
    ASSERT_TRUE(ImportStlMesh(camhosttest::BoxStl(), file, error)) << winstub::WideToUtf8(error);
    std::vector<STLFacet> moved;
    auto const shifted = [](Point3D const& p) { return Point3D(p.getX() + 0.1, p.getY(), p.getZ()); };
    for (STLFacet const& f : file)
        moved.emplace_back(f.getNormal(), shifted(f.getV1()), shifted(f.getV2()), shifted(f.getV3()), 0);
    for (auto const& [facets, bytesPerCorner] :
         {std::pair{&file, 3 * sizeof(float)}, std::pair{&moved, sizeof(P3D)}})
    {
        hostsdk::MeshCorners const* corners = hostsdk::EntityTriangles(AddMeshOfFacets(*facets, main_level));
        ASSERT_NE(corners, nullptr);
        // 36 places among 8 vertices, three bits each: two words.
        ASSERT_EQ(facets->size(), 12u);
        EXPECT_EQ(corners->Bytes(), 8 * bytesPerCorner + 2 * sizeof(uint64_t));
        hostsdk::Triangles expected;
        for (STLFacet const& f : *facets)
            for (int i = 0; i < 3; ++i)
                expected.push_back(P3D{f.getV(i).getX(), f.getV(i).getY(), f.getV(i).getZ()});
        EXPECT_TRUE(*corners == expected);
    }
}

TEST_F(AddInRoad, CubePlanarSliceHasTheDirectRoadsLayersCoverageBeadLengthAndMiscValues)
{
    // The direct road at the same settings.
    QUORPlanarSliceEngineParams direct(true);
    CubeSettings(direct);
    std::vector<STLFacet> facets;
    std::wstring error;
    ASSERT_TRUE(ImportStlMesh(camhosttest::BoxStl(), facets, error));
    std::vector<Slice> const slices = SlicePart(facets, direct);
    HostLayerList directLayers;
    ASSERT_TRUE(RunLargeFormatEngine(direct, slices, CamHostOperationId, directLayers, error))
        << winstub::WideToUtf8(error);
    ToolpathTotals const directTotals = SumToolpath(directLayers);

    ASSERT_NE(ImportCube(), 0);
    std::vector<int32_t> all;
    for (ent const& e : hostsdk::LiveEntities())
        all.push_back(e.id);
    hostsdk::Select(all);
    int32_t const id = Create("QUORPSliceCreate");
    ASSERT_NE(id, 0);
    ASSERT_TRUE(camhosttest::StoreOperationParams<QUORPlanarSliceEngineParams>(id, CubeSettings));
    Regen(id);

    std::size_t const layerCount = static_cast<std::size_t>(Height / LayerHeight);
    auto const layers = ContourMovesByHeight(id);
    ASSERT_EQ(layers.size(), layerCount);
    ASSERT_EQ(directLayers.size(), layerCount);
    std::size_t i = 0;
    for (auto const& [z, beads] : layers)
    {
        // On the floor of each layer, where the direct road lays it.
        EXPECT_NEAR(z, LayerHeight * static_cast<double>(i), 1e-6) << i;
        EXPECT_NEAR(z, directLayers[i]->zHeight, 1e-6) << i;
        EXPECT_LE(WorstCoverage(beads), 0.6 * Bead) << "layer " << i;
        ++i;
    }

    // Beads side by side with no overlap lay the cross-section's area once: length = area / bead width.
    ToolpathTotals const totals = SumNciRun(id);
    double const estimate = static_cast<double>(layerCount) * Side * Side / Bead;
    EXPECT_NEAR(totals.beadLength, estimate, 0.1 * estimate);
    EXPECT_NEAR(totals.beadLength, directTotals.beadLength, 1e-6 * estimate);
    EXPECT_EQ(totals.layers, directTotals.layers);
    EXPECT_EQ(totals.sections, directTotals.sections);

    // Left for the post processor: the process, first layer and count, the layer height (the top plane is no
    // fixed side plane) and the initial Z.
    operation const* op = camhosttest::HostOpList().OpByID(id);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->misc_ints[5], 3);
    EXPECT_EQ(op->misc_ints[3], directLayers.front()->layerNumber);
    EXPECT_EQ(op->misc_ints[4], static_cast<int32_t>(layerCount));
    EXPECT_DOUBLE_EQ(op->misc_reals[3], LayerHeight);
    EXPECT_DOUBLE_EQ(op->misc_reals[4], direct.InitialZHeight());

    std::string const report = camhosttest::ReadAll(OutputFolder() / "ToolpathReport.txt");
    EXPECT_NE(report.find("Number of layers: 10\n"), std::string::npos) << report.substr(0, 400);
}

TEST_F(AddInRoad, OutlineOnASquareChainAndSurfaceOutlineOfTheCubeFollowTheirOutlines)
{
    // Four lines around a square of side 20 at z 0, chained in order.
    constexpr double square = 20.0;
    P3D const corners[] = {P3D{0, 0, 0}, P3D{square, 0, 0}, P3D{square, square, 0}, P3D{0, square, 0}};
    std::vector<int32_t> chain;
    for (int k = 0; k < 4; ++k)
        chain.push_back(hostsdk::AddLine(corners[k], corners[(k + 1) % 4]));
    hostsdk::Chain({chain});
    int32_t const outline = Create("QUOROutlineCreate");
    ASSERT_NE(outline, 0);
    constexpr int outlineLayers = 4;
    ASSERT_TRUE(camhosttest::StoreOperationParams<QUOROutlineEngineParams>(outline, [](QUOROutlineEngineParams& p) {
        ASSERT_TRUE(p.SetLayerHeight(LayerHeight));
        p.SetNumberOfLayers(outlineLayers);
        p.GetOutlineParams().Bead().width = Bead;
    }));
    Regen(outline);
    auto const outlineMoves = ContourMovesByHeight(outline);
    ASSERT_EQ(outlineMoves.size(), static_cast<std::size_t>(outlineLayers));
    std::size_t i = 0;
    for (auto const& [z, beads] : outlineMoves)
    {
        // Stacked from the chain's lowest corner.
        EXPECT_NEAR(z, LayerHeight * static_cast<double>(i++), 1e-6);
        for (auto const& bead : beads)
            EXPECT_LE(OffSquare(bead.second, 0.0, 0.0, square), Bead / 2) << "layer at " << z;
    }
    double const outlineLength = SumNciRun(outline).beadLength;
    // Each layer one pass along the chain, short of a closed loop only by its seam.
    EXPECT_NEAR(outlineLength, outlineLayers * 4 * square, 0.05 * outlineLayers * 4 * square);

    ASSERT_NE(ImportCube(), 0);
    std::vector<int32_t> meshes;
    for (ent const& e : hostsdk::LiveEntities())
        if (e.kind == EntKind::Mesh)
            meshes.push_back(e.id);
    hostsdk::Select(meshes);
    int32_t const surface = Create("QUORSurfOutCreate");
    ASSERT_NE(surface, 0);
    ASSERT_TRUE(camhosttest::StoreOperationParams<QUORSurfaceOutlineEngineParams>(
        surface, [](QUORSurfaceOutlineEngineParams& p) {
            ASSERT_TRUE(p.SetLayerHeight(LayerHeight));
            p.GetOutlineParams().Bead().width = Bead;
        }));
    Regen(surface);
    auto const surfaceMoves = ContourMovesByHeight(surface);
    std::size_t const cubeLayers = static_cast<std::size_t>(Height / LayerHeight);
    ASSERT_EQ(surfaceMoves.size(), cubeLayers);
    for (auto const& [z, beads] : surfaceMoves)
        for (auto const& bead : beads)
            EXPECT_LE(OffSquare(bead.second, CornerX, CornerY, Side), Bead / 2) << "layer at " << z;
    // Each layer one pass along the cube's outline, short of a closed loop only by its seam.
    double const perimeter = 4 * Side;
    EXPECT_NEAR(SumNciRun(surface).beadLength, cubeLayers * perimeter, 0.05 * cubeLayers * perimeter);
    // The outline's toolpath is its own still.
    EXPECT_DOUBLE_EQ(SumNciRun(outline).beadLength, outlineLength);
}
class MainJob : public camhosttest::ScratchTest
{
};

// The main job's script as the repository holds it, its model and output paths moved into the scratch folder:
// the add-in's operation made on the sheet's defaults, regenerated with progress and summary, its NCI written.
TEST_F(MainJob, TheScriptRunsThroughTheAddInToTheNciTextReportAndSummary)
{
    std::istringstream script(camhosttest::ReadAll(CAMHOST_MAIN_JOB));
    std::string const nci = Path("Toolpath.nci.txt").string();
    std::vector<std::wstring> args{L"--addin-folder", L"" CAMHOST_ADDINS, L"--data-folder", WPath("data")};
    std::size_t lines = 0;
    for (std::string line; std::getline(script, line); ++lines)
    {
        for (auto const& [from, to] : {std::pair<std::string, std::string>{"data/models", CAMHOST_MODELS},
                                       std::pair<std::string, std::string>{"build/main-job/Orvex/Toolpath.nci.txt", nci}})
            if (std::size_t const at = line.find(from); at != std::string::npos)
                line.replace(at, from.size(), to);
        args.insert(args.end(), {L"-c", winstub::Utf8ToWide(line)});
    }
    ASSERT_GT(lines, 6u);
    std::ostringstream out, err;
    ASSERT_EQ(RunCamHost(args, out, err), CamHostExit::done) << err.str() << out.str();
    std::string const text = out.str();
    EXPECT_NE(text.find("run QUORPSliceCreate: 0"), std::string::npos) << text;
    EXPECT_NE(text.find("  Calculating Toolpath for 21 of 21"), std::string::npos) << text;
    EXPECT_NE(text.find("status: Writing nci instructions to operation."), std::string::npos) << text;
    // The bunny at the large-format defaults, as the direct road lays it.
    EXPECT_NE(text.find("regen 1: 0\n  Layers: 14, sections: 15\n  Bead length: 2033.9 mm, estimated time: "),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("message_box"), std::string::npos) << "no question: " << text;
    std::string const records = camhosttest::ReadAll(nci);
    EXPECT_NE(records.find(" 1006 1 QUOR "), std::string::npos);
    // Every move carries the writer's vectors: the upright secondary tool vector and no auxiliary vector.
    std::istringstream recordLines(records);
    std::size_t moves = 0;
    std::string other;
    for (std::string line; std::getline(recordLines, line);)
        if (line.find(" 11 1 tip ") != std::string::npos)
        {
            ++moves;
            if (other.empty() && !line.ends_with(" secondary 0 0 1 auxiliary 0 0 0"))
                other = line;
        }
    EXPECT_GT(moves, 100u);
    EXPECT_EQ(other, "");
    std::string const report = camhosttest::ReadAll(OutputFolder() / "ToolpathReport.txt");
    EXPECT_NE(report.find("Number of layers: 14\n"), std::string::npos) << report.substr(0, 400);
}
} // namespace
