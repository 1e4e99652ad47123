#pragma once
// Outline fixtures for the tests: concrete pass settings and an outline strategy that makes one segment per
// pass, as the concrete strategies of the large-format library do.
#include "Baskel/Strategies/OutlineToolpath.h"
#include "Baskel/Strategies/OutlineToolpathParams.h"

#include "Baskel/tests/StrategyFixtures.h"
#include "Baskel/tests/StrategyTestSupport.h"

#include <memory>

namespace strategytest
{
class TestOutlineParams : public OutlineToolpathParams
{
public:
    // The shared bridge settings are built by the most-derived set.
    TestOutlineParams(bool metric, ControllerParams const& controller)
        : BridgeableParams(metric), OutlineToolpathParams(metric, controller)
    {
    }
    ControllerParams const& GetcPassProcessParams() const override { return m_pass; }
    ControllerParams& GetPassProcessParams() override { return m_pass; }
    ControllerParams const& GetcBridgeProcessParams() const override { return m_pass; }
    ControllerParams& GetBridgeProcessParams() override { return m_pass; }

private:
    TestController m_pass;
};

class TestOutlineToolpath : public OutlineToolpath
{
public:
    TestOutlineToolpath(OutlineToolpathParams const& params, bool reverseDirections = false,
                        bool reverseOrder = false)
        : Bridgeable(params, params.BeadWidth(), params.BeadWidth() - params.OverlapDistance()),
          OutlineToolpath(params, reverseDirections, reverseOrder, 0.001, 0.001)
    {
    }
    std::shared_ptr<TpSection> GenerateToolpathInstructions() override
    {
        OutlineToolpath::GenerateToolpathInstructions();
        AddSegments(*this, *m_toolpathGeometry);
        return m_toolpath;
    }
    std::shared_ptr<Toolpath> Clone() override { return std::make_shared<TestOutlineToolpath>(*this); }
};
} // namespace strategytest
