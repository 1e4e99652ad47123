#include "Tivu/LetGoWhereMade.h"

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Knows the thread it ended on.
struct Tracked
{
    explicit Tracked(std::thread::id& endedOn) : endedOn(endedOn) {}
    ~Tracked() { endedOn = std::this_thread::get_id(); }
    std::thread::id& endedOn;
};

// Two makers and a reader that is done with all they made: each maker gets back, and ends, only what it
// made, whatever the order the reader finished in; what no maker noted waits for All().
TEST(LetGoWhereMade, EachObjectEndsOnTheThreadThatMadeIt)
{
    tivu::LetGoWhereMade<Tracked> spent;
    constexpr int perMaker = 3;
    std::thread::id endedOn[2][perMaker];
    std::shared_ptr<Tracked> made[2][perMaker];
    std::thread::id makers[2];
    std::size_t ownCounts[2] = {};
    std::latch allMade(2), allDone(1);
    auto const maker = [&](int m)
    {
        makers[m] = std::this_thread::get_id();
        for (int i = 0; i < perMaker; ++i)
        {
            made[m][i] = std::make_shared<Tracked>(endedOn[m][i]);
            spent.Made(made[m][i].get());
        }
        allMade.count_down();
        allDone.wait();
        ownCounts[m] = spent.Own().size();
    };
    std::thread a(maker, 0), b(maker, 1);
    allMade.wait();
    std::thread::id unnotedEnd;
    spent.Done(std::make_shared<Tracked>(unnotedEnd));
    for (int i = perMaker - 1; i >= 0; --i)
        for (int m : {1, 0})
            spent.Done(std::move(made[m][i]));
    spent.Done(nullptr);
    EXPECT_TRUE(spent.Own().empty()) << "the reader made none of them";
    allDone.count_down();
    a.join();
    b.join();

    for (int m : {0, 1})
    {
        EXPECT_EQ(ownCounts[m], static_cast<std::size_t>(perMaker));
        for (int i = 0; i < perMaker; ++i)
            EXPECT_EQ(endedOn[m][i], makers[m]) << "maker " << m << ", object " << i;
    }
    EXPECT_EQ(unnotedEnd, std::thread::id()) << "not yet let go";
    EXPECT_EQ(spent.All().size(), 1u);
    EXPECT_EQ(unnotedEnd, std::this_thread::get_id());
    EXPECT_TRUE(spent.All().empty());
}

// A later reader's note stands in only where no making was noted: the maker's note holds against it.
TEST(LetGoWhereMade, ALaterNoteStandsInOnlyForAMakingNobodyNoted)
{
    tivu::LetGoWhereMade<Tracked> spent;
    std::thread::id madeEnd, unnotedEnd, maker;
    auto made = std::make_shared<Tracked>(madeEnd);
    auto unnoted = std::make_shared<Tracked>(unnotedEnd);
    std::thread([&] {
        maker = std::this_thread::get_id();
        spent.Made(made.get());
    }).join();
    spent.MadeUnlessNoted(made.get());
    spent.MadeUnlessNoted(unnoted.get());
    spent.Done(std::move(made));
    spent.Done(std::move(unnoted));
    EXPECT_EQ(spent.Own().size(), 1u) << "the unnoted one is this thread's";
    EXPECT_EQ(unnotedEnd, std::this_thread::get_id());
    EXPECT_EQ(madeEnd, std::thread::id()) << "the maker's waits for it";
    EXPECT_EQ(spent.All().size(), 1u);
    EXPECT_NE(maker, std::this_thread::get_id());
}
} // namespace
