/*
 * Compares the end point set and the point cells with a plain scan over the same points. A
 * reference list grows beside the set, which is copied before each batch. Queries placed round the
 * finished list then go to the set, to some of the copies and to cells built in one go.
 */
#include "Baskel/Strategies/ThinWall/ThinWallEndPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
// Near means strictly closer than 1e-5 in x and y, as 1e-10 is that distance squared; z is
// ignored. NaN, or infinity less infinity, fails the comparison, so a point that is not finite is
// not even near itself.
bool NearByScan(std::vector<VectorEnt> const& points, VectorEnt const& p)
{
    for (VectorEnt const& e : points)
    {
        double const dx = e.x - p.x, dy = e.y - p.y;
        if (dx * dx + dy * dy < 1e-10)
            return true;
    }
    return false;
}
} // namespace

// The set answers as a scan of its points does, as points are added in batches of every size (so that its
// blocks merge), for queries just inside and just outside the distance, across cell borders, far out and not
// finite.
TEST(ThinWallEndPoints, NearPointsMatchTheScan)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(-3.0, 3.0), turn(0.0, 6.283185307179586);
    std::uniform_int_distribution<int> lattice(-3000, 3000);
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    ThinWallEndPoints set;
    std::vector<VectorEnt> all;
    std::vector<ThinWallEndPoints> copies;
    std::vector<std::size_t> copySizes;
    for (int batch = 0; batch < 40; ++batch)
    {
        std::vector<VectorEnt> points;
        // Batches 0, 7, 14 and so on bring 300 points, the others 0, 1 or 2, so empty batches are
        // added too.
        int const n = batch % 7 == 0 ? 300 : batch % 3;
        for (int i = 0; i < n; ++i)
        {
            // On cell borders half the time.
            double const x = i % 2 ? lattice(random) * 1e-3 : place(random);
            points.push_back({x, place(random), 0.0});
        }
        if (batch == 5)
            points.push_back({nan, 0.0, 0.0});
        if (batch == 6)
            points.push_back({1e12, -1e15, 0.0});
        if (batch == 8)
            points.push_back({inf, 1.0, 0.0});
        all.insert(all.end(), points.begin(), points.end());
        copies.push_back(set);
        // The list already holds the new batch, so its size comes off to match the copy made
        // before Add.
        copySizes.push_back(all.size() - points.size());
        set.Add(points);
        EXPECT_EQ(set.Size(), all.size());
    }
    std::vector<VectorEnt> queries;
    for (VectorEnt const& p : all)
    {
        for (double r : {0.0, 0.999e-5, 1.001e-5, 3e-5})
        {
            double const a = turn(random);
            // The points lie at height 0 and the queries at 5, so an answer that counted z would
            // fail.
            queries.push_back({p.x + r * std::cos(a), p.y + r * std::sin(a), 5.0});
        }
    }
    queries.push_back({nan, 0.0, 0.0});
    queries.push_back({1e12, -1e15, 0.0});
    queries.push_back({1e12 + 1e-3, -1e15, 0.0});
    int near = 0;
    for (VectorEnt const& q : queries)
    {
        bool const expected = NearByScan(all, q);
        near += expected ? 1 : 0;
        ASSERT_EQ(set.AnyNearXY(q), expected) << q.x << " " << q.y;
    }
    EXPECT_GT(near, static_cast<int>(all.size()));
    EXPECT_LT(near, static_cast<int>(queries.size()));
    // A copy keeps what it held when it was made.
    for (std::size_t c = 0; c < copies.size(); c += 9)
    {
        // Points are only appended, so what a copy held is a prefix of the list; copy 0 is empty.
        std::vector<VectorEnt> const held(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(copySizes[c]));
        for (std::size_t i = 0; i < queries.size(); i += 5)
            ASSERT_EQ(copies[c].AnyNearXY(queries[i]), NearByScan(held, queries[i]));
    }

    ThinWallPointCells const cells(all);
    for (std::size_t i = 0; i < queries.size(); i += 3)
    {
        std::vector<char> seen(all.size(), 0);
        cells.ForEachNear(queries[i], [&](uint32_t k) { seen[k] = 1; });
        for (std::size_t k = 0; k < all.size(); ++k)
            ASSERT_EQ(seen[k] != 0, NearByScan({all[k]}, queries[i]));
    }
}
