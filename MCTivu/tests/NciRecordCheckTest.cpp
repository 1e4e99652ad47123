#include "MCTivu/NciRecordCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// A move is refused when any of its values would not survive as a float: the part model's mesh and the
// simulation keep single precision, where a 1e300 becomes an infinity.
TEST(NciRecordCheck, MovesNotFiniteInSinglePrecisionAreRefused)
{
    double const floatMax = double(std::numeric_limits<float>::max());
    struct Case
    {
        double value;
        bool kept;
    };
    Case const cases[] = {
        {0.0, true},
        {1e38, true},
        {-floatMax, true},
        {floatMax * 1.01, false},
        {1e300, false},
        {-1e300, false},
        {std::numeric_limits<double>::infinity(), false},
        {std::nan(""), false},
    };
    double* (*const places[])(nci_five_axis&) = {
        [](nci_five_axis& m) { return &m.tip.x; },
        [](nci_five_axis& m) { return &m.axis.z; },
        [](nci_five_axis& m) { return &m.feed; },
    };
    for (Case const& c : cases)
        for (std::size_t place = 0; place < std::size(places); ++place)
        {
            nci_bin record{};
            record.code = NciCode::FiveAxisMove;
            *places[place](record.u.move) = c.value;
            EXPECT_EQ(NciMoveFinite(record), c.kept) << c.value << " at place " << place;
        }
    // Other records are not moves: their numbers mean something else.
    nci_bin comment{};
    comment.code = 1005;
    EXPECT_TRUE(NciMoveFinite(comment));
    // The warning names the record's index.
    EXPECT_NE(NonFiniteNciMessage(7, 1234).find(L"NCI record 1234 "), std::wstring::npos);
}
