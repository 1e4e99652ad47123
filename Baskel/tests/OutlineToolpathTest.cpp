#include "Baskel/Strategies/OutlineToolpathParams.h"

#include "Baskel/tests/StrategyTestSupport.h"
#include "Baskel/tests/XmlTestSupport.h"

#include <gtest/gtest.h>

using namespace strategytest;
using xmltest::Exported;
using xmltest::Imported;

namespace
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
} // namespace

TEST(OutlineToolpathParams, CountAndXmlWords)
{
    TestController controller;
    TestOutlineParams params(true, controller);
    EXPECT_FALSE(params.SetNumPasses(-1));
    EXPECT_EQ(params.NumPasses(), 1);
    EXPECT_TRUE(params.SetNumPasses(0));
    EXPECT_EQ(params.NumPasses(), 0);
    params.SetNumPasses(1);

    std::string const fresh = Exported(params);
    EXPECT_NE(
        fresh.find("<OutlineToolpathParams numPasses=\"1\" initialPassOffset=\"0\" alternatePasses=\"false\" "
                   "linkPasses=\"false\" tpDirection=\"clockwise\" closePasses=\"false\" toolComp=\"left\" "
                   "offsetReference=\"center\"><ToolpathParams"),
        std::string::npos)
        << fresh;
    for (char const* child : {"<SmoothableParams", "<StartStopOverlapAdjustableParams",
                              "<ExtensionBridgeableParams", "<BridgeableParams"})
        EXPECT_NE(fresh.find(child), std::string::npos) << child;

    params.SetToolComp(static_cast<ToolComp>(3));
    EXPECT_NE(Exported(params).find("toolComp=\"left\""), std::string::npos);

    params.SetToolComp(ToolComp::right);
    Imported(params,
             "<OutlineToolpathParams toolComp=\"Left\" tpDirection=\"COUNTERCLOCKWISE\" numPasses=\"-4\" "
             "closePasses=\"trueish\"/>");
    EXPECT_EQ(params.GetToolComp(), ToolComp::right);
    EXPECT_EQ(params.ToolpathDirection(), ProfileDirection::CounterClockwise);
    EXPECT_EQ(params.NumPasses(), -4) << "read without the setter's check";
    EXPECT_TRUE(params.closePasses);

    Imported(params, "<OutlinePasses numPasses=\"9\"/>");
    EXPECT_EQ(params.NumPasses(), -4);

    TestOutlineParams source(true, controller);
    source.SetNumPasses(3);
    source.SetInitialPassOffset(0.25);
    source.SetToolComp(ToolComp::off);
    source.SetOffsetReference(OffsetReference::edge);
    source.alternatePasses = source.linkPasses = true;
    source.SetBridgeExtension(0.4);
    source.SetBridgeRadius(0.3);
    TestOutlineParams target(true, controller);
    Imported(target, Exported(source, L"_X"), L"_X");
    EXPECT_EQ(target.NumPasses(), 3);
    EXPECT_DOUBLE_EQ(target.GetInitialPassOffset(), 0.25);
    EXPECT_EQ(target.GetToolComp(), ToolComp::off);
    EXPECT_EQ(target.GetOffsetReference(), OffsetReference::edge);
    EXPECT_TRUE(target.alternatePasses && target.linkPasses);
    EXPECT_DOUBLE_EQ(target.GetBridgeExtension(), 0.4);
    EXPECT_DOUBLE_EQ(target.GetBridgeRadiusRatio(), 0.3);
}
