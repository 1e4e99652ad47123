// The places of the segments that runs of facets cut from slices: each slice's list in run order whatever
// order the runs write in, the places a crossing without a segment leaves closed up, and the bands.
#include "Slicer/SliceCrossingPlaces.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A segment that tells which run cut it and its number within the run's part.
SliceSegment Marked(std::size_t run, std::size_t k)
{
    SliceSegment segment;
    segment.a = Point2D(static_cast<double>(run), static_cast<double>(k));
    return segment;
}
} // namespace

// Three runs, two slices. Run 0 counts 2 crossings with slice 0 and 1 with slice 1, run 1 none and 2, run 2
// three and one; one crossing of run 0 and one of run 2 with slice 0 cut no segment. The runs write last to
// first.
TEST(SliceCrossingPlaces, EachSliceHoldsItsSegmentsInRunOrderClosedUp)
{
    SliceCrossingPlaces places(3, 2);
    uint32_t const counts[3][2] = {{2, 1}, {0, 2}, {3, 1}};
    for (std::size_t run = 0; run < 3; ++run)
        for (std::size_t i = 0; i < 2; ++i)
            places.Counts(run)[i] = counts[run][i];
    places.Place();
    EXPECT_EQ(places.Start(0), 0u);
    EXPECT_EQ(places.Start(1), 5u);
    EXPECT_EQ(places.Start(2), 9u);

    std::vector<SliceSegment> all(9);
    std::size_t const written[3][2] = {{1, 1}, {0, 2}, {2, 1}};
    for (std::size_t run = 3; run-- > 0;)
        for (std::size_t i = 0; i < 2; ++i)
            for (std::size_t k = 0; k < written[run][i]; ++k)
            {
                std::size_t at = 0;
                ASSERT_TRUE(places.Next(run, i, at));
                all[places.Start(i) + at] = Marked(run, k);
            }

    struct Expected
    {
        std::size_t slice;
        std::vector<std::pair<int, int>> runAndNumber;
    } const expected[] = {
        {0, {{0, 0}, {2, 0}, {2, 1}}},
        {1, {{0, 0}, {1, 0}, {1, 1}, {2, 0}}},
    };
    for (Expected const& e : expected)
    {
        SliceSegment* const list = all.data() + places.Start(e.slice);
        ASSERT_EQ(places.CloseUp(e.slice, list), e.runAndNumber.size()) << "slice " << e.slice;
        for (std::size_t k = 0; k < e.runAndNumber.size(); ++k)
        {
            EXPECT_EQ(list[k].a.getX(), e.runAndNumber[k].first) << "slice " << e.slice << " segment " << k;
            EXPECT_EQ(list[k].a.getY(), e.runAndNumber[k].second) << "slice " << e.slice << " segment " << k;
        }
    }

    // More crossings than a run counted find its part full: the last run's as well as one followed by
    // another's part.
    std::size_t at = 0;
    EXPECT_FALSE(places.Next(1, 1, at));
    EXPECT_FALSE(places.Next(2, 1, at));
    EXPECT_TRUE(places.Next(0, 0, at));
    EXPECT_EQ(at, 1u);
    EXPECT_FALSE(places.Next(0, 0, at));
}

// Bands of consecutive slices within the room, a slice that alone passes it a band of its own, and each
// band's starts counted from its first slice.
TEST(SliceCrossingPlaces, BandsKeepWithinTheRoom)
{
    SliceCrossingPlaces places(1, 5);
    uint32_t const counts[5] = {2, 2, 7, 1, 1};
    for (std::size_t i = 0; i < 5; ++i)
        places.Counts(0)[i] = counts[i];
    places.Place();
    EXPECT_EQ(places.Bands(4), (std::vector<std::size_t>{0, 2, 3, 5}));
    EXPECT_EQ(places.Bands(100), (std::vector<std::size_t>{0, 5}));
    EXPECT_EQ(places.BandStarts(2, 3), (std::vector<std::size_t>{0, 7}));
    EXPECT_EQ(places.BandStarts(3, 5), (std::vector<std::size_t>{0, 1, 2}));
}
