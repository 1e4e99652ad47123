#pragma once
// Fixed set of workers that fill one slice of field values at a time, sharing its rows; started once per
// parameters object, not per slice.
#include "platform/win/ThreadStart.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

// Owner answers computeRow(payload, row) for one row of the payload's slice.
template <typename Owner> class ThreadPoolEvaluator
{
public:
    struct ThreadPayload
    {
        Owner const* parameters = nullptr;
        std::atomic<std::int64_t> nextRow{0};
        std::int64_t nx = 0;
        std::int64_t ny = 0;
        float* slice = nullptr;
        float h = 0.0f;
        float x0 = 0.0f;
        float y0 = 0.0f;
        float z0 = 0.0f;
    };

    ThreadPoolEvaluator() = default;
    ThreadPoolEvaluator(ThreadPoolEvaluator const&) = delete;
    ThreadPoolEvaluator& operator=(ThreadPoolEvaluator const&) = delete;
    ~ThreadPoolEvaluator() { shutdown(); }

    static std::size_t hardwareWorkers() { return std::max(1u, std::thread::hardware_concurrency()); }

    void start(std::size_t workerCount = hardwareWorkers())
    {
        running = true;
        workers.clear();
        activeWorkers = 0;
        generation = 0;
        busy = false;
        workers.reserve(std::max<std::size_t>(workerCount, 1));
        // The workers share each slice's rows: the pool works with those the system would start, but not
        // with none.
        for (std::size_t i = 0; i < std::max<std::size_t>(workerCount, 1); ++i)
            if (std::thread worker = winstub::TryStartThread([this] { work(0); }); worker.joinable())
                workers.push_back(std::move(worker));
        if (workers.empty())
        {
            shutdown();
            throw winstub::ResourceFailure(
                "not enough memory to start a thread for the distance-field engine");
        }
    }

    // Hands out a slice; answers at once. A pool still busy with its last slice refuses it.
    void dispatch(Owner const* parameters, std::int64_t nx, std::int64_t ny, float* slice, float h, float x0,
                  float y0, float z0)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (busy)
                throw std::runtime_error("Grelm thread pool given job when it wasn't done it's last job");
            job.parameters = parameters;
            job.nextRow = 0;
            job.nx = nx;
            job.ny = ny;
            job.slice = slice;
            job.h = h;
            job.x0 = x0;
            job.y0 = y0;
            job.z0 = z0;
            busy = true;
            activeWorkers = static_cast<std::int64_t>(workers.size());
            ++generation;
        }
        workReady.notify_all();
    }

    // Waits for the slice; a row that failed (its memory, say) fails the slice here, on the caller's thread.
    void wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        jobDone.wait(lock, [this] { return !busy; });
        if (failure)
            std::rethrow_exception(std::exchange(failure, nullptr));
    }

    std::size_t workerCount() const { return workers.size(); }

    void shutdown()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            running = false;
            busy = false;
        }
        workReady.notify_all();
        jobDone.notify_all();
        for (std::thread& t : workers)
        {
            if (t.joinable())
                t.join();
        }
        workers.clear();
    }

private:
    void work(std::uint64_t served)
    {
        for (;;)
        {
            bool keepRunning;
            {
                std::unique_lock<std::mutex> lock(mutex);
                workReady.wait(lock, [&] { return generation != served || !running; });
                served = generation;
                keepRunning = running;
            }
            if (!keepRunning)
                return;
            for (std::int64_t j = job.nextRow.fetch_add(1); j < job.ny; j = job.nextRow.fetch_add(1))
            {
                try
                {
                    job.parameters->computeRow(job, j);
                }
                catch (...)
                {
                    job.nextRow = job.ny;
                    std::lock_guard<std::mutex> lock(mutex);
                    if (!failure)
                        failure = std::current_exception();
                }
            }
            if (activeWorkers.fetch_sub(1) == 1)
            {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    busy = false;
                }
                jobDone.notify_all();
            }
        }
    }

    std::mutex mutex;
    std::condition_variable workReady;
    std::condition_variable jobDone;
    bool running = false;
    std::vector<std::thread> workers;
    std::atomic<std::int64_t> activeWorkers{0};
    std::uint64_t generation = 0;
    ThreadPayload job;
    bool busy = false;
    std::exception_ptr failure;
};
