#include "Pyravue/ViewState.h"

#include <gtest/gtest.h>

#include <limits>

TEST(TimeText, ShowsTheLargestUnitDownToSeconds)
{
    struct Case
    {
        std::int64_t seconds;
        wchar_t const* text;
    };
    for (Case const c : {Case{90061, L"1 d 1 h 1 m 1 s"}, Case{3600, L"1 h 0 m 0 s"}, Case{59, L"59 s"},
                         Case{61, L"1 m 1 s"}, Case{86400, L"1 d 0 h 0 m 0 s"}, Case{1, L"1 s"},
                         Case{10 * 86400 + 59, L"10 d 0 h 0 m 59 s"}})
        EXPECT_EQ(ElapsedTimeText(c.seconds), std::optional<std::wstring>(c.text)) << c.seconds;
    EXPECT_EQ(ElapsedTimeText(0), std::nullopt); // the text keeps what it showed
}

TEST(TimeText, SumsTheEntriesBeforeThePositionAndTruncates)
{
    ViewRecordList entities(4);
    double const steps[] = {0.6, 0.6, 1e9, 2.0};
    for (std::size_t i = 0; i < 4; ++i)
        entities[i].timeStep = steps[i];
    EXPECT_EQ(ElapsedSeconds(entities, 0), 0);
    EXPECT_EQ(ElapsedSeconds(entities, 1), 0);
    EXPECT_EQ(ElapsedSeconds(entities, 2), 1); // 1.2 s
    EXPECT_EQ(ElapsedSeconds(entities, 3), 1000000001);
    EXPECT_EQ(ElapsedSeconds(entities, 99), 1000000003); // clipped to the list
    entities[0].timeStep = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ElapsedSeconds(entities, 2), 0);
}

// The kept sum answers as the whole sum does, position after position, forwards and back, for a list refilled
// to the same length after a clearing and for another list.
TEST(TimeText, TheKeptSumAnswersAsTheWholeSum)
{
    ViewRecordList entities(50);
    for (std::size_t i = 0; i < entities.size(); ++i)
        entities[i].timeStep = 0.1 + 0.37 * double(i % 7);
    ElapsedTime kept;
    std::uint64_t generation = 1;
    for (std::int32_t const position : {0, 3, 3, 17, 50, 99, 12, -1, 40, 50})
        EXPECT_EQ(kept.Seconds(entities, generation, position), ElapsedSeconds(entities, position))
            << position;

    // Cleared and made again, the same length at the same place: the clearing's generation tells it.
    for (ViewRecord& entity : entities)
        entity.timeStep = 100.0;
    ++generation;
    EXPECT_EQ(kept.Seconds(entities, generation, 50), 5000);

    ViewRecordList other(entities.begin(), entities.begin() + 10);
    EXPECT_EQ(kept.Seconds(other, generation, 50), 1000);
    other[5].timeStep = std::numeric_limits<double>::infinity();
    EXPECT_EQ(kept.Seconds(other, generation + 1, 10), 0);
}
