// The whole road on one processor and on all of them: the same toolpath text byte for byte, the same
// progress texts in layer order, and a cancel that stops the parallel run as it stops the serial one.
#include "platform/host/app/CamHost.h"
#include "platform/host/app/MeshImport.h"
#include "platform/host/app/PlanarSliceJob.h"
#include "platform/host/app/ToolpathOutput.h"

#include "Baskel/BaskelGlobals.h"
#include "Tivu/Parallel.h"
#include "Tivu/tests/ProcessorLimit.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/WideText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
std::wstring Bunny()
{
    return std::filesystem::path(CAMHOST_MODELS "/bunny.stl").wstring();
}

struct Setting
{
    char const* name;
    double layerHeight;
    double bead;
    bool fill;
    double deltaAngle;
    bool reverseEveryOther;
    // The further passes and layers a setting asks for, if any.
    void (*more)(QUORPlanarSliceEngineParams&) = nullptr;
};

QUORPlanarSliceEngineParams ParamsFor(Setting const& s)
{
    QUORPlanarSliceEngineParams params(true);
    params.SetLayerHeight(s.layerHeight);
    for (ToolpathParams* pass : {static_cast<ToolpathParams*>(&params.GetBoundaryParams()),
                                 static_cast<ToolpathParams*>(&params.GetFillParams())})
    {
        pass->Bead().width = s.bead;
        pass->Bead().minWidth = std::min(pass->Bead().minWidth, s.bead);
        pass->SetMinimumPassLength(std::min(pass->MinimumPassLength(), s.bead));
    }
    params.GetFillParams().SetDoToolpath(s.fill);
    params.GetFillParams().SetDeltaAngle(s.deltaAngle);
    params.SetReverseToolpathOnEveryOtherLayer(s.reverseEveryOther);
    if (s.more)
        s.more(params);
    return params;
}

struct RoadRun
{
    bool made = false;
    std::wstring text;
    // The progress texts without their remaining-time figures.
    std::vector<std::wstring> progress;
};

// The engine run and the toolpath text on the given slices; `listen` sees every progress text as it comes.
RoadRun Generate(QUORPlanarSliceEngineParams params, std::vector<Slice> const& slices,
                 std::function<void(std::wstring const&)> const& listen = {})
{
    RoadRun run;
    HostLayerList layers;
    std::wstring error;
    {
        winstub::DebugOutputCapture capture(
            [&](wchar_t const* raw)
            {
                std::wstring text(raw);
                if (text.rfind(L"\n Calculating ", 0) != 0)
                    return;
                text = text.substr(0, text.find(L" - estimated"));
                if (run.progress.empty() || run.progress.back() != text)
                    run.progress.push_back(text);
                if (listen)
                    listen(text);
            });
        run.made = RunLargeFormatEngine(params, slices, CamHostOperationId, layers, error);
    }
    if (run.made)
    {
        run.text = ToolpathText(layers, CamHostOperationId);
        // The bytes the program writes are the same text.
        EXPECT_TRUE(winstub::WideToUtf8(run.text) == ToolpathTextUtf8(layers, CamHostOperationId));
    }
    return run;
}

std::vector<Slice> SliceBunny(Setting const& s)
{
    std::vector<STLFacet> facets;
    std::wstring error;
    EXPECT_TRUE(ImportStlMesh(Bunny(), facets, error)) << winstub::WideToUtf8(error);
    return SlicePart(facets, ParamsFor(s));
}

class ParallelRoad : public ::testing::Test
{
protected:
    void SetUp() override { g_endTivuToolpathProcessing.store(false); }
    void TearDown() override { g_endTivuToolpathProcessing.store(false); }
};

// The coarse settings leave layers without a toolpath (the thinnest sections of the ears), so layers run
// ahead on a fill angle that turns out wrong and are made again; the fine ones hold some hundred beads.
TEST_F(ParallelRoad, AllProcessorsGiveTheSerialToolpathTextAndProgress)
{
    Setting const settings[] = {
        {"boundary passes, defaults", 5.08, 21.0, false, 90.0, false},
        {"fill turning 90 degrees", 5.08, 21.0, true, 90.0, false},
        {"fill turning 37 degrees, reversed every other layer", 5.08, 14.0, true, 37.0, true},
        {"fine fill", 2.0, 8.0, true, 90.0, false},
        // Rafts and top layers copy layers; thin walls carry their path ends from layer to layer; spirals
        // carry their seams; voids fill what the passes leave.
        {"rafts, top layers and stock on top", 5.08, 14.0, true, 90.0, false,
         [](QUORPlanarSliceEngineParams& p)
         {
             p.SetDoRafts(true);
             p.SetNumUncompressedRaftLayers(2);
             p.SetNumCompressedRaftLayers(1);
             p.SetNumTopLayers(2);
         }},
        {"thin walls and voids", 5.08, 14.0, true, 90.0, false,
         [](QUORPlanarSliceEngineParams& p)
         {
             p.GetThinWallParams().SetDoToolpath(true);
             p.GetVoidParams().SetDoToolpath(true);
         }},
        // The spirals take the boundary set's pull-backs, which those of the layers made first read while
        // later layers are made.
        {"boundary and fill spirals pulled back", 5.08, 14.0, true, 90.0, false,
         [](QUORPlanarSliceEngineParams& p)
         {
             p.GetBoundarySpiralParams().SetDoToolpath(true);
             p.GetFillSpiralParams().SetDoToolpath(true);
             p.GetBoundaryParams().SetDoPullBacks(true);
             p.GetBoundaryParams().addPullBackCode = true;
         }},
    };
    for (Setting const& s : settings)
    {
        std::vector<Slice> const slices = SliceBunny(s);
        ASSERT_FALSE(slices.empty()) << s.name;
        RoadRun serial;
        {
            ProcessorLimit one(1);
            serial = Generate(ParamsFor(s), slices);
        }
        RoadRun const parallel = Generate(ParamsFor(s), slices);
        ASSERT_TRUE(serial.made) << s.name;
        ASSERT_TRUE(parallel.made) << s.name;
        EXPECT_FALSE(serial.text.empty()) << s.name;
        EXPECT_TRUE(serial.text == parallel.text) << s.name << ": the toolpath texts differ";
        EXPECT_EQ(serial.progress, parallel.progress) << s.name;

        // Both layer loops report every layer once, in order; the toolpath loop counts the layers that kept
        // a region.
        std::size_t geometry = 0;
        while (geometry < serial.progress.size() &&
               serial.progress[geometry].rfind(L"\n Calculating Geometry", 0) == 0)
            ++geometry;
        std::size_t const toolpath = serial.progress.size() - geometry;
        ASSERT_GT(toolpath, 0u) << s.name;
        for (std::size_t k = 0; k < serial.progress.size(); ++k)
        {
            bool const first = k < geometry;
            std::size_t const of = first ? geometry : toolpath;
            std::wstring const expected =
                std::wstring(first ? L"\n Calculating Geometry" : L"\n Calculating Toolpath") + L" for " +
                std::to_wstring(first ? k + 1 : k - geometry + 1) + L" of " + std::to_wstring(of);
            EXPECT_EQ(expected, serial.progress[k]) << s.name;
        }
    }
}

TEST_F(ParallelRoad, CancelStopsTheParallelRunWhereTheSerialRunStops)
{
    Setting const s{"fine fill", 2.0, 8.0, true, 90.0, false};
    std::vector<Slice> const slices = SliceBunny(s);
    std::wstring const stopAt = L"\n Calculating Toolpath for 3 of ";
    auto const cancelAtThird = [&](std::wstring const& text)
    {
        if (text.rfind(stopAt, 0) == 0)
            g_endTivuToolpathProcessing.store(true);
    };
    for (int processors : {1, static_cast<int>(tivu::ThreadCount())})
    {
        ProcessorLimit limit(processors);
        g_endTivuToolpathProcessing.store(false);
        RoadRun const run = Generate(ParamsFor(s), slices, cancelAtThird);
        EXPECT_FALSE(run.made) << processors << " processors";
        ASSERT_FALSE(run.progress.empty());
        EXPECT_EQ(0u, run.progress.back().rfind(stopAt, 0)) << processors << " processors";
    }
}
} // namespace
