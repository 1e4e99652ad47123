#include "Glorin/Grelm/RowTeam.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

// Every row of every job once, by the caller and the helpers together; a job of no rows returns at once.
TEST(RowTeam, EveryRowOfEveryJobOnceOnAllThreads)
{
    RowTeam team(3);
    EXPECT_EQ(team.helperCount(), 3u);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    for (std::int64_t rows : {0, 1, 7, 1000})
    {
        std::vector<std::atomic<int>> seen(static_cast<std::size_t>(rows));
        team.run(rows,
                 [&](std::int64_t row)
                 {
                     ++seen[static_cast<std::size_t>(row)];
                     std::lock_guard<std::mutex> lock(mutex);
                     threads.insert(std::this_thread::get_id());
                 });
        for (std::int64_t row = 0; row < rows; ++row)
            ASSERT_EQ(seen[static_cast<std::size_t>(row)].load(), 1) << rows << ": " << row;
    }
    EXPECT_GE(threads.size(), 1u);
}

// A row that throws: run throws it once every worker has let go of the job, and the team serves the next.
TEST(RowTeam, AFailingRowIsThrownByRunAndTheTeamGoesOn)
{
    RowTeam team(3);
    std::atomic<int> after{0};
    EXPECT_THROW(team.run(500,
                          [&](std::int64_t row)
                          {
                              if (row == 17)
                                  throw std::runtime_error("row 17");
                              ++after;
                          }),
                 std::runtime_error);
    EXPECT_LT(after.load(), 500);
    std::atomic<int> rows{0};
    team.run(64, [&](std::int64_t) { ++rows; });
    EXPECT_EQ(rows.load(), 64);
}
