/*
 * Checks that RunLayerPipeline takes numbered layers through a chain of steps, with several layers
 * under way at once. Recorder builds a three-step pipeline whose steps report back through Ran,
 * under a mutex because they may run on different threads. After the run the tests read the
 * record: the order of steps within a layer, the order of layers in the middle step and how many
 * were open together. Stopping early and a throwing step are tried by replacing a step's function.
 */
#include "Tivu/LayerPipeline.h"
#include "Tivu/tests/ProcessorLimit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// Three steps, the middle one in order, uneven step times; records what ran, in what order, and how many
// layers were under way at once.
struct Recorder
{
    explicit Recorder(std::size_t n) : steps(n, 0) {}

    std::mutex mutex;
    std::vector<int> steps;
    std::vector<std::size_t> inOrder;
    std::vector<std::pair<std::size_t, int>> sequence;
    int underWay = 0;
    int mostUnderWay = 0;
    bool outOfTurn = false;

    // steps[k] holds the step that layer k is due for, so step 1 must find a 1 there. A layer
    // counts as under way from its report of step 0 to its report of step 2.
    void Ran(std::size_t k, int step)
    {
        std::lock_guard<std::mutex> lock(mutex);
        outOfTurn = outOfTurn || steps[k] != step;
        steps[k] = step + 1;
        sequence.emplace_back(k, step);
        if (step == 0)
            mostUnderWay = std::max(mostUnderWay, ++underWay);
        if (step == 1)
            inOrder.push_back(k);
        if (step == 2)
            --underWay;
    }

    // The steps capture this recorder by pointer, so it must stay in place until the run is over.
    tivu::LayerPipeline Pipeline(std::size_t window)
    {
        tivu::LayerPipeline pipeline;
        pipeline.window = window;
        for (int s = 0; s < 3; ++s)
            pipeline.steps.push_back({s == 1, [this, s](std::size_t k)
                                      {
                                          // Spreads the waits over 0 to 299 microseconds so that
                                          // layers can overtake one another: in step 0, layer 1
                                          // waits 119 and layer 2 waits 238.
                                          std::this_thread::sleep_for(
                                              std::chrono::microseconds((k * 7919 + s) % 300));
                                          Ran(k, s);
                                      }});
        return pipeline;
    }
};

TEST(LayerPipeline, EveryLayerPassesEveryStepInTurnWithinTheWindow)
{
    std::size_t const n = 200;
    for (std::size_t window : {std::size_t(1), std::size_t(3), std::size_t(16)})
    {
        Recorder recorder(n);
        EXPECT_EQ(n, tivu::RunLayerPipeline(n, recorder.Pipeline(window)));
        EXPECT_FALSE(recorder.outOfTurn);
        for (int steps : recorder.steps)
            ASSERT_EQ(3, steps);
        ASSERT_EQ(n, recorder.inOrder.size());
        for (std::size_t k = 0; k < n; ++k)
            ASSERT_EQ(k, recorder.inOrder[k]) << "window " << window;
        EXPECT_LE(recorder.mostUnderWay, static_cast<int>(window));
    }
}

TEST(LayerPipeline, OneProcessorTakesEachLayerThroughAllItsSteps)
{
    ProcessorLimit one(1);
    std::size_t const n = 20;
    Recorder recorder(n);
    EXPECT_EQ(n, tivu::RunLayerPipeline(n, recorder.Pipeline(0)));
    ASSERT_EQ(3 * n, recorder.sequence.size());
    // Entry 7, for example, must be layer 2, step 1: a layer finishes before the next one starts.
    for (std::size_t i = 0; i < recorder.sequence.size(); ++i)
        ASSERT_EQ(std::make_pair(i / 3, static_cast<int>(i % 3)), recorder.sequence[i]);
}

TEST(LayerPipeline, StopEndsTheRunAndAFailureIsRaisedAgain)
{
    std::size_t const n = 300;
    Recorder recorder(n);
    tivu::LayerPipeline pipeline = recorder.Pipeline(8);
    std::atomic<bool> stop{false};
    auto const middle = pipeline.steps[1].run;
    pipeline.steps[1].run = [&](std::size_t k)
    {
        // Layer 40 is recorded before the flag goes up, so layers 0 to 40 make 41 entries. As this
        // step runs in order, layer 41 cannot have got in earlier.
        middle(k);
        if (k == 40)
            stop.store(true);
    };
    pipeline.stop = [&] { return stop.load(); };
    std::size_t const through = tivu::RunLayerPipeline(n, pipeline);
    EXPECT_FALSE(recorder.outOfTurn);
    // No step starts once the flag is seen: no layer after the stopping one takes its turn.
    EXPECT_LE(through, 41u);
    ASSERT_EQ(41u, recorder.inOrder.size());
    for (std::size_t k = 0; k < recorder.inOrder.size(); ++k)
        ASSERT_EQ(k, recorder.inOrder[k]);

    Recorder other(n);
    tivu::LayerPipeline failing = other.Pipeline(4);
    failing.steps[2].run = [](std::size_t k)
    {
        if (k == 57)
            throw std::runtime_error("layer 57");
    };
    EXPECT_THROW(tivu::RunLayerPipeline(n, failing), std::runtime_error);
}
} // namespace
