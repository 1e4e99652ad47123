// Parallel calls on the threads kept for the process beside the same calls on threads started for each one,
// as many calls as a run of the engines makes (about 120 on the bunny), each a few layers' worth of work.
// And layers of many small blocks let go on the thread that made them beside on whichever thread comes next,
// as a stream of layers whose records are written in order lets them go.
#include "Tivu/LetGoWhereMade.h"
#include "Tivu/Parallel.h"

#include <benchmark/benchmark.h>

#include <ctime>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

namespace
{
double ProcessSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// One item: some memory made, read and freed, as a layer step does.
double Item(std::size_t i)
{
    std::vector<double> values(2000 + i % 7);
    std::iota(values.begin(), values.end(), static_cast<double>(i));
    return std::accumulate(values.begin(), values.end(), 0.0);
}

// The simpler way: threads started for the call and joined at its end.
void ForEachOnFreshThreads(std::size_t count, std::vector<double>& out)
{
    std::atomic<std::size_t> next{0};
    auto loop = [&]
    {
        for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1))
            out[i] = Item(i);
    };
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < tivu::ThreadCount(); ++t)
        threads.emplace_back(loop);
    loop();
    for (std::thread& t : threads)
        t.join();
}

// range(0): 1 the kept threads, 0 threads started for each call; range(1): the items of a call.
void BM_ParallelCalls(benchmark::State& state)
{
    bool const kept = state.range(0) != 0;
    std::size_t const items = static_cast<std::size_t>(state.range(1));
    std::size_t const calls = 120;
    std::vector<double> out(items);
    double cpu = 0;
    for (auto _ : state)
    {
        double const start = ProcessSeconds();
        for (std::size_t c = 0; c < calls; ++c)
        {
            if (kept)
                tivu::ParallelForEach(items, [&](std::size_t i) { out[i] = Item(i); });
            else
                ForEachOnFreshThreads(items, out);
        }
        cpu += ProcessSeconds() - start;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["cpu_ms_per_call"] =
        1e3 * cpu / static_cast<double>(calls * static_cast<std::size_t>(state.iterations()));
    state.counters["threads"] = tivu::ThreadCount();
}
BENCHMARK(BM_ParallelCalls)
    ->ArgNames({"kept", "items"})
    ->Args({0, 64})
    ->Args({1, 64})
    ->Args({0, 536})
    ->Args({1, 536})
    ->Unit(benchmark::kMillisecond);

// A layer's worth of small blocks, of the sizes a layer's moves, lists and settings take.
struct Layer
{
    std::vector<std::unique_ptr<char[]>> blocks;
};

std::shared_ptr<Layer> MakeLayer(std::size_t i)
{
    auto layer = std::make_shared<Layer>();
    layer->blocks.reserve(4000);
    for (std::size_t b = 0; b < 4000; ++b)
    {
        std::size_t const size = 32 + 16 * ((i + b) % 12);
        layer->blocks.emplace_back(new char[size]);
        layer->blocks.back()[0] = static_cast<char>(b);
    }
    return layer;
}

// range(0): 1 each layer goes back to its maker to be let go there; 0 the simpler way, the written layers let
// go by whichever thread comes next. Each thread makes a layer, hands it to be written (here at once), then
// lets go what waits for it, 536 layers a run as on the bunny.
void BM_LayersLetGo(benchmark::State& state)
{
    bool const whereMade = state.range(0) != 0;
    std::size_t const layers = 536;
    double cpu = 0;
    for (auto _ : state)
    {
        double const start = ProcessSeconds();
        tivu::LetGoWhereMade<Layer> spent;
        std::mutex mutex;
        std::vector<std::shared_ptr<Layer>> written;
        std::atomic<std::size_t> next{0};
        tivu::OnThreads(tivu::ThreadCount(),
                        [&]
                        {
                            for (std::size_t i = next.fetch_add(1); i < layers; i = next.fetch_add(1))
                            {
                                std::vector<std::shared_ptr<Layer>> go;
                                if (whereMade)
                                    go = spent.Own();
                                else
                                {
                                    std::lock_guard<std::mutex> lock(mutex);
                                    go.swap(written);
                                }
                                go.clear();
                                std::shared_ptr<Layer> layer = MakeLayer(i);
                                if (whereMade)
                                {
                                    spent.Made(layer.get());
                                    spent.Done(std::move(layer));
                                }
                                else
                                {
                                    std::lock_guard<std::mutex> lock(mutex);
                                    written.push_back(std::move(layer));
                                }
                            }
                        });
        spent.All();
        written.clear();
        cpu += ProcessSeconds() - start;
    }
    state.counters["cpu_ms"] = 1e3 * cpu / static_cast<double>(state.iterations());
    state.counters["threads"] = tivu::ThreadCount();
}
BENCHMARK(BM_LayersLetGo)
    ->ArgName("where_made")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
BENCHMARK_MAIN();
