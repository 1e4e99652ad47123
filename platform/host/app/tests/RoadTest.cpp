// The whole road on the 25 mm cube: import, slicing, the large-format engine, output.
#include "platform/host/app/CamHost.h"
#include "platform/host/app/MeshImport.h"
#include "platform/host/app/PlanarSliceJob.h"
#include "platform/host/app/tests/CamHostTestSupport.h"
#include "platform/host/app/tests/CubeRoadSupport.h"

#include "Baskel/Toolpath/TpLayer.h"
#include "Tivu/tests/ProcessorLimit.h"
#include "platform/host/app/ToolpathOutput.h"
#include "platform/win/WideText.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

extern char** environ;

namespace
{
using namespace camhosttest::cube;

class Road : public camhosttest::ScratchTest
{
protected:
    // False (the test skipped) while the engine is not part of the build.
    bool Generate(QUORPlanarSliceEngineParams& params)
    {
        std::vector<STLFacet> facets;
        std::wstring error;
        EXPECT_TRUE(ImportStlMesh(camhosttest::BoxStl(), facets, error));
        m_slices = SlicePart(facets, params);
        bool const made = RunLargeFormatEngine(params, m_slices, CamHostOperationId, m_layers, error);
        if (!made && error.find(L"not part of this build") != std::wstring::npos)
            return false;
        EXPECT_TRUE(made) << winstub::WideToUtf8(error);
        return made;
    }

    std::vector<Slice> m_slices;
    HostLayerList m_layers;
};

// The largest distance from a point of the square to the nearest deposited move.
double WorstLayerCoverage(TpLayer const& layer)
{
    std::vector<Bead2D> beads;
    for (auto const& section : layer.Sections())
        for (auto const& segment : section->Segments())
            for (auto const& move : segment->contourMoves)
                if (auto const* line = dynamic_cast<LineEnt const*>(&move->Geometry()))
                    beads.emplace_back(line->StartPt(), line->EndPt());
    return WorstCoverage(beads);
}

TEST_F(Road, CubeLayersSitAtTheirHeightsAreCoveredByBoundaryAndFillAndHoldTheExpectedBeadLength)
{
    QUORPlanarSliceEngineParams params(true);
    CubeSettings(params);
    if (!Generate(params))
        GTEST_SKIP() << "the large-format planar-slice engine is not built yet";
    std::size_t const layerCount = static_cast<std::size_t>(Height / LayerHeight);
    ASSERT_EQ(m_slices.size(), layerCount);
    ASSERT_EQ(m_layers.size(), layerCount);
    double beadLength = 0.0;
    for (std::size_t i = 0; i < m_layers.size(); ++i)
    {
        TpLayer const& layer = *m_layers[i];
        // Sliced at the middle of every layer; the layer itself lies half a layer lower, on its floor.
        EXPECT_NEAR(m_slices[i].m_z, LayerHeight * (static_cast<double>(i) + 0.5), 1e-6) << i;
        EXPECT_EQ(layer.layerNumber, static_cast<int32_t>(i + 1));
        EXPECT_NEAR(layer.zHeight, LayerHeight * static_cast<double>(i), 1e-6) << i;
        bool boundary = false, fill = false;
        for (auto const& section : layer.Sections())
            for (auto const& segment : section->Segments())
            {
                boundary = boundary || segment->passType == PassTypeFlag::boundaryPass;
                fill = fill || segment->passType == PassTypeFlag::fillPass;
                for (auto const& move : segment->contourMoves)
                {
                    EXPECT_NEAR(move->Geometry().StartPt().z, layer.zHeight, 1e-6) << i;
                    EXPECT_NEAR(move->Geometry().EndPt().z, layer.zHeight, 1e-6) << i;
                }
            }
        EXPECT_TRUE(boundary && fill) << "layer " << i;
        // Every point of the cross-section lies under a bead: within half a bead of a pass, with a little
        // room for the corners of the fill's rows.
        EXPECT_LE(WorstLayerCoverage(layer), 0.6 * Bead) << "layer " << i;
        double length = 0.0, time = 0.0;
        layer.LayerReport(length, time, true);
        beadLength += length;
    }
    // Beads side by side with no overlap lay the cross-section's area once: length = area / bead width.
    double const estimate = static_cast<double>(layerCount) * Side * Side / Bead;
    EXPECT_NEAR(beadLength, estimate, 0.1 * estimate);
}

TEST_F(Road, CommandLineRunWritesTheToolpathTextReportAndHeader)
{
    QUORPlanarSliceEngineParams params(true);
    CubeSettings(params);
    std::wstring const file = Write("cube.xml", camhosttest::ExportedParams(params));
    std::ostringstream out, err;
    int status = 0;
    {
        // On one processor the text is written in several pieces of four layers.
        ProcessorLimit one(1);
        status = RunCamHost({L"--params", file, L"--data-folder", WPath("data"), camhosttest::BoxStl()}, out, err);
    }
    if (err.str().find("not part of this build") != std::string::npos)
        GTEST_SKIP() << "the large-format planar-slice engine is not built yet";
    ASSERT_EQ(status, CamHostExit::done) << err.str();
    std::string const text = out.str();
    EXPECT_NE(text.find("Sliced into 10 layers of 2.5000 mm"), std::string::npos) << text;
    EXPECT_NE(text.find("Calculating Toolpath for 10 of 10"), std::string::npos) << text;
    EXPECT_NE(text.find("Layers: 10, sections: "), std::string::npos) << text;
    EXPECT_NE(text.find("Bead length: "), std::string::npos) << text;
    for (char const* name : {"Toolpath.txt", "ToolpathReport.txt", "APTNC.txt"})
        EXPECT_TRUE(std::filesystem::file_size(OutputFolder() / name) > 0) << name;
    std::string const report = camhosttest::ReadAll(OutputFolder() / "ToolpathReport.txt");
    EXPECT_NE(report.find("Number of layers: 10\n"), std::string::npos);
    EXPECT_NE(report.find("\nLayer 10: \tzHeight: "), std::string::npos);
    std::string const moves = camhosttest::ReadAll(OutputFolder() / "Toolpath.txt");
    EXPECT_NE(moves.find("MidContour_Bdry feed"), std::string::npos);
    EXPECT_NE(moves.find("MidContour_Fill feed"), std::string::npos);
    // The pieces join into the text of the whole toolpath, made with the program's settings: every bead
    // height the layer height.
    MatchBeadHeightsToLayer(params);
    ASSERT_TRUE(Generate(params));
    EXPECT_TRUE(moves == ToolpathTextUtf8(m_layers, CamHostOperationId));
}

// The program itself, interrupted once it reports its first layer: it stops with the cancel status, soon,
// and writes no toolpath.
TEST_F(Road, InterruptStopsTheProgramPromptlyWithoutOutput)
{
    QUORPlanarSliceEngineParams params(true);
    // Thin layers and beads: far more work than the interrupt leaves time for.
    ASSERT_TRUE(params.SetLayerHeight(0.25));
    SetBead(params, 0.5);
    std::string const file = Path("fine.xml").string();
    Write("fine.xml", camhosttest::ExportedParams(params));
    std::string const data = Path("data").string();
    std::string const model = winstub::WideToUtf8(camhosttest::BoxStl());
    std::string const out = Path("out.txt").string();
    std::string const err = Path("err.txt").string();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char const* argv[] = {CAMHOST_PROGRAM, "--params",    file.c_str(), "--data-folder",
                          data.c_str(),    model.c_str(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, CAMHOST_PROGRAM, &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    auto const start = std::chrono::steady_clock::now();
    auto waited = [&] { return std::chrono::steady_clock::now() - start; };
    bool started = false;
    while (!started && waited() < std::chrono::seconds(60))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        started = camhosttest::ReadAll(out).find("Calculating") != std::string::npos;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
        {
            if (camhosttest::ReadAll(err).find("not part of this build") != std::string::npos)
                GTEST_SKIP() << "the large-format planar-slice engine is not built yet";
            FAIL() << "ended before the interrupt: " << camhosttest::ReadAll(out)
                   << camhosttest::ReadAll(err);
        }
    }
    ASSERT_TRUE(started) << camhosttest::ReadAll(out);
    kill(pid, SIGINT);
    auto const interrupted = std::chrono::steady_clock::now();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) != pid)
    {
        if (std::chrono::steady_clock::now() - interrupted > std::chrono::seconds(60))
        {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "still running a minute after the interrupt";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), CamHostExit::cancelled);
    EXPECT_FALSE(std::filesystem::exists(OutputFolder() / "Toolpath.txt"));
}
} // namespace
