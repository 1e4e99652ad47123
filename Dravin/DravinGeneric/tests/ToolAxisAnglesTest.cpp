/*
 * Checks the conversion between a tool direction and its angles both ways: a tilt about A or B,
 * followed by a turn c about Z. One test compares known vectors with their expected angles, the
 * other sweeps typed angles through both conversions. Round trips are judged by the vector and not
 * by the angles, because different angles can describe the same direction.
 */
#include "Dravin/DravinGeneric/tests/ToolAxisFixtures.h"
#include "Dravin/DravinGeneric/toolaxis/ToolAxisAngles.h"

using toolaxistest::ExpectVectorNear;

TEST(ToolAxisAnglesTest, AVectorReadsAsNormalisedAnglesAboutTheChosenAxis)
{
    // An A tilt leans +Z towards -Y, a B tilt towards +X, and c then turns the result about Z. So
    // (0, -0.5, 0.866) reads as A 330, c 180: 330 leans it towards +Y and the half turn carries it
    // to -Y. For a vertical vector c is 0.
    struct
    {
        VectorEnt v;
        bool useB;
        RotAngles expected;
    } const cases[] = {
        {VectorEnt(0, 0, -1), false, {180, 0, 0}},
        {VectorEnt(0, 0, -1), true, {0, 180, 0}},
        {VectorEnt(0, 0, 1), false, {0, 0, 0}},
        {VectorEnt(0, -0.5, std::sqrt(0.75)), false, {330, 0, 180}},
        {VectorEnt(0, -0.5, std::sqrt(0.75)), true, {0, 30, 270}},
        {VectorEnt(1, 0, 0), true, {0, 90, 0}},
        {VectorEnt(1, 0, 0), false, {270, 0, 270}},
        {VectorEnt(0, 1, 0), false, {270, 0, 0}},
        {VectorEnt(-1, -1, 0), true, {0, 90, 225}},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.v.ToString().c_str() << (c.useB ? " B" : " A"));
        RotAngles const angles = RotAnglesFromToolVector(c.v, c.useB);
        EXPECT_NEAR(angles.a, c.expected.a, 1e-9);
        EXPECT_NEAR(angles.b, c.expected.b, 1e-9);
        EXPECT_NEAR(angles.c, c.expected.c, 1e-9);
        // Typing the angles back gives the vector.
        ExpectVectorNear(ToolVectorFromRotAngles(angles, c.useB), c.v.Normalized(), 1e-12);
    }
}

TEST(ToolAxisAnglesTest, TypedAnglesGiveTheirVectorAndReadBackToTheSameVector)
{
    ExpectVectorNear(ToolVectorFromRotAngles({30, 0, 0}, false), VectorEnt(0, -0.5, std::sqrt(0.75)), 1e-12);
    ExpectVectorNear(ToolVectorFromRotAngles({0, 30, 0}, true), VectorEnt(0.5, 0, std::sqrt(0.75)), 1e-12);
    // The inactive tilt angle does not count.
    ExpectVectorNear(ToolVectorFromRotAngles({45, 30, 90}, true), ToolVectorFromRotAngles({0, 30, 90}, true), 0.0);
    // Fifteen tilts by ten turns for each axis, including negative values and turns past 360,
    // which the reading has to bring back to at least 0 and below 360.
    for (bool useB : {false, true})
        for (double tilt = -170.0; tilt <= 360.0; tilt += 37.0)
            for (double c = -90.0; c <= 400.0; c += 53.0)
            {
                RotAngles const typed{useB ? 0.0 : tilt, useB ? tilt : 0.0, c};
                VectorEnt const v = ToolVectorFromRotAngles(typed, useB);
                RotAngles const read = RotAnglesFromToolVector(v, useB);
                for (double angle : {read.a, read.b, read.c})
                {
                    EXPECT_GE(angle, 0.0);
                    EXPECT_LT(angle, 360.0);
                }
                EXPECT_EQ(useB ? read.a : read.b, 0.0);
                ExpectVectorNear(ToolVectorFromRotAngles(read, useB), v, 1e-9);
            }
}
