#include "Glorin/Grelm/ThreadPoolEvaluator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <set>
#include <thread>
#include <vector>

namespace
{
// Writes the row's index into every value and records which threads computed rows.
struct RowCounter
{
    using Pool = ThreadPoolEvaluator<RowCounter>;
    std::chrono::milliseconds rowTime{0};
    std::int64_t failingRow = -1;
    mutable std::mutex mutex;
    mutable std::vector<std::int64_t> rows;
    mutable std::set<std::thread::id> threads;

    void computeRow(Pool::ThreadPayload const& job, std::int64_t j) const
    {
        if (rowTime.count() > 0)
            std::this_thread::sleep_for(rowTime);
        if (j == failingRow)
            throw std::bad_alloc();
        for (std::int64_t i = 0; i < job.nx; ++i)
            job.slice[j * job.nx + i] = job.y0 + static_cast<float>(j) * job.h + job.z0;
        std::lock_guard<std::mutex> lock(mutex);
        rows.push_back(j);
        threads.insert(std::this_thread::get_id());
    }
};
} // namespace

TEST(ThreadPoolEvaluator, EveryRowOfEverySliceOnce)
{
    RowCounter owner;
    RowCounter::Pool pool;
    pool.start(4);
    EXPECT_EQ(pool.workerCount(), 4u);
    std::vector<float> slice(7 * 53);
    for (int k = 0; k < 20; ++k)
    {
        owner.rows.clear();
        pool.dispatch(&owner, 7, 53, slice.data(), 1.0f, 0.0f, 0.0f, static_cast<float>(k));
        pool.wait();
        std::multiset<std::int64_t> rows(owner.rows.begin(), owner.rows.end());
        ASSERT_EQ(rows.size(), 53u);
        for (std::int64_t j = 0; j < 53; ++j)
            ASSERT_EQ(rows.count(j), 1u) << j;
        EXPECT_EQ(slice[52 * 7 + 6], 52.0f + static_cast<float>(k));
    }
}

TEST(ThreadPoolEvaluator, OneRowIsComputedByOneWorker)
{
    RowCounter owner;
    RowCounter::Pool pool;
    pool.start(6);
    std::vector<float> slice(5);
    pool.dispatch(&owner, 5, 1, slice.data(), 1.0f, 2.0f, 3.0f, 0.0f);
    pool.wait();
    EXPECT_EQ(owner.rows, std::vector<std::int64_t>{0});
    EXPECT_EQ(owner.threads.size(), 1u);
    EXPECT_EQ(slice[4], 3.0f);
    // The others checked in: the next slice is accepted at once.
    EXPECT_NO_THROW(pool.dispatch(&owner, 5, 1, slice.data(), 1.0f, 0.0f, 0.0f, 0.0f));
    pool.wait();
}

TEST(ThreadPoolEvaluator, ASecondJobWhileBusyIsRefusedAndTheFirstCompletes)
{
    RowCounter owner;
    owner.rowTime = std::chrono::milliseconds(20);
    RowCounter::Pool pool;
    pool.start(2);
    std::vector<float> slice(3 * 8);
    pool.dispatch(&owner, 3, 8, slice.data(), 1.0f, 0.0f, 0.0f, 0.0f);
    try
    {
        pool.dispatch(&owner, 3, 8, slice.data(), 1.0f, 0.0f, 0.0f, 100.0f);
        FAIL() << "a busy pool accepted a job";
    }
    catch (std::runtime_error const& e)
    {
        EXPECT_STREQ(e.what(), "Grelm thread pool given job when it wasn't done it's last job");
    }
    pool.wait();
    EXPECT_EQ(owner.rows.size(), 8u);
    EXPECT_EQ(slice[7 * 3], 7.0f); // the refused job changed nothing
}

// The workers wait for work without a time limit: a shutdown that did not wake them would never end. It is
// done on a thread of its own, so that such a shutdown fails the case after a minute rather than hanging it.
TEST(ThreadPoolEvaluator, ShutdownWakesAndJoinsItsWorkers)
{
    RowCounter owner;
    std::vector<float> slice(4 * 4);
    for (bool served : {false, true})
    {
        auto pool = std::make_unique<RowCounter::Pool>();
        pool->start(8);
        if (served)
        {
            pool->dispatch(&owner, 4, 4, slice.data(), 1.0f, 0.0f, 0.0f, 0.0f);
            pool->wait();
        }
        std::promise<void> joined;
        std::future<void> shutDown = joined.get_future();
        std::thread([pool = std::move(pool), joined = std::move(joined)]() mutable
                    {
                        pool.reset();
                        joined.set_value();
                    })
            .detach();
        EXPECT_EQ(shutDown.wait_for(std::chrono::seconds(60)), std::future_status::ready) << served;
    }
}

// A row that fails (its buffer not allocated, say) fails its slice on the caller's thread, not the worker's,
// where it would end the process; the pool then takes the next slice as before.
TEST(ThreadPoolEvaluator, ARowThatFailsFailsTheSliceInWait)
{
    RowCounter owner;
    owner.failingRow = 3;
    RowCounter::Pool pool;
    pool.start(4);
    std::vector<float> slice(2 * 40);
    pool.dispatch(&owner, 2, 40, slice.data(), 1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_THROW(pool.wait(), std::bad_alloc);
    owner.failingRow = -1;
    owner.rows.clear();
    pool.dispatch(&owner, 2, 40, slice.data(), 1.0f, 0.0f, 0.0f, 5.0f);
    EXPECT_NO_THROW(pool.wait());
    EXPECT_EQ(owner.rows.size(), 40u);
    EXPECT_EQ(slice[39 * 2], 44.0f);
}
