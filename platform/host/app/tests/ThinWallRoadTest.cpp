// The thin-wall road on real parts: with thin walls on, the direct road's toolpath text stays the same byte
// for byte on rings that are thin walls at the large-format bead, a nut and a thin-walled symbol, with
// walls split into offset pairs and walked as zig-zags. The texts are stored in data/thin-wall-road/.
#include "platform/host/app/CamHost.h"
#include "platform/host/app/MeshImport.h"
#include "platform/host/app/PlanarSliceJob.h"
#include "platform/host/app/ToolpathOutput.h"
#include "platform/host/app/tests/CamHostTestSupport.h"
#include "platform/tests/ExpectedText.h"

#include "Baskel/BaskelGlobals.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/WideText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct ThinWallRun
{
    char const* model;
    double layerHeight;
    // Of the boundary and thin-wall passes, with the least pass as long; 0 keeps the document's.
    double bead;
    bool zigZag;
    // The stored text, in data/thin-wall-road/.
    char const* expected;
};

// The toolpath text of the direct road with the large-format document's settings (thin walls on, no fill)
// but for the run's.
std::string ThinWallRoadText(ThinWallRun const& run)
{
    QUORPlanarSliceEngineParams params(true);
    std::wstring error;
    EXPECT_TRUE(LoadPlanarSliceParams((camhosttest::DataFolder() / "large-format-metric.xml").wstring(),
                                      params, error))
        << winstub::WideToUtf8(error);
    params.SetLayerHeight(run.layerHeight);
    if (run.bead > 0.0)
    {
        for (ToolpathParams* pass : {static_cast<ToolpathParams*>(&params.GetBoundaryParams()),
                                     static_cast<ToolpathParams*>(&params.GetThinWallParams())})
        {
            pass->Bead().width = run.bead;
            pass->Bead().minWidth = run.bead;
            pass->SetMinimumPassLength(run.bead);
        }
    }
    params.GetThinWallParams().m_zigZagThinWall = run.zigZag;
    std::vector<STLFacet> facets;
    EXPECT_TRUE(ImportStlMesh((camhosttest::DataFolder() / run.model).wstring(), facets, error))
        << winstub::WideToUtf8(error);
    std::vector<Slice> const slices = SlicePart(std::move(facets), params);
    HostLayerList layers;
    bool made = false;
    {
        winstub::DebugOutputCapture quiet([](wchar_t const*) {}, false);
        made = RunLargeFormatEngine(params, slices, CamHostOperationId, layers, error);
    }
    EXPECT_TRUE(made) << winstub::WideToUtf8(error);
    return made ? ToolpathTextUtf8(layers, CamHostOperationId) : std::string();
}
} // namespace

TEST(ThinWallRoad, ToolpathTextsStayTheSame)
{
    g_endTivuToolpathProcessing.store(false);
    ThinWallRun const runs[] = {
        // The ring is one thin wall at the document's bead of 21: a graph of many short edges.
        {"torus.stl", 0.2, 0.0, false, "torus-layer-0.2.txt"},
        {"torus.stl", 0.5, 8.0, false, "torus-layer-0.5-bead-8.txt"},
        {"torus.stl", 0.4, 0.8, true, "torus-layer-0.4-bead-0.8-zig-zag.txt"},
        {"torus.stl", 0.2, 0.45, false, "torus-layer-0.2-bead-0.45.txt"},
        {"M3_hex_nut.stl", 0.2, 0.45, false, "nut-layer-0.2-bead-0.45.txt"},
        {"PLA_recycling_symbol.stl", 0.2, 0.8, false, "symbol-layer-0.2-bead-0.8.txt"},
        {"PLA_recycling_symbol.stl", 0.2, 0.8, true, "symbol-layer-0.2-bead-0.8-zig-zag.txt"},
    };
    for (ThinWallRun const& run : runs)
    {
        SCOPED_TRACE(std::string(run.model) + " layer " + std::to_string(run.layerHeight) + " bead " +
                     std::to_string(run.bead) + (run.zigZag ? " zig-zag" : ""));
        EXPECT_TRUE(expectedtext::MatchesStored(ThinWallRoadText(run),
                                                camhosttest::DataFolder() / "thin-wall-road" / run.expected));
    }
}
