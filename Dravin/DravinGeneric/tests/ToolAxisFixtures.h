#pragma once
// The tool-axis controller's tests: five-axis settings owned by the fixture, one settings entry per toolpath
// kind, a wall leaning away from the toolpath as an analytic host surface, and counts of the host's surfaces.
#include "Baskel/Params/FiveAxisParams.h"
#include "Dravin/DravinGeneric/tests/ToolpathFixtures.h"
#include "Dravin/DravinGeneric/toolaxis/ToolAxisController.h"
#include "platform/host/sdk/Associations.h"
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace toolaxistest
{
inline constexpr long kOperation = 7;
inline constexpr double kLean = 20.0 * std::numbers::pi / 180.0;

// Up the wall of LeaningWall: the tangent tool vector of a move beside it.
inline VectorEnt WallTangent()
{
    return VectorEnt(std::sin(kLean), 0.0, std::cos(kLean));
}

// The plane through the Y axis leaning by kLean towards +x, facing +x; attached to the operation.
inline int32_t LeaningWall(long operation = kOperation)
{
    VectorEnt const up = WallTangent();
    int32_t const id = hostsdk::AddPlanePatch(P3D{0, 0, 0}, P3D{0, 1, 0}, P3D{up.x, up.y, up.z}, -20, 20, -2, 20);
    hostsdk::Associate(static_cast<int32_t>(operation), id);
    return id;
}

inline int LiveSurfaces()
{
    int count = 0;
    DB_LIST_ENT* entry = nullptr;
    ent e;
    for (bool more = get_raw_ent(true, &entry, e, EntKind::Surface, 0); more;
         more = get_raw_ent(false, &entry, e, EntKind::Surface, 0))
        ++count;
    return count;
}

inline void ExpectVectorNear(VectorEnt const& a, VectorEnt const& b, double tolerance = 1e-9)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Contour moves along +y at x = 1, z = 0 (one unit in front of LeaningWall), each with the pass number and
// the tool vector.
inline std::shared_ptr<TpSegment> WallSegment(int64_t passNumber, VectorEnt const& tool, int moves = 2)
{
    auto segment = std::make_shared<TpSegment>(nullptr, PassTypeFlag::boundaryPass);
    for (int i = 0; i < moves; ++i)
    {
        auto move = toolpathtest::Move(VectorEnt(1.0, 2.0 * i, 0.0), VectorEnt(1.0, 2.0 * (i + 1), 0.0), nullptr,
                                       true, tool);
        move->passNumber = passNumber;
        segment->contourMoves.push_back(move);
    }
    return segment;
}

class ToolAxisFixture : public ::testing::Test
{
protected:
    void SetUp() override { hostsdk::ResetHost(); }
    void TearDown() override { hostsdk::ResetHost(); }

    // The entry of the kind, reading the fixture's five-axis settings.
    AxisControlParams& Settings(ToolpathType type)
    {
        AxisControlParams& entry = map[type];
        entry.toolpathType = type;
        entry.fiveAxisParams = &five;
        return entry;
    }

    std::unique_ptr<ToolAxisController> Controller(double width = 2.0, double height = 0.0)
    {
        return std::make_unique<ToolAxisController>(map, mathkit::Matrix<3, 3, double>::Identity(), false, width,
                                                    height);
    }

    int32_t maxPasses = 20;
    FiveAxisParams five{true, &maxPasses, true, VariableTilt::passCount, false, false};
    AxisControlParamsMap map;
};
} // namespace toolaxistest
