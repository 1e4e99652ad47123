/*
 * Checks a planar slicing parameter set in three ways: its defaults, its XML form and the tool
 * data it derives from its nested strategies. The base class reaches the nested sets through
 * virtual accessors, so a small subclass owns them and hands them out. The XML tests write one
 * object to text and read text into an object, comparing fields afterwards. The last test switches
 * strategies on and off and watches which one supplies the bead width and travel speed.
 */
#include "Baskel/Params/PlanarSliceEngineParams.h"
#include "Baskel/Strategies/BoundaryToolpathParams.h"
#include "Baskel/Strategies/Fill/FillToolpathParams.h"
#include "Baskel/Strategies/ThinWall/ThinWallToolpathParams.h"
#include "Baskel/Strategies/VoidToolpathParams.h"

#include "Baskel/tests/FillFixtures.h"
#include "Baskel/tests/StrategyTestSupport.h"
#include "Baskel/tests/XmlTestSupport.h"

using strategytest::TestController;
using xmltest::Exported;
using xmltest::Imported;

namespace
{
// The spiral settings are not read by these tests.
class TestPlanarParams : public PlanarSliceEngineParams
{
public:
    // The base is constructed before the members, so the nested sets do not exist yet while its
    // constructor runs. The fill set is given no controller here, unlike the other three.
    TestPlanarParams()
        : PlanarSliceEngineParams(true), boundary(true, controller), fill(true), thinWall(true, controller),
          voids(true, controller)
    {
    }
    BoundaryToolpathParams const& GetcBoundaryParams() const override { return boundary; }
    BoundaryToolpathParams& GetBoundaryParams() override { return boundary; }
    SpiralToolpathParams const& GetcBoundarySpiralParams() const override { return *spiral; }
    SpiralToolpathParams& GetBoundarySpiralParams() override { return *spiral; }
    SpiralToolpathParams const& GetcFillSpiralParams() const override { return *spiral; }
    SpiralToolpathParams& GetFillSpiralParams() override { return *spiral; }
    FillToolpathParams const& GetcFillParams() const override { return fill; }
    FillToolpathParams& GetFillParams() override { return fill; }
    VoidToolpathParams const& GetcVoidParams() const override { return voids; }
    VoidToolpathParams& GetVoidParams() override { return voids; }
    ThinWallToolpathParams const& GetcThinWallParams() const override { return thinWall; }
    ThinWallToolpathParams& GetThinWallParams() override { return thinWall; }
    using PlanarSliceEngineParams::PossibleBeadDimensions;

    // Must stay declared ahead of the sets below: members are built in declaration order, and
    // three of them receive this controller in their constructors.
    TestController controller;
    BoundaryToolpathParams boundary;
    filltest::TestFillParams fill;
    ThinWallToolpathParams thinWall;
    VoidToolpathParams voids;
    SpiralToolpathParams* spiral = nullptr;
};
} // namespace

TEST(PlanarSliceEngineParams, DefaultsAndExport)
{
    TestPlanarParams params;
    EXPECT_TRUE(params.slicingSolids);
    EXPECT_TRUE(params.SliceWholePart());
    EXPECT_EQ(params.GetNumTopLayers(), 0);
    EXPECT_EQ(params.GetStockOnTopOption(), StockOnTopOption::addLayers);
    EXPECT_EQ(params.GetStrategy(), ToolpathOperation::planarSlice);
    std::string const xml = Exported(params);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test that also fixes the attribute order.
    EXPECT_EQ(xml.rfind("<PlanarSliceEngineParams outerOffset=\"0\" innerOffset=\"0\" ignoreInners=\"false\" "
                        "boundaryFillOrder=\"boundaryFirst\" reverseToolpathOnEveryOtherLayer=\"false\" "
                        "reverseOrderEachLayer=\"false\"><ToolpathEngineParams",
                        0),
              0u)
        << xml;
    std::size_t const engine = xml.find("<ToolpathEngineParams"), slicer = xml.find("<SlicerParams"),
                      top = xml.find("<TopLayerableParams"), seam = xml.find("<SeamAvoidableParams");
    // A missing element gives npos, the largest size_t, which cannot be less than anything. The
    // chain therefore proves the first three are present, and only the last needs its own check.
    EXPECT_TRUE(engine < slicer && slicer < top && top < seam && seam != std::string::npos);
}

TEST(PlanarSliceEngineParams, ImportIsLenient)
{
    TestPlanarParams params;
    // Letter case is ignored for the flag and the enum word, while a word that is no boolean
    // leaves the flag false.
    Imported(params, "<PlanarSliceEngineParams ignoreInners=\"TRUE\" reverseOrderEachLayer=\"maybe\" "
                     "boundaryFillOrder=\"fillfirst\" outerOffset=\"1.5\"/>");
    EXPECT_TRUE(params.IgnoreInnerContours());
    EXPECT_FALSE(params.ReverseOrderEachLayer());
    EXPECT_EQ(params.BoundaryFillOrder(), BoundaryFillOrderType::fillFirst);
    EXPECT_DOUBLE_EQ(params.OuterOffset(), 1.5);
    // The element ends in _2 but the import asks for _1, so the 7 is not taken and the 1.5 from
    // the import above remains.
    Imported(params, "<PlanarSliceEngineParams_2 outerOffset=\"7\"/>", L"_1");
    EXPECT_DOUBLE_EQ(params.OuterOffset(), 1.5);
}

TEST(PlanarSliceEngineParams, RoundTripKeepsRunTimeStateOut)
{
    TestPlanarParams params;
    params.SetOuterOffset(2.0);
    params.SetInnerOffset(-0.5);
    params.SetReverseToolpathOnEveryOtherLayer(true);
    params.SetBoundaryFillOrder(BoundaryFillOrderType::fillFirst);
    params.SetNumTopLayers(3);
    params.unionForStock = true;
    params.SetLayerHeight(0.75);
    params.ToggleReverseBoundaryOrder();
    std::string const xml = Exported(params, L"_7");
    // The first letter is left off so that either capitalisation of the name would be found.
    EXPECT_EQ(xml.find("everseBoundaryOrder"), std::string::npos);
    // A fresh object, so the values checked below can only have come from the XML or the defaults.
    TestPlanarParams read;
    Imported(read, xml, L"_7");
    EXPECT_DOUBLE_EQ(read.OuterOffset(), 2.0);
    EXPECT_DOUBLE_EQ(read.InnerOffset(), -0.5);
    EXPECT_TRUE(read.ReverseToolpathOnEveryOtherLayer());
    EXPECT_EQ(read.BoundaryFillOrder(), BoundaryFillOrderType::fillFirst);
    EXPECT_EQ(read.GetNumTopLayers(), 3);
    EXPECT_TRUE(read.unionForStock);
    EXPECT_DOUBLE_EQ(read.LayerHeight(), 0.75);
    EXPECT_FALSE(read.ReverseBoundaryOrder());
}

TEST(PlanarSliceEngineParams, ToolInformationFromTheStrategyInUse)
{
    TestPlanarParams params;
    // Different widths show which strategy answered: 3.0 means fill, 2.0 means boundary.
    params.boundary.Bead().width = 2.0;
    params.fill.Bead().width = 3.0;
    params.controller.SetTravelSpeed(999.0);
    params.boundary.SetDoToolpath(false);
    ToolpathEngineParams::ToolInfo info;
    params.ExtractToolInformation(info);
    EXPECT_DOUBLE_EQ(info.beadWidth, 3.0);
    // Still the fill's own speed, although the shared controller was set to 999.
    EXPECT_DOUBLE_EQ(info.travelSpeed, params.fill.Controller().TravelSpeed());
    EXPECT_EQ(params.PossibleBeadDimensions().size(), 1u);
    params.boundary.SetDoToolpath(true);
    // The same info object is reused, so the fill's values must be overwritten. With both
    // strategies on, the boundary takes precedence, giving 2.0 and 999, while both widths count as
    // possible beads.
    params.ExtractToolInformation(info);
    EXPECT_DOUBLE_EQ(info.beadWidth, 2.0);
    EXPECT_DOUBLE_EQ(info.travelSpeed, 999.0);
    EXPECT_EQ(params.PossibleBeadDimensions().size(), 2u);
    params.boundary.SetDoToolpath(false);
    params.fill.SetDoToolpath(false);
    EXPECT_TRUE(params.PossibleBeadDimensions().empty());
}
