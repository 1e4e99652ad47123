#pragma once
// Fixtures of the strategy tests: a concrete controller and profile builders.
#include "Baskel/Params/ControllerParams.h"
#include "Tivu/LineEnt.h"
#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace strategytest
{
class TestController : public ControllerParams
{
public:
    TestController() : ControllerParams(true, nullptr) {}
    TestController(TestController const&) = default;
    std::wstring AsString(ToolpathType, int, double) override { return L"test"; }
    std::shared_ptr<ControllerParams> Clone() override { return std::make_shared<TestController>(*this); }
};

// Lines through the points in order; closed adds the line back to the first point.
inline Profile Polyline(std::initializer_list<VectorEnt> points, bool closed = false)
{
    std::vector<VectorEnt> p(points);
    if (closed)
        p.push_back(p.front());
    Profile profile;
    for (std::size_t i = 1; i < p.size(); ++i)
        profile.Add(std::make_shared<LineEnt>(p[i - 1], p[i], 6, 1111));
    return profile;
}

// The axis-parallel rectangle from (x0, y0) to (x1, y1), counter-clockwise from its lower left corner.
inline Profile Rectangle(double x0, double y0, double x1, double y1, double z = 0.0)
{
    return Polyline({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}}, true);
}
} // namespace strategytest
