// The road with the layers handed over as the engine finishes them: the same layers as the engine's steps
// over the whole list, the same bytes as the whole-list writers, each layer gone once its text is written,
// and a cancel midway that leaves the earlier output as it was.
#include "platform/host/app/MeshImport.h"
#include "platform/host/app/PlanarSliceJob.h"
#include "platform/host/app/ToolpathOutput.h"
#include "platform/host/app/ToolpathOutputStream.h"
#include "platform/host/app/tests/CamHostTestSupport.h"

#include "Baskel/tests/WholeListSteps.h"

#include "Baskel/BaskelGlobals.h"
#include "Baskel/Engines/TpLayerConsumer.h"
#include "Baskel/QUORCore/Engines/QUORNCMarkers.h"
#include "Baskel/QUORCore/Engines/QUORPlanarSliceEngine.h"
#include "Baskel/QUORCore/Engines/QUORReductionInfo.h"
#include "Baskel/QUORCore/Engines/QUORSeamGeometry.h"
#include "Baskel/QUORCore/Features/LeadOutWipeable.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "Dravin/DravinGeneric/operation/ToolpathReport.h"
#include "Tivu/Parallel.h"
#include "Tivu/tests/ProcessorLimit.h"
#include "platform/host/app/CamHost.h"
#include "platform/tests/PeakMemoryTestSupport.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/WideText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace streamroad
{
std::wstring Bunny()
{
    return std::filesystem::path(CAMHOST_MODELS "/bunny.stl").wstring();
}

enum class Plane
{
    level,
    // Sliced along world Y: the lead-out turns act only where the layers are not level.
    upright,
    // The planes the markers give vertical positions on: the layers' own, and those frozen past the least X.
    side,
    tilted,
};

QUORPlanarSliceEngineParams Settings(double layer, double bead, bool rafts = false,
                                     Plane plane = Plane::level)
{
    QUORPlanarSliceEngineParams params(true);
    params.SetLayerHeight(layer);
    double const c = std::cos(TivuNum::Pi / 4), s = std::sin(TivuNum::Pi / 4);
    if (plane == Plane::upright)
        params.SetBuildPlane(VectorEnt::Matrix3{1, 0, 0, 0, 0, -1, 0, 1, 0});
    else if (plane == Plane::side)
        params.SetBuildPlane(VectorEnt::Matrix3{0, -1, 0, 0, 0, 1, -1, 0, 0});
    else if (plane == Plane::tilted)
        params.SetBuildPlane(VectorEnt::Matrix3{0, -1, 0, c, 0, s, -c, 0, s});
    for (ToolpathParams* pass : {static_cast<ToolpathParams*>(&params.GetBoundaryParams()),
                                 static_cast<ToolpathParams*>(&params.GetFillParams())})
    {
        pass->Bead().width = bead;
        pass->Bead().minWidth = std::min(pass->Bead().minWidth, bead);
        pass->SetMinimumPassLength(std::min(pass->MinimumPassLength(), bead));
    }
    params.GetFillParams().SetDoToolpath(true);
    // Short leads, as the program's settings of the benchmark have them.
    params.GetBoundaryParams().SetLeadInLength(0.01);
    params.GetBoundaryParams().SetLeadOutLength(0.01);
    params.GetFillParams().SetLeadInLength(0.01);
    params.GetFillParams().SetLeadOutLength(0.01);
    if (rafts)
    {
        params.SetDoRafts(true);
        params.SetNumUncompressedRaftLayers(2);
        params.SetNumTopLayers(2);
    }
    return params;
}

std::vector<Slice> SliceBunny(QUORPlanarSliceEngineParams const& params)
{
    std::vector<STLFacet> facets;
    std::wstring error;
    EXPECT_TRUE(ImportStlMesh(Bunny(), facets, error)) << winstub::WideToUtf8(error);
    return SlicePart(facets, params);
}

// The large-format engine as the program makes it, with a change to the layers (where given) right after the
// planar-slice steps, and those steps and the large-format ones also over the whole list, one after another,
// as the engine ran them before it handed its layers over one at a time.
class ChangedEngine : public enginetest::WholeListSteps<QUORPlanarSliceEngine>
{
public:
    ChangedEngine(QUORPlanarSliceEngineParams& params, std::vector<Slice> const& slices,
                  std::function<void(TpLayer&)> change)
        : enginetest::WholeListSteps<QUORPlanarSliceEngine>(
              params, slices, {}, {}, Seams(params, slices), ProfileList(), Volumes(params, slices),
              std::make_shared<std::vector<Slice>>(), CamHostOperationId),
          m_change(std::move(change))
    {
    }

    LayerList WholeList()
    {
        PlanarSliceSteps();
        if (m_change)
            for (auto const& layer : m_tpLayers)
                m_change(*layer);
        DropEmptyLayers(m_tpLayers);
        QUORReductionInfo().ShowReductionInfo(m_tpLayers);
        SetLeadOutSpeed(m_tpLayers);
        SetZDescentSpeed(m_tpLayers);
        WipeLeadOuts(m_tpLayers);
        AdjustLeadOutsBelowMinZ(0.5 * m_quorParams.GetcFillParams().BeadWidth());
        ToggleExtruder(m_tpLayers);
        ToggleMaterial(m_tpLayers);
        QUORNCMarkers::AddNCMarkers(m_tpLayers, m_quorParams);
        return m_tpLayers;
    }

protected:
    void AddStreamSteps(std::vector<StreamStep>& steps, std::size_t count) override
    {
        if (m_change)
            steps.push_back({false, [this](std::size_t, StreamLayer& slot) { m_change(*slot.layer); }});
        QUORPlanarSliceEngine::AddStreamSteps(steps, count);
    }

private:
    // A part alone, as RunLargeFormatEngine sets it up.
    static QUORSeamGeometry Seams(QUORPlanarSliceEngineParams& p, std::vector<Slice> const& slices)
    {
        int const rafts = p.GetDoRafts() ? p.GetNumUncompressedRaftLayers() : 0;
        return QUORSeamGeometry({}, p.ChordTol(), rafts, p.GetNumTopLayers(), p.LayerHeight(),
                                slices.front().m_z, slices.back().m_z);
    }
    static PullBackSuppressVolumes Volumes(QUORPlanarSliceEngineParams& p, std::vector<Slice> const& slices)
    {
        int const rafts =
            p.GetDoRafts() ? p.GetNumUncompressedRaftLayers() + p.GetNumCompressedRaftLayers() : 0;
        return PullBackSuppressVolumes({}, p.ChordTol(), rafts, p.GetNumTopLayers(), p.LayerHeight(),
                                       slices.front().m_z, slices.back().m_z);
    }

    std::function<void(TpLayer&)> m_change;
};

// The toolpath text, with every move's travel speed after it (the text does not show the speeds).
std::string TextAndSpeeds(HostLayerList const& layers)
{
    std::string text = ToolpathTextUtf8(layers, CamHostOperationId);
    for (auto const& layer : layers)
        for (auto const& section : layer->Sections())
            for (auto const& segment : section->Segments())
                for (auto const* moves :
                     {&segment->approachMoves, &segment->leadIns, &segment->contourMoves, &segment->leadOuts})
                    for (auto const& move : *moves)
                        text += std::to_string(move->controllerParams ? move->controllerParams->TravelSpeed()
                                                                      : -1.0) +
                                "\n";
    return text;
}

// A point moved along the layer's normal to the given height in the build plane.
VectorEnt AtHeight(TpLayer const& layer, VectorEnt const& p, double height)
{
    VectorEnt inPlane = p.MapFromView(layer.buildPlane, layer.origin);
    inPlane.z = height;
    return inPlane.MapToView(layer.buildPlane, layer.origin);
}

// The lead-outs of a few layers dive far below the part, below the floor of the lead-out turns (marked as
// turned already, so that the wiping leaves them as they are).
void DiveInLayers(TpLayer& layer, int32_t first, int32_t last)
{
    if (layer.layerNumber < first || layer.layerNumber > last)
        return;
    for (auto const& section : layer.Sections())
        for (auto const& segment : section->Segments())
        {
            for (auto const& move : segment->leadOuts)
                move->Geometry().SetEndPt(AtHeight(layer, move->Geometry().EndPt(), -100.0));
            segment->typesOfLeadOut |= LeadOutWipeable::DirectionAdjusted;
        }
}

// One contour point of a layer lower still: the floor of the whole toolpath goes down with it.
void SinkContourInLayer(TpLayer& layer, int32_t number)
{
    if (layer.layerNumber != number || layer.Sections().empty() ||
        layer.Sections().front()->Segments().empty() ||
        layer.Sections().front()->Segments().front()->contourMoves.empty())
        return;
    auto const& move = layer.Sections().front()->Segments().front()->contourMoves.front();
    move->Geometry().SetEndPt(AtHeight(layer, move->Geometry().EndPt(), -500.0));
}

class StreamRoad : public camhosttest::ScratchTest
{
protected:
    void SetUp() override
    {
        ScratchTest::SetUp();
        g_endTivuToolpathProcessing.store(false);
    }
    void TearDown() override
    {
        g_endTivuToolpathProcessing.store(false);
        ScratchTest::TearDown();
    }
};

// The steps that carry state from layer to layer (approaches, numbers, the first layer's comments, dropped
// empty layers, the lead-out floor, the markers' counts and limits) give what they gave over the whole list.
// Lead-outs that dive below the floor hold their layer back until the floor of the whole toolpath is known:
// with a later layer lower still, the floor so far would have turned them.
TEST_F(StreamRoad, LayersHandedOverOneAtATimeAreThoseOfTheWholeListSteps)
{
    struct Case
    {
        char const* name;
        double layer;
        double bead;
        bool rafts;
        Plane plane;
        std::function<void(TpLayer&)> change;
    } const cases[] = {
        {"coarse, layers without a toolpath", 5.08, 21.0, false, Plane::level, {}},
        {"rafts and top layers", 5.08, 14.0, true, Plane::level, {}},
        {"fine fill", 2.0, 4.0, false, Plane::level, {}},
        {"upright layers", 5.08, 14.0, false, Plane::upright, {}},
        {"side layers, each its own vertical position", 5.08, 14.0, false, Plane::side, {}},
        {"tilted layers, vertical positions frozen past the least X", 5.08, 14.0, false, Plane::tilted, {}},
        {"lead-outs diving from the third layer on", 5.08, 14.0, false, Plane::upright,
         [](TpLayer& l) { DiveInLayers(l, 3, 6); }},
        {"diving from the third layer on, the ninth far lower", 5.08, 14.0, false, Plane::upright,
         [](TpLayer& l)
         {
             DiveInLayers(l, 3, 6);
             SinkContourInLayer(l, 9);
         }},
    };
    for (Case const& c : cases)
    {
        for (int processors : {1, static_cast<int>(tivu::ThreadCount())})
        {
            ProcessorLimit limit(processors);
            QUORPlanarSliceEngineParams wholeSettings = Settings(c.layer, c.bead, c.rafts, c.plane);
            QUORPlanarSliceEngineParams streamSettings = Settings(c.layer, c.bead, c.rafts, c.plane);
            std::vector<Slice> const slices = SliceBunny(wholeSettings);
            ASSERT_FALSE(slices.empty());
            ChangedEngine whole(wholeSettings, slices, c.change);
            ChangedEngine streamed(streamSettings, slices, c.change);
            ASSERT_TRUE(whole.MakeToolpathGeometry());
            ASSERT_TRUE(streamed.MakeToolpathGeometry());
            std::string const expected = TextAndSpeeds(whole.WholeList());
            bool const positions = c.plane == Plane::side || c.plane == Plane::tilted;
            EXPECT_EQ(positions, expected.find("(VLP X ") != std::string::npos) << c.name;
            EXPECT_TRUE(expected == TextAndSpeeds(streamed.GenerateToolpathInstructions()))
                << c.name << " on " << processors << " processors";
        }
    }
}

// The engine's progress texts ("Calculating <step> for k of n") in order, one a step: the remaining time a
// step's text may come again with follows the clock, and is left out. Its other debugger texts (the
// strategies' notes) come as the layers are made and written, which the one run interleaves.
class ProgressTexts
{
public:
    ProgressTexts()
        : m_capture(
              [this](wchar_t const* raw)
              {
                  std::wstring text(raw);
                  if (text.find(L"Calculating ") == std::wstring::npos)
                      return;
                  if (std::size_t const at = text.find(L" - estimated time remaining");
                      at != std::wstring::npos)
                      text.resize(at);
                  if (m_texts.empty() || m_texts.back() != text)
                      m_texts.push_back(std::move(text));
              },
              false)
    {
    }
    std::vector<std::wstring> const& Texts() const { return m_texts; }

private:
    std::vector<std::wstring> m_texts;
    winstub::DebugOutputCapture m_capture;
};

// Each layer made and written in one run gives what the two stages gave in turn, every layer made first:
// the same layers, the same progress texts in the same order, `made` told once when the last layer's
// geometry is made; where the seams' placement needs every layer at once the run is the two stages.
TEST_F(StreamRoad, LayersMadeAndWrittenInOneRunAreThoseOfTheTwoStages)
{
    struct Case
    {
        char const* name;
        bool rafts;
        std::function<void(QUORPlanarSliceEngineParams&)> change;
    } const cases[] = {
        {"fine fill", false, {}},
        {"rafts, compressed rafts and top layers", true,
         [](QUORPlanarSliceEngineParams& p)
         {
             p.SetNumCompressedRaftLayers(1);
             p.SetCompressionRatio(0.5);
         }},
        {"each layer in reverse order: the layers made in turn", false,
         [](QUORPlanarSliceEngineParams& p)
         {
             p.SetReverseOrderEachLayer(true);
             p.SetReverseToolpathOnEveryOtherLayer(true);
         }},
        {"corner starts moved off, seams offset", false,
         [](QUORPlanarSliceEngineParams& p)
         {
             p.GetBoundaryParams().setAvoidCornerStarts(true);
             p.SeamAvoidableParams::SetSeamAvoidanceOffset(1.5);
         }},
        {"seams guided, no thin walls", false,
         [](QUORPlanarSliceEngineParams& p)
         {
             p.QUORSeamGuidableParams::SetSeamAvoidanceOffset(0.7);
             p.GetThinWallParams().SetDoToolpath(false);
         }},
        {"seams guided beside thin walls: the two stages", false,
         [](QUORPlanarSliceEngineParams& p) { p.QUORSeamGuidableParams::SetSeamAvoidanceOffset(0.7); }},
    };
    for (Case const& c : cases)
    {
        for (int processors : {1, static_cast<int>(tivu::ThreadCount())})
        {
            SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(processors) + " processors");
            ProcessorLimit limit(processors);
            auto const run = [&](bool together, std::vector<std::wstring>& texts, int& told)
            {
                QUORPlanarSliceEngineParams settings = Settings(2.0, 4.0, c.rafts);
                if (c.change)
                    c.change(settings);
                std::vector<Slice> const slices = SliceBunny(settings);
                ChangedEngine engine(settings, slices, {});
                HostLayerList layers;
                TpLayerCollector collector(layers);
                told = 0;
                auto const made = [&](bool geometry)
                {
                    ++told;
                    EXPECT_TRUE(geometry);
                    return geometry;
                };
                ProgressTexts progress;
                EXPECT_TRUE(together ? engine.MakeAndStreamToolpath(collector, made)
                                     : engine.ToolpathEngine::MakeAndStreamToolpath(collector, made));
                texts = progress.Texts();
                return TextAndSpeeds(layers);
            };
            std::vector<std::wstring> twoStagesTexts, oneRunTexts;
            int twoStagesTold = 0, oneRunTold = 0;
            std::string const twoStages = run(false, twoStagesTexts, twoStagesTold);
            std::string const oneRun = run(true, oneRunTexts, oneRunTold);
            EXPECT_GT(twoStages.size(), 1000u);
            EXPECT_TRUE(oneRun == twoStages);
            EXPECT_EQ(oneRunTexts, twoStagesTexts);
            EXPECT_EQ(oneRunTold, 1);
        }
    }
}

// `made` answering false ends the run at the last layer's geometry: no layer is handed over after it, and
// the run answers false. A run stopped by the flag before any layer tells `made` false. On one processor,
// where no layer is on its way to the consumer while `made` is asked.
TEST_F(StreamRoad, AMadeThatAnswersFalseOrAStopEndsTheRun)
{
    ProcessorLimit limit(1);
    QUORPlanarSliceEngineParams settings = Settings(2.0, 4.0);
    std::vector<Slice> const slices = SliceBunny(settings);
    {
        ChangedEngine engine(settings, slices, {});
        HostLayerList layers;
        TpLayerCollector collector(layers);
        std::size_t handedBefore = 0;
        int told = 0;
        EXPECT_FALSE(engine.MakeAndStreamToolpath(collector,
                                                  [&](bool geometry)
                                                  {
                                                      ++told;
                                                      handedBefore = layers.size();
                                                      return !geometry;
                                                  }));
        EXPECT_EQ(told, 1);
        EXPECT_EQ(layers.size(), handedBefore);
        EXPECT_LT(layers.size(), slices.size());
    }
    {
        QUORPlanarSliceEngineParams again = Settings(2.0, 4.0);
        ChangedEngine engine(again, slices, {});
        HostLayerList layers;
        TpLayerCollector collector(layers);
        std::vector<bool> told;
        g_endTivuToolpathProcessing.store(true);
        EXPECT_FALSE(engine.MakeAndStreamToolpath(collector,
                                                  [&](bool geometry)
                                                  {
                                                      told.push_back(geometry);
                                                      return geometry;
                                                  }));
        g_endTivuToolpathProcessing.store(false);
        EXPECT_EQ(told, std::vector<bool>{false});
        EXPECT_TRUE(layers.empty());
    }
}

// Looks at every layer the engine hands over before and after the program's writer has it.
class Watching : public TpLayerConsumer
{
public:
    explicit Watching(TpLayerConsumer& to) : m_to(to) {}
    void Prepare(std::size_t index, std::shared_ptr<TpLayer>& layer) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_layers[index] = layer;
        }
        m_to.Prepare(index, layer);
    }
    void Take(std::size_t index, std::shared_ptr<TpLayer> layer) override
    {
        m_to.Take(index, std::move(layer));
        std::lock_guard<std::mutex> lock(m_mutex);
        // This layer and every one before it are gone the moment their text is written.
        for (auto const& [at, seen] : m_layers)
            if (at <= index && !seen.expired())
                ++m_kept;
        ++m_taken;
        if (onTake)
            onTake(m_taken);
    }
    bool Failed() const override { return m_to.Failed(); }

    std::function<void(std::size_t)> onTake;
    std::size_t Kept() const { return m_kept; }
    std::size_t Taken() const { return m_taken; }

private:
    TpLayerConsumer& m_to;
    std::mutex m_mutex;
    std::map<std::size_t, std::weak_ptr<TpLayer>> m_layers;
    std::size_t m_kept = 0;
    std::size_t m_taken = 0;
};

// The output set as the program writes it holds the whole-list writers' bytes, on one processor and on all;
// no layer outlives the writing of its text.
TEST_F(StreamRoad, TheWrittenSetIsTheWholeListWritersAndEachLayerGoesOnceWritten)
{
    for (int processors : {1, static_cast<int>(tivu::ThreadCount())})
    {
        ProcessorLimit limit(processors);
        QUORPlanarSliceEngineParams settings = Settings(2.0, 4.0);
        std::vector<Slice> const slices = SliceBunny(settings);
        std::filesystem::path const folder = Path("out-" + std::to_string(processors));
        std::filesystem::create_directories(folder);
        ToolpathOutputStream output(folder, CamHostOperationId, true);
        std::wstring error;
        ASSERT_TRUE(output.Open(error)) << winstub::WideToUtf8(error);
        Watching watching(output);
        ASSERT_TRUE(RunLargeFormatEngine(settings, slices, CamHostOperationId, watching, error))
            << winstub::WideToUtf8(error);
        EXPECT_EQ(watching.Kept(), 0u) << processors << " processors";
        EXPECT_GT(watching.Taken(), 10u);
        ASSERT_TRUE(output.Finish("Tue Dec 15 12:00:00 2026", g_endTivuToolpathProcessing, error))
            << winstub::WideToUtf8(error);

        QUORPlanarSliceEngineParams again = Settings(2.0, 4.0);
        HostLayerList layers;
        ASSERT_TRUE(RunLargeFormatEngine(again, slices, CamHostOperationId, layers, error));
        EXPECT_EQ(layers.size(), watching.Taken());
        EXPECT_TRUE(camhosttest::ReadAll(folder / "Toolpath.txt") ==
                    ToolpathTextUtf8(layers, CamHostOperationId))
            << processors << " processors";
        EXPECT_TRUE(camhosttest::ReadAll(folder / "ToolpathReport.txt") ==
                    ToolpathReportUtf8(layers, true, "Tue Dec 15 12:00:00 2026"))
            << processors << " processors";
        ToolpathTotals const whole = SumToolpath(layers);
        EXPECT_EQ(output.Totals().layers, whole.layers);
        EXPECT_EQ(output.Totals().segments, whole.segments);
        EXPECT_EQ(output.Totals().beadLength, whole.beadLength);
        EXPECT_EQ(output.Totals().seconds, whole.seconds);
        // The set is the three files alone: the scratch files had no names.
        std::vector<std::string> names;
        for (auto const& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"APTNC.txt", "Toolpath.txt", "ToolpathReport.txt"}));
    }
}

// Ctrl-C in the middle of the layers stops the engine there; the earlier set stays as it was, with nothing
// beside it.
TEST_F(StreamRoad, ACancelMidwayLeavesTheEarlierSetAlone)
{
    std::filesystem::path const folder = Path("out");
    std::filesystem::create_directories(folder);
    for (char const* name : {"Toolpath.txt", "ToolpathReport.txt", "APTNC.txt"})
        std::ofstream(folder / name) << "earlier " << name;
    QUORPlanarSliceEngineParams settings = Settings(2.0, 4.0);
    std::vector<Slice> const slices = SliceBunny(settings);
    std::size_t taken = 0;
    {
        ToolpathOutputStream output(folder, CamHostOperationId, true);
        std::wstring error;
        ASSERT_TRUE(output.Open(error));
        Watching watching(output);
        watching.onTake = [](std::size_t count)
        {
            if (count == 5)
                g_endTivuToolpathProcessing.store(true);
        };
        EXPECT_FALSE(RunLargeFormatEngine(settings, slices, CamHostOperationId, watching, error));
        EXPECT_TRUE(error.empty()) << winstub::WideToUtf8(error);
        taken = watching.Taken();
        EXPECT_FALSE(output.Finish("now", g_endTivuToolpathProcessing, error));
        EXPECT_TRUE(error.empty());
    }
    EXPECT_EQ(taken, 5u) << "no layer is handed over once the flag is seen";
    std::vector<std::string> names;
    for (auto const& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"APTNC.txt", "Toolpath.txt", "ToolpathReport.txt"}));
    for (char const* name : {"Toolpath.txt", "ToolpathReport.txt", "APTNC.txt"})
        EXPECT_EQ(camhosttest::ReadAll(folder / name), std::string("earlier ") + name);
}
// Takes the layers and lets them go, with the most the heap held above `base` while it took them.
class HeapWatching : public TpLayerConsumer
{
public:
    explicit HeapWatching(std::size_t base) : m_base(base) {}
    void Prepare(std::size_t, std::shared_ptr<TpLayer>&) override {}
    void Take(std::size_t, std::shared_ptr<TpLayer> layer) override
    {
        std::size_t const live = peaktest::LiveHeapBytes();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_most = std::max(m_most, live > m_base ? live - m_base : 0);
        ++m_taken;
        layer.reset();
    }
    std::size_t Most() const { return m_most; }
    std::size_t Taken() const { return m_taken; }

private:
    std::size_t const m_base;
    std::mutex m_mutex;
    std::size_t m_most = 0;
    std::size_t m_taken = 0;
};

// The box of the road tests stretched to the height given, its layers all alike.
std::vector<Slice> SliceTallBox(QUORPlanarSliceEngineParams const& params, double height)
{
    std::vector<STLFacet> facets;
    std::wstring error;
    EXPECT_TRUE(ImportStlMesh(camhosttest::BoxStl(), facets, error)) << winstub::WideToUtf8(error);
    double const stretch = height / 25.0;
    for (STLFacet& f : facets)
        for (Point3D* p : {&f.getV1(), &f.getV2(), &f.getV3()})
            *p = Point3D(p->getX(), p->getY(), p->getZ() * stretch);
    return SlicePart(facets, params);
}

// The most the heap holds while the layers are handed over, for the box of 60 and of 240 layers. Made and
// written in one run, a layer goes once written and the run holds the layers under way alone: four times the
// layers add little more than their regions and a few records each. Made whole first, as the two stages in
// turn make them, every layer's geometry and toolpath is held until the stream begins, and the measure sees
// it grow with the layers.
TEST_F(StreamRoad, AtMostTheLayersUnderWayAreHeldNotEveryLayer)
{
    auto const most = [](double height, bool together)
    {
        QUORPlanarSliceEngineParams settings = Settings(0.5, 2.5);
        std::vector<Slice> const slices = SliceTallBox(settings, height);
        ChangedEngine engine(settings, slices, {});
        HeapWatching watching(peaktest::LiveHeapBytes());
        auto const made = [](bool geometry) { return geometry; };
        bool const ran = together ? engine.MakeAndStreamToolpath(watching, made)
                                  : engine.ToolpathEngine::MakeAndStreamToolpath(watching, made);
        EXPECT_TRUE(ran);
        EXPECT_EQ(watching.Taken(), slices.size());
        return static_cast<double>(watching.Most());
    };
    // At most eight: the run takes up four layers a processor ahead, and from fifteen processors on that is
    // every layer of the short box, whose peak then stops standing for the layers under way.
    for (int processors : {1, std::min(8, static_cast<int>(tivu::ThreadCount()))})
    {
        ProcessorLimit limit(processors);
        double const streamed = most(30.0, true), streamedTall = most(120.0, true);
        double const whole = most(30.0, false), wholeTall = most(120.0, false);
        // The layers' regions are the engine's from the start on either way: the tall box's extra layers
        // add theirs alone when the layers are written as they are made.
        double const streamedGrowth = streamedTall - streamed, wholeGrowth = wholeTall - whole;
        EXPECT_GT(wholeTall, 2.5 * whole)
            << processors << " processors: " << whole << " and " << wholeTall << " bytes";
        EXPECT_LT(streamedGrowth, 0.25 * wholeGrowth)
            << processors << " processors: " << streamed << " and " << streamedTall << " bytes, whole "
            << whole << " and " << wholeTall;
    }
}
} // namespace streamroad
