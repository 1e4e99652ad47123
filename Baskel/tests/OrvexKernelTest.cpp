#include "Baskel/Kernel/OrvexKernel.h"
#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace OrvexKernel;
using tptest::ExpectNear;

namespace
{
constexpr double Deg = 0.017453292519943295;

VectorEnt AtAngleInXZ(double degrees)
{
    return VectorEnt(std::sin(degrees * Deg), 0.0, std::cos(degrees * Deg));
}

double DegreesBetween(VectorEnt const& a, VectorEnt const& b)
{
    return a.AngleBetween(b) / Deg;
}

AngleLimits const Off{};
} // namespace

TEST(OrvexKernel, RotationMatrixTurnsRowVectorsByMinusTheAngle)
{
    Matrix3 const m = MakeRotationMatrix(TivuNum::HalfPi, VectorEnt(0, 0, 2));
    ExpectNear(VectorEnt(1, 0, 0).Transform(m), VectorEnt(0, -1, 0), 1e-15);
    ExpectNear(VectorEnt(0, 0, 3).Transform(m), VectorEnt(0, 0, 3), 1e-15);
    Matrix3 const zero = MakeRotationMatrix(1.0, VectorEnt());
    ExpectNear(VectorEnt(1, 2, 3).Transform(zero), VectorEnt(1, 2, 3) * std::cos(1.0), 1e-15);
}

TEST(OrvexKernel, LeadLagAndTilt)
{
    VectorEnt const up(0, 0, 1);
    VectorEnt const tool(0.3, -0.1, 2.0);
    // Both below 1e-8: the input, bit for bit.
    VectorEnt const same = AdjustToolVectorForLeadLagTilt(5e-9, -5e-9, up, up, VectorEnt(1, 2, 0),
                                                          VectorEnt(1, 0, 0), tool, false);
    EXPECT_EQ(same.x, tool.x);
    EXPECT_EQ(same.y, tool.y);
    EXPECT_EQ(same.z, tool.z);

    double const a = 20 * Deg, b = 35 * Deg;
    double const length = tool.Length();
    struct Case
    {
        double leadLag, tilt;
        VectorEnt surfaceAxis;
        VectorEnt expected;
    } const cases[] = {
        // Equal axes: the base axis leaned along the travel, or tilted across it, at the tool's length.
        {a, 0.0, up, VectorEnt(std::sin(a), 0, std::cos(a)) * length},
        {0.0, b, up, VectorEnt(0, std::sin(b), std::cos(b)) * length},
        // A wall's axis: the tool vector turned about it, the lean following the travel.
        {a, 0.0, VectorEnt(0, 1, 0),
         VectorEnt(std::sin(a) * 2.0 + std::cos(a) * 0.3, -0.1, std::cos(a) * 2.0 - std::sin(a) * 0.3)},
    };
    for (Case const& c : cases)
    {
        VectorEnt const v = AdjustToolVectorForLeadLagTilt(
            c.leadLag, c.tilt, up, c.surfaceAxis, VectorEnt(5, 5, 0), VectorEnt(3, 0, 0), tool, false);
        ExpectNear(v, c.expected, 1e-12);
    }

    // In the radial frame of a rotary build the radial tool leans towards the travel.
    VectorEnt const radial = AdjustToolVectorForLeadLagTilt(a, 0.0, up, up, VectorEnt(1, 0, 0),
                                                            VectorEnt(0, 1, 0), VectorEnt(1, 0, 0), true);
    ExpectNear(radial, VectorEnt(std::cos(a), std::sin(a), 0), 1e-12);
}

TEST(OrvexKernel, ConicalLimit)
{
    VectorEnt const reference(0, 0, 1);
    AngleLimits const cone{true, 10.0, 30.0};
    struct Case
    {
        double toolAngle, expectedAngle;
    } const cases[] = {{40.0, 30.0}, {5.0, 10.0}, {20.0, 20.0}, {-40.0, -30.0}};
    for (Case const& c : cases)
    {
        VectorEnt const v = ConfineToolVectorToLimits(cone, Off, Off, Off, VectorEnt(), VectorEnt(0, 1, 0),
                                                      AtAngleInXZ(c.toolAngle) * 3.0, reference);
        ExpectNear(v, AtAngleInXZ(c.expectedAngle), 1e-12);
    }

    // Within a degree of the reference the fallback axis decides the plane: the bound on the tool's side.
    VectorEnt const nearUp = ConfineToolVectorToLimits(cone, Off, Off, Off, VectorEnt(), VectorEnt(0, 1, 0),
                                                       AtAngleInXZ(0.5), reference);
    ExpectNear(nearUp, AtAngleInXZ(10.0), 1e-12);
    // A fallback axis along the reference leaves nothing to turn about: the reference, not NaN.
    VectorEnt const alongAxis =
        ConfineToolVectorToLimits(cone, Off, Off, Off, VectorEnt(), reference, AtAngleInXZ(0.5), reference);
    ExpectNear(alongAxis, reference, 0.0);
}

TEST(OrvexKernel, PlaneLimits)
{
    // No limit: the normalised input.
    ExpectNear(ConfineToolVectorToLimits(Off, Off, Off, Off, VectorEnt(), VectorEnt(), VectorEnt(0, 3, 4),
                                         VectorEnt(0, 0, 1)),
               VectorEnt(0, 0.6, 0.8), 1e-15);

    AngleLimits const twenty{true, 20.0, -20.0}; // bounds in either order
    double const c20 = std::cos(20 * Deg), s20 = std::sin(20 * Deg);
    ExpectNear(ConfineToolVectorToLimits(Off, Off, twenty, Off, VectorEnt(), VectorEnt(), VectorEnt(1, 0, 1),
                                         VectorEnt(0, 0, 1)),
               VectorEnt(c20, 0, s20), 1e-12);
    ExpectNear(ConfineToolVectorToLimits(Off, twenty, Off, Off, VectorEnt(), VectorEnt(), VectorEnt(0, 1, 1),
                                         VectorEnt(0, 0, 1)),
               VectorEnt(0, c20, s20), 1e-12);
    ExpectNear(ConfineToolVectorToLimits(Off, Off, Off, AngleLimits{true, 0.0, 30.0}, VectorEnt(),
                                         VectorEnt(), VectorEnt(1, 1, 0), VectorEnt(0, 0, 1)),
               VectorEnt(std::cos(30 * Deg), std::sin(30 * Deg), 0), 1e-12);
    // Inside the bounds nothing changes.
    ExpectNear(ConfineToolVectorToLimits(Off, Off, twenty, Off, VectorEnt(), VectorEnt(),
                                         VectorEnt(1, 0, 0.1), VectorEnt(0, 0, 1)),
               VectorEnt(1, 0, 0.1).Normalized(), 1e-15);

    // XZ and YZ together: the result meets both bounds.
    VectorEnt const both = ConfineToolVectorToLimits(Off, twenty, twenty, Off, VectorEnt(), VectorEnt(),
                                                     VectorEnt(1, 0, 1), VectorEnt(0, 0, 1));
    EXPECT_NEAR(both.Length(), 1.0, 1e-12);
    EXPECT_NEAR(std::atan2(both.z, both.x) / Deg, 20.0, 1e-9);
    EXPECT_NEAR(std::atan2(both.z, both.y) / Deg, 20.0, 1e-9);
}

TEST(OrvexKernel, RotarySideTiltLimit)
{
    VectorEnt const point(1, 0, 0), travel(0, 1, 0);
    // Radial: no side tilt, inside [0, 30].
    VectorEnt const radial(1, 0, 0);
    ExpectNear(ConfineRotaryToolVectorToSideTiltLimit(false, 0.0, 30.0, point, travel, radial), radial, 0.0);
    // Tilted 40 degrees towards +z: brought back to 30.
    VectorEnt const tilted(std::cos(40 * Deg), 0, std::sin(40 * Deg));
    VectorEnt const limited = ConfineRotaryToolVectorToSideTiltLimit(false, 0.0, 30.0, point, travel, tilted);
    ExpectNear(limited, VectorEnt(std::cos(30 * Deg), 0, std::sin(30 * Deg)), 1e-12);
    EXPECT_NEAR(DegreesBetween(limited, VectorEnt(0, 0, 1)), 60.0, 1e-9);
    // Within bounds it is returned as given.
    VectorEnt const inside(std::cos(20 * Deg), 0, std::sin(20 * Deg));
    ExpectNear(ConfineRotaryToolVectorToSideTiltLimit(false, 10.0, 30.0, point, travel, inside), inside, 0.0);
    // The reverse side measures from the other reference: 140 degrees from it, brought to 30.
    VectorEnt const reversed = ConfineRotaryToolVectorToSideTiltLimit(true, 0.0, 30.0, point, travel, tilted);
    ExpectNear(reversed, VectorEnt(-std::sin(60 * Deg), 0, std::cos(60 * Deg)), 1e-12);
}
