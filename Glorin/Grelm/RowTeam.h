#pragma once
// Workers that share the rows of one job at a time with the caller: run(rows, work) calls work(row) once for
// every row in [0, rows) and answers when all have been done. The first exception a call throws is thrown
// again from run, after every worker has let go of the job.
#include "platform/win/ThreadStart.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class RowTeam
{
public:
    // helpers: the threads beside the caller; by default one fewer than the processors.
    explicit RowTeam(std::size_t helpers = std::max(1u, std::thread::hardware_concurrency()) - 1)
    {
        threads.reserve(helpers);
        // Helpers the system would not start leave their rows to the others and the caller.
        for (std::size_t i = 0; i < helpers; ++i)
            if (std::thread helper = winstub::TryStartThread([this] { serve(); }); helper.joinable())
                threads.push_back(std::move(helper));
    }
    RowTeam(RowTeam const&) = delete;
    RowTeam& operator=(RowTeam const&) = delete;
    ~RowTeam() { stop(); }

    std::size_t helperCount() const { return threads.size(); }

    void run(std::int64_t rows, std::function<void(std::int64_t)> const& work)
    {
        if (rows <= 0)
            return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            job = &work;
            rowCount = rows;
            nextRow = 0;
            failure = nullptr;
            joined = 0;
            ++generation;
        }
        ready.notify_all();
        share();
        std::unique_lock<std::mutex> lock(mutex);
        done.wait(lock, [this] { return joined == threads.size(); });
        job = nullptr;
        if (failure)
            std::rethrow_exception(std::exchange(failure, nullptr));
    }

private:
    // Takes rows until none is left; a failed row ends the taking for everyone.
    void share()
    {
        for (std::int64_t row = nextRow.fetch_add(1); row < rowCount; row = nextRow.fetch_add(1))
        {
            try
            {
                (*job)(row);
            }
            catch (...)
            {
                nextRow = rowCount;
                std::lock_guard<std::mutex> lock(mutex);
                if (!failure)
                    failure = std::current_exception();
            }
        }
    }

    void serve()
    {
        std::uint64_t served = 0;
        for (;;)
        {
            {
                std::unique_lock<std::mutex> lock(mutex);
                ready.wait(lock, [&] { return generation != served || quitting; });
                if (quitting)
                    return;
                served = generation;
            }
            share();
            {
                std::lock_guard<std::mutex> lock(mutex);
                ++joined;
            }
            done.notify_all();
        }
    }

    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            quitting = true;
        }
        ready.notify_all();
        for (std::thread& t : threads)
            if (t.joinable())
                t.join();
        threads.clear();
    }

    std::mutex mutex;
    std::condition_variable ready;
    std::condition_variable done;
    std::vector<std::thread> threads;
    std::function<void(std::int64_t)> const* job = nullptr;
    std::int64_t rowCount = 0;
    std::atomic<std::int64_t> nextRow{0};
    std::exception_ptr failure;
    std::size_t joined = 0;
    std::uint64_t generation = 0;
    bool quitting = false;
};
