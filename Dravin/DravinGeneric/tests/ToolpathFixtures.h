#pragma once
// Small toolpaths for the tests: a controller with a settable process comment, moves, segments and layers of
// one section each, and a fresh host around every test.
#include "Baskel/BaskelGlobals.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "platform/host/sdk/Host.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace toolpathtest
{
using LayerList = std::vector<std::shared_ptr<TpLayer>>;

// Answers "<prefix><layer number> <layer value>" as its process comment; `onComment` runs at each call.
class TestController : public ControllerParams
{
public:
    explicit TestController(double speed = 1200.0, std::wstring prefix_ = L"LC ")
        : ControllerParams(true, nullptr), prefix(std::move(prefix_))
    {
        SetTravelSpeed(speed);
    }
    std::wstring AsString(ToolpathType, int number, double value) override
    {
        if (onComment)
            onComment();
        return prefix + std::to_wstring(number) + L" " + std::to_wstring(value);
    }
    std::shared_ptr<ControllerParams> Clone() override { return std::make_shared<TestController>(*this); }

    std::wstring prefix;
    std::function<void()> onComment;
};

inline std::shared_ptr<TestController> Controller(double speed = 1200.0, std::wstring prefix = L"LC ")
{
    return std::make_shared<TestController>(speed, std::move(prefix));
}

inline std::shared_ptr<TpMovement> Move(VectorEnt const& from, VectorEnt const& to,
                                        std::shared_ptr<ControllerParams> controller = nullptr,
                                        bool feed = true, VectorEnt const& tool = VectorEnt(0.0, 0.0, 1.0))
{
    return std::make_shared<TpLinearMove>(LineEnt(from, to, 10, 1), tool, std::move(controller), feed);
}

// Contour moves through the points in order.
inline std::shared_ptr<TpSegment> Segment(std::vector<VectorEnt> const& points,
                                          std::shared_ptr<ControllerParams> controller = nullptr)
{
    auto segment = std::make_shared<TpSegment>(nullptr, PassTypeFlag::boundaryPass);
    for (std::size_t i = 1; i < points.size(); ++i)
        segment->contourMoves.push_back(Move(points[i - 1], points[i], controller));
    return segment;
}

inline std::shared_ptr<TpLayer> Layer(std::vector<std::shared_ptr<TpSegment>> const& segments,
                                      ToolpathType type = ToolpathType::fill, double zHeight = 0.0)
{
    auto section = std::make_shared<TpSection>(type);
    for (auto const& segment : segments)
        section->Add(segment);
    auto layer = std::make_shared<TpLayer>();
    layer->Add(section);
    layer->zHeight = zHeight;
    return layer;
}

inline std::shared_ptr<TpInstruction> Comment(std::wstring const& text)
{
    return std::make_shared<TpComment>(CString(text));
}

inline std::shared_ptr<TpInstruction> Dwell(double seconds)
{
    auto dwell = std::make_shared<TpMaterialDwell>();
    dwell->SetDwellTime(seconds);
    return dwell;
}

// Every test starts and ends with a fresh host and a clear cancel flag.
class HostToolpathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostsdk::ResetHost();
        g_endTivuToolpathProcessing = false;
    }
    void TearDown() override
    {
        g_endTivuToolpathProcessing = false;
        hostsdk::ResetHost();
    }
};
} // namespace toolpathtest
