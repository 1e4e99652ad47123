#include "Baskel/Engines/PlanarSliceEngine.h"
#include "Baskel/Strategies/BoundaryToolpathParams.h"
#include "Baskel/Strategies/SpiralToolpathParams.h"
#include "Baskel/Strategies/ThinWall/ThinWallToolpathParams.h"
#include "Baskel/Strategies/VoidToolpathParams.h"

#include "Baskel/tests/EngineTestSupport.h"
#include "Baskel/tests/FillFixtures.h"
#include "Baskel/tests/SliceEngineFixtures.h"
#include "Baskel/tests/WholeListSteps.h"
#include "Tivu/tests/ProcessorLimit.h"

#include <gtest/gtest.h>

#include "Baskel/Engines/TpLayerConsumer.h"
#include "Baskel/Toolpath/TpInstruction.h"
#include "platform/win/WideText.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

using namespace enginetest;
using strategytest::Rectangle;
using strategytest::SegmentFill;
using strategytest::TestBoundaryToolpath;
using strategytest::TestController;

namespace
{
class TestPlanarEngineParams : public slicetest::PlanarSets<PlanarSliceEngineParams, TestController>
{
public:
    TestPlanarEngineParams()
    {
        SetLayerHeight(1.0);
        boundary.SetNumBeads(1);
        boundarySpiral.SetDoToolpath(false);
        fillSpiral.SetDoToolpath(false);
        thinWall.SetDoToolpath(false);
        voids.SetDoToolpath(false);
        fill.SetDeltaAngle(90.0);
    }
};

// Boundary and fill strategies of the tests; records what the engine hands its factories.
class TestPlanarEngine : public BoundaryAndFillOnly<WholeListSteps<PlanarSliceEngine>>
{
public:
    TestPlanarEngine(TestPlanarEngineParams& params, std::vector<Slice> const& slices)
        : BoundaryAndFillOnly(params, slices, {}, {}, {}, 1), m_test(params)
    {
    }
    bool IsPlanarOperation() override { return true; }
    // The factories are called for several layers at once.
    std::shared_ptr<BoundaryToolpath> CreateBoundaryToolpath() override
    {
        ++boundaries;
        return std::make_shared<TestBoundaryToolpath>(m_test.boundary);
    }
    std::shared_ptr<FillToolpath> CreateFillToolpath(double angle, ProfileList const& region,
                                                     ProfileList const& coverage,
                                                     std::vector<ProfileList> const&,
                                                     bool boundaryMade) override
    {
        {
            std::lock_guard<std::mutex> lock(m_callsMutex);
            double const z = region.Size() > 0 ? region[0]->StartPt().z : 0.0;
            m_calls.push_back({z, angle, boundaryMade});
            std::stable_sort(m_calls.begin(), m_calls.end(),
                             [](FillCall const& a, FillCall const& b) { return a.z < b.z; });
            angles.clear();
            boundaryMadeFlags.clear();
            for (FillCall const& call : m_calls)
            {
                angles.push_back(call.angle);
                boundaryMadeFlags.push_back(call.boundaryMade);
            }
        }
        return std::make_shared<SegmentFill>(m_test.fill, angle, 0.001, coverage, boundaryMade);
    }
    std::shared_ptr<VoidFillToolpath> CreateVoidToolpath(ProfileList const&) override { return nullptr; }
    int GetNumberOfRaftLayers() override { return rafts; }

    using PlanarSliceEngine::m_layerGeometries;

    TestPlanarEngineParams& m_test;
    int rafts = 0;
    std::atomic<int> boundaries{0};
    // In layer order: the fill calls sorted by the height of the region they were handed.
    std::vector<double> angles;
    std::vector<bool> boundaryMadeFlags;

private:
    struct FillCall
    {
        double z;
        double angle;
        bool boundaryMade;
    };
    std::mutex m_callsMutex;
    std::vector<FillCall> m_calls;
};

std::vector<Slice> Squares(int count, double side = 20.0)
{
    std::vector<Slice> slices;
    for (int i = 1; i <= count; ++i)
    {
        Slice slice;
        slice.m_z = i;
        slice.m_profiles.Add(Rectangle(0, 0, side, side, i));
        slices.push_back(slice);
    }
    return slices;
}

// Everything a writer reads of the layers, a line an item: numbers, heights, kinds, flags, instructions, and
// every move's place, feed flag, end points and settings' speed.
std::string Written(ToolpathEngine::LayerList const& layers)
{
    std::ostringstream out;
    out.precision(17);
    auto instructions = [&](char const* where, TpInstructionList const* list)
    {
        if (!list)
            return;
        for (auto const& i : *list)
        {
            out << where << " " << static_cast<int>(i->Type());
            if (auto const* comment = dynamic_cast<TpComment const*>(i.get()))
                out << " " << winstub::WideToUtf8(std::wstring(comment->comment.GetString()));
            if (auto const* dwell = dynamic_cast<TpMaterialDwell const*>(i.get()))
                out << " " << dwell->dwellTime;
            out << "\n";
        }
    };
    auto moves = [&](char const* kind, TpMovementList const& list)
    {
        for (auto const& m : list)
        {
            instructions("move pre", m->PreInstructions());
            VectorEnt const a = m->Geometry().StartPt(), b = m->Geometry().EndPt();
            out << kind << " " << static_cast<int>(m->GetPathPosition()) << " " << m->isFeedMove << " " << a.x
                << " " << a.y << " " << a.z << " " << b.x << " " << b.y << " " << b.z << " "
                << (m->controllerParams ? m->controllerParams->TravelSpeed() : -1.0) << "\n";
            instructions("move post", m->PostInstructions());
        }
    };
    for (auto const& layer : layers)
    {
        out << "layer " << layer->layerNumber << " " << layer->zHeight << "\n";
        instructions("layer pre", layer->PreInstructions());
        for (auto const& section : layer->Sections())
        {
            out << "section " << static_cast<int>(section->GetToolpathType()) << " " << section->reversed
                << "\n";
            instructions("section pre", section->PreInstructions());
            for (auto const& segment : section->Segments())
            {
                out << "segment " << static_cast<int>(segment->passType) << " " << segment->reversed << "\n";
                instructions("segment pre", segment->PreInstructions());
                moves("approach", segment->approachMoves);
                moves("lead-in", segment->leadIns);
                moves("contour", segment->contourMoves);
                moves("lead-out", segment->leadOuts);
                if (segment->retractMove)
                    moves("retract", {segment->retractMove});
                instructions("segment post", segment->PostInstructions());
            }
            instructions("section post", section->PostInstructions());
        }
        instructions("layer post", layer->PostInstructions());
    }
    return out.str();
}

std::wstring CommentAt(TpLayer const& layer, std::size_t i)
{
    auto const* comment = dynamic_cast<TpComment const*>((*layer.PreInstructions())[i].get());
    return comment ? std::wstring(comment->Comment().GetString()) : std::wstring();
}
} // namespace

TEST(PlanarSliceEngine, ThreeSquaresEndToEnd)
{
    TestPlanarEngineParams params;
    TestPlanarEngine engine(params, Squares(3));
    EXPECT_FALSE(engine.IsEmpty());
    EXPECT_EQ(engine.NumLayers(), 3u);
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    EXPECT_EQ(engine.boundaries.load(), 3);
    ASSERT_EQ(engine.angles.size(), 3u);
    EXPECT_NEAR(engine.angles[1], TivuNum::Pi / 2, 1e-12);
    EXPECT_NEAR(engine.angles[2], TivuNum::Pi, 1e-12);
    EXPECT_EQ(engine.boundaryMadeFlags, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(engine.GetLayerToolpaths().size(), 3u);

    auto const layers = engine.GenerateToolpathInstructions();
    ASSERT_EQ(layers.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        TpLayer const& layer = *layers[static_cast<std::size_t>(i)];
        EXPECT_EQ(layer.layerNumber, i + 1);
        EXPECT_DOUBLE_EQ(layer.zHeight, i + 1 - 0.5);
        ASSERT_GE(layer.Size(), 2);
        EXPECT_EQ(layer.Sections()[0]->GetToolpathType(), ToolpathType::boundary);
        EXPECT_NEAR(layer.Sections()[0]->Segments()[0]->contourMoves.front()->Geometry().StartPt().z, i + 0.5,
                    1e-9);
    }
    TpLayer const& first = *layers[0];
    ASSERT_TRUE(first.PreInstructions());
    EXPECT_EQ(CommentAt(first, 0).substr(0, 12), L"Glorin  Void");
    EXPECT_EQ(CommentAt(first, 1).substr(0, 12), L"Glorin  Fill");
    EXPECT_EQ(CommentAt(first, 2).substr(0, 16), L"Glorin  Boundary");
    EXPECT_EQ(CommentAt(first, 3).substr(0, 16), L"Glorin  ThinWall");
}

TEST(PlanarSliceEngine, LayerGeometryGoesOnceItsInstructionsAreMade)
{
    TestPlanarEngineParams params;
    TestPlanarEngine engine(params, Squares(3));
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    std::vector<std::weak_ptr<LayerGeometry>> geometries(engine.m_layerGeometries.begin(),
                                                         engine.m_layerGeometries.end());
    std::vector<std::weak_ptr<Toolpath>> strategies;
    for (auto const& layer : engine.GetLayerToolpaths())
        for (auto const& entry : layer.m_toolpaths)
        {
            strategies.insert(strategies.end(), entry.m_boundaries.begin(), entry.m_boundaries.end());
            strategies.insert(strategies.end(), entry.m_fills.begin(), entry.m_fills.end());
        }
    ASSERT_EQ(geometries.size(), 3u);
    ASSERT_EQ(strategies.size(), 6u);
    auto const layers = engine.GenerateToolpathInstructions();
    ASSERT_EQ(layers.size(), 3u);
    // The instructions keep the sections; the regions, strategies and their geometry are gone.
    for (auto const& layer : layers)
        EXPECT_GE(layer->Size(), 2);
    for (auto const& geometry : geometries)
        EXPECT_TRUE(geometry.expired());
    for (auto const& strategy : strategies)
        EXPECT_TRUE(strategy.expired());
    EXPECT_TRUE(engine.GetLayerToolpaths().empty());
}

TEST(PlanarSliceEngine, ReversedLayersMarkTheirBoundarySegments)
{
    TestPlanarEngineParams params;
    params.SetReverseToolpathOnEveryOtherLayer(true);
    TestPlanarEngine engine(params, Squares(3));
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    auto const layers = engine.GenerateToolpathInstructions();
    ASSERT_EQ(layers.size(), 3u);
    // Only the second layer runs reversed, and only its boundary seed carries the flag: the fill stands on
    // the boundary's remaining area, a seed of its own.
    for (std::size_t i = 0; i < layers.size(); ++i)
    {
        for (auto const& section : layers[i]->Sections())
        {
            bool const expected = i == 1 && section->GetToolpathType() == ToolpathType::boundary;
            EXPECT_EQ(section->reversed, expected) << "layer " << i;
            ASSERT_FALSE(section->Segments().empty());
            for (auto const& segment : section->Segments())
                EXPECT_EQ(segment->reversed, expected) << "layer " << i;
        }
    }
}

TEST(PlanarSliceEngine, FillFirstOrder)
{
    TestPlanarEngineParams params;
    params.SetBoundaryFillOrder(BoundaryFillOrderType::fillFirst);
    std::vector<Slice> slices = Squares(1);
    slices[0].m_profiles.Add(Rectangle(40, 0, 60, 20, 1));
    TestPlanarEngine engine(params, slices);
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    auto const layers = engine.GenerateToolpathInstructions();
    ASSERT_EQ(layers.size(), 1u);
    std::vector<ToolpathType> types;
    for (auto const& section : layers[0]->Sections())
        types.push_back(section->GetToolpathType());
    EXPECT_EQ(types, (std::vector<ToolpathType>{ToolpathType::fill, ToolpathType::boundary,
                                                ToolpathType::fill, ToolpathType::boundary}));
}

TEST(PlanarSliceEngine, StockUnionAndTopLayers)
{
    TestPlanarEngineParams params;
    params.unionForStock = true;
    TestPlanarEngine engine(params, Squares(7));
    engine.rafts = 2;
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    std::vector<double> heights;
    for (Slice const& slice : engine.GetPartSlices())
        heights.push_back(slice.m_z);
    EXPECT_EQ(heights, (std::vector<double>{1, 2, 4, 6}));

    TestPlanarEngineParams top;
    top.SetNumTopLayers(2);
    top.SetLayerHeight(0.5);
    TestPlanarEngine topped(top, Squares(2));
    ASSERT_TRUE(topped.MakeToolpathGeometry());
    ASSERT_EQ(topped.m_layerGeometries.size(), 4u);
    EXPECT_EQ(topped.angles.size(), 4u);
}

// A cancel pressed while the top layers are made: they are made to the last, and the geometry stands; the
// cancel is answered by the instruction steps that follow.
TEST(PlanarSliceEngine, TheTopLayersAreMadeWholeOnceBegun)
{
    class CancelOnTop : public TestPlanarEngine
    {
    public:
        using TestPlanarEngine::TestPlanarEngine;
        std::shared_ptr<FillToolpath> CreateFillToolpath(double angle, ProfileList const& region,
                                                         ProfileList const& coverage,
                                                         std::vector<ProfileList> const& drive,
                                                         bool boundaryMade) override
        {
            if (region.Size() > 0 && region[0]->StartPt().z > 2.0)
                g_endTivuToolpathProcessing = true;
            return TestPlanarEngine::CreateFillToolpath(angle, region, coverage, drive, boundaryMade);
        }
    };
    CancelGuard guard;
    TestPlanarEngineParams params;
    params.SetNumTopLayers(3);
    params.SetLayerHeight(0.5);
    CancelOnTop engine(params, Squares(2));
    EXPECT_TRUE(engine.MakeToolpathGeometry());
    EXPECT_TRUE(g_endTivuToolpathProcessing.load());
    ASSERT_EQ(engine.m_layerGeometries.size(), 5u);
    EXPECT_EQ(engine.angles.size(), 5u);
    EXPECT_TRUE(engine.GenerateToolpathInstructions().empty());
}

// The layers a layer at a time give the whole-list steps' toolpath: every retract rule (under "off" the
// layers wait for the last one), dwells of both kinds, the boundary passes of one side only, reversed layers.
TEST(PlanarSliceEngine, TheStreamGivesWhatTheWholeListStepsGive)
{
    struct Case
    {
        char const* name;
        RetractRule rule;
        double dwell;
        int timing;
        InnerOuterBoundaryType passes;
        bool reverse;
    } const cases[] = {
        {"off", RetractRule::off, 0.0, 0, InnerOuterBoundaryType::both, false},
        {"per rapid, a dwell", RetractRule::perRapid, 2.0, 0, InnerOuterBoundaryType::both, true},
        {"per section, a minimum layer time", RetractRule::perSection, 500.0, 1, InnerOuterBoundaryType::both,
         false},
        {"per slice, outer passes", RetractRule::perSlice, 0.0, 0, InnerOuterBoundaryType::outer, true},
        // The fixture's passes are all outer ones: every layer goes.
        {"per rapid, inner passes", RetractRule::perRapid, 0.0, 0, InnerOuterBoundaryType::inner, false},
    };
    for (Case const& c : cases)
    {
        auto run = [&](bool stream)
        {
            TestPlanarEngineParams params;
            params.retractRule = c.rule;
            params.SetLayerDwellTime(c.dwell);
            params.layerTimingType = c.timing;
            params.SetReverseToolpathOnEveryOtherLayer(c.reverse);
            params.GetBoundaryParams().SetNumBeads(2);
            params.GetBoundaryParams().SetInnerOuterBoundaryPasses(c.passes != InnerOuterBoundaryType::outer,
                                                                   c.passes != InnerOuterBoundaryType::inner);
            std::vector<Slice> slices = Squares(5);
            slices[2].m_profiles.Add(Rectangle(40, 0, 60, 20, 3));
            TestPlanarEngine engine(params, slices);
            EXPECT_TRUE(engine.MakeToolpathGeometry());
            return Written(stream ? engine.GenerateToolpathInstructions() : engine.PlanarSliceSteps());
        };
        std::string const whole = run(false);
        EXPECT_EQ(whole.empty(), c.passes == InnerOuterBoundaryType::inner) << c.name;
        EXPECT_EQ(whole, run(true)) << c.name;
    }
}

namespace
{
// Twelve squares, a retract at every rapid move, streamed into the consumer; `after` sees the engine then.
bool StreamTwelveSquares(TpLayerConsumer& consumer, std::function<void(TestPlanarEngine&)> const& after = {})
{
    TestPlanarEngineParams params;
    params.retractRule = RetractRule::perRapid;
    TestPlanarEngine engine(params, Squares(12));
    EXPECT_TRUE(engine.MakeToolpathGeometry());
    bool const streamed = engine.StreamToolpathInstructions(consumer);
    if (after)
        after(engine);
    return streamed;
}
} // namespace

// A consumer takes the layers in order, each once, after its own work on it; one that fails stops the stream
// as the cancel flag does, the layers before the stop handed over.
TEST(PlanarSliceEngine, TheConsumerTakesTheLayersInOrderAndCanStopTheStream)
{
    CancelGuard guard;
    struct Recorder : TpLayerConsumer
    {
        std::mutex mutex;
        std::vector<std::size_t> prepared, taken;
        std::size_t failAt = 1000;
        void Prepare(std::size_t index, std::shared_ptr<TpLayer>& layer) override
        {
            EXPECT_TRUE(layer);
            std::lock_guard<std::mutex> lock(mutex);
            prepared.push_back(index);
        }
        void Take(std::size_t index, std::shared_ptr<TpLayer> layer) override
        {
            ASSERT_TRUE(layer);
            EXPECT_EQ(layer->layerNumber, static_cast<int32_t>(index + 1));
            taken.push_back(index);
            ++takenCount;
        }
        // Polled on every thread while Take grows the list: read from a count of its own.
        bool Failed() const override { return takenCount.load() > failAt; }
        std::atomic<std::size_t> takenCount{0};
    };
    Recorder all;
    auto const keepsNone = [](TestPlanarEngine& engine)
    { EXPECT_TRUE(engine.GetTpLayers().empty()) << "the engine keeps none of the layers it handed over"; };
    EXPECT_TRUE(StreamTwelveSquares(all, keepsNone));
    std::vector<std::size_t> order(12);
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    EXPECT_EQ(all.taken, order);
    std::sort(all.prepared.begin(), all.prepared.end());
    EXPECT_EQ(all.prepared, order);

    Recorder failing;
    failing.failAt = 3;
    EXPECT_FALSE(StreamTwelveSquares(failing));
    ASSERT_LT(failing.taken.size(), 12u);
    EXPECT_GE(failing.taken.size(), 4u);
    for (std::size_t i = 0; i < failing.taken.size(); ++i)
        EXPECT_EQ(failing.taken[i], i);
}

// The consumer hears of each layer before its instructions are made, on the thread about to make them, so
// that what it keeps for that thread can go first, and hears of the layer made on that same thread, where
// most of its blocks were taken: on one processor each layer is made, prepared and taken before the next is
// made; on several, no layer is prepared before as many layers were begun, nor before it was heard of as
// made.
TEST(PlanarSliceEngine, TheConsumerHearsOfEachLayerBeforeAndAfterItIsMade)
{
    CancelGuard guard;
    struct Events : TpLayerConsumer
    {
        std::mutex mutex;
        std::string events;
        std::map<std::thread::id, char> lastOnThread;
        std::set<TpLayer const*> made;
        std::size_t madeElsewhere = 0, preparedUnheard = 0;
        void Note(char e)
        {
            events += e;
            lastOnThread[std::this_thread::get_id()] = e;
        }
        void Making() override
        {
            std::lock_guard<std::mutex> lock(mutex);
            Note('M');
        }
        void Made(TpLayer const& layer) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            madeElsewhere += lastOnThread[std::this_thread::get_id()] != 'M';
            made.insert(&layer);
            Note('D');
        }
        void Prepare(std::size_t, std::shared_ptr<TpLayer>& layer) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            preparedUnheard += made.erase(layer.get()) == 0;
            Note('P');
        }
        void Take(std::size_t, std::shared_ptr<TpLayer>) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            Note('T');
        }
    };
    auto const run = [](int processors)
    {
        ProcessorLimit limit(processors);
        Events consumer;
        EXPECT_TRUE(StreamTwelveSquares(consumer));
        EXPECT_EQ(consumer.madeElsewhere, 0u) << processors << " processors: " << consumer.events;
        EXPECT_EQ(consumer.preparedUnheard, 0u) << processors << " processors: " << consumer.events;
        return consumer.events;
    };
    std::string oneByOne;
    for (int i = 0; i < 12; ++i)
        oneByOne += "MDPT";
    EXPECT_EQ(run(1), oneByOne);
    std::string const many = run(8);
    EXPECT_EQ(std::count(many.begin(), many.end(), 'M'), 12) << many;
    EXPECT_EQ(std::count(many.begin(), many.end(), 'D'), 12) << many;
    std::size_t begun = 0, prepared = 0;
    for (char e : many)
    {
        begun += e == 'M';
        prepared += e == 'P';
        EXPECT_LE(prepared, begun) << many;
    }
}

// The consumer says how far ahead of what it has taken the stream may make layers: while the first layer's
// taking is held up, no more than that many layers a processor are begun.
TEST(PlanarSliceEngine, TheConsumerBoundsTheLayersMadeAheadOfIt)
{
    CancelGuard guard;
    struct Slow : TpLayerConsumer
    {
        Slow(std::size_t ahead, std::size_t least) : ahead(ahead), least(least) {}
        std::size_t LayersAheadEachProcessor() const override { return ahead; }
        void Making() override
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++begun;
            most = std::max(most, begun - taken);
            changed.notify_all();
        }
        void Take(std::size_t index, std::shared_ptr<TpLayer>) override
        {
            std::unique_lock<std::mutex> lock(mutex);
            if (index == 0)
            {
                // Held until the stream has begun as many layers as it may (a minute at most), then a
                // little longer, in which a stream that did not keep to the bound would begin more.
                changed.wait_for(lock, std::chrono::seconds(60), [&] { return begun - taken >= least; });
                lock.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
                lock.lock();
            }
            ++taken;
        }
        std::size_t const ahead, least;
        std::mutex mutex;
        std::condition_variable changed;
        std::size_t begun = 0, taken = 0, most = 0;
    };
    ProcessorLimit limit(2);
    struct Case
    {
        std::size_t ahead;
        std::size_t least, most;
    };
    // The stream's own is four layers a processor: eight on two.
    for (Case const c : {Case{1, 2, 2}, Case{2, 4, 4}, Case{0, 8, 8}})
    {
        SCOPED_TRACE("layers ahead " + std::to_string(c.ahead));
        Slow consumer(c.ahead, c.least);
        EXPECT_TRUE(StreamTwelveSquares(consumer));
        EXPECT_EQ(consumer.taken, 12u);
        EXPECT_GE(consumer.most, c.least);
        EXPECT_LE(consumer.most, c.most);
    }
}

TEST(PlanarSliceEngine, CancelAndProgress)
{
    CancelGuard guard;
    TestPlanarEngineParams params;
    TestPlanarEngine engine(params, Squares(3));
    g_endTivuToolpathProcessing = true;
    EXPECT_FALSE(engine.MakeToolpathGeometry());
    EXPECT_TRUE(engine.m_layerGeometries.empty());
    g_endTivuToolpathProcessing = false;

    PlanarSliceProgress& progress = GetPlanarSliceProgress();
    progress = PlanarSliceProgress();
    progress.lastStepSeconds = 2.0f;
    std::wstring const text = ReportPlanarSliceProgress(L"Toolpath", 3, 10);
    // The share of the work in whole layers: 10 / 3 = 3, so 3 x 2.0 s in all and 4.0 s left.
    EXPECT_FLOAT_EQ(progress.estimatedTotalSeconds, 6.0f);
    EXPECT_EQ(text, L"\n Calculating Toolpath for 3 of 10 - estimated time remaining: 4.0 seconds");
}
