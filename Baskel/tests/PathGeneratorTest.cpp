#include "Baskel/Kernel/PathGenerator.h"
#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using tptest::ExpectNear;
using Matrix3 = PathGenerator::Matrix3;

namespace
{
constexpr double PathDeg = 0.017453292519943295;

std::vector<ToolPosition> Generate(ToolPosition const& s, ToolPosition const& e, double step,
                                   Matrix3 const& view = Matrix3::Identity(), bool rotary = false,
                                   bool preferLinear = false)
{
    PathGenerator generator(s, e, step, view, rotary, preferLinear, true);
    generator.GeneratePathBetweenPoints();
    return generator.Points();
}

void ExpectNeither(std::vector<ToolPosition> const& points, ToolPosition const& s, ToolPosition const& e)
{
    for (auto const& p : points)
    {
        EXPECT_GT(p.position.Distance(s.position), 1e-5);
        EXPECT_GT(p.position.Distance(e.position), 1e-5);
    }
}
} // namespace

TEST(PathGenerator, DegeneratePairsGiveNoPoints)
{
    ToolPosition const s{VectorEnt(0, 0, 0), VectorEnt(0, 0, 1)};
    // Closer than the metric minimum step of 0.02.
    EXPECT_TRUE(Generate(s, ToolPosition{VectorEnt(0.015, 0, 0), VectorEnt(1, 0, 0)}, 10 * PathDeg).empty());
    // A zero tool vector.
    EXPECT_TRUE(Generate(s, ToolPosition{VectorEnt(5, 0, 0), VectorEnt()}, 10 * PathDeg).empty());
    // Equal tool vectors: the angular step becomes 0 and the path is only its two ends.
    EXPECT_TRUE(Generate(s, ToolPosition{VectorEnt(5, 0, 0), VectorEnt(0, 0, 1)}, 10 * PathDeg).empty());
}

TEST(PathGenerator, ToolVectorsMeetingBehindGiveASpiralAboutTheirMeetingPoint)
{
    // The tool axes meet at the origin, behind both tools; radius 1 to 2, height 0 to 1.
    ToolPosition const s{VectorEnt(-1, 0, 0), VectorEnt(-1, 0, 0)};
    ToolPosition const e{VectorEnt(0, 2, 1), VectorEnt(0, 1, 0)};
    auto const points = Generate(s, e, 10 * PathDeg);
    ASSERT_GE(points.size(), 5u);
    ExpectNeither(points, s, e);
    double previousAngle = TivuNum::Pi;
    for (auto const& p : points)
    {
        double const radius = std::hypot(p.position.x, p.position.y);
        EXPECT_NEAR(radius - 1.0, p.position.z, 1e-9); // radius and height change together, linearly
        double const angle = std::atan2(p.position.y, p.position.x);
        EXPECT_LT(angle, previousAngle); // from the start towards the end, clockwise seen from above
        EXPECT_GT(angle, TivuNum::HalfPi);
        previousAngle = angle;
        // The tool swings in the plane of the two tool vectors, keeping its length.
        EXPECT_NEAR(p.toolVector.z, 0.0, 1e-12);
        EXPECT_NEAR(p.toolVector.Length(), 1.0, 1e-12);
    }
    // The tool vector turns in even steps from the start's to the end's.
    double const first = points.front().toolVector.AngleBetween(s.toolVector);
    for (std::size_t k = 0; k < points.size(); ++k)
        EXPECT_NEAR(points[k].toolVector.AngleBetween(s.toolVector), first * static_cast<double>(k + 1),
                    1e-9);
}

TEST(PathGenerator, OppositeSidesOfThePivotTurnThroughTheViewsZSide)
{
    // Opposite tool vectors diverging from the midpoint; the view's Z leans towards +y.
    double const c = std::cos(30 * PathDeg), s30 = std::sin(30 * PathDeg);
    Matrix3 const view{1, 0, 0, 0, c, s30, 0, -s30, c};
    ToolPosition const s{VectorEnt(-1, 0, 0), VectorEnt(-1, 0, 0)};
    ToolPosition const e{VectorEnt(1, 0, 0), VectorEnt(1, 0, 0)};
    auto const points = Generate(s, e, 10 * PathDeg, view);
    ASSERT_FALSE(points.empty());
    ExpectNeither(points, s, e);
    VectorEnt const viewY(0, c, s30);
    double highest = 0.0;
    for (auto const& p : points)
    {
        EXPECT_GE(p.position.Dot(viewY), -1e-9);
        EXPECT_NEAR(p.position.Length(), 1.0, 1e-9);
        highest = std::max(highest, p.position.Dot(viewY));
    }
    EXPECT_GT(highest, 0.99);
}

TEST(PathGenerator, ToolVectorsMeetingInFrontGiveAStraightPath)
{
    ToolPosition const s{VectorEnt(-1, 0, 0), VectorEnt(1, 0, 1)};
    ToolPosition const e{VectorEnt(1, 0, 0), VectorEnt(-1, 0, 1)};
    auto const points = Generate(s, e, 10 * PathDeg);
    ASSERT_GE(points.size(), 5u);
    ExpectNeither(points, s, e);
    for (std::size_t k = 0; k < points.size(); ++k)
    {
        EXPECT_NEAR(points[k].position.y, 0.0, 1e-12);
        EXPECT_NEAR(points[k].position.z, 0.0, 1e-12);
        EXPECT_GT(points[k].position.x, -1.0);
        EXPECT_LT(points[k].position.x, 1.0);
        if (k > 0)
        {
            EXPECT_NEAR(points[k].position.x - points[k - 1].position.x,
                        points[1].position.x - points[0].position.x, 1e-9);
        }
    }
    // preferLinear takes the straight path where a spiral would do.
    ToolPosition const behind{VectorEnt(0, 2, 1), VectorEnt(0, 1, 0)};
    auto const linear = Generate(ToolPosition{VectorEnt(-1, 0, 0), VectorEnt(-1, 0, 0)}, behind, 10 * PathDeg,
                                 Matrix3::Identity(), false, true);
    for (auto const& p : linear)
        EXPECT_NEAR(p.position.x + 1.0, p.position.y / 2.0, 1e-9);
}

TEST(PathGenerator, AZeroOrUnusableStepEndsInsteadOfLooping)
{
    ToolPosition const s{VectorEnt(-1, 0, 0), VectorEnt(-1, 0, 0)};
    ToolPosition const e{VectorEnt(0, 2, 1), VectorEnt(0, 1, 0)};
    for (double step : {0.0, -0.0, std::nan(""), 1e300, -10 * PathDeg})
    {
        PathGenerator generator(s, e, step, Matrix3::Identity(), false, false, true);
        generator.GeneratePathBetweenPoints();
        generator.GeneratePathBetweenPoints(); // again, with the state of the first call
        for (auto const& p : generator.Points())
        {
            EXPECT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.toolVector.x)) << step;
        }
    }
    // The linear path with a zero step: its two ends only.
    EXPECT_TRUE(Generate(ToolPosition{VectorEnt(-1, 0, 0), VectorEnt(1, 0, 1)},
                         ToolPosition{VectorEnt(1, 0, 0), VectorEnt(-1, 0, 1)}, 0.0)
                    .empty());
}
