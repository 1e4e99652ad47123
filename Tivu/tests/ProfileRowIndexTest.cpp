#include "Tivu/ProfileRowIndex.h"

#include "ProfileTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

using namespace ProfileTestUtil;

namespace
{
// A closed wavy ring of n lines around (cx, cy): rows cross it many times at every height.
std::shared_ptr<Profile> Ring(int n, double cx, double cy, double radius)
{
    auto ring = std::make_shared<Profile>();
    auto at = [&](int i)
    {
        double const a = 2.0 * std::numbers::pi * (i % n) / n;
        double const r = radius * (1.0 + 0.2 * std::sin(7.0 * a));
        return VectorEnt(cx + r * std::cos(a), cy + r * std::sin(a), 0.0);
    };
    for (int i = 0; i < n; ++i)
        ring->Add(Line(at(i), at(i + 1)));
    return ring;
}

void ExpectSameAs(ProfileList const& list, ProfileRowIndex const& index, ProfileEnt const& query,
                  std::string const& what)
{
    IntersectionPointList expected, found;
    for (bool const keep : {false, true})
    {
        for (std::size_t i = 0; i < index.Size(); ++i)
        {
            list[static_cast<int64_t>(i)]->Intersect(query, expected, keep);
            index.Intersect(i, query, found, keep);
            ASSERT_EQ(found.size(), expected.size()) << what << ", profile " << i;
            for (int64_t k = 0; k < expected.size(); ++k)
            {
                EXPECT_EQ(found[k].m_point.x, expected[k].m_point.x) << what;
                EXPECT_EQ(found[k].m_point.y, expected[k].m_point.y) << what;
                EXPECT_EQ(found[k].m_type, expected[k].m_type) << what;
                EXPECT_EQ(found[k].m_param1, expected[k].m_param1) << what;
                EXPECT_EQ(found[k].m_param2, expected[k].m_param2) << what;
                EXPECT_EQ(found[k].m_index1, expected[k].m_index1) << what;
            }
        }
    }
}
} // namespace

// Every query finds what Profile::Intersect finds of each profile, in its order and with its entity indices:
// rows at every height (through vertices, along horizontal lines, just beyond the extents), slanted and
// vertical lines, on profiles too small to be banded, with arcs, with lines spanning every band and with
// points that are not finite.
TEST(ProfileRowIndex, FindsWhatTheProfileFinds)
{
    ProfileList list;
    list.Add(Ring(300, 0.0, 0.0, 10.0));
    list.Add(Ring(40, 30.0, 5.0, 3.0));
    auto square = std::make_shared<Profile>(Square(4.0));
    square->Translate(VectorEnt(-2.0, 14.0, 0.0));
    list.Add(square);
    // Tall teeth: every line spans most of the bands.
    auto comb = std::make_shared<Profile>();
    for (int i = 0; i < 40; ++i)
        comb->Add(Line(VectorEnt(50.0 + i, i % 2 ? 20.0 : -20.0, 0.0),
                       VectorEnt(51.0 + i, i % 2 ? -20.0 : 20.0, 0.0)));
    list.Add(comb);
    // Horizontal lines at the rows' heights, an arc and a line that is not finite among them.
    auto mixed = std::make_shared<Profile>();
    for (int i = 0; i < 30; ++i)
        mixed->Add(
            Line(VectorEnt(-20.0 + i, 0.5 * (i / 3), 0.0), VectorEnt(-19.0 + i, 0.5 * ((i + 1) / 3), 0.0)));
    mixed->Add(Arc(VectorEnt(10.0, 5.0, 0.0), VectorEnt(8.0, 7.0, 0.0), VectorEnt(8.0, 5.0, 0.0), false));
    double const nan = std::numeric_limits<double>::quiet_NaN();
    mixed->Entities().push_back(
        std::make_shared<LineEnt>(VectorEnt(8.0, 7.0, 0.0), VectorEnt(nan, 7.5, 0.0), 10, 1));
    list.Add(mixed);
    ProfileRowIndex const index(list);
    ASSERT_EQ(index.Size(), 5u);

    for (double y = -25.0; y <= 25.0; y += 0.0625)
        ExpectSameAs(list, index, LineEnt(VectorEnt(-30.0, y, 0.0), VectorEnt(100.0, y, 0.0), 6, 1111),
                     "row at " + std::to_string(y));
    // Rows a hair beyond the extents of the square (its lines reach within the intersection's tolerance).
    for (double const d : {1e-9, 5e-6, 5e-5, 1.5e-4, 3e-4})
    {
        ExpectSameAs(list, index,
                     LineEnt(VectorEnt(-3.0, 18.0 + d, 0.0), VectorEnt(3.0, 18.0 + d, 0.0), 6, 1111),
                     "above the square by " + std::to_string(d));
        ExpectSameAs(list, index,
                     LineEnt(VectorEnt(-3.0, 14.0 - d, 0.0), VectorEnt(3.0, 14.0 - d, 0.0), 6, 1111),
                     "below the square by " + std::to_string(d));
    }
    for (int i = 0; i < 200; ++i)
    {
        double const x = -25.0 + 0.4 * i, y = -22.0 + 0.23 * i;
        ExpectSameAs(list, index, LineEnt(VectorEnt(x, y, 0.0), VectorEnt(x + 1.3, y + 0.9, 0.0), 6, 1111),
                     "slanted line " + std::to_string(i));
        ExpectSameAs(list, index,
                     LineEnt(VectorEnt(x + 40.0, -30.0, 0.0), VectorEnt(x + 40.0, 30.0, 0.0), 6, 1111),
                     "vertical line " + std::to_string(i));
    }
    ExpectSameAs(list, index, *Arc(VectorEnt(12.0, 0.0, 0.0), VectorEnt(-12.0, 0.0, 0.0), VectorEnt(), false),
                 "arc");
    ExpectSameAs(list, index, LineEnt(VectorEnt(-30.0, nan, 0.0), VectorEnt(30.0, 1.0, 0.0), 6, 1111),
                 "line that is not finite");
    ExpectSameAs(list, index, LineEnt(VectorEnt(7.0, 7.0, 0.0), VectorEnt(7.0, 7.0, 0.0), 6, 1111), "point");

    // Short upright lines between whole heights, the bands' boundaries among them: rows a hair below and
    // above the lines' ends.
    ProfileList steps;
    auto upright = std::make_shared<Profile>();
    for (int k = 0; k < 64; ++k)
        upright->Add(Line(VectorEnt(k, k % 16, 0.0), VectorEnt(k, k % 16 + 1, 0.0)));
    steps.Add(upright);
    ProfileRowIndex const stepIndex(steps);
    for (int j = 0; j <= 16; ++j)
        for (double const d : {-5e-6, 5e-6})
            ExpectSameAs(steps, stepIndex,
                         LineEnt(VectorEnt(-1.0, j + d, 0.0), VectorEnt(70.0, j + d, 0.0), 6, 1111),
                         "row by a step end at " + std::to_string(j + d));

    ProfileRowIndex const none{ProfileList()};
    EXPECT_EQ(none.Size(), 0u);
}
