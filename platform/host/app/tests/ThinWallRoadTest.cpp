// The thin-wall road on real parts: with thin walls on, the direct road's toolpath text stays the same byte
// for byte on rings that are thin walls at the large-format bead, a nut and a thin-walled symbol, with
// walls split into offset pairs and walked as zig-zags.
#include "platform/host/app/CamHost.h"
#include "platform/host/app/MeshImport.h"
#include "platform/host/app/PlanarSliceJob.h"
#include "platform/host/app/ToolpathOutput.h"
#include "platform/host/app/tests/CamHostTestSupport.h"

#include "Baskel/BaskelGlobals.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/WideText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
uint64_t ThinWallTextHash(std::string const& text)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

struct ThinWallRun
{
    char const* model;
    double layerHeight;
    // Of the boundary and thin-wall passes, with the least pass as long; 0 keeps the document's.
    double bead;
    bool zigZag;
    std::size_t bytes;
    uint64_t hash;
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
        {"torus.stl", 0.2, 0.0, false, 15998, 0xd96e1696c45e0fa8ull},
        {"torus.stl", 0.5, 8.0, false, 89404, 0x41e49dc50f4ecdccull},
        {"torus.stl", 0.4, 0.8, true, 164112, 0x081988d9932a9333ull},
        {"torus.stl", 0.2, 0.45, false, 313801, 0xe84692a04069ba4eull},
        {"M3_hex_nut.stl", 0.2, 0.45, false, 17846, 0x90554ad122d6b458ull},
        {"PLA_recycling_symbol.stl", 0.2, 0.8, false, 64863, 0xcf30cce50e47f5fcull},
        {"PLA_recycling_symbol.stl", 0.2, 0.8, true, 63148, 0x7a9b8d05a6add66dull},
    };
    for (ThinWallRun const& run : runs)
    {
        SCOPED_TRACE(std::string(run.model) + " layer " + std::to_string(run.layerHeight) + " bead " +
                     std::to_string(run.bead) + (run.zigZag ? " zig-zag" : ""));
        std::string const text = ThinWallRoadText(run);
        char hash[32];
        std::snprintf(hash, sizeof hash, "0x%016llx",
                      static_cast<unsigned long long>(ThinWallTextHash(text)));
        EXPECT_EQ(text.size(), run.bytes) << hash;
        EXPECT_EQ(ThinWallTextHash(text), run.hash) << hash;
    }
}
