/*
 * Supplies the toolpath tests with ready-made settings and linear moves, plus a point comparison
 * that checks each coordinate within a tolerance. Moves are built without settings unless a test
 * passes some, and the tool vector defaults to +z.
 */
#pragma once
// Small builders of moves, segments and settings for the toolpath model tests.
#include "Baskel/Params/ControllerParams.h"
#include "Baskel/Toolpath/TpLayer.h"

#include <gtest/gtest.h>

#include <memory>

namespace tptest
{
class Controller : public ControllerParams
{
public:
    explicit Controller(double speed) : ControllerParams(true, nullptr) { travelSpeed = speed; }
    std::wstring AsString(ToolpathType type, int, double) override
    {
        return L"test" + ToolpathTypeAsString(type);
    }
    // Returns a new object holding the same speed, so a test can tell a clone from its source by
    // address while the values still agree.
    std::shared_ptr<ControllerParams> Clone() override { return std::make_shared<Controller>(*this); }
};

inline std::shared_ptr<ControllerParams> Speed(double speed)
{
    return std::make_shared<Controller>(speed);
}

inline std::shared_ptr<TpLinearMove> Move(VectorEnt const& a, VectorEnt const& b,
                                          std::shared_ptr<ControllerParams> settings = nullptr,
                                          VectorEnt const& toolVector = VectorEnt(0, 0, 1))
{
    return std::make_shared<TpLinearMove>(LineEnt(a, b, 6, 1111), toolVector, std::move(settings), true);
}

inline void ExpectNear(VectorEnt const& actual, VectorEnt const& expected, double tol = 1e-9)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}
} // namespace tptest
